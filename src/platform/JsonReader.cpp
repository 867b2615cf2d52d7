/*
 * Parses JSON text and reads typed members out of it, naming the place and the problem when
 * something does not fit. The named reads look a member up and hand it to a value check, which
 * writes the output only on success and otherwise reports through Expected and Fail. Their false
 * travels straight up, so a caller can stop at the first one; a later report overwrites an earlier
 * one. The Record reads are milder: a number out of range leaves the output's present value in
 * place and is noted, while a value of the wrong type still fails.
 */
#include "platform/JsonReader.h"

#include <algorithm>
#include <cctype>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <utility>

namespace ferro::platform {

using Json = JsonReader::Json;

namespace {

// Accepts everything and keeps the first error: only its message is wanted.
class ErrorSink : public nlohmann::json_sax<Json> {
  public:
    std::string message;
    // Returning true tells the parser to go on; the values themselves are dropped.
    bool null() override { return true; }
    bool boolean(bool) override { return true; }
    bool number_integer(number_integer_t) override { return true; }
    bool number_unsigned(number_unsigned_t) override { return true; }
    bool number_float(number_float_t, const string_t&) override { return true; }
    bool string(string_t&) override { return true; }
    bool binary(binary_t&) override { return true; }
    bool start_object(std::size_t) override { return true; }
    bool key(string_t&) override { return true; }
    bool end_object() override { return true; }
    bool start_array(std::size_t) override { return true; }
    bool end_array() override { return true; }
    bool parse_error(std::size_t, const std::string&, const Json::exception& pError) override {
        message = pError.what();
        // The library puts an exception id in front of its text, which is cut off here for a
        // syntax error. The message for a number overflow lacks these words and stays whole;
        // ParseObject searches it for its own.
        const std::size_t at = message.find("parse error");
        if (at != std::string::npos) message = message.substr(at);
        return false;
    }
};

// The text with every number outside the double range written as the largest double of its sign.
std::string HoldOverflowingNumbers(const std::string& pText) {
    // Copies the text while tracking whether it stands inside a string, so digits in a string stay
    // as written. Outside strings 1e999 becomes 1.7976931348623157e308, while 12.50 is copied
    // unchanged.
    std::string out;
    out.reserve(pText.size());
    bool inString = false;
    for (std::size_t i = 0; i < pText.size();) {
        const char c = pText[i];
        if (inString) {
            out += c;
            // An escape is copied together with the character after it, so an escaped quote does
            // not end the string.
            if (c == '\\' && i + 1 < pText.size())
                out += pText[++i];
            else if (c == '"')
                inString = false;
            ++i;
            continue;
        }
        if (c == '"') {
            inString = true;
            out += c;
            ++i;
            continue;
        }
        if (c == '-' || (c >= '0' && c <= '9')) {
            std::size_t end = i + 1;
            // The token is taken loosely, so 1-2 counts as one. It is copied as it was unless it
            // overflows, and the parser judges its form.
            while (end < pText.size() &&
                   (std::isdigit(static_cast<unsigned char>(pText[end])) || pText[end] == '.' ||
                    pText[end] == 'e' || pText[end] == 'E' || pText[end] == '+' || pText[end] == '-'))
                ++end;
            const std::string token = pText.substr(i, end - i);
            // strtod gives infinity for a number past the double range. One too small to represent
            // is not infinite and stays as written.
            const double value = std::strtod(token.c_str(), nullptr);
            if (std::isinf(value))
                out += value < 0 ? "-1.7976931348623157e308" : "1.7976931348623157e308";
            else
                out += token;
            i = end;
            continue;
        }
        out += c;
        ++i;
    }
    return out;
}

// The parser's own message for the first syntax error, found without exceptions.
std::string SyntaxError(const std::string& pText) {
    ErrorSink sink;
    Json::sax_parse(pText, &sink);
    // Empty when the text parses.
    return sink.message;
}

// In a JSON Pointer a slash separates names, so one inside a name must be escaped, and so must the
// escape sign: "a/b" becomes "a~1b" and "x~y" becomes "x~0y".
std::string EscapePointer(const std::string& pName) {
    std::string out;
    for (char c : pName) {
        if (c == '~')
            out += "~0";
        else if (c == '/')
            out += "~1";
        else
            out += c;
    }
    return out;
}

std::string NumberExpectation(JsonReader::SIGN pSign) {
    switch (pSign) {
        case JsonReader::SIGN::POSITIVE:
            return "a positive number";
        case JsonReader::SIGN::NONNEGATIVE:
            return "a non-negative number";
        case JsonReader::SIGN::ANY:
            break;
    }
    return "a number";
}

}  // namespace

// An upper limit of INT_MAX counts as no limit and is left out of the wording. From 5 to INT_MAX
// gives "an integer of at least 5", 3 to 3 gives "3", and 1 to 4 gives "an integer from 1 to 4".
std::string JsonReader::IntExpectation(long long pMin, long long pMax) {
    if (pMax == INT_MAX) {
        if (pMin == INT_MIN) return "an integer";
        if (pMin == 1) return "a positive integer";
        if (pMin == 0) return "a non-negative integer";
        return "an integer of at least " + std::to_string(pMin);
    }
    if (pMin == pMax) return std::to_string(pMin);
    return "an integer from " + std::to_string(pMin) + " to " + std::to_string(pMax);
}

// Returns false in every case, so that a check can report and give up in one return statement. An
// empty path means the root and is shown as "/"; an empty source adds no prefix.
bool JsonReader::Fail(const std::string& pPath, const std::string& pProblem) {
    const std::string path = pPath.empty() ? std::string("/") : pPath;
    error_ = (source_.empty() ? std::string() : source_ + ": ") + path + ": " + pProblem;
    return false;
}

// With path "/a" and the number 5 where a text belongs, the message ends in "/a: expected a text,
// got 5".
bool JsonReader::Expected(const std::string& pPath, const std::string& pWhat, const Json& pGot) {
    return Fail(pPath, "expected " + pWhat + ", got " + Describe(pGot));
}

// Takes the message as it is, adding neither source nor path.
bool JsonReader::SetError(const std::string& pError) {
    error_ = pError;
    return false;
}

bool JsonReader::Parse(const std::string& pText, Json& pOut) {
    // The last argument turns exceptions off: a bad text gives a discarded value, which carries no
    // message. That is why the text is then parsed a second time for its error.
    Json parsed = Json::parse(pText, nullptr, false);
    if (parsed.is_discarded()) {
        const std::string syntax = SyntaxError(pText);
        error_ = (source_.empty() ? std::string() : source_ + ": ") + "not valid JSON" +
                 (syntax.empty() ? std::string() : ": " + syntax);
        return false;
    }
    pOut = std::move(parsed);
    return true;
}

// The text is first parsed as it stands, so the extra passes cost time only when that fails. pOut
// changes only once the result is known to be an object.
bool JsonReader::ParseObject(const std::string& pText, Json& pOut) {
    Json parsed = Json::parse(pText, nullptr, false);
    // A record's number past the double range is damage in one member, not in the whole record:
    // it reads as the largest double of its sign, which the record reads then hold or replace.
    if (parsed.is_discarded() && SyntaxError(pText).find("number overflow") != std::string::npos)
        parsed = Json::parse(HoldOverflowingNumbers(pText), nullptr, false);
    // The error of a text that is still no JSON names the text as it was.
    if (parsed.is_discarded()) return Parse(pText, parsed);
    // The empty path stands for the root: a top-level array is reported as "/: expected an object,
    // got an array".
    if (!Object(parsed, "")) return false;
    pOut = std::move(parsed);
    return true;
}

// Here source_ is the path to open as well as the prefix of messages. The text goes to Parse, not
// ParseObject, so the top level may be of another kind than an object, and a number past the
// double range makes the file fail.
bool JsonReader::ReadFile(Json& pOut) {
    std::ifstream in(source_, std::ios::binary);
    if (!in) {
        error_ = source_ + ": cannot be read";
        return false;
    }
    std::ostringstream text;
    text << in.rdbuf();
    return Parse(text.str(), pOut);
}

// The name is escaped here, so callers pass it raw; pPath must already be a joined path, or empty
// for the root.
std::string JsonReader::Join(const std::string& pPath, const std::string& pName) {
    return pPath + "/" + EscapePointer(pName);
}

// An index is digits only and needs no escaping: "/allWorkers" and 2 give "/allWorkers/2".
std::string JsonReader::Join(const std::string& pPath, std::size_t pIndex) {
    return pPath + "/" + std::to_string(pIndex);
}

std::string JsonReader::Describe(const Json& pValue) {
    // Arrays and objects are named by kind only, which keeps a message short however much they
    // hold.
    if (pValue.is_array()) return "an array";
    if (pValue.is_object()) return "an object";
    std::string text = pValue.dump(-1, ' ', false, Json::error_handler_t::replace);
    // 37 bytes and three dots make 40, the longest text that is shown whole.
    if (text.size() > 40) text = text.substr(0, 37) + "...";
    return text;
}

// Null means absent, and an error is set only when the member was required. A member whose value
// is null counts as present. The pointer leads into pObject, so it must not outlive it.
const Json* JsonReader::Member(const Json& pObject, const std::string& pPath, const char* pName,
                               bool pRequired) {
    const auto it = pObject.find(pName);
    if (it == pObject.end()) {
        if (pRequired) Fail(Join(pPath, pName), "missing");
        return nullptr;
    }
    return &*it;
}

bool JsonReader::Object(const Json& pValue, const std::string& pPath) {
    return pValue.is_object() || Expected(pPath, "an object", pValue);
}

bool JsonReader::Array(const Json& pValue, const std::string& pPath) {
    return pValue.is_array() || Expected(pPath, "an array", pValue);
}

// Stops at the first member not in the list. Known members that are absent are not reported; the
// required reads do that.
bool JsonReader::OnlyKnown(const Json& pObject, const std::string& pPath,
                           std::initializer_list<const char*> pKnown) {
    for (auto it = pObject.begin(); it != pObject.end(); ++it) {
        bool known = false;
        for (const char* name : pKnown) known = known || it.key() == name;
        if (!known) return Fail(Join(pPath, it.key()), "unknown member");
    }
    return true;
}

bool JsonReader::IntValue(const Json& pValue, const std::string& pPath, int& pOut, long long pMin,
                          long long pMax) {
    long long v = 0;
    // This test must come first, because is_number_integer is true for unsigned values too.
    // Comparing before the conversion keeps a value above the signed 64-bit range from turning
    // negative.
    if (pValue.is_number_unsigned()) {
        const auto u = pValue.get<std::uint64_t>();
        if (u > static_cast<std::uint64_t>(INT_MAX))
            return Expected(pPath, IntExpectation(pMin, pMax), pValue);
        v = static_cast<long long>(u);
    } else if (pValue.is_number_integer()) {
        v = pValue.get<long long>();
    } else {
        // A number written with a fraction or exponent ends up here, so 3.0 is refused, whereas
        // RecordInt takes it.
        return Expected(pPath, IntExpectation(pMin, pMax), pValue);
    }
    if (v < pMin || v > pMax) return Expected(pPath, IntExpectation(pMin, pMax), pValue);
    // The cast keeps the value only if the caller's range lies within that of int.
    pOut = static_cast<int>(v);
    return true;
}

bool JsonReader::NumberValue(const Json& pValue, const std::string& pPath, double& pOut, SIGN pSign) {
    if (!pValue.is_number()) return Expected(pPath, NumberExpectation(pSign), pValue);
    const double v = pValue.get<double>();
    // Zero fails POSITIVE and passes NONNEGATIVE. The sign is tested on the value as a double, so
    // whole numbers are welcome too.
    const bool ok =
        std::isfinite(v) && (pSign != SIGN::POSITIVE || v > 0) && (pSign != SIGN::NONNEGATIVE || v >= 0);
    if (!ok) return Expected(pPath, NumberExpectation(pSign), pValue);
    pOut = v;
    return true;
}

bool JsonReader::FloatValue(const Json& pValue, const std::string& pPath, float& pOut, SIGN pSign) {
    double v = 0;
    if (!NumberValue(pValue, pPath, v, pSign)) return false;
    // Tested before the cast, because converting a double beyond the float range is undefined.
    // 1e39 is refused here.
    if (std::fabs(v) > FLT_MAX) return Expected(pPath, "a number within single precision", pValue);
    const float single = static_cast<float>(v);
    // A tiny positive double such as 1e-50 becomes 0 as a float, so the sign is tested again after
    // the conversion.
    if (pSign == SIGN::POSITIVE && single <= 0) return Expected(pPath, NumberExpectation(pSign), pValue);
    pOut = single;
    return true;
}

bool JsonReader::BoolValue(const Json& pValue, const std::string& pPath, bool& pOut) {
    // Numbers and texts are not converted: 0, 1 and "true" all fail.
    if (!pValue.is_boolean()) return Expected(pPath, "true or false", pValue);
    pOut = pValue.get<bool>();
    return true;
}

bool JsonReader::TextValue(const Json& pValue, const std::string& pPath, std::string& pOut, bool pNonEmpty) {
    const char* what = pNonEmpty ? "a non-empty text" : "a text";
    if (!pValue.is_string()) return Expected(pPath, what, pValue);
    std::string text = pValue.get<std::string>();
    if (pNonEmpty && text.empty()) return Expected(pPath, what, pValue);
    pOut = std::move(text);
    return true;
}

bool JsonReader::PointValue(const Json& pValue, const std::string& pPath, Vec3& pOut) {
    if (!pValue.is_array() || pValue.size() < 2 || pValue.size() > 3)
        return Expected(pPath, "a map point [x, y] or [x, y, z]", pValue);
    // The height stays 0 when only two coordinates are given: [4, 7] reads as (4, 7, 0).
    float c[3] = {0, 0, 0};
    for (std::size_t i = 0; i < pValue.size(); ++i) {
        if (!pValue[i].is_number()) return Expected(Join(pPath, i), "a number", pValue[i]);
        c[i] = pValue[i].get<float>();
    }
    // Assigned after the loop, so a bad later coordinate leaves the caller's point untouched.
    pOut = {c[0], c[1], c[2]};
    return true;
}

bool JsonReader::Int(const Json& pObject, const std::string& pPath, const char* pName, int& pOut,
                     bool pRequired, long long pMin, long long pMax) {
    const Json* value = Member(pObject, pPath, pName, pRequired);
    // If the member was required, Member has already set the error and this returns false. If it
    // was optional, the read succeeds and pOut keeps the default the caller put there. A member
    // that is present must fit even when optional. The named reads below follow the same pattern.
    if (value == nullptr) return !pRequired;
    return IntValue(*value, Join(pPath, pName), pOut, pMin, pMax);
}

bool JsonReader::Number(const Json& pObject, const std::string& pPath, const char* pName, double& pOut,
                        bool pRequired, SIGN pSign) {
    const Json* value = Member(pObject, pPath, pName, pRequired);
    if (value == nullptr) return !pRequired;
    return NumberValue(*value, Join(pPath, pName), pOut, pSign);
}

bool JsonReader::Float(const Json& pObject, const std::string& pPath, const char* pName, float& pOut,
                       bool pRequired, SIGN pSign) {
    const Json* value = Member(pObject, pPath, pName, pRequired);
    if (value == nullptr) return !pRequired;
    return FloatValue(*value, Join(pPath, pName), pOut, pSign);
}

bool JsonReader::Bool(const Json& pObject, const std::string& pPath, const char* pName, bool& pOut,
                      bool pRequired) {
    const Json* value = Member(pObject, pPath, pName, pRequired);
    if (value == nullptr) return !pRequired;
    return BoolValue(*value, Join(pPath, pName), pOut);
}

bool JsonReader::Text(const Json& pObject, const std::string& pPath, const char* pName, std::string& pOut,
                      bool pRequired, bool pNonEmpty) {
    const Json* value = Member(pObject, pPath, pName, pRequired);
    if (value == nullptr) return !pRequired;
    return TextValue(*value, Join(pPath, pName), pOut, pNonEmpty);
}

bool JsonReader::Point(const Json& pObject, const std::string& pPath, const char* pName, Vec3& pOut,
                       bool pRequired) {
    const Json* value = Member(pObject, pPath, pName, pRequired);
    if (value == nullptr) return !pRequired;
    return PointValue(*value, Join(pPath, pName), pOut);
}

// An absent member leaves pOut as it was, so the caller passes it in empty to tell the two cases
// apart. Once present, the point must be well formed.
bool JsonReader::OptionalPoint(const Json& pObject, const std::string& pPath, const char* pName,
                               std::optional<Vec3>& pOut) {
    if (Member(pObject, pPath, pName, false) == nullptr) return true;
    Vec3 point;
    if (!Point(pObject, pPath, pName, point, true)) return false;
    pOut = point;
    return true;
}

bool JsonReader::List(const Json& pObject, const std::string& pPath, const char* pName, const Json*& pFound,
                      bool pRequired) {
    // Reset first, so that true with a null pFound means an optional list is absent. A found list
    // is not copied: the pointer is good only while pObject lives and stays unchanged.
    pFound = nullptr;
    const Json* value = Member(pObject, pPath, pName, pRequired);
    if (value == nullptr) return !pRequired;
    if (!Array(*value, Join(pPath, pName))) return false;
    pFound = value;
    return true;
}

namespace {

JsonReader::ReplacedSink& Sink() {
    // One sink shared by every reader. As a local static it is built on first use, so it can be
    // set during start-up whatever the order in which other globals are made.
    static JsonReader::ReplacedSink sink;
    return sink;
}

std::string NumberText(double pValue) {
    return Json(pValue).dump();
}

}  // namespace

void JsonReader::SetReplacedSink(ReplacedSink pSink) {
    // Takes the place of the sink set before; an empty one turns this reporting off.
    Sink() = std::move(pSink);
}

// Rewrites a pointer path in the dotted form used in messages: "/allWorkers/0" with "dt" becomes
// "allWorkers[0].dt". A part made of digits alone is shown as an index.
std::string JsonReader::MemberName(const std::string& pPath, const char* pName) {
    std::string name;
    std::size_t at = 0;
    while (at < pPath.size()) {
        if (pPath[at] == '/') ++at;
        const std::size_t end = std::min(pPath.find('/', at), pPath.size());
        const std::string part = pPath.substr(at, end - at);
        const bool index = !part.empty() && part.find_first_not_of("0123456789") == std::string::npos;
        if (index)
            name += "[" + part + "]";
        else if (!part.empty())
            name += (name.empty() ? "" : ".") + part;
        at = end;
    }
    return name.empty() ? std::string(pName) : name + "." + pName;
}

// Joins the notes into one line, separated by semicolons. A note for counter with value -3 and
// replacement 0 reads: member "counter" is -3, out of range (loads as 0). No notes give an empty
// text.
std::string JsonReader::DescribeReplaced(const std::vector<Replaced>& pNotes) {
    std::string line;
    for (const Replaced& c : pNotes) {
        if (!line.empty()) line += "; ";
        line += "member \"" + c.member + "\" is " + c.value + ", out of range (loads as " + c.used + ")";
    }
    return line;
}

void JsonReader::NoteReplaced(const std::string& pPath, const char* pName, const std::string& pValue,
                              const std::string& pUsed) {
    Replaced note{MemberName(pPath, pName), pValue, pUsed};
    // The reader's own list comes first and the shared sink is used only without one; with
    // neither, the note is dropped. The error text is not touched, since the read still succeeds.
    if (replaced_ != nullptr)
        replaced_->push_back(std::move(note));
    else if (Sink())
        Sink()(note);
}

bool JsonReader::RecordInt(const Json& pObject, const std::string& pPath, const char* pName, int& pOut,
                           long long pMin, long long pMax) {
    const Json* value = Member(pObject, pPath, pName, false);
    if (value == nullptr) return true;
    // A null is no number and fails here, unlike in RecordNumber.
    if (!value->is_number()) return Expected(Join(pPath, pName), IntExpectation(pMin, pMax), *value);
    bool whole = false;
    long long v = 0;
    if (value->is_number_unsigned()) {
        const auto u = value->get<std::uint64_t>();
        // A value too large for a signed 64-bit integer is not converted; it counts as out of
        // range below.
        whole = u <= static_cast<std::uint64_t>(LLONG_MAX);
        v = whole ? static_cast<long long>(u) : 0;
    } else if (value->is_number_integer()) {
        whole = true;
        v = value->get<long long>();
    } else {
        // Another writer may have written 3 as 3.0 or 3e0.
        const double d = value->get<double>();
        // The range is tested before the cast, which would be undefined for a double far outside
        // it. 3.0 passes as 3, while 3.5 is not whole and gets replaced.
        whole = std::isfinite(d) && std::floor(d) == d && d >= static_cast<double>(INT_MIN) &&
                d <= static_cast<double>(INT_MAX);
        v = whole ? static_cast<long long>(d) : 0;
    }
    if (whole && v >= pMin && v <= pMax) {
        pOut = static_cast<int>(v);
        return true;
    }
    // pOut still holds what the caller set, and that value is reported as the one used, so it must
    // be initialised before the call. With a minimum of 0, a stored -3 and pOut at 5, the note
    // says -3 loads as 5.
    NoteReplaced(pPath, pName, Describe(*value), std::to_string(pOut));
    return true;
}

bool JsonReader::RecordNumber(const Json& pObject, const std::string& pPath, const char* pName, double& pOut,
                              double pMin, double pMax) {
    const Json* value = Member(pObject, pPath, pName, false);
    if (value == nullptr) return true;
    // Null is let through as a damaged number, because the JSON library writes NaN and infinity as
    // null. It is then replaced and noted like a value out of range.
    if (!value->is_number() && !value->is_null())
        return Expected(Join(pPath, pName), NumberExpectation(SIGN::ANY), *value);
    if (value->is_number()) {
        const double v = value->get<double>();
        // A number that ParseObject held at the largest double is finite, so for it the caller's
        // limits decide.
        if (std::isfinite(v) && v >= pMin && v <= pMax) {
            pOut = v;
            return true;
        }
    }
    NoteReplaced(pPath, pName, Describe(*value), NumberText(pOut));
    return true;
}

bool JsonReader::RecordText(const Json& pObject, const std::string& pPath, const char* pName,
                            std::string& pOut) {
    const Json* value = Member(pObject, pPath, pName, false);
    // Null is treated like an absent member: pOut keeps its value and nothing is noted.
    if (value == nullptr || value->is_null()) return true;
    return TextValue(*value, Join(pPath, pName), pOut, false);
}

bool JsonReader::RecordList(const Json& pObject, const std::string& pPath, const char* pName,
                            const Json*& pFound) {
    pFound = nullptr;
    const Json* value = Member(pObject, pPath, pName, false);
    // Null reads as no list, where List would fail. The caller must therefore test pFound even
    // after true.
    if (value == nullptr || value->is_null()) return true;
    if (!Array(*value, Join(pPath, pName))) return false;
    pFound = value;
    return true;
}

}  // namespace ferro::platform
