#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "ManagerTestWorld.h"
#include "core/GameManager.h"
#include "factories/FactoryAreaManager.h"
#include "progression/WorkerLibrary.h"

namespace ferro::progression {
namespace {

using testing::Manager;
using testing::ManagerWorld;

class ManagersTest : public ::testing::Test, public ManagerWorld {};

// Manager 1 works 10 minutes and rests 20; a timer saved some minutes ago loads in its phase.
TEST_F(ManagersTest, SavedTimerLoadsInThePhaseTheClockReached) {
    struct Case {
        double minutesAgo;
        bool held;
        bool cooling;
        float fraction;
    };
    const Case cases[] = {{5, true, false, 0.5f}, {15, true, true, 0.75f}, {31, false, false, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.minutesAgo);
        app.store().DeleteKey("W_1");
        app.store().SetString("Workers_W1",
                              R"({"allWorkers":[{"id":1,"dt":")" + StampMinutesAgo(c.minutesAgo) + R"("}]})");
        Start();
        const WorkerTimer* timer = workers().GetWorkerTimer(1);
        ASSERT_EQ(timer != nullptr, c.held);
        const ManagerView* view = workers().GetView(mine);
        ASSERT_NE(view, nullptr);
        if (!c.held) {
            EXPECT_TRUE(view->arrowVisible);
            EXPECT_FLOAT_EQ(workers().GetSellPriceBonus(1), 1.0f);
            continue;
        }
        EXPECT_EQ(timer->cooling, c.cooling);
        EXPECT_NEAR(timer->GetPercentFinished(), c.fraction, 1e-4);
        EXPECT_EQ(view->coolDownRing, c.cooling);
        EXPECT_EQ(view->activeRing, !c.cooling);
        EXPECT_EQ(view->figureGlow, !c.cooling);
        // Cooling: the timer is there, the bonus is not.
        EXPECT_FLOAT_EQ(workers().GetSellPriceBonus(1), c.cooling ? 1.0f : 1.5f);
    }
}

TEST_F(ManagersTest, ManagerFinishesAndRestsWhileTheGameIsClosed) {
    Start();
    workers().AssignWorker(*mine, 1);
    EXPECT_FLOAT_EQ(workers().GetProductionSpeedBonus(1), 0.75f);

    CloseAndReturn(12);
    ASSERT_NE(workers().GetWorkerTimer(1), nullptr);
    EXPECT_TRUE(workers().GetWorkerTimer(1)->cooling);
    EXPECT_FLOAT_EQ(workers().GetProductionSpeedBonus(1), 1.0f);
    EXPECT_FALSE(workers().IsFree(1));

    CloseAndReturn(19);
    EXPECT_EQ(workers().GetWorkerTimer(1), nullptr);
    EXPECT_TRUE(workers().IsFree(1));
    // The next save forgets the finished timer.
    workers().SaveWorkers();
    EXPECT_EQ(app.store().GetString("Workers_W1"), R"({"allWorkers":[]})");
}

TEST_F(ManagersTest, RunningTimerEndsOnTheTickAndTheFactoryFollows) {
    Start();
    workers().AssignWorker(*mine, 1);
    const double boosted = mine->GetProductionTime(1, true);
    clock->AdvanceMinutes(10.5);
    scene->Frame(1.0f / 60);
    ASSERT_NE(workers().GetWorkerTimer(1), nullptr);
    EXPECT_TRUE(workers().GetView(mine)->coolDownRing);
    EXPECT_TRUE(workers().GetView(mine)->figureGrey);
    EXPECT_DOUBLE_EQ(mine->GetProductionTime(1, true), boosted / 0.75);
    clock->AdvanceMinutes(20);
    scene->Frame(1.0f / 60);
    EXPECT_EQ(workers().GetWorkerTimer(1), nullptr);
    EXPECT_TRUE(workers().GetView(mine)->arrowVisible);
}

TEST_F(ManagersTest, SavedTimerOfAManagerGoneFromTheRosterIsSkippedWithOneLine) {
    app.store().SetString("Workers_W1", R"({"allWorkers":[{"id":7,"dt":")" + StampMinutesAgo(1) +
                                            R"("},{"id":2,"dt":")" + StampMinutesAgo(1) + R"("}]})");
    Start();
    EXPECT_EQ(workers().GetWorkerTimer(7), nullptr);
    ASSERT_NE(workers().GetWorkerTimer(2), nullptr);
    int lines = 0;
    for (const auto& line : log().lines) lines += line.text.find("manager 7") != std::string::npos ? 1 : 0;
    EXPECT_EQ(lines, 1);
    workers().SaveWorkers();
    EXPECT_EQ(app.store().GetString("Workers_W1").find("\"id\":7"), std::string::npos);
}

TEST_F(ManagersTest, UnreadableRecordLeavesNoTimersAndLogs) {
    app.store().SetString("Workers_W1", "{not json");
    Start();
    EXPECT_TRUE(workers().workerTimer.empty());
    EXPECT_TRUE(log().Contains("LoadWorkers Exception: "));
}

// The factors reach the factory's numbers exactly where the formulas read them, and leave them
// once the assignment ends.
TEST_F(ManagersTest, AssignedFactorsReachPriceTimeAndLevelCost) {
    Start();
    const double price = mine->GetSellPrice(1, true);
    const double time = mine->GetProductionTime(1, true);
    const double cost = mine->GetProductionCost(1);
    const double sellCost = mine->GetSellCost(1);
    workers().AssignWorker(*mine, 1);
    EXPECT_DOUBLE_EQ(mine->GetSellPrice(1, true), price * 1.5);
    EXPECT_DOUBLE_EQ(mine->GetSellPrice(1, false), price);
    EXPECT_DOUBLE_EQ(mine->GetProductionTime(1, true), time * 0.75);
    // The factors are single precision, multiplied in double.
    EXPECT_DOUBLE_EQ(mine->GetProductionCost(1), cost * static_cast<double>(0.8f));
    EXPECT_DOUBLE_EQ(mine->GetSellCost(1), sellCost * static_cast<double>(0.8f));
    // The other factory's manager has no timer: nothing changes there.
    EXPECT_DOUBLE_EQ(quarry->GetProductionTime(1, true), time);
    // A running production booster replaces both the level's time and the manager's factor.
    boosts().SetProduceBoostTimer(5);
    EXPECT_DOUBLE_EQ(mine->GetProductionTime(1, true), 100);
}

TEST_F(ManagersTest, AssigningAManagerFromAnotherFactorySwapsAndCoolsTheOldOne) {
    Start();
    workers().AssignWorker(*quarry, 2);
    ASSERT_FALSE(workers().GetWorkerTimer(2)->cooling);
    // Manager 2 moves to the mine; the mine's manager 1 goes to the quarry.
    workers().AssignWorker(*mine, 2);
    EXPECT_EQ(mine->managerID, 2);
    EXPECT_EQ(quarry->managerID, 1);
    EXPECT_EQ(workers().GetView(quarry)->workerID, 1);
    EXPECT_FALSE(workers().GetWorkerTimer(2)->cooling);
    EXPECT_EQ(workers().GetWorkerTimer(1), nullptr);
    // Now 2 is replaced by 3 while it runs: 2 starts its full cool-down at once.
    workers().AssignWorker(*mine, 3);
    const WorkerTimer* two = workers().GetWorkerTimer(2);
    ASSERT_NE(two, nullptr);
    EXPECT_TRUE(two->cooling);
    EXPECT_NEAR(two->GetPercentFinished(), 1.0f, 1e-4);
    EXPECT_FLOAT_EQ(workers().GetProductionSpeedBonus(2), 1.0f);
}

// Each factory's ring shows the phase of the manager working there, frame by frame, and follows
// a new manager at once.
TEST_F(ManagersTest, EachRingShowsThePhaseOfTheManagerWorkingThere) {
    Start();
    workers().AssignWorker(*mine, 1);    // works 10 minutes, rests 20
    workers().AssignWorker(*quarry, 2);  // works 30, rests 30
    const ManagerView& mineView = *workers().GetView(mine);
    const ManagerView& quarryView = *workers().GetView(quarry);
    ASSERT_TRUE(mineView.overlayVisible);
    ASSERT_TRUE(quarryView.overlayVisible);
    struct Step {
        double minutes;  // advanced before the frame
        int mineManager;
        float mineRing;
        float quarryRing;
    };
    const Step steps[] = {
        {5, 1, 0.5f, 25.0f / 30},
        {10, 1, 0.75f, 0.5f},  // manager 1 rests 5 of its 20 minutes
        {0, 3, 1.0f, 0.5f},    // manager 3 replaces it: 60 minutes to work
        {6, 3, 0.9f, 0.3f},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.mineRing);
        if (step.mineManager != mine->managerID) workers().AssignWorker(*mine, step.mineManager);
        clock->AdvanceMinutes(step.minutes);
        scene->Frame(1.0f / 60);
        EXPECT_NEAR(mineView.ringFraction, step.mineRing, 1e-3);
        EXPECT_NEAR(quarryView.ringFraction, step.quarryRing, 1e-3);
    }
}

TEST_F(ManagersTest, ReplacingACoolingManagerRestartsItsCoolDown) {
    Start();
    workers().AssignWorker(*mine, 1);
    clock->AdvanceMinutes(15);  // 5 of its 20 cool-down minutes gone
    scene->Frame(1.0f / 60);
    ASSERT_NEAR(workers().GetWorkerTimer(1)->GetPercentFinished(), 0.75f, 1e-3);
    workers().AssignWorker(*mine, 3);
    EXPECT_NEAR(workers().GetWorkerTimer(1)->GetPercentFinished(), 1.0f, 1e-4);
}

TEST_F(ManagersTest, SameManagerAgainStartsAFreshAssignment) {
    Start();
    workers().AssignWorker(*mine, 1);
    clock->AdvanceMinutes(31);
    scene->Frame(1.0f / 60);
    ASSERT_EQ(workers().GetWorkerTimer(1), nullptr);
    workers().AssignWorker(*mine, 1);
    ASSERT_NE(workers().GetWorkerTimer(1), nullptr);
    EXPECT_FLOAT_EQ(workers().GetSellPriceBonus(1), 1.5f);
    EXPECT_EQ(quarry->managerID, 2);
}

// Each phase ends on the very tick of the clock at which its time has run out, not a frame later
// and not a tick early, and the ring shows the clock of the latest frame.
TEST_F(ManagersTest, PhasesEndOnTheTickTheirTimeRunsOut) {
    Start();
    workers().AssignWorker(*mine, 1);  // works 10 minutes, rests 20
    const WorkerTimer* timer = workers().GetWorkerTimer(1);
    ASSERT_NE(timer, nullptr);
    const std::int64_t start = timer->startTime;
    const struct {
        std::int64_t afterStart;
        bool held;
        bool cooling;
        float fraction;
    } steps[] = {
        {2 * platform::kTicksPerMinute, true, false, 0.8f},
        {10 * platform::kTicksPerMinute - 1, true, false, 0.0f},
        {10 * platform::kTicksPerMinute, true, true, 1.0f},
        {20 * platform::kTicksPerMinute, true, true, 0.5f},
        {30 * platform::kTicksPerMinute - 1, true, true, 0.0f},
        {30 * platform::kTicksPerMinute, false, false, 0.0f},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.afterStart);
        clock->SetUtc(start + step.afterStart - clock->UtcOffsetTicks());
        scene->Frame(0);
        timer = workers().GetWorkerTimer(1);
        ASSERT_EQ(timer != nullptr, step.held);
        if (!step.held) continue;
        EXPECT_EQ(timer->cooling, step.cooling);
        EXPECT_NEAR(timer->GetPercentFinished(), step.fraction, 1e-4);
        // Moving the clock without a frame leaves the ring where the frame put it.
        clock->AdvanceMinutes(1);
        EXPECT_NEAR(timer->GetPercentFinished(), step.fraction, 1e-4);
    }
}

// A level button lights up once the cash reaches its cost with the factors in force: the
// working manager's cheaper levels, then the full price again while it rests.
TEST_F(ManagersTest, LevelButtonsLightUpAtTheCostTheManagerLeaves) {
    Start();
    workers().AssignWorker(*mine, 1);  // levels cost 0.8 of their price while it works
    core::GameManager& game = scene->game();
    const auto lit = [&](double pCash) {
        game.currentCash = pCash;
        game.CallOnMoneyUpdate();
        return std::pair<bool, bool>{mine->view.productionHighlight, mine->view.sellCostHighlight};
    };
    const double production = mine->GetProductionCost();
    const double sell = mine->GetSellCost();
    ASSERT_GT(production, 0);
    ASSERT_GT(sell, 0);
    const double lower = std::min(production, sell);
    const double higher = std::max(production, sell);
    EXPECT_EQ(lit(lower - 0.01), (std::pair<bool, bool>{false, false}));
    EXPECT_EQ(lit(higher), (std::pair<bool, bool>{true, true}));
    EXPECT_EQ(lit(production), (std::pair<bool, bool>{true, sell <= production}));

    clock->AdvanceMinutes(11);
    scene->Frame(1.0f / 60);
    ASSERT_TRUE(workers().GetWorkerTimer(1)->cooling);
    EXPECT_NEAR(mine->GetProductionCost(), production / 0.8, production * 1e-6);
    EXPECT_NEAR(mine->GetSellCost(), sell / 0.8, sell * 1e-6);
    EXPECT_EQ(lit(higher), (std::pair<bool, bool>{higher >= production / 0.8, higher >= sell / 0.8}));
    EXPECT_EQ(lit(higher / 0.8), (std::pair<bool, bool>{true, true}));
}

// A manager without cool-down goes from working straight back to idle.
TEST_F(ManagersTest, ZeroCoolDownGoesStraightToIdle) {
    Start();
    workers().AssignWorker(*mine, 3);
    clock->AdvanceMinutes(61);
    scene->Frame(1.0f / 60);
    EXPECT_EQ(workers().GetWorkerTimer(3), nullptr);
    EXPECT_TRUE(workers().GetView(mine)->arrowVisible);
}

TEST_F(ManagersTest, DiamondsPayOnlyWhenTheyCover) {
    Start();
    scene->game().EarnMegaCoins(39);
    EXPECT_FALSE(workers().AssignButtonCoins(*mine, 3));
    EXPECT_EQ(workers().GetWorkerTimer(3), nullptr);
    EXPECT_DOUBLE_EQ(scene->game().currentMegaCash, 39);
    scene->game().EarnMegaCoins(1);
    EXPECT_TRUE(workers().AssignButtonCoins(*mine, 3));
    EXPECT_DOUBLE_EQ(scene->game().currentMegaCash, 0);
    EXPECT_EQ(mine->managerID, 3);
    EXPECT_DOUBLE_EQ(workers().diamondsSpent, 40);
}

TEST(ManagerTexts, BonusTextsRoundAndShowTheSign) {
    struct Case {
        float speed, sell, cost;
        const char* speedText;
        const char* sellText;
        const char* costText;
    };
    const Case cases[] = {
        {0.75f, 1.5f, 0.8f, "+50%", "+50%", "-20%"},
        {0.5f, 1.1f, 0.75f, "+100%", "+10%", "-25%"},
        {1.0f, 1.0f, 1.0f, "+0%", "+0%", "-0%"},
    };
    for (const Case& c : cases) {
        const factories::ManagerInfo m = Manager(1, c.sell, c.speed, c.cost, 10, 10);
        EXPECT_EQ(WorkerLibrary::GetProductionSpeedBonusString(m), c.speedText);
        EXPECT_EQ(WorkerLibrary::GetSellPriceString(m), c.sellText);
        EXPECT_EQ(WorkerLibrary::GetLevelCostString(m), c.costText);
    }
}

TEST(ManagerRoster, FreeIdIsTheFirstUnusedInRosterOrder) {
    WorkerLibrary library;
    library.SetWorld(1, {Manager(4, 1, 1, 1, 1, 1), Manager(2, 1, 1, 1, 1, 1)});
    EXPECT_EQ(library.GetFreeWorkerID({}), 4);
    EXPECT_EQ(library.GetFreeWorkerID({4}), 2);
    EXPECT_EQ(library.GetFreeWorkerID({2, 4}), -1);
    EXPECT_EQ(library.GetIndexByID(2), 1);
    EXPECT_EQ(library.GetIndexByID(9), 0);
    EXPECT_EQ(library.saveKey, "Workers_W1");
}

// A manager is found by id in any roster order, the first of two with the same id, and not at
// all when the id is missing; a roster set anew (of the same size, in the same place) is searched
// as it is now.
TEST(ManagerRoster, ManagersAreFoundByIdInTheRosterAsItIsNow) {
    WorkerLibrary library;
    const struct {
        std::vector<factories::ManagerInfo> roster;
        int id;
        int place;  // -1: not found
    } cases[] = {
        {{Manager(7, 1, 1, 1, 1, 1), Manager(0, 1, 1, 1, 1, 1), Manager(3, 1, 1, 1, 1, 1)}, 3, 2},
        {{Manager(7, 1, 1, 1, 1, 1), Manager(0, 1, 1, 1, 1, 1), Manager(3, 1, 1, 1, 1, 1)}, 0, 1},
        {{Manager(7, 1, 1, 1, 1, 1), Manager(0, 1, 1, 1, 1, 1), Manager(3, 1, 1, 1, 1, 1)}, 5, -1},
        {{Manager(7, 1, 1, 1, 1, 1), Manager(0, 1, 1, 1, 1, 1), Manager(3, 1, 1, 1, 1, 1)}, -1, -1},
        {{Manager(2, 1, 1, 1, 1, 1), Manager(5, 1, 1, 1, 1, 1), Manager(2, 1, 1, 1, 1, 1)}, 2, 0},
        {{Manager(-4, 1, 1, 1, 1, 1), Manager(90000, 1, 1, 1, 1, 1), Manager(1, 1, 1, 1, 1, 1)}, 90000, 1},
        {{Manager(-4, 1, 1, 1, 1, 1), Manager(90000, 1, 1, 1, 1, 1), Manager(1, 1, 1, 1, 1, 1)}, -4, 0},
        {{Manager(-4, 1, 1, 1, 1, 1), Manager(90000, 1, 1, 1, 1, 1), Manager(1, 1, 1, 1, 1, 1)}, 7, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "id " << c.id << " first in roster " << c.roster[0].id);
        library.SetWorld(1, c.roster);
        // Asked twice: the second answer comes from what the first one kept.
        for (int ask = 0; ask < 2; ++ask) {
            const factories::ManagerInfo* found = library.GetWorkerByID(c.id);
            if (c.place < 0) {
                EXPECT_EQ(found, nullptr);
            } else {
                EXPECT_EQ(found, &library.worker[static_cast<std::size_t>(c.place)]);
            }
        }
    }
}

}  // namespace
}  // namespace ferro::progression
