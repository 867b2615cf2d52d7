/*
 * Offers a cash sum worked out from the unboosted idle cash and pays it after a rewarded ad. Open
 * fixes the sum and shows the button, Collect starts the ad, and its reward callback closes the
 * offer and pays, after a flight delay when a scheduler exists.
 */
#include "harbour/CashPirate.h"

#include "core/GameManager.h"
#include "core/Singleton.h"
#include "core/ToolCollection.h"
#include "platform/Scheduler.h"
#include "services/AdsManager.h"

namespace ferro::harbour {

void CashPirate::Open() {
    const core::GameManager* game = core::Singleton<core::GameManager>::Instance();
    cash = (game != nullptr ? game->currentIdleCashUnboosted : 0) * kIdleCashFactor;
    collectButtonText = "+$" + core::ToolCollection::GetNumberString(cash) + " <sprite=0>";
    collectButtonVisible = true;
    isOpen = true;
}

void CashPirate::Collect() {
    if (!isOpen || !collectButtonVisible) return;
    // Hidden before the ad starts, so a second press fails the test above and cannot start another
    // ad.
    collectButtonVisible = false;
    services::AdsManager* ads = core::SingletonPermanent<services::AdsManager>::Instance();
    if (ads == nullptr) return;
    ads->ShowRewardedAd(
        [this] {
            // Copied, so that another Open during the flight cannot change the sum being paid.
            const double amount = cash;
            auto land = [this, amount] {
                if (onHidePirateButton) onHidePirateButton();
                Close();
                if (auto* game = core::Singleton<core::GameManager>::Instance())
                    game->EarnCash(amount, false);
            };
            if (platform::Scheduler* scheduler = core::Singleton<platform::Scheduler>::Instance())
                scheduler->DelayedCall(kCashFlightSeconds, land);
            else
                land();
        },
        nullptr, kAdReason);
}

void CashPirate::Close() {
    // Makes a repeated call harmless: onClosed runs once for each opening.
    if (!isOpen) return;
    isOpen = false;
    collectButtonVisible = false;
    if (onClosed) onClosed();
}

}  // namespace ferro::harbour
