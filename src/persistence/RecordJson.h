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

    // A value quoted for an error line: escaped so the line stays one line.
    static std::string Quote(const std::string& pText);
};

}  // namespace ferro::persistence
