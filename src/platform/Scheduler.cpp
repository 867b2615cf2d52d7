/*
 * Runs delayed calls and value animations on the frame time passed to Update. Callbacks may add or
 * cancel entries while the list is being walked, so Add parks new ones in added_ and Retire only
 * marks old ones. Once the walk ends, Sweep releases the captures of retired entries, closes gaps
 * when worthwhile and lets the new entries join.
 */
#include "platform/Scheduler.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <utility>

namespace ferro::platform {

Scheduler::Scheduler(std::size_t pCapacity) : capacity_(pCapacity) {
    entries_.reserve(pCapacity);
    added_.reserve(pCapacity);
    retiredPlaces_.reserve(pCapacity);
}

Scheduler::Id Scheduler::DelayedCall(float pSeconds, std::function<void()> pAction) {
    Entry e;
    e.kind = KIND::DELAY;
    // A negative or NaN time becomes 0, and NaN does so only with the arguments in this order.
    // Such a call still waits for an Update and does not run here.
    e.duration = std::max(0.0f, pSeconds);
    e.action = std::move(pAction);
    return Add(std::move(e));
}

Scheduler::Id Scheduler::Tween(float pFrom, float pTo, float pSeconds, EASE pEase,
                               std::function<void(float)> pOnUpdate, std::function<void()> pOnComplete) {
    Entry e;
    e.kind = KIND::TWEEN;
    e.duration = std::max(0.0f, pSeconds);
    e.from = pFrom;
    e.to = pTo;
    e.ease = pEase;
    e.onUpdate = std::move(pOnUpdate);
    e.action = std::move(pOnComplete);
    return Add(std::move(e));
}

Scheduler::Id Scheduler::TweenLoop(float pFrom, float pTo, float pSeconds, EASE pEase, LOOPTYPE pLoop,
                                   std::function<void(float)> pOnUpdate) {
    // Written as a negation so that NaN is refused too; Run divides by the duration and takes a
    // remainder by it.
    if (!(pSeconds > 0)) return 0;
    Entry e;
    e.kind = pLoop == LOOPTYPE::PINGPONG ? KIND::LOOP_PINGPONG : KIND::LOOP_RESTART;
    e.duration = pSeconds;
    e.from = pFrom;
    e.to = pTo;
    e.ease = pEase;
    e.onUpdate = std::move(pOnUpdate);
    return Add(std::move(e));
}

Scheduler::Id Scheduler::Add(Entry&& pEntry) {
    pEntry.id = ++lastId_;
    ++active_;
    const Id id = pEntry.id;
    // Growing entries_ now could move the entry whose callback is running and break the loop in
    // Update.
    if (updating_) {
        added_.push_back(std::move(pEntry));
        needsSweep_ = true;
    } else {
        entries_.push_back(std::move(pEntry));
    }
    return id;
}

bool Scheduler::Cancel(Id pId) {
    Entry* e = FindEntry(pId);
    if (e == nullptr) return false;
    Retire(*e);
    // Outside an Update the captures are released right away. Inside one, the cancelled entry may
    // own the function now executing, so it has to outlive the call.
    if (!updating_) Sweep();
    return true;
}

void Scheduler::CancelAll() {
    if (updating_) {
        // The running action may belong to one of these; they are dropped once Update ends.
        for (auto& e : entries_) Retire(e);
        for (auto& e : added_) Retire(e);
        return;
    }
    // lastId_ is left alone, so ids handed out earlier cannot match new entries.
    entries_.clear();
    added_.clear();
    retiredPlaces_.clear();
    retiredInEntries_ = 0;
    active_ = 0;
    needsSweep_ = false;
}

bool Scheduler::IsActive(Id pId) const {
    return FindEntry(pId) != nullptr;
}

void Scheduler::Update(float pFrameSeconds) {
    if (updating_) return;
    // Negative and NaN frame times count as 0; entries still run, so tweens report their current
    // value again.
    const float dt = pFrameSeconds > 0 ? pFrameSeconds : 0.0f;
    updating_ = true;
    for (auto& e : entries_) {
        if (!e.retired) Run(e, dt);
    }
    updating_ = false;
    Sweep();
}

void Scheduler::Run(Entry& pEntry, float pFrameSeconds) {
    pEntry.elapsed += pFrameSeconds;
    switch (pEntry.kind) {
        case KIND::DELAY:
            if (pEntry.elapsed < pEntry.duration) return;
            // Retired before the action runs, so inside it the entry's own id is already inactive
            // and cancelling it returns false. Retiring keeps the function itself alive until the
            // sweep.
            Retire(pEntry);
            if (pEntry.action) pEntry.action();
            return;
        case KIND::TWEEN: {
            // A zero duration fails this test at once, which also avoids dividing by it.
            if (pEntry.elapsed < pEntry.duration) {
                const float eased = Evaluate(pEntry.ease, pEntry.elapsed / pEntry.duration);
                if (pEntry.onUpdate) pEntry.onUpdate(pEntry.from + (pEntry.to - pEntry.from) * eased);
                return;
            }
            // Passes the end value itself, since interpolating up to it could miss by a rounding
            // error.
            if (pEntry.onUpdate) pEntry.onUpdate(pEntry.to);
            // Cancelled by its own last update: the completion is cancelled with it.
            if (pEntry.retired) return;
            Retire(pEntry);
            if (pEntry.action) pEntry.action();
            return;
        }
        case KIND::LOOP_RESTART:
        case KIND::LOOP_PINGPONG: {
            // Keeping the phase small keeps float precision over a long session.
            const bool pingPong = pEntry.kind == KIND::LOOP_PINGPONG;
            const float period = pingPong ? 2 * pEntry.duration : pEntry.duration;
            pEntry.elapsed = std::fmod(pEntry.elapsed, period);
            float p = pEntry.elapsed / pEntry.duration;
            // Only a ping-pong phase can pass 1. With a duration of 2 and 7 elapsed, the remainder
            // by 4 is 3, p is 1.5 and folds back to 0.5.
            if (p > 1) p = 2 - p;
            const float eased = Evaluate(pEntry.ease, p);
            if (pEntry.onUpdate) pEntry.onUpdate(pEntry.from + (pEntry.to - pEntry.from) * eased);
            return;
        }
    }
}

void Scheduler::Retire(Entry& pEntry) {
    // A second retirement would lower active_ twice and list the place twice.
    if (pEntry.retired) return;
    pEntry.retired = true;
    --active_;
    needsSweep_ = true;
    // Entries made during this Update are dropped when they join; only the running ones wait.
    const std::less<const Entry*> before;
    // The entry may live in added_, and std::less orders pointers into different arrays
    // consistently where the built-in comparison need not.
    if (!before(&pEntry, entries_.data()) && before(&pEntry, entries_.data() + entries_.size())) {
        retiredPlaces_.push_back(static_cast<std::size_t>(&pEntry - entries_.data()));
        ++retiredInEntries_;
    }
}

Scheduler::Entry* Scheduler::FindEntry(Id pId) {
    return const_cast<Entry*>(static_cast<const Scheduler*>(this)->FindEntry(pId));
}

const Scheduler::Entry* Scheduler::FindEntry(Id pId) const {
    if (pId == 0) return nullptr;
    for (const auto* list : {&entries_, &added_}) {
        for (const auto& e : *list) {
            // A retired entry still in the list counts as missing, so Cancel and IsActive return
            // false for it.
            if (e.id == pId) return e.retired ? nullptr : &e;
        }
    }
    return nullptr;
}

// The recorded places are indices, so this has to run before entries_ is closed up and they shift.
void Scheduler::ReleaseRetired() {
    for (const std::size_t place : retiredPlaces_) {
        Entry& e = entries_[place];
        e.onUpdate = nullptr;
        e.action = nullptr;
    }
    retiredPlaces_.clear();
}

void Scheduler::Sweep() {
    if (!needsSweep_) return;
    needsSweep_ = false;
    // The captures go now, as if the entries were gone; the places are closed up later.
    ReleaseRetired();
    std::size_t joining = 0;
    for (const auto& e : added_) joining += e.retired ? 0 : 1;
    // With 10 entries of which 4 are retired, 6 are live and the gaps stay; a fifth retirement
    // makes it 5 against 5 and closes them.
    const std::size_t live = entries_.size() - retiredInEntries_;
    // Closed up once half are retired, or before the joining ones would grow the list.
    if (retiredInEntries_ > 0 &&
        (retiredInEntries_ >= live || entries_.size() + joining > entries_.capacity())) {
        // Order is kept so that entries still run in the order they were made.
        entries_.erase(
            std::remove_if(entries_.begin(), entries_.end(), [](const Entry& e) { return e.retired; }),
            entries_.end());
        retiredInEntries_ = 0;
    }
    for (auto& e : added_) {
        // Entries cancelled in the same Update that made them never join; the clear below destroys
        // them.
        if (!e.retired) entries_.push_back(std::move(e));
    }
    added_.clear();
}

}  // namespace ferro::platform
