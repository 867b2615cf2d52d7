/*
 * Words JSON trouble for messages: a syntax error comes from running the text through the SAX
 * parser with a sink that builds no document, a bad value from its kind or its dumped text.
 */
#include "platform/JsonSyntax.h"

#include <nlohmann/json.hpp>

namespace ferro::platform {

namespace {
// Accepts everything and keeps the first error: only its message is wanted.
class ErrorSink : public nlohmann::json_sax<nlohmann::json> {
public:
    std::string message;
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
    bool parse_error(std::size_t, const std::string&, const nlohmann::json::exception& pError) override {
        message = pError.what();
        // The library's text opens with an id such as "[json.exception.parse_error.101]", whose
        // underscore keeps the search from stopping there. A message without the phrase stays
        // whole.
        const std::size_t at = message.find("parse error");
        if (at != std::string::npos) message = message.substr(at);
        // False ends the parse, so the first error is the one kept.
        return false;
    }
};
}  // namespace

std::string JsonSyntaxError(const std::string& pText) {
    ErrorSink sink;
    nlohmann::json::sax_parse(pText, &sink);
    return sink.message;
}

std::string DescribeJsonValue(const nlohmann::json& pValue) {
    if (pValue.is_array()) return "an array";
    if (pValue.is_object()) return "an object";
    std::string text = pValue.dump();
    // 41 bytes become 37 plus three dots, 40 in all; the quotes around a string count too.
    if (text.size() > 40) text = text.substr(0, 37) + "...";
    return text;
}

}  // namespace ferro::platform
