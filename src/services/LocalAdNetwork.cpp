/*
 * Imitates a rewarded-video network with countdowns fed by frame time. In normal mode `Init`
 * starts a load, its end makes an advert ready, showing it starts the play countdown, and its end
 * sends the reward and starts the reload. The other modes skip the countdowns and answer from
 * inside `Init` or `ShowVideo`.
 */
#include "services/LocalAdNetwork.h"

namespace ferro::services {

bool LocalAdNetwork::ParseMode(const std::string& pText, LOCALADMODE& pMode) {
    struct Named {
        const char* text;
        LOCALADMODE mode;
    };
    static const Named kModes[] = {{"normal", LOCALADMODE::NORMAL},
                                   {"instant", LOCALADMODE::INSTANT},
                                   {"never", LOCALADMODE::NEVER},
                                   {"fail", LOCALADMODE::FAIL}};
    for (const Named& named : kModes) {
        // The match is exact, so "Normal" is refused.
        if (pText == named.text) {
            pMode = named.mode;
            return true;
        }
    }
    return false;
}

void LocalAdNetwork::Init(const std::string& pAppKey) {
    appKey = pAppKey;
    initialised = true;
    // The mode must be chosen before this call; `NEVER` starts no load and so stays unready.
    switch (mode) {
        case LOCALADMODE::NORMAL:
            loading_ = true;
            loadLeft_ = firstLoadSeconds;
            break;
        case LOCALADMODE::INSTANT:
        case LOCALADMODE::FAIL:
            SetReady(true);
            break;
        case LOCALADMODE::NEVER:
            break;
    }
}

void LocalAdNetwork::SetReady(bool pReady) {
    // Listeners hear only real changes, not repeats of the same state.
    if (ready_ == pReady) return;
    ready_ = pReady;
    if (listener_ != nullptr) listener_->OnAvailabilityChanged(pReady);
}

void LocalAdNetwork::ShowVideo(const std::string& pPlacement) {
    placement_ = pPlacement;
    if (!ready_) {
        if (listener_ != nullptr) listener_->OnShowFailed(kNoVideoErrorCode, "No rewarded video is ready");
        return;
    }
    if (mode == LOCALADMODE::FAIL) {
        if (listener_ != nullptr)
            listener_->OnShowFailed(kShowFailedErrorCode, "The rewarded video could not be shown");
        return;
    }
    if (listener_ != nullptr) {
        listener_->OnVideoOpened();
        listener_->OnVideoStarted();
    }
    // The reward arrives before `ShowVideo` returns, and the advert stays ready, so a reward
    // callback can show the next one at once.
    if (mode == LOCALADMODE::INSTANT) {
        FinishVideo();
        return;
    }
    // Unready while playing, so a second request is refused until the reload has ended.
    SetReady(false);
    playing_ = true;
    playLeft_ = playSeconds;
}

void LocalAdNetwork::FinishVideo() {
    // Cleared before the notifications, so a listener that asks finds the video over.
    playing_ = false;
    if (listener_ == nullptr) return;
    listener_->OnVideoEnded();
    listener_->OnRewarded(placement_, rewardAmount, rewardName);
    listener_->OnVideoClosed();
}

void LocalAdNetwork::Update(float pFrameSeconds) {
    // A real network reports a loaded banner some time after the request, never from inside it.
    if (bannerPending_) {
        bannerPending_ = false;
        if (listener_ != nullptr) listener_->OnBannerLoaded();
    }
    if (playing_) {
        playLeft_ -= pFrameSeconds;
        if (playLeft_ <= 0) {
            // With the default times, an advert shown at 3 s rewards at about 8 s and the next is
            // ready at about 10 s.
            FinishVideo();
            loading_ = true;
            loadLeft_ = reloadSeconds;
        }
        // Loading waits while a video plays, and the reload begins counting on the next frame.
        return;
    }
    if (loading_) {
        loadLeft_ -= pFrameSeconds;
        if (loadLeft_ <= 0) {
            loading_ = false;
            SetReady(true);
        }
    }
}

}  // namespace ferro::services
