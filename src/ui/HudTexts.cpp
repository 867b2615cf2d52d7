/*
 * Writes the currency amounts into the HUD's texts and bounces a currency's icon. The update
 * methods read the current GameManager and leave the text as it was when there is none. Some also
 * record the amount shown, which the update handlers compare with the next amount to see whether
 * something was earned.
 */
#include "ui/Hud.h"

#include <cmath>
#include <string>

#include "core/GameManager.h"
#include "core/ToolCollection.h"
#include "ui/SceneHelpers.h"

namespace ferro::ui {

namespace {
constexpr float kPi = 3.14159265f;
}  // namespace

// ---- Texts -------------------------------------------------------------------------------------

void Hud::UpdateCashText() {
    const core::GameManager* game = Game();
    if (game == nullptr) return;
    // Remembered for the money handler, which bounces the icon only if the next amount is higher.
    lastCash_ = game->currentCash;
    // The buffer is a member so that its storage can be reused on frequent updates. It is shared
    // with the idle-cash text, which works because assign starts the content afresh on both sides.
    cashTextBuffer_.assign("<size=150%><sprite=0><size=100%>$");
    cashTextBuffer_ += core::ToolCollection::GetNumberString(game->currentCash);
    SetText(cashText, cashTextBuffer_);
}

void Hud::UpdateIdleCashText(const core::GameManager* pGame) {
    const core::GameManager* game = pGame;
    // Skips formatting while the amount is unchanged, which makes frequent calls cheap. The
    // comparison is exact, so even a change too small to alter the formatted text rebuilds it.
    if (game == nullptr || game->currentIdleCash == lastIdleCash_) return;
    lastIdleCash_ = game->currentIdleCash;
    cashTextBuffer_.assign("$");
    cashTextBuffer_ += core::ToolCollection::GetNumberString(game->currentIdleCash);
    cashTextBuffer_ += "<size=65%>/min";
    SetText(idleCashText, cashTextBuffer_);
}

void Hud::UpdateMegaCoinsText() {
    const core::GameManager* game = Game();
    if (game == nullptr) return;
    lastMegaCash_ = game->currentMegaCash;
    SetText(megaCashText, core::ToolCollection::GetNumberString(game->currentMegaCash));
}

void Hud::UpdateStarsText() {
    const core::GameManager* game = Game();
    if (game == nullptr) return;
    // Stars go through a different formatter from cash and diamonds, and the amount is not
    // remembered.
    SetText(starText, core::ToolCollection::DoubleToGeneralString(game->currentStars));
}

void Hud::UpdatePrestigeText() {
    const core::GameManager* game = Game();
    if (game == nullptr) return;
    lastPrestige_ = game->currentPrestige;
    SetText(prestigeText, std::to_string(game->currentPrestige));
}

void Hud::RefreshCurrencyText(core::CURRENCY pCurrency) {
    switch (pCurrency) {
        case core::CURRENCY::CASH:
            UpdateCashText();
            break;
        case core::CURRENCY::DIAMONDS:
            UpdateMegaCoinsText();
            break;
        case core::CURRENCY::STARS:
            UpdateStarsText();
            break;
    }
}

// Each currency has its own tween id, so a bounce of one icon does not cut short that of another.
void Hud::BounceCurrencyIcon(core::CURRENCY pCurrency) {
    switch (pCurrency) {
        case core::CURRENCY::CASH:
            Bounce(cashIcon_, cashBounce_);
            break;
        case core::CURRENCY::DIAMONDS:
            Bounce(diamondIcon_, diamondBounce_);
            break;
        case core::CURRENCY::STARS:
            Bounce(starIcon_, starBounce_);
            break;
    }
}

// Swells the node once and returns it to normal size. pTween must refer to storage that outlives
// the tween, since its address is kept for the completion callback.
void Hud::Bounce(Node* pNode, platform::Scheduler::Id& pTween) {
    if (pNode == nullptr) return;
    platform::Scheduler* scheduler = SceneScheduler();
    if (scheduler == nullptr) return;
    CancelEntry(pTween);
    // A cancelled bounce leaves the node at whatever size it had reached, so the new one starts
    // from 1 again.
    pNode->scale = {1, 1};
    platform::Scheduler::Id* slot = &pTween;
    pTween = scheduler->Tween(
        0, 1, kBounceSeconds, platform::EASE::LINEAR,
        [pNode](float v) {
            // Half a sine wave: scale 1 at v = 0, 1.25 at v = 0.5 and back to 1 at v = 1. The
            // easing is linear because the sine already shapes the motion.
            const float s = 1 + 0.25f * std::sin(kPi * v);
            pNode->scale = {s, s};
        },
        [slot]() { *slot = 0; });
}

}  // namespace ferro::ui
