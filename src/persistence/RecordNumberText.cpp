#include "persistence/RecordNumberText.h"

#include <cmath>
#include <cstdint>
#include <cstdio>

#include "platform/Bits.h"
#include "platform/NumberText.h"

namespace ferro::persistence {

namespace {

#if defined(__SIZEOF_INT128__)

// The extension keeps pedantic builds quiet; every compiler the game is built with has it.
__extension__ typedef unsigned __int128 U128;
__extension__ typedef __int128 I128;

constexpr std::uint64_t kPow10[] = {1ull,
                                    10ull,
                                    100ull,
                                    1000ull,
                                    10000ull,
                                    100000ull,
                                    1000000ull,
                                    10000000ull,
                                    100000000ull,
                                    1000000000ull,
                                    10000000000ull,
                                    100000000000ull,
                                    1000000000000ull,
                                    10000000000000ull,
                                    100000000000000ull,
                                    1000000000000000ull,
                                    10000000000000000ull,
                                    100000000000000000ull,
                                    1000000000000000000ull,
                                    10000000000000000000ull};
constexpr int kMaxPow10 = 19;

// The value a = m * 2^-s scaled by 10^k * 2^s: X = m * 10^k, split into the 17 leading decimal
// digits Q = floor(a * 10^k) and the binary remainder r = X mod 2^s.
struct Scaled {
    std::uint64_t m = 0;
    int s = 0;
    int k = 0;
    std::uint64_t q = 0;
    U128 r = 0;
};

// The p-digit rounding of a (p from 15 to 17): its digits and, before a carry into a new digit,
// how far it lies from a in the scale of X. False on an exact half, where the formatter's own
// tie rule would decide.
bool RoundTo(const Scaled& pA, int pDigits, std::uint64_t& pOut, I128& pDistance) {
    const std::uint64_t unit = kPow10[17 - pDigits];
    std::uint64_t d = pA.q / unit;
    const U128 rest = (static_cast<U128>(pA.q % unit) << pA.s) + pA.r;
    const U128 half = static_cast<U128>(unit) << (pA.s - 1);
    if (rest == half) return false;
    if (rest > half) ++d;
    pDistance = (static_cast<I128>(d * unit) - static_cast<I128>(pA.q)) * (static_cast<I128>(1) << pA.s) -
                static_cast<I128>(pA.r);
    pOut = d;
    return true;
}

// Whether the decimal at pDistance from a reads back as a: it lies inside a's rounding interval
// (half a step each way, a quarter below a power of two), its edges going to the even mantissa.
bool ReadsBack(const Scaled& pA, I128 pDistance) {
    const I128 width = static_cast<I128>(kPow10[pA.k]);
    const bool even = (pA.m & 1u) == 0;
    if (pDistance >= 0) {
        const I128 twice = 2 * pDistance;
        return twice < width || (twice == width && even);
    }
    const I128 below = -pDistance * (pA.m == (std::uint64_t{1} << 52) ? 4 : 2);
    return below < width || (below == width && even);
}

// "%.*g" at pPrecision of the pDigits-digit decimal pValue whose leading digit is worth
// 10^pExponent: fixed notation for exponents from -4 to below the precision, else scientific;
// trailing zeros dropped either way.
void AppendAsG(bool pNegative, std::uint64_t pValue, int pDigits, int pExponent, int pPrecision,
               std::string& pText) {
    char digits[20];
    for (int i = pDigits - 1; i >= 0; --i) {
        digits[i] = static_cast<char>('0' + pValue % 10);
        pValue /= 10;
    }
    int count = pDigits;
    while (count > 1 && digits[count - 1] == '0') --count;
    if (pNegative) pText += '-';
    const int x = pExponent;
    if (x < pPrecision && x >= -4) {
        if (x < 0) {
            pText += "0.";
            pText.append(static_cast<std::size_t>(-x - 1), '0');
            pText.append(digits, static_cast<std::size_t>(count));
            return;
        }
        for (int i = 0; i <= x; ++i) pText += i < count ? digits[i] : '0';
        if (count > x + 1) {
            pText += '.';
            pText.append(digits + x + 1, static_cast<std::size_t>(count - x - 1));
        }
        return;
    }
    pText += digits[0];
    if (count > 1) {
        pText += '.';
        pText.append(digits + 1, static_cast<std::size_t>(count - 1));
    }
    char exponent[16];
    std::snprintf(exponent, sizeof exponent, "e%c%02d", x < 0 ? '-' : '+', x < 0 ? -x : x);
    pText += exponent;
}

bool AppendInIntegers(double pValue, std::string& pText) {
    const bool negative = std::signbit(pValue);
    const double a = negative ? -pValue : pValue;
    // From a thousandth (10^19 still fits 64 bits) to 2^52 (a has binary fraction digits).
    if (!(a >= 1e-3 && a < 4503599627370496.0)) return false;
    // a = m * 2^-s, read off its bits: a normal double, so m has its hidden 53rd bit.
    const std::uint64_t bits = platform::BitsOf(a);
    const int biased = static_cast<int>(bits >> 52);
    Scaled v;
    v.m = (bits & ((std::uint64_t{1} << 52) - 1)) | (std::uint64_t{1} << 52);
    v.s = 1075 - biased;
    // a lies in [2^(e-1), 2^e) with e = 53 - s, so the decimal exponent is at least
    // floor((e - 1) * log10(2)) and at most one more; the digits themselves settle which.
    v.k = 16 - static_cast<int>(std::floor((52 - v.s) * 0.30102999566398120));
    // Below 2^-9 the estimate may say 20, one more than a thousandth ever needs.
    if (v.k > kMaxPow10) v.k = kMaxPow10;
    for (int tries = 0; tries < 3; ++tries) {
        if (v.k < 0 || v.k > kMaxPow10) return false;
        const U128 x = static_cast<U128>(v.m) * kPow10[v.k];
        v.q = static_cast<std::uint64_t>(x >> v.s);
        v.r = x & ((static_cast<U128>(1) << v.s) - 1);
        if (v.q < kPow10[16]) {
            ++v.k;
        } else if (v.q >= kPow10[17]) {
            --v.k;
        } else {
            break;
        }
    }
    if (v.q < kPow10[16] || v.q >= kPow10[17]) return false;

    // As the formatter's search: 15 digits when they read back (trailing zeros then lower the
    // precision), else 16 when they do, else 17.
    for (int digits = 15; digits <= 17; ++digits) {
        std::uint64_t d = 0;
        I128 distance = 0;
        if (!RoundTo(v, digits, d, distance)) return false;
        if (digits < 17 && !ReadsBack(v, distance)) continue;
        int exponent = 16 - v.k;
        if (d == kPow10[digits]) {
            d = kPow10[digits - 1];
            ++exponent;
        }
        int precision = digits;
        if (digits == 15) {
            std::uint64_t rest = d;
            while (precision > 1 && rest % 10 == 0) {
                rest /= 10;
                --precision;
            }
        }
        AppendAsG(negative, d, digits, exponent, precision, pText);
        return true;
    }
    return false;
}

#else

bool AppendInIntegers(double, std::string&) {
    return false;
}

#endif

}  // namespace

void AppendRecordNumber(double pValue, std::string& pText) {
    if (!AppendInIntegers(pValue, pText)) platform::AppendShortestText(pValue, pText);
}

}  // namespace ferro::persistence
