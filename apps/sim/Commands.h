#pragma once
#include <ostream>
#include <string>
#include <vector>

namespace ferro::sim {

using Args = std::vector<std::string>;

// Each command takes the arguments after its name and returns the process exit code:
// 0 success, 1 a check that found problems, 2 bad arguments or data (one line on err).



}  // namespace ferro::sim
