#pragma once
#include <ostream>
#include <sstream>
#include <string>

#include "Commands.h"

namespace ferro::test_support {

// What a sim command gave: its exit code and both streams.
struct Outcome {
    int code;
    std::string out;
    std::string err;
};

using Command = int (*)(const sim::Args&, std::ostream&, std::ostream&);

inline Outcome RunCommand(Command pCommand, const sim::Args& pArgs) {
    std::ostringstream out, err;
    const int code = pCommand(pArgs, out, err);
    return {code, out.str(), err.str()};
}

inline int CountLines(const std::string& pText) {
    int lines = 0;
    for (char c : pText) lines += c == '\n';
    return lines;
}

}  // namespace ferro::test_support
