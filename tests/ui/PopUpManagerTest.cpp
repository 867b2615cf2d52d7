/*
 * Drives a popup manager through opening, closing, tapping and animating its two layers, popups
 * and overlays, inside a small scene built afresh for each fixture test. Logging subclasses write
 * their virtual calls into one shared string list, so tests compare exact call order as well as
 * final state. Time moves only when a test calls the scheduler's Update, which lets it look at an
 * animation before, during and after its run. Taps and presses go through the root node, and
 * positions are valid only after a Layout call. The last test builds its own app and manager to
 * cover destruction in the middle of an animation.
 */
#include "ui/PopUpManager.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/App.h"
#include "core/Scene.h"
#include "platform/Audio.h"
#include "platform/Scheduler.h"
#include "ui/ContentManager.h"
#include "ui/ExplanationButton.h"
#include "ui/PopUpOverlayConfirm.h"
#include "ui/PopUpOverlayExplanation.h"

namespace ferro::ui {
namespace {

// Writes every virtual call into a shared log.
class LoggingPopUp : public PopUpBase {
  public:
    LoggingPopUp(std::string pName, std::vector<std::string>& pLog)
        : PopUpBase(std::move(pName)), log_(pLog) {}
    // Logs before calling the base, because an intro with NONE ends inside that call; the other
    // way round, "IntroEnded" would come before "Intro".
    void Intro(POPUPANIMATION pAnimation) override {
        log_.push_back("Intro " + name);
        PopUpBase::Intro(pAnimation);
    }
    void OnIntroAnimationEnded() override { log_.push_back("IntroEnded " + name); }
    void OnOutroAnimationEnded() override { log_.push_back("OutroEnded " + name); }
    // The entry goes in first so that it stays ahead of the close actions, which the tests expect
    // right after it.
    void Outro() override {
        log_.push_back("Outro " + name);
        PopUpBase::Outro();
    }
    void InitializePopUp() override { log_.push_back("Initialize " + name); }

  protected:
    // A panel in the middle that keeps taps from reaching the background.
    void Build() override {
        // The corner tap at (20, 20) must miss this panel and the tap at (540, 960) must hit it; a
        // size change has to keep both true.
        Node& panel = animationRect->AddChild("Panel");
        panel.size = {800, 800};
        panel.blocksTouches = true;
    }

  private:
    std::vector<std::string>& log_;
};

// Overlay counterpart that does not log the end of an animation, so expected overlay logs have no
// "IntroEnded" or "OutroEnded" entries.
class LoggingOverlay : public PopUpOverlayBase {
  public:
    LoggingOverlay(std::string pName, std::vector<std::string>& pLog)
        : PopUpOverlayBase(std::move(pName)), log_(pLog) {}
    void Intro() override {
        log_.push_back("Intro " + name);
        PopUpOverlayBase::Intro();
    }
    void Outro() override {
        log_.push_back("Outro " + name);
        PopUpOverlayBase::Outro();
    }
    void InitializePopUp() override { log_.push_back("Initialize " + name); }

  private:
    std::vector<std::string>& log_;
};

class PopUpManagerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        auto audio = std::make_unique<platform::RecordingAudio>();
        // The raw pointer is taken before the move, since the unique_ptr is empty afterwards.
        audio_ = audio.get();
        app_.SetAudio(std::move(audio));
        core::Scene& scene = app_.SetActiveScene(std::make_unique<core::Scene>("World_1_Level_1"));
        scheduler_ = &scene.Add<platform::Scheduler>();
        content_ = &scene.Add<ContentManager>();
        popUps_ = &scene.Add<PopUpManager>();
        // The order of these names is the manager's list order, and the expected logs depend on
        // it: SettingsPopUp comes before BoostPopUp, IdlePopUp after it.
        for (const char* name : {"SettingsPopUp", "BoostPopUp", "WorldPopUp", "IdlePopUp"})
            popUps_->AddPopUp<LoggingPopUp>(name, log_);
        confirm_ = &popUps_->AddPopUpOverlay<PopUpOverlayConfirm>();
        explanation_ = &popUps_->AddPopUpOverlay<PopUpOverlayExplanation>();
        for (const char* name : {"RateOverlayPopUp", "QuitOverlayPopUp"})
            popUps_->AddPopUpOverlay<LoggingOverlay>(name, log_);
    }

    // Dereferences without a check, so pass only names added in SetUp; GetPopUp returns null for
    // others.
    PopUpBase& PopUp(const std::string& pName) { return *popUps_->GetPopUp(pName); }

    void CloseActionLogs(const std::string& pName) {
        // Close actions add up instead of replacing each other, so calling this twice gives two
        // "closed" entries. The name is captured by value because the action runs long after this
        // call has returned.
        popUps_->PopUpSetCallOnClose(pName, [this, pName]() { log_.push_back("closed " + pName); });
    }

    // A tap on the canvas corner, where only the backgrounds are.
    bool TapCorner() {
        // Tap works on laid-out rectangles, so popups opened since the last layout need a fresh
        // one.
        popUps_->Root().Layout();
        // True means a background took the tap, even if it closed nothing; a tap swallowed by a
        // panel gives false.
        return popUps_->Root().Tap({20, 20});
    }

    core::App app_;
    // The pointers below are borrowed: app_ holds the audio and the scene with its components, and
    // the manager holds the overlays.
    platform::RecordingAudio* audio_ = nullptr;
    platform::Scheduler* scheduler_ = nullptr;
    ContentManager* content_ = nullptr;
    PopUpManager* popUps_ = nullptr;
    PopUpOverlayConfirm* confirm_ = nullptr;
    PopUpOverlayExplanation* explanation_ = nullptr;
    std::vector<std::string> log_;
};

// The manager walks its list once, opening the named popup and closing other open ones as it
// reaches them. Popups that are already closed get no Outro call, so WorldPopUp never shows up in
// the logs.
TEST_F(PopUpManagerTest, OpeningAPopUpClosesTheOthersInListOrderAroundIt) {
    struct Case {
        const char* first;
        const char* second;
        std::vector<std::string> log;
    };
    // SettingsPopUp is first in the list and BoostPopUp second, so the outro is logged before the
    // intro. IdlePopUp is fourth, so BoostPopUp has already finished its instant intro when
    // IdlePopUp is told to leave.
    const Case cases[] = {
        {"SettingsPopUp",
         "BoostPopUp",
         {"Outro SettingsPopUp", "closed SettingsPopUp", "Intro BoostPopUp", "IntroEnded BoostPopUp"}},
        {"IdlePopUp",
         "BoostPopUp",
         {"Intro BoostPopUp", "IntroEnded BoostPopUp", "Outro IdlePopUp", "closed IdlePopUp"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.second);
        popUps_->MakePopUp(c.first, POPUPANIMATION::NONE, true, true);
        CloseActionLogs(c.first);
        log_.clear();
        popUps_->MakePopUp(c.second, POPUPANIMATION::NONE, true, true);
        EXPECT_EQ(log_, c.log);
        EXPECT_EQ(popUps_->currentPopUp, &PopUp(c.second));
        EXPECT_TRUE(popUps_->showingPopUp);
        EXPECT_TRUE(popUps_->popUpBackground->visible);
        // Actions are dropped once they have run, so a later opening starts without them.
        EXPECT_TRUE(PopUp(c.first)._callOnClose.empty());
        // The closed one slides away and then hides.
        EXPECT_TRUE(PopUp(c.first).IsOpen());
        scheduler_->Update(PopUpBase::kSlideOutSeconds);
        EXPECT_FALSE(PopUp(c.first).IsOpen());
        EXPECT_TRUE(PopUp(c.second).IsOpen());
        // Resets the layer for the next case; one second is enough for the slide-out to finish.
        popUps_->RemovePopUps();
        scheduler_->Update(1);
    }
}

// Passing false for the background means "leave it as it is", not "hide it". It stays hidden at
// first, but once SettingsPopUp has shown it, opening WorldPopUp with false leaves it visible.
TEST_F(PopUpManagerTest, OpeningWithoutBackgroundNeverHidesIt) {
    popUps_->MakePopUp("WorldPopUp", POPUPANIMATION::SLIDEBOTTOM, true, false);
    EXPECT_FALSE(popUps_->popUpBackground->visible);
    popUps_->MakePopUp("SettingsPopUp", POPUPANIMATION::SLIDEBOTTOM, true, true);
    popUps_->MakePopUp("WorldPopUp", POPUPANIMATION::SLIDEBOTTOM, true, false);
    EXPECT_TRUE(popUps_->popUpBackground->visible);
}

TEST_F(PopUpManagerTest, RemovingThePopUpLayerClosesEverythingAndRunsCloseActionsOnce) {
    int removedEvents = 0;
    popUps_->OnPopUpsRemoved.Subscribe([&]() { ++removedEvents; });
    popUps_->MakePopUp("BoostPopUp", POPUPANIMATION::NONE, true, true);
    CloseActionLogs("BoostPopUp");
    CloseActionLogs("BoostPopUp");
    // Drops the sounds of the opening, so that the single "ButtonClick" below belongs to
    // RemovePopUps.
    audio_->sounds.clear();
    log_.clear();
    popUps_->RemovePopUps();
    EXPECT_EQ(log_, (std::vector<std::string>{"Outro BoostPopUp", "closed BoostPopUp", "closed BoostPopUp"}));
    EXPECT_EQ(audio_->sounds, std::vector<std::string>{"ButtonClick"});
    EXPECT_FALSE(popUps_->showingPopUp);
    EXPECT_FALSE(popUps_->popUpBackground->visible);
    EXPECT_EQ(popUps_->currentPopUp, nullptr);
    EXPECT_EQ(removedEvents, 1);
    log_.clear();
    popUps_->RemovePopUps();  // still sliding out: it slides again, with nothing left to run
    EXPECT_EQ(log_, std::vector<std::string>{"Outro BoostPopUp"});
    // The second call started a new slide, so a full slide-out time is needed from here before the
    // popup hides.
    scheduler_->Update(PopUpBase::kSlideOutSeconds);
    EXPECT_EQ(log_.back(), "OutroEnded BoostPopUp");
    EXPECT_FALSE(PopUp("BoostPopUp").IsOpen());
}

TEST_F(PopUpManagerTest, BackgroundTapsCloseOnlyWhatMayBeClosed) {
    // The third argument decides whether a background tap may close the popup; here it may not.
    popUps_->MakePopUp("IdlePopUp", POPUPANIMATION::TWIST, false, true);
    EXPECT_TRUE(TapCorner());                  // the background takes the tap...
    EXPECT_TRUE(PopUp("IdlePopUp").IsOpen());  // ...and does nothing
    EXPECT_TRUE(popUps_->showingPopUp);
    popUps_->Root().Layout();
    // No time has passed since the twist began at scale 0, so this also relies on touch areas
    // ignoring the animation scale.
    EXPECT_FALSE(popUps_->Root().Tap({540, 960}));  // the panel swallows a tap on it

    popUps_->MakePopUp("SettingsPopUp", POPUPANIMATION::SLIDEBOTTOM, true, true);
    // One second covers both the 0.35 second slide-in and the slide-out of IdlePopUp, which this
    // opening closed.
    scheduler_->Update(1);
    EXPECT_TRUE(TapCorner());
    EXPECT_FALSE(popUps_->showingPopUp);
    // The showing flag drops at the tap, but IsOpen stays true until the slide-out has ended.
    scheduler_->Update(1);
    EXPECT_FALSE(PopUp("SettingsPopUp").IsOpen());

    // The overlay background always closes the overlay, and only the overlay.
    popUps_->MakePopUp("BoostPopUp", POPUPANIMATION::NONE, false, true);
    popUps_->MakePopUpOverlay("RateOverlayPopUp", true);
    EXPECT_TRUE(TapCorner());
    EXPECT_FALSE(popUps_->showingOverlayPopUp);
    // No Update is needed here: overlays close at once instead of sliding out.
    EXPECT_FALSE(popUps_->GetPopUpOverlay("RateOverlayPopUp")->IsOpen());
    EXPECT_TRUE(PopUp("BoostPopUp").IsOpen());
}

TEST_F(PopUpManagerTest, TheOverlayLayerIsIndependentOfThePopUpLayer) {
    popUps_->MakePopUp("SettingsPopUp", POPUPANIMATION::NONE, true, true);
    popUps_->MakePopUpOverlay("RateOverlayPopUp", false);
    // Set after opening, this action runs when another overlay takes the place of this one, not
    // just on an explicit removal.
    popUps_->PopUpOverlaySetCallOnClose("RateOverlayPopUp", [this]() { log_.push_back("closed Rate"); });
    EXPECT_FALSE(popUps_->popUpOverlayBackground->visible);
    log_.clear();
    popUps_->MakePopUpOverlay("QuitOverlayPopUp", true);
    EXPECT_EQ(log_,
              (std::vector<std::string>{"Outro RateOverlayPopUp", "closed Rate", "Intro QuitOverlayPopUp"}));
    EXPECT_FALSE(popUps_->GetPopUpOverlay("RateOverlayPopUp")->IsOpen());
    EXPECT_TRUE(popUps_->popUpOverlayBackground->visible);
    EXPECT_EQ(popUps_->currentOverlayPopUp, popUps_->GetPopUpOverlay("QuitOverlayPopUp"));
    EXPECT_TRUE(PopUp("SettingsPopUp").IsOpen());

    // Neither opening nor removing popups touches the overlay layer, so QuitOverlayPopUp has to
    // survive both calls.
    popUps_->MakePopUp("BoostPopUp", POPUPANIMATION::NONE, true, true);
    EXPECT_TRUE(popUps_->GetPopUpOverlay("QuitOverlayPopUp")->IsOpen());
    popUps_->RemovePopUps();
    EXPECT_TRUE(popUps_->showingOverlayPopUp);
    popUps_->RemovePopUpsOverlay();
    EXPECT_FALSE(popUps_->showingOverlayPopUp);
    EXPECT_EQ(popUps_->currentOverlayPopUp, nullptr);
    EXPECT_FALSE(popUps_->GetPopUpOverlay("QuitOverlayPopUp")->IsOpen());
}

TEST_F(PopUpManagerTest, UnknownNamesOpenNothingAndCloseEverything) {
    popUps_->MakePopUp("SettingsPopUp", POPUPANIMATION::NONE, true, true);
    // No list entry matches this name, so the walk closes SettingsPopUp and opens nothing. The
    // false for closing is ignored, which leaves _canClose at the true set by the previous
    // opening.
    popUps_->MakePopUp(PopUpManager::kNoPopUpName, POPUPANIMATION::NONE, false, true);
    EXPECT_TRUE(popUps_->_canClose);  // only an opened popup sets it
    scheduler_->Update(1);
    EXPECT_FALSE(PopUp("SettingsPopUp").IsOpen());
    EXPECT_EQ(popUps_->GetPopUp("MissingPopUp"), nullptr);
    // The two layers have separate lists, so a popup's name finds nothing among the overlays.
    EXPECT_EQ(popUps_->GetPopUpOverlay("SettingsPopUp"), nullptr);
    // The typed getters return null when the name exists but the object is of another type.
    EXPECT_EQ(popUps_->GetPopUpAs<PopUpOverlayConfirm>("SettingsPopUp"), nullptr);
    EXPECT_EQ(popUps_->GetPopUpOverlayAs<PopUpOverlayConfirm>("ConfirmOverlayPopUp"), confirm_);
}

TEST_F(PopUpManagerTest, IntroAnimationsMoveTheAnimationPartAndEndOnTime) {
    struct Case {
        POPUPANIMATION animation;
        platform::Vec2 offset;
        float scale;
        float rotation;
        float seconds;  // until the intro ends
    };
    // Offset, scale and rotation are the values right after opening. SLIDEBOTTOM starts 1920 units
    // down and TWIST starts at scale 0, turned by -15; both must end at offset 0, scale 1 and
    // rotation 0.
    const Case cases[] = {
        {POPUPANIMATION::NONE, {0, 0}, 1, 0, 0},
        {POPUPANIMATION::SLIDEBOTTOM, {0, 1920}, 1, 0, 0.35f},
        {POPUPANIMATION::TWIST, {0, 0}, 0, -15, 1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.animation));
        PopUpBase& popUp = PopUp("SettingsPopUp");
        Node& part = *popUp.animationRect;
        // Stale values are planted so that the checks fail if an intro relies on what an earlier
        // animation left behind. NONE, for example, must reset the scale from 0.5 to 1.
        part.offset = {5, 5};
        part.scale = {0.5f, 0.5f};
        log_.clear();
        audio_->sounds.clear();
        popUps_->MakePopUp("SettingsPopUp", c.animation, true, true);
        EXPECT_FLOAT_EQ(part.offset.x, c.offset.x);
        EXPECT_FLOAT_EQ(part.offset.y, c.offset.y);
        EXPECT_FLOAT_EQ(part.scale.x, c.scale);
        EXPECT_FLOAT_EQ(part.rotation, c.rotation);
        EXPECT_EQ(audio_->sounds, (std::vector<std::string>{"PopUpOpen", "ButtonClick"}));
        // NONE has already ended inside MakePopUp, so it has no halfway point. The others are
        // advanced in two halves, such as 0.5 and 0.5 seconds for TWIST, to show that the end is
        // not reported early.
        if (c.seconds > 0) {
            EXPECT_EQ(log_, std::vector<std::string>{"Intro SettingsPopUp"});
            scheduler_->Update(c.seconds * 0.5f);
            EXPECT_EQ(log_.size(), 1u);
            scheduler_->Update(c.seconds * 0.5f);
        }
        EXPECT_EQ(log_, (std::vector<std::string>{"Intro SettingsPopUp", "IntroEnded SettingsPopUp"}));
        EXPECT_FLOAT_EQ(part.offset.y, 0);
        EXPECT_FLOAT_EQ(part.scale.x, 1);
        EXPECT_FLOAT_EQ(part.rotation, 0);
        popUps_->RemovePopUps();
        scheduler_->Update(1);
        // The slide-out leaves the part 1920 units down, which is why the next intro must set its
        // own start.
        EXPECT_FLOAT_EQ(part.offset.y, 1920);
        EXPECT_FALSE(popUp.IsOpen());
    }
}

TEST_F(PopUpManagerTest, ReopeningDuringTheOutroKeepsThePopUpOpen) {
    popUps_->MakePopUp("BoostPopUp", POPUPANIMATION::NONE, true, true);
    popUps_->RemovePopUps();
    scheduler_->Update(0.25f);
    popUps_->MakePopUp("BoostPopUp", POPUPANIMATION::SLIDEBOTTOM, true, true);
    // Runs well past the point where the interrupted slide-out would have ended. Had it survived
    // the reopening, it would hide the popup or leave its offset at 1920.
    scheduler_->Update(1);
    EXPECT_TRUE(PopUp("BoostPopUp").IsOpen());
    EXPECT_FLOAT_EQ(PopUp("BoostPopUp").animationRect->offset.y, 0);
}

TEST_F(PopUpManagerTest, OpeningAppliesThePopUpsButtonFocus) {
    std::vector<std::string> focus;
    // The hook is called once for each opening and not for closing: the second opening also closes
    // SettingsPopUp, yet just two entries are expected. A null front node means the popup named
    // none, written here as "hud".
    popUps_->applyButtonFocus = [&](const ButtonVisibilityPopUp& pSet, Node* pFront) {
        focus.push_back(std::string(pSet.shopButton ? "shop" : "-") +
                        (pFront != nullptr ? pFront->name : "hud"));
    };
    PopUpBase& boost = PopUp("BoostPopUp");
    boost.buttonsConfig.shopButton = true;
    boost.guiFrontRect = &boost.animationRect->AddChild("Front");
    popUps_->MakePopUp("SettingsPopUp", POPUPANIMATION::NONE, true, true);
    popUps_->MakePopUp("BoostPopUp", POPUPANIMATION::NONE, true, true);
    EXPECT_EQ(focus, (std::vector<std::string>{"-hud", "shopFront"}));
}

TEST_F(PopUpManagerTest, OverlaysScaleInQuicklyAndInitReachesEveryPopUp) {
    popUps_->MakePopUpOverlay("RateOverlayPopUp", true);
    Node& part = *popUps_->GetPopUpOverlay("RateOverlayPopUp")->animationRect;
    EXPECT_FLOAT_EQ(part.scale.x, 0.35f);
    scheduler_->Update(PopUpOverlayBase::kIntroSeconds);
    EXPECT_FLOAT_EQ(part.scale.x, 1);

    log_.clear();
    popUps_->Init();
    // Init goes through the popups first and then the overlays, in the order they were added and
    // whether open or not. The confirm and explanation overlays are missing because they do not
    // write to this log.
    EXPECT_EQ(log_, (std::vector<std::string>{"Initialize SettingsPopUp", "Initialize BoostPopUp",
                                              "Initialize WorldPopUp", "Initialize IdlePopUp",
                                              "Initialize RateOverlayPopUp", "Initialize QuitOverlayPopUp"}));
}

TEST_F(PopUpManagerTest, TheConfirmOverlayRunsItsActionOnceAfterClosing) {
    int runs = 0;
    // Starts as true so that the check below fails unless the action really ran and saw the
    // overlay layer closed.
    bool overlayOpenDuringAction = true;
    popUps_->MakePopUpOverlay(PopUpOverlayConfirm::kPopUpName, true);
    // Init comes after the overlay is opened and takes the description before the headline.
    confirm_->Init(
        [&]() {
            ++runs;
            overlayOpenDuringAction = popUps_->showingOverlayPopUp;
        },
        "You don't have enough diamonds...\n<b>Do you want to visit the shop?", "Diamonds");
    EXPECT_EQ(confirm_->headlineText->text, "Diamonds");
    EXPECT_EQ(confirm_->descriptionText->text,
              "You don't have enough diamonds...\n<b>Do you want to visit the shop?");
    popUps_->Root().Layout();
    EXPECT_TRUE(popUps_->Root().PressByName("ConfirmButton"));
    EXPECT_FALSE(popUps_->Root().PressByName("ConfirmButton"));  // hidden now
    // Calling the handler directly skips the visibility check of PressByName, so the overlay
    // itself has to make sure its action does not run again.
    confirm_->ConfirmButton();                                   // a second tap that got through all the same
    EXPECT_EQ(runs, 1);
    EXPECT_FALSE(overlayOpenDuringAction);
    EXPECT_FALSE(confirm_->IsOpen());

    // Closing runs nothing.
    popUps_->MakePopUpOverlay(PopUpOverlayConfirm::kPopUpName, true);
    confirm_->Init([&]() { ++runs; }, "Sure?", "Prestige");
    // PressByName also accepts a path, which singles out the close button of this overlay.
    EXPECT_TRUE(popUps_->Root().PressByName("PopUps/ConfirmOverlayPopUp/Animation/Panel/CloseButton"));
    EXPECT_FALSE(confirm_->IsOpen());
    EXPECT_EQ(runs, 1);
}

TEST_F(PopUpManagerTest, AnInfoButtonShowsItsExplanationAndAnyTouchClosesIt) {
    // The key appears twice on purpose: the first entry wins. Its <br> must come out as a line
    // break in the bubble.
    content_->explanationTexts = {{"IdleCash", "Earned while<br>you are away"}, {"IdleCash", "second entry"}};
    Node& info = popUps_->Root().AddChild("InfoButton");
    // With anchor and pivot at the corner, the button covers 100 to 180 across and 200 to 280
    // down. Its centre, (140, 240), is where the bubble is expected.
    info.anchor = {0, 0};
    info.pivot = {0, 0};
    info.offset = {100, 200};
    info.size = {80, 80};
    ExplanationButton button;
    button.translationKey = "IdleCash";
    button.Bind(info);
    popUps_->Root().Layout();

    EXPECT_TRUE(popUps_->Root().PressByName("InfoButton"));
    EXPECT_TRUE(explanation_->IsOpen());
    EXPECT_FALSE(popUps_->popUpOverlayBackground->visible);
    // Bubbles and their texts are indexed by EXPLANATIONTYPE, and the text checked below sits at
    // the same index, 2. The button has not set a type, so this is its default.
    Node& bubble = *explanation_->bubbles[static_cast<int>(EXPLANATIONTYPE::BOTTOMLEFT)];
    EXPECT_TRUE(bubble.visible);
    EXPECT_FALSE(explanation_->bubbles[0]->visible);
    EXPECT_FLOAT_EQ(bubble.offset.x, 140);
    EXPECT_FLOAT_EQ(bubble.offset.y, 240);
    EXPECT_EQ(explanation_->bubbleTexts[2]->text, "Earned while\nyou are away");
    EXPECT_FLOAT_EQ(explanation_->animationRect->scale.x, 1);  // no scale-in for the overlay itself
    EXPECT_FLOAT_EQ(bubble.scale.x, 0.35f);
    scheduler_->Update(PopUpOverlayExplanation::kBubbleSeconds);
    EXPECT_FLOAT_EQ(bubble.scale.x, 1);

    // The bubble was moved when it opened, so its rectangle has to be laid out again before its
    // centre can be tapped.
    popUps_->Root().Layout();
    EXPECT_TRUE(popUps_->Root().Tap(bubble.rect.Center()));
    EXPECT_FALSE(explanation_->IsOpen());

    // Both fields change after Bind and still take effect, so the button object is read at press
    // time and must live as long as its node can be pressed.
    button.translationKey = "Missing";
    button.explanationType = EXPLANATIONTYPE::TOPRIGHT;
    EXPECT_TRUE(popUps_->Root().PressByName("InfoButton"));
    // An unknown key still opens the overlay, with a fixed message in place of the text.
    EXPECT_EQ(explanation_->bubbleTexts[1]->text, "Key not found");
    EXPECT_TRUE(explanation_->bubbles[1]->visible);
    EXPECT_FALSE(bubble.visible);
}

TEST(PopUpManagerLifetimeTest, TheLayerLeavesAGivenParentWithTheManager) {
    core::App app;
    app.SetActiveScene(std::make_unique<core::Scene>("World_1_Level_1")).Add<platform::Scheduler>();
    // Declared outside the block so that it outlives the manager and can be checked for leftovers.
    Node canvas("Canvas");
    {
        // Given a parent, the manager uses that node as its root and adds its layer below it.
        PopUpManager popUps(&canvas);
        EXPECT_EQ(&popUps.Root(), &canvas);
        EXPECT_EQ(canvas.FindPath("PopUps/PopUpBackground"), popUps.popUpBackground);
        popUps.AddPopUp(std::make_unique<PopUpBase>("SettingsPopUp"));
        // A twist lasts one second and no time passes in this block, so the manager is destroyed
        // with the animation still pending.
        popUps.MakePopUp("SettingsPopUp", POPUPANIMATION::TWIST, true, true);
    }
    EXPECT_EQ(canvas.ChildCount(), 0u);
    // The cancelled twist must not touch the removed nodes.
    app.activeScene()->Find<platform::Scheduler>()->Update(1);
}

}  // namespace
}  // namespace ferro::ui
