/*
 * Shows the speed booster offer and the boosters now running, on two tabs. Build creates the nodes
 * once and keeps pointers to those whose text, bar or visibility changes; Refresh then rewrites
 * them from the boost manager and the advert watch. Init must run on opening to start listening
 * for adverts, and the end of the outro or destruction stops it.
 */
#include "ui/PopUpBoost.h"

#include <algorithm>
#include <string>

#include "core/Singleton.h"
#include "core/TimeSpan.h"
#include "core/ToolCollection.h"
#include "progression/BoostManager.h"
#include "services/AdsManager.h"
#include "ui/PopUpLayout.h"

namespace ferro::ui {

namespace {

// Negative minutes are shown as zero.
std::string Readable(double pMinutes, bool pSeconds) {
    return core::ToolCollection::ToReadableString(core::TimeSpan::FromMinutes(std::max(0.0, pMinutes)),
                                                  pSeconds, false);
}

// Indexed by the numeric value of the booster type in Refresh, so the order must match that
// enumeration.
constexpr const char* kRunningNames[] = {"Income x2", "Speed x2", "Levels -50%", "Production 1s"};

}  // namespace

PopUpBoost::PopUpBoost(progression::BoostManager& pBoosts)
    : PopUpSimple(kPopUpName, "Boost", "BOOSTERS"), boosts_(pBoosts) {}

void PopUpBoost::Build() {
    PopUpSimple::Build();
    const float width = body->size.x;
    const char* tabTexts[kTabs] = {"SPEED", "RUNNING"};
    for (int i = 0; i < kTabs; ++i) {
        Node& tab = body->AddChild("BoostTab_" + std::to_string(i));
        tab.anchor = {0, 0};
        tab.pivot = {0, 0};
        // The tabs share the width equally with a gap of 20 after each: a body 900 wide gives tabs
        // of 430 at 0 and 450.
        tab.offset = {static_cast<float>(i) * (width / kTabs), 0};
        tab.size = {width / kTabs - 20, 110};
        tab.fill = PopUpLayout::kBlue;
        tab.cornerRadius = 28;
        tab.text = std::string("<b>") + tabTexts[i] + "</b>";
        tab.textStyle = {46, Color::Rgb(0xFFFFFF), TEXTALIGN::CENTER, true};
        tab.pressable = true;
        tab.onPress = [this, i]() { SelectTab(i); };
        allButtons.push_back(&tab);
        // Window and tab button are stored at the same index, which SelectTab relies on.
        Node& window = body->AddChild("BoostWindow_" + std::to_string(i));
        window.anchor = {0.5f, 0};
        window.pivot = {0.5f, 0};
        window.offset = {0, 140};
        window.size = {width, 1000};
        windows.push_back(&window);
    }
    Node& speed = *windows[0];
    maxTime_ = &PopUpLayout::Text(speed, "BoostMaxTimeText", 0, {width, 80}, 44);
    offer_ = &PopUpLayout::Text(speed, "BoostOfferText", 110, {width, 260}, 52);
    bar_ = &PopUpLayout::Text(speed, "BoostBar", 420, {width - 120, 70}, 40);
    bar_->fill = Color::Rgb(0xD8CBB4);
    bar_->cornerRadius = 35;
    bar_->showBar = true;
    bar_->showBarPreview = true;
    timeLeft_ = &PopUpLayout::Text(speed, "BoostTimeLeftText", 510, {width, 80}, 48);
    adButton_ = &PopUpLayout::Button(speed, "BoostAdButton", "", 640, {560, PopUpLayout::kButtonHeight},
                                     PopUpLayout::kGreen, [this]() { WatchAdButton(0); });
    adButtonText_ = &PopUpLayout::Text(*adButton_, "BoostAdButtonText", 0, {520, 60}, 52);
    adButtonText_->fillParent = true;
    adButtonText_->textStyle.color = Color::Rgb(0xFFFFFF);
    // Sits exactly where the working advert button is; Refresh shows one of the two at a time. It
    // has no action.
    adButtonDisabled_ = &PopUpLayout::Button(speed, "BoostAdButtonDisabled", "No advert right now", 640,
                                             {560, PopUpLayout::kButtonHeight}, PopUpLayout::kGrey, nullptr);
    for (int t = 0; t < 4; ++t)
        running_.push_back(&PopUpLayout::Text(*windows[1], "BoostRunning_" + std::to_string(t),
                                              static_cast<float>(t) * 130.0f, {width, 110}, 48));
    // Comes last because it reads both `windows` and `allButtons`.
    SelectTab(0);
}

void PopUpBoost::Init() {
    SelectTab(0);
    // The event may arrive while the popup is not on screen, so the callback refreshes only an
    // open one. The Refresh below fills in the present state without waiting for an event.
    adverts_.Listen([this]() {
        if (IsOpen()) Refresh();
    });
    Refresh();
}

void PopUpBoost::SelectTab(int pIndex) {
    // An index out of range is pulled to the nearest tab: 5 selects 1, and -1 selects 0.
    selectedTab = std::clamp(pIndex, 0, kTabs - 1);
    for (int i = 0; i < kTabs; ++i) {
        windows[static_cast<std::size_t>(i)]->visible = i == selectedTab;
        allButtons[static_cast<std::size_t>(i)]->opacity = i == selectedTab ? 1.0f : 0.5f;
    }
}

void PopUpBoost::WatchAdButton(int pIndex) {
    if (pIndex != 0) return;
    // The refresh straight afterwards shows whatever has already changed in the boost time or
    // advert state.
    boosts_.WatchAdForSpeed();
    Refresh();
}

void PopUpBoost::Refresh() {
    const double max = boosts_.maxBoostTime;
    const double add = boosts_.SpeedMinutesPerActivation();
    const double left = boosts_.GetBoostSpeedTimeLeft();
    maxTime_->text = "Max boost time: " + Readable(max, false);
    offer_->text = "Speed up your\nfactories and vehicles\n<b> x2 </b> for <b>+" + Readable(add, false);
    adButtonText_->text = "+" + Readable(add, false);
    bar_->barFill = max > 0 ? static_cast<float>(left / max) : 0.0f;
    // The preview shows where the bar would stand after one more advert, capped at full. With a
    // maximum of 120, 30 left and 60 per advert, the fill is 0.25 and the preview 0.75; with 90
    // left the preview stops at 1. A maximum of zero leaves both empty instead of dividing by it.
    bar_->barPreviewFill = max > 0 ? static_cast<float>(std::min(left + add, max) / max) : 0.0f;
    timeLeft_->text = Readable(left, true);
    const bool advert = adverts_.available();
    adButton_->visible = advert;
    adButtonDisabled_->visible = !advert;
    for (int t = 0; t < 4; ++t) {
        const double minutes = boosts_.GetTimeLeft(static_cast<core::BOOSTERTYPE>(t));
        running_[static_cast<std::size_t>(t)]->text =
            std::string(kRunningNames[t]) + ": " +
            (minutes > 0 ? Readable(minutes, true) : std::string("off"));
    }
}

// The advert callback captures this popup, so listening must end even if the popup is destroyed
// while open.
PopUpBoost::~PopUpBoost() {
    adverts_.Stop();
}

void PopUpBoost::OnOutroAnimationEnded() {
    adverts_.Stop();
}

}  // namespace ferro::ui
