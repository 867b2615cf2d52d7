#pragma once
#include <string>

namespace ferro::platform {

// The fewest significant digits (1 to 17) with which a double, correctly rounded, reads back as
// the same double: the precision at which "%.*g" (or "%.*e" with one less) gives its shortest
// round-trip text. Two or three formatting passes instead of up to seventeen, which matters for
// values written every frame.
int ShortestSignificantDigits(double pValue);

// Appends the finite double as "%.*g" writes it at that precision: its shortest round-trip text.
// One formatting pass in the common case, for values written every frame.
void AppendShortestText(double pValue, std::string& pText);

}  // namespace ferro::platform
