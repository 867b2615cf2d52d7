/*
 * Carries one manager's assignment through its active phase and its cool-down by comparing the
 * device clock with a stored start time. The constructor works out the phase the timer is already
 * in, and Subscribe then puts it on the shared tick. On a tick UpdateTimer recomputes the time
 * left, reports it through Report, and at a phase end calls the matching handler. Once the
 * cool-down is used up, DeleteTimer detaches the timer and hands it back to the library.
 */
#include "progression/WorkerTimer.h"

#include "core/App.h"
#include "persistence/DateTimeStamp.h"
#include "platform/Clock.h"
#include "progression/WorkerLibrary.h"

namespace ferro::progression {

WorkerTimer::WorkerTimer(WorkerLibrary& pLibrary, int pID, std::int64_t pStartLocalTicks)
    : id(pID), startTime(pStartLocalTicks), library_(pLibrary) {
    worker = library_.GetWorkerByID(pID);
    // Both checks read worker through Duration and CoolDown, so the roster lookup has to come
    // first.
    passedAtCreation = IsTimerPassed();
    cooling = IsCoolingDown();
}

WorkerTimer::~WorkerTimer() {
    persistence::TimerManager::Unsubscribe(subscription_);
}

void WorkerTimer::Subscribe() {
    if (passedAtCreation || deleted_) return;
    persistence::TimerManager::SubscribeUpdate(subscription_, *this);
}

double WorkerTimer::Duration() const {
    return worker != nullptr ? worker->duration : 0.0;
}

double WorkerTimer::CoolDown() const {
    return worker != nullptr ? worker->coolDown : 0.0;
}

double WorkerTimer::ElapsedMinutes() const {
    const std::int64_t now = core::App::Current()->clock().LocalNowTicks();
    return static_cast<double>(now - startTime) / static_cast<double>(platform::kTicksPerMinute);
}

bool WorkerTimer::IsCoolingDown() const {
    return ElapsedMinutes() > Duration();
}

bool WorkerTimer::IsTimerPassed() const {
    // A manager that left the roster has no time left to run.
    return worker == nullptr || ElapsedMinutes() > Duration() + CoolDown();
}

void WorkerTimer::UpdateTimer() {
    if (deleted_) return;
    const double elapsed = ElapsedMinutes();
    if (cooling) {
        const double coolDown = CoolDown();
        // The active time is taken off first: with duration 10, cool-down 5 and 12 minutes
        // elapsed, left is 5 - (12 - 10) = 3 and fraction 0.6.
        const double left = coolDown - (elapsed - Duration());
        fraction = coolDown > 0 ? static_cast<float>(left / coolDown) : 0.0f;
        if (left <= 0) {
            // The handler has to run before DeleteTimer, which clears it.
            if (!passedAtCreation && onCoolDownFinished) onCoolDownFinished(id);
            DeleteTimer();
            return;
        }
        if (!passedAtCreation) Report(true, left);
        return;
    }
    const double duration = Duration();
    const double left = duration - elapsed;
    fraction = duration > 0 ? static_cast<float>(left / duration) : 0.0f;
    if (left <= 0) {
        cooling = true;
        if (!passedAtCreation && onAssignmentFinished) onAssignmentFinished(id);
        // The handler may have deleted this timer, in which case no cool-down may follow.
        if (deleted_) return;
        // Evaluating again at once lets a timer whose two phases both ran out finish in a single
        // call.
        if (CoolDown() != 0)
            UpdateTimer();
        else
            DeleteTimer();
        return;
    }
    if (!passedAtCreation) Report(false, left);
}

void WorkerTimer::Report(bool pCooling, double pMinutesLeft) {
    if (updatesLibrary)
        library_.UpdateWorkerTimer(pCooling, pMinutesLeft, id);
    else if (onUpdate)
        onUpdate(pCooling, pMinutesLeft, id);
}

void WorkerTimer::SkipToCooldown() {
    if (deleted_) return;
    const std::int64_t now = core::App::Current()->clock().LocalNowTicks();
    // One tick past the active time, so that the bonus is gone at once even on a clock that has
    // not moved since (cooling means more than the duration has passed).
    startTime =
        now - static_cast<std::int64_t>(Duration() * static_cast<double>(platform::kTicksPerMinute)) - 1;
    // Setting the phase here bypasses the active branch, so onAssignmentFinished is not called for
    // a skipped assignment.
    cooling = true;
    UpdateTimer();
}

void WorkerTimer::DeleteTimer() {
    if (deleted_) return;
    deleted_ = true;
    persistence::TimerManager::Unsubscribe(subscription_);
    onUpdate = nullptr;
    onAssignmentFinished = nullptr;
    onCoolDownFinished = nullptr;
    updatesLibrary = false;
    library_.RemoveTimer(this);
}

std::string WorkerTimer::GetDateTimeString() const {
    const std::int64_t offset = core::App::Current()->clock().UtcOffsetTicks();
    return persistence::DateTimeStamp::ToText(startTime, offset);
}

}  // namespace ferro::progression
