#pragma once
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "goals/AchievementDefinition.h"
#include "platform/Event.h"

namespace ferro::factories {
class FactoryController;
}
namespace ferro::logistics {
class Vehicle;
}

namespace ferro::platform {
class Scheduler;
}

namespace ferro::goals {

class AchievementEntryBase;
class AchievementWorldView;

// The event hub for everything goal-relevant that happens in a world, and the registry of the
// world's achievements. Gameplay reports here; achievements and tutorials listen. Every report
// raises its event with its own arguments, and with nobody listening nothing happens.
class AchievementManager {
  public:
    static constexpr const char* kTypeName = "AchievementManager";
    using Factory = factories::FactoryController*;
    using Vehicle = logistics::Vehicle*;

    // When set, every report is written to the log with its arguments.
    bool debugLog = false;

    static inline platform::Event<Factory, Vehicle> OnVehicleStarted;
    static inline platform::Event<> OnShipArrive;
    static inline platform::Event<> OnActivateBooster;
    static inline platform::Event<Factory> OnResearchCollected;
    static inline platform::Event<int> OnPrestige;
    static inline platform::Event<Factory> OnUnlockFactory;
    static inline platform::Event<Factory, int> OnBoostWorker;
    static inline platform::Event<int, int> OnHarbourInput;
    static inline platform::Event<int, int> OnShipInput;
    static inline platform::Event<int, int, bool> OnFactoryUnlockHighlight;
    static inline platform::Event<int, int, bool> OnSellCostHighlight;
    static inline platform::Event<int, int, bool> OnProductionHighlight;
    static inline platform::Event<int> OnSellStock;
    static inline platform::Event<int, int, double, int, bool> OnProduced;
    static inline platform::Event<int, int, int, bool> OnProductionLevel;
    static inline platform::Event<double, bool, double> OnIdleCashCollect;
    static inline platform::Event<int, int, int, bool> OnSellLevel;
    static inline platform::Event<> OnBoostButton;
    static inline platform::Event<> OnBoostCar;
    static inline platform::Event<> OnAdWatch;
    static inline platform::Event<int, int> OnSkillLevel;
    static inline platform::Event<int, int, int> OnInputProduct;
    static inline platform::Event<std::string> OnAchievementUpdate;
    static inline platform::Event<std::string> OnAchievementUnlocked;

    // Empties every report event; a new world's listeners subscribe again.
    static void ClearReportEvents();

    void ReportVehicleStarted(Factory pFactory, Vehicle pVehicle);
    void ReportShipArrive();
    void ReportActivateBooster();
    void ReportResearchCollected(Factory pFactory);
    void ReportPrestige(int pPrestige);
    void ReportUnlockFactory(Factory pFactory);
    void ReportBoostWorker(Factory pFactory, int pManagerID);
    void ReportHarbourInput(int pProductID, int pBoxSize);
    void ReportShipInput(int pProductID, int pBoxSize);
    void ReportFactoryUnlockHighlight(int pFactoryID, int pLevel, bool pActive);
    void ReportSellCostHighlight(int pFactoryID, int pLevel, bool pActive);
    void ReportProductionHighlight(int pFactoryID, int pLevel, bool pActive);
    void ReportSellStock(int pBoxCount);
    void ReportProduced(int pFactoryID, int pProductID, double pCashTotal, int pAmountTotal, bool pStockFull);
    void ReportProductionLevel(int pFactoryID, int pProductID, int pLevel, bool pIsResource);
    void ReportIdleCashCollect(double pAmountTotal, bool pDoubled, double pDuration);
    void ReportSellLevel(int pFactoryID, int pProductID, int pLevel, bool pMegaUpgrade);
    void ReportBoostButton();
    void ReportBoostCar();
    void ReportAdWatch();
    void ReportSkillLevel(int pSkillID, int pLevel);
    void ReportInputProduct(int pFactoryID, int pProductID, int pAmountTotal);

    // ---- The achievements ----

    // Only the first three open achievements in list order make progress.
    static constexpr int kProgressingCount = 3;

    // What a collection pays, each part computed at the moment of collecting.
    struct Reward {
        double cash = 0;
        double stars = 0;
        double diamonds = 0;
    };
    // Collections and what they paid since the world started, by kind name.
    struct Tally {
        std::map<std::string, int> completed;
        std::map<std::string, int> collected;
        double cashPaid = 0;
        double starsPaid = 0;
        double diamondsPaid = 0;
    };

    AchievementManager();
    ~AchievementManager();
    AchievementManager(const AchievementManager&) = delete;
    AchievementManager& operator=(const AchievementManager&) = delete;

    // Set by the world scene before Init: the world the kinds read, and the frame-time scheduler
    // of the timed kind (null: it only counts its first step).
    AchievementWorldView* worldView = nullptr;
    platform::Scheduler* scheduler = nullptr;
    // The medal button's alert; set by the interface.
    std::function<void(bool)> onSetAlert;
    std::string saveKey;
    Tally tally;

    // Clears every report event, builds the world's achievements in design order, loads the
    // record, registers every achievement and sets the medal alert.
    void Init(const std::vector<AchievementDefinition>& pDefinitions, int pWorldNumber);

    // An open achievement: active, available, not collected, its dependency collected.
    static bool IsOpen(const AchievementEntryBase& pAchievement);
    // The open achievements in list order.
    std::vector<AchievementEntryBase*> GetPossibleAchievements() const;
    bool IsAmongFirstOpen(const AchievementEntryBase& pAchievement, int pCount) const;
    // One of the first three open achievements is completed.
    bool CheckCollectableMission() const;
    AchievementEntryBase* GetAchievementByID(const std::string& pName) const;
    // Every achievement in list order.
    const std::vector<AchievementEntryBase*>& GetAchievements() const { return allAchievements_; }
    // Moves the achievement to the end of the list.
    void SetAchievementOrder(AchievementEntryBase& pAchievement);
    void TriggerAchievementUnlock(const std::string& pName);
    void CallOnAchievementUpdate(const std::string& pName, bool pBounce);
    // Refreshes the medal alert from CheckCollectableMission.
    void RefreshAlert();

    // The first half of a collection: collected, the rewards computed, then reset (a permanent
    // achievement is open again at its next level). Nothing is paid and the list order stays.
    // False (and nothing changes) when it is not completed or already collected.
    bool BeginCollect(AchievementEntryBase& pAchievement, Reward& pReward);
    // Pays one part of a reward: cash with the boosters counted, stars and diamonds as they are.
    void PayCash(double pCash);
    void PayStars(double pStars);
    void PayDiamonds(double pDiamonds);
    // A whole collection at once: begin, pay, move a permanent achievement to the end, alert.
    bool Collect(AchievementEntryBase& pAchievement, Reward* pReward = nullptr);

    void LoadAchievements();
    void SaveAchievements() const;

  private:
    void Trace(const std::string& pLine) const;
    void SortByListOrder();

    std::vector<std::unique_ptr<AchievementEntryBase>> owned_;  // design order
    std::vector<AchievementEntryBase*> allAchievements_;        // list order
};

// The hub of the active scene, or null outside a world. Reporting through it is always safe:
// `Reports()` never logs a missing instance, because scenes without a world have nothing to report.
AchievementManager* Reports();

}  // namespace ferro::goals
