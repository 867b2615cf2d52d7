/*
 * Shows the settings panel and applies each switch the moment it is pressed. The three flags live
 * in the game manager and the popup keeps no copy: a toggle flips its flag there, redraws the
 * switches through ShowStates, has the settings saved and, for music and sound, passes the new
 * value on to the audio. Build creates the nodes and must run before Init, ShowStates or a toggle,
 * which write through the pointers it fills. The feedback and rating buttons hand an address to
 * the opener, and skip that step when none is set.
 */
#include "ui/PopUpSettings.h"

#include <cctype>

#include "core/App.h"
#include "core/GameManager.h"
#include "core/GlobalDataManager.h"
#include "core/Singleton.h"
#include "persistence/SaveGameManager.h"
#include "ui/AddressOpener.h"
#include "ui/PopUpLayout.h"
#include "ui/PopUpManager.h"

namespace ferro::ui {

namespace {
core::GameManager* Game() {
    return core::Singleton<core::GameManager>::Instance();
}

// Empty when there is no global data, so the panel then reads just "Version: ".
std::string VersionText() {
    const core::GlobalDataManager* global = core::SingletonPermanent<core::GlobalDataManager>::Instance();
    return global != nullptr ? global->appVersion : std::string();
}

// A switch: a labelled button holding its "on" and "off" looks.
Node& Switch(Node& pBody, const std::string& pName, const std::string& pLabel, ICON pIcon, float pY,
             Node*& pOn, Node*& pOff, std::function<void()> pOnPress) {
    Node& button =
        PopUpLayout::Button(pBody, pName, "", pY, {800, 160}, PopUpLayout::kBlue, std::move(pOnPress));
    Node& label = button.AddChild(pName + "Label");
    label.anchor = {0, 0.5f};
    label.pivot = {0, 0.5f};
    // In the 800 wide button the label runs from 40 to 460, and the state, 200 wide and 30 from
    // the right edge, from 570 to 770. The icon at 505 belongs in that gap, so changing one width
    // means checking the other two.
    label.offset = {40, 0};
    label.size = {420, 120};
    label.text = pLabel;
    label.textStyle = {54, Color::Rgb(0xFFFFFF), TEXTALIGN::LEFT, true};
    // The picture has its own place between the longest label and the switch.
    Node& icon = button.AddChild(pName + "Icon");
    icon.anchor = {0, 0.5f};
    icon.offset = {505, 0};
    icon.size = {90, 90};
    icon.icon = pIcon;
    // Both looks are built on the same spot and stay in the tree; ShowStates makes exactly one of
    // them visible.
    for (bool on : {true, false}) {
        Node& state = button.AddChild(pName + (on ? "On" : "Off"));
        state.anchor = {1, 0.5f};
        state.pivot = {1, 0.5f};
        state.offset = {-30, 0};
        state.size = {200, 110};
        state.cornerRadius = 55;
        state.fill = on ? PopUpLayout::kGreen : PopUpLayout::kGrey;
        state.text = on ? "ON" : "OFF";
        state.textStyle = {48, Color::Rgb(0xFFFFFF), TEXTALIGN::CENTER, true};
        (on ? pOn : pOff) = &state;
    }
    return button;
}
}  // namespace

PopUpSettings::PopUpSettings(AddressOpener* pOpener)
    : PopUpSimple(kPopUpName, "Settings", "SETTINGS"), opener_(pOpener) {}

void PopUpSettings::Build() {
    PopUpSimple::Build();
    Switch(*body, "SettingsMusic", "Music", ICON::MUSIC, 40, musicOn, musicOff, [this]() { ToggleMusic(); });
    Switch(*body, "SettingsSound", "Sound", ICON::SOUND, 240, soundOn, soundOff, [this]() { ToggleSound(); });
    Switch(*body, "SettingsNotifications", "Notifications", ICON::NOTIFICATION, 440, notificationsOn,
           notificationsOff, [this]() { ToggleNotifications(); });
    PopUpLayout::Button(*body, "SettingsFeedbackButton", "Feedback", 700, {600, 150}, PopUpLayout::kGreen,
                        [this]() { FeedBackButton(); });
    PopUpLayout::Button(*body, "SettingsRateButton", "Rate us", 880, {600, 150}, PopUpLayout::kGreen,
                        [this]() { RateButton(); });
    versionText = &PopUpLayout::Text(*body, "SettingsVersionText", 1080, {800, 70}, 36);
}

void PopUpSettings::Intro(POPUPANIMATION pAnimation) {
    Init();
    PopUpSimple::Intro(pAnimation);
}

void PopUpSettings::Init() {
    ShowStates();
    versionText->text = "Version: " + VersionText();
}

void PopUpSettings::ShowStates() {
    // Without a game manager the switches show as on, and pressing them does nothing.
    const core::GameManager* game = Game();
    const bool music = game == nullptr || game->useMusic;
    const bool sound = game == nullptr || game->useSound;
    const bool notifications = game == nullptr || game->useNotifications;
    musicOn->visible = music;
    musicOff->visible = !music;
    soundOn->visible = sound;
    soundOff->visible = !sound;
    notificationsOn->visible = notifications;
    notificationsOff->visible = !notifications;
}

void PopUpSettings::Save() {
    if (auto* saves = core::Singleton<persistence::SaveGameManager>::Instance()) saves->SaveSettings();
}

void PopUpSettings::ToggleMusic() {
    core::GameManager* game = Game();
    if (game == nullptr) return;
    // The flag flips first because ShowStates reads it back from the game manager. The mute call
    // needs its negation: useMusic false means muted true.
    game->useMusic = !game->useMusic;
    ShowStates();
    Save();
    core::App::Current()->audio().SetMusicMuted(!game->useMusic);
}

void PopUpSettings::ToggleSound() {
    core::GameManager* game = Game();
    if (game == nullptr) return;
    game->useSound = !game->useSound;
    ShowStates();
    Save();
    core::App::Current()->audio().SetBusMuted("SFX", !game->useSound);
}

void PopUpSettings::ToggleNotifications() {
    core::GameManager* game = Game();
    if (game == nullptr) return;
    // The flag is only stored and saved; no notification is scheduled or cancelled from here.
    game->useNotifications = !game->useNotifications;
    ShowStates();
    Save();
}

std::string PopUpSettings::Escape(const std::string& pText) {
    static const char* const kHex = "0123456789ABCDEF";
    std::string out;
    for (const char c : pText) {
        // Working on the unsigned byte matters twice: std::isalnum is undefined for negative
        // values other than EOF, and a negative char would index kHex out of range.
        const auto byte = static_cast<unsigned char>(c);
        // The 0x80 limit keeps a locale from letting accented letters through: "é" in UTF-8, bytes
        // C3 A9, becomes "%C3%A9".
        if (std::isalnum(byte) != 0 && byte < 0x80) {
            out += c;
        } else if (c == '*' || c == '-' || c == '.' || c == '_') {
            out += c;
        } else if (c == ' ') {
            out += "%20";
        } else {
            out += '%';
            // High half first, then low: "(" is 0x28 and becomes "%28".
            out += kHex[byte >> 4];
            out += kHex[byte & 0x0F];
        }
    }
    return out;
}

std::string PopUpSettings::FeedbackAddress(const std::string& pContactMail, const std::string& pVersion) {
    // The separators stay outside Escape, which would turn "?" and "=" into "%3F" and "%3D". For
    // version "7" the body reads "Version%3A%207%20%28Android%29".
    return "mailto:" + pContactMail + "?subject=" + Escape(kMailSubject) +
           "&body=" + Escape("Version: " + pVersion) + Escape(kMailPlatform);
}

void PopUpSettings::FeedBackButton() {
    const core::GlobalDataManager* global = core::SingletonPermanent<core::GlobalDataManager>::Instance();
    if (global == nullptr || opener_ == nullptr) return;
    opener_->OpenAddress(FeedbackAddress(global->contactMail, global->appVersion));
}

void PopUpSettings::RateButton() {
    if (PopUpManager* manager = Manager()) {
        // Overlays and popups are closed even when no store page can be opened afterwards.
        manager->RemovePopUpsOverlay();
        manager->RemovePopUps();
    }
    const core::GlobalDataManager* global = core::SingletonPermanent<core::GlobalDataManager>::Instance();
    if (global != nullptr && opener_ != nullptr) opener_->OpenAddress(global->storePageAndroid);
}

}  // namespace ferro::ui
