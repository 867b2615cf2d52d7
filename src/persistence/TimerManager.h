#pragma once
#include <cstdint>
#include <functional>

#include "platform/Event.h"

namespace ferro::persistence {

// The per-frame tick of every timer of the loaded world: the wall-clock timers, the play-time
// timers and the manager timers all listen to `OnUpdateTimer`, which carries the frame time in
// seconds.
class TimerManager {
  public:
    static constexpr const char* kTypeName = "TimerManager";
    using Handler = std::function<void(float)>;
    // A timer's per-frame call: a plain function and the timer it runs on, called without a
    // std::function in between.
    using Direct = platform::Event<float>::Direct;

    // A timer's place on the tick. It remembers which world start it belongs to, so that a
    // subscription dropped by `Init` is known to be gone.
    struct Subscription {
        platform::Event<float>::Handle handle = 0;
        std::uint64_t round = 0;
    };

    // Removes every subscriber; called at each world start before its timers are made.
    void Init();

    // One rendered frame. Nothing happens while the game's time scale is 0 (out of focus), so
    // play-time countdowns stand still then.
    void Tick(float pFrameSeconds, float pTimeScale = 1.0f);

    // The frame time of the latest tick, for updates run outside the tick itself.
    static float FrameSeconds() { return frameSeconds_; }

    // Subscribes unless already subscribed; a subscription stays single.
    static void Subscribe(Subscription& pSubscription, Handler pHandler);
    static void Subscribe(Subscription& pSubscription, Direct pCall, void* pObject);
    // The direct form for a member `void UpdateTimer()`, the call every timer makes on the tick.
    template <typename T>
    static void SubscribeUpdate(Subscription& pSubscription, T& pTimer) {
        Subscribe(
            pSubscription, [](void* pObject, float) { static_cast<T*>(pObject)->UpdateTimer(); }, &pTimer);
    }
    static void Unsubscribe(Subscription& pSubscription);
    static bool IsSubscribed(const Subscription& pSubscription);

    static inline platform::Event<float> OnUpdateTimer;

  private:
    static inline float frameSeconds_ = 0;
    // Counts the world starts; round 0 is never a live one.
    static inline std::uint64_t round_ = 1;
};

}  // namespace ferro::persistence
