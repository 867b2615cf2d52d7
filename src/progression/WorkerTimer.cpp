#include "progression/WorkerTimer.h"

#include <cmath>

#include "core/App.h"
#include "persistence/DateTimeStamp.h"
#include "platform/Clock.h"
#include "progression/WorkerLibrary.h"

namespace ferro::progression {

WorkerTimer::WorkerTimer(WorkerLibrary& pLibrary, int pID, std::int64_t pStartLocalTicks)
    : id(pID), startTime(pStartLocalTicks), library_(pLibrary) {
    worker = library_.GetWorkerByID(pID);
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
    return ElapsedMinutesAt(core::App::Current()->clock().LocalNowTicks());
}

double WorkerTimer::ElapsedMinutesAt(std::int64_t pNow) const {
    return static_cast<double>(pNow - startTime) / static_cast<double>(platform::kTicksPerMinute);
}

bool WorkerTimer::IsCoolingDown() const {
    return ElapsedMinutes() > Duration();
}

bool WorkerTimer::IsTimerPassed() const {
    // A manager that left the roster has no time left to run.
    return worker == nullptr || ElapsedMinutes() > Duration() + CoolDown();
}

double WorkerTimer::LeftAt(std::int64_t pNow) const {
    const double elapsed = ElapsedMinutesAt(pNow);
    if (cooling) return CoolDown() - (elapsed - Duration());
    return Duration() - elapsed;
}

float WorkerTimer::GetPercentFinished() const {
    if (fractionStale_) {
        fractionStale_ = false;
        const double length = cooling ? CoolDown() : Duration();
        fraction_ = length > 0 ? static_cast<float>(LeftAt(evaluatedAt_) / length) : 0.0f;
    }
    return fraction_;
}

bool WorkerTimer::FindPhaseEnd() {
    const double minutes = cooling ? Duration() + CoolDown() : Duration();
    phaseEndKnown_ = false;
    phaseEndCooling_ = cooling;
    phaseEndStart_ = startTime;
    phaseEndMinutes_ = minutes;
    const double ticks = minutes * static_cast<double>(platform::kTicksPerMinute);
    constexpr double kFar = 4.0e18;  // room left in 64 bits on either side of the start
    if (!(ticks > -kFar && ticks < kFar)) return false;
    // Near the rounded end; then moved tick by tick onto the first one whose left is not above
    // 0, reading left as the tick itself does. Left only falls as the clock goes on.
    std::int64_t end = startTime + static_cast<std::int64_t>(std::ceil(ticks));
    for (int i = 0; i < 64; ++i) {
        if (LeftAt(end) <= 0) {
            if (LeftAt(end - 1) > 0) {
                phaseEnd_ = end;
                phaseEndKnown_ = true;
                return true;
            }
            --end;
        } else {
            ++end;
        }
    }
    return false;
}

void WorkerTimer::UpdateTimer() {
    if (deleted_) return;
    const std::int64_t now = core::App::Current()->clock().LocalNowTicks();
    evaluatedAt_ = now;
    fractionStale_ = true;
    if (phaseEndCooling_ != cooling || phaseEndStart_ != startTime ||
        !(phaseEndMinutes_ == (cooling ? Duration() + CoolDown() : Duration())))
        FindPhaseEnd();
    if (phaseEndKnown_ && now < phaseEnd_) {
        // The phase goes on: only the ring moves, and the fraction waits until it is read.
        if (passedAtCreation) return;
        if (updatesLibrary) {
            // The library's ring reads the fraction, never the minutes left.
            library_.UpdateWorkerTimer(cooling, 0, id);
        } else if (onUpdate) {
            onUpdate(cooling, LeftAt(now), id);
        }
        return;
    }
    const double elapsed = ElapsedMinutesAt(now);
    if (cooling) {
        const double coolDown = CoolDown();
        const double left = coolDown - (elapsed - Duration());
        if (left <= 0) {
            if (!passedAtCreation && onCoolDownFinished) onCoolDownFinished(id);
            DeleteTimer();
            return;
        }
        if (!passedAtCreation && updatesLibrary) library_.UpdateWorkerTimer(true, left, id);
        if (!passedAtCreation && !updatesLibrary && onUpdate) onUpdate(true, left, id);
        return;
    }
    const double duration = Duration();
    const double left = duration - elapsed;
    if (left <= 0) {
        GetPercentFinished();
        cooling = true;
        if (!passedAtCreation && onAssignmentFinished) onAssignmentFinished(id);
        if (deleted_) return;
        if (CoolDown() != 0)
            UpdateTimer();
        else
            DeleteTimer();
        return;
    }
    if (!passedAtCreation && updatesLibrary) library_.UpdateWorkerTimer(false, left, id);
    if (!passedAtCreation && !updatesLibrary && onUpdate) onUpdate(false, left, id);
}

void WorkerTimer::SkipToCooldown() {
    if (deleted_) return;
    const std::int64_t now = core::App::Current()->clock().LocalNowTicks();
    // One tick past the active time, so that the bonus is gone at once even on a clock that has
    // not moved since (cooling means more than the duration has passed).
    startTime =
        now - static_cast<std::int64_t>(Duration() * static_cast<double>(platform::kTicksPerMinute)) - 1;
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
