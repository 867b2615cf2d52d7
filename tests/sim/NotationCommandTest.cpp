/*
 * Calls the notation command in-process and compares exit code, stdout and stderr as exact text.
 * The last test starts the built program through a shell pipe, so the way from the command line to
 * the command is covered too.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>
#include <string>

#include "Commands.h"
#include "sim/CommandOutcome.h"

using ferro::sim::Args;
using ferro::sim::RunNotation;

namespace {

using ferro::test_support::Outcome;

Outcome Notation(const Args& pArgs) {
    return ferro::test_support::RunCommand(RunNotation, pArgs);
}

}  // namespace

TEST(NotationCommand, PrintsOneLinePerValueInOrder) {
    // 999.5 is below 1000 yet must print as 1k, so rounding up has to carry into the next suffix.
    const Outcome run = Notation({"1000", "1e15", "-7", "1234.5", "999.5", "0"});
    EXPECT_EQ(run.code, 0);
    EXPECT_EQ(run.out, "1k\n1aa\n-7\n1.23k\n1k\n0\n");
    EXPECT_EQ(run.err, "");
}

TEST(NotationCommand, BadValueIsNamedAndNothingIsPrinted) {
    // Each bad value stands between two good ones, so empty output shows that nothing is printed
    // before all are checked.
    for (const char* bad : {"abc", "12abc", "", " 5", "1,5", "inf", "nan", "1e400"}) {
        const Outcome run = Notation({"1000", bad, "5"});
        EXPECT_EQ(run.code, 2) << "'" << bad << "'";
        EXPECT_EQ(run.out, "") << "'" << bad << "'";
        EXPECT_EQ(ferro::test_support::CountLines(run.err), 1) << run.err;
        EXPECT_NE(run.err.find("'" + std::string(bad) + "'"), std::string::npos) << run.err;
    }
}

TEST(NotationCommand, NoValuesPrintsUsage) {
    const Outcome run = Notation({});
    EXPECT_EQ(run.code, 2);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "usage: ferrodale-sim notation VALUE...\n");
}

TEST(NotationCommand, ReachableFromTheSimProgram) {
    FILE* pipe = popen(FERRO_SIM_PATH " notation 1050 12345 2>&1", "r");
    ASSERT_NE(pipe, nullptr);
    std::string output;
    char buffer[256];
    while (std::fgets(buffer, sizeof(buffer), pipe) != nullptr) output += buffer;
    const int status = pclose(pipe);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(output, "1.05k\n12.34k\n");
}
