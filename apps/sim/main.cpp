// ferrodale-sim: the game without a window, for designers, testers and CI.
#include <cstring>
#include <iostream>

#include "Commands.h"

namespace {

// One row of the command table: name must equal argv[1] exactly, run gets the remaining arguments
// and the two output streams, and its result becomes the exit code.
struct Command {
    const char* name;
    int (*run)(const ferro::sim::Args&, std::ostream&, std::ostream&);
    const char* usage;
};

const Command kCommands[] = {
    {"curves", ferro::sim::RunCurves,
     "curves (--world N | --balancing FILE) [--prestige P] [--levels L] [--json]"},
    {"notation", ferro::sim::RunNotation, "notation VALUE..."},
    {"save", ferro::sim::RunSave, "save keys|get KEY|check [--save PATH]"},
    {"play", ferro::sim::RunPlay,
     "play --world N --minutes M [--bot none|greedy] [--seed S] [--save PATH [--away MIN] | --fresh] [--data "
     "DIR] "
     "[--json]"},
    {"ui", ferro::sim::RunUi,
     "ui --world N [--minutes M] [--press NAME]... [--save PATH | --fresh] [--data DIR] [--json]"},
};

void PrintUsage(std::ostream& pOut) {
    pOut << "usage: ferrodale-sim COMMAND [ARGS]\n";
    for (const auto& c : kCommands) pOut << "  ferrodale-sim " << c.usage << "\n";
}

}  // namespace

// Exits with 2 when the command is missing or unknown. Help that was asked for goes to stdout with
// 0, while usage shown for a missing command goes to stderr.
int main(int argc, char** argv) {
    if (argc < 2) {
        PrintUsage(std::cerr);
        return 2;
    }
    if (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0) {
        PrintUsage(std::cout);
        return 0;
    }
    for (const auto& c : kCommands) {
        if (std::strcmp(argv[1], c.name) == 0) {
            // Skips the program name and the command: "ferrodale-sim notation 1500" hands over
            // just "1500". With argc of 2 both ends meet and the list is empty.
            ferro::sim::Args args(argv + 2, argv + argc);
            return c.run(args, std::cout, std::cerr);
        }
    }
    std::cerr << "ferrodale-sim: unknown command '" << argv[1] << "' (try --help)\n";
    return 2;
}
