/*
 * Two logs that share one set of level prefixes: one stores lines for later searching, the other
 * sends them straight to stderr.
 */
#include "platform/Log.h"

#include <cstdio>

namespace ferro::platform {

namespace {
const char* Prefix(LogLevel pLevel) {
    switch (pLevel) {
        case LogLevel::INFO:
            return "info: ";
        case LogLevel::WARNING:
            return "warning: ";
        case LogLevel::ERROR:
            return "error: ";
    }
    // Reached only by a value outside the enumerators; the line then goes out without a prefix.
    return "";
}
}  // namespace

void MemoryLog::Write(LogLevel pLevel, const std::string& pLine) {
    lines.push_back(Line{pLevel, pLine});
    // The echo ignores the level, so informational lines appear here too.
    if (echo_) std::fprintf(stderr, "%s%s\n", Prefix(pLevel), pLine.c_str());
}

bool MemoryLog::Contains(const std::string& pText) const {
    for (const auto& l : lines)
        if (l.text.find(pText) != std::string::npos) return true;
    return false;
}

void StderrLog::Write(LogLevel pLevel, const std::string& pLine) {
    if (pLevel == LogLevel::INFO && !verbose_) return;
    std::fprintf(stderr, "%s%s\n", Prefix(pLevel), pLine.c_str());
}

}  // namespace ferro::platform
