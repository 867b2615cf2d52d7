/*
 * Carries gameplay reports to whoever listens. Each Report method writes an optional log line and
 * then raises the event of the matching name with its arguments unchanged; no totals are kept
 * here. The events are static, so they belong to the whole program rather than to one manager, and
 * a subscription can outlast the manager that was current when it was made. ClearReportEvents ends
 * them all, and Init calls it before the new world's achievements register.
 */
#include "goals/AchievementManager.h"

#include "core/App.h"
#include "core/Singleton.h"
#include "core/ToolCollection.h"

namespace ferro::goals {

namespace {
std::string B(bool p) {
    return p ? "True" : "False";
}
// Doubles avoid std::to_string, which would print six decimals, as in 2.500000.
std::string N(double p) {
    return core::ToolCollection::DoubleToString(p);
}
}  // namespace

AchievementManager* Reports() {
    // Reported to many times a frame.
    return core::Singleton<AchievementManager>::KeptFind();
}

// Being static, it also reaches listeners that subscribed under an earlier manager. An event added
// to the class needs a line here as well; without it, listeners from the previous world would
// still be called in the next.
void AchievementManager::ClearReportEvents() {
    OnVehicleStarted.Clear();
    OnShipArrive.Clear();
    OnActivateBooster.Clear();
    OnResearchCollected.Clear();
    OnPrestige.Clear();
    OnUnlockFactory.Clear();
    OnBoostWorker.Clear();
    OnHarbourInput.Clear();
    OnShipInput.Clear();
    OnFactoryUnlockHighlight.Clear();
    OnSellCostHighlight.Clear();
    OnProductionHighlight.Clear();
    OnSellStock.Clear();
    OnProduced.Clear();
    OnProductionLevel.Clear();
    OnIdleCashCollect.Clear();
    OnSellLevel.Clear();
    OnBoostButton.Clear();
    OnBoostCar.Clear();
    OnAdWatch.Clear();
    OnSkillLevel.Clear();
    OnInputProduct.Clear();
    // These two have no Report method: CallOnAchievementUpdate and TriggerAchievementUnlock raise
    // them. Their listeners too must subscribe after Init, or this drops them.
    OnAchievementUpdate.Clear();
    OnAchievementUnlocked.Clear();
}

void AchievementManager::Trace(const std::string& pLine) const {
    // Callers test the flag too, so that no text is built while logging is off; this test keeps
    // the method quiet for a caller that does not.
    if (!debugLog) return;
    // With no current app the line is dropped and the report itself still goes out.
    if (core::App* app = core::App::Current()) app->log().Info(pLine);
}

// The log line names only the report; the pointers are passed on untested, so listeners get
// whatever the caller gave, null included.
void AchievementManager::ReportVehicleStarted(Factory pFactory, Vehicle pVehicle) {
    // Logged before raising, so the line stands ahead of whatever the listeners log in response.
    if (debugLog) Trace("ReportVehicleStarted");
    OnVehicleStarted.Raise(pFactory, pVehicle);
}
void AchievementManager::ReportShipArrive() {
    if (debugLog) Trace("ReportShipArrive");
    OnShipArrive.Raise();
}
void AchievementManager::ReportActivateBooster() {
    if (debugLog) Trace("ReportActivateBooster");
    OnActivateBooster.Raise();
}
void AchievementManager::ReportResearchCollected(Factory pFactory) {
    if (debugLog) Trace("ReportResearchCollected");
    OnResearchCollected.Raise(pFactory);
}
void AchievementManager::ReportPrestige(int pPrestige) {
    if (debugLog) Trace("ReportPrestige " + std::to_string(pPrestige));
    OnPrestige.Raise(pPrestige);
}
void AchievementManager::ReportUnlockFactory(Factory pFactory) {
    if (debugLog) Trace("ReportUnlockFactory");
    OnUnlockFactory.Raise(pFactory);
}
void AchievementManager::ReportBoostWorker(Factory pFactory, int pManagerID) {
    if (debugLog) Trace("ReportBoostWorker " + std::to_string(pManagerID));
    OnBoostWorker.Raise(pFactory, pManagerID);
}
// For product 3 and box size 20 the log reads ReportHarbourInput 3 20, and listeners get the same
// two numbers in that order.
void AchievementManager::ReportHarbourInput(int pProductID, int pBoxSize) {
    if (debugLog) Trace("ReportHarbourInput " + std::to_string(pProductID) + " " + std::to_string(pBoxSize));
    OnHarbourInput.Raise(pProductID, pBoxSize);
}
void AchievementManager::ReportShipInput(int pProductID, int pBoxSize) {
    if (debugLog) Trace("ReportShipInput " + std::to_string(pProductID) + " " + std::to_string(pBoxSize));
    OnShipInput.Raise(pProductID, pBoxSize);
}
// The three highlight reports share one argument list, so the compiler catches neither a call to
// the wrong one nor a swapped factory ID and level.
void AchievementManager::ReportFactoryUnlockHighlight(int pFactoryID, int pLevel, bool pActive) {
    if (debugLog)
        Trace("ReportFactoryUnlockHighlight " + std::to_string(pFactoryID) + " " + std::to_string(pLevel) +
              " " + B(pActive));
    OnFactoryUnlockHighlight.Raise(pFactoryID, pLevel, pActive);
}
void AchievementManager::ReportSellCostHighlight(int pFactoryID, int pLevel, bool pActive) {
    if (debugLog)
        Trace("ReportSellCostHighlight " + std::to_string(pFactoryID) + " " + std::to_string(pLevel) + " " +
              B(pActive));
    OnSellCostHighlight.Raise(pFactoryID, pLevel, pActive);
}
void AchievementManager::ReportProductionHighlight(int pFactoryID, int pLevel, bool pActive) {
    if (debugLog)
        Trace("ReportProductionHighlight " + std::to_string(pFactoryID) + " " + std::to_string(pLevel) + " " +
              B(pActive));
    OnProductionHighlight.Raise(pFactoryID, pLevel, pActive);
}
void AchievementManager::ReportSellStock(int pBoxCount) {
    if (debugLog) Trace("ReportSellStock " + std::to_string(pBoxCount));
    OnSellStock.Raise(pBoxCount);
}
// The totals go out as the caller gave them; a listener that needs the change since the last
// report has to keep the earlier figure itself.
void AchievementManager::ReportProduced(int pFactoryID, int pProductID, double pCashTotal, int pAmountTotal,
                                        bool pStockFull) {
    if (debugLog)
        Trace("ReportProduced " + std::to_string(pFactoryID) + " " + std::to_string(pProductID) + " " +
              N(pCashTotal) + " " + std::to_string(pAmountTotal) + " " + B(pStockFull));
    OnProduced.Raise(pFactoryID, pProductID, pCashTotal, pAmountTotal, pStockFull);
}
void AchievementManager::ReportProductionLevel(int pFactoryID, int pProductID, int pLevel, bool pIsResource) {
    if (debugLog)
        Trace("ReportProductionLevel " + std::to_string(pFactoryID) + " " + std::to_string(pProductID) + " " +
              std::to_string(pLevel) + " " + B(pIsResource));
    OnProductionLevel.Raise(pFactoryID, pProductID, pLevel, pIsResource);
}
void AchievementManager::ReportIdleCashCollect(double pAmountTotal, bool pDoubled, double pDuration) {
    if (debugLog) Trace("ReportIdleCashCollect " + N(pAmountTotal) + " " + B(pDoubled) + " " + N(pDuration));
    OnIdleCashCollect.Raise(pAmountTotal, pDoubled, pDuration);
}
// Same argument types as ReportProductionLevel, but the flag is pMegaUpgrade here and pIsResource
// there, so a handler for one must not be reused for the other unchanged.
void AchievementManager::ReportSellLevel(int pFactoryID, int pProductID, int pLevel, bool pMegaUpgrade) {
    if (debugLog)
        Trace("ReportSellLevel " + std::to_string(pFactoryID) + " " + std::to_string(pProductID) + " " +
              std::to_string(pLevel) + " " + B(pMegaUpgrade));
    OnSellLevel.Raise(pFactoryID, pProductID, pLevel, pMegaUpgrade);
}
void AchievementManager::ReportBoostButton() {
    if (debugLog) Trace("ReportBoostButton");
    OnBoostButton.Raise();
}
void AchievementManager::ReportBoostCar() {
    if (debugLog) Trace("ReportBoostCar");
    OnBoostCar.Raise();
}
void AchievementManager::ReportAdWatch() {
    if (debugLog) Trace("ReportAdWatch");
    OnAdWatch.Raise();
}
void AchievementManager::ReportSkillLevel(int pSkillID, int pLevel) {
    if (debugLog) Trace("ReportSkillLevel " + std::to_string(pSkillID) + " " + std::to_string(pLevel));
    OnSkillLevel.Raise(pSkillID, pLevel);
}
void AchievementManager::ReportInputProduct(int pFactoryID, int pProductID, int pAmountTotal) {
    if (debugLog)
        Trace("ReportInputProduct " + std::to_string(pFactoryID) + " " + std::to_string(pProductID) + " " +
              std::to_string(pAmountTotal));
    OnInputProduct.Raise(pFactoryID, pProductID, pAmountTotal);
}

}  // namespace ferro::goals
