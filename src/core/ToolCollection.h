#pragma once
#include <string>

#include "core/TimeSpan.h"
#include "platform/Vec.h"

namespace ferro::core {

// Turns amounts and durations into the texts the player sees, and amounts into the digit strings
// the saves keep. Money is a double everywhere and grows without bound, so none of this may fail
// or throw for any value, NaN and infinities included.
class ToolCollection {
  public:
    // Compact notation: at most two truncated decimals and a unit, "12.34k", "1.05m", "3aa".
    // Like the digit string below, it always shows a number: see FiniteForText.
    static std::string GetNumberString(double pDouble);
    // The value rounded half to even, as plain digits ("-" for negatives).
    static std::string GetIntStringFromDouble(double pDouble);
    // What a player-facing or saved amount shows for a value that is no number: NaN as 0 and the
    // infinities as the largest doubles, so that no text ever reads "NaN" or "Infinity".
    static double FiniteForText(double pDouble);
    // Plain decimal text without exponent; "NaN", "Infinity" and "-Infinity" for the rest.
    static std::string DoubleToString(double d);

    // "mm:ss:hh" for production timers; minutes only when there are any, hours never.
    static std::string TimeSpanToStringNumbers(TimeSpan pSpan);
    // "1d 8h 3m", with seconds and milliseconds only on request; "0s" when nothing shows.
    static std::string ToReadableString(TimeSpan pSpan, bool pSeconds, bool pMilliseconds);

    // Angle from a to b in degrees (0 to 180), negative when n . (a x b) is negative.
    static float SignedAngleBetween(platform::Vec3 a, platform::Vec3 b, platform::Vec3 n);

    // The general number text of saved records: up to 15 significant digits, positional for
    // decimal exponents -5 to 14, otherwise "1.5E+20" / "1E-06". Always "." and no grouping.
    // Always a number that reads back: values that are no number are shown as FiniteForText does,
    // and nothing above 1.79769313486231E+308.
    static std::string DoubleToGeneralString(double pValue);
    // The same, and a decimal beyond the double range reads as the largest double of its sign
    // with pHeld set, so an amount saved at the very top of the range is not lost.
    static bool TryParseGeneralAmount(const std::string& pText, double& pValue, bool& pHeld);
    // Reads what DoubleToGeneralString writes and any plain decimal number; surrounding spaces
    // are allowed. On failure pValue is left as it was.
    static bool TryParseGeneralDouble(const std::string& pText, double& pValue);

  private:
    // The notation of a digit string without sign.
    static std::string Notation(const std::string& pDigits);
};

}  // namespace ferro::core
