#pragma once
#include <string>

#include "platform/Event.h"

namespace ferro::persistence {
class MyTimer;
}

namespace ferro::factories {

// The rules behind the idle panel "IdlePopUp": what the factories earned while the player was
// away, collected plainly or multiplied after a rewarded advert. It keeps the panel's state and
// texts; the interface draws them and calls Close or CollectDouble.
class IdleEarnings {
  public:
    static constexpr const char* kTypeName = "IdleEarnings";
    static constexpr const char* kPopUpName = "IdlePopUp";

    ~IdleEarnings();

    // The world's idle timer: the moment of the last save-all.
    const persistence::MyTimer* idleTimer = nullptr;

    // The idle skills' values (longest paid absence, extra share, advert multiplier) are read
    // from core::Skills() as the panel opens.

    double offlineDuration = 0;  // minutes away
    double idleDuration = 0;     // minutes paid
    double _idleCashEarned = 0;
    double _bonusCashEarned = 0;
    double _statueCashEarned = 0;
    double totalCash = 0;

    std::string totalText;
    std::string maxText;
    std::string explanationText;
    std::string adButtonCashText;
    std::string adButtonMultiplierText;
    bool adButtonEnabled = false;
    bool inputBlocked = true;
    bool isOpen = false;
    // Set once a collect path has started; the panel pays only once per opening.
    bool collected = false;

    void Init();
    void Close();
    void CollectDouble();
    void OnAdsAvailable(bool pAdsAvailable);

    // The shortest decimal text that reads back as the same float ("2", "2.5").
    static std::string ShortestFloatText(float pValue);

  private:
    void Pay(double pAmount, bool pDoubled);
    void Unsubscribe();

    platform::Event<bool>::Handle adsHandle_ = 0;
};

}  // namespace ferro::factories
