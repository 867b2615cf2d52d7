/*
 * Holds the success and error callbacks of one advert request while the network plays it, and runs
 * at most one of them when the network reports a reward or a failed show. A request stores the
 * pair, raises the showing flag on the ads manager and starts the video; the reward or failure
 * notification then takes the pair out and lowers the flag. The remaining notifications are only
 * logged, apart from the banner's, which sets its height.
 */
#include "services/AdNetworkAdapter.h"

#include <cmath>
#include <utility>

#include "core/App.h"
#include "core/Singleton.h"
#include "services/AdsManager.h"
#include "services/LocalAdNetwork.h"

namespace ferro::services {

namespace {
// Every rewarded advert plays in the same network placement; the reason only goes to analytics.
constexpr const char* kPlacement = "DefaultRewardedVideo";

void LogInfo(const std::string& pLine) {
    if (core::App* app = core::App::Current()) app->log().Info(pLine);
}
}  // namespace

AdNetworkAdapter::AdNetworkAdapter() : network_(std::make_unique<LocalAdNetwork>()) {}

// Detached first, so the network cannot call into an adapter that is being destroyed.
AdNetworkAdapter::~AdNetworkAdapter() {
    network_->SetListener(nullptr);
}

void AdNetworkAdapter::SetNetwork(std::unique_ptr<AdNetwork> pNetwork) {
    // Null keeps the current network, so `network_` can be used everywhere without a check.
    if (pNetwork == nullptr) return;
    network_->SetListener(nullptr);
    network_ = std::move(pNetwork);
}

void AdNetworkAdapter::Start() {
    network_->ValidateIntegration();
    network_->SetUserId(deviceUniqueIdentifier);
    network_->SetConsent(true);
    network_->Init(androidAppKey);
    if (useBanner) network_->LoadBanner();
    // Listening starts last: whatever the network reports from inside `Init` is not heard, but
    // readiness is still found by asking `IsVideoReady`.
    network_->SetListener(this);
}

void AdNetworkAdapter::Update(float pFrameSeconds) {
    network_->Update(pFrameSeconds);
}

void AdNetworkAdapter::OnApplicationPause(bool pPaused) {
    network_->SetPaused(pPaused);
}

bool AdNetworkAdapter::IsAdAvailable() const {
    return network_->IsVideoReady();
}

void AdNetworkAdapter::SetShowingAds(bool pShowing) {
    if (AdsManager* ads = core::SingletonPermanent<AdsManager>::Instance()) ads->isShowingAds = pShowing;
}

void AdNetworkAdapter::ShowRewardedAd(Callback pSuccess, Callback pError, const std::string& pReason) {
    if (!network_->IsVideoReady()) {
        if (pError) pError();
        LogInfo("Rewarded video not ready: " + pReason);
        return;
    }
    // Stored before `ShowVideo`, because a network may reward or fail from inside that call; the
    // showing flag is raised first for the same reason, or it would stay up afterwards.
    success_ = std::move(pSuccess);
    error_ = std::move(pError);
    SetShowingAds(true);
    network_->ShowVideo(kPlacement);
    if (core::App* app = core::App::Current()) {
        app->analytics().SendEvent("AdWatch_" + pReason,
                                   {{"ContentID", pReason}, {"Description", "Ad Watched"}, {"Success", "1"}});
    }
}

void AdNetworkAdapter::OnBannerLoaded() {
    bannerShowing = true;
    // Density is counted in steps of 160 dpi: 160 gives 1, and 720 < 1920 makes the banner 90
    // pixels high; 480 gives 3, and 2160 exceeds 1920, so it is 150.
    const int density = static_cast<int>(std::nearbyint(screenDpi / 160.0f));
    bannerHeight = 720 * density < screenHeightPixels ? 90 * density : 50 * density;
}

void AdNetworkAdapter::OnVideoOpened() {
    LogInfo("Rewarded video opened");
}
void AdNetworkAdapter::OnVideoClosed() {
    LogInfo("Rewarded video closed");
}
void AdNetworkAdapter::OnVideoStarted() {
    LogInfo("Rewarded video started");
}
void AdNetworkAdapter::OnVideoEnded() {
    LogInfo("Rewarded video ended");
}
void AdNetworkAdapter::OnVideoClicked() {
    LogInfo("Rewarded video clicked");
}

void AdNetworkAdapter::OnAvailabilityChanged(bool pAvailable) {
    LogInfo(std::string("Rewarded video availability: ") + (pAvailable ? "True" : "False"));
}

void AdNetworkAdapter::OnRewarded(const std::string& pPlacement, int pRewardAmount,
                                  const std::string& pRewardName) {
    LogInfo("Rewarded video rewarded: " + std::to_string(pRewardAmount) + " " + pRewardName + " (" +
            pPlacement + ")");
    if (success_) {
        // Taken out before running: the reward may well ask for the next advert.
        Callback success = std::move(success_);
        // A moved-from function has no guaranteed state, so it is emptied explicitly for
        // `HasHeldCallbacks`.
        success_ = nullptr;
        error_ = nullptr;
        if (onAdWatched) onAdWatched();
        success();
    }
    SetShowingAds(false);
}

void AdNetworkAdapter::OnShowFailed(int pErrorCode, const std::string& pDescription) {
    LogInfo("Rewarded video show failed: " + std::to_string(pErrorCode) + " " + pDescription);
    if (error_) {
        // Moved to a local first, so the callback can store a new pair without overwriting the
        // function being run.
        Callback error = std::move(error_);
        success_ = nullptr;
        error_ = nullptr;
        error();
    }
    SetShowingAds(false);
}

}  // namespace ferro::services
