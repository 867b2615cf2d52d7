#pragma once
#include <cstdint>
#include <functional>
#include <string>

#include "factories/WorldDefinition.h"
#include "persistence/TimerManager.h"

namespace ferro::progression {

class WorkerLibrary;

// One manager's assignment on the device clock: active for the manager's `duration`, then
// cooling for its `coolDown`, then gone. Elapsed time is measured afresh on every evaluation, so
// a manager finishes and rests while the game is closed.
class WorkerTimer {
  public:
    using UpdateHandler = std::function<void(bool pCooling, double pMinutesLeft, int pID)>;
    using IdHandler = std::function<void(int pID)>;

    // A timer for manager pID started at pStartLocalTicks (local device time). The manager may be
    // missing from the roster; such a timer counts as passed.
    WorkerTimer(WorkerLibrary& pLibrary, int pID, std::int64_t pStartLocalTicks);
    ~WorkerTimer();
    WorkerTimer(const WorkerTimer&) = delete;
    WorkerTimer& operator=(const WorkerTimer&) = delete;

    int id = 0;
    std::int64_t startTime = 0;  // local ticks
    const factories::ManagerInfo* worker = nullptr;
    bool cooling = false;
    // More than duration + cool-down had gone by when the timer was made: it stays silent.
    bool passedAtCreation = false;
    float fraction = 1;  // of the current phase still to run

    UpdateHandler onUpdate;
    // The library's own ring update, called directly on every tick instead of through onUpdate.
    bool updatesLibrary = false;
    IdHandler onAssignmentFinished;
    IdHandler onCoolDownFinished;

    // Puts UpdateTimer on the real-time tick (unless passed at creation).
    void Subscribe();
    void UpdateTimer();
    // The cool-down starts now at full length, also for a timer already cooling.
    void SkipToCooldown();
    // Leaves the tick, drops the handlers and leaves the library's list.
    void DeleteTimer();
    bool IsTimerPassed() const;
    bool IsCoolingDown() const;
    float GetPercentFinished() const { return fraction; }
    // The start time as the decimal text of a 64-bit date-time stamp.
    std::string GetDateTimeString() const;
    bool IsDeleted() const { return deleted_; }

    double Duration() const;
    double CoolDown() const;
    double ElapsedMinutes() const;

  private:
    // The tick's news for whoever shows the timer: the library's ring or onUpdate.
    void Report(bool pCooling, double pMinutesLeft);

    WorkerLibrary& library_;
    persistence::TimerManager::Subscription subscription_;
    bool deleted_ = false;
};

}  // namespace ferro::progression
