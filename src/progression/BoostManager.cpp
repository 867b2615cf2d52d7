/*
 * Starts, extends and ends the timed boosters. A purchase or a watched advert arrives at
 * MakeBooster, which picks the setter for the type; the setter adds minutes to its timer, counts
 * them and raises the update event, and the timer's end callback removes the timer and raises the
 * event again. Init creates the timers, so it must run first: until then the setters do nothing.
 * Only the income booster feeds a stored value, the sell factor.
 */
#include "progression/BoostManager.h"

#include <algorithm>

#include "core/App.h"
#include "core/GameManager.h"
#include "core/Singleton.h"
#include "factories/PendingPopups.h"
#include "goals/AchievementManager.h"
#include "services/AdsManager.h"

namespace ferro::progression {

using core::BOOSTERTYPE;
using persistence::MyTimer;

BoostManager::~BoostManager() = default;

// The callbacks hold a pointer to this manager, which owns the timers and cannot be copied. The
// recheck comes last because it needs all four timers, and it also sets the sell factor for an
// income booster that is still running.
void BoostManager::Init(double pMaxBoostTime) {
    maxBoostTime = pMaxBoostTime;
    // Each end recomputes what depends on it and tells the factories; the timer goes with it.
    boostTimer = std::make_unique<MyTimer>(kIncomeKey, [this]() {
        CalculateIncomeBoost();
        boostTimer->Delete();
        CallOnBoostUpdate();
    });
    speedTimer = std::make_unique<MyTimer>(kSpeedKey, [this]() {
        core::App::Current()->log().Info("SPEED CALLBACK");
        speedTimer->Delete();
        CallOnBoostUpdate();
    });
    reduceTimer = std::make_unique<MyTimer>(kReduceKey, [this]() {
        reduceTimer->Delete();
        CallOnBoostUpdate();
    });
    produceTimer = std::make_unique<MyTimer>(kProduceKey, [this]() {
        produceTimer->Delete();
        CallOnBoostUpdate();
    });
    RecheckAllBoosters();
}

// The type's numeric value is the array index, so it has to stay within the four entries.
void BoostManager::Count(BOOSTERTYPE pType, double pMinutes) {
    const auto i = static_cast<std::size_t>(pType);
    ++boostersStarted[i];
    minutesAdded[i] += pMinutes;
}

// Does not compare the price with the balance; ButtonActivate does that before calling. The offer
// may be null for speed only, as the other types take their minutes and price from it.
void BoostManager::MakeBooster(BOOSTERTYPE pType, const factories::BoosterOfferInfo* pEntry) {
    if (goals::AchievementManager* reports = goals::Reports()) reports->ReportActivateBooster();
    if (pType == BOOSTERTYPE::SPEED) {
        // Paid by an advert: no diamonds, and the popup stays open.
        SetSpeedBoostTimer();
        return;
    }
    if (pEntry == nullptr) return;
    const double minutes = OfferMinutes(*pEntry);
    // Speed has already returned, so the last branch stands for production.
    if (pType == BOOSTERTYPE::DOUBLE)
        SetDoubleBoostTimer(minutes);
    else if (pType == BOOSTERTYPE::REDUCE)
        SetReduceBoostTimer(minutes);
    else
        SetProduceBoostTimer(minutes);
    if (core::GameManager* game = core::Singleton<core::GameManager>::Instance()) {
        game->SpendMegaCoins(pEntry->coinCost, std::string("BOOST_") + core::BoosterTypeName(pType));
        diamondsSpent[static_cast<std::size_t>(pType)] += pEntry->coinCost;
    }
    if (auto* popups = core::Singleton<factories::PendingPopups>::Find()) popups->CloseAll();
    if (onCloseAllPopUps) onCloseAllPopUps();
}

void BoostManager::SetDoubleBoostTimer(double pMinutes) {
    if (!boostTimer) return;
    boostTimer->SetTimer(pMinutes, true);
    Count(BOOSTERTYPE::DOUBLE, pMinutes);
    CallOnBoostUpdate();
    CalculateIncomeBoost();
}

void BoostManager::SetReduceBoostTimer(double pMinutes) {
    if (!reduceTimer) return;
    reduceTimer->SetTimer(pMinutes, true);
    Count(BOOSTERTYPE::REDUCE, pMinutes);
    CallOnBoostUpdate();
}

void BoostManager::SetProduceBoostTimer(double pMinutes) {
    if (!produceTimer) return;
    produceTimer->SetTimer(pMinutes, true);
    Count(BOOSTERTYPE::PRODUCTION, pMinutes);
    CallOnBoostUpdate();
}

double BoostManager::SpeedMinutesPerActivation() const {
    return static_cast<double>(core::Skills().doubleSpeedBooster_43());
}

void BoostManager::SetSpeedBoostTimer() {
    if (!speedTimer) return;
    // Adds only what fits under the cap: with a cap of 1920, 1900 minutes left and 60 per
    // activation, 20 are added. The outer maximum keeps the result at 0 when the time left is
    // already beyond the cap.
    const double add =
        std::max(0.0, std::min(SpeedMinutesPerActivation(), maxBoostTime - GetBoostSpeedTimeLeft()));
    // Add mode carries over only a running timer's time, so the cap holds either way.
    if (!speedTimer->IsLoadedAndRunning()) speedTimer->_timeLeft = 0;
    speedTimer->SetTimer(add, true);
    Count(BOOSTERTYPE::SPEED, add);
    CallOnBoostUpdate();
}

// Missing timers are skipped, so a call before Init is harmless. The factor is computed after the
// removals.
void BoostManager::RecheckAllBoosters() {
    for (std::unique_ptr<MyTimer>* timer : {&speedTimer, &boostTimer, &reduceTimer, &produceTimer})
        if (*timer && !(*timer)->IsLoadedAndRunning()) (*timer)->Delete();
    CalculateIncomeBoost();
}

void BoostManager::CalculateIncomeBoost() {
    // Built up from 1 each time instead of being adjusted, so repeated calls do not pile up:
    // statue alone gives 2, statue and booster 3.
    boostMultiplicatorSellValue = 1;
    if (IncomeBoost()) boostMultiplicatorSellValue += 1;
    if (allowStatues) boostMultiplicatorSellValue += 1;
}

double BoostManager::OfferMinutes(const factories::BoosterOfferInfo& pEntry) {
    // An ID of 0 or less means that no skill is linked and the offer's own minutes count.
    if (pEntry.skillID > 0) return core::Skills().GetSkillValue(pEntry.skillID);
    return pEntry.timeAdd;
}

bool BoostManager::CanBuy(const factories::BoosterOfferInfo& pEntry) {
    const core::GameManager* game = core::Singleton<core::GameManager>::Find();
    // A balance equal to the price is enough; without a game manager nothing can be bought.
    return game != nullptr && game->currentMegaCash >= pEntry.coinCost;
}

bool BoostManager::ButtonActivate(const factories::BoosterOfferInfo& pEntry) {
    if (!CanBuy(pEntry)) return false;
    MakeBooster(pEntry.boosterType, &pEntry);
    return true;
}

void BoostManager::WatchAdForSpeed() {
    services::AdsManager* ads = core::SingletonPermanent<services::AdsManager>::Instance();
    if (ads == nullptr) return;
    ads->ShowRewardedAd(
        [this]() {
            // The advert may answer after this manager was replaced or removed. Only the address
            // is compared here, so no member is touched before the test has passed.
            if (core::Singleton<BoostManager>::Find() != this) return;
            MakeBooster(BOOSTERTYPE::SPEED, nullptr);
            if (goals::AchievementManager* reports = goals::Reports()) reports->ReportBoostButton();
        },
        nullptr, kSpeedAdReason);
}

}  // namespace ferro::progression
