/*
 * Builds the first screen as a tree of nodes and walks the player from the consent question to the
 * loading of a world. Start reads the saved world, level and consent, then either goes straight on
 * or leaves the question pending. Frame counts the two waits, one before the dialog shows and one
 * before the load is requested. The session polls that request after each Frame, reads the world's
 * files itself and reports back through SetLoadingProgress or ShowError.
 */
#include "session/IntroManager.h"

#include <algorithm>
#include <cmath>

#include "core/App.h"
#include "core/GlobalDataManager.h"
#include "core/Singleton.h"
#include "persistence/Records.h"
#include "platform/KeyValueStore.h"
#include "platform/Log.h"
#include "scene/WorldScene.h"

namespace ferro::session {

using persistence::GeneralSaveClass;

namespace {

// The offset pY is measured from the parent's top edge to the button's top edge, since anchor and
// pivot both sit at the top centre. The node is returned so that the caller can attach its press
// handler.
ui::Node& AddButton(ui::Node& pParent, const char* pName, const char* pText, float pY) {
    ui::Node& button = pParent.AddChild(pName);
    button.anchor = {0.5f, 0};
    button.pivot = {0.5f, 0};
    button.offset = {0, pY};
    button.size = {600, 130};
    button.text = pText;
    button.fill = ui::Color::Rgb(0x38A6BE);
    button.cornerRadius = 24;
    button.pressable = true;
    return button;
}

}  // namespace

// The members set here point to nodes inside root_'s tree, so they are usable only as long as that
// tree stands.
IntroManager::IntroManager() : root_(std::make_unique<ui::Node>("IntroRoot")) {
    ui::Node& root = *root_;
    root.size = {ui::kCanvasWidth, ui::kCanvasHeight};
    root.fill = ui::Color::Rgb(0x1E2A38);

    // A lighter sky over the dark ground, so that the first picture is not one flat colour.
    ui::Node& sky = root.AddChild("IntroSky");
    sky.anchor = {0.5f, 0};
    sky.pivot = {0.5f, 0};
    sky.size = {ui::kCanvasWidth, ui::kCanvasHeight * 0.55f};
    sky.fill = ui::Color::Rgb(0x2F4A63);

    ui::Node& title = root.AddChild("TitleText");
    title.anchor = {0.5f, 0.18f};
    title.size = {1000, 200};
    title.text = "<b>FERRODALE";
    title.textStyle.fontSize = 130;
    title.textStyle.color = ui::Color::Rgb(0xF2C14E);

    versionText = &root.AddChild("VersionText");
    versionText->anchor = {0.5f, 1};
    versionText->pivot = {0.5f, 1};
    versionText->offset = {0, -40};
    versionText->size = {800, 60};
    versionText->textStyle.fontSize = 36;
    versionText->textStyle.color = ui::Color::Rgb(0xB8C4D0);

    loadingBar = &root.AddChild("LoadingBar");
    loadingBar->anchor = {0.5f, 0.8f};
    loadingBar->size = {800, 60};
    loadingBar->fill = ui::Color::Rgb(0x10161E);
    loadingBar->outline = ui::Color::Rgb(0x5B7A96);
    loadingBar->outlineWidth = 4;
    loadingBar->cornerRadius = 30;
    loadingBar->showBar = true;

    percentText = &root.AddChild("PercentText");
    percentText->anchor = {0.5f, 0.8f};
    percentText->offset = {0, 80};
    percentText->size = {400, 70};
    percentText->text = "0%";

    errorText = &root.AddChild("ErrorText");
    errorText->anchor = {0.5f, 0.6f};
    errorText->size = {1000, 300};
    errorText->textStyle.fontSize = 36;
    errorText->textStyle.color = ui::Color::Rgb(0xFF6A5A);
    // Hidden until ShowError fills it.
    errorText->visible = false;

    // The dialog offers the only way forward, so everything behind it is dimmed and untouchable.
    consentShade_ = &root.AddChild("ConsentShade");
    consentShade_->fillParent = true;
    consentShade_->fill = ui::Color{0, 0, 0, 150};
    consentShade_->blocksTouches = true;
    consentShade_->visible = false;

    consentDialog = &root.AddChild("ConsentDialog");
    consentDialog->size = {900, 1000};
    consentDialog->fill = ui::Color::Rgb(0xF4F1EA);
    consentDialog->outline = ui::Color::Rgb(0x38A6BE);
    consentDialog->outlineWidth = 6;
    consentDialog->cornerRadius = 40;
    consentDialog->blocksTouches = true;
    consentDialog->visible = false;
    ui::Node& heading = consentDialog->AddChild("ConsentTitle");
    heading.anchor = {0.5f, 0};
    heading.pivot = {0.5f, 0};
    heading.offset = {0, 60};
    heading.size = {800, 100};
    heading.text = "<b>BEFORE YOU PLAY";
    heading.textStyle.fontSize = 56;
    heading.textStyle.color = ui::Color::Rgb(0x38A6BE);
    ui::Node& text = consentDialog->AddChild("ConsentText");
    text.anchor = {0.5f, 0};
    text.pivot = {0.5f, 0};
    text.offset = {0, 180};
    text.size = {800, 300};
    text.textStyle.fontSize = 40;
    text.textStyle.color = ui::Color::Rgb(0x1E2A38);
    text.text =
        "We store your progress on this device and show rewarded adverts.\n"
        "Please accept our privacy policy to play.";
    // Each button is 130 high and starts 160 below the last, which leaves gaps of 30; the third
    // ends at 840 + 130 = 970, inside the dialog's height of 1000.
    AddButton(*consentDialog, "AcceptButton", "<b>ACCEPT", 520).onPress = [this] { AcceptButton(); };
    AddButton(*consentDialog, "PrivacyButton", "PRIVACY POLICY", 680).onPress = [this] { OpenPrivacy(); };
    AddButton(*consentDialog, "QuitButton", "QUIT", 840).onPress = [this] { QuitButton(); };
    root.Layout();
}

IntroManager::~IntroManager() = default;

void IntroManager::Start() {
    core::App* app = core::App::Current();
    if (app == nullptr) return;
    if (auto* data = core::SingletonPermanent<core::GlobalDataManager>::Instance())
        versionText->text = data->appVersion;
    ShowConsent(false);
    SetLoadingProgress(0);

    platform::KeyValueStore& store = app->store();
    // These defaults stand for a new player and also for a record that can't be read, because the
    // record's values are copied only after ReadText succeeds.
    world = 1;
    level = 1;
    if (!store.HasKey("General")) {
        if (initAnalytics) initAnalytics();
    } else {
        GeneralSaveClass record;
        std::string error;
        // Only the world and level are wanted here; the game state's load logs replaced amounts.
        std::vector<persistence::ClampedValue> replaced;
        if (record.ReadText(store.GetString("General"), error, replaced)) {
            world = record.cWorld;
            level = record.cLevel;
        } else {
            if (initAnalytics) initAnalytics();
            app->log().Error("IntroManager Exception: " + error);
        }
    }

    // The consent is the flag text "True"; any other value asks again, as the save check says.
    bool consent = false;
    // A missing key, a text that is no flag and a stored refusal all end in the same place: the
    // question is put again.
    if (store.HasKey("GDPR") && persistence::RecordJson::TryParseFlag(store.GetString("GDPR"), consent) &&
        consent)
        Continue();
    else
        awaitingConsent_ = true;
}

// Taps are handled before this runs, so the frame in which consent is accepted already counts
// towards the load wait.
void IntroManager::Frame(float pFrameSeconds) {
    if (awaitingConsent_ && !consentDialog->visible) {
        consentWait_ += pFrameSeconds;
        if (consentWait_ >= kConsentDelaySeconds) ShowConsent(true);
    }
    // Once set, the request stays set, and the wait stops counting.
    if (continuing_ && !loadRequested_) {
        loadWait_ += pFrameSeconds;
        if (loadWait_ >= kLoadWaitSeconds) loadRequested_ = true;
    }
    if (loadRequested_) ShowProgress();
    // Drawing and fingers both use the last layout, so it follows every change of the frame.
    root_->Layout();
}

// Continue clears the awaiting flag, so a second press neither writes again nor restarts the load
// wait.
void IntroManager::AcceptButton() {
    if (!awaitingConsent_) return;
    if (core::App* app = core::App::Current()) app->store().SetString("GDPR", "True");
    ShowConsent(false);
    Continue();
}

void IntroManager::OpenPrivacy() {
    auto* data = core::SingletonPermanent<core::GlobalDataManager>::Instance();
    if (data != nullptr && openAddress) openAddress(data->privacyPolicyUrl);
}

// Only raises a flag, which the session combines with its own quit request.
void IntroManager::QuitButton() {
    quitRequested_ = true;
}

void IntroManager::SetLoadingProgress(float pProgress) {
    progress_ = pProgress;
    ShowProgress();
}

// The session calls this after the frame's own layout, so the message needs another one to be
// placed in this frame's picture.
void IntroManager::ShowError(const std::string& pMessage) {
    errorText->text = pMessage;
    errorText->visible = true;
    root_->Layout();
}

bool IntroManager::ConsentShown() const {
    return consentDialog->IsEffectivelyVisible();
}

// Follows the saved record; a world override in the session's options is not reflected here.
std::string IntroManager::TargetSceneName() const {
    return scene::WorldScene::SceneName(world, level);
}

// Reached from Start when consent is already stored, otherwise from the accept button; either way
// the load wait starts from zero.
void IntroManager::Continue() {
    awaitingConsent_ = false;
    continuing_ = true;
    loadWait_ = 0;
}

void IntroManager::ShowConsent(bool pShown) {
    consentDialog->visible = pShown;
    consentShade_->visible = pShown;
    root_->Layout();
}

// Progress is measured against the ready mark, not against 1: half of the mark gives 0.5 and
// "50%", and anything at or past it stays at "100%".
void IntroManager::ShowProgress() {
    const float fraction = std::clamp(progress_ / LOAD_READY_PERCENTAGE, 0.0f, 1.0f);
    loadingBar->barFill = fraction;
    percentText->text = std::to_string(std::lround(fraction * 100.0f)) + "%";
}

}  // namespace ferro::session
