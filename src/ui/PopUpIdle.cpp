/*
 * Builds the panel for earnings made while away and mirrors the idle rules' state into its nodes.
 * Build creates the nodes once, Intro refreshes them before the panel appears, and Refresh copies
 * texts and flags from the model. Presses go straight to the model, so no earnings are computed or
 * kept here; a later Refresh makes their effect visible.
 */
#include "ui/PopUpIdle.h"

#include "factories/IdleEarnings.h"
#include "ui/PopUpLayout.h"

namespace ferro::ui {

PopUpIdle::PopUpIdle(factories::IdleEarnings& pModel) : PopUpBase(kPopUpName), model_(pModel) {}

void PopUpIdle::Build() {
    Node& panel = PopUpLayout::Panel(*animationRect, "IdlePanel", {PopUpLayout::kPanelWidth, 1250});
    PopUpLayout::Title(panel, "IdleTitle", "WELCOME BACK!");
    explanationText = &PopUpLayout::Text(panel, "IdleExplanationText", 170, {860, 160}, 46);
    totalText = &PopUpLayout::Text(panel, "IdleTotalText", 370, {860, 300}, 110);
    totalText->textStyle.bold = true;
    maxText = &PopUpLayout::Text(panel, "IdleMaxText", 700, {860, 70}, 40);
    maxText->textStyle.color = PopUpLayout::kBlue;

    collectButton = &PopUpLayout::Button(panel, "IdleCollectButton", "COLLECT", 1020, {380, 160},
                                         PopUpLayout::kBlue, [this]() { model_.Close(); });
    collectButton->offset.x = -220;

    const char* names[2] = {"IdleAdButton", "IdleAdButtonDisabled"};
    // Both looks sit on the same spot, 220 right of the centre, and Refresh shows one of them. The
    // second pass gets an empty handler, so pressing the grey look does nothing.
    for (int i = 0; i < 2; ++i) {
        const bool enabled = i == 0;
        Node& button = PopUpLayout::Button(
            panel, names[i], "", 1020, {380, 160}, enabled ? PopUpLayout::kGreen : PopUpLayout::kGrey,
            enabled ? std::function<void()>([this]() { model_.CollectDouble(); }) : std::function<void()>());
        button.offset.x = 220;
        button.icon = ICON::ADVERT;
        Node& cash = button.AddChild(std::string(names[i]) + "CashText");
        cash.anchor = {0.5f, 0};
        cash.pivot = {0.5f, 0};
        cash.offset = {0, 10};
        cash.size = {360, 80};
        cash.textStyle = {46, Color::Rgb(0xFFFFFF), TEXTALIGN::CENTER, true};
        Node& multiplier = button.AddChild(std::string(names[i]) + "MultiplierText");
        multiplier.anchor = {0.5f, 1};
        multiplier.pivot = {0.5f, 1};
        multiplier.offset = {0, -10};
        multiplier.size = {360, 60};
        multiplier.textStyle = {40, Color::Rgb(0xFFFFFF), TEXTALIGN::CENTER, false};
        adCashTexts_[i] = &cash;
        adMultiplierTexts_[i] = &multiplier;
        (enabled ? adButton : adButtonDisabled) = &button;
    }
}

void PopUpIdle::Intro(POPUPANIMATION pAnimation) {
    Refresh();
    PopUpBase::Intro(pAnimation);
}

// Needs the nodes from Build, since the pointers are used without a null check.
void PopUpIdle::Refresh() {
    totalText->text = model_.totalText;
    maxText->text = model_.maxText;
    explanationText->text = model_.explanationText;
    for (int i = 0; i < 2; ++i) {
        adCashTexts_[i]->text = model_.adButtonCashText;
        adMultiplierTexts_[i]->text = model_.adButtonMultiplierText;
    }
    // The two flags are opposites, so exactly one look of the advert button is visible at a time.
    adButton->visible = model_.adButtonEnabled;
    adButtonDisabled->visible = !model_.adButtonEnabled;
    // While a collection is under way neither button takes another press.
    const bool usable = !model_.inputBlocked && !model_.collected;
    collectButton->enabled = usable;
    adButton->enabled = usable;
}

}  // namespace ferro::ui
