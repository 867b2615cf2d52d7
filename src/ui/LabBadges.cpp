/*
 * Links the research lab to the HUD: it answers the HUD's questions about research through hooks,
 * rechecks the lab badge when research changes or the lab popup closes, and shows the remaining
 * time above the lab button. The constructor installs the hooks and builds the time badge, Frame
 * keeps the badge current, and the destructor takes the callbacks out again. The HUD must already
 * have its lab button when this is constructed, or no time badge is made.
 */
#include "ui/LabBadges.h"

#include "core/Singleton.h"
#include "core/TimeSpan.h"
#include "core/ToolCollection.h"
#include "factories/FactoryAreaManager.h"
#include "progression/ResearchLab.h"
#include "ui/Hud.h"
#include "ui/PopUpLab.h"

namespace ferro::ui {

LabBadges::LabBadges(Hud& pHud, progression::ResearchLab& pLab, PopUpLab& pPopUp)
    : hud_(pHud), lab_(pLab), popUp_(pPopUp) {
    hud_.researchRecordExistsHook = [this]() { return lab_.HasResearch(); };
    hud_.researchRunningHook = [this]() { return lab_.IsRunning(); };
    // The area manager is looked up on every call, so it may come and go; while there is none, the
    // answer is that nothing can start.
    hud_.researchCanStartHook = []() {
        const auto* area = core::Singleton<factories::FactoryAreaManager>::KeptFind();
        return area != nullptr && area->MegaUpgradePossible();
    };
    changed_ = lab_.OnResearchChanged.Subscribe([this]() { hud_.CheckLabNotification(); });
    pPopUp.onClosed = [this]() { hud_.CheckLabNotification(); };

    if (Node* button = hud_.buttonVizLab) {
        Node& badge = button->AddChild("ResearchTimeBadge");
        badge.anchor = {0.5f, 0};
        // The badge's bottom edge is tied to the button's top edge, and the offset of -6 leaves a
        // small gap, so it sits centred above the button without covering it.
        badge.pivot = {0.5f, 1};
        badge.offset = {0, -6};
        badge.size = {170, 52};
        badge.fill = Color::Rgb(0x38A6BE);
        badge.cornerRadius = 26;
        badge.visible = false;
        Node& text = badge.AddChild("ResearchTimeText");
        text.fillParent = true;
        text.textStyle = {32, Color::Rgb(0xFFFFFF), TEXTALIGN::CENTER, true};
        timeBadge = &badge;
        timeText = &text;
    }
    // Runs after the hooks are set, since the check depends on their answers; Frame then gives the
    // time badge its first state.
    hud_.CheckLabNotification();
    Frame();
}

LabBadges::~LabBadges() {
    // The HUD and the lab may outlive the badges: neither may call back into them.
    hud_.researchRecordExistsHook = nullptr;
    hud_.researchRunningHook = nullptr;
    hud_.researchCanStartHook = nullptr;
    popUp_.onClosed = nullptr;
    // The address is compared before lab_ is used, because the lab may already be destroyed, and
    // unsubscribing through the reference would then touch freed memory.
    if (core::Singleton<progression::ResearchLab>::KeptFind() == &lab_)
        lab_.OnResearchChanged.Unsubscribe(changed_);
}

void LabBadges::Frame() {
    // There is no badge when the HUD had no lab button at construction.
    if (timeBadge == nullptr) return;
    const bool running = lab_.IsRunning();
    timeBadge->visible = running;
    // With no research running the badge is hidden, so its old text can stay as it is.
    if (!running) return;
    const core::TimeSpan left = core::TimeSpan::FromMinutes(lab_.GetResearchTimeLeft());
    // A new text once a second, not once a frame.
    if (shownTime_.Changed(left)) timeText->text = core::ToolCollection::ToReadableString(left, true, false);
}

}  // namespace ferro::ui
