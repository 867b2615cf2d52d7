#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/Bonuses.h"
#include "factories/WorldDefinition.h"
#include "persistence/WorkersSave.h"
#include "progression/ManagerView.h"
#include "progression/WorkerTimer.h"

namespace ferro::factories {
class FactoryController;
}

namespace ferro::progression {

// The manager roster of the loaded world and its running assignment timers: who works where,
// the bonuses in force, assigning by advert or diamonds, and the saved timers "Workers_W" + world.
class WorkerLibrary : public core::ManagerFactors {
  public:
    static constexpr const char* kTypeName = "WorkerLibrary";
    static constexpr const char* kAssignReason = "WorkerAssigned";

    WorkerLibrary() = default;
    ~WorkerLibrary() override;
    WorkerLibrary(const WorkerLibrary&) = delete;
    WorkerLibrary& operator=(const WorkerLibrary&) = delete;

    std::vector<factories::ManagerInfo> worker;  // the roster, in popup and free-id order
    unsigned rosterChanges = 0;                  // counts every roster set in `worker`
    std::vector<std::unique_ptr<WorkerTimer>> workerTimer;
    std::string saveKey;
    persistence::WorkersSave workersSave;
    // One view per factory of the world (the harbour has none), in configuration order.
    std::vector<ManagerView> views;

    // Closes the interface's popups (set by the interface); the rules' own requests close too.
    std::function<void()> onCloseAllPopUps;

    // What the play report counts in this world visit.
    int assignmentsMade = 0;
    double diamondsSpent = 0;
    // Minutes of assignments started in this visit (duration of each manager assigned).
    double minutesAssigned = 0;
    // Minutes the managers assigned in this visit have worked so far (a replaced manager stops).
    double MinutesWorked() const;

    // The roster and save key of a world; called before the factories start.
    void SetWorld(int pWorldNumber, const std::vector<factories::ManagerInfo>& pRoster);
    // Empties the timers, builds the factories' views and loads the saved timers.
    void Init();
    void LoadWorkers();
    void SaveWorkers();

    void SetWorkerTimer(int pID);
    // A timer starting at pStartLocalTicks, handlers attached, appended and evaluated once. With
    // pUpdatesLibrary its ticks go straight to UpdateWorkerTimer and pUpdate is not called.
    WorkerTimer* CreateWorkerTimer(int pID, std::int64_t pStartLocalTicks, WorkerTimer::UpdateHandler pUpdate,
                                   WorkerTimer::IdHandler pFinished, WorkerTimer::IdHandler pCoolDownFinished,
                                   bool pUpdatesLibrary = false);
    WorkerTimer* GetWorkerTimer(int pID) const;
    void SkipWorkerTimerToCooldown(int pID);
    void CheckWorkerTimer(int pID);
    void UpdateWorkerTimer(bool pCooling, double pMinutesLeft, int pID);

    const factories::ManagerInfo* GetWorkerByID(int pID) const;
    int GetIndexByID(int pID) const;
    int GetFreeWorkerID(const std::vector<int>& pTaken) const;

    // The bonus in force: the manager's factor while its assignment runs, else 1.
    float GetProductionSpeedBonus(int pID) const override;
    float GetSellPriceBonus(int pID) const override;
    float GetUpgradePriceBonus(int pID) const override;
    static std::string GetProductionSpeedBonusString(const factories::ManagerInfo& pWorker);
    static std::string GetSellPriceString(const factories::ManagerInfo& pWorker);
    static std::string GetLevelCostString(const factories::ManagerInfo& pWorker);

    // Manager pID starts at the factory; the manager there before starts its cool-down.
    void AssignWorker(factories::FactoryController& pFactory, int pID);
    // The ways to pay: an advert, diamonds (nothing when short), or the no-diamonds dialog.
    void AssignButtonAds(factories::FactoryController& pFactory, int pID);
    bool AssignButtonCoins(factories::FactoryController& pFactory, int pID);
    void NoCoinsButton();

    ManagerView* GetView(const factories::FactoryController* pFactory);
    // The timer is held by the library and may be assigned again (idle, or passed).
    bool IsFree(int pID) const;

    // Called by a timer as it deletes itself.
    void RemoveTimer(WorkerTimer* pTimer);

  private:
    bool Active(int pID) const;
    WorkerTimer* StartTimer(int pID, std::int64_t pStartLocalTicks);

    // Where a running manager's ring is shown: the view of the factory it works at (none: no
    // ring) and the manager's first timer. Every running timer moves its ring on every tick, so
    // each is found once and kept until an assignment or a timer came or went.
    struct Ring {
        int id = 0;
        ManagerView* view = nullptr;
        const WorkerTimer* timer = nullptr;
    };
    const Ring* FindRing(int pID);
    void ForgetRings() { rings_.clear(); }
    std::vector<Ring> rings_;

    struct Shift {
        int id = 0;
        std::int64_t start = 0;
        std::int64_t end = -1;  // -1 while it may still run
    };
    std::vector<Shift> shifts_;
    int worldNumber_ = 1;
    // Deleted timers wait here until no handler of theirs can be running.
    std::vector<std::unique_ptr<WorkerTimer>> removed_;
};

}  // namespace ferro::progression
