// Every address the game opens reaches the app's opener through the session: the intro's privacy
// button, the settings' feedback and rate buttons and the rate overlay's button, each tapped
// where it is drawn.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "core/GlobalDataManager.h"
#include "core/Singleton.h"
#include "platform/MemoryStore.h"
#include "session/GameSession.h"
#include "session/IntroManager.h"
#include "ui/Hud.h"
#include "ui/Node.h"
#include "ui/PopUpManager.h"
#include "ui/PopUpSettings.h"
#include "ui/WorldUi.h"

using namespace ferro;

namespace {

constexpr float kFrame = 1.0f / 60.0f;
// At 60 frames a second this is 600 frames, ten simulated seconds, after which PlayUntil gives up
// and the test fails instead of hanging.
constexpr int kFrameLimit = 60 * 10;

struct LinkSession {
    std::unique_ptr<session::GameSession> session;
    std::vector<std::string> opened;

    explicit LinkSession(bool pConsentGiven) {
        auto store = std::make_unique<platform::MemoryStore>();
        // With the consent already stored the intro goes on to the world by itself. Without it the
        // session stays at the dialog, which is what the privacy test needs.
        if (pConsentGiven) store->SetString("GDPR", "True");
        session::GameSessionOptions options;
        options.store = std::move(store);
        options.world = 1;
        options.systemClock = false;
        session = std::make_unique<session::GameSession>(std::move(options));
        // The callback holds this, so a LinkSession has to stay where it was built: a moved one
        // would go on recording into the old object. It is set before Start, so that no address
        // opened from the first frame on is missed.
        session->openAddress = [this](const std::string& pAddress) { opened.push_back(pAddress); };
        session->Start();
    }

    // Asks before each frame, so a condition that already holds costs no time, and once more after
    // the last one, so that the result of frame 600 still counts.
    bool PlayUntil(const std::function<bool()>& pDone) {
        for (int i = 0; i < kFrameLimit; ++i) {
            if (pDone()) return true;
            session->Frame(kFrame);
        }
        return pDone();
    }

    // A finger on the middle of the node, once it is drawn there and nothing covers it.
    bool Tap(const std::string& pName) {
        // The root and the node are looked up again on each try, because a frame may replace the
        // scene and its tree. The tap is part of the condition: a refused tap is tried again on
        // the next frame, and an accepted one ends the wait, so the button is pressed once.
        return PlayUntil([&] {
            ui::Node* root = session->Root();
            ui::Node* node = root != nullptr ? root->FindOrNull(pName) : nullptr;
            if (node == nullptr || !node->IsEffectivelyVisible()) return false;
            const platform::Vec2 centre{node->rect.x + node->rect.width * 0.5f,
                                        node->rect.y + node->rect.height * 0.5f};
            // The hit test has to name this very node before the tap is sent. Otherwise a pop-up
            // lying over the button would receive the tap, and the test would press the wrong
            // thing.
            return root->HitTest(centre) == node && root->Tap(centre);
        });
    }
};

// The instance is used without a null check, so this may be called only while the singleton
// exists. The tests here call it after they have built their LinkSession.
const core::GlobalDataManager& Global() {
    return *core::SingletonPermanent<core::GlobalDataManager>::Instance();
}

TEST(SessionLinks, ThePrivacyButtonOpensThePrivacyPolicy) {
    LinkSession links(false);
    ASSERT_TRUE(links.PlayUntil([&] { return links.session->Intro()->ConsentShown(); }));
    ASSERT_TRUE(links.Tap("PrivacyButton"));
    // Comparing the whole list checks the address and also that it was opened exactly once.
    EXPECT_EQ(links.opened, std::vector<std::string>{Global().privacyPolicyUrl});
    // The dialog stays: reading the policy is no answer.
    EXPECT_TRUE(links.session->Intro()->ConsentShown());
}

// One row of the table below. The address is a function and not a string because the rows are
// built before a session exists, while the data it reads is wanted at the moment of the
// comparison.
struct WorldLink {
    const char* what;
    std::vector<std::string> taps;  // the last one opens the address
    bool openRateOverlay;
    std::function<std::string()> address;
};

// GoogleTest finds this overload by the argument's type and uses it to name the case in its
// messages; otherwise it would print the raw bytes of the struct.
void PrintTo(const WorldLink& pLink, std::ostream* pOut) {
    *pOut << pLink.what;
}

class SessionWorldLinks : public testing::TestWithParam<WorldLink> {};

TEST_P(SessionWorldLinks, TheButtonOpensItsAddress) {
    const WorldLink& link = GetParam();
    LinkSession links(true);
    ASSERT_TRUE(links.PlayUntil([&] { return links.session->Ui() != nullptr; }))
        << links.session->loadError();
    // No tap in the table leads to the overlay, so the HUD is told to show it directly.
    if (link.openRateOverlay) links.session->Ui()->hud().RatePopUp();
    // Each tap may wait up to 600 frames for its button, which gives a pop-up opened by the
    // previous tap time to appear. A failed tap ends the test, as the later buttons depend on it.
    for (const std::string& name : link.taps) ASSERT_TRUE(links.Tap(name)) << "cannot tap " << name;
    EXPECT_EQ(links.opened, std::vector<std::string>{link.address()});
    // Leaving for the store page closes what was open, so the player comes back to the world.
    if (link.taps.back() != "SettingsFeedbackButton") {
        // Both pop-ups have to stay in the tree while they are hidden, since the lookups below are
        // used without a null check.
        ui::Node& root = *links.session->Root();
        EXPECT_TRUE(links.PlayUntil([&] {
            return !root.FindOrNull("SettingsPopUp")->IsEffectivelyVisible() &&
                   !root.FindOrNull("RateOverlayPopUp")->IsEffectivelyVisible();
        }));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Buttons, SessionWorldLinks,
    testing::Values(WorldLink{"Feedback",
                              {"SettingsButton", "SettingsFeedbackButton"},
                              false,
                              [] {
                                  // The fixed text is already percent-encoded, so only the version
                                  // goes through Escape. The body decodes to "Version: ", the
                                  // version and then " (Android)".
                                  return "mailto:" + Global().contactMail +
                                         "?subject=Ferrodale%20Contact&body=Version%3A%20" +
                                         ui::PopUpSettings::Escape(Global().appVersion) + "%20%28Android%29";
                              }},
                    WorldLink{"Rate",
                              {"SettingsButton", "SettingsRateButton"},
                              false,
                              [] { return Global().storePageAndroid; }},
                    WorldLink{
                        "RateOverlay", {"RateActionButton"}, true, [] { return Global().storePageAndroid; }}),
    [](const testing::TestParamInfo<WorldLink>& pInfo) { return std::string(pInfo.param.what); });

}  // namespace
