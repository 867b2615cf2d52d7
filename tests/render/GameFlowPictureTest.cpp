// The game as the desktop shows it: the session runs the intro and the world, the frame
// renderer and the software rasteriser paint it, and the picture is read back.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "RenderTestAtlas.h"
#include "core/App.h"
#include "platform/KeyValueStore.h"
#include "platform/Log.h"
#include "platform/MemoryStore.h"
#include "render/FrameRenderer.h"
#include "render/SoftwareRasterizer.h"
#include "session/GameSession.h"
#include "session/IntroManager.h"
#include "ui/Camera.h"
#include "ui/Node.h"
#include "ui/UiTypes.h"
#include "ui/WorldUi.h"

namespace ferro::render {
namespace {

using testing::SharedAtlas;

constexpr float kFrame = 1.0f / 60.0f;
constexpr int kIntroFrameLimit = 60 * 30;

struct Played {
    SoftwareRasterizer picture;
    std::unique_ptr<session::GameSession> session;
    std::vector<std::string> missed;  // presses that never found their button
};

// The middle of a node as last laid out, where a finger presses it.
platform::Vec2 Centre(const ui::Node& pNode) {
    return {pNode.rect.x + pNode.rect.width * 0.5f, pNode.rect.y + pNode.rect.height * 0.5f};
}

void Paint(FrameRenderer& pFrames, session::GameSession& pSession, SoftwareRasterizer& pPicture) {
    pFrames.Render(pSession.World(), pSession.Camera(), pSession.Root(), kFrame);
    pPicture.Resize(540, 960);
    pPicture.Clear(ui::Color{0, 0, 0, 255});
    pPicture.Draw(pFrames.list(), SharedAtlas());
}

// A map button the camera does not show is brought into view, as a player drags the map to it.
void ShowOnScreen(session::GameSession& pSession, const std::string& pName) {
    ui::WorldUi* worldUi = pSession.Ui();
    ui::Node* node = worldUi != nullptr ? worldUi->root().FindOrNull(pName) : nullptr;
    while (node != nullptr && !node->worldAnchored) node = node->Parent();
    if (node == nullptr || worldUi->camera().IsViewable(node->mapPoint)) return;
    worldUi->camera().position = worldUi->camera().iso.ToScene(node->mapPoint);
    worldUi->root().InvalidateLayout();
}

// Opens world 1 on a fresh save, taps ACCEPT where it is drawn, plays the frames and makes the
// presses one after the other, each as soon as its button can be pressed; paints the last frame
// at half the canvas size.
// pGeneral, when given, is the general record the save starts with.
void Play(int pWorldFrames, const std::vector<std::string>& pPresses, Played& pOut,
          const std::string& pGeneral = "") {
    session::GameSessionOptions options;
    options.store = std::make_unique<platform::MemoryStore>();
    if (!pGeneral.empty()) options.store->SetString("General", pGeneral);
    options.world = 1;
    options.systemClock = false;
    pOut.session = std::make_unique<session::GameSession>(std::move(options));
    session::GameSession& session = *pOut.session;
    FrameRenderer frames(SharedAtlas());
    session.Start();
    for (int i = 0; session.Intro() != nullptr && i < kIntroFrameLimit; ++i) {
        session.Frame(kFrame);
        if (session.Intro() != nullptr && session.Intro()->ConsentShown())
            session.Root()->Tap(Centre(*session.Root()->FindOrNull("AcceptButton")));
    }
    ASSERT_NE(session.World(), nullptr) << session.loadError();
    std::size_t next = 0;
    for (int i = 0; i < pWorldFrames; ++i) {
        session.Frame(kFrame);
        if (next < pPresses.size() && i + 1 < pWorldFrames) {
            ShowOnScreen(session, pPresses[next]);
            if (session.Press(pPresses[next])) ++next;
        }
        frames.Render(session.World(), session.Camera(), session.Root(), kFrame);
    }
    pOut.missed.assign(pPresses.begin() + static_cast<std::ptrdiff_t>(next), pPresses.end());
    pOut.picture.Resize(540, 960);
    pOut.picture.Clear(ui::Color{0, 0, 0, 255});
    pOut.picture.Draw(frames.list(), SharedAtlas());
}

// Starts the intro of world 1 on a store that holds the consent or not.
std::unique_ptr<session::GameSession> StartIntro(bool pConsentGiven) {
    auto store = std::make_unique<platform::MemoryStore>();
    if (pConsentGiven) store->SetString("GDPR", "True");
    session::GameSessionOptions options;
    options.store = std::move(store);
    options.systemClock = false;
    auto session = std::make_unique<session::GameSession>(std::move(options));
    session->Start();
    return session;
}

// A canvas rectangle as picture pixels, shrunk by a margin on every side.
struct PixelBox {
    int x0, y0, x1, y1;
};
PixelBox Box(const SoftwareRasterizer& pPicture, const ui::Rect& pCanvas, float pMargin = 0) {
    const float s = pPicture.scale();
    return {static_cast<int>((pCanvas.x + pMargin) * s + pPicture.offsetX()),
            static_cast<int>((pCanvas.y + pMargin) * s + pPicture.offsetY()),
            static_cast<int>((pCanvas.x + pCanvas.width - pMargin) * s + pPicture.offsetX()),
            static_cast<int>((pCanvas.y + pCanvas.height - pMargin) * s + pPicture.offsetY())};
}

// Colours told apart at 4 bits a channel, so that the smooth edges of one shape count once.
std::size_t DistinctColours(const SoftwareRasterizer& pPicture, PixelBox pBox) {
    std::set<int> seen;
    for (int y = pBox.y0; y < pBox.y1; ++y)
        for (int x = pBox.x0; x < pBox.x1; ++x) {
            const ui::Color c = pPicture.PixelAt(x, y);
            seen.insert((c.r >> 4) << 8 | (c.g >> 4) << 4 | (c.b >> 4));
        }
    return seen.size();
}

// Every drawn node of the tree lies on the canvas with a real size.
void ExpectOnTheCanvas(const ui::Node& pNode) {
    if (!pNode.visible) return;
    const ui::Rect& r = pNode.rect;
    EXPECT_GE(r.x, 0) << pNode.Path();
    EXPECT_GE(r.y, 0) << pNode.Path();
    EXPECT_LE(r.x + r.width, ui::kCanvasWidth) << pNode.Path();
    EXPECT_LE(r.y + r.height, ui::kCanvasHeight) << pNode.Path();
    EXPECT_GT(r.width, 0) << pNode.Path();
    EXPECT_GT(r.height, 0) << pNode.Path();
    for (const auto& child : pNode.Children()) ExpectOnTheCanvas(*child);
}

bool Inside(const ui::Rect& pInner, const ui::Rect& pOuter) {
    return pInner.x >= pOuter.x && pInner.y >= pOuter.y &&
           pInner.x + pInner.width <= pOuter.x + pOuter.width &&
           pInner.y + pInner.height <= pOuter.y + pOuter.height;
}

bool Near(ui::Color a, ui::Color b) {
    return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b) <= 24;
}

// The share of pixels in the box within a small distance of the colour.
double ShareOf(const SoftwareRasterizer& pPicture, PixelBox pBox, ui::Color pColour) {
    int hits = 0, all = 0;
    for (int y = pBox.y0; y < pBox.y1; ++y)
        for (int x = pBox.x0; x < pBox.x1; ++x, ++all)
            if (Near(pPicture.PixelAt(x, y), pColour)) ++hits;
    return all == 0 ? 0 : static_cast<double>(hits) / all;
}

TEST(GameFlowPicture, WorldOneShowsTheMapAndTheCash) {
    Played played;
    Play(240, {}, played);
    ASSERT_TRUE(played.session);
    const SoftwareRasterizer& picture = played.picture;

    // Between the HUD's top row and its bottom row the map shows ground, roads, trees and the
    // first site with its lock.
    const PixelBox map = Box(picture, ui::Rect{0, 560, 1080, 1000});
    EXPECT_GE(DistinctColours(picture, map), 40u);

    ui::Node* cash = played.session->Root()->FindOrNull("CashText");
    ASSERT_NE(cash, nullptr);
    ASSERT_TRUE(cash->visible);
    EXPECT_FALSE(cash->text.empty());
    // The amount is drawn: the text's box holds its letters over the button, not one flat colour.
    const PixelBox text = Box(picture, cash->rect);
    ASSERT_GT(text.x1 - text.x0, 4);
    ASSERT_GT(text.y1 - text.y0, 4);
    const ui::Color ground = picture.PixelAt(text.x0, text.y0);
    EXPECT_LT(ShareOf(picture, text, ground), 0.95);
    EXPECT_GE(DistinctColours(picture, text), 3u);
}

TEST(GameFlowPicture, PressesOpenTheFirstFactorysPanel) {
    Played before;
    Play(400, {}, before);
    Played played;
    // The unlock overlay plays first; the sell button appears once the factory stands.
    Play(400, {"Factory_0_UnlockOffer", "Factory_0_SellButton"}, played);
    ASSERT_TRUE(played.session);
    EXPECT_TRUE(played.missed.empty()) << "never pressed: " << played.missed.front();

    ui::Node* popUp = played.session->Root()->FindOrNull("FactoryPopUp");
    ASSERT_NE(popUp, nullptr);
    ASSERT_TRUE(popUp->visible);
    ui::Node* panel = popUp->FindOrNull("Panel");
    ASSERT_NE(panel, nullptr);
    // A strip along the panel's top, clear of its title and close button, has the panel's fill;
    // the same strip of the world without the panel does not.
    ui::Rect strip = panel->rect;
    strip.height = 40;
    strip.width -= 160;
    const PixelBox box = Box(played.picture, strip, 12);
    ASSERT_GT(box.x1 - box.x0, 20);
    ASSERT_GT(box.y1 - box.y0, 2);
    EXPECT_GE(ShareOf(played.picture, box, panel->fill), 0.9);
    EXPECT_LT(ShareOf(before.picture, box, panel->fill), 0.5);
}

// A first start as the player sees it: after a second the consent dialog stands in the middle
// of the intro, its texts and buttons drawn in their places, and ACCEPT works where it is drawn.
TEST(GameFlowPicture, FirstStartShowsTheConsentDialogInPlace) {
    auto session = StartIntro(false);
    FrameRenderer frames(SharedAtlas());
    int shownAt = 0;
    for (int i = 1; i <= 120 && shownAt == 0; ++i) {
        session->Frame(kFrame);
        if (session->Intro()->ConsentShown()) shownAt = i;
    }
    ASSERT_GT(shownAt, 0) << "the consent dialog never showed";
    EXPECT_GE(shownAt, 59);
    SoftwareRasterizer picture;
    Paint(frames, *session, picture);

    ui::Node& root = *session->Root();
    ExpectOnTheCanvas(root);
    ui::Node* dialog = root.FindOrNull("ConsentDialog");
    ASSERT_NE(dialog, nullptr);
    EXPECT_NEAR(Centre(*dialog).x, ui::kCanvasWidth / 2, 1);
    EXPECT_NEAR(Centre(*dialog).y, ui::kCanvasHeight / 2, 1);
    EXPECT_GE(ShareOf(picture, Box(picture, dialog->rect, 50), dialog->fill), 0.5);

    // The texts and the buttons' labels are drawn where they are laid out: each box holds
    // more than its ground colour.
    for (const char* name : {"ConsentTitle", "ConsentText", "AcceptButton", "PrivacyButton", "QuitButton",
                             "PercentText", "VersionText"}) {
        SCOPED_TRACE(name);
        ui::Node* node = root.FindOrNull(name);
        ASSERT_NE(node, nullptr);
        EXPECT_FALSE(node->text.empty());
        const PixelBox box = Box(picture, node->rect);
        const ui::Color ground = picture.PixelAt(box.x0 + 1, box.y0 + 1);
        EXPECT_LT(ShareOf(picture, box, ground), 0.99);
        EXPECT_GE(DistinctColours(picture, box), 3u);
    }
    std::vector<ui::Rect> buttons;
    for (const char* name : {"AcceptButton", "PrivacyButton", "QuitButton"}) {
        SCOPED_TRACE(name);
        ui::Node* button = root.FindOrNull(name);
        EXPECT_TRUE(Inside(button->rect, dialog->rect));
        EXPECT_GE(ShareOf(picture, Box(picture, button->rect, 8), button->fill), 0.5);
        for (const ui::Rect& other : buttons) EXPECT_GE(button->rect.y, other.y + other.height);
        buttons.push_back(button->rect);
    }
    // Nothing is piled up at the top-left corner: the buttons' colour is not there.
    ui::Node* accept = root.FindOrNull("AcceptButton");
    EXPECT_LT(ShareOf(picture, Box(picture, ui::Rect{0, 0, 300, 150}), accept->fill), 0.01);

    // A tap beside the dialog does nothing; a tap on ACCEPT's middle answers it.
    EXPECT_FALSE(root.Tap({30, 30}));
    EXPECT_TRUE(session->Intro()->ConsentShown());
    EXPECT_TRUE(root.Tap(Centre(*accept)));
    EXPECT_FALSE(session->Intro()->ConsentShown());
    EXPECT_TRUE(session->app().store().HasKey("GDPR"));
    for (int i = 0; i < 120 && session->World() == nullptr; ++i) session->Frame(kFrame);
    EXPECT_EQ(session->SceneName(), "World_1_Level_1");
}

// With the consent given the intro shows its loading bar at once; a progress of 0.45 reads
// "50%" with the left half of the bar filled.
TEST(GameFlowPicture, LoadingBarShowsTheProgress) {
    auto session = StartIntro(true);
    FrameRenderer frames(SharedAtlas());
    session->Frame(kFrame);
    ASSERT_NE(session->Intro(), nullptr);
    EXPECT_FALSE(session->Intro()->ConsentShown());
    session->Intro()->SetLoadingProgress(0.45f);
    SoftwareRasterizer picture;
    Paint(frames, *session, picture);

    ui::Node& root = *session->Root();
    ExpectOnTheCanvas(root);
    ui::Node* bar = root.FindOrNull("LoadingBar");
    ui::Node* percent = root.FindOrNull("PercentText");
    ASSERT_NE(bar, nullptr);
    ASSERT_NE(percent, nullptr);
    EXPECT_EQ(percent->text, "50%");
    EXPECT_FALSE(Inside(percent->rect, bar->rect));

    const ui::Rect& r = bar->rect;
    const PixelBox filled = Box(picture, ui::Rect{r.x + 60, r.y + 15, r.width * 0.5f - 100, r.height - 30});
    const PixelBox empty =
        Box(picture, ui::Rect{r.x + r.width * 0.5f + 40, r.y + 15, r.width * 0.5f - 100, r.height - 30});
    EXPECT_GE(ShareOf(picture, filled, bar->barColor), 0.9);
    EXPECT_LT(ShareOf(picture, empty, bar->barColor), 0.05);
    EXPECT_GE(ShareOf(picture, empty, bar->fill), 0.9);

    for (const char* name : {"TitleText", "PercentText", "VersionText"}) {
        SCOPED_TRACE(name);
        const PixelBox box = Box(picture, root.FindOrNull(name)->rect);
        EXPECT_GE(DistinctColours(picture, box), 3u);
    }
}

// With diamonds in the save, the next factory's diamond offer asks before it pays: the question
// is drawn over the world with its worded confirm button.
TEST(GameFlowPicture, TheDiamondOfferAsksOverTheWorld) {
    Played played;
    Play(400, {"Factory_0_UnlockOffer", "Factory_1_UnlockCoinsOffer"}, played,
         R"({"megaCoins":"1000","stars":"0","cWorld":1,"cLevel":1})");
    ASSERT_TRUE(played.session);
    EXPECT_TRUE(played.missed.empty()) << "never pressed: " << played.missed.front();

    ui::Node* root = played.session->Root();
    ui::Node* overlay = root->FindOrNull("ConfirmOverlayPopUp");
    ASSERT_NE(overlay, nullptr);
    ASSERT_TRUE(overlay->IsEffectivelyVisible());
    ui::Node* description = overlay->FindOrNull("Description");
    ui::Node* confirm = overlay->FindOrNull("ConfirmButton");
    ASSERT_NE(description, nullptr);
    ASSERT_NE(confirm, nullptr);
    EXPECT_EQ(description->text, "Do you want to spend <sprite=1>200?");
    EXPECT_EQ(confirm->text, "Confirm");
    // The button is its green with the white word on it; the description holds its letters.
    const PixelBox button = Box(played.picture, confirm->rect, 8);
    EXPECT_GE(ShareOf(played.picture, button, confirm->fill), 0.6);
    EXPECT_LT(ShareOf(played.picture, button, confirm->fill), 0.98);
    const PixelBox text = Box(played.picture, description->rect);
    EXPECT_GE(DistinctColours(played.picture, text), 3u);
}

// A manager assigned with diamonds from the list its figure opens: the list draws its entries,
// the press pays and closes it, and the figure shows the running shift.
TEST(GameFlowPicture, ManagerListAssignsWithDiamonds) {
    Played listed;
    Play(400, {"Factory_0_UnlockOffer", "Factory_0_Manager"}, listed,
         R"({"megaCoins":"1000","stars":"0","cWorld":1,"cLevel":1})");
    ASSERT_TRUE(listed.session);
    EXPECT_TRUE(listed.missed.empty()) << "never pressed: " << listed.missed.front();
    ui::Node* root = listed.session->Root();
    ui::Node* entry = root->FindOrNull("WorkerEntry_2");
    ASSERT_NE(entry, nullptr);
    ASSERT_TRUE(entry->IsEffectivelyVisible());
    EXPECT_EQ(root->FindOrNull("WorkerEntry_2_Name")->text, "<b>Bruno<br>Bolt</b>");
    EXPECT_EQ(root->FindOrNull("WorkerEntry_2_SpeedBonus")->text, "Speed +40%");
    EXPECT_FALSE(root->FindOrNull("WorkerEntry_2_SellBonus")->visible);
    EXPECT_TRUE(root->FindOrNull("WorkerEntry_2_CoinsButton")->IsEffectivelyVisible());
    EXPECT_GE(DistinctColours(listed.picture, Box(listed.picture, entry->rect)), 4u);

    Played assigned;
    Play(400, {"Factory_0_UnlockOffer", "Factory_0_Manager", "WorkerEntry_2_CoinsButton"}, assigned,
         R"({"megaCoins":"1000","stars":"0","cWorld":1,"cLevel":1})");
    ASSERT_TRUE(assigned.session);
    EXPECT_TRUE(assigned.missed.empty()) << "never pressed: " << assigned.missed.front();
    root = assigned.session->Root();
    EXPECT_FALSE(root->FindOrNull("WorkerPopUp")->IsEffectivelyVisible());
    ui::Node* ring = root->FindOrNull("Factory_0_ManagerRing");
    ASSERT_NE(ring, nullptr);
    EXPECT_TRUE(ring->IsEffectivelyVisible());
    EXPECT_FALSE(root->FindOrNull("Factory_0_ManagerArrow")->IsEffectivelyVisible());
}

// The boost popup and the shop's booster offers as the HUD opens them.
TEST(GameFlowPicture, BoostPopUpAndShopOffersShowTheirTexts) {
    Played boost;
    Play(300, {"BoosterButton"}, boost);
    ASSERT_TRUE(boost.session);
    EXPECT_TRUE(boost.missed.empty()) << "never pressed: " << boost.missed.front();
    ui::Node* root = boost.session->Root();
    ui::Node* offer = root->FindOrNull("BoostOfferText");
    ASSERT_NE(offer, nullptr);
    EXPECT_TRUE(offer->IsEffectivelyVisible());
    EXPECT_EQ(offer->text, "Speed up your\nfactories and vehicles\n<b> x2 </b> for <b>+30m");
    EXPECT_EQ(root->FindOrNull("BoostMaxTimeText")->text, "Max boost time: 1d 8h");
    EXPECT_GE(DistinctColours(boost.picture, Box(boost.picture, offer->rect)), 3u);

    Played shop;
    Play(300, {"BoosterShopButton"}, shop, R"({"megaCoins":"30","stars":"0","cWorld":1,"cLevel":1})");
    ASSERT_TRUE(shop.session);
    root = shop.session->Root();
    ui::Node* time = root->FindOrNull("ShopBooster_1_Time");
    ASSERT_NE(time, nullptr);
    EXPECT_EQ(time->text, "+4h");
    EXPECT_TRUE(root->FindOrNull("ShopBooster_0_BuyButton")->enabled);
    EXPECT_FALSE(root->FindOrNull("ShopBooster_1_BuyButton")->enabled);
}

}  // namespace
}  // namespace ferro::render

namespace ferro::render {
namespace {

// The first mission done: the medal button opens the missions, each drawn on its card within the
// panel, the completed one with its green collect button and the others with the grey one.
TEST(GameFlowPicture, TheMissionsPopUpDrawsItsCardsAndTheCollectButton) {
    Played played;
    Play(500, {"Factory_0_UnlockOffer", "UnlockedFactoryCollectButton", "MedalsButton"}, played);
    ASSERT_TRUE(played.session);
    EXPECT_TRUE(played.missed.empty()) << "never pressed: " << played.missed.front();
    ui::Node* root = played.session->Root();
    ui::Node* panel = root->FindOrNull("MedalsPanel");
    ui::Node* card = root->FindOrNull("Mission_FirstFactory");
    ui::Node* collect = root->FindOrNull("Mission_FirstFactory_Collect");
    ui::Node* waiting = root->FindOrNull("Mission_FirstBoxes_CollectDisabled");
    ASSERT_TRUE(panel != nullptr && card != nullptr && collect != nullptr && waiting != nullptr);
    ASSERT_TRUE(card->IsEffectivelyVisible() && collect->IsEffectivelyVisible() &&
                waiting->IsEffectivelyVisible());
    ExpectOnTheCanvas(*panel);
    for (const auto& entry : root->FindOrNull("MedalsList")->Children()) {
        if (!entry->visible) continue;
        EXPECT_TRUE(Inside(entry->rect, panel->rect)) << entry->name;
        for (const auto& part : entry->FindOrNull(entry->name + "_Content")->Children()) {
            if (part->visible) {
                EXPECT_TRUE(Inside(part->rect, entry->rect)) << part->name;
            }
        }
    }
    // The card's strip left of its icon and the two buttons' tops show their fills.
    ui::Rect edge = card->rect;
    edge.width = 14;
    EXPECT_GE(ShareOf(played.picture, Box(played.picture, edge, 3), card->fill), 0.8);
    ui::Rect top = collect->rect;
    top.height = 12;
    EXPECT_GE(ShareOf(played.picture, Box(played.picture, top, 4), collect->fill), 0.6);
    top = waiting->rect;
    top.height = 12;
    EXPECT_GE(ShareOf(played.picture, Box(played.picture, top, 4), waiting->fill), 0.6);
}

}  // namespace
}  // namespace ferro::render
