/*
 * Works out what the factories earned during an absence, prepares the panel's texts and pays the
 * sum once per opening. Init takes the minutes away from idleTimer, caps them and leaves totalCash
 * for the two collect paths, so it has to run before either. Close pays that total as it is, while
 * CollectDouble pays a multiple of it once the advert reports success. Both go through Pay, which
 * with a scheduler closes the panel first and books the cash half a second later.
 */
#include "factories/IdleEarnings.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "core/App.h"
#include "core/Bonuses.h"
#include "core/GameManager.h"
#include "core/GlobalDataManager.h"
#include "core/Singleton.h"
#include "core/TimeSpan.h"
#include "core/ToolCollection.h"
#include "factories/PendingPopups.h"
#include "goals/AchievementManager.h"
#include "persistence/MyTimer.h"
#include "platform/Scheduler.h"
#include "services/AdsManager.h"

namespace ferro::factories {

namespace {

using core::ToolCollection;

// Runs an action after a frame-time delay, or at once in a scene without a scheduler.
void After(float pSeconds, std::function<void()> pAction) {
    if (platform::Scheduler* scheduler = core::Singleton<platform::Scheduler>::Instance())
        scheduler->DelayedCall(pSeconds, std::move(pAction));
    else
        pAction();
}

// An amount of the panel that overflowed is refused (logged) and counts as nothing, so the panel
// never shows or pays a NaN.
double Finite(double pAmount) {
    return core::GameManager::IsFiniteChange("IdlePopUp", pAmount, pAmount) ? pAmount : 0;
}

}  // namespace

// The subscribed handler holds a raw this, so it has to go before the object does.
IdleEarnings::~IdleEarnings() {
    Unsubscribe();
}

std::string IdleEarnings::ShortestFloatText(float pValue) {
    char buffer[32];
    // Adds one significant digit per round until the text parses back to the same float; nine
    // digits are enough for every finite float. For 1.25 two digits read back differently, and
    // three give "1.25".
    for (int precision = 1; precision <= 9; ++precision) {
        std::snprintf(buffer, sizeof(buffer), "%.*g", precision, static_cast<double>(pValue));
        if (std::strtof(buffer, nullptr) == pValue) break;
    }
    return buffer;
}

void IdleEarnings::Init() {
    isOpen = true;
    collected = false;
    if (services::AdsManager* ads = core::SingletonPermanent<services::AdsManager>::Instance())
        adButtonEnabled = ads->adsAvailable;
    // A panel opened again drops its earlier handler first, so one event does not reach it twice.
    Unsubscribe();
    adsHandle_ = services::AdsManager::OnAdsAvailableUpdate.Subscribe(
        [this](bool pAvailable) { OnAdsAvailable(pAvailable); });
    inputBlocked = false;

    core::App& app = *core::App::Current();
    if (core::GlobalDataManager* global = core::SingletonPermanent<core::GlobalDataManager>::Instance())
        global->NewSession(app.store());

    const core::SkillFactors& skills = core::Skills();
    const double idleCashLength_1 = skills.idleCashLength_1();
    const double idleCashBonus_2 = skills.idleCashBonus_2();
    const float idleAds_4 = skills.idleAds_4();
    const core::GameManager* game = core::Singleton<core::GameManager>::Instance();
    const double rate = game != nullptr ? game->currentIdleCash : 0;
    // A negative time since the last save counts as zero, as does a missing timer.
    offlineDuration = idleTimer != nullptr ? std::max(0.0, idleTimer->_timeSince) : 0;
    // With a cap of 120, an absence of 300 minutes pays for 120, while explanationText still
    // states the full 300.
    idleDuration = std::min(offlineDuration, idleCashLength_1);

    // At a rate of 10 per minute over 120 minutes with a bonus of 0.5, the base is 1200, the bonus
    // 600 and the statue 1200, so totalCash is 3000.
    _idleCashEarned = Finite(idleDuration * rate);
    _bonusCashEarned = Finite(idleDuration * rate * idleCashBonus_2);
    // The idle statue doubles the base amount.
    _statueCashEarned = _idleCashEarned;
    // Finite parts can still overflow when added, so the sum is checked again.
    totalCash = Finite(_idleCashEarned + _bonusCashEarned + _statueCashEarned);

    totalText = "<sprite=0>$" + ToolCollection::GetNumberString(_idleCashEarned);
    if (idleCashBonus_2 > 0)
        totalText += "\n<color=#38A6BE><size=33%>SKILL BONUS: <sprite=0>$" +
                     ToolCollection::GetNumberString(_bonusCashEarned);
    totalText += "\n<color=#38A6BE><size=33%>IDLE STATUE BONUS: <sprite=0>$" +
                 ToolCollection::GetNumberString(_statueCashEarned);
    maxText = "MAX. " +
              ToolCollection::ToReadableString(core::TimeSpan::FromMinutes(idleCashLength_1), true, false);
    explanationText =
        "Here's what your factories earned\nwhile you're away for <b><color=#38A6BE>" +
        ToolCollection::ToReadableString(core::TimeSpan::FromMinutes(offlineDuration), true, false);
    adButtonCashText =
        "<sprite=0>$" + ToolCollection::GetNumberString(totalCash * static_cast<double>(idleAds_4));
    adButtonMultiplierText = "GET X" + ShortestFloatText(idleAds_4);
}

void IdleEarnings::OnAdsAvailable(bool pAdsAvailable) {
    adButtonEnabled = pAdsAvailable;
}

void IdleEarnings::Close() {
    if (collected) return;
    collected = true;
    inputBlocked = true;
    Pay(totalCash, false);
}

void IdleEarnings::CollectDouble() {
    if (collected) return;
    // Only the input is blocked here; collected waits for the reward, so an unfinished advert
    // leaves the total payable.
    inputBlocked = true;
    services::AdsManager* ads = core::SingletonPermanent<services::AdsManager>::Instance();
    if (ads == nullptr) {
        inputBlocked = false;
        return;
    }
    ads->ShowRewardedAd(
        [this]() {
            // Checked again because this callback may run later, after Close has already paid.
            if (collected) return;
            collected = true;
            Pay(totalCash * static_cast<double>(core::Skills().idleAds_4()), true);
        },
        // Without a finished advert the panel stays as it was, ready for either button.
        [this]() { inputBlocked = false; }, "IdleCash");
}

void IdleEarnings::Pay(double pAmount, bool pDoubled) {
    // Copied because the later action runs without this, and a new Init may have overwritten
    // idleDuration by then.
    const double paid = idleDuration;
    After(0.5f, [this]() {
        if (PendingPopups* popups = core::Singleton<PendingPopups>::Find()) popups->CloseAll();
        isOpen = false;
        Unsubscribe();
    });
    After(1.0f, [pAmount, pDoubled, paid]() {
        if (goals::AchievementManager* reports = goals::Reports())
            reports->ReportIdleCashCollect(pAmount, pDoubled, paid);
        if (core::GameManager* game = core::Singleton<core::GameManager>::Instance())
            game->EarnCash(pAmount, false);
    });
}

void IdleEarnings::Unsubscribe() {
    // Zero stands for no subscription, so repeated calls do nothing.
    if (adsHandle_ == 0) return;
    services::AdsManager::OnAdsAvailableUpdate.Unsubscribe(adsHandle_);
    adsHandle_ = 0;
}

}  // namespace ferro::factories
