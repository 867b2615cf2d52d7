#include "core/ToolCollection.h"

#include <cctype>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "platform/NumberText.h"

namespace ferro::core {

namespace {

// Whole doubles below this are written from their integer (see GetIntStringFromDouble).
constexpr double kWholeDigitsBelow = 1e17;

// The largest value whose fifteen-digit general text is still a double.
constexpr double kLargestGeneral = 1.79769313486231e308;

// A finite, non-zero magnitude as significant digits d0 d1 d2 ... (no trailing zeros) meaning
// d0.d1d2... x 10^exponent.
struct Decimal {
    std::string digits;
    int exponent = 0;
};

// printf's "%e" rounds correctly to the requested number of digits; the exponent is taken from
// its output because rounding may carry into a new decade (9.99 -> 1.0e+01).
bool FormatScientific(double pMagnitude, int pSignificant, char* pBuffer, std::size_t pSize) {
    int written = std::snprintf(pBuffer, pSize, "%.*e", pSignificant - 1, pMagnitude);
    return written > 0 && static_cast<std::size_t>(written) < pSize;
}

Decimal ParseScientific(const char* pText) {
    Decimal result;
    const char* p = pText;
    // Anything between the digits that is not a digit is the locale's decimal point.
    for (; *p != '\0' && *p != 'e' && *p != 'E'; ++p) {
        if (std::isdigit(static_cast<unsigned char>(*p))) result.digits += *p;
    }
    if (*p != '\0') result.exponent = static_cast<int>(std::strtol(p + 1, nullptr, 10));
    while (result.digits.size() > 1 && result.digits.back() == '0') result.digits.pop_back();
    return result;
}

Decimal RoundedDigits(double pMagnitude, int pSignificant) {
    char buffer[64];
    if (!FormatScientific(pMagnitude, pSignificant, buffer, sizeof(buffer))) return Decimal{"0", 0};
    return ParseScientific(buffer);
}

// The fewest significant digits that read back as the same double.
Decimal ShortestDigits(double pMagnitude) {
    return RoundedDigits(pMagnitude, platform::ShortestSignificantDigits(pMagnitude));
}

// General number layout: positional while the exponent lies in [-5, pPositionalBelow), else
// mantissa, "E", sign and at least two exponent digits.
std::string LayOut(bool pNegative, const Decimal& pDecimal, int pPositionalBelow) {
    std::string text = pNegative ? "-" : "";
    const std::string& digits = pDecimal.digits;
    const int exponent = pDecimal.exponent;
    if (exponent >= -5 && exponent < pPositionalBelow) {
        if (exponent >= 0) {
            const std::size_t integerLength = static_cast<std::size_t>(exponent) + 1;
            if (digits.size() <= integerLength) {
                text += digits;
                text.append(integerLength - digits.size(), '0');
            } else {
                text += digits.substr(0, integerLength);
                text += '.';
                text += digits.substr(integerLength);
            }
        } else {
            text += "0.";
            text.append(static_cast<std::size_t>(-exponent - 1), '0');
            text += digits;
        }
        return text;
    }
    text += digits[0];
    if (digits.size() > 1) {
        text += '.';
        text += digits.substr(1);
    }
    text += exponent < 0 ? "E-" : "E+";
    char buffer[16];
    std::snprintf(buffer, sizeof(buffer), "%02d", exponent < 0 ? -exponent : exponent);
    text += buffer;
    return text;
}

// Texts for the values that have no digits. Returns false for finite values.
bool NonFiniteText(double pValue, std::string& pText) {
    if (std::isnan(pValue)) {
        pText = "NaN";
        return true;
    }
    if (std::isinf(pValue)) {
        pText = pValue < 0 ? "-Infinity" : "Infinity";
        return true;
    }
    return false;
}

// Moves the decimal point of an unsigned "1.5E+20"-style text to where the exponent puts it.
std::string ExpandExponent(const std::string& pText) {
    const std::size_t marker = pText.find('E');
    std::string mantissa = pText.substr(0, marker);
    const int exponent = static_cast<int>(std::strtol(pText.c_str() + marker + 1, nullptr, 10));
    const std::size_t point = mantissa.find('.');
    long position;
    if (point == std::string::npos) {
        position = static_cast<long>(mantissa.size());
    } else {
        position = static_cast<long>(point);
        mantissa.erase(point, 1);
    }
    position += exponent;
    if (position <= 0) {
        mantissa.insert(0, static_cast<std::size_t>(1 - position), '0');
        position = 1;
    }
    if (static_cast<long>(mantissa.size()) < position)
        mantissa.append(static_cast<std::size_t>(position) - mantissa.size(), '0');
    if (static_cast<long>(mantissa.size()) == position) return mantissa;
    return mantissa.substr(0, static_cast<std::size_t>(position)) + "." +
           mantissa.substr(static_cast<std::size_t>(position));
}

std::string Unit(std::size_t pGroups) {
    switch (pGroups) {
        case 2:
            return "k";
        case 3:
            return "m";
        case 4:
            return "b";
        case 5:
            return "t";
        default:
            break;
    }
    static const char kLetters[] = "abcdefghijklmnopqrstuvwxyz";
    const std::size_t index = pGroups - 6;
    // Doubles end at 103 groups ("dt"), far before the letters run out.
    if (index / 26 >= 26) return "zz";
    return std::string{kLetters[index / 26], kLetters[index % 26]};
}

std::string TwoDigits(int pValue) {
    char buffer[16];
    std::snprintf(buffer, sizeof(buffer), "%02d", pValue);
    return std::string(buffer).substr(0, 2);
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// Sign, digits with an optional point, optional exponent; nothing else (no hex, no "inf").
bool IsPlainDecimal(const std::string& pText) {
    std::size_t i = 0;
    const std::size_t n = pText.size();
    if (i < n && (pText[i] == '+' || pText[i] == '-')) ++i;
    std::size_t mantissaDigits = 0;
    while (i < n && IsDigit(pText[i])) ++i, ++mantissaDigits;
    if (i < n && pText[i] == '.') {
        ++i;
        while (i < n && IsDigit(pText[i])) ++i, ++mantissaDigits;
    }
    if (mantissaDigits == 0) return false;
    if (i < n && (pText[i] == 'e' || pText[i] == 'E')) {
        ++i;
        if (i < n && (pText[i] == '+' || pText[i] == '-')) ++i;
        std::size_t exponentDigits = 0;
        while (i < n && IsDigit(pText[i])) ++i, ++exponentDigits;
        if (exponentDigits == 0) return false;
    }
    return i == n;
}

}  // namespace

std::string ToolCollection::DoubleToString(double d) {
    std::string text;
    if (NonFiniteText(d, text)) return text;
    if (d == 0) return "0";
    const bool negative = d < 0;
    const double magnitude = std::fabs(d);

    const std::string shortest = LayOut(false, ShortestDigits(magnitude), 15);
    if (shortest.find('E') == std::string::npos) return negative ? "-" + shortest : shortest;

    // Below 10^17 seventeen digits still read positionally and keep every digit the double holds.
    const std::string full = LayOut(false, RoundedDigits(magnitude, 17), 17);
    if (full.find('E') == std::string::npos) return negative ? "-" + full : full;

    const std::string expanded = ExpandExponent(shortest);
    return negative ? "-" + expanded : expanded;
}

double ToolCollection::FiniteForText(double pDouble) {
    if (std::isnan(pDouble)) return 0;
    if (std::isinf(pDouble)) return pDouble > 0 ? DBL_MAX : -DBL_MAX;
    return pDouble;
}

std::string ToolCollection::GetIntStringFromDouble(double pDouble) {
    const double whole = std::nearbyint(FiniteForText(pDouble));
    // Below 10^17 the general text of a whole double is exactly its integer's digits (at most 17
    // significant ones, all kept): written straight from the integer, without a round of printf.
    if (std::fabs(whole) < kWholeDigitsBelow) return std::to_string(static_cast<long long>(whole));
    const std::string text = DoubleToString(whole);
    return text.substr(0, text.find('.'));
}

std::string ToolCollection::GetNumberString(double pDouble) {
    const std::string digits = GetIntStringFromDouble(pDouble);
    // A negative amount is its sign before the notation of its size, so -123 stays "-123".
    if (!digits.empty() && digits[0] == '-') return "-" + Notation(digits.substr(1));
    return Notation(digits);
}

std::string ToolCollection::Notation(const std::string& pDigits) {
    const std::size_t length = pDigits.size();
    if (length < 4) return pDigits;

    std::size_t lead = length % 3;
    if (lead == 0) lead = 3;
    std::string text = pDigits.substr(0, lead);
    // Decimals are cut, never rounded, so a shown amount is never more than the real one.
    if (!(pDigits[lead] == '0' && pDigits[lead + 1] == '0')) {
        text += '.';
        text += pDigits.substr(lead, 2);
    }
    return text + Unit((length - 1) / 3 + 1);
}

std::string ToolCollection::TimeSpanToStringNumbers(TimeSpan pSpan) {
    const TimeSpan d = pSpan.Duration();
    std::string text;
    if (d.Minutes() > 0) text += TwoDigits(d.Minutes()) + ":";
    text += TwoDigits(d.Seconds()) + ":";
    text += TwoDigits(d.Milliseconds() / 10);
    return text;
}

std::string ToolCollection::ToReadableString(TimeSpan pSpan, bool pSeconds, bool pMilliseconds) {
    const TimeSpan d = pSpan.Duration();
    std::string text;
    if (d.Days() > 0) text += std::to_string(d.Days()) + "d ";
    if (d.Hours() > 0) text += std::to_string(d.Hours()) + "h ";
    if (d.Minutes() > 0) text += std::to_string(d.Minutes()) + "m ";
    if (pSeconds && d.Seconds() > 0) text += std::to_string(d.Seconds()) + "s ";
    if (pMilliseconds && d.Milliseconds() > 0) {
        char buffer[16];
        std::snprintf(buffer, sizeof(buffer), "%03d", d.Milliseconds());
        text += buffer;
        text += "ms ";
    }
    if (!text.empty() && text.back() == ' ') text.pop_back();
    return text.empty() ? "0s" : text;
}

float ToolCollection::SignedAngleBetween(platform::Vec3 a, platform::Vec3 b, platform::Vec3 n) {
    const float denominator = std::sqrt(platform::Dot(a, a) * platform::Dot(b, b));
    // A zero-length direction has no angle to anything.
    if (denominator < 1e-15f) return 0;
    float cosine = platform::Dot(a, b) / denominator;
    if (cosine > 1) cosine = 1;
    if (cosine < -1) cosine = -1;
    const float angle = std::acos(cosine) * (180.0f / 3.14159265358979f);
    return platform::Dot(n, platform::Cross(a, b)) < 0 ? -angle : angle;
}

std::string ToolCollection::DoubleToGeneralString(double pValue) {
    const double value = FiniteForText(pValue);
    if (value == 0) return "0";
    const double magnitude = std::fabs(value);
    // Fifteen digits of the largest doubles round up past the double range, a text no reader
    // takes: those are held at the largest fifteen-digit text below it.
    if (magnitude > kLargestGeneral) return LayOut(value < 0, Decimal{"179769313486231", 308}, 15);
    return LayOut(value < 0, RoundedDigits(magnitude, 15), 15);
}

bool ToolCollection::TryParseGeneralAmount(const std::string& pText, double& pValue, bool& pHeld) {
    pHeld = false;
    if (TryParseGeneralDouble(pText, pValue)) return true;
    std::string text = pText;
    const char* kSpaces = " \t\r\n";
    const std::size_t first = text.find_first_not_of(kSpaces);
    if (first == std::string::npos) return false;
    text = text.substr(first, text.find_last_not_of(kSpaces) - first + 1);
    if (!IsPlainDecimal(text)) return false;
    // Only a decimal beyond the double range is left: it is held at the largest double.
    pValue = text[0] == '-' ? -DBL_MAX : DBL_MAX;
    pHeld = true;
    return true;
}

bool ToolCollection::TryParseGeneralDouble(const std::string& pText, double& pValue) {
    const char* kSpaces = " \t\r\n";
    const std::size_t first = pText.find_first_not_of(kSpaces);
    if (first == std::string::npos) return false;
    const std::string text = pText.substr(first, pText.find_last_not_of(kSpaces) - first + 1);

    if (text == "NaN" || text == "Infinity" || text == "-Infinity") {
        pValue = text == "NaN" ? std::nan("") : (text[0] == '-' ? -HUGE_VAL : HUGE_VAL);
        return true;
    }
    if (!IsPlainDecimal(text)) return false;
    char* end = nullptr;
    const double value = std::strtod(text.c_str(), &end);
    if (end != text.c_str() + text.size()) return false;
    // A written record never holds a number beyond the double range; such a text is damage.
    if (std::isinf(value)) return false;
    pValue = value;
    return true;
}

}  // namespace ferro::core
