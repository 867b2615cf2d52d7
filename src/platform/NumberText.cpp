#include "platform/NumberText.h"

#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace ferro::platform {

int ShortestSignificantDigits(double pValue) {
    char buffer[48];
    // Subnormal doubles carry fewer bits than the reasoning below needs: search them.
    if (pValue != 0 && std::fabs(pValue) < DBL_MIN) {
        for (int precision = 1; precision < 17; ++precision) {
            std::snprintf(buffer, sizeof buffer, "%.*g", precision, pValue);
            if (std::strtod(buffer, nullptr) == pValue) return precision;
        }
        return 17;
    }
    // A double's own rounding error is below half a unit in its 15th significant digit, so a
    // value whose shortest text has 15 digits or fewer comes out at 15 digits as exactly that text
    // padded with zeros; and if the 15-digit text does not read back, nothing shorter does.
    std::snprintf(buffer, sizeof buffer, "%.14e", pValue);
    if (std::strtod(buffer, nullptr) == pValue) {
        int digits = 0;
        int lastNonZero = 0;
        for (const char* c = buffer; *c != '\0' && *c != 'e'; ++c) {
            if (*c < '0' || *c > '9') continue;
            ++digits;
            if (*c != '0') lastNonZero = digits;
        }
        return lastNonZero > 0 ? lastNonZero : 1;
    }
    std::snprintf(buffer, sizeof buffer, "%.15e", pValue);
    return std::strtod(buffer, nullptr) == pValue ? 16 : 17;
}

}  // namespace ferro::platform
