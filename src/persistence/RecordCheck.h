#pragma once
#include <string>

namespace ferro::persistence {

// Checks a stored value against the layout of the record its key names. Returns true when the key
// is not one the game knows how to check, or when the value parses with its layout; otherwise
// false with a one-line reason.
bool CheckRecord(const std::string& pKey, const std::string& pValue, std::string& pReason);

}  // namespace ferro::persistence
