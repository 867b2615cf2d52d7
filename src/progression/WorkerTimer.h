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
    // Of the current phase still to run, as of the latest evaluation.
    float GetPercentFinished() const;
    // The start time as the decimal text of a 64-bit date-time stamp.
    std::string GetDateTimeString() const;
    bool IsDeleted() const { return deleted_; }

    double Duration() const;
    double CoolDown() const;
    double ElapsedMinutes() const;

  private:
    double ElapsedMinutesAt(std::int64_t pNow) const;
    // Minutes of the current phase left at pNow.
    double LeftAt(std::int64_t pNow) const;
    // The first tick at which the current phase has run out, found once per phase so that a
    // tick needs no division; false when the phase's length gives no such tick.
    bool FindPhaseEnd();

    WorkerLibrary& library_;
    // The clock of the latest evaluation; the fraction is worked out from it when it is read.
    std::int64_t evaluatedAt_ = 0;
    mutable float fraction_ = 1;
    mutable bool fractionStale_ = false;
    // The end of the phase and what it was found for.
    std::int64_t phaseEnd_ = 0;
    bool phaseEndKnown_ = false;
    bool phaseEndCooling_ = false;
    std::int64_t phaseEndStart_ = 0;
    double phaseEndMinutes_ = 0;
    persistence::TimerManager::Subscription subscription_;
    bool deleted_ = false;
};

}  // namespace ferro::progression
