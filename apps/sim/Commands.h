#pragma once
#include <ostream>
#include <string>
#include <vector>

namespace ferro::sim {

using Args = std::vector<std::string>;

// Each command takes the arguments after its name and returns the process exit code:
// 0 success, 1 a check that found problems, 2 bad arguments or data (one line on err).
int RunCurves(const Args& pArgs, std::ostream& pOut, std::ostream& pErr);
int RunNotation(const Args& pArgs, std::ostream& pOut, std::ostream& pErr);
int RunSave(const Args& pArgs, std::ostream& pOut, std::ostream& pErr);
int RunPlay(const Args& pArgs, std::ostream& pOut, std::ostream& pErr);
int RunUi(const Args& pArgs, std::ostream& pOut, std::ostream& pErr);

}  // namespace ferro::sim
