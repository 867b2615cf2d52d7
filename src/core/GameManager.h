#pragma once
#include <string>

#include "platform/Event.h"
#include "platform/Vec.h"

namespace ferro::core {

// The saved records the game state reads in `Init`. The persistence layer implements it; the game
// state only knows that the general and settings records can be loaded.
class GameStateRecords {
  public:
    virtual ~GameStateRecords() = default;
    virtual bool LoadGeneral() = 0;
    virtual bool LoadSettings() = 0;
};

// The player's wallet and play counters for the loaded world, the currency events, the two
// global pulses, and the hand-over of frame time to the step clock.
class GameManager {
  public:
    static constexpr const char* kTypeName = "GameManager";

    // Wallet and counters; all reset with every world scene.
    double currentCash = 0;
    double currentMegaCash = 0;
    double currentStars = 0;
    double currentIdleCash = 0;
    double currentIdleCashUnboosted = 0;
    int currentPrestige = 1;
    int currentMedal = 0;
    int orderNumber = 0;
    float currentGlobalPulse = 1;
    float currentGlobalPulseDouble = 1;
    bool worldLoaded = false;
    // Player settings, kept in the settings record.
    bool useMusic = true;
    bool useSound = true;
    bool useNotifications = true;
    bool sellMax = false;
    bool resourceMax = false;
    bool productionMax = false;
    static constexpr int buildID = 1;

    // Currency events outlive a world scene; `Init` empties them before the new world subscribes.
    static inline platform::Event<> OnMoneyUpdate;
    static inline platform::Event<> OnMegaCashUpdate;
    static inline platform::Event<> OnStarUpdate;
    platform::Event<float> GlobalPulse;
    platform::Event<float> GlobalPulseDouble;

    // Called first by the factory area's start-up. `pRecords` may be null (nothing saved to read).
    void Init(GameStateRecords* pRecords);
    // Scene start: music and the sound-effect bus follow the settings.
    void Start();

    void EarnCash(double pCash, bool pUseboost);
    // `pParent` is the canvas anchor of the pressed button, or null for no spend effect.
    void SpendCash(double pCash, const platform::Vec2* pParent = nullptr);
    void EarnMegaCoins(double pCash);
    void SpendMegaCoins(double pCash, const std::string& pReason);
    void EarnStars(double pCash);
    void SpendStars(double pCash);

    void CallOnMoneyUpdate();
    void CallOnMegaCashUpdate();
    void CallOnStarUpdate();

    void SetGlobalPulse(bool pActive);

    // True when both the amount and the balance it leads to are finite; otherwise logs one line
    // naming the operation and the change is refused.
    static bool IsFiniteChange(const char* pOperation, double pAmount, double pResult);

    // One rendered frame: hands the frame time (doubled while the speed booster runs) to the step
    // clock, and advances the pulses.
    void Update(float pFrameTime);

  private:
    bool pulseActive_ = false;
    float pulseTime_ = 0;
    float pulseDoubleTime_ = 0;
};

}  // namespace ferro::core
