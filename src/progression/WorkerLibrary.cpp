/*
 * Runs the managers of one world: who works in which factory, for how long, and what bonus that
 * gives. SetWorld supplies the roster, then Init builds a view per managed factory and LoadWorkers
 * restarts the saved timers. An assignment goes through AssignWorker, which starts a timer, sends
 * the replaced manager to cooldown and swaps the two between factories. Timers call back into
 * CheckWorkerTimer and UpdateWorkerTimer to refresh the views. Those ticks use cached rings that
 * point at views and timers, so code that changes either has to call ForgetRings.
 */
#include "progression/WorkerLibrary.h"

#include <algorithm>
#include <cmath>

#include "core/App.h"
#include "core/GameManager.h"
#include "core/Singleton.h"
#include "factories/FactoryAreaManager.h"
#include "factories/FactoryController.h"
#include "factories/FactoryControllerShared.h"
#include "factories/PendingPopups.h"
#include "goals/AchievementManager.h"
#include "persistence/DateTimeStamp.h"
#include "services/AdsManager.h"

namespace ferro::progression {

namespace {

// Asked by every running manager's timer on every frame: the search is kept until the scene changes.
factories::FactoryAreaManager* Area() {
    return factories::controller::Area();
}

// Rounded to the nearest integer, halves to even, without decimals.
std::string Percent(const char* pSign, double pValue) {
    const double rounded = std::nearbyint(pValue);
    return std::string(pSign) + std::to_string(static_cast<long long>(rounded)) + "%";
}

}  // namespace

WorkerLibrary::~WorkerLibrary() = default;

// Overwrites the roster, so pointers from an earlier GetWorkerByID must not be kept across this
// call. Timers and views stay as they are until Init.
void WorkerLibrary::SetWorld(int pWorldNumber, const std::vector<factories::ManagerInfo>& pRoster) {
    worldNumber_ = pWorldNumber;
    worker = pRoster;
    ++rosterChanges;
    saveKey = "Workers_W" + std::to_string(pWorldNumber);
}

void WorkerLibrary::Init() {
    saveKey = "Workers_W" + std::to_string(worldNumber_);
    workerTimer.clear();
    removed_.clear();
    views.clear();
    // The rings point into the timers and views just cleared.
    ForgetRings();
    if (factories::FactoryAreaManager* area = Area()) {
        for (const factories::FactoryConfig& config : area->allFactoryConfigs) {
            factories::FactoryController* fc = config.factoryController;
            if (fc == nullptr || fc->isHarbour || fc->managerID < 0) continue;
            // The first pass only creates the views, so the container has its full size before
            // InitView runs on any of them.
            views.emplace_back();
        }
        std::size_t i = 0;
        for (const factories::FactoryConfig& config : area->allFactoryConfigs) {
            factories::FactoryController* fc = config.factoryController;
            // Must match the filter of the first pass, otherwise the index and the number of views
            // drift apart.
            if (fc == nullptr || fc->isHarbour || fc->managerID < 0) continue;
            views[i++].InitView(*fc, *this);
        }
    }
    // Comes last because restoring a timer refreshes the view of its factory, which has to exist
    // by then.
    LoadWorkers();
}

void WorkerLibrary::LoadWorkers() {
    core::App& app = *core::App::Current();
    platform::KeyValueStore& store = app.store();
    // Starts from an empty record, which is what remains if the key is missing or the text cannot
    // be read.
    workersSave = persistence::WorkersSave{};
    if (!store.HasKey(saveKey)) {
        core::BoostUpdates::CallOnBoostUpdate();
        return;
    }
    std::string reason;
    persistence::WorkersSave record;
    if (!persistence::WorkersSave::FromJson(store.GetString(saveKey), record, reason)) {
        app.log().Warning("LoadWorkers Exception: " + reason);
        return;
    }
    workersSave = record;
    // Timers count in local ticks, so the saved stamps are parsed with the current offset from
    // UTC.
    const std::int64_t offset = app.clock().UtcOffsetTicks();
    for (const persistence::WorkersSave::Element& element : record.allWorkers) {
        std::int64_t start = 0;
        // A bad stamp costs only its own manager the timer; the rest of the list is still loaded.
        if (!persistence::DateTimeStamp::TryParse(element.dt, offset, start)) {
            app.log().Warning("LoadWorkers Exception: manager " + std::to_string(element.id) +
                              ": not a date-time stamp: " + element.dt);
            continue;
        }
        // The roster is fixed data; a manager that left it can only come from an older save.
        if (GetWorkerByID(element.id) == nullptr) {
            app.log().Warning("LoadWorkers: manager " + std::to_string(element.id) +
                              " is not in the roster of world " + std::to_string(worldNumber_) +
                              "; its timer is dropped");
            continue;
        }
        WorkerTimer* timer = StartTimer(element.id, start);
        // Shift and cooldown may both have run out while the game was closed; such a manager is
        // free again and needs no timer.
        if (timer != nullptr && timer->IsTimerPassed()) timer->DeleteTimer();
    }
    // Refreshes the views once more after the whole list is in place.
    for (const std::unique_ptr<WorkerTimer>& timer : workerTimer) CheckWorkerTimer(timer->id);
    core::BoostUpdates::CallOnBoostUpdate();
}

// Rebuilds the record from the live timers. Only the ID and the time stamp are stored; durations
// come from the roster when the timer is restored.
void WorkerLibrary::SaveWorkers() {
    workersSave.allWorkers.clear();
    for (const std::unique_ptr<WorkerTimer>& timer : workerTimer)
        workersSave.allWorkers.push_back({timer->id, timer->GetDateTimeString()});
    core::App::Current()->store().SetString(saveKey, workersSave.ToJson());
}

// The end of the shift and the end of the cooldown both lead to the same view refresh. Returns
// null when the timer is deleted by its very first update.
WorkerTimer* WorkerLibrary::StartTimer(int pID, std::int64_t pStartLocalTicks) {
    // Every tick of every running manager updates its ring: called directly, without a std::function.
    return CreateWorkerTimer(
        pID, pStartLocalTicks, nullptr, [this](int pWorker) { CheckWorkerTimer(pWorker); },
        [this](int pWorker) { CheckWorkerTimer(pWorker); }, true);
}

void WorkerLibrary::SetWorkerTimer(int pID) {
    // Frees the timers that RemoveTimer set aside earlier.
    removed_.clear();
    StartTimer(pID, core::App::Current()->clock().LocalNowTicks());
    CheckWorkerTimer(pID);
    core::BoostUpdates::CallOnBoostUpdate();
}

WorkerTimer* WorkerLibrary::CreateWorkerTimer(int pID, std::int64_t pStartLocalTicks,
                                              WorkerTimer::UpdateHandler pUpdate,
                                              WorkerTimer::IdHandler pFinished,
                                              WorkerTimer::IdHandler pCoolDownFinished,
                                              bool pUpdatesLibrary) {
    auto owned = std::make_unique<WorkerTimer>(*this, pID, pStartLocalTicks);
    WorkerTimer* timer = owned.get();
    timer->updatesLibrary = pUpdatesLibrary;
    // The handlers are set and the timer is listed before the first UpdateTimer, because that
    // update may already fire them, and they find the timer through GetWorkerTimer.
    timer->onUpdate = std::move(pUpdate);
    timer->onAssignmentFinished = std::move(pFinished);
    timer->onCoolDownFinished = std::move(pCoolDownFinished);
    workerTimer.push_back(std::move(owned));
    // A ring cached while this manager had no timer would keep its null pointer.
    ForgetRings();
    timer->UpdateTimer();
    // A timer removed during that update has only moved to removed_, so the pointer can still be
    // asked. It is never subscribed, and the caller gets null.
    if (timer->IsDeleted()) return nullptr;
    timer->Subscribe();
    return timer;
}

WorkerTimer* WorkerLibrary::GetWorkerTimer(int pID) const {
    for (const std::unique_ptr<WorkerTimer>& timer : workerTimer)
        if (timer->id == pID) return timer.get();
    return nullptr;
}

// Ends the shift early. Without a timer nothing happens, and an open shift stays open.
void WorkerLibrary::SkipWorkerTimerToCooldown(int pID) {
    WorkerTimer* timer = GetWorkerTimer(pID);
    if (timer == nullptr) return;
    const std::int64_t now = core::App::Current()->clock().LocalNowTicks();
    // A negative end marks a shift that is still open.
    for (Shift& shift : shifts_)
        if (shift.id == pID && shift.end < 0) shift.end = now;
    timer->SkipToCooldown();
}

// Adds up the shifts that AssignWorker recorded; timers restored by LoadWorkers add none.
double WorkerLibrary::MinutesWorked() const {
    const std::int64_t now = core::App::Current()->clock().LocalNowTicks();
    double total = 0;
    for (const Shift& shift : shifts_) {
        const factories::ManagerInfo* manager = GetWorkerByID(shift.id);
        if (manager == nullptr) continue;
        const std::int64_t end = shift.end >= 0 ? shift.end : now;
        const double minutes =
            static_cast<double>(end - shift.start) / static_cast<double>(platform::kTicksPerMinute);
        // A shift that simply ran out keeps its open end, so the manager's duration caps it: 45
        // minutes after the start of a 30-minute shift, 30 count. A clock set back gives 0 instead
        // of a negative time. clamp needs a duration of at least 0.
        total += std::clamp(minutes, 0.0, manager->duration);
    }
    return total;
}

// The view gets a null timer when the manager has none. If no factory holds the manager, neither
// the view nor the boost listeners are told.
void WorkerLibrary::CheckWorkerTimer(int pID) {
    factories::FactoryAreaManager* area = Area();
    factories::FactoryController* fc = area != nullptr ? area->GetFactoryByManagerID(pID) : nullptr;
    if (fc == nullptr) return;
    if (ManagerView* view = GetView(fc)) view->CheckWorkerTimer(GetWorkerTimer(pID));
    core::BoostUpdates::CallOnBoostUpdate();
}

void WorkerLibrary::UpdateWorkerTimer(bool pCooling, double pMinutesLeft, int pID) {
    (void)pMinutesLeft;
    // FindRing answers with an entry even for a manager without factory or timer, so only its
    // members need a null check.
    const Ring* ring = FindRing(pID);
    // A hidden ring does not move.
    if (ring->view == nullptr || !ring->view->overlayVisible) return;
    if (ring->timer != nullptr) ring->view->SetProgress(pCooling, ring->timer->GetPercentFinished());
}

// Looks up view and timer once per manager and keeps the answer, misses included. The pointer
// refers to an entry of rings_, so use it at once and do not hold it across another FindRing or
// ForgetRings.
const WorkerLibrary::Ring* WorkerLibrary::FindRing(int pID) {
    for (Ring& ring : rings_) {
        if (ring.id != pID) continue;
        // A manager moves only by AssignWorker, which forgets the rings; its factory is checked
        // all the same, as it costs next to nothing.
        if (ring.view == nullptr || ring.view->factory->managerID == pID) return &ring;
        // The loop has to end right after this, since the entries it walks over are dropped.
        ForgetRings();
        break;
    }
    factories::FactoryAreaManager* area = Area();
    factories::FactoryController* fc = area != nullptr ? area->GetFactoryByManagerID(pID) : nullptr;
    rings_.push_back({pID, fc != nullptr ? GetView(fc) : nullptr, GetWorkerTimer(pID)});
    return &rings_.back();
}

// Moves the timer to removed_ instead of destroying it, as the call may come from within that very
// timer. It is freed by the next SetWorkerTimer or Init. An unknown timer is ignored.
void WorkerLibrary::RemoveTimer(WorkerTimer* pTimer) {
    for (auto it = workerTimer.begin(); it != workerTimer.end(); ++it) {
        if (it->get() != pTimer) continue;
        removed_.push_back(std::move(*it));
        workerTimer.erase(it);
        ForgetRings();
        return;
    }
}

// Null for an ID outside the roster. The pointer refers to the roster itself and lasts until
// SetWorld replaces it.
const factories::ManagerInfo* WorkerLibrary::GetWorkerByID(int pID) const {
    for (const factories::ManagerInfo& manager : worker)
        if (manager.id == pID) return &manager;
    return nullptr;
}

// An unknown ID gives 0, the same answer as the first manager, so check with GetWorkerByID where
// the difference matters.
int WorkerLibrary::GetIndexByID(int pID) const {
    for (std::size_t i = 0; i < worker.size(); ++i)
        if (worker[i].id == pID) return static_cast<int>(i);
    return 0;
}

// The first manager in roster order that is not in pTaken, or -1 when all are. Timers play no
// part, so the manager found may still be cooling down.
int WorkerLibrary::GetFreeWorkerID(const std::vector<int>& pTaken) const {
    for (const factories::ManagerInfo& manager : worker)
        if (std::find(pTaken.begin(), pTaken.end(), manager.id) == pTaken.end()) return manager.id;
    return -1;
}

bool WorkerLibrary::Active(int pID) const {
    const WorkerTimer* timer = GetWorkerTimer(pID);
    // Asked on every change of the cash for every factory: the clock is read once for both
    // questions (neither cooling nor passed).
    if (timer == nullptr || timer->worker == nullptr) return false;
    const double elapsed = timer->ElapsedMinutes();
    const double duration = timer->Duration();
    // The end of the shift still counts as work: with a duration of 30, minute 30 is active and
    // minute 31 is not.
    return !(elapsed > duration) && !(elapsed > duration + timer->CoolDown());
}

// Free means neither working nor cooling down, so a manager can be both inactive and not free.
bool WorkerLibrary::IsFree(int pID) const {
    const WorkerTimer* timer = GetWorkerTimer(pID);
    return timer == nullptr || timer->IsTimerPassed();
}

// The bonuses are factors, so 1 leaves the value unchanged for a manager who is unknown, cooling
// down or without a timer.
float WorkerLibrary::GetProductionSpeedBonus(int pID) const {
    const factories::ManagerInfo* manager = GetWorkerByID(pID);
    return manager != nullptr && Active(pID) ? manager->productionSpeed : 1.0f;
}

float WorkerLibrary::GetSellPriceBonus(int pID) const {
    const factories::ManagerInfo* manager = GetWorkerByID(pID);
    return manager != nullptr && Active(pID) ? manager->sellPrice : 1.0f;
}

float WorkerLibrary::GetUpgradePriceBonus(int pID) const {
    // Asked on every change of the cash for every factory: a manager without a timer is not
    // active, and the roster is not searched for it.
    if (GetWorkerTimer(pID) == nullptr) return 1.0f;
    const factories::ManagerInfo* manager = GetWorkerByID(pID);
    return manager != nullptr && Active(pID) ? manager->upgradeCost : 1.0f;
}

std::string WorkerLibrary::GetProductionSpeedBonusString(const factories::ManagerInfo& pWorker) {
    // Half the time is twice the pace: 0.5 reads +100%.
    return Percent("+", (1.0 - static_cast<double>(pWorker.productionSpeed)) * 200.0);
}

std::string WorkerLibrary::GetSellPriceString(const factories::ManagerInfo& pWorker) {
    // A factor of 1.5 reads +50%.
    return Percent("+", (static_cast<double>(pWorker.sellPrice) - 1.0) * 100.0);
}

std::string WorkerLibrary::GetLevelCostString(const factories::ManagerInfo& pWorker) {
    // A factor of 0.75 reads -25%.
    return Percent("-", (1.0 - static_cast<double>(pWorker.upgradeCost)) * 100.0);
}

// Carries out the assignment without asking for payment or checking whether the manager is free;
// both are up to the caller.
void WorkerLibrary::AssignWorker(factories::FactoryController& pFactory, int pID) {
    // Kept now because managerID is overwritten below, while the swap and the cooldown still need
    // the replaced manager.
    const int old = pFactory.managerID;
    // A manager assigned again ends the shift it may still have been on.
    const std::int64_t now = core::App::Current()->clock().LocalNowTicks();
    for (Shift& shift : shifts_)
        if (shift.id == pID && shift.end < 0) shift.end = now;
    shifts_.push_back({pID, now, -1});
    SetWorkerTimer(pID);
    // When the same manager is assigned again, this would cut the shift just started down to its
    // cooldown.
    if (old != pID) SkipWorkerTimerToCooldown(old);
    if (factories::FactoryAreaManager* area = Area()) {
        area->SetManager(&pFactory, pID, old);
        // The factory that had N now has O: its view shows O.
        for (ManagerView& view : views)
            if (view.factory != &pFactory && view.factory != nullptr &&
                view.factory->managerID != view.workerID)
                view.SetWorker(view.factory->managerID);
    }
    // Set here as well, so the assignment holds even without an area.
    pFactory.managerID = pID;
    // SetWorkerTimer may have cached rings for the old placement, so they are dropped once the
    // managers have their final places.
    ForgetRings();
    if (ManagerView* view = GetView(&pFactory)) view->SetWorker(pID);
    if (auto* popups = core::Singleton<factories::PendingPopups>::Find()) popups->CloseAll();
    if (onCloseAllPopUps) onCloseAllPopUps();
    core::App& app = *core::App::Current();
    app.analytics().SendEvent("WorkerAssign", {{"ContentID", std::to_string(pID)},
                                               {"Description", "Worker Assigned"},
                                               {"Success", "1"},
                                               {"World", std::to_string(worldNumber_)}});
    app.audio().PlaySound("CarBoost");
    if (goals::AchievementManager* reports = goals::Reports()) reports->ReportBoostWorker(&pFactory, pID);
    ++assignmentsMade;
    if (const factories::ManagerInfo* manager = GetWorkerByID(pID)) minutesAssigned += manager->duration;
    // Comes last so that listeners read the new managers, timers and counters.
    core::BoostUpdates::CallOnBoostUpdate();
}

// Returns at once; the assignment happens only when the reward callback runs. The factory is held
// by pointer until then, and the check in the callback compares addresses without reading a
// member, since this library may be gone.
void WorkerLibrary::AssignButtonAds(factories::FactoryController& pFactory, int pID) {
    services::AdsManager* ads = core::SingletonPermanent<services::AdsManager>::Instance();
    if (ads == nullptr) return;
    factories::FactoryController* factory = &pFactory;
    ads->ShowRewardedAd(
        [this, factory, pID]() {
            // The scene may have changed while the advert played.
            if (core::Singleton<WorkerLibrary>::Find() != this) return;
            AssignWorker(*factory, pID);
        },
        nullptr, kAssignReason);
}

// False, with nothing spent, when the game or the manager is missing or the diamonds fall short. A
// balance equal to the cost is enough.
bool WorkerLibrary::AssignButtonCoins(factories::FactoryController& pFactory, int pID) {
    core::GameManager* game = core::Singleton<core::GameManager>::Instance();
    const factories::ManagerInfo* manager = GetWorkerByID(pID);
    if (game == nullptr || manager == nullptr) return false;
    const double cost = manager->diamondCost;
    if (game->currentMegaCash < cost) return false;
    game->SpendMegaCoins(cost, kAssignReason);
    diamondsSpent += cost;
    AssignWorker(pFactory, pID);
    return true;
}

void WorkerLibrary::NoCoinsButton() {
    if (auto* popups = core::Singleton<factories::PendingPopups>::Find()) popups->ShowNotEnoughDiamonds();
}

// Null for the harbour and for factories that had no manager at Init, as they get no view. The
// pointer lasts until Init rebuilds the views.
ManagerView* WorkerLibrary::GetView(const factories::FactoryController* pFactory) {
    for (ManagerView& view : views)
        if (view.factory == pFactory) return &view;
    return nullptr;
}

}  // namespace ferro::progression
