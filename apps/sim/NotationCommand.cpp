#include <cctype>
#include <cmath>
#include <cstdlib>

#include "Commands.h"
#include "core/ToolCollection.h"

namespace ferro::sim {

namespace {

// The whole argument must be one finite number as strtod reads it ("1e15", "1234.5", "-7").
bool ParseValue(const std::string& pText, double& pValue) {
    if (pText.empty() || std::isspace(static_cast<unsigned char>(pText[0]))) return false;
    char* end = nullptr;
    const double value = std::strtod(pText.c_str(), &end);
    if (end != pText.c_str() + pText.size() || !std::isfinite(value)) return false;
    pValue = value;
    return true;
}

}  // namespace

// Prints the compact notation of each value, one line each. Every argument is checked before
// anything is printed, so a bad list never leaves half an answer on the output.
int RunNotation(const Args& pArgs, std::ostream& pOut, std::ostream& pErr) {
    if (pArgs.empty()) {
        pErr << "usage: ferrodale-sim notation VALUE...\n";
        return 2;
    }
    std::vector<double> values;
    values.reserve(pArgs.size());
    for (const std::string& arg : pArgs) {
        double value = 0;
        if (!ParseValue(arg, value)) {
            pErr << "ferrodale-sim notation: not a number: '" << arg << "'\n";
            return 2;
        }
        values.push_back(value);
    }
    for (double value : values) pOut << core::ToolCollection::GetNumberString(value) << "\n";
    return 0;
}

}  // namespace ferro::sim
