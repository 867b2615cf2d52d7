#pragma once
#include <functional>
#include <memory>
#include <string>

#include "services/AdNetwork.h"

namespace ferro::services {

// Connects the game's advert requests to the rewarded-video network and turns the network's
// notifications into the callbacks of the advert being shown. Lives for the whole run.
class AdNetworkAdapter : public AdNetworkListener {
  public:
    static constexpr const char* kTypeName = "AdNetworkAdapter";
    using Callback = std::function<void()>;

    // Starts with the local stand-in network in its normal mode.
    AdNetworkAdapter();
    ~AdNetworkAdapter() override;
    AdNetworkAdapter(const AdNetworkAdapter&) = delete;
    AdNetworkAdapter& operator=(const AdNetworkAdapter&) = delete;

    // Replaces the network; call before `Start`.
    void SetNetwork(std::unique_ptr<AdNetwork> pNetwork);
    AdNetwork& network() { return *network_; }

    // Validates the integration, identifies the device, declares consent, initialises the network
    // with the Android key, loads the banner when asked to, and starts listening.
    void Start();
    void Update(float pFrameSeconds);
    void OnApplicationPause(bool pPaused);

    bool IsAdAvailable() const;
    // Error may be empty. The reason names the placement for analytics.
    void ShowRewardedAd(Callback pSuccess, Callback pError, const std::string& pReason);

    // Network notifications.
    void OnBannerLoaded() override;
    void OnVideoOpened() override;
    void OnVideoClosed() override;
    void OnVideoStarted() override;
    void OnVideoEnded() override;
    void OnVideoClicked() override;
    void OnAvailabilityChanged(bool pAvailable) override;
    void OnRewarded(const std::string& pPlacement, int pRewardAmount,
                    const std::string& pRewardName) override;
    void OnShowFailed(int pErrorCode, const std::string& pDescription) override;

    // Settings: the network's application keys (8 hexadecimal characters; the Android key is the
    // one used on every platform), the device identity handed to the network, the banner flag and
    // the screen the banner is sized for.
    std::string androidAppKey = "00000000";
    std::string iosAppKey = "00000000";
    std::string deviceUniqueIdentifier = "local-device";
    bool useBanner = false;
    float screenDpi = 160;
    int screenHeightPixels = 1920;

    bool bannerShowing = false;
    int bannerHeight = 0;

    // Set by the achievements to count watched adverts; called before the reward is granted.
    std::function<void()> onAdWatched;

    bool HasHeldCallbacks() const { return success_ != nullptr || error_ != nullptr; }

  private:
    void SetShowingAds(bool pShowing);

    std::unique_ptr<AdNetwork> network_;
    Callback success_;
    Callback error_;
};

}  // namespace ferro::services
