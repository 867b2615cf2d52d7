/*
 * Writes JSON as single-line text and brings awkward values into a form a record can hold. Flags
 * are compared after trimming and without regard to case, and non-finite doubles are swapped for
 * finite ones. No state is kept between calls.
 */
#include "persistence/RecordJson.h"

#include <cfloat>
#include <cmath>

#include "core/App.h"

namespace ferro::persistence {

namespace {

char Lower(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

bool EqualsNoCase(const std::string& pText, const char* pWord) {
    std::size_t i = 0;
    for (; pWord[i] != '\0'; ++i)
        if (i >= pText.size() || Lower(pText[i]) != Lower(pWord[i])) return false;
    // The loop shows only that the text starts with the word; the equal length rules out
    // "Trueish".
    return i == pText.size();
}

std::string Trimmed(const std::string& pText) {
    const char* space = " \t\r\n";
    const auto first = pText.find_first_not_of(space);
    if (first == std::string::npos) return std::string();
    const auto last = pText.find_last_not_of(space);
    return pText.substr(first, last - first + 1);
}

}  // namespace

std::string RecordJson::Write(const OrderedJson& pRecord) {
    // Invalid UTF-8 is written as the replacement character, where the library's default handler
    // would throw.
    return pRecord.dump(-1, ' ', false, OrderedJson::error_handler_t::replace);
}

const char* RecordJson::FlagText(bool pValue) {
    return pValue ? "True" : "False";
}

bool RecordJson::TryParseFlag(const std::string& pText, bool& pValue) {
    const std::string text = Trimmed(pText);
    if (EqualsNoCase(text, "True")) {
        pValue = true;
        return true;
    }
    if (EqualsNoCase(text, "False")) {
        pValue = false;
        return true;
    }
    // pValue stays as it was, which SettingsSaveClass::Flag relies on to answer false.
    return false;
}

double RecordJson::HeldFinite(double pValue, const std::string& pKey, const char* pMember) {
    if (std::isfinite(pValue)) return pValue;
    // NaN is tested first because copysign would make a huge number of it. JSON has no form for
    // non-finite numbers, and the library would write null.
    const double held = std::isnan(pValue) ? 0 : std::copysign(DBL_MAX, pValue);
    if (core::App* app = core::App::Current())
        app->log().Warning(pKey + ": " + pMember + " was " +
                           (std::isnan(pValue) ? "NaN"
                            : pValue > 0       ? "Infinity"
                                               : "-Infinity") +
                           ", held at " + Json(held).dump());
    return held;
}

std::string RecordJson::Quote(const std::string& pText) {
    return Json(pText).dump(-1, ' ', false, Json::error_handler_t::replace);
}

}  // namespace ferro::persistence
