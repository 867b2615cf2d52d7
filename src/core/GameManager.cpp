#include "core/GameManager.h"

#include <algorithm>
#include <cmath>

#include "core/App.h"
#include "core/Bonuses.h"
#include "core/Singleton.h"
#include "core/StepManager.h"
#include "core/ToolCollection.h"

namespace ferro::core {

namespace {

constexpr float kSlowPulseHalfPeriod = 1.0f;
constexpr float kFastPulseHalfPeriod = 0.5f;

// A triangle wave: 0 to 1 over the half period, back to 0 over the next.
float PulseValue(float pTime, float pHalfPeriod) {
    const float phase = pTime / pHalfPeriod;
    return phase <= 1.0f ? phase : 2.0f - phase;
}

// Keeps the running time inside one period so that float precision never wears down over a
// long session.
float AdvancePulse(float pTime, float pFrameTime, float pHalfPeriod) {
    return std::fmod(pTime + pFrameTime, 2.0f * pHalfPeriod);
}

}  // namespace

bool GameManager::IsFiniteChange(const char* pOperation, double pAmount, double pResult) {
    if (std::isfinite(pAmount) && std::isfinite(pResult)) return true;
    // A NaN or an infinity would wipe the wallet and every record saved from it; the balance stays.
    if (App* app = App::Current())
        app->log().Warning(std::string(pOperation) +
                           " refused a non-finite amount: " + ToolCollection::DoubleToString(pAmount));
    return false;
}

void GameManager::Init(GameStateRecords* pRecords) {
    // Views of the previous world are gone; their handlers must never be called again.
    OnMoneyUpdate.Clear();
    OnMegaCashUpdate.Clear();
    OnStarUpdate.Clear();

    currentMegaCash = 0;
    orderNumber = 0;
    currentStars = 0;
    currentIdleCash = 0;
    currentCash = 0;

    // A missing or unreadable record keeps the defaults above; the record layer logs why.
    if (pRecords != nullptr) {
        pRecords->LoadGeneral();
        pRecords->LoadSettings();
    }

    // The animation layer reserves room for 3000 simultaneous tweens here, and the headquarters
    // show their idle and sell statues without smoke; both belong to the presentation layer.
}

void GameManager::Start() {
    platform::Audio& audio = App::Current()->audio();
    audio.PlayPlaylist("World_1");
    if (!useMusic) audio.SetMusicMuted(true);
    if (!useSound) audio.SetBusMuted("SFX", true);
}

void GameManager::EarnCash(double pCash, bool pUseboost) {
    App& app = *App::Current();
    if (pUseboost) pCash *= std::max(1.0, Boosters().boostMultiplicatorSell());
    if (!IsFiniteChange("EarnCash", pCash, currentCash + pCash)) return;
    app.audio().PlaySound("CashCollect");
    currentCash += pCash;
    app.hud().RefreshCurrencyText(core::CURRENCY::CASH);
    app.hud().BounceCurrencyIcon(core::CURRENCY::CASH);
    OnMoneyUpdate.Raise();
}

void GameManager::SpendCash(double pCash, const platform::Vec2* pParent) {
    if (!IsFiniteChange("SpendCash", pCash, currentCash - pCash)) return;
    App& app = *App::Current();
    if (pParent != nullptr) app.visuals().Spawn("SpendMoneyParticles", *pParent);
    currentCash -= pCash;
    app.hud().RefreshCurrencyText(core::CURRENCY::CASH);
    OnMoneyUpdate.Raise();
}

void GameManager::EarnMegaCoins(double pCash) {
    if (!IsFiniteChange("EarnMegaCoins", pCash, currentMegaCash + pCash)) return;
    App& app = *App::Current();
    app.audio().PlaySound("MegaCoinCollect");
    currentMegaCash += pCash;
    app.hud().RefreshCurrencyText(core::CURRENCY::DIAMONDS);
    app.hud().BounceCurrencyIcon(core::CURRENCY::DIAMONDS);
    OnMegaCashUpdate.Raise();
}

void GameManager::SpendMegaCoins(double pCash, const std::string& pReason) {
    if (!IsFiniteChange("SpendMegaCoins", pCash, currentMegaCash - pCash)) return;
    App& app = *App::Current();
    app.analytics().SendEvent("CoinSpend_" + pReason,
                              {{"ContentID", pReason},
                               {"Description", "Coins Spend"},
                               {"Success", "1"},
                               {"Amount", ToolCollection::DoubleToGeneralString(pCash)}});
    currentMegaCash -= pCash;
    app.hud().RefreshCurrencyText(core::CURRENCY::DIAMONDS);
    OnMegaCashUpdate.Raise();
}

void GameManager::EarnStars(double pCash) {
    if (!IsFiniteChange("EarnStars", pCash, currentStars + pCash)) return;
    App& app = *App::Current();
    app.audio().PlaySound("StarCollect");
    currentStars += pCash;
    app.hud().RefreshCurrencyText(core::CURRENCY::STARS);
    OnStarUpdate.Raise();
}

void GameManager::SpendStars(double pCash) {
    if (!IsFiniteChange("SpendStars", pCash, currentStars - pCash)) return;
    currentStars -= pCash;
    App::Current()->hud().RefreshCurrencyText(core::CURRENCY::STARS);
    OnStarUpdate.Raise();
}

void GameManager::CallOnMoneyUpdate() {
    OnMoneyUpdate.Raise();
}

void GameManager::CallOnMegaCashUpdate() {
    OnMegaCashUpdate.Raise();
}

void GameManager::CallOnStarUpdate() {
    OnStarUpdate.Raise();
}

void GameManager::SetGlobalPulse(bool pActive) {
    // A restart begins a fresh rise from 0, so every blinking element starts in step.
    pulseActive_ = pActive;
    pulseTime_ = 0;
    pulseDoubleTime_ = 0;
}

void GameManager::Update(float pFrameTime) {
    const float step = pFrameTime * Boosters().SpeedFactor();
    if (StepManager* clock = Singleton<StepManager>::Instance()) clock->MakeStep(step);

    // The pulses are interface animation: they follow the frame, not the boosted game time.
    if (!pulseActive_) return;
    pulseTime_ = AdvancePulse(pulseTime_, pFrameTime, kSlowPulseHalfPeriod);
    pulseDoubleTime_ = AdvancePulse(pulseDoubleTime_, pFrameTime, kFastPulseHalfPeriod);
    currentGlobalPulse = PulseValue(pulseTime_, kSlowPulseHalfPeriod);
    GlobalPulse.Raise(currentGlobalPulse);
    currentGlobalPulseDouble = PulseValue(pulseDoubleTime_, kFastPulseHalfPeriod);
    GlobalPulseDouble.Raise(currentGlobalPulseDouble);
}

}  // namespace ferro::core
