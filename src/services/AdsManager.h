#pragma once
#include <functional>
#include <string>

#include "platform/Event.h"

namespace ferro::services {

// The game's only door to rewarded adverts: whether one can be shown, who wants to know when that
// changes, and showing one. The reward is always granted by the caller's success callback.
// Lives for the whole run.
class AdsManager {
  public:
    static constexpr const char* kTypeName = "AdsManager";
    using Callback = std::function<void()>;

    static constexpr double kPollSeconds = 0.5;

    AdsManager() = default;
    // The event goes with the manager that raises it: when the App (and with it its permanent
    // managers) ends, nobody is left listening, so a run never hands its listeners to the next.
    ~AdsManager();
    AdsManager(const AdsManager&) = delete;
    AdsManager& operator=(const AdsManager&) = delete;

    bool adsAvailable = false;
    bool adsAvailablePrevious = false;
    bool isShowingAds = false;

    // Open popups subscribe to enable or disable their advert buttons, and unsubscribe on close;
    // a world's leftovers are dropped when its scene ends.
    static inline platform::Event<bool> OnAdsAvailableUpdate;

    // One rendered frame: advances the network, and polls the availability every half second of
    // frame time (the first poll on the first frame).
    void Update(float pFrameSeconds);

    // Error may be empty. The reason names the placement for analytics.
    void ShowRewardedAd(Callback pSuccess, Callback pError, const std::string& pReason);

  private:
    void PollAvailability();

    double sincePoll_ = kPollSeconds;
};

}  // namespace ferro::services
