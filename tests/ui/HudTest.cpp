/*
 * Each test builds a HudWorld, changes the game or sends touches, and reads the result from named
 * nodes in the tree. Changes reach the HUD by two paths: earnings, deliveries and advert events
 * are expected to show at once, while state that raises no event shows after the next frame. Time
 * is simulated, so Run steps through delays, glides and waits in small frames, and checks sit
 * shortly before and after the moment that matters. Table tests build a new world for each case,
 * so wallets, gates and open popups don't carry over. The layout tests at the end measure
 * rectangles in the laid-out tree.
 */
#include "ui/Hud.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "HudFixture.h"
#include "core/GameManager.h"
#include "factories/WorldManager.h"
#include "harbour/CashPirate.h"
#include "services/AdsManager.h"

namespace ferro::ui {
namespace {

using hudtest::HudWorld;

// The whole string is compared, markup included, so a change to the sprite tag or the size tags
// fails here as well as a wrong number.
TEST(HudTexts, CurrencyTextsFollowEarningsAndSpending) {
    struct Case {
        const char* name;
        std::function<void(core::GameManager&)> change;
        const char* node;
        const char* expected;
    };
    // The compact notation cuts rather than rounds: 25999 is 25.999 thousand and must read 25.99k,
    // not 26.00k. Below a thousand the number stands without decimals or a suffix.
    const std::vector<Case> cases = {
        {"cash below a thousand", [](core::GameManager& g) { g.EarnCash(999, false); }, "CashText",
         "<size=150%><sprite=0><size=100%>$999"},
        {"cash in thousands", [](core::GameManager& g) { g.EarnCash(1500, false); }, "CashText",
         "<size=150%><sprite=0><size=100%>$1.50k"},
        {"cash after spending",
         [](core::GameManager& g) {
             // 1234567 less 4567 leaves 1230000, exactly 1.23m, so this case tests the spending
             // and not the cutting of decimals.
             g.EarnCash(1234567, false);
             g.SpendCash(4567);
         },
         "CashText", "<size=150%><sprite=0><size=100%>$1.23m"},
        {"diamonds", [](core::GameManager& g) { g.EarnMegaCoins(12); }, "DiamondText", "12"},
        {"many diamonds", [](core::GameManager& g) { g.EarnMegaCoins(25999); }, "DiamondText", "25.99k"},
        {"diamonds after spending",
         [](core::GameManager& g) {
             g.EarnMegaCoins(30);
             g.SpendMegaCoins(5, "Test");
         },
         "DiamondText", "25"},
        // Stars are a plain number, not the compact notation.
        {"stars", [](core::GameManager& g) { g.EarnStars(1250); }, "StarText", "1250"},
        {"stars after spending",
         [](core::GameManager& g) {
             g.EarnStars(30);
             g.SpendStars(5);
         },
         "StarText", "25"},
        {"idle rate", [](core::GameManager& g) { g.currentIdleCash = 12500; }, "IdleCashText",
         "$12.50k<size=65%>/min"},
        {"prestige", [](core::GameManager& g) { g.currentPrestige = 3; }, "PrestigeText", "3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HudWorld h;
        c.change(*h.w.game);
        // The idle rate and prestige cases assign a member instead of calling an earning method,
        // so they get a frame in which the HUD can pick the value up.
        h.Frame(0.01f);
        EXPECT_EQ(h.Find(c.node).text, c.expected);
    }
}

// No frame runs here, so the texts must already be right after Build. Prestige starts at 1 while
// the currencies start at 0.
TEST(HudTexts, StartTextsShowTheWalletAsItIs) {
    HudWorld h;
    EXPECT_EQ(h.Find("CashText").text, "<size=150%><sprite=0><size=100%>$0");
    EXPECT_EQ(h.Find("DiamondText").text, "0");
    EXPECT_EQ(h.Find("StarText").text, "0");
    EXPECT_EQ(h.Find("PrestigeText").text, "1");
}

TEST(HudTexts, EarningBouncesTheIconSpendingDoesNot) {
    HudWorld h;
    Node& cashIcon = h.Find("CashIcon");
    h.w.game->EarnCash(10, false);
    // Half the bounce time lands in the middle of the animation, where the icon is well above its
    // resting size.
    h.Run(Hud::kBounceSeconds / 2);
    EXPECT_GT(cashIcon.scale.x, 1.1f);
    // Together with the half already run this makes one and a half bounces, so the icon must have
    // settled back to a scale of exactly 1.
    h.Run(Hud::kBounceSeconds);
    EXPECT_FLOAT_EQ(cashIcon.scale.x, 1);

    h.w.game->SpendCash(5);
    // Sampled at the same point at which the earning bounce was visible, so a bounce on spending
    // would be caught here.
    h.Run(Hud::kBounceSeconds / 2);
    EXPECT_FLOAT_EQ(cashIcon.scale.x, 1);

    Node& diamondIcon = h.Find("DiamondIcon");
    h.w.game->EarnMegaCoins(1);
    h.Run(Hud::kBounceSeconds / 2);
    EXPECT_GT(diamondIcon.scale.x, 1.1f);
}

// The badge follows the wallet as it changes, without a frame, while the toast belongs to the
// moment of crossing from below the cost to at or above it. The wallet is traced through 60, 100,
// 110, 60 and 110 against a cost of 100, which gives two crossings and so two toasts.
TEST(HudBadges, PrestigeBadgeAndToastOnEveryCrossingOfTheCost) {
    HudWorld h;
    Node& badge = h.Find("PrestigeBadge");
    // Counts matching messages in the whole list, so toasts about other things would not disturb
    // the result. The comparison adds 1 for a match and 0 otherwise.
    auto prestigeToasts = [&] {
        int n = 0;
        for (const auto& toast : h.hud->notifications().allNotifications)
            n += toast.message == "Prestige\navailable";
        return n;
    };
    // Until prestige exists nothing lights it.
    h.w.game->EarnCash(1000, false);
    EXPECT_FALSE(badge.visible);

    // Empties the wallet before the hooks are set. With the 1000 still there the cost of 100 would
    // already be met, and the first crossing could not be watched.
    h.w.game->SpendCash(1000);
    h.hud->prestigeAvailableHook = [] { return true; };
    h.hud->prestigeCostHook = [] { return 100.0; };
    h.w.game->EarnCash(60, false);
    EXPECT_FALSE(badge.visible);
    // 60 and 40 make exactly 100: reaching the cost is enough, it need not be exceeded.
    h.w.game->EarnCash(40, false);
    EXPECT_TRUE(badge.visible);
    EXPECT_EQ(prestigeToasts(), 1);
    // 110 is still above the cost, so the badge stays lit and no second toast may appear.
    h.w.game->EarnCash(10, false);
    EXPECT_EQ(prestigeToasts(), 1);
    // 110 less 50 is 60, below the cost again, which rearms the toast for the next crossing.
    h.w.game->SpendCash(50);
    EXPECT_FALSE(badge.visible);
    h.w.game->EarnCash(50, false);
    EXPECT_TRUE(badge.visible);
    EXPECT_EQ(prestigeToasts(), 2);

    // A closed tutorial gate leaves the badge as it was.
    h.gates->Close("PRESTIGE");
    // The wallet falls to 10, which would put the badge out if the gate were open.
    h.w.game->SpendCash(100);
    EXPECT_TRUE(badge.visible);
}

// Earning stars is what makes the HUD look again, so each change of hook or gate is followed by
// another earning. The three rounds are no levellable skill, a skill behind a closed gate, and
// both conditions met.
TEST(HudBadges, SkillBadgeNeedsALevellableSkillAndTheAchievementsGate) {
    HudWorld h;
    Node& badge = h.Find("SkillBadge");
    h.w.game->EarnStars(5);
    EXPECT_FALSE(badge.visible);
    h.hud->skillCanLevelHook = [] { return true; };
    h.gates->Close("ACHIEVEMENTS");
    h.w.game->EarnStars(5);
    EXPECT_FALSE(badge.visible);
    h.gates->Open("ACHIEVEMENTS");
    h.w.game->EarnStars(5);
    EXPECT_TRUE(badge.visible);
    // Exactly one toast also proves that the two blocked rounds raised none.
    ASSERT_EQ(h.hud->notifications().allNotifications.size(), 1u);
    EXPECT_EQ(h.hud->notifications().allNotifications[0].message, "Skill upgrade\navailable");
}

// The lab badge lights in two situations: no research is on record and one can start, or a
// recorded one is no longer running. The shop badge depends on the affordable offer alone.
TEST(HudBadges, LabAndShopBadgesOnDiamondChanges) {
    struct Case {
        bool record, running, canStart, offer;
        bool lab, shop;
    };
    const std::vector<Case> cases = {
        {false, false, false, false, false, false},
        {false, false, true, false, true, false},  // research can start
        {true, true, true, false, false, false},   // running: nothing to collect yet
        {true, false, false, true, true, true},    // finished, waiting; an affordable offer
    };
    for (const Case& c : cases) {
        // Prints the four input flags as the trace, since these cases have no name to tell them
        // apart.
        SCOPED_TRACE(::testing::PrintToString(std::vector<bool>{c.record, c.running, c.canStart, c.offer}));
        HudWorld h;
        // The hooks must be in place before the diamond is earned, because that earning is what
        // refreshes both badges and no frame follows.
        h.hud->researchRecordExistsHook = [c] { return c.record; };
        h.hud->researchRunningHook = [c] { return c.running; };
        h.hud->researchCanStartHook = [c] { return c.canStart; };
        h.hud->boosterOfferAffordableHook = [c] { return c.offer; };
        h.w.game->EarnMegaCoins(1);
        EXPECT_EQ(h.Find("LabBadge").visible, c.lab);
        EXPECT_EQ(h.Find("ShopBadge").visible, c.shop);
    }
}

TEST(HudBadges, StockFullButtonFollowsTheStock) {
    HudWorld h;
    Node& button = h.Find("StockFullButton");
    harbour::HarbourStock& stock = h.w.harbour->harbourStock;
    EXPECT_FALSE(button.visible);
    // A capacity of two lets one test cover both sides: 1 of 2 keeps the button hidden, 2 of 2
    // shows it. Both checks come straight after the delivery, without a frame.
    stock.maxContainers = 2;
    h.w.Deliver(1);
    EXPECT_FALSE(button.visible);
    h.w.Deliver(1);
    EXPECT_TRUE(button.visible);
    // Selling raises no stock event; the next frame catches up.
    stock.SellAllContainers(1);
    h.Frame(0.01f);
    EXPECT_FALSE(button.visible);
}

// The world manager is added after the HUD was built, so the HUD has to find it while running and
// not just during Build. The mark is a plain flag, hence a frame after setting it.
TEST(HudBadges, WorldBadgeFollowsTheWorldMapMark) {
    HudWorld h;
    auto& worlds = h.w.app.activeScene()->Add<factories::WorldManager>();
    h.Frame(0.01f);
    EXPECT_FALSE(h.Find("WorldBadge").visible);
    worlds.worldMapNotification = true;
    h.Frame(0.01f);
    EXPECT_TRUE(h.Find("WorldBadge").visible);
}

// Three buttons lead to the same shop popup and differ by the anchor passed to onInitPopUp: COINS
// for the shop and diamonds buttons, BOOSTER for the booster shop. The skill, world and lab popups
// are expected without the dimmed background.
TEST(HudButtons, EachButtonOpensItsPopUp) {
    struct Case {
        const char* button;
        const char* popUp;
        bool background;
        const char* anchor;
    };
    const std::vector<Case> cases = {
        {"SettingsButton", "SettingsPopUp", true, ""},  {"ShopButton", "ShopPopUp", true, "COINS"},
        {"DiamondsButton", "ShopPopUp", true, "COINS"}, {"BoosterShopButton", "ShopPopUp", true, "BOOSTER"},
        {"SkillButton", "SkillsPopUp", false, ""},      {"BoosterButton", "BoostPopUp", true, ""},
        {"MedalsButton", "MedalsPopUp", true, ""},      {"WorldButton", "WorldPopUp", false, ""},
        {"LabButton", "LabPopUp", false, ""},           {"PrestigeButton", "PrestigePopUp", true, ""},
        {"HarbourButton", "StockPopUp", true, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        HudWorld h;
        std::string initialised, anchor;
        h.hud->onInitPopUp = [&](const std::string& pName, const std::string& pAnchor) {
            initialised = pName;
            anchor = pAnchor;
        };
        ASSERT_TRUE(h.root.PressByName(c.button));
        EXPECT_EQ(h.OpenPopUp(), c.popUp);
        // For cases with an empty anchor this is the check that proves the callback ran, since the
        // anchor string starts out empty anyway.
        EXPECT_EQ(initialised, c.popUp);
        EXPECT_EQ(anchor, c.anchor);
        EXPECT_EQ(h.popups->popUpBackground->visible, c.background);
        EXPECT_TRUE(h.popups->_canClose);
    }
}

TEST(HudButtons, HarbourButtonWaitsForItsTutorialGate) {
    HudWorld h;
    h.gates->Close("HARBOURBUTTON");
    // The result of the press is left unchecked. What counts is that no popup opens and that the
    // manager doesn't believe it is showing one.
    h.root.PressByName("HarbourButton");
    EXPECT_EQ(h.OpenPopUp(), "");
    EXPECT_FALSE(h.popups->showingPopUp);
}

TEST(HudButtons, HarbourButtonShowsTheStockCount) {
    HudWorld h;
    h.w.Deliver(1);
    h.Frame(0.01f);
    // Ties the button to the stock's own text, while the next line fixes the wording: one
    // container delivered out of a capacity of 25.
    EXPECT_EQ(h.Find("HarbourButton/StockText").text, h.w.harbour->harbourStock.stockText);
    EXPECT_EQ(h.Find("StockText").text, "1/25");
}

// The request is left with PendingPopups, and the HUD turns it into a confirm overlay on its next
// frame. Confirming leads on to the shop popup.
TEST(HudButtons, NoDiamondsDialogOffersTheShop) {
    HudWorld h;
    h.pending->ShowNotEnoughDiamonds();
    h.Frame(0.01f);
    // An assertion that stops the test, because the lines below use the confirm overlay through a
    // pointer.
    ASSERT_EQ(h.OpenOverlay(), "ConfirmOverlayPopUp");
    auto* confirm = h.popups->GetPopUpOverlayAs<PopUpOverlayConfirm>("ConfirmOverlayPopUp");
    EXPECT_EQ(confirm->descriptionText->text,
              "You don't have enough diamonds...\n<b>Do you want to visit the shop?");
    EXPECT_EQ(confirm->headlineText->text, "Diamonds");
    EXPECT_TRUE(h.popups->popUpOverlayBackground->visible);
    confirm->ConfirmButton();
    EXPECT_EQ(h.OpenPopUp(), "ShopPopUp");

    // Shown once per request.
    h.popups->RemovePopUpsOverlay();
    // If the request were not used up when first shown, this frame would bring the overlay back.
    h.Frame(0.01f);
    EXPECT_EQ(h.OpenOverlay(), "");
}

// Flags left false must hide their buttons, so the table lists the hidden nodes as well as the
// shown ones.
TEST(HudVisibility, VisibilitySetShowsExactlyItsButtons) {
    HudWorld h;
    ButtonVisibilityPopUp set;
    set.cash = true;
    set.orderButton = true;
    set.medalButton = true;
    set.assistantButton = true;
    h.hud->SetButtonVisibility(set);
    const std::vector<std::pair<const char*, bool>> expected = {
        {"IdleCashButton", false}, {"CashButton", true},      {"DiamondsButton", false},
        {"SettingsButton", false}, {"BoosterButton", false},  {"WorldButton", false},
        {"ShopButton", false},     {"SkillButton", false},    {"LabButton", false},
        {"MedalsButton", true},    {"PrestigeButton", false}, {"Notices", false},
        {"OrderButton", true},
    };
    for (const auto& [name, visible] : expected) EXPECT_EQ(h.Find(name).visible, visible) << name;
}

TEST(HudVisibility, FocusLiftsTheSetAboveThePopUpBackground) {
    HudWorld h;
    Node& front = h.Find("HUDFront");
    Node& back = h.Find("HUD");
    PopUpBase& shop = *h.popups->GetPopUp("ShopPopUp");
    // The popup's button set has to be filled in before MakePopUp, which is what moves the chosen
    // buttons to the front layer.
    shop.buttonsConfig.megaCoins = true;
    shop.buttonsConfig.cash = true;
    h.popups->MakePopUp("ShopPopUp", POPUPANIMATION::NONE, true, true);
    EXPECT_EQ(h.Find("DiamondsButton").Parent(), &front);
    EXPECT_EQ(h.Find("CashButton").Parent(), &front);
    EXPECT_EQ(h.Find("ShopButton").Parent(), &back);
    // Drawn above the popup layer, so still pressable over the dimmed background.
    h.root.Layout(&h.camera);
    // Draw layers and rectangles come from the layout pass, and no frame runs in this test, so the
    // layout is called by hand after the buttons change parent.
    EXPECT_GT(h.Find("DiamondsButton").drawLayer, h.popups->popUpBackground->drawLayer);
    EXPECT_EQ(h.root.HitTest(h.Find("DiamondsButton").rect.Center()), &h.Find("DiamondsButton"));

    // A popup with a front layer of its own takes the buttons there; the rest go back.
    Node& ownFront = h.popups->GetPopUp("StockPopUp")->rect->AddChild("Front");
    ButtonVisibilityPopUp order;
    order.orderButton = true;
    // A new focus replaces the former one instead of adding to it: the diamonds and cash buttons
    // were not in this set, so they return to the HUD layer.
    h.hud->SetButtonFocus(order, &ownFront);
    EXPECT_EQ(h.Find("OrderButton").Parent(), &ownFront);
    EXPECT_EQ(h.Find("DiamondsButton").Parent(), &back);
    EXPECT_EQ(h.Find("CashButton").Parent(), &back);
}

// The callback pays the player, so it must run once and on time even if the source is out of view
// and there is nothing to animate. Vec2 sources are points on the canvas, Vec3 sources are points
// in the world.
TEST(HudFlyIns, CallbacksRunAfterTheirFixedDelay) {
    struct Case {
        const char* name;
        float delay;
        std::function<void(Hud&, std::function<void()>)> make;
    };
    const platform::Vec2 onCanvas{540, 900};
    const platform::Vec3 offMap{1000, 1000, 0};
    const std::vector<Case> cases = {
        {"cash from the HUD", 1.0f, [&](Hud& h, auto cb) { h.MakeCashAnimation(10, onCanvas, cb); }},
        {"cash off screen", 1.0f, [&](Hud& h, auto cb) { h.MakeCashAnimation(10, offMap, cb); }},
        {"diamonds", 1.25f, [&](Hud& h, auto cb) { h.MakeMegaCoinAnimation(5, onCanvas, cb); }},
        {"diamonds off screen", 1.25f, [&](Hud& h, auto cb) { h.MakeMegaCoinAnimation(5, offMap, cb); }},
        {"stars", 1.0f, [&](Hud& h, auto cb) { h.MakeStarAnimation(25, onCanvas, cb); }},
        {"stars off canvas", 1.0f,
         [&](Hud& h, auto cb) {
             h.MakeStarAnimation(25, platform::Vec2{-50, 10}, cb);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HudWorld h;
        int paid = 0;
        c.make(*h.hud, [&] { ++paid; });
        // The checks bracket the delay by a few frames of 0.01 seconds. For diamonds, with 1.25
        // seconds, nothing is paid at 1.22 and one payment is made by 1.27.
        h.Run(c.delay - 0.03);
        EXPECT_EQ(paid, 0);
        h.Run(0.05);
        EXPECT_EQ(paid, 1);
        // Two more seconds would expose a callback that repeats, and they leave time for the
        // flying nodes to be released.
        h.Run(2);
        EXPECT_EQ(paid, 1);
        EXPECT_EQ(h.hud->ActiveFlyIns(), 0);
    }
}

// Complements the delay test: a source out of view still pays later, but starts no flying node and
// no particles.
TEST(HudFlyIns, OffScreenSourceShowsNothing) {
    HudWorld h;
    h.hud->MakeCashAnimation(10, platform::Vec3{1000, 1000, 0}, [] {});
    h.hud->MakeMegaCoinAnimation(10, platform::Vec3{1000, 1000, 0}, [] {});
    EXPECT_EQ(h.hud->ActiveFlyIns(), 0);
    EXPECT_TRUE(h.visuals->spawned.empty());
}

TEST(HudFlyIns, CashFromTheHudSparklesAndFliesItsAmount) {
    HudWorld h;
    h.hud->MakeCashAnimation(1500, platform::Vec2{300, 1200}, [] {});
    ASSERT_EQ(h.visuals->spawned.size(), 1u);
    EXPECT_EQ(h.visuals->spawned[0].name, "MoneyParticles");
    EXPECT_FLOAT_EQ(h.visuals->spawned[0].point.x, 300);
    EXPECT_EQ(h.hud->ActiveFlyIns(), 1);
    // The flying amount uses the compact notation with a plus sign and no dollar sign.
    EXPECT_EQ(h.Find("FlyIn_0").text, "+1.50k");
    // The flight takes one second. The node is hidden on landing but keeps its last offset, so the
    // landing point can still be compared with the icon.
    h.Run(1.05);
    EXPECT_FALSE(h.Find("FlyIn_0").visible);
    const platform::Vec2 icon = h.Find("CashIcon").rect.Center();
    EXPECT_NEAR(h.Find("FlyIn_0").offset.x, icon.x, 0.01);
    EXPECT_NEAR(h.Find("FlyIn_0").offset.y, icon.y, 0.01);
}

TEST(HudFlyIns, DiamondsBurstThenLandOnTheirCounter) {
    HudWorld h;
    const platform::Vec2 source{540, 1000};
    h.hud->MakeMegaCoinAnimation(5, source, [] {});
    // Ten icons and the amount.
    EXPECT_EQ(h.hud->ActiveFlyIns(), Hud::kFlyInIcons + 1);
    EXPECT_FLOAT_EQ(h.Find("FlyIn_0").scale.x, Hud::kFlyInStartScale);
    // Stops 0.02 seconds before the burst ends, while the icons are still spread around the source
    // and haven't set off for the counter.
    h.Run(Hud::kMegaCoinBurstSeconds - 0.02);
    // Mid-burst: near the source, inside the burst range.
    Node& first = h.Find("FlyIn_0");
    EXPECT_LE(std::fabs(first.offset.x - source.x), Hud::kBurstRange);
    EXPECT_LE(std::fabs(first.offset.y - source.y), Hud::kBurstRange);
    // The first 0.02 seconds finish the burst, then comes the whole flight, and the last 0.02
    // seconds are a margin for landing.
    h.Run(0.02 + Hud::kMegaCoinFlightSeconds + 0.02);
    const platform::Vec2 icon = h.Find("DiamondIcon").rect.Center();
    for (int i = 0; i < Hud::kFlyInIcons; ++i) {
        Node& node = h.Find("FlyIn_" + std::to_string(i));
        EXPECT_FALSE(node.visible);
        EXPECT_NEAR(node.offset.x, icon.x, 0.01);
        EXPECT_NEAR(node.offset.y, icon.y, 0.01);
        // Icons start at kFlyInStartScale and must have reached full size by the time they land.
        EXPECT_FLOAT_EQ(node.scale.x, 1);
    }
}

TEST(HudCamera, DragScrollsAndStopsAtTheBorders) {
    HudWorld h;
    // A small border of one unit each way lets short drags reach the edge.
    h.hud->cameraController().SetBorderRectangle(-1, -1, 1, 1);
    h.input.Begin(0, {540, 900});
    h.Input();
    // The first move only takes hold of the camera.
    h.input.Move(0, {540, 900});
    h.Input();
    EXPECT_FLOAT_EQ(h.camera.position.x, 0);
    // 240 pixels a scene unit on the reference canvas: 120 pixels move half a unit.
    h.input.Move(0, {420, 900});
    h.Input();
    EXPECT_NEAR(h.camera.position.x, 0.5f, 1e-4);
    // 2420 more pixels would be about ten units, so the border at 1 has to stop the camera.
    h.input.Move(0, {-2000, 900});
    h.Input();
    EXPECT_NEAR(h.camera.position.x, 1.0f, 1e-4);
    // Only y changes now. 3900 pixels would be 16.25 units, and the camera stops at the lower
    // border instead.
    h.input.Move(0, {-2000, -3000});
    h.Input();
    EXPECT_NEAR(h.camera.position.y, -1.0f, 1e-4);
    h.input.End(0);
    h.Input();
    // 200 frames of 0.02 seconds are four seconds after the finger lifts. Any movement left over
    // from the drag must not carry the camera off the borders.
    for (int i = 0; i < 200; ++i) h.Input();
    EXPECT_NEAR(h.camera.position.x, 1.0f, 1e-4);
    EXPECT_NEAR(h.camera.position.y, -1.0f, 1e-4);
}

// The popup, overlay or gate is set up before the finger goes down, so the whole touch from press
// to lift happens while scrolling is blocked.
TEST(HudCamera, NoScrollingBehindAPopUpOrAClosedGate) {
    struct Case {
        const char* name;
        std::function<void(HudWorld&)> setUp;
    };
    const std::vector<Case> cases = {
        {"popup open",
         [](HudWorld& h) { h.popups->MakePopUp("ShopPopUp", POPUPANIMATION::NONE, true, true); }},
        {"overlay open", [](HudWorld& h) { h.popups->MakePopUpOverlay("RateOverlayPopUp", true); }},
        {"gate closed", [](HudWorld& h) { h.gates->Close("CAMERASCROLL"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HudWorld h;
        c.setUp(h);
        h.input.Begin(0, {540, 900});
        h.Input();
        h.input.Move(0, {300, 700});
        h.Input();
        h.input.End(0);
        h.Input();
        EXPECT_FLOAT_EQ(h.camera.position.x, 0);
        EXPECT_FLOAT_EQ(h.camera.position.y, 0);
    }
}

// The finger is not lifted, and Run passes no touches to the HUD, so the ring has to fade by time
// alone.
TEST(HudCamera, TapsLeaveARingThatFades) {
    HudWorld h;
    h.input.Begin(0, {100, 200});
    h.Input();
    Node& ring = h.Find("TouchRing_0");
    EXPECT_TRUE(ring.visible);
    EXPECT_FLOAT_EQ(ring.offset.x, 100);
    EXPECT_FLOAT_EQ(ring.offset.y, 200);
    h.Run(Hud::kTouchRingSeconds + 0.05);
    EXPECT_FALSE(ring.visible);
}

// The targets are world positions, which the isometric projection turns into scene points before
// they are compared with the camera. They are looked up after the setup below, so they see the
// moved points.
TEST(HudCamera, OrderButtonAndNoticesGlideToTheirPoints) {
    struct Case {
        const char* button;
        std::function<platform::Vec3(HudWorld&)> target;
    };
    const std::vector<Case> cases = {
        {"OrderButton", [](HudWorld& h) { return h.w.harbour->collectFocusPoint; }},
        {"StockFullButton", [](HudWorld& h) { return h.w.harbour->stockFullFocusPoint; }},
        {"FactoryUnlockButton", [](HudWorld& h) { return h.w.world.factories[0]->position; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        HudWorld h;
        h.w.harbour->stockFullFocusPoint = {-3, 2, 0};
        h.w.world.factories[0]->position = {5, -1, 0};
        // With a capacity of zero an empty stock already counts as full. The update is raised by
        // hand because nothing is delivered.
        h.w.harbour->harbourStock.maxContainers = 0;
        h.w.harbour->harbourStock.CallOnStockUpdate();
        h.w.world.factories[0]->view.offerVisible = true;
        // The fixture adds the area manager without any configs, so it gets those of the test
        // world before the frame that brings up the unlock notice.
        h.area->allFactoryConfigs = h.w.world.allFactoryConfigs;
        h.area->nextFactoryMarkerVisible = true;
        h.Frame(0.01f);
        ASSERT_TRUE(h.root.PressByName(c.button));
        const platform::Vec2 expected = h.camera.iso.ToScene(c.target(h));
        // The glide must still be running after 0.25 seconds and be over after 0.55.
        h.Run(0.25);
        EXPECT_TRUE(h.hud->cameraController().isAnimating);
        h.Run(0.3);
        EXPECT_FALSE(h.hud->cameraController().isAnimating);
        EXPECT_NEAR(h.camera.position.x, expected.x, 1e-4);
        EXPECT_NEAR(h.camera.position.y, expected.y, 1e-4);
    }
}

// An open popup stays open beneath the quit question, while an open overlay is kept and not
// replaced by it.
TEST(HudBackKey, AsksToQuitUnlessAnOverlayIsOpen) {
    struct Case {
        const char* name;
        std::function<void(HudWorld&)> setUp;
        const char* overlay;
        const char* popUp;
    };
    const std::vector<Case> cases = {
        {"nothing open", [](HudWorld&) {}, "QuitOverlayPopUp", ""},
        {"popup open",
         [](HudWorld& h) { h.popups->MakePopUp("ShopPopUp", POPUPANIMATION::NONE, true, true); },
         "QuitOverlayPopUp", "ShopPopUp"},
        {"overlay open", [](HudWorld& h) { h.popups->MakePopUpOverlay("RateOverlayPopUp", true); },
         "RateOverlayPopUp", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HudWorld h;
        c.setUp(h);
        h.input.PressBack();
        h.Input();
        EXPECT_EQ(h.OpenOverlay(), c.overlay);
        EXPECT_EQ(h.OpenPopUp(), c.popUp);
    }
}

TEST(HudPirate, OfferedAfterThreeMinutesWhenAdvertsAreAvailable) {
    HudWorld h(true);
    Node& button = h.Find("CashPirateButton");
    EXPECT_FALSE(button.visible);
    // Frames of half a second keep the three minutes cheap. 179.5 seconds is just short of 180,
    // and one more second passes it.
    h.Run(179.5, 0.5f);
    EXPECT_FALSE(button.visible);
    h.Run(1, 0.5f);
    EXPECT_TRUE(button.visible);
    // The availability event is static and takes effect at once, without a frame. Since the wait
    // is already over, turning adverts back on shows the button again.
    services::AdsManager::OnAdsAvailableUpdate.Raise(false);
    EXPECT_FALSE(button.visible);
    services::AdsManager::OnAdsAvailableUpdate.Raise(true);
    EXPECT_TRUE(button.visible);

    // Pressing opens the pirate; closing it hides the button and starts the wait again.
    harbour::CashPirate pirate;
    h.hud->HookCashPirate(pirate);
    ASSERT_TRUE(h.root.PressByName("CashPirateButton"));
    EXPECT_EQ(h.OpenOverlay(), "PirateOverlayPopUp");
    // The overlay in the fixture is a plain one under the pirate's name, so the test opens and
    // closes the pirate itself to raise what the HUD listens for.
    pirate.Open();
    pirate.Close();
    EXPECT_FALSE(button.visible);
    // Adverts becoming available during the new wait must not cut it short.
    services::AdsManager::OnAdsAvailableUpdate.Raise(true);
    EXPECT_FALSE(button.visible);
    h.Run(179.5, 0.5f);
    EXPECT_FALSE(button.visible);
    h.Run(1, 0.5f);
    EXPECT_TRUE(button.visible);
    // The pirate was declared after the world and is destroyed before it. Dropping the HUD here
    // ends its link to the pirate while both still exist.
    h.hud.reset();
}

// The 200 seconds use up the wait, so adverts are the one condition missing, and the event alone
// is enough to show the button.
TEST(HudPirate, NotOfferedWithoutAdverts) {
    HudWorld h(false);
    Node& button = h.Find("CashPirateButton");
    h.Run(200, 0.5f);
    EXPECT_FALSE(button.visible);
    services::AdsManager::OnAdsAvailableUpdate.Raise(true);
    EXPECT_TRUE(button.visible);
}

TEST(HudOrderButton, ShowsTheWaitThenTheOrder) {
    HudWorld h;
    h.Frame(0.01f);
    EXPECT_TRUE(h.Find("Order").visible);
    EXPECT_FALSE(h.Find("Wait").visible);
    EXPECT_EQ(h.Find("Bar").text, "0/5");
    EXPECT_EQ(h.Find("RewardText").text, "+25<sprite=4>");

    // The timer is set in minutes: the order returns after 12 * 60 seconds further down.
    h.w.harbour->harbourOrderTimer->SetTimer(12);
    h.Frame(0.01f);
    EXPECT_TRUE(h.Find("Wait").visible);
    EXPECT_FALSE(h.Find("Order").visible);
    EXPECT_EQ(h.Find("WaitText").text, h.w.harbour->orderButton.waitText);
    // Searching backwards from position 0 tests for a prefix. One frame has already been taken off
    // the 12 minutes, so the text starts with 11 minutes; the seconds are left open.
    EXPECT_EQ(h.Find("WaitText").text.rfind("in 11m", 0), 0u);
    EXPECT_FLOAT_EQ(h.Find("OrderButton/Content").offset.x, XPButton::xWait);

    // One second beyond the wait, so the slide back to the order has also ended and offset and
    // scale can be compared with their final values.
    h.Run(12 * 60 + 1, 0.5f);
    EXPECT_TRUE(h.Find("Order").visible);
    EXPECT_FALSE(h.Find("Wait").visible);
    EXPECT_EQ(h.Find("Bar").text, "0/5");
    EXPECT_FLOAT_EQ(h.Find("Bar").barFill, 0);
    EXPECT_FLOAT_EQ(h.Find("OrderButton/Content").offset.x, XPButton::xOrder);
    EXPECT_FLOAT_EQ(h.Find("Captain").scale.x, 1);
}

// Every shown part of the order button that draws lies within the button, and so on the canvas, both
// while the next ship is awaited and once its order shows.
void ExpectInside(const Node& pNode, const Rect& pButton, const std::string& pWhen) {
    // A hidden node hides its children too, so the whole branch is skipped.
    if (!pNode.visible) return;
    // Only what draws counts: the holders that slide are bare.
    const bool draws = pNode.icon != ICON::NONE || !pNode.text.empty() || pNode.fill.a > 0 || pNode.showBar;
    if (draws && pNode.rect.width > 0 && pNode.rect.height > 0) {
        // The bounds are checked sideways, the direction in which the content slides between
        // waiting and order.
        EXPECT_GE(pNode.rect.x, pButton.x) << pNode.name << " " << pWhen;
        EXPECT_LE(pNode.rect.Right(), pButton.Right()) << pNode.name << " " << pWhen;
        EXPECT_GE(pNode.rect.x, 0) << pNode.name << " " << pWhen;
    }
    // Children are measured against the button itself and not against their parent, which may be a
    // holder that has slid.
    for (const auto& child : pNode.Children()) ExpectInside(*child, pButton, pWhen);
}

TEST(HudOrderButton, ItsPartsStayWithinTheButton) {
    HudWorld h;
    h.Frame(0.01f);
    const Node& button = h.Find("OrderButton");
    // Hidden parts are skipped by the check, so each state is asserted first. Otherwise the check
    // could pass without having measured the parts it is meant for.
    ASSERT_TRUE(h.Find("Order").visible);
    ExpectInside(button, button.rect, "with the order");

    h.w.harbour->harbourOrderTimer->SetTimer(12);
    h.Frame(0.01f);
    ASSERT_TRUE(h.Find("Wait").visible);
    ExpectInside(button, button.rect, "while waiting");

    h.Run(12 * 60 + 1, 0.5f);
    ASSERT_TRUE(h.Find("Order").visible);
    ExpectInside(button, button.rect, "with the next order");
}

// What a player reads or presses on the HUD, with every notice and badge that can show shown.
void CollectReadable(const Node& pNode, std::vector<const Node*>& pOut) {
    if (!pNode.visible || pNode.name == "TouchLayer") return;
    // Bare icons and empty rectangles are not collected, but the children of such nodes are still
    // visited.
    if ((pNode.pressable || !pNode.text.empty()) && pNode.rect.width > 0 && pNode.rect.height > 0)
        pOut.push_back(&pNode);
    for (const auto& child : pNode.Children()) CollectReadable(*child, pOut);
}

bool IsAncestor(const Node* pAncestor, const Node* pNode) {
    // Starts at the parent, so a node doesn't count as its own ancestor.
    for (const Node* n = pNode->Parent(); n != nullptr; n = n->Parent())
        if (n == pAncestor) return true;
    return false;
}

bool Overlap(const Rect& a, const Rect& b) {
    // The comparisons are strict, so rectangles that share an edge don't overlap: one ending at x
    // = 100 and one starting at 100 may sit side by side.
    return a.x < b.Right() && b.x < a.Right() && a.y < b.Bottom() && b.y < a.Bottom();
}

TEST(HudLayout, NothingOverlapsAtThePortraitCanvasAndAtThreeByFour) {
    struct Case {
        const char* name;
        float width, height;
    };
    // The reference phone canvas, and a 3:4 tablet canvas either as wide or as tall.
    const Case cases[] = {
        {"1080 x 1920", 1080, 1920}, {"1440 x 1920", 1440, 1920}, {"1080 x 1440", 1080, 1440}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HudWorld h;
        // Stars are shown in full, so five digits make a wide text. The member is set directly,
        // hence the explicit text update.
        h.w.game->currentStars = 12345;
        h.hud->UpdateStarsText();
        // Shows notices and badges together, whatever the game state says. No frame may follow,
        // because the HUD would set their visibility from the game again; the layout alone is run
        // below.
        for (const char* name : {"FactoryUnlockButton", "StockFullButton", "CashPirateButton", "ShopBadge",
                                 "SkillBadge", "LabBadge", "MedalAlert", "WorldBadge", "PrestigeBadge"})
            h.Find(name).visible = true;
        h.hud->worldNameText->text = "VEVO ZARODU";
        h.camera.canvasWidth = c.width;
        h.camera.canvasHeight = c.height;
        // The aspect has to be kept in step with the two sizes, for example 1440 / 1920 = 0.75.
        h.camera.aspect = c.width / c.height;
        h.root.Layout(&h.camera);

        std::vector<const Node*> nodes;
        CollectReadable(*h.hud->buttonBackgroundContainer, nodes);
        CollectReadable(*h.hud->buttonForegroundContainer, nodes);
        // Guards against passing on an empty or nearly empty list, in which nothing could overlap.
        ASSERT_GT(nodes.size(), 15u);
        const Rect canvas{0, 0, c.width, c.height};
        for (std::size_t i = 0; i < nodes.size(); ++i) {
            const Rect& r = nodes[i]->rect;
            EXPECT_TRUE(r.x >= canvas.x && r.y >= canvas.y && r.Right() <= canvas.Right() &&
                        r.Bottom() <= canvas.Bottom())
                << nodes[i]->Path() << " leaves the canvas";
            // Starting after i compares each pair once and no node with itself.
            for (std::size_t j = i + 1; j < nodes.size(); ++j) {
                // A label lies within its own button by design, so pairs in which one node
                // contains the other are left out.
                if (IsAncestor(nodes[i], nodes[j]) || IsAncestor(nodes[j], nodes[i])) continue;
                EXPECT_FALSE(Overlap(r, nodes[j]->rect))
                    << nodes[i]->Path() << " overlaps " << nodes[j]->Path();
            }
        }
    }
}

TEST(HudLayout, TheCashButtonShowsTheCashIconOnce) {
    HudWorld h;
    int icons = 0;
    // Held in a std::function so that the lambda can call itself for the children. It counts an
    // icon drawn by a node as well as the sprite tag inside a text, since either puts the cash
    // icon on the button.
    std::function<void(const Node&)> count = [&](const Node& pNode) {
        if (!pNode.visible) return;
        if (pNode.icon == ICON::CASH) ++icons;
        for (std::size_t at = pNode.text.find("<sprite=0>"); at != std::string::npos;
             at = pNode.text.find("<sprite=0>", at + 1))
            ++icons;
        for (const auto& child : pNode.Children()) count(*child);
    };
    count(h.Find("CashButton"));
    EXPECT_EQ(icons, 1);
}

}  // namespace
}  // namespace ferro::ui
