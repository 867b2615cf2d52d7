#pragma once
#include <nlohmann/json_fwd.hpp>
#include <string>

namespace ferro::platform {

// The JSON parser's own message for the first syntax error of a text that did not parse (from
// "parse error" on), found without exceptions; empty when the text parses.
std::string JsonSyntaxError(const std::string& pText);

// A JSON value as a message about bad data shows it: "an array", "an object", or the value
// itself, cut to 40 characters.
std::string DescribeJsonValue(const nlohmann::json& pValue);

}  // namespace ferro::platform
