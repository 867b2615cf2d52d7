/*
 * Turns members of parsed JSON into checked C++ values and words one error when a check fails. The
 * readers that take a name look it up through Member and then check the value, some through a
 * shared value reader such as IntValue or PointValue. Failed checks go through Expected to Fail,
 * which returns false so that callers can chain reads with || and &&. Outputs are written only
 * after the whole value has passed. The source name and the error text are references to the
 * caller's strings, which must outlive the reader.
 */
#include "factories/WorldJsonReader.h"

#include <algorithm>
#include <cstdint>
#include <utility>

#include "platform/JsonSyntax.h"

namespace ferro::factories {

using nlohmann::json;
using platform::Vec3;

namespace {

// Only the lower bound shapes the wording, so a value above the maximum gets the same text.
// INT_MIN is the default minimum and reads as no bound at all.
std::string IntWhat(long long pMin) {
    if (pMin == 0) return "a non-negative integer";
    if (pMin == 1) return "a positive integer";
    if (pMin == INT_MIN) return "an integer";
    return "an integer of at least " + std::to_string(pMin);
}

}  // namespace

// An empty path stands for the document root and is shown as "/". Source "2.json", path "/world"
// and problem "missing" give "2.json: /world: missing". An earlier error is overwritten.
bool WorldJsonReader::Fail(const std::string& pPath, const std::string& pProblem) {
    error_ = source_ + ": " + (pPath.empty() ? std::string("/") : pPath) + ": " + pProblem;
    return false;
}

bool WorldJsonReader::SetError(const std::string& pError) {
    error_ = pError;
    return false;
}

bool WorldJsonReader::Expected(const std::string& pPath, const std::string& pWhat, const json& pGot) {
    return Fail(pPath, "expected " + pWhat + ", got " + platform::DescribeJsonValue(pGot));
}

std::string WorldJsonReader::Join(const std::string& pPath, const std::string& pName) {
    return pPath + "/" + pName;
}

// Indices count from 0, so Join("/tree", 2) gives "/tree/2", the third element.
std::string WorldJsonReader::Join(const std::string& pPath, std::size_t pIndex) {
    return pPath + "/" + std::to_string(pIndex);
}

// The pointer leads into pObject and is good only while that JSON value lives unchanged. A member
// that is present with the value null is not absent: it gives a pointer, and the type check that
// follows refuses it.
const json* WorldJsonReader::Member(const json& pObject, const std::string& pPath, const char* pName,
                                    bool pRequired) {
    const auto it = pObject.find(pName);
    if (it == pObject.end()) {
        if (pRequired) Fail(Join(pPath, pName), "missing");
        return nullptr;
    }
    return &*it;
}

bool WorldJsonReader::Object(const json& pValue, const std::string& pPath) {
    return pValue.is_object() || Expected(pPath, "an object", pValue);
}

bool WorldJsonReader::Array(const json& pValue, const std::string& pPath) {
    return pValue.is_array() || Expected(pPath, "an array", pValue);
}

bool WorldJsonReader::Int(const json& pObject, const std::string& pPath, const char* pName, int& pOut,
                          bool pRequired, long long pMin, long long pMax) {
    const json* value = Member(pObject, pPath, pName, pRequired);
    // Serves both cases of absence: for a required member the error is already set by Member and
    // this answers false, for an optional one it answers true.
    if (value == nullptr) return !pRequired;
    return IntValue(*value, Join(pPath, pName), pOut, pMin, pMax);
}

bool WorldJsonReader::IntValue(const json& pValue, const std::string& pPath, int& pOut, long long pMin,
                               long long pMax) {
    // The JSON type decides, not the value: 3.0 is stored as a float and is refused even though it
    // is whole.
    if (!pValue.is_number_integer() && !pValue.is_number_unsigned())
        return Expected(pPath, IntWhat(pMin), pValue);
    // An unsigned value beyond LLONG_MAX would turn negative in the cast; 18446744073709551615
    // would become -1 and could pass a minimum of -1. Capped at LLONG_MAX, it fails the upper
    // bound instead.
    const long long v =
        pValue.is_number_unsigned()
            ? static_cast<long long>(std::min<std::uint64_t>(pValue.get<std::uint64_t>(), LLONG_MAX))
            : pValue.get<long long>();
    if (v < pMin || v > pMax) return Expected(pPath, IntWhat(pMin), pValue);
    // The cast loses nothing as long as the bounds passed in lie within int, as the defaults do.
    pOut = static_cast<int>(v);
    return true;
}

bool WorldJsonReader::Number(const json& pObject, const std::string& pPath, const char* pName, double& pOut,
                             bool pRequired, bool pPositive, bool pNonNegative) {
    const json* value = Member(pObject, pPath, pName, pRequired);
    if (value == nullptr) return !pRequired;
    const std::string path = Join(pPath, pName);
    const char* what = pPositive ? "a positive number" : pNonNegative ? "a non-negative number" : "a number";
    if (!value->is_number()) return Expected(path, what, *value);
    const double v = value->get<double>();
    // The comparisons are negated so that a NaN, for which both v > 0 and v >= 0 are false, is
    // refused as well.
    if ((pPositive && !(v > 0)) || (pNonNegative && !(v >= 0))) return Expected(path, what, *value);
    pOut = v;
    return true;
}

bool WorldJsonReader::Bool(const json& pObject, const std::string& pPath, const char* pName, bool& pOut,
                           bool pRequired) {
    const json* value = Member(pObject, pPath, pName, pRequired);
    if (value == nullptr) return !pRequired;
    if (!value->is_boolean()) return Expected(Join(pPath, pName), "true or false", *value);
    pOut = value->get<bool>();
    return true;
}

bool WorldJsonReader::Text(const json& pObject, const std::string& pPath, const char* pName,
                           std::string& pOut, bool pRequired, bool pNonEmpty) {
    const json* value = Member(pObject, pPath, pName, pRequired);
    if (value == nullptr) return !pRequired;
    const char* what = pNonEmpty ? "a non-empty text" : "a text";
    if (!value->is_string()) return Expected(Join(pPath, pName), what, *value);
    std::string text = value->get<std::string>();
    // Only the empty string is refused here; a text of spaces passes.
    if (pNonEmpty && text.empty()) return Expected(Join(pPath, pName), what, *value);
    pOut = std::move(text);
    return true;
}

bool WorldJsonReader::PointValue(const json& pValue, const std::string& pPath, Vec3& pOut) {
    if (!pValue.is_array() || pValue.size() < 2 || pValue.size() > 3)
        return Expected(pPath, "a map point [x, y] or [x, y, z]", pValue);
    // The third slot stays 0 for a flat point: [4, 7] becomes (4, 7, 0). The size check above
    // keeps the loop within these three slots.
    float c[3] = {0, 0, 0};
    for (std::size_t i = 0; i < pValue.size(); ++i) {
        if (!pValue[i].is_number()) return Expected(Join(pPath, i), "a number", pValue[i]);
        c[i] = pValue[i].get<float>();
    }
    pOut = {c[0], c[1], c[2]};
    return true;
}

bool WorldJsonReader::Point(const json& pObject, const std::string& pPath, const char* pName, Vec3& pOut,
                            bool pRequired) {
    const json* value = Member(pObject, pPath, pName, pRequired);
    if (value == nullptr) return !pRequired;
    return PointValue(*value, Join(pPath, pName), pOut);
}

bool WorldJsonReader::OptionalPoint(const json& pObject, const std::string& pPath, const char* pName,
                                    std::optional<Vec3>& pOut) {
    // Absence is settled first, so Point can then treat the member as required. The local point
    // keeps pOut as it was when the member is malformed.
    if (Member(pObject, pPath, pName, false) == nullptr) return true;
    Vec3 point;
    if (!Point(pObject, pPath, pName, point, true)) return false;
    pOut = point;
    return true;
}

}  // namespace ferro::factories
