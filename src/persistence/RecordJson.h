#pragma once
#include <nlohmann/json.hpp>
#include <string>

namespace ferro::persistence {

// The JSON side of every saved record. Records are written with their members in field order
// (ordered_json) and read in any order; reading never throws. Every reader leaves its value as it
// is when the member is absent, and returns false with a one-line error naming the member when the
// member holds the wrong JSON type.
class RecordJson {
  public:
    using Json = nlohmann::json;
    using OrderedJson = nlohmann::ordered_json;

    // A stored text as a JSON object. False with the parser's message, or when the text is valid
    // JSON of another kind.
    static bool ParseObject(const std::string& pText, Json& pObject, std::string& pError);
    // The compact text of a record as it is stored.
    static std::string Write(const OrderedJson& pRecord);

    // An int field: any JSON number that holds a whole value within int range.
    static bool ReadInt(const Json& pObject, const char* pName, int& pValue, std::string& pError);
    static bool ReadDouble(const Json& pObject, const char* pName, double& pValue, std::string& pError);
    static bool ReadBool(const Json& pObject, const char* pName, bool& pValue, std::string& pError);
    // A string field; a null member counts as absent.
    static bool ReadString(const Json& pObject, const char* pName, std::string& pValue, std::string& pError);
    // A list field: `pArray` points at the member, or stays null when it is absent or null.
    static bool ReadArray(const Json& pObject, const char* pName, const Json*& pArray, std::string& pError);

    // Flag texts are "True" and "False", read back whatever their case.
    static const char* FlagText(bool pValue);
    static bool TryParseFlag(const std::string& pText, bool& pValue);

    // A value quoted for an error line: escaped so the line stays one line.
    static std::string Quote(const std::string& pText);
    // "a string", "a number", ... for error lines.
    static std::string KindOf(const Json& pValue);
    static std::string WrongKind(const char* pName, const Json& pValue, const char* pExpected);
};

}  // namespace ferro::persistence
