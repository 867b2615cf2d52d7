/*
 * Runs the curves command in-process and checks its JSON, its table and its error messages. The
 * JSON rows are compared with a ValueLibrary that the test loads from the same balancing file and
 * initialises with the same prestige, so command and library must agree to the last bit. Other
 * tests compare whole outputs with each other or count lines. Failing runs have to return 2, print
 * nothing to the normal output and give one line of error.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "Commands.h"
#include "economy/BalancingLoader.h"
#include "economy/ValueLibrary.h"
#include "sim/CommandOutcome.h"

using ferro::sim::Args;

namespace {

using CurvesOutcome = ferro::test_support::Outcome;

CurvesOutcome Curves(const Args& pArgs) {
    return ferro::test_support::RunCommand(ferro::sim::RunCurves, pArgs);
}

// A small balancing table with three ranks, which keeps the expected row counts easy to work out.
// The folder comes from the build as a macro.
const std::string kTiny = std::string(FERRO_FIXTURES_DIR) + "/balancing/tiny.json";

TEST(CurvesCommand, JsonRowsMatchTheLibraryBuiltAsAWorldStart) {
    const CurvesOutcome run = Curves({"--balancing", kTiny, "--prestige", "2", "--levels", "4", "--json"});
    ASSERT_EQ(run.code, 0) << run.err;
    EXPECT_EQ(run.err, "");
    const nlohmann::json rows = nlohmann::json::parse(run.out, nullptr, false);
    ASSERT_TRUE(rows.is_array());
    // Three ranks with four levels each, as asked for by --levels.
    ASSERT_EQ(rows.size(), 3u * 4u);

    ferro::economy::ValueLibrary lib;
    std::string error;
    ASSERT_TRUE(ferro::economy::BalancingLoader::LoadBalancingFile(kTiny, lib, error)) << error;
    // Has to be the same number as --prestige above, or the values differ from the printed ones.
    lib.InitValueLibrary(2);

    // Together with the size check in the loop this pins the row down: nine members, and each of
    // these nine names present, leaves no room for an extra one.
    const char* keys[] = {"rank",
                          "level",
                          "sellCost",
                          "productivity",
                          "productionTime",
                          "levelCostSell",
                          "levelCostProductivity",
                          "unlockCost",
                          "unlockCostCoins"};
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const auto& row = rows[i];
        ASSERT_EQ(row.size(), 9u);
        for (const char* key : keys) ASSERT_TRUE(row.contains(key)) << key;
        // Rows run through all levels of a rank before the next rank. Ranks count from 0 and
        // levels from 1: row 6 is rank 6 / 4 = 1 and level 6 % 4 + 1 = 3.
        const int f = static_cast<int>(i / 4);
        const int level = static_cast<int>(i % 4) + 1;
        EXPECT_EQ(row["rank"], f);
        EXPECT_EQ(row["level"], level);
        // Printed at full precision: the text reads back as the very same double.
        EXPECT_EQ(row["sellCost"].get<double>(), lib.GetSellCost(f, level));
        EXPECT_EQ(row["productivity"].get<double>(), lib.GetProductivity(f, level));
        EXPECT_EQ(row["productionTime"].get<double>(), lib.GetProductionTime(f, level));
        EXPECT_EQ(row["levelCostSell"].get<double>(), lib.GetLevelCostSell(f, level));
        EXPECT_EQ(row["levelCostProductivity"].get<double>(), lib.GetLevelCostProductivity(f, level));
        EXPECT_EQ(row["unlockCost"].get<double>(), lib.GetUnLockCosts(f));
        // The missing price has to be printed as null, not as 0, which would read as free.
        if (f == 0)
            EXPECT_TRUE(row["unlockCostCoins"].is_null()) << "rank 0 has no diamond price";
        else
            EXPECT_EQ(row["unlockCostCoins"].get<double>(),
                      ferro::economy::ValueLibrary::GetUnLockCostsCoins(f));
    }
}

TEST(CurvesCommand, PrestigePastTheRowsUsesTheLastRowAndOutputIsDeterministic) {
    const CurvesOutcome last = Curves({"--balancing", kTiny, "--prestige", "2", "--json"});
    // Prestige 40 lies past the end of the table and must give the same text as prestige 2, which
    // already uses the last row.
    const CurvesOutcome beyond = Curves({"--balancing", kTiny, "--prestige", "40", "--json"});
    const CurvesOutcome first = Curves({"--balancing", kTiny, "--json"});
    ASSERT_EQ(last.code, 0);
    EXPECT_EQ(beyond.out, last.out);
    // Guards the comparison above: if prestige had no effect, equal outputs would prove nothing.
    EXPECT_NE(first.out, last.out);
    EXPECT_EQ(Curves({"--balancing", kTiny, "--json"}).out, first.out);
    // Without --levels the command prints 20 levels for each rank.
    EXPECT_EQ(nlohmann::json::parse(first.out).size(), 3u * 20u);
}

TEST(CurvesCommand, TableHasAHeaderAndOneLinePerRankAndLevel) {
    const CurvesOutcome run = Curves({"--world", "1", "--levels", "2"});
    ASSERT_EQ(run.code, 0) << run.err;
    std::istringstream lines(run.out);
    std::string line;
    std::getline(lines, line);
    // Searching backwards from position 0 can match only at the very start, so this is a test for
    // a prefix.
    EXPECT_EQ(line.rfind("rank level", 0), 0u) << line;
    int rows = 0;
    while (std::getline(lines, line))
        if (!line.empty()) ++rows;
    // World 1 has 14 ranks, and two levels each make 28 lines after the header.
    EXPECT_EQ(rows, 14 * 2);
}

TEST(CurvesCommand, BadArgumentsOrDataExitWithTwoAndOneLine) {
    struct Case {
        Args args;
        const char* message;
    };
    // The first seven rows are refused for their arguments. The last two have valid arguments but
    // data that fails to load, and they have to end in the same way.
    const Case cases[] = {
        {{}, "give exactly one of --world N and --balancing FILE"},
        {{"--world", "1", "--balancing", kTiny}, "give exactly one of --world N and --balancing FILE"},
        {{"--world"}, "--world needs a value"},
        {{"--world", "1", "--levels", "0"}, "--levels needs a positive whole number, got '0'"},
        {{"--world", "1", "--prestige", "-1"}, "--prestige needs a positive whole number, got '-1'"},
        {{"--world", "1", "--levels", "3x"}, "--levels needs a positive whole number, got '3x'"},
        {{"--world", "1", "--fast"}, "unknown argument '--fast'"},
        {{"--world", "99"}, "cannot be read"},
        {{"--balancing", std::string(FERRO_FIXTURES_DIR) + "/balancing/worlds/7.json"},
         "7.json: /balancing: unknown member"},
    };
    for (const auto& c : cases) {
        const CurvesOutcome run = Curves(c.args);
        EXPECT_EQ(run.code, 2) << c.message;
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.err.rfind("ferrodale-sim curves: ", 0), 0u) << run.err;
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
        // The first line break has to be the last character, which allows exactly one line. For an
        // empty text both sides wrap to the same value and would match, so the prefix check above
        // is needed as well.
        EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << "one line: " << run.err;
    }
}

}  // namespace
