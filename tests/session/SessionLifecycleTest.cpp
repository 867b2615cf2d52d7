// World 1 through whole sessions: leaving the game and coming back, and launches one after the
// other on the same save file.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "GreedyBot.h"
#include "TempFolder.h"
#include "core/GameManager.h"
#include "factories/FactoryAreaManager.h"
#include "factories/FactoryController.h"
#include "factories/IdleEarnings.h"
#include "factories/PendingPopups.h"
#include "harbour/HarbourController.h"
#include "logistics/Container.h"
#include "logistics/GamePool.h"
#include "logistics/Vehicle.h"
#include "persistence/MyLiveTimer.h"
#include "persistence/SaveGameManager.h"
#include "platform/Clock.h"
#include "platform/Log.h"
#include "platform/MemoryStore.h"
#include "scene/WorldScene.h"
#include "session/GameSession.h"
#include "ui/PopUpManager.h"
#include "ui/PopUpOverlayBase.h"
#include "ui/WorldUi.h"

namespace ferro {
namespace {

using session::GameSession;

constexpr float kFrame = 1.0f / 60.0f;

std::unique_ptr<GameSession> Launch(const std::string& pSavePath) {
    session::GameSessionOptions options;
    // Without a path the save lives in memory and goes with the session; with one, a later launch
    // can read what this one left.
    if (pSavePath.empty())
        options.store = std::make_unique<platform::MemoryStore>();
    else
        options.savePath = pSavePath;
    options.world = 1;
    // The fixed seed, and a clock that follows the frames instead of the machine, let a session
    // run the same way each time.
    options.seed = 3;
    options.systemClock = false;
    options.adsMode = services::LOCALADMODE::NEVER;
    options.log = std::make_unique<platform::MemoryLog>();
    auto session = std::make_unique<GameSession>(std::move(options));
    session->Start();
    return session;
}

// Pass the frame as a float. With a plain 0.05, a double, the template below is the closer match,
// takes the number for a condition and does not compile.
void Play(GameSession& pSession, double pSeconds, float pFrame = kFrame) {
    for (double t = 0; t < pSeconds; t += pFrame) pSession.Frame(pFrame);
}

// Plays until the condition holds; false when it did not within the time.
template <typename Condition>
bool Play(GameSession& pSession, double pSeconds, Condition pCondition) {
    // The condition is tested before each frame and once more after the last. If it already holds,
    // no frame runs at all.
    for (double t = 0; t < pSeconds; t += kFrame) {
        if (pCondition()) return true;
        pSession.Frame(kFrame);
    }
    return pCondition();
}

std::string Overlay(GameSession& pSession) {
    const ui::PopUpOverlayBase* overlay = pSession.Ui()->popups().currentOverlayPopUp;
    // An empty text stands for no overlay, so callers can compare names without testing for null.
    return overlay != nullptr ? overlay->name : "";
}

// What moves while the world runs: money, boxes, and every vehicle with its place on the road.
struct WorldPicture {
    double cash = 0;
    long boxes = 0;
    std::size_t vehicles = 0;
    std::size_t containers = 0;
    // In the pool's order and compared as exact floats: the smallest movement, or a changed order
    // of vehicles, makes two pictures differ.
    std::vector<float> vehicleFractions;
    // Holds the order timer's start duration, or nothing when there is no harbour or no timer. A
    // timer that appears or goes in the meantime therefore shows as a different length.
    std::vector<double> orderMinutes;

    static WorldPicture Of(scene::WorldScene& pWorld) {
        WorldPicture picture;
        picture.cash = pWorld.game().currentCash;
        for (const factories::FactoryConfig& config : pWorld.area().allFactoryConfigs)
            if (config.factoryController != nullptr) picture.boxes += config.factoryController->boxesProduced;
        picture.vehicles = pWorld.pool().VehiclesInUse().size();
        picture.containers = pWorld.pool().ContainersInUse().size();
        for (const logistics::Vehicle* vehicle : pWorld.pool().VehiclesInUse())
            picture.vehicleFractions.push_back(vehicle->currentPosition);
        const harbour::HarbourController* harbour = pWorld.Find<harbour::HarbourController>();
        if (harbour != nullptr && harbour->harbourOrderTimer && harbour->harbourOrderTimer->_timer)
            picture.orderMinutes.push_back(harbour->harbourOrderTimer->_timer->startDuration);
        return picture;
    }
    bool operator==(const WorldPicture& pOther) const {
        // No tolerance, since the point is that nothing at all has moved between two pictures.
        return cash == pOther.cash && boxes == pOther.boxes && vehicles == pOther.vehicles &&
               containers == pOther.containers && vehicleFractions == pOther.vehicleFractions &&
               orderMinutes == pOther.orderMinutes;
    }
};

class SessionLifecycleTest : public ::testing::Test {};

// Two minutes away, by focus loss or by minimising: nothing of the world moves meanwhile, and on
// return the idle panel pays those two minutes once.
TEST_F(SessionLifecycleTest, AwayTheWorldStandsStillAndTheIdlePanelPaysTheTimeAwayOnce) {
    struct Case {
        const char* what;
        bool byFocus;
    };
    for (const Case& c : {Case{"focus lost", true}, Case{"minimised", false}}) {
        SCOPED_TRACE(c.what);
        std::unique_ptr<GameSession> session = Launch("");
        ASSERT_EQ(sim::GreedyBot::OpenWorld(*session, kFrame), "");
        scene::WorldScene& world = *session->World();
        {
            // Four minutes of play at 60 frames a second. The block ends the bot before the
            // pop-ups are cleared, so it neither opens another nor spends money later on.
            sim::GreedyBot bot(*session);
            for (int i = 0; i < 60 * 240; ++i) {
                session->Frame(kFrame);
                bot.Frame(kFrame);
            }
        }
        // Whatever the bot left open goes, so that the idle panel is the one to open.
        world.popups().CloseAll();
        // The UI has a pop-up manager of its own besides the world's, so both have to be cleared.
        session->Ui()->popups().RemovePopUps();
        session->Ui()->popups().RemovePopUpsOverlay();
        Play(*session, 1);
        ASSERT_GT(world.game().currentIdleCash, 0) << "the bot built something";
        ASSERT_GT(world.pool().VehiclesInUse().size(), 0u);

        const WorldPicture left = WorldPicture::Of(world);
        if (c.byFocus)
            session->OnFocus(false);
        else
            session->OnPause(true);
        // Frames keep coming while the player is away, and the session's time advances with them
        // although the world stands still. These 2400 longer frames make the 120 seconds that the
        // panel reports as 2 minutes.
        Play(*session, 120, 0.05f);
        EXPECT_TRUE(WorldPicture::Of(world) == left)
            << "cash " << left.cash << " -> " << world.game().currentCash;

        if (c.byFocus)
            session->OnFocus(true);
        else
            session->OnPause(false);
        // No frame has run since the return, so the panel has to open inside the OnFocus or
        // OnPause call itself.
        ASSERT_TRUE(world.popups().IsOpen(factories::IdleEarnings::kPopUpName));
        const factories::IdleEarnings& idle = world.idleEarnings();
        EXPECT_NEAR(idle.offlineDuration, 2.0, 0.01);
        EXPECT_NEAR(idle.idleDuration, 2.0, 0.01);
        const double total = idle.totalCash;
        // currentIdleCash is an amount per minute, taken for 2 minutes and then doubled: at 50 a
        // minute the panel offers 200. The tolerance of 1% leaves room for the 0.01 minutes
        // allowed above.
        EXPECT_NEAR(total, 2 * 2.0 * world.game().currentIdleCash, total * 0.01) << "rate and statue";

        // The world runs again at once; what the factories earn is told apart from the payment.
        auto earned = [&world] {
            double sum = 0;
            for (const factories::FactoryConfig& config : world.area().allFactoryConfigs)
                if (config.factoryController != nullptr) sum += config.factoryController->cashEarned;
            return sum;
        };
        // Both starting values are taken together, so that later differences cover the same span.
        // If cash has grown by 230 and cashEarned by 30, the panel paid 200. This works because
        // nothing is bought in the meantime.
        const double earnedBefore = earned();
        const double cashBefore = world.game().currentCash;
        Play(*session, 0.5);
        ASSERT_TRUE(session->Press("IdleCollectButton"));
        Play(*session, 2);
        EXPECT_FALSE(world.popups().IsOpen(factories::IdleEarnings::kPopUpName));
        EXPECT_NEAR(world.game().currentCash - cashBefore - (earned() - earnedBefore), total, 1e-6 * total);
        // A press on a closed panel, and more play, pay nothing more.
        EXPECT_FALSE(session->Press("IdleCollectButton"));
        // Cash with the factories' income taken out. It must stand still from here on, so a second
        // payment of any size beyond rounding would show.
        const double afterCollect = world.game().currentCash - (earned() - earnedBefore);
        Play(*session, 3);
        EXPECT_NEAR(world.game().currentCash - (earned() - earnedBefore), afterCollect, 1e-6 * total);
    }
}

// The celebration of a new factory collects itself after a moment on screen; not while the
// player is away.
TEST_F(SessionLifecycleTest, AnUnlockCelebrationWaitsForThePlayerToComeBack) {
    std::unique_ptr<GameSession> session = Launch("");
    ASSERT_EQ(sim::GreedyBot::OpenWorld(*session, kFrame), "");
    scene::WorldScene& world = *session->World();
    factories::FactoryController* first = world.area().GetLastUnlockedFactory();
    // The checks up to the press make sure that there is a factory on offer and money for it, so a
    // failure later is about the celebration and not the purchase.
    ASSERT_NE(first, nullptr);
    ASSERT_GE(world.game().currentCash, first->unlockCost) << "the welcome gift pays for it";
    const std::string offer =
        "Factory_" + std::to_string(first->factoryProductionValues.factoryID) + "_UnlockOffer";
    ASSERT_TRUE(session->Press(offer));
    ASSERT_TRUE(Play(*session, 10, [&] { return Overlay(*session) == "UnlockedFactoryOverlayPopUp"; }));

    session->OnFocus(false);
    // A minute is far longer than the 3 seconds that are enough after the return, so a celebration
    // that went on counting while away would be over by now.
    Play(*session, 60, 0.05f);
    EXPECT_EQ(Overlay(*session), "UnlockedFactoryOverlayPopUp");
    // The state becomes UNLOCKED when the celebration is collected, not when the factory is paid
    // for, so it tells whether the collecting has happened.
    EXPECT_NE(first->state, factories::FACTORYSTATE::UNLOCKED);

    session->OnFocus(true);
    ASSERT_TRUE(Play(*session, 3, [&] { return first->state == factories::FACTORYSTATE::UNLOCKED; }));
}

// Opens the shop at its boosters and taps through the guide; the diamonds it leaves with.
double VisitTheBoosterShop(GameSession& pSession) {
    scene::WorldScene& world = *pSession.World();
    EXPECT_TRUE(pSession.Press("BoosterShopButton"));
    Play(pSession, 0.7);
    // If the guide does not appear the loop is skipped, so the same visit serves for first and
    // later launches. The limit of 20 taps ends it if the guide will not close.
    for (int tap = 0; tap < 20 && Overlay(pSession) == "TutorialGuyOverlayPopUp"; ++tap) {
        EXPECT_TRUE(pSession.Press("TutorialGuyTouchCatcher"));
        Play(pSession, 0.3);
    }
    // The gift is credited when its flight ends, not at the last tap, so the balance must be read
    // after this wait.
    Play(pSession, 1.5);
    pSession.Ui()->popups().RemovePopUps();
    Play(pSession, 0.7);
    return world.game().currentMegaCash;
}

TEST_F(SessionLifecycleTest, TheBoosterGiftComesOnceAcrossLaunchesOfOneSave) {
    test_support::TempFolder folder;
    ASSERT_FALSE(folder.dir().empty());
    // These are balances, not gains. The first launch brings 50 and the later ones must still read
    // 50; a second gift would make it 100.
    const std::vector<double> expected = {50, 50, 50};
    std::vector<double> diamonds;
    for (std::size_t launch = 0; launch < expected.size(); ++launch) {
        std::unique_ptr<GameSession> session = Launch(folder.path());
        ASSERT_EQ(sim::GreedyBot::OpenWorld(*session, kFrame), "");
        Play(*session, 1);
        diamonds.push_back(VisitTheBoosterShop(*session));
        // The game is left before the session is destroyed at the end of the pass, so the next
        // launch finds the finished save.
        session->OnQuit();
    }
    EXPECT_EQ(diamonds, expected);
}

TEST_F(SessionLifecycleTest, AGuideClosedGameDuringTheGiftFlightGivesItAtTheNextLaunch) {
    test_support::TempFolder folder;
    {
        std::unique_ptr<GameSession> session = Launch(folder.path());
        ASSERT_EQ(sim::GreedyBot::OpenWorld(*session, kFrame), "");
        Play(*session, 1);
        ASSERT_TRUE(session->Press("BoosterShopButton"));
        Play(*session, 0.7);
        for (int tap = 0; tap < 20 && Overlay(*session) == "TutorialGuyOverlayPopUp"; ++tap) {
            ASSERT_TRUE(session->Press("TutorialGuyTouchCatcher"));
            // Shorter than the 0.3 seconds in VisitTheBoosterShop, and with no wait after the
            // loop, so that quitting catches the gift on its way.
            Play(*session, 0.1);
        }
        // The gift is still flying when the game goes.
        session->OnQuit();
        // Quitting does not credit a gift in flight. It must not be noted as given either, or the
        // next launch would leave the player with nothing.
        EXPECT_DOUBLE_EQ(session->World()->game().currentMegaCash, 0);
    }
    std::unique_ptr<GameSession> session = Launch(folder.path());
    ASSERT_EQ(sim::GreedyBot::OpenWorld(*session, kFrame), "");
    Play(*session, 1);
    // Exactly 50: the interrupted gift is given now, and it is given once.
    EXPECT_DOUBLE_EQ(VisitTheBoosterShop(*session), 50);
}

// The first order of world 1 filled and collected in play; then the game is saved while the ship
// sails out and started again, twice.
TEST_F(SessionLifecycleTest, ARestartAfterCollectingAnOrderNeverPaysItAgain) {
    test_support::TempFolder folder;
    {
        std::unique_ptr<GameSession> session = Launch(folder.path());
        ASSERT_EQ(sim::GreedyBot::OpenWorld(*session, kFrame), "");
        scene::WorldScene& world = *session->World();
        harbour::HarbourController* harbour = world.Find<harbour::HarbourController>();
        ASSERT_NE(harbour, nullptr);
        // Short enough to run out within the second played next, after which the ship asks for its
        // load.
        harbour->harbourOrderTimer->SetTimer(0.01);
        Play(*session, 1);
        ASSERT_TRUE(harbour->containerShip.ShipNeeds());

        // A full order of the first resource site's product reaches the stock and is shipped.
        const int product =
            world.area().allFactoryConfigs.front().factoryController->factoryProductionValues.outputProductID;
        for (int i = 0; i < harbour->containerShip.containerGoal; ++i) {
            logistics::Container* container = world.pool().TakeContainer("Container_W1");
            ASSERT_NE(container, nullptr);
            // The product is set before the container joins the stock, since CheckLoadToShip looks
            // for that product. There are containerGoal of them, so a single call can fill the
            // order.
            container->SetContainer(product);
            harbour->harbourStock.AddContainer(container);
            harbour->harbourStock.SetContainer(container);
        }
        harbour->CheckLoadToShip(product);
        Play(*session, 4);
        ASSERT_EQ(Overlay(*session), harbour::HarbourController::kCollectOverlayName);
        ASSERT_TRUE(session->Press("CollectOrderCollectButton"));
        Play(*session, 5);
        ASSERT_EQ(world.game().currentStars, 25);
        ASSERT_EQ(world.game().orderNumber, 1);
        // This is the delicate moment to save: the order is paid and counted, but the ship still
        // carries a full load. A restart that judged by the load would take the order for filled
        // and offer the payment again.
        ASSERT_TRUE(harbour->ShipSailsOut());
        EXPECT_FALSE(harbour->containerShip.allContainers.empty()) << "the ship leaves with its load";
        session->OnQuit();
    }
    // Twice, because the second launch reads the save left by the first restart and no longer the
    // one from the session that collected.
    for (int restart = 0; restart < 2; ++restart) {
        SCOPED_TRACE(restart);
        std::unique_ptr<GameSession> session = Launch(folder.path());
        ASSERT_EQ(sim::GreedyBot::OpenWorld(*session, kFrame), "");
        // Three seconds give a collect overlay time to appear, should the restored ship be taken
        // for one that is waiting to be paid.
        Play(*session, 3);
        scene::WorldScene& world = *session->World();
        EXPECT_EQ(Overlay(*session), "");
        EXPECT_FALSE(world.Find<harbour::HarbourController>()->collectOverlay.isOpen);
        EXPECT_EQ(world.game().currentStars, 25);
        EXPECT_EQ(world.game().orderNumber, 1);
        // The number in the save is checked besides the one in play, as it is what the next launch
        // starts from.
        EXPECT_EQ(world.saves().saveWorld.order, 1);
        session->OnQuit();
    }
}

}  // namespace
}  // namespace ferro
