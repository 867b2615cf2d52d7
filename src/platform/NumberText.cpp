#include "platform/NumberText.h"

#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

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

namespace {

constexpr int kWideDigits = 21;

// A decimal of at most 21 significant digits: digits[0] is the leading one, worth 10^exponent.
struct Decimal {
    bool negative = false;
    char digits[kWideDigits] = {};
    int count = 0;
    int exponent = 0;
};

// Reads the text of "%.*e": an optional sign, "d.ddd", "e", the exponent.
Decimal ReadScientific(const char* pText) {
    Decimal d;
    const char* c = pText;
    if (*c == '-') {
        d.negative = true;
        ++c;
    }
    for (; *c != '\0' && *c != 'e'; ++c) {
        if (*c >= '0' && *c <= '9' && d.count < kWideDigits) d.digits[d.count++] = *c;
    }
    if (*c == 'e') d.exponent = std::atoi(c + 1);
    return d;
}

// The value correctly rounded to pDigits significant digits, worked out from the wide text when
// its remaining digits decide it; false when they sit exactly on the half, where the wide text's
// own rounding may have hidden which side the double lies.
bool RoundTo(const Decimal& pWide, int pDigits, Decimal& pOut) {
    pOut = pWide;
    pOut.count = pDigits;
    const char next = pWide.digits[pDigits];
    bool up = next > '5';
    if (next == '5') {
        bool rest = false;
        for (int i = pDigits + 1; i < pWide.count; ++i) rest = rest || pWide.digits[i] != '0';
        if (!rest) return false;
        up = true;
    }
    if (!up) return true;
    int i = pDigits - 1;
    for (; i >= 0 && pOut.digits[i] == '9'; --i) pOut.digits[i] = '0';
    if (i >= 0) {
        ++pOut.digits[i];
    } else {
        pOut.digits[0] = '1';
        ++pOut.exponent;
    }
    return true;
}

// The decimal rounded to pDigits, through the formatter when the wide text cannot say.
Decimal Rounded(double pValue, const Decimal& pWide, int pDigits) {
    Decimal d;
    if (RoundTo(pWide, pDigits, d)) return d;
    char buffer[48];
    std::snprintf(buffer, sizeof buffer, "%.*e", pDigits - 1, pValue);
    return ReadScientific(buffer);
}

bool ReadsBack(const Decimal& pDecimal, double pValue) {
    char buffer[48];
    int n = 0;
    if (pDecimal.negative) buffer[n++] = '-';
    for (int i = 0; i < pDecimal.count; ++i) buffer[n++] = pDecimal.digits[i];
    std::snprintf(buffer + n, sizeof buffer - static_cast<std::size_t>(n), "e%d",
                  pDecimal.exponent - (pDecimal.count - 1));
    return std::strtod(buffer, nullptr) == pValue;
}

// "%.*g" at the decimal's own precision: fixed notation for exponents from -4 to below the
// precision, else scientific; trailing zeros dropped either way.
void AppendAsG(const Decimal& pDecimal, int pPrecision, std::string& pText) {
    int count = pDecimal.count;
    while (count > 1 && pDecimal.digits[count - 1] == '0') --count;
    if (pDecimal.negative) pText += '-';
    const int x = pDecimal.exponent;
    if (x < pPrecision && x >= -4) {
        if (x < 0) {
            pText += "0.";
            pText.append(static_cast<std::size_t>(-x - 1), '0');
            pText.append(pDecimal.digits, static_cast<std::size_t>(count));
            return;
        }
        for (int i = 0; i <= x; ++i) pText += i < count ? pDecimal.digits[i] : '0';
        if (count > x + 1) {
            pText += '.';
            pText.append(pDecimal.digits + x + 1, static_cast<std::size_t>(count - x - 1));
        }
        return;
    }
    pText += pDecimal.digits[0];
    if (count > 1) {
        pText += '.';
        pText.append(pDecimal.digits + 1, static_cast<std::size_t>(count - 1));
    }
    char exponent[16];
    std::snprintf(exponent, sizeof exponent, "e%c%02d", x < 0 ? '-' : '+', x < 0 ? -x : x);
    pText += exponent;
}

}  // namespace

void AppendShortestText(double pValue, std::string& pText) {
    char buffer[48];
    // Zero and subnormals are rare: the general path does them.
    if (pValue == 0 || std::fabs(pValue) < DBL_MIN) {
        std::snprintf(buffer, sizeof buffer, "%.*g", ShortestSignificantDigits(pValue), pValue);
        pText += buffer;
        return;
    }
    // One wide pass gives the 15, 16 and 17 digit roundings the search needs (see above).
    std::snprintf(buffer, sizeof buffer, "%.*e", kWideDigits - 1, pValue);
    const Decimal wide = ReadScientific(buffer);
    Decimal d = Rounded(pValue, wide, 15);
    int precision = 15;
    if (ReadsBack(d, pValue)) {
        precision = d.count;
        while (precision > 1 && d.digits[precision - 1] == '0') --precision;
    } else {
        d = Rounded(pValue, wide, 16);
        precision = 16;
        if (!ReadsBack(d, pValue)) {
            d = Rounded(pValue, wide, 17);
            precision = 17;
        }
    }
    AppendAsG(d, precision, pText);
}

}  // namespace ferro::platform
