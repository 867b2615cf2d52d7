#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

#include "platform/Easing.h"

namespace ferro::platform {

// How an endless tween starts its next round: from the start again, or back the way it came.
enum class LOOPTYPE { RESTART, PINGPONG };

// Frame-time delays and value animations: the cash credit a second after a box, a popup closing
// after half a second, HUD fly-ins. It runs on the frame time it is given, so it pauses with the
// game. Entries run in the order they were made. Room for `pCapacity` entries is taken up front
// so that a steady-state Update allocates nothing.
class Scheduler {
  public:
    static constexpr const char* kTypeName = "Scheduler";
    static constexpr std::size_t kDefaultCapacity = 3000;

    // 0 names no entry; ids are never reused.
    using Id = std::uint64_t;

    explicit Scheduler(std::size_t pCapacity = kDefaultCapacity);
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;

    // Calls `pAction` once, on the first Update that brings the waited time to `pSeconds`.
    Id DelayedCall(float pSeconds, std::function<void()> pAction);
    // Animates from `pFrom` to `pTo` over `pSeconds`: `pOnUpdate` gets the eased value on every
    // Update, the last one exactly `pTo`, then `pOnComplete` runs.
    Id Tween(float pFrom, float pTo, float pSeconds, EASE pEase, std::function<void(float)> pOnUpdate,
             std::function<void()> pOnComplete = {});
    // Animates without end until cancelled. A round must last longer than 0 seconds, else nothing
    // is scheduled and 0 is returned.
    Id TweenLoop(float pFrom, float pTo, float pSeconds, EASE pEase, LOOPTYPE pLoop,
                 std::function<void(float)> pOnUpdate);

    // False when the id is unknown, finished or already cancelled.
    bool Cancel(Id pId);
    void CancelAll();
    bool IsActive(Id pId) const;

    // Entries made during an Update start counting on the next one. An Update called from inside
    // an action does nothing.
    void Update(float pFrameSeconds);

    std::size_t ActiveCount() const { return active_; }
    std::size_t Capacity() const { return capacity_; }

  private:
    enum class KIND { DELAY, TWEEN, LOOP_RESTART, LOOP_PINGPONG };

    struct Entry {
        Id id = 0;
        KIND kind = KIND::DELAY;
        bool retired = false;  // finished or cancelled; dropped at the next sweep
        float elapsed = 0;
        float duration = 0;
        float from = 0;
        float to = 0;
        EASE ease = EASE::LINEAR;
        std::function<void(float)> onUpdate;
        std::function<void()> action;
    };

    Id Add(Entry&& pEntry);
    void Run(Entry& pEntry, float pFrameSeconds);
    void Retire(Entry& pEntry);
    Entry* FindEntry(Id pId);
    const Entry* FindEntry(Id pId) const;
    void Sweep();
    // Drops the captures of the entries retired since the last sweep.
    void ReleaseRetired();

    std::size_t capacity_;
    // Entries being run; it never changes size during an Update, so actions cannot move them.
    std::vector<Entry> entries_;
    // Entries made during an Update, joined to the running ones once it ends.
    std::vector<Entry> added_;
    std::size_t active_ = 0;
    Id lastId_ = 0;
    bool updating_ = false;
    // An entry retired or made during an Update since the last sweep: a frame without either
    // has nothing to sweep.
    bool needsSweep_ = false;
    // Places in `entries_` retired since the last sweep, whose captures are dropped by it.
    std::vector<std::size_t> retiredPlaces_;
    // Retired entries still standing in `entries_`. They are passed over by every Update and
    // only closed up once they are as many as the live ones, so that a frame in which one delay
    // fires does not move every entry behind it.
    std::size_t retiredInEntries_ = 0;
};

}  // namespace ferro::platform
