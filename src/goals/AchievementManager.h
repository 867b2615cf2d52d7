#pragma once
#include <string>

#include "platform/Event.h"

namespace ferro::factories {
class FactoryController;
}
namespace ferro::logistics {
class Vehicle;
}

namespace ferro::goals {

// The event hub for everything goal-relevant that happens in a world. Gameplay reports here;
// achievements and tutorials listen. Every report raises its event with its own arguments, and
// with nobody listening nothing happens.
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

  private:
    void Trace(const std::string& pLine) const;
};

// The hub of the active scene, or null outside a world. Reporting through it is always safe:
// `Reports()` never logs a missing instance, because scenes without a world have nothing to report.
AchievementManager* Reports();

}  // namespace ferro::goals
