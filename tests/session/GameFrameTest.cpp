// The game's one frame as a player meets it: fingers written between frames tap what is drawn
// under them, drags and pinches tap nothing, and the session's options reach the loaders.
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>

#include "core/TimeSpan.h"
#include "core/ToolCollection.h"
#include "platform/Log.h"
#include "platform/MemoryStore.h"
#include "progression/BoostManager.h"
#include "scene/WorldScene.h"
#include "session/GameSession.h"
#include "session/IntroManager.h"
#include "ui/Node.h"
#include "ui/PopUpBase.h"
#include "ui/PopUpManager.h"
#include "ui/WorldUi.h"

using namespace ferro;

namespace {

constexpr float kFrame = 1.0f / 60.0f;

// A started session whose store lives in memory. The store pointer is taken before ownership moves
// into the options, so it is usable only as long as session is.
struct FrameSession {
    platform::MemoryStore* store = nullptr;
    std::unique_ptr<session::GameSession> session;

    explicit FrameSession(bool pConsented, std::string pDataFolder = FERRO_DATA_DIR, int pWorld = 0) {
        session::GameSessionOptions options;
        auto owned = std::make_unique<platform::MemoryStore>();
        store = owned.get();
        // Written before Start, so that the session finds the consent given and goes on to the
        // world without a tap.
        if (pConsented) owned->SetString("GDPR", "True");
        options.store = std::move(owned);
        options.log = std::make_unique<platform::MemoryLog>();
        options.systemClock = false;
        options.adsMode = services::LOCALADMODE::NEVER;
        options.dataFolder = std::move(pDataFolder);
        options.world = pWorld;
        session = std::make_unique<session::GameSession>(std::move(options));
        session->Start();
    }

    void Frames(int pCount) {
        for (int i = 0; i < pCount; ++i) session->Frame(kFrame);
    }
    // The middle of a node as it was last laid out, where a player puts a finger.
    platform::Vec2 CentreOf(const std::string& pName) {
        // The rect comes from the last layout, so a frame must have run since the node appeared. A
        // missing node is reported with EXPECT, because gtest's fatal checks need a function that
        // returns void; the empty point then avoids a null access.
        const ui::Node* node = session->Root()->FindOrNull(pName);
        EXPECT_NE(node, nullptr) << pName;
        if (node == nullptr) return {};
        return {node->rect.x + node->rect.width / 2, node->rect.y + node->rect.height / 2};
    }
    void Tap(platform::Vec2 pAt) {
        // Down and up fall in separate frames, so the session sees the finger resting once before
        // it lifts.
        session->touches().Begin(1, pAt);
        session->Frame(kFrame);
        session->touches().End(1);
        session->Frame(kFrame);
    }
    bool WaitForConsent() {
        // Gives up after 180 frames, 3 seconds. The question is asked once more after the loop, so
        // a panel that appears on the last frame still counts.
        for (int i = 0; i < 180 && !session->Intro()->ConsentShown(); ++i) session->Frame(kFrame);
        return session->Intro()->ConsentShown();
    }
};

TEST(GameFrame, AFingerTapOnTheConsentButtonAccepts) {
    FrameSession s(false);
    ASSERT_TRUE(s.WaitForConsent());
    s.Tap(s.CentreOf("AcceptButton"));
    EXPECT_TRUE(s.store->HasKey("GDPR"));
    // Accepting may take the intro away altogether, so a null Intro also counts as the panel being
    // gone.
    EXPECT_FALSE(s.session->Intro() != nullptr && s.session->Intro()->ConsentShown());
}

TEST(GameFrame, APinchOrADragOverTheConsentButtonDoesNotAccept) {
    FrameSession s(false);
    ASSERT_TRUE(s.WaitForConsent());
    const platform::Vec2 accept = s.CentreOf("AcceptButton");
    ui::TouchInput& fingers = s.session->touches();

    fingers.Begin(1, accept);
    // Both fingers are down before the first frame and neither moves, so it is the second finger
    // alone that rules out a tap.
    fingers.Begin(2, {accept.x + 10, accept.y});
    s.Frames(1);
    fingers.End(1);
    fingers.End(2);
    s.Frames(1);
    EXPECT_FALSE(s.store->HasKey("GDPR"));

    // A drag that comes back to the button still is a drag.
    fingers.Begin(1, accept);
    s.Frames(1);
    fingers.Move(1, {accept.x + 100, accept.y});
    s.Frames(1);
    // Back at the start and lifted before the next frame. Comparing the places of touching and
    // lifting would make this a tap, so the 100 in between must have been remembered.
    fingers.Move(1, accept);
    fingers.End(1);
    s.Frames(1);
    EXPECT_FALSE(s.store->HasKey("GDPR"));
    EXPECT_TRUE(s.session->Intro()->ConsentShown());
}

TEST(GameFrame, AFingerTapOnAHudButtonOpensItsPopUpInTheWorld) {
    FrameSession s(true);
    // The world loads over several frames; 600 of them allow it 10 seconds.
    for (int i = 0; i < 600 && s.session->World() == nullptr; ++i) s.session->Frame(kFrame);
    ASSERT_NE(s.session->Ui(), nullptr);
    s.Frames(120);
    s.Tap(s.CentreOf("SettingsButton"));
    ui::PopUpBase* open = s.session->Ui()->popups().currentPopUp;
    ASSERT_NE(open, nullptr);
    EXPECT_EQ(open->name, "SettingsPopUp");
}

// The HUD's booster badge counts the time left down second by second and goes when it ends.
TEST(GameFrame, ABoosterBadgeShowsTheTimeLeftEveryFrameUntilItEnds) {
    FrameSession s(true);
    for (int i = 0; i < 600 && s.session->World() == nullptr; ++i) s.session->Frame(kFrame);
    ASSERT_NE(s.session->World(), nullptr);
    progression::BoostManager& boosts = s.session->World()->boosts();
    // The timer counts in minutes, so this is 2.5 seconds. The badge cuts down to whole seconds:
    // 2.48 left reads 2s and 0.4 left reads 0s.
    boosts.SetReduceBoostTimer(2.5 / 60.0);
    const ui::Node* badge = s.session->Root()->FindOrNull("BoostBadge_2");
    const ui::Node* text = s.session->Root()->FindOrNull("BoostBadge_2_Text");
    ASSERT_NE(badge, nullptr);
    ASSERT_NE(text, nullptr);
    std::set<std::string> shown;
    // Four seconds of frames run well past the end of the booster, so the hidden badge is checked
    // as well.
    for (int i = 0; i < 4 * 60; ++i) {
        s.session->Frame(kFrame);
        // Read after the frame, so that the expected text and the drawn one belong to the same
        // moment.
        const double left = boosts.GetTimeLeft(core::BOOSTERTYPE::REDUCE);
        ASSERT_EQ(badge->visible, left > 0) << "frame " << i;
        if (left <= 0) continue;
        EXPECT_EQ(text->text,
                  core::ToolCollection::ToReadableString(core::TimeSpan::FromMinutes(left), true, false))
            << "frame " << i;
        shown.insert(text->text);
    }
    // The set keeps the distinct texts. Rounding up would put a 3s in it, and a badge that
    // vanished early would leave the 0s out.
    EXPECT_EQ(shown, (std::set<std::string>{"2s", "1s", "0s"}));
    EXPECT_FALSE(badge->visible);
}

TEST(GameFrame, TheDataFolderOptionIsWhereTheWorldIsRead) {
    // World 2 cannot be loaded from the fixtures folder, and that failure is what is awaited: the
    // error names the full path that was tried, which proves that the option reached the loader.
    // The session keeps running without a world.
    FrameSession s(true, FERRO_FIXTURES_DIR, 2);
    for (int i = 0; i < 180 && s.session->loadError().empty(); ++i) s.session->Frame(kFrame);
    EXPECT_NE(s.session->loadError().find(std::string(FERRO_FIXTURES_DIR) + "/worlds/2.json"),
              std::string::npos)
        << s.session->loadError();
    EXPECT_EQ(s.session->World(), nullptr);
}

}  // namespace
