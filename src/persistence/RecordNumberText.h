#pragma once
#include <string>

namespace ferro::persistence {

// Appends the finite double as its shortest round-trip text, exactly as
// `platform::AppendShortestText` writes it ("%.*g" at the fewest digits that read back). Values a
// record holds every frame (minutes between a thousandth and 2^52) are worked out in integers
// without the formatter or the reader; every other value goes through `AppendShortestText`.
void AppendRecordNumber(double pValue, std::string& pText);

}  // namespace ferro::persistence
