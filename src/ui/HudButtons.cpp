/*
 * Opens the popups and overlays behind the HUD's buttons, and shows, hides or re-parents those
 * buttons to suit a visibility set. Most handlers go through OpenPopUp, which lets onInitPopUp
 * prepare the popup before the manager opens it. The visibility functions pair two arrays by
 * index, one of nodes and one of flags, so both must keep the same order.
 */
#include "ui/Hud.h"

#include <array>

#include "factories/TutorialGates.h"
#include "harbour/CashPirate.h"
#include "ui/PopUpManager.h"
#include "ui/PopUpOverlayConfirm.h"
#include "ui/SceneHelpers.h"

namespace ferro::ui {

// ---- Buttons -----------------------------------------------------------------------------------

void Hud::OpenPopUp(const char* pName, POPUPANIMATION pAnimation, bool pBackground, const char* pAnchor) {
    if (onInitPopUp) onInitPopUp(pName, pAnchor);
    popUps_.MakePopUp(pName, pAnimation, true, pBackground);
}

void Hud::SettingsButton() {
    OpenPopUp("SettingsPopUp", POPUPANIMATION::SLIDEBOTTOM, true);
}
void Hud::ShopButton() {
    OpenPopUp("ShopPopUp", POPUPANIMATION::SLIDEBOTTOM, true, "COINS");
}
void Hud::BoosterShopButton() {
    OpenPopUp("ShopPopUp", POPUPANIMATION::SLIDEBOTTOM, true, "BOOSTER");
}
void Hud::SkillButton() {
    OpenPopUp("SkillsPopUp", POPUPANIMATION::SLIDEBOTTOM, false);
}
void Hud::BoostButton() {
    OpenPopUp("BoostPopUp", POPUPANIMATION::SLIDEBOTTOM, true);
}
void Hud::MedalsButton() {
    OpenPopUp("MedalsPopUp", POPUPANIMATION::TWIST, true);
}
void Hud::WorldButton() {
    OpenPopUp("WorldPopUp", POPUPANIMATION::SLIDEBOTTOM, false);
}
void Hud::LabButton() {
    OpenPopUp("LabPopUp", POPUPANIMATION::SLIDEBOTTOM, false);
}
void Hud::PrestigeButton() {
    OpenPopUp("PrestigePopUp", POPUPANIMATION::SLIDEBOTTOM, true);
}

void Hud::HarbourButton() {
    // Unlike the other button handlers here, this one does nothing until its tutorial gate allows
    // it.
    if (!factories::CheckTutorial("HARBOURBUTTON")) return;
    OpenPopUp("StockPopUp", POPUPANIMATION::SLIDEBOTTOM, true);
}

void Hud::CashPirateButton() {
    // The overlay makes the pirate's offer itself as it opens.
    if (onInitPopUp) onInitPopUp(harbour::CashPirate::kOverlayName, "");
    popUps_.MakePopUpOverlay(harbour::CashPirate::kOverlayName, true);
}

void Hud::RatePopUp() {
    popUps_.MakePopUpOverlay("RateOverlayPopUp", true);
}

void Hud::QuitApplication() {
    // Set before the callback, so code run by the callback already sees the request.
    quitRequested = true;
    if (onQuitApplication) onQuitApplication();
}

void Hud::NoCoinsDialog() {
    // The dialog is fetched first so that its texts and confirm action are in place before it
    // opens. Confirming leads to the shop at its "COINS" anchor. If the overlay can't be had,
    // nothing is shown.
    auto* confirm = popUps_.GetPopUpOverlayAs<PopUpOverlayConfirm>(PopUpOverlayConfirm::kPopUpName);
    if (confirm == nullptr) return;
    confirm->Init([this]() { ShopButton(); }, kNoDiamondsText, kNoDiamondsHeadline);
    popUps_.MakePopUpOverlay(PopUpOverlayConfirm::kPopUpName, true);
}

void Hud::HookCashPirate(harbour::CashPirate& pPirate) {
    // Kept so that the destructor can remove the two lambdas below, which capture this HUD.
    pirate_ = &pPirate;
    pPirate.onClosed = [this]() { notifications_.SetFloatingRV(); };
    pPirate.onHidePirateButton = [this]() { SetVisible(cashPirateButton, false); };
}

// ---- Button visibility -------------------------------------------------------------------------

std::array<Node*, 14> Hud::VisibilityButtons() const {
    // The position is the link to Flags: index 0 is the idle cash button and index 13 the order
    // button. Index 11 is null because the assistant has no node, but the place must stay or the
    // bullet and order buttons would take the wrong flags.
    return {buttonVisIdle,     buttonVisCash, buttonVizMegaCoins, buttonVizSettings, buttonVizBooster,
            buttonVizWorldMap, buttonVizShop, buttonVizSkill,     buttonVizLab,      buttonVizMedals,
            buttonVizPrestige, nullptr,       buttonVizBullet,    buttonVizOrder};
}

namespace {
// Has to follow the order of VisibilityButtons entry by entry; a new button needs a place in both,
// and the array size raised in each.
std::array<bool, 14> Flags(const ButtonVisibilityPopUp& s) {
    return {s.idleCash,
            s.cash,
            s.megaCoins,
            s.settings,
            s.booster,
            s.worldMap,
            s.shopButton,
            s.skillButton,
            s.labButton,
            s.medalButton,
            s.prestigeButton,
            s.assistantButton,
            s.bulletNotifications,
            s.orderButton};
}
}  // namespace

void Hud::SetButtonVisibility(const ButtonVisibilityPopUp& pSet) {
    const std::array<Node*, 14> buttons = VisibilityButtons();
    const std::array<bool, 14> flags = Flags(pSet);
    // Flags are applied both ways, so a false one hides a button that an earlier set had shown.
    for (std::size_t i = 0; i < buttons.size(); ++i) SetVisible(buttons[i], flags[i]);
}

void Hud::SetButtonFocus(const ButtonVisibilityPopUp& pSet, Node* pFrontLayer) {
    Node* front = pFrontLayer != nullptr ? pFrontLayer : buttonForegroundContainer;
    // Both layers are needed, because one pass moves buttons in either direction; without them no
    // button is touched.
    if (front == nullptr || buttonBackgroundContainer == nullptr) return;
    const std::array<Node*, 14> buttons = VisibilityButtons();
    const std::array<bool, 14> flags = Flags(pSet);
    for (std::size_t i = 0; i < buttons.size(); ++i) {
        Node* button = buttons[i];
        if (button == nullptr) continue;
        Node* target = flags[i] ? front : buttonBackgroundContainer;
        // Only a button whose layer changes is moved, so applying the same set twice moves nothing
        // the second time.
        if (button->Parent() != target) button->MoveTo(*target);
    }
}

}  // namespace ferro::ui
