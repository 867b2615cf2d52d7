#pragma once
#include <nlohmann/json.hpp>
#include <string>

namespace ferro::persistence {

// The JSON side of every saved record. Records are written with their members in field order
// (ordered_json) and read, in any order, by platform::JsonReader's record reads.
class RecordJson {
  public:
    using Json = nlohmann::json;
    using OrderedJson = nlohmann::ordered_json;

    // The compact text of a record as it is stored.
    static std::string Write(const OrderedJson& pRecord);

    // Flag texts are "True" and "False", read back whatever their case.
    static const char* FlagText(bool pValue);
    static bool TryParseFlag(const std::string& pText, bool& pValue);

    // A double as a record may hold it: NaN as 0 and the infinities as the largest doubles, with
    // one log line naming the key and member when the value had to be held.
    static double HeldFinite(double pValue, const std::string& pKey, const char* pMember);

    // A value quoted for an error line: escaped so the line stays one line.
    static std::string Quote(const std::string& pText);
};

}  // namespace ferro::persistence
