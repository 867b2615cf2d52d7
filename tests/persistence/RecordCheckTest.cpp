/*
 * Hands key and value texts to persistence::CheckRecord and compares its verdict, and often the
 * exact reason it writes, with the expected ones. The key decides which layout a value is held
 * against, so the tables pair each shape of key with good and bad values, and keys of no known
 * shape must pass whatever they hold. Level ceilings reach the check only through an optional
 * callback from world number to limits. No store is involved and no state passes between tests, so
 * a new case can go anywhere in a table.
 */
#include <gtest/gtest.h>

#include "persistence/DateTimeStamp.h"
#include "persistence/RecordCheck.h"
#include "platform/Clock.h"

using namespace ferro;

namespace {

// Builds a wall-clock timer record that passes the check, shared by the IdleTimer and Boost cases.
std::string GoodTimer() {
    const std::string stamp = persistence::DateTimeStamp::ToText(platform::kUnixEpochTicks, 0);
    // The stamp has to be a JSON text, so the raw strings on either side of it carry its opening
    // and closing quotes.
    return R"({"dateTime":")" + stamp +
           R"(","duration":30.0,"startDuration":30.0,"skippedCoins":0,"skippedAds":0,"counter":4})";
}

struct Case {
    std::string key;
    // The stored text as it stands, which is not always JSON: Session holds a bare number and GDPR
    // a bare flag.
    std::string value;
    bool ok;
    std::string reason;  // the exact reason for our own layouts, empty when only failure matters
};

TEST(RecordCheck, KnownKeysAreCheckedAgainstTheirLayouts) {
    const std::string timer = GoodTimer();
    // Reasons name a member in two ways. A value of the wrong kind is given by its path, as in
    // /allFactoryAreas/0/factoryID, and a value out of range by its member name, as in
    // allFactoryAreas[0].productionLevel, with the value the game would load instead. Range
    // findings are collected and joined with "; ", as the case with both cash and medal shows.
    const Case cases[] = {
        {"Settings", R"({"music":"False","sound":"true","extra":1})", true, ""},
        {"Settings", R"({"music":"maybe"})", false, R"(/music: expected "True" or "False", got "maybe")"},
        {"Settings", "{", false, ""},
        {"General", R"({"megaCoins":"12.5","stars":"0","cWorld":1,"cLevel":1})", true, ""},
        {"General", R"({"cWorld":"1"})", false, R"(/cWorld: expected an integer, got "1")"},
        {"W_1", R"({"allFactoryAreas":[{"factoryID":1,"unlocked":1}],"cash":"250"})", true, ""},
        {"W_12", R"({"allFactoryAreas":[{"factoryID":"1"}]})", false,
         R"(/allFactoryAreas/0/factoryID: expected an integer, got "1")"},
        {"W_3", R"({"cash":"2.5"})", false, R"(/cash: expected whole decimal digits, got "2.5")"},
        {"Session", "3", true, ""},
        {"Session", "-1", true, ""},
        {"Session", "three", false, R"(value "three" is not a whole number)"},
        {"Session", "", false, R"(value "" is not a whole number)"},
        {"Session", "99999999999", false, R"(value "99999999999" is not a whole number)"},
        {"Tut_W1", R"({"tutorials":[{"id":3,"finished":true},{"id":5}],"skillTutorial":true})", true, ""},
        {"Tut_W2", R"({"boosterTutorial":"True"})", false,
         R"(/boosterTutorial: expected true or false, got "True")"},
        {"Tut_W1", R"({"tutorials":[{"id":1,"finished":1}]})", false,
         "/tutorials/0/finished: expected true or false, got 1"},
        {"Tut_W1", "{", false, ""},
        {"Skills", R"({"skills":[{"id":45,"level":3},{"id":1,"level":-1}]})", true, ""},
        {"Skills", R"({"skills":[{"id":45,"level":-4}]})", false,
         R"(member "skills[0].level" is -4, out of range (loads as -1))"},
        {"Skills", R"({"skills":[{"id":"45"}]})", false, ""},
        {"GDPR", "True", true, ""},
        // The game reads the consent as a flag text; the check takes what the game reads.
        {"GDPR", "true", true, ""},
        {"GDPR", "False", true, ""},
        {"GDPR", "yes", false, R"(value "yes", expected "True" or "False")"},
        {"IdleTimer_W1", timer, true, ""},
        {"IdleTimer_W1", R"({"duration":"30"})", false, ""},
        {"MegaUpgrade_W2", "[]", false, ""},
        {"Boost_IncomeBoost", timer, true, ""},
        {"Boost_SpeedBoost", "{", false, ""},
        {"Boost_ReduceBoost", R"({"counter":"x"})", false, ""},
        {"Boost_ProduceBoost", R"({"duration":true})", false, ""},
        {"HarbourOrder_Harbour_W1", R"({"startDuration":2.5})", true, ""},
        {"HarbourOrder_Main_Dock_W4", R"({"startDuration":"2.5"})", false, ""},
        // A live-timer record is not read as a wall-clock one, and the other way round.
        {"HarbourOrder_Harbour_W1", R"({"duration":"30"})", true, ""},
        {"IdleTimer_W1", R"({"startDuration":"2.5"})", false, ""},
        // Values the game would load changed are reported as they stand.
        {"W_1", R"({"allFactoryAreas":[{"factoryID":1,"productionLevel":-50,"sellCostLevel":2}],"cash":"5"})",
         false, R"(member "allFactoryAreas[0].productionLevel" is -50, out of range (loads as 1))"},
        {"W_1", R"({"cash":"-500","medal":-1})", false,
         R"(member "cash" is -500, out of range (loads as 0); member "medal" is -1, out of range (loads as 0))"},
        {"General", R"({"megaCoins":"NaN","stars":"1"})", false,
         R"(member "megaCoins" is NaN, out of range (loads as 0))"},
        {"General", R"({"megaCoins":"-3","stars":"1"})", false,
         R"(member "megaCoins" is -3, out of range (loads as 0))"},
    };
    for (const auto& c : cases) {
        // Declared inside the loop so that a reason left by an earlier case cannot satisfy the
        // check for a non-empty one.
        std::string reason;
        EXPECT_EQ(persistence::CheckRecord(c.key, c.value, reason), c.ok) << c.key << " = " << c.value;
        if (!c.ok) {
            EXPECT_FALSE(reason.empty()) << c.key << " = " << c.value;
            // A reason must stay on one line, also for the cases whose wording is not compared.
            EXPECT_EQ(reason.find('\n'), std::string::npos) << reason;
            if (!c.reason.empty()) {
                EXPECT_EQ(reason, c.reason) << c.key;
            }
        }
    }
}

// Level ceilings come from the world's curves; without them only the record's own ranges count.
TEST(RecordCheck, LevelsAboveTheWorldsCurvesAreReported) {
    // Each entry is a factory ID, its highest production level and its highest sell cost level, so
    // factory 1 may reach 40 and 30.
    const std::vector<persistence::FactoryLevelLimit> worldOne = {{1, 40, 30}, {2, 20, 20}};
    // Returns a pointer into worldOne, which therefore has to outlive every check made with these
    // limits; null means the world has no ceilings.
    const persistence::WorldLevelLimits limits = [&](int pWorld) {
        return pWorld == 1 ? &worldOne : nullptr;
    };
    // Factory 1 stands exactly on its production ceiling of 40, which is allowed, while 21 for
    // factory 2 is one above its 20. Factory 9 has no entry in the limits, so its 500 goes
    // unreported.
    const std::string record =
        R"({"allFactoryAreas":[{"factoryID":1,"productionLevel":40,"sellCostLevel":100000},)"
        R"({"factoryID":2,"productionLevel":21,"sellCostLevel":1},{"factoryID":9,"productionLevel":500}]})";
    std::string reason;
    EXPECT_FALSE(persistence::CheckRecord("W_1", record, reason, limits));
    EXPECT_EQ(reason, R"(member "allFactoryAreas[0].sellCostLevel" is 100000, out of range (loads as 30); )"
                      R"(member "allFactoryAreas[1].productionLevel" is 21, out of range (loads as 20))");
    // A world the data does not know, or no data at all: the ceilings are not checked.
    EXPECT_TRUE(persistence::CheckRecord("W_2", record, reason, limits)) << reason;
    // The same record that failed above passes once the limits argument is left out.
    EXPECT_TRUE(persistence::CheckRecord("W_1", record, reason)) << reason;
}

TEST(RecordCheck, ManagerTimersNeedStampsForTheirStarts) {
    std::string reason;
    // A real stamp is needed here, because "dt" is checked as a stamp and not just as a text.
    const std::string stamp = persistence::DateTimeStamp::ToText(platform::kUnixEpochTicks, 0);
    EXPECT_TRUE(persistence::CheckRecord("Workers_W1", R"({"allWorkers":[{"id":2,"dt":")" + stamp + R"("}]})",
                                         reason))
        << reason;
    EXPECT_FALSE(persistence::CheckRecord("Workers_W1", R"({"allWorkers":[{"id":2,"dt":"soon"}]})", reason));
    // Only the member's name is looked for, so the rest of the wording is free to change.
    EXPECT_NE(reason.find("allWorkers[0].dt"), std::string::npos) << reason;
    // Text that is not JSON fails under a known key, whereas the next test passes the same text
    // under unknown ones.
    EXPECT_FALSE(persistence::CheckRecord("Workers_W2", "{not json", reason));
}

// The value is broken JSON on purpose: a pass proves that the key was matched to no layout at all.
// Many of the keys are near misses, such as W_1a with a letter after its digits, HarbourOrder_W1
// without a middle name, and settings in the wrong case.
TEST(RecordCheck, UnknownKeysPass) {
    for (const char* key :
         {"W_", "W_x", "W_1a", "Workers_W", "Tut_W", "Tut_Wx", "Achievements_W1", "IdleTimer_W",
          "IdleTimer_Wx", "Boost_Other", "HarbourOrder_Harbour", "HarbourOrder_W1", "settings"}) {
        std::string reason;
        EXPECT_TRUE(persistence::CheckRecord(key, "{not json", reason)) << key;
    }
}

}  // namespace
