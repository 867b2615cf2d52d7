/*
 * Drives the achievement kinds through the manager's reports and compares goal, text, count and
 * payout. The first test walks the table from Cases(): it builds a permanent definition, lets the
 * row's shape adjust it, starts a fresh GoalsWorld, sends the row's report until the entry
 * unlocks, then collects it and checks the stars and the next goal. The tests after it cover what
 * one shared table can't: fixed targets, levels found at load, list position, order numbers and
 * the tutorial hold.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "goals/AchievementFixture.h"
#include "goals/AchievementKinds.h"

namespace ferro::goals {
namespace {

using testing_goals::Def;
using testing_goals::GoalsWorld;

// One kind: the report that moves it, its goal at levels 1 and 2, its stars at level 1 and the
// description at level 1. Counter kinds are permanent with the goal curve 2 x level, so that
// the second level's goal shows the curve; the others keep their design goal.
struct KindCase {
    const char* label;
    ACHIEVEMENTKIND kind;
    std::function<void(AchievementDefinition&)> shape;
    std::function<void(GoalsWorld&)> report;  // one report that moves the count
    double goalLevel1;
    // Goal after collecting. A plain counter goes from 2 to 4, but a kind that also gains a level
    // on completion is collected at level 2 and reopens at level 3, which gives 2 x 3 = 6.
    double goalLevel2;
    double starsWhenCompleted;  // kinds that raise the level on completion pay the next level's
    const char* description;
};

// Goals run 2, 4, 6 and stars 3, 6, 9 for levels 1 to 3, so a wrong level shows in both numbers.
AchievementDefinition Permanent(const std::string& pName, ACHIEVEMENTKIND pKind, const char* pText) {
    AchievementDefinition d = Def(pName, pKind);
    d.isPermanent = true;
    d.valueParameter = {2, 1, 0, 1};
    d.starRewardParameter = {3, 1, 0, 1};  // 3 stars per level
    d.description = pText;
    return d;
}

const std::vector<KindCase>& Cases() {
    static const std::vector<KindCase> cases = {
        {"booster", ACHIEVEMENTKIND::ACTIVATEBOOSTER, nullptr,
         [](GoalsWorld& w) { w.manager->ReportActivateBooster(); }, 2, 4, 3, "Start <b>2</b> boosters"},
        {"advert", ACHIEVEMENTKIND::ADWATCH, nullptr, [](GoalsWorld& w) { w.manager->ReportAdWatch(); }, 2, 4,
         3, "Watch <b>2</b> adverts"},
        {"vehicle boost", ACHIEVEMENTKIND::BOOSTVEHICLE, nullptr,
         [](GoalsWorld& w) { w.manager->ReportBoostCar(); }, 2, 6, 6, "Tap <b>2</b> trucks"},
        {"research", ACHIEVEMENTKIND::RESEARCH, nullptr,
         [](GoalsWorld& w) { w.manager->ReportResearchCollected(nullptr); }, 2, 4, 3,
         "Collect <b>2</b> research"},
        {"stock sale", ACHIEVEMENTKIND::SELLSTOCK, nullptr,
         [](GoalsWorld& w) { w.manager->ReportSellStock(2); }, 2, 6, 6, "Sell <b>2</b> boxes"},
        {"skill", ACHIEVEMENTKIND::SKILL, nullptr, [](GoalsWorld& w) { w.manager->ReportSkillLevel(21, 3); },
         2, 4, 3, "Learn <b>2</b> skills"},
        {"production level", ACHIEVEMENTKIND::PRODUCTIONLEVEL,
         [](AchievementDefinition& d) {
             // The target of 25 is the goal of the first round. Once collected, the permanent
             // entry takes its goal from the curve at level 2, so the row expects 2 x 2 = 4 as its
             // second goal.
             d.factoryID = 2;
             d.targetLevel = 25;
             // The template closes the bold tag after #1 itself, because the factory name put in
             // there opens bold and leaves it open. The text for #2 brings both tags.
             d.description = "Raise #1</b> to level #2";
         },
         [](GoalsWorld& w) { w.manager->ReportProductionLevel(2, 3, 25, false); }, 25, 4, 3,
         "Raise <b>F2</b> to level <b>25</b>"},
        {"sell level", ACHIEVEMENTKIND::SELLCOSTLEVEL,
         [](AchievementDefinition& d) {
             d.factoryID = 1;
             d.targetLevel = 10;
             d.description = "Sell #1</b> at #2";
         },
         [](GoalsWorld& w) { w.manager->ReportSellLevel(1, 2, 10, false); }, 10, 4, 3,
         "Sell <b>F1</b> at <b>10</b>"},
        {"factory unlock", ACHIEVEMENTKIND::UNLOCKFACTORY,
         [](AchievementDefinition& d) {
             d.factoryCount = 4;
             d.description = "Unlock #1 factories";
         },
         [](GoalsWorld& w) {
             for (int i = 0; i < 4; ++i) w.world.factories[i].unlocked = true;
             w.manager->ReportUnlockFactory(nullptr);
         },
         4, 4, 6, "Unlock <b>4</b> factories"},
        {"order", ACHIEVEMENTKIND::ORDER,
         [](AchievementDefinition& d) {
             d.goal = 3;
             d.description = "Bring #2 boxes";
             d.starRewardParameter = {3, 1, 0, 1};  // by order number, which is 1 here
         },
         [](GoalsWorld& w) { w.manager->ReportHarbourInput(1, 3); }, 3, 3, 3, "Bring <b>3</b> boxes"},
    };
    return cases;
}

TEST(AchievementKinds, EachKindMovesOnItsReportWithItsGoalRewardAndDescription) {
    for (const KindCase& c : Cases()) {
        SCOPED_TRACE(c.label);
        GoalsWorld w;
        w.game->orderNumber = 1;
        const std::string text = c.description;
        AchievementDefinition d = Permanent("A", c.kind, "");
        // Turns the expected text back into a template by swapping the bold number for #1, so the
        // advert row becomes "Watch #1 adverts". The 4 skips the closing tag. Rows whose shape
        // writes a description overwrite this one.
        d.description = text.substr(0, text.find("<b>")) + "#1" + text.substr(text.find("</b>") + 4);
        if (c.shape) c.shape(d);
        w.definitions = {d};
        w.Start();
        AchievementEntryBase& a = w.Get("A");
        EXPECT_EQ(a.goal, c.goalLevel1);
        EXPECT_EQ(a.GetDescription(), c.description);

        // Reports of the other kinds leave it alone.
        w.manager->ReportShipArrive();
        w.manager->ReportProduced(2, 3, 10, 1, false);
        w.manager->ReportInputProduct(2, 3, 1);
        // The two level kinds already stand at 1, the level their factory loads with, while the
        // other kinds start from 0.
        EXPECT_EQ(
            a.currentCount,
            c.kind == ACHIEVEMENTKIND::PRODUCTIONLEVEL || c.kind == ACHIEVEMENTKIND::SELLCOSTLEVEL ? 1 : 0);

        // Kinds that add one per report need two rounds for a goal of 2, while one sale of 2 boxes
        // or one report of level 25 is enough. The limit of 4 ends the loop for a kind that never
        // moves, and the assertion then stops the test.
        for (int i = 0; i < 4 && !a.IsUnlocked(); ++i) c.report(w);
        ASSERT_TRUE(a.IsUnlocked());
        EXPECT_TRUE(w.manager->CheckCollectableMission());
        EXPECT_EQ(a.GetRewardStars(), c.starsWhenCompleted);

        const double stars = w.game->currentStars;
        ASSERT_TRUE(w.manager->Collect(a));
        EXPECT_EQ(w.game->currentStars - stars, c.starsWhenCompleted);
        EXPECT_EQ(a.currentCount, 0);
        EXPECT_FALSE(a.isCollected);  // permanent: open again
        EXPECT_EQ(a.goal, c.goalLevel2);
    }
}

TEST(AchievementKinds, AOneTimeCounterKeepsItsTargetAtEveryLevel) {
    GoalsWorld w;
    AchievementDefinition d = Def("Ads", ACHIEVEMENTKIND::ADWATCH);
    d.targetCount = 3;
    d.valueParameter = {2, 1, 0, 1};
    w.definitions = {d};
    w.Start();
    AchievementEntryBase& a = w.Get("Ads");
    EXPECT_EQ(a.goal, 3);
    // At level 4 the curve would give 2 x 4 = 8. The goal stays 3 because a one-time counter takes
    // it from targetCount.
    a.level = 4;
    a.ResetGoal();
    EXPECT_EQ(a.goal, 3);
}

TEST(AchievementKinds, ALevelKindIgnoresOtherFactoriesAndCountsTheLevelItLoadsWith) {
    GoalsWorld w;
    AchievementDefinition d = Def("Sand", ACHIEVEMENTKIND::PRODUCTIONLEVEL);
    d.factoryID = 2;
    d.targetLevel = 25;
    w.definitions = {d};
    w.Start();
    AchievementEntryBase& a = w.Get("Sand");
    // Level 30 would pass the target of 25, but it belongs to factory 3, so the count stays at the
    // 1 found at load.
    w.manager->ReportProductionLevel(3, 4, 30, false);
    EXPECT_EQ(a.currentCount, 1);
    w.manager->ReportProductionLevel(2, 3, 24, false);
    EXPECT_FALSE(a.IsUnlocked());
    EXPECT_EQ(a.GetIconImage(), "Product_3");

    // A factory already past the goal completes it as the world loads.
    w.world.factories[2].productionLevel = 40;
    w.Restart();
    // No report follows the restart, so the unlock comes from level 40 being read at load. The
    // entry is looked up again instead of reusing the reference taken before the restart.
    EXPECT_TRUE(w.Get("Sand").IsUnlocked());
    EXPECT_EQ(w.alerts.back(), "on");
}

TEST(AchievementKinds, AVehicleBoostShowsTheNextLevelsRewardOnceCompletedAndContinuesAtLevelThree) {
    GoalsWorld w;
    AchievementDefinition d = Permanent("Taps", ACHIEVEMENTKIND::BOOSTVEHICLE, "#1");
    d.diamondRewardParameter = {1, 1, 0, 1};
    w.definitions = {d};
    w.Start();
    AchievementEntryBase& a = w.Get("Taps");
    EXPECT_EQ(a.GetRewardString(), "+3<sprite=4>+1<sprite=1>");
    w.manager->ReportBoostCar();
    w.manager->ReportBoostCar();
    ASSERT_TRUE(a.IsUnlocked());
    // Completion itself raises the level, before collecting, so the reward shown becomes 3 x 2 = 6
    // stars and 1 x 2 = 2 diamonds.
    EXPECT_EQ(a.level, 2);
    EXPECT_EQ(a.GetRewardString(), "+6<sprite=4>+2<sprite=1>");
    // Reports after completion count no more: it has unsubscribed.
    w.manager->ReportBoostCar();
    EXPECT_EQ(a.currentCount, 2);
    ASSERT_TRUE(w.manager->Collect(a));
    EXPECT_EQ(a.level, 3);
    EXPECT_EQ(a.goal, 6);
    w.manager->ReportBoostCar();
    EXPECT_EQ(a.currentCount, 1);
}

TEST(AchievementKinds, TheTimedKindCountsSecondsOnlyAmongTheFirstThree) {
    GoalsWorld w;
    AchievementDefinition timed = Def("Play", ACHIEVEMENTKIND::LIVEPLAY);
    timed.targetCount = 600;
    timed.description = "Play for #1";
    for (int i = 0; i < 3; ++i) {
        AchievementDefinition ad = Def("Ad" + std::to_string(i), ACHIEVEMENTKIND::ADWATCH);
        w.definitions.push_back(ad);
    }
    w.definitions.push_back(timed);
    w.Start();
    AchievementEntryBase& a = w.Get("Play");
    EXPECT_EQ(a.GetDescription(), "Play for <b>10m</b>");
    w.Seconds(5);
    EXPECT_EQ(a.currentCount, 0);  // fourth in the list

    w.manager->ReportAdWatch();  // completes all three
    // Collecting takes Ad0 out of the open list and moves Play up to third. Completing the adverts
    // is not enough, since they hold their places until collected.
    ASSERT_TRUE(w.manager->Collect(w.Get("Ad0")));
    w.Seconds(5);
    EXPECT_EQ(a.currentCount, 5);
    EXPECT_EQ(a.GetProgressText(), "5s");
    // 5 + 600 would make 605, but the count stops at the goal.
    w.Seconds(600);
    EXPECT_TRUE(a.IsUnlocked());
    EXPECT_EQ(a.currentCount, 600);
    EXPECT_EQ(a.GetProgressText(), "10m");
}

TEST(AchievementKinds, AnOrderProgressesAnywhereInTheListAndPaysByTheOrderNumber) {
    GoalsWorld w;
    for (int i = 0; i < 3; ++i)
        w.definitions.push_back(Def("Ad" + std::to_string(i), ACHIEVEMENTKIND::ADWATCH));
    AchievementDefinition order = Def("Boxes", ACHIEVEMENTKIND::ORDER);
    order.goal = 2;
    order.starRewardParameter = {5, 1, 10, 1};
    w.definitions.push_back(order);
    w.Start();
    AchievementEntryBase& a = w.Get("Boxes");
    w.manager->ReportHarbourInput(1, 1);
    w.manager->ReportHarbourInput(1, 1);
    w.manager->ReportHarbourInput(1, 1);
    EXPECT_EQ(a.currentCount, 2);
    EXPECT_TRUE(a.IsUnlocked());
    // Fourth in the list, so its completion lights no alert.
    EXPECT_FALSE(w.manager->CheckCollectableMission());
    EXPECT_EQ(a.GetRewardStars(), 10);
    // The reward follows the current order number at the time of the call, even after completion:
    // 5 x 0 + 10 = 10 before, 5 x 3 + 10 = 25 now.
    w.game->orderNumber = 3;
    EXPECT_EQ(a.GetRewardStars(), 25);
}

TEST(AchievementKinds, NothingMovesWhileTheTutorialHoldsAchievementsBack) {
    GoalsWorld w;
    w.definitions = {Def("Ads", ACHIEVEMENTKIND::ADWATCH)};
    // Closed before the start and lifted while the world runs. The first report is lost rather
    // than kept for later, and the next one counts without a restart.
    w.world.closed["ACHIEVEMENTS"] = 1;
    w.Start();
    w.manager->ReportAdWatch();
    EXPECT_EQ(w.Get("Ads").currentCount, 0);
    w.world.closed.clear();
    w.manager->ReportAdWatch();
    EXPECT_TRUE(w.Get("Ads").IsUnlocked());
}

}  // namespace
}  // namespace ferro::goals
