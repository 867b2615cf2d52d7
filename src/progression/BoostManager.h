#pragma once
#include <algorithm>
#include <array>
#include <functional>
#include <memory>

#include "core/Bonuses.h"
#include "core/BoosterType.h"
#include "factories/WorldDefinition.h"
#include "persistence/MyTimer.h"

namespace ferro::progression {

// The four timed boosters on real-time timers in minutes, shared by all worlds: income (one more
// on the factor of boosted earnings), speed (the whole game at double pace), reduce (half-price
// levels) and production (every factory produces in one second). Starting a running booster
// extends it. Every start and end raises the booster-update event.
class BoostManager : public core::BoosterState {
  public:
    static constexpr const char* kTypeName = "BoostManager";
    static constexpr const char* kIncomeKey = "Boost_IncomeBoost";
    static constexpr const char* kSpeedKey = "Boost_SpeedBoost";
    static constexpr const char* kReduceKey = "Boost_ReduceBoost";
    static constexpr const char* kProduceKey = "Boost_ProduceBoost";
    static constexpr const char* kSpeedAdReason = "Boost_Speed";

    BoostManager() = default;
    ~BoostManager() override;
    BoostManager(const BoostManager&) = delete;
    BoostManager& operator=(const BoostManager&) = delete;

    std::unique_ptr<persistence::MyTimer> boostTimer;
    std::unique_ptr<persistence::MyTimer> speedTimer;
    std::unique_ptr<persistence::MyTimer> reduceTimer;
    std::unique_ptr<persistence::MyTimer> produceTimer;
    double boostMultiplicatorSellValue = 1;
    // The sell statue's extra one on the income factor (a development setting).
    bool allowStatues = true;
    // The speed booster's remaining time never goes beyond this (minutes).
    double maxBoostTime = 1920;

    // Closes the interface's popups (set by the interface); the rules' own requests close too.
    std::function<void()> onCloseAllPopUps;

    // What the play report counts in this world visit, by BOOSTERTYPE.
    std::array<int, 4> boostersStarted{};
    std::array<double, 4> minutesAdded{};
    std::array<double, 4> diamondsSpent{};

    // Loads the four timers, then drops the ones that ran out while the game was closed.
    void Init(double pMaxBoostTime);
    // Starts (or extends) a booster; the offer is absent for the advert-paid speed booster.
    void MakeBooster(core::BOOSTERTYPE pType, const factories::BoosterOfferInfo* pEntry);
    void SetDoubleBoostTimer(double pMinutes);
    void SetReduceBoostTimer(double pMinutes);
    void SetProduceBoostTimer(double pMinutes);
    void SetSpeedBoostTimer();

    // Asked by the booster views on every frame and by every cost: kept here to be inlined.
    double GetBoostDoubleTimeLeft() const { return Left(boostTimer); }
    double GetBoostSpeedTimeLeft() const { return Left(speedTimer); }
    double GetBoostReduceTimeLeft() const { return Left(reduceTimer); }
    double GetBoostProduceTimeLeft() const { return Left(produceTimer); }
    double GetTimeLeft(core::BOOSTERTYPE pType) const {
        switch (pType) {
            case core::BOOSTERTYPE::DOUBLE:
                return GetBoostDoubleTimeLeft();
            case core::BOOSTERTYPE::SPEED:
                return GetBoostSpeedTimeLeft();
            case core::BOOSTERTYPE::REDUCE:
                return GetBoostReduceTimeLeft();
            case core::BOOSTERTYPE::PRODUCTION:
                return GetBoostProduceTimeLeft();
        }
        return 0;
    }

    bool IncomeBoost() const { return Running(boostTimer); }
    bool SpeedBoost() const { return Running(speedTimer); }
    bool ReduceBoost() const { return Running(reduceTimer); }
    bool ProduceBoost() const { return Running(produceTimer); }

    // At start and on every return from the background.
    void RecheckAllBoosters();
    void CalculateIncomeBoost();
    static void CallOnBoostUpdate() { core::BoostUpdates::CallOnBoostUpdate(); }

    // A shop offer: its minutes (a linked skill's value replaces them), whether the diamonds
    // cover it, and its buy button (nothing when short).
    static double OfferMinutes(const factories::BoosterOfferInfo& pEntry);
    static bool CanBuy(const factories::BoosterOfferInfo& pEntry);
    bool ButtonActivate(const factories::BoosterOfferInfo& pEntry);

    // The speed booster by advert, as the boost popup's button does it.
    void WatchAdForSpeed();
    // Speed minutes the next activation adds.
    double SpeedMinutesPerActivation() const;

    // core::BoosterState
    double boostMultiplicatorSell() const override { return boostMultiplicatorSellValue; }
    bool IsSpeedActive() const override { return SpeedBoost(); }
    bool IsReduceActive() const override { return ReduceBoost(); }
    bool IsProductionActive() const override { return ProduceBoost(); }

  private:
    static bool Running(const std::unique_ptr<persistence::MyTimer>& pTimer) {
        return pTimer != nullptr && pTimer->IsLoadedAndRunning();
    }
    static double Left(const std::unique_ptr<persistence::MyTimer>& pTimer) {
        return Running(pTimer) ? std::max(0.0, pTimer->_timeLeft) : 0.0;
    }
    void Count(core::BOOSTERTYPE pType, double pMinutes);
};

}  // namespace ferro::progression
