#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/Bonuses.h"
#include "core/Stepper.h"
#include "factories/FactoryTypes.h"
#include "logistics/ContainerReceiver.h"
#include "platform/Event.h"
#include "platform/Vec.h"

namespace ferro::logistics {
class Container;
class Vehicle;
class TrackElement;
class ConnectorFactory;
}  // namespace ferro::logistics

namespace ferro::persistence {
struct FactoryArea;
}  // namespace ferro::persistence

namespace ferro::factories {

// One input slot of a factory: its supplier, the container in it and the junction at the end of
// the slot's input road.
struct InputSet {
    FactoryController* motherFactory = nullptr;
    logistics::Container* inputContainer = nullptr;
    platform::Vec3 position;
    logistics::ConnectorFactory* connectorFactory = nullptr;
};

// What the factory's view shows; the rules keep it current and the renderer draws it.
struct FactoryViewState {
    float timerBarProgress = 0;  // linear progress of the running production, 0 when idle
    float outputBoxScale = 0;    // growing box of the product being made
    float inputBoxScale = 1;     // shrinking input boxes during a factory run
    bool productionAnimation = false;
    bool isNextFactory = false;  // the next factory to unlock shows its offer look
    bool offerVisible = false;   // the unlock offer button of the next factory
    bool productionHighlight = false;
    bool sellCostHighlight = false;
    bool outputDoorOpen = false;
    // The unlock look (SetUnlockState) and the locked view's picture (next-factory marker).
    bool factoryViewVisible = false;
    bool overlayButtonsVisible = false;
    bool lockedViewVisible = true;
    bool lockOverlayVisible = true;
    bool backgroundVisible = false;
    bool managerFigureVisible = false;
    bool managerButtonVisible = false;
    bool lockedPictureVisible = true;
    std::uint64_t buttonTextChanges = 0;  // bumped whenever the two button texts are rewritten
    // The two factory buttons and the "+$" text that rises after a box.
    std::string productionButtonText;
    std::string sellButtonText;
    std::string moneyText;
};

// A scenery piece that shows its factory's lock state.
struct LockObject {
    std::string name;
    FACTORYSTATE look = FACTORYSTATE::LOCKED;
};

// What a level panel offers for one of the two level tracks right now.
struct LevelOffer {
    int cap = 1;           // levels the panel may buy in one go
    int counted = 0;       // levels the cash covers, up to the cap
    int step = 1;          // levels the button adds: max(counted, 1)
    double cost = 0;       // cost of the counted levels, or of one level when none is affordable
    bool enabled = false;  // cost <= cash and at least one level counted
    bool bigUpgrade = false;
    bool maxedOut = false;
};

// What pressing a panel's buy button did.
struct LevelPurchase {
    bool bought = false;
    int levels = 0;
    double cost = 0;
    double bonusDiamonds = 0;  // 0 when no big-upgrade bonus was paid
    int newLevel = 0;
};

// A resource site, factory, harbour or seaplane station of the loaded world: its identity, levels,
// production cycle, upgrades and unlocking. The harbour and the seaplane override the production
// hooks so that they never produce.
class FactoryController : public logistics::ContainerReceiver {
  public:
    FactoryController();
    ~FactoryController() override;
    FactoryController(const FactoryController&) = delete;
    FactoryController& operator=(const FactoryController&) = delete;

    // Identity (world data).
    std::string factoryName;
    FactoryProductionValues factoryProductionValues;
    bool isResource = false;
    bool isHarbour = false;
    bool isLastFactory = false;
    bool vehicleComeback = false;
    bool stockMarketEnabled = false;
    std::vector<FactoryController*> unlockResources;
    std::vector<LockObject> lockObjects;
    FACTORYSTATE state = FACTORYSTATE::LOCKED;
    platform::Vec3 position;        // map point of the building
    platform::Vec3 outputPosition;  // where produced boxes appear
    platform::Vec3 moneyAnchor;     // where the "+$" text rises from

    // Levels.
    int productionLevel = 1;
    int productionLevelMax = 0;
    int sellCostLevel = 1;
    int sellCostLevelMax = 0;
    int stockLevel = 1;
    int megaUpgradeLevel = 0;
    int managerID = 1;
    double currentProductivity = 0;
    double currentProductionTime = 0;
    double unlockCost = 0;
    double unlockCostCoins = 0;
    // Paid for and waiting for its unlock overlay to finish; the world record already saves it as
    // unlocked, so a save taken now never loses the payment.
    bool unlockInProgress = false;

    // Production.
    bool isProducing = false;
    std::unique_ptr<core::Stepper> productionStepper;
    logistics::Container* outputContainer = nullptr;
    logistics::Vehicle* myVehicle = nullptr;
    std::vector<logistics::TrackElement*> outputTracks;
    int stockUnloadMultiplier = 1;
    std::vector<FactoryOrder> _factoryOrders;
    int stockSize = 0;
    int orderSize = 0;
    std::vector<logistics::Container*> stockContainers;  // no rule adds to it
    std::vector<InputSet> inputSets;                     // one per entry of inputProducts

    FactoryViewState view;

    // Counters for reports: boxes finished and cash paid for them in this world visit.
    long boxesProduced = 0;
    double cashEarned = 0;

    // Production cycle.
    virtual void StartFactory(float pSkipSteps);
    virtual void CheckProduction(float pSkipSteps);
    void InputProduct(logistics::Container* pContainer, bool pDirect, float pSkipSteps) override;
    bool IsInputEmpty(const logistics::Container* pContainer) const override;
    int GetContainerIndex(int pProductID) const override;
    bool NeedsInputProduct(int pID) const override;
    // What the roads ask of a factory besides: open once unlocked, the truck it keeps, the
    // junctions of its input slots, and where the harbour gate unloads (only the harbour has one).
    bool IsReceiving() const override { return state == FACTORYSTATE::UNLOCKED; }
    void KeepVehicle(logistics::Vehicle* pVehicle) override { myVehicle = pVehicle; }
    void SetInputJunction(int pInputIndex, logistics::ConnectorFactory* pJunction) override {
        if (static_cast<std::size_t>(pInputIndex) < inputSets.size())
            inputSets[static_cast<std::size_t>(pInputIndex)].connectorFactory = pJunction;
    }
    virtual logistics::ContainerReceiver* GateReceiver() { return nullptr; }
    logistics::TrackElement* GetOutputTrack() const;
    void SkipProductionSteps();

    // Numbers with bonuses.
    double GetSellPrice(int pLevel, bool pUseBooster) const;
    double GetSellPrice(bool pUseBooster) const;
    double GetProductionTime(int pLevel, bool pUseBooster) const;

    // Level purchase costs (bulk from a level, capped).
    double GetSellCost(int pLevel, int& pCumLevels, int pMaxLevels) const;
    double GetSellCost(int pLevel) const;
    double GetSellCost() const;
    double GetProductionCost(int pLevel, int& pCumLevels, int pMaxLevels) const;
    double GetProductionCost(int pLevel) const;
    double GetProductionCost() const;

    // Upgrades and unlocking.
    void LevelUpProduction(int pLevelCount);
    void LevelUpSellCost(int pLevelCount);
    bool IsProductionMaxedOut() const { return productionLevel >= productionLevelMax; }
    bool IsSellMaxedOut() const { return sellCostLevel >= sellCostLevelMax; }
    void CalculateCosts();
    // Still locked and not yet paid for: the unlock offers may take money.
    bool IsUnlockOpen() const;
    void UnlockFactoryCash();
    void UnlockFactoryCoins();
    void UnlockResource();
    void UnlockFactory();
    int GetMegaUpgradeCost() const;
    double GetMegaUpgradeTime() const;

    // The level panels' offer and buy button for the production (true) or sell-price track.
    LevelOffer GetLevelOffer(bool pProduction) const;
    LevelPurchase BuyLevels(bool pProduction);

    // World start.
    void InitFactory();
    virtual void SetUnlockState(FACTORYSTATE pState);

    // The world record's entry of this factory; the harbour's counts of its product come from the
    // caller. Adding a saved field means adding it here and to the record.
    persistence::FactoryArea ToRecord(int pStockContent, int pOrderContent) const;
    // Applies a saved entry, bringing levels and research into range (levels with a log line
    // naming world pWorldNumber).
    void FromRecord(const persistence::FactoryArea& pRecord, int pWorldNumber);
    // The saved fields as a world without a record starts them.
    void ClearRecordFields();

    // View upkeep: button texts, upgrade highlights, the next factory's unlock offer.
    void RefreshButtonTexts();
    void UpdateHighlights();
    void UpdateUnlockOffer();
    // A booster, manager, skill or research change: new texts, a money refresh, a new idle rate.
    void OnBoosterChanged();

    // The production time a run starting now lasts, in whole steps.
    float GetRunProductionSteps() const;

  private:
    void PlaceOrders();
    void StartResourceProduction(float pSkipSteps);
    void StartResourceTruck();
    void StartFactoryProduction(float pSkipSteps);
    void UseInputs();
    // Starts a production run of pSteps, pSkipSteps of it already done.
    void RunProduction(float pSteps, float pSkipSteps, core::Stepper::Direct pComplete,
                       core::Stepper::Direct pTick);
    // The production stepper's actions, one pair for a resource site and one for a factory.
    void ResourceProductionTick();
    void ResourceProductionDone();
    void FactoryProductionTick();
    void FactoryProductionDone();
    // Tries the waiting box's way out again a moment later, on frame time.
    void RetryOutputSoon();
    static constexpr float kOutputRetrySeconds = 0.1f;
    void CheckFactoryOutputTruck();
    void PayBox();
    // The price the money text was last written for (its bits, so -0 and 0 stay apart).
    std::uint64_t moneyTextPriceBits_ = 0;
    logistics::Container* CreateOutputContainer();
    bool IsResourceSite() const;
    bool AllInputsFull() const;

    // The factors managers and skills contribute.
    float ManagerSellPriceFactor() const;
    float ManagerProductionSpeedFactor() const;
    float SkillSellPriceIncrease() const { return core::Skills().sellPriceIncrease_45(); }
    float SkillUnlockCostFactor() const { return core::Skills().UnlockCost_25(); }
    float SkillResearchDurationFactor() const { return core::Skills().megaUpgradeDuration_44(); }

    platform::Event<>::Handle moneyHandle_ = 0;
    platform::Event<>::Handle boostHandle_ = 0;
};

}  // namespace ferro::factories
