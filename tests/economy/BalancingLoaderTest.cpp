/*
 * Checks how BalancingLoader turns JSON into a ValueLibrary, and what it reports when it refuses.
 * Most tests start from one small valid fixture, change a single spot, and compare the error,
 * which is built from the source name, the JSON path and the expectation. The tests climb from
 * parsed JSON through a single world file to a lookup by world number. The last one loads the
 * shipped first world, initialises it for each prestige row and walks the resulting cost and time
 * curves.
 */
#include "economy/BalancingLoader.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <string>

namespace ferro::economy {
namespace {

using nlohmann::json;

const std::string kFixtures = std::string(FERRO_FIXTURES_DIR) + "/balancing";

// Reads the file again on each call, so a test can change its copy freely. With exceptions
// switched off, an unreadable fixture yields a discarded value, which then shows up as a failed
// load instead of an exception.
json Tiny() {
    std::ifstream in(kFixtures + "/tiny.json");
    return json::parse(in, nullptr, false);
}

TEST(BalancingLoader, ReadsEverySettingAndKeepsDefaultsForTheRest) {
    ValueLibrary lib;
    std::string error;
    ASSERT_TRUE(BalancingLoader::LoadBalancing(Tiny(), "tiny", lib, error)) << error;
    EXPECT_EQ(lib.SegmentCount(), 3);
    // A setting of its own, not the row count from SegmentCount(). With three ranks 5 is the
    // largest value accepted, because maximum levels read up to index 5 - 3 = 2, the last row.
    EXPECT_EQ(lib.segmentsCount, 5);
    EXPECT_EQ(lib.minSellCostStart, 2);
    EXPECT_FLOAT_EQ(lib.productionTimeIncrease, 0.5f);
    EXPECT_EQ(lib.allSellCostValues[1].countUpgLevel, 4);
    EXPECT_FLOAT_EQ(lib.allSellCostValues[0].slope, 0.5f);
    EXPECT_DOUBLE_EQ(lib.allSellCostValues[1].multiplierUpgCost, 1);
    EXPECT_DOUBLE_EQ(lib.allSellCostModifiers[1].factorySlopeMultiplier, 1.1);
    EXPECT_FLOAT_EQ(lib.allFactoryModifiers[1].factoryDiscount, 0.5f);
    EXPECT_FLOAT_EQ(lib.allFactoryModifiers[2].costCurvature, 2);
    ASSERT_EQ(lib.allPrestige.size(), 2u);
    EXPECT_DOUBLE_EQ(lib.allPrestige[1].prestigeTimeMultiplier, 1.5);
    EXPECT_EQ(lib.allPrestige[1].diamondReward, 20);
    // Left out: the code defaults.
    EXPECT_EQ(lib.stockSize, 25);
    EXPECT_FLOAT_EQ(lib.carVelocity, 0.1f);
    EXPECT_EQ(lib.megaCoinBonus, 20);
    EXPECT_EQ(lib.orderParameters.baseValueMC, 2);
}

// One change to the fixture and the refusal it must cause. Messages are compared in full, so
// rewording one in the loader means updating its row here.
struct BadCase {
    const char* pointer;  // where the fixture is changed
    const char* value;    // the JSON put there; null removes the member
    const char* message;  // what follows "tiny: "
};

TEST(BalancingLoader, RefusesBadDataWithOneMessageNamingThePath) {
    // Several rows sit right at a limit. countUpgLevel 1 is positive but makes the divisor
    // countUpgLevel - 1 zero. segmentsCount 6 would read index 3 of three rows. factoryUnlockRank
    // 3 is one past the last rank. The final row is a near miss of segmentsCount, which must be
    // refused and not silently ignored.
    const BadCase cases[] = {
        {"/allSellCostValues/1/countUpgLevel", "-2",
         "/allSellCostValues/1/countUpgLevel: expected a positive integer, got -2"},
        {"/allSellCostValues/2/countUpgLevel", "1",
         "/allSellCostValues/2/countUpgLevel: must be at least 2 (the level-cost slope divides by "
         "countUpgLevel - "
         "1), got 1"},
        {"/allSellCostValues/0/countUpgLevel", nullptr,
         "/allSellCostValues/0/countUpgLevel: missing; expected a positive integer"},
        {"/allSellCostValues/0/slope", "\"steep\"",
         "/allSellCostValues/0/slope: expected a number, got \"steep\""},
        {"/allSellCostValues/0/minUpgCost", "3",
         "/allSellCostValues/0/minUpgCost: derived at world start; leave it out"},
        {"/allSellCostValues/1", "[]", "/allSellCostValues/1: expected an object, got an array"},
        {"/allProductivityValues/0/priceMultiplier", "0",
         "/allProductivityValues/0/priceMultiplier: expected a positive number, got 0"},
        {"/allFactoryModifiers/1/costCurvature", "-1",
         "/allFactoryModifiers/1/costCurvature: expected a positive number, got -1"},
        {"/timeWanted/2", nullptr,
         "/timeWanted: needs at least 3 entries (one per rank of allFactoryValues), got 2"},
        {"/allProductionTimeModifiers/2", nullptr,
         "/allProductionTimeModifiers: needs at least 3 entries (one per rank of allFactoryValues), got 2"},
        {"/unlockMultiplicator", nullptr, "/unlockMultiplicator: missing; the value curves need it"},
        {"/allFactoryValues", nullptr, "/allFactoryValues: missing; the value curves need it"},
        {"/allFactoryValues", "[]", "/allFactoryValues: needs at least 1 entry"},
        {"/allPrestige", "[]", "/allPrestige: needs at least 1 prestige row"},
        {"/allPrestige/1/factoryUnlockRank", "3",
         "/allPrestige/1/factoryUnlockRank: expected an integer from 0 to 2, got 3"},
        {"/segmentsCount", "6",
         "/segmentsCount: must be at most 5 (maximum levels read the sell-price and productivity lists up to "
         "index segmentsCount - 3), got 6"},
        {"/costStepsFactory", "2", "/costStepsFactory: expected an integer from 0 to 1, got 2"},
        {"/carVelocity", "\"fast\"", "/carVelocity: expected a positive number, got \"fast\""},
        {"/stockSize", "2.5", "/stockSize: expected a positive integer, got 2.5"},
        {"/updateBaseCurve", "1", "/updateBaseCurve: expected true or false, got 1"},
        {"/megaUpgradeTimeParameters", "{\"roundMC\": 0}",
         "/megaUpgradeTimeParameters/roundMC: expected a positive integer, got 0"},
        {"/minUpgCostStart", "0", "/minUpgCostStart: expected a positive integer, got 0"},
        {"/minProductivityStart", nullptr,
         "/minProductivityStart: missing; expected a positive number unless autoCalcMinProductivityStart is "
         "true"},
        {"/segmentCount", "16", "/segmentCount: unknown member"},
    };
    for (const auto& c : cases) {
        // All rows share the same assertions, so the path is attached to any failure among them.
        SCOPED_TRACE(c.pointer);
        json data = Tiny();
        const json::json_pointer at(c.pointer);
        if (c.value == nullptr) {
            // A member can only be erased through its container. Arrays need the index as an
            // iterator and objects the key, while back() returns a string in both cases. Erasing
            // from an array moves later entries down, so the rows that drop an entry this way take
            // index 2 and leave two.
            json& parent = data[at.parent_pointer()];
            if (parent.is_array())
                parent.erase(parent.begin() + std::stoi(at.back()));
            else
                parent.erase(at.back());
        } else {
            // Assigning through the pointer also creates a member that was absent, which the
            // unknown-member row relies on.
            data[at] = json::parse(c.value);
        }
        ValueLibrary lib;
        // Differs from the default of 25, so both a reset to defaults and a partial write would be
        // noticed.
        lib.stockSize = 7;
        std::string error;
        EXPECT_FALSE(BalancingLoader::LoadBalancing(data, "tiny", lib, error));
        EXPECT_EQ(error, std::string("tiny: ") + c.message);
        EXPECT_EQ(lib.stockSize, 7) << "a refused load leaves the library alone";
        EXPECT_TRUE(lib.allFactoryValues.empty());
    }
}

// Counterpart of the refused row without minProductivityStart: the same gap is accepted once the
// flag asks for the value to be calculated.
TEST(BalancingLoader, ProductivityStartMayBeDerived) {
    json data = Tiny();
    data.erase("minProductivityStart");
    data["autoCalcMinProductivityStart"] = true;
    ValueLibrary lib;
    std::string error;
    EXPECT_TRUE(BalancingLoader::LoadBalancing(data, "tiny", lib, error)) << error;
}

TEST(BalancingLoader, WorldFileReadsBalancingAndGeneralAndIgnoresOtherMembers) {
    ValueLibrary lib;
    // Filled from the file's general section. The parameter is a pointer, and other tests pass
    // nullptr when they only want the balancing data.
    core::GeneralLibrary general;
    std::string error;
    ASSERT_TRUE(BalancingLoader::LoadWorldFile(kFixtures + "/worlds/7.json", lib, &general, error)) << error;
    EXPECT_EQ(lib.worldNumber, 7);
    EXPECT_EQ(lib.SegmentCount(), 3);
    EXPECT_FLOAT_EQ(general.idleCashMultiplier, 0.1f);
    EXPECT_DOUBLE_EQ(general.speedBooster.maxBoostTime, 60);
    EXPECT_EQ(general.speedBooster.boostAmount, 3);
    EXPECT_DOUBLE_EQ(general.doubleBooster.maxBoostTime, 1920);
}

TEST(BalancingLoader, FileProblemsNameTheFile) {
    const std::string dir = ::testing::TempDir();
    // An empty text marks a case whose file is generated from the fixture below, with one fault
    // chosen by the case name.
    struct Case {
        const char* name;
        const char* text;
        const char* message;
    };
    // In the first row the second comma is the 13th character, which is where the parser has to
    // report the error.
    const Case cases[] = {
        {"broken.json", "{\"world\": 1,,}", ": not valid JSON: parse error at line 1, column 13"},
        {"array.json", "[1]", ": /: expected an object, got an array"},
        {"nobalancing.json", "{\"world\": 3}", ": /balancing: missing; a world needs its balancing data"},
        {"badgeneral.json", "", ": /general/minIdleTime: expected a non-negative number, got -1"},
        {"noprestige.json", "", ": /balancing/allPrestige: missing; a world needs at least 1 prestige row"},
        {"badbalancing.json", "", ": /balancing/timeWanted/0: expected a positive number, got 0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir + "/" + c.name;
        std::string text = c.text;
        if (text.empty()) {
            // Starts out as a complete world, so the one change made next is the only reason to
            // refuse it.
            json world = {{"world", 3}, {"balancing", Tiny()}};
            if (std::string(c.name) == "badgeneral.json") world["general"] = {{"minIdleTime", -1}};
            if (std::string(c.name) == "noprestige.json") world["balancing"].erase("allPrestige");
            if (std::string(c.name) == "badbalancing.json") world["balancing"]["timeWanted"][0] = 0;
            text = world.dump();
        }
        // The temporary stream is destroyed at the end of this statement, which flushes and closes
        // the file before the loader opens it.
        std::ofstream(path) << text;
        ValueLibrary lib;
        std::string error;
        EXPECT_FALSE(BalancingLoader::LoadWorldFile(path, lib, nullptr, error));
        // rfind with position 0 tests for a prefix. The tail is left open because the JSON library
        // adds its own wording after the column number.
        EXPECT_EQ(error.rfind(path + c.message, 0), 0u) << error;
    }
    ValueLibrary lib;
    std::string error;
    EXPECT_FALSE(BalancingLoader::LoadWorldFile(dir + "/absent.json", lib, nullptr, error));
    EXPECT_EQ(error, dir + "/absent.json: cannot be read");
}

TEST(BalancingLoader, WorldsAreFoundByNumberInTheDataFolder) {
    ValueLibrary lib;
    std::string error;
    // The path is put together from folder and number; this line does not require the file to
    // exist.
    EXPECT_EQ(BalancingLoader::WorldFilePath(kFixtures, 7), kFixtures + "/worlds/7.json");
    EXPECT_TRUE(BalancingLoader::LoadWorld(kFixtures, 7, lib, nullptr, error)) << error;
    // 9.json claims to be world 8.
    EXPECT_FALSE(BalancingLoader::LoadWorld(kFixtures, 9, lib, nullptr, error));
    EXPECT_EQ(error, kFixtures + "/worlds/9.json: /world: expected 9 (the file's own number), got 8");
}

// The shipped first world: every rank has levels to buy and a price, prestige rows exist, and
// the curves come out finite and growing where they must.
TEST(BalancingLoader, WorldOneBuildsPlayableCurves) {
    ValueLibrary lib;
    std::string error;
    ASSERT_TRUE(BalancingLoader::LoadWorld(FERRO_DATA_DIR, 1, lib, nullptr, error)) << error;
    // Minimum sizes, not exact ones, so ranks and prestige rows can be added to the shipped data
    // without touching this test.
    ASSERT_GE(lib.SegmentCount(), 14);
    ASSERT_GE(lib.allPrestige.size(), 3u);
    // Prestige numbers passed to InitValueLibrary start at 1, hence the loop up to and including
    // the row count.
    for (std::size_t p = 1; p <= lib.allPrestige.size(); ++p) {
        // Initialising writes derived values into the library, so each prestige works on a fresh
        // copy of the loaded data and not on the results of the one before.
        ValueLibrary built = lib;
        built.InitValueLibrary(static_cast<int>(p));
        for (int f = 0; f < built.SegmentCount(); ++f) {
            SCOPED_TRACE("prestige " + std::to_string(p) + " rank " + std::to_string(f));
            // The second argument picks the track: false for sell price levels, true for
            // production levels. Both results bound the loops below, and a maximum of 0 would make
            // those loops pass without checking anything.
            const int sellMax = built.GetMaxLevels(f, false, false);
            const int productionMax = built.GetMaxLevels(f, true, false);
            EXPECT_GT(sellMax, 0);
            EXPECT_GT(productionMax, 0);
            EXPECT_GT(built.GetUnLockCosts(f), 0);
            // Growth is required from rank 2 on; ranks 0 and 1 only need a positive unlock cost.
            if (f > 1) {
                EXPECT_GT(built.GetUnLockCosts(f), built.GetUnLockCosts(f - 1));
            }
            // Starting at 0 makes the first comparison demand a positive price at level 1.
            double previousPrice = 0;
            for (int level = 1; level <= sellMax; ++level) {
                const double price = built.GetSellCost(f, level);
                // ASSERT ends the whole test at the first bad level, so one broken curve does not
                // flood the output. Prices must rise strictly, while the upgrade costs checked
                // next only have to be finite and positive.
                ASSERT_TRUE(std::isfinite(price) && price > previousPrice) << "level " << level;
                ASSERT_TRUE(std::isfinite(built.GetLevelCostSell(f, level)) &&
                            built.GetLevelCostSell(f, level) > 0);
                previousPrice = price;
            }
            for (int level = 1; level <= productionMax; ++level) {
                const double time = built.GetProductionTime(f, level);
                // A NaN fails both comparisons, so the range check also covers values that are not
                // finite.
                ASSERT_TRUE(time >= built.minProductionTime &&
                            time <= 2 * built.maxProductionTime + built.minProductionTime)
                    << "level " << level;
                ASSERT_TRUE(std::isfinite(built.GetLevelCostProductivity(f, level)) &&
                            built.GetLevelCostProductivity(f, level) > 0);
            }
        }
    }
}

}  // namespace
}  // namespace ferro::economy
