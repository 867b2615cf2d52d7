#include "persistence/RecordJson.h"

#include <climits>
#include <cmath>

#include "platform/JsonSyntax.h"

namespace ferro::persistence {

namespace {

char Lower(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

bool EqualsNoCase(const std::string& pText, const char* pWord) {
    std::size_t i = 0;
    for (; pWord[i] != '\0'; ++i)
        if (i >= pText.size() || Lower(pText[i]) != Lower(pWord[i])) return false;
    return i == pText.size();
}

std::string Trimmed(const std::string& pText) {
    const char* space = " \t\r\n";
    const auto first = pText.find_first_not_of(space);
    if (first == std::string::npos) return std::string();
    const auto last = pText.find_last_not_of(space);
    return pText.substr(first, last - first + 1);
}

std::string MemberName(const char* pName) {
    return "member \"" + std::string(pName) + "\"";
}

}  // namespace

bool RecordJson::ParseObject(const std::string& pText, Json& pObject, std::string& pError) {
    Json parsed = Json::parse(pText, nullptr, false);
    if (parsed.is_discarded()) {
        const std::string syntax = platform::JsonSyntaxError(pText);
        pError = syntax.empty() ? std::string("the text is not valid JSON") : syntax;
        return false;
    }
    if (!parsed.is_object()) {
        pError = "the record is " + KindOf(parsed) + ", expected an object";
        return false;
    }
    pObject = std::move(parsed);
    return true;
}

std::string RecordJson::Write(const OrderedJson& pRecord) {
    return pRecord.dump(-1, ' ', false, OrderedJson::error_handler_t::replace);
}

bool RecordJson::ReadInt(const Json& pObject, const char* pName, int& pValue, std::string& pError) {
    const auto it = pObject.find(pName);
    if (it == pObject.end()) return true;
    if (it->is_number_integer() && !it->is_number_unsigned()) {
        const auto v = it->get<Json::number_integer_t>();
        if (v >= INT_MIN && v <= INT_MAX) {
            pValue = static_cast<int>(v);
            return true;
        }
    } else if (it->is_number_unsigned()) {
        const auto v = it->get<Json::number_unsigned_t>();
        if (v <= static_cast<Json::number_unsigned_t>(INT_MAX)) {
            pValue = static_cast<int>(v);
            return true;
        }
    } else if (it->is_number_float()) {
        // Another writer may have written 3 as 3.0 or 3e0.
        const double v = it->get<double>();
        if (std::floor(v) != v) {
            pError = MemberName(pName) + " is " + it->dump() + ", expected a whole number";
            return false;
        }
        if (v >= static_cast<double>(INT_MIN) && v <= static_cast<double>(INT_MAX)) {
            pValue = static_cast<int>(v);
            return true;
        }
    } else {
        pError = WrongKind(pName, *it, "a number");
        return false;
    }
    pError = MemberName(pName) + " is " + it->dump() + ", out of the range of an int";
    return false;
}

bool RecordJson::ReadDouble(const Json& pObject, const char* pName, double& pValue, std::string& pError) {
    const auto it = pObject.find(pName);
    if (it == pObject.end()) return true;
    if (!it->is_number()) {
        pError = WrongKind(pName, *it, "a number");
        return false;
    }
    pValue = it->get<double>();
    return true;
}

bool RecordJson::ReadBool(const Json& pObject, const char* pName, bool& pValue, std::string& pError) {
    const auto it = pObject.find(pName);
    if (it == pObject.end()) return true;
    if (!it->is_boolean()) {
        pError = WrongKind(pName, *it, "true or false");
        return false;
    }
    pValue = it->get<bool>();
    return true;
}

bool RecordJson::ReadString(const Json& pObject, const char* pName, std::string& pValue,
                            std::string& pError) {
    const auto it = pObject.find(pName);
    if (it == pObject.end() || it->is_null()) return true;
    if (!it->is_string()) {
        pError = WrongKind(pName, *it, "a string");
        return false;
    }
    pValue = it->get<std::string>();
    return true;
}

bool RecordJson::ReadArray(const Json& pObject, const char* pName, const Json*& pArray, std::string& pError) {
    pArray = nullptr;
    const auto it = pObject.find(pName);
    if (it == pObject.end() || it->is_null()) return true;
    if (!it->is_array()) {
        pError = WrongKind(pName, *it, "a list");
        return false;
    }
    pArray = &*it;
    return true;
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
    return false;
}

std::string RecordJson::Quote(const std::string& pText) {
    return Json(pText).dump(-1, ' ', false, Json::error_handler_t::replace);
}

std::string RecordJson::KindOf(const Json& pValue) {
    switch (pValue.type()) {
        case Json::value_t::null:
            return "null";
        case Json::value_t::object:
            return "an object";
        case Json::value_t::array:
            return "a list";
        case Json::value_t::string:
            return "a string";
        case Json::value_t::boolean:
            return "a boolean";
        case Json::value_t::number_integer:
        case Json::value_t::number_unsigned:
        case Json::value_t::number_float:
            return "a number";
        case Json::value_t::binary:
            return "binary data";
        case Json::value_t::discarded:
            return "not JSON";
    }
    return "unknown";
}

std::string RecordJson::WrongKind(const char* pName, const Json& pValue, const char* pExpected) {
    return MemberName(pName) + " is " + KindOf(pValue) + ", expected " + pExpected;
}

}  // namespace ferro::persistence
