#pragma once
#include <string>

#include "services/AdNetwork.h"

namespace ferro::services {

// How the local stand-in network behaves: `NORMAL` loads and plays adverts over a few seconds,
// `INSTANT` is always ready and rewards at once, `NEVER` has nothing to show, `FAIL` offers
// adverts that always fail to show.
enum class LOCALADMODE { NORMAL, INSTANT, NEVER, FAIL };

// A rewarded-video network that runs on frame time inside the game, for the desktop, web and
// headless builds where no real network exists. Nothing is shown; only the notifications a real
// network would send are sent, at the moments it would send them.
class LocalAdNetwork : public AdNetwork {
  public:
    explicit LocalAdNetwork(LOCALADMODE pMode = LOCALADMODE::NORMAL) : mode(pMode) {}

    // Reads "normal", "instant", "never" or "fail"; false (and `pMode` untouched) otherwise.
    static bool ParseMode(const std::string& pText, LOCALADMODE& pMode);

    void ValidateIntegration() override { integrationValidated = true; }
    void SetUserId(const std::string& pUserId) override { userId = pUserId; }
    void SetConsent(bool pGranted) override { consentGranted = pGranted; }
    void Init(const std::string& pAppKey) override;

    bool IsVideoReady() const override { return ready_; }
    void ShowVideo(const std::string& pPlacement) override;
    void LoadBanner() override { bannerPending_ = true; }
    void SetPaused(bool pPaused) override { paused = pPaused; }
    void SetListener(AdNetworkListener* pListener) override { listener_ = pListener; }
    void Update(float pFrameSeconds) override;

    // Settings.
    LOCALADMODE mode;
    double firstLoadSeconds = 3;  // from initialisation to the first ready advert
    double playSeconds = 5;       // how long a shown advert "plays" before it rewards
    double reloadSeconds = 2;     // from the end of an advert to the next ready one
    int rewardAmount = 1;
    std::string rewardName = "Reward";

    // What the game told the network, for the sim and tests to look at.
    bool integrationValidated = false;
    std::string userId;
    bool consentGranted = false;
    std::string appKey;
    bool initialised = false;
    bool paused = false;
    bool playing() const { return playing_; }
    const std::string& lastPlacement() const { return placement_; }

    static constexpr int kNoVideoErrorCode = 509;
    static constexpr int kShowFailedErrorCode = 520;

  private:
    void SetReady(bool pReady);
    void FinishVideo();

    AdNetworkListener* listener_ = nullptr;
    bool ready_ = false;
    bool loading_ = false;
    double loadLeft_ = 0;
    bool playing_ = false;
    double playLeft_ = 0;
    bool bannerPending_ = false;
    std::string placement_;
};

}  // namespace ferro::services
