#pragma once
#include <string>

namespace ferro::services {

// What a rewarded-video network tells the game. Notifications arrive on the main loop, from the
// network's own `Update` or from inside a call the game made to it.
class AdNetworkListener {
  public:
    virtual ~AdNetworkListener() = default;
    virtual void OnBannerLoaded() = 0;
    virtual void OnVideoOpened() = 0;
    virtual void OnVideoClosed() = 0;
    virtual void OnVideoStarted() = 0;
    virtual void OnVideoEnded() = 0;
    virtual void OnVideoClicked() = 0;
    virtual void OnAvailabilityChanged(bool pAvailable) = 0;
    virtual void OnRewarded(const std::string& pPlacement, int pRewardAmount,
                            const std::string& pRewardName) = 0;
    virtual void OnShowFailed(int pErrorCode, const std::string& pDescription) = 0;
};

// The operations the game uses on a rewarded-video network. Whichever network a build ships sits
// behind this; on machines without one the local stand-in serves.
class AdNetwork {
  public:
    virtual ~AdNetwork() = default;

    virtual void ValidateIntegration() = 0;
    virtual void SetUserId(const std::string& pUserId) = 0;
    virtual void SetConsent(bool pGranted) = 0;
    virtual void Init(const std::string& pAppKey) = 0;

    virtual bool IsVideoReady() const = 0;
    virtual void ShowVideo(const std::string& pPlacement) = 0;
    virtual void LoadBanner() = 0;
    virtual void SetPaused(bool pPaused) = 0;

    // Where notifications go; null drops them.
    virtual void SetListener(AdNetworkListener* pListener) = 0;
    // One rendered frame, for networks that keep their own time.
    virtual void Update(float pFrameSeconds) { (void)pFrameSeconds; }
};

}  // namespace ferro::services
