/*
 * Passes each frame's time to the subscribed timers, with subscribers, frame time and round shared
 * by the whole program, so Init drops everyone's place at once.
 */
#include "persistence/TimerManager.h"

#include <utility>

namespace ferro::persistence {

void TimerManager::Init() {
    OnUpdateTimer.Clear();
    frameSeconds_ = 0;
    // Outdates every Subscription still held: one taken in round 1 no longer matches round 2, so
    // its timer can subscribe anew.
    ++round_;
}

void TimerManager::Tick(float pFrameSeconds, float pTimeScale) {
    if (!(pTimeScale > 0)) return;
    // Set before the raise, so handlers calling FrameSeconds see this frame.
    frameSeconds_ = pFrameSeconds;
    OnUpdateTimer.Raise(pFrameSeconds);
}

void TimerManager::Subscribe(Subscription& pSubscription, Handler pHandler) {
    if (IsSubscribed(pSubscription)) return;
    pSubscription.handle = OnUpdateTimer.Subscribe(std::move(pHandler));
    pSubscription.round = round_;
}

void TimerManager::Subscribe(Subscription& pSubscription, Direct pCall, void* pObject) {
    if (IsSubscribed(pSubscription)) return;
    pSubscription.handle = OnUpdateTimer.SubscribeDirect(pCall, pObject).handle();
    pSubscription.round = round_;
}

void TimerManager::Unsubscribe(Subscription& pSubscription) {
    if (IsSubscribed(pSubscription)) OnUpdateTimer.Unsubscribe(pSubscription.handle);
    pSubscription = Subscription{};
}

bool TimerManager::IsSubscribed(const Subscription& pSubscription) {
    return pSubscription.handle != 0 && pSubscription.round == round_;
}

}  // namespace ferro::persistence
