/*
 * Exercises the achievement manager as a whole: which entries may progress, when the alert lights,
 * what collecting pays and how the stored record is written and read back. The manager tests put
 * definitions into a GoalsWorld, call Start() and move counts with reports, chiefly
 * ReportAdWatch(). They then read the list through Open(), which leaves out collected and
 * unavailable entries, or Order(), which keeps collected ones. List position matters throughout,
 * because adverts count for the first three open entries. The last test leaves the manager aside
 * and checks the reader of world files.
 */
#include "goals/AchievementManager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "goals/AchievementFixture.h"
#include "goals/AchievementSave.h"
#include "platform/JsonReader.h"

namespace ferro::goals {
namespace {

using testing_goals::Def;
using testing_goals::GoalsWorld;
using Strings = std::vector<std::string>;

AchievementDefinition Ads(const std::string& pName, int pTarget = 1) {
    AchievementDefinition d = Def(pName, ACHIEVEMENTKIND::ADWATCH);
    d.targetCount = pTarget;
    return d;
}

// The goal is 2 x level, so levels 1 to 3 ask for 2, 4 and 6 adverts.
AchievementDefinition PermanentAds(const std::string& pName) {
    AchievementDefinition d = Def(pName, ACHIEVEMENTKIND::ADWATCH);
    d.isPermanent = true;
    d.valueParameter = {2, 1, 0, 1};
    return d;
}

TEST(AchievementManager, OnlyTheFirstThreeOpenAchievementsProgress) {
    GoalsWorld w;
    w.definitions = {Ads("A", 1), Ads("B", 5), Ads("C", 5), Ads("D", 5), Ads("E", 5)};
    w.Start();
    w.manager->ReportAdWatch();
    EXPECT_EQ(w.Get("A").currentCount, 1);
    EXPECT_EQ(w.Get("B").currentCount, 1);
    EXPECT_EQ(w.Get("D").currentCount, 0);
    EXPECT_EQ(w.Get("E").currentCount, 0);
    // A completed achievement keeps its place among the three until it is collected.
    w.manager->ReportAdWatch();
    EXPECT_EQ(w.Get("D").currentCount, 0);

    EXPECT_EQ(w.alerts.back(), "on");
    ASSERT_TRUE(w.manager->Collect(w.Get("A")));
    // B and C stand at 2 of 5, so with A collected nothing among the first three waits for its
    // reward.
    EXPECT_EQ(w.alerts.back(), "off");
    EXPECT_EQ(w.Open(), (Strings{"B", "C", "D", "E"}));
    w.manager->ReportAdWatch();
    EXPECT_EQ(w.Get("D").currentCount, 1);
    EXPECT_EQ(w.Get("E").currentCount, 0);
    // A collected one-time mission pays once and stays collected.
    EXPECT_FALSE(w.manager->Collect(w.Get("A")));
    EXPECT_FALSE(w.manager->Collect(w.Get("D")));  // not completed
}

TEST(AchievementManager, APermanentAchievementReturnsAtTheEndWithTheNextLevelAndStopsAtItsLastLevel) {
    GoalsWorld w;
    AchievementDefinition p = PermanentAds("P");
    p.maxLevel = 3;
    w.definitions = {p, Ads("X", 9), Ads("Y", 9)};
    w.Start();
    AchievementEntryBase& a = w.Get("P");
    // Level 3 is the last, so the goal stops at 2 x 3 = 6 and the fourth round repeats it. X and Y
    // reach 9 on the way and stay uncollected, but in a list of three P can still progress from
    // the end. Without that the loop below would not finish.
    const double expectedGoals[] = {2, 4, 6, 6};
    for (int round = 0; round < 4; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        EXPECT_EQ(a.goal, expectedGoals[round]);
        while (!a.IsUnlocked()) w.manager->ReportAdWatch();
        ASSERT_TRUE(w.manager->Collect(a));
        EXPECT_EQ(a.level, std::min(round + 2, 3));
        EXPECT_EQ(a.currentCount, 0);
        EXPECT_FALSE(a.isCollected);
        EXPECT_EQ(w.Order().back(), "P");
    }
    // Four collections at 5 stars each; the stars do not grow with the level here, unlike the
    // goal.
    EXPECT_EQ(w.game->currentStars, 20);
}

TEST(AchievementManager, RewardsAreTextedStarsFirstAndCashFollowsTheIdleRateAndTheIncomeBooster) {
    GoalsWorld w;
    AchievementDefinition d = Ads("A");
    d.starRewardParameter = {0, 1, 5, 1};
    d.diamondRewardParameter = {0, 1, 2, 1};
    AchievementDefinition cash = Ads("Cash");
    cash.cashRewardMultiplier = 2;
    w.definitions = {d, cash};
    w.Start();
    EXPECT_EQ(w.Get("A").GetRewardString(), "+5<sprite=4>+2<sprite=1>");

    w.game->currentIdleCashUnboosted = 10;
    EXPECT_EQ(w.Get("Cash").GetRewardCash(), 400);
    EXPECT_EQ(w.Get("Cash").GetRewardString(), "+5<sprite=4>+400 <sprite=0>");
    w.manager->ReportAdWatch();
    // The booster comes on after completion but before collecting, and it acts on the payout: the
    // quoted reward stays 400, while the balance and the tally rise by 400 x 2 = 800.
    w.boosters.sell = 2;
    const double before = w.game->currentCash;
    AchievementManager::Reward reward;
    ASSERT_TRUE(w.manager->Collect(w.Get("Cash"), &reward));
    EXPECT_EQ(reward.cash, 400);
    EXPECT_EQ(w.game->currentCash - before, 800);
    EXPECT_EQ(w.manager->tally.cashPaid, 800);
    EXPECT_EQ(w.manager->tally.collected["AdWatch"], 1);
    // The single advert completed both A and Cash, but Cash alone was collected.
    EXPECT_EQ(w.manager->tally.completed["AdWatch"], 2);
}

TEST(AchievementManager, ADependentAchievementWaitsForItsDependencyToBeCollected) {
    GoalsWorld w;
    AchievementDefinition later = Ads("Later");
    later.availableAfterAchievement = "First";
    AchievementDefinition orphan = Ads("Orphan");
    // No entry has this name, so the wait never ends and Orphan's count stays 0. The reader
    // refuses such a name in a world file, as the last test shows; here the definition is set
    // directly.
    orphan.availableAfterAchievement = "Nobody";
    AchievementDefinition locked = Ads("Locked");
    locked.availableAtFactoryID = 4;
    w.definitions = {Ads("First", 2), later, orphan, locked};
    w.Start();
    EXPECT_EQ(w.Open(), (Strings{"First"}));
    w.manager->ReportAdWatch();
    w.manager->ReportAdWatch();
    EXPECT_EQ(w.Get("Later").currentCount, 0);
    EXPECT_EQ(w.Get("Locked").currentCount, 0);
    ASSERT_TRUE(w.manager->Collect(w.Get("First")));
    EXPECT_EQ(w.Open(), (Strings{"Later"}));
    w.world.factories[4].unlocked = true;
    // Unlocking the factory is enough to open the mission, with no report or restart in between.
    EXPECT_EQ(w.Open(), (Strings{"Later", "Locked"}));
    w.manager->ReportAdWatch();
    EXPECT_TRUE(w.Get("Later").IsUnlocked());
    EXPECT_TRUE(w.Get("Locked").IsUnlocked());
    EXPECT_EQ(w.Get("Orphan").currentCount, 0);
}

TEST(AchievementManager, AMissionOfALockedFactoryLightsNoAlertEvenWhenItsGoalIsMet) {
    GoalsWorld w;
    AchievementDefinition level = Def("Level", ACHIEVEMENTKIND::SELLCOSTLEVEL);
    level.factoryID = 4;
    level.targetLevel = 3;
    level.availableAtFactoryID = 4;
    // Set before the start, so the entry loads with level 7 against a target of 3 and unlocks
    // without a report.
    w.world.factories[4].sellLevel = 7;
    w.definitions = {level, Ads("A", 2)};
    w.Start();
    EXPECT_TRUE(w.Get("Level").IsUnlocked());
    EXPECT_FALSE(w.manager->CheckCollectableMission());
    EXPECT_EQ(w.alerts.back(), "off");
    w.world.factories[4].unlocked = true;
    // The goal was met all along; the factory's flag alone changes the answer.
    EXPECT_TRUE(w.manager->CheckCollectableMission());
}

TEST(AchievementManager, TheRecordKeepsProgressLevelsAndOrderAcrossARestart) {
    GoalsWorld w;
    w.definitions = {Ads("One", 1), Ads("Two", 3), Ads("Three", 3), PermanentAds("Perm")};
    w.Start();
    w.manager->ReportAdWatch();  // One done, Two and Three at 1
    // Collecting One frees a place, so Perm moves up from fourth to third. The next two adverts
    // then fill its goal of 2 and bring Two and Three to 3.
    ASSERT_TRUE(w.manager->Collect(w.Get("One")));
    w.manager->ReportAdWatch();
    w.manager->ReportAdWatch();  // Perm at 2 of 2 and Two and Three done
    ASSERT_TRUE(w.manager->Collect(w.Get("Perm")));
    EXPECT_EQ(w.Order(), (Strings{"One", "Two", "Three", "Perm"}));
    w.Restart();

    const std::string text = w.app.store().GetString("Achievements_W1");
    // This matches exact text, so the order of the fields counts, and so does the quoting: l and
    // listOrder are numbers, while cv, a, c and g are strings.
    EXPECT_NE(text.find("{\"name\":\"Perm\",\"l\":2,\"cv\":\"0\",\"a\":\"True\",\"c\":\"False\",\"g\":\"4\","
                        "\"listOrder\":3}"),
              std::string::npos)
        << text;
    EXPECT_TRUE(w.Get("One").isCollected);
    EXPECT_EQ(w.Get("Two").currentCount, 3);
    EXPECT_TRUE(w.Get("Two").IsUnlocked());
    EXPECT_EQ(w.Get("Perm").level, 2);
    EXPECT_EQ(w.Get("Perm").goal, 4);
    // Saved at position 3 behind three one-time missions: 3 + 3 - 1.
    EXPECT_EQ(w.Get("Perm").listOrder, 5);
    EXPECT_EQ(w.Open(), (Strings{"Two", "Three", "Perm"}));
    EXPECT_EQ(w.alerts.back(), "on");
}

TEST(AchievementManager, APermanentAchievementSavedAtPositionFourBehindThreeMissionsLoadsAtSix) {
    GoalsWorld w;
    w.definitions = {PermanentAds("Perm"), Ads("A"), Ads("B"), Ads("C"), Ads("D"), Ads("E"), Ads("F")};
    // The record must be in the store before Start(), which loads it. It disagrees with the
    // definitions on purpose: Gone has no definition and gets no entry, Perm's goal and inactive
    // flag are replaced, and B keeps its collected state but not its level 7.
    w.app.store().SetString(
        "Achievements_W1",
        "{\"achievements\":[{\"name\":\"Perm\",\"l\":4,\"cv\":\"1.5\",\"a\":\"False\",\"c\":"
        "\"False\",\"g\":\"99\",\"listOrder\":4},{\"name\":\"Gone\",\"l\":1,\"cv\":\"0\","
        "\"a\":\"True\",\"c\":\"True\",\"g\":\"1\",\"listOrder\":0},{\"name\":\"B\",\"l\":7,"
        "\"cv\":\"0\",\"a\":\"True\",\"c\":\"True\",\"g\":\"1\",\"listOrder\":0}]}");
    w.definitions.resize(4);  // three one-time missions
    w.Start();
    AchievementEntryBase& perm = w.Get("Perm");
    // Saved position 4 plus three one-time missions, less 1.
    EXPECT_EQ(perm.listOrder, 6);
    EXPECT_EQ(perm.level, 4);
    EXPECT_EQ(perm.goal, 8);  // from the curve, not the saved 99
    EXPECT_EQ(perm.currentCount, 1.5);
    EXPECT_TRUE(perm.isActive);
    EXPECT_EQ(w.Get("B").level, 1);  // one-time missions have no levels
    EXPECT_EQ(w.Order(), (Strings{"A", "B", "C", "Perm"}));
    EXPECT_EQ(w.Open(), (Strings{"A", "C", "Perm"}));
}

TEST(AchievementManager, AnUnreadableRecordStartsFreshAndSaysWhy) {
    GoalsWorld w;
    w.definitions = {Ads("A", 2), PermanentAds("P")};
    // The text in cv has to read as a number and this one does not. The log gives the path to it,
    // and both entries start as if nothing had been saved.
    w.app.store().SetString("Achievements_W1", "{\"achievements\":[{\"name\":\"A\",\"cv\":\"lots\"}]}");
    w.Start();
    EXPECT_TRUE(w.Logged("LoadAchievements Exception: /achievements/0/cv"));
    EXPECT_EQ(w.Get("A").currentCount, 0);
    EXPECT_FALSE(w.Get("A").isCollected);
    EXPECT_EQ(w.Order(), (Strings{"A", "P"}));
}

TEST(AchievementManager, TheDebugLogNamesReportsAndCompletions) {
    GoalsWorld w;
    w.definitions = {Ads("A")};
    w.Start();
    w.manager->debugLog = true;
    // No achievement here counts stock sales, yet the report is still logged.
    w.manager->ReportSellStock(4);
    w.manager->ReportAdWatch();
    EXPECT_TRUE(w.Logged("ReportSellStock 4"));
    EXPECT_TRUE(w.Logged("Achievement UnLocked: A"));
}

TEST(AchievementDefinitions, AWorldFileNamesWhatIsWrongWithItsAchievements) {
    struct Case {
        const char* json;
        const char* error;  // empty: reads
    };
    const Case cases[] = {
        {R"({})", ""},
        {R"({"achievements":[{"name":"A","kind":"AdWatch","description":"x","targetCount":2}]})", ""},
        {R"({"achievements":[{"name":"A","kind":"Dance","description":"x"}]})",
         "/achievements/0/kind: expected one of"},
        {R"({"achievements":[{"name":"A","kind":"AdWatch","description":"x"},{"name":"A","kind":"Skill","description":"y"}]})",
         "/achievements/1/name: duplicate achievement \"A\""},
        {R"({"achievements":[{"name":"A","kind":"AdWatch","description":"x","availableAfterAchievement":"Z"}]})",
         "/achievements/0/availableAfterAchievement: no other achievement is called \"Z\""},
        {R"({"achievements":[{"name":"A","kind":"ProductionLevel","description":"x","factoryID":9}]})",
         "/achievements/0/factoryID"},
        {R"({"achievements":[{"name":"A","kind":"AdWatch","description":"x","reward":3}]})",
         "/achievements/0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        std::string error;
        platform::JsonReader read("1.json", error);
        std::vector<AchievementDefinition> out;
        // The factoryID of 9 in the cases above lies beyond the 6 passed here, which is why that
        // case must fail.
        const bool ok = ReadAchievements(read, nlohmann::json::parse(c.json), 6, out);
        if (std::string(c.error).empty()) {
            EXPECT_TRUE(ok) << error;
        } else {
            EXPECT_FALSE(ok);
            // Looks for a part of the message, so a case may give no more than the path.
            EXPECT_NE(error.find(c.error), std::string::npos) << error;
        }
    }
}

}  // namespace
}  // namespace ferro::goals
