#pragma once
#include <string>

namespace ferro::platform {

// The JSON parser's own message for the first syntax error of a text that did not parse (from
// "parse error" on), found without exceptions; empty when the text parses.
std::string JsonSyntaxError(const std::string& pText);

}  // namespace ferro::platform
