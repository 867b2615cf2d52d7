/*
 * Polls the advert network at intervals, raises an event when the availability differs from the
 * last poll, and passes show requests on to the adapter only while the last polled value allows
 * it.
 */
#include "services/AdsManager.h"

#include <utility>

#include "core/Singleton.h"
#include "services/AdNetworkAdapter.h"

namespace ferro::services {

AdsManager::~AdsManager() {
    OnAdsAvailableUpdate.Clear();
}

void AdsManager::Update(float pFrameSeconds) {
    AdNetworkAdapter* adapter = core::SingletonPermanent<AdNetworkAdapter>::Instance();
    // Advanced before the poll, so an advert that becomes ready in this frame can be seen by it.
    if (adapter != nullptr) adapter->Update(pFrameSeconds);

    sincePoll_ += pFrameSeconds;
    // With frames of 0.2 s the third brings the sum to 0.6 and polls; the extra 0.1 is dropped.
    if (sincePoll_ < kPollSeconds) return;
    // The next wait starts from this frame, whatever the overshoot.
    sincePoll_ = 0;
    PollAvailability();
}

void AdsManager::PollAvailability() {
    // Nobody to tell: the network is not asked and the last value stands.
    const bool listening = OnAdsAvailableUpdate.SubscriberCount() > 0;
    if (listening) {
        if (AdNetworkAdapter* adapter = core::SingletonPermanent<AdNetworkAdapter>::Instance())
            adsAvailable = adapter->IsAdAvailable();
    }
    if (adsAvailable != adsAvailablePrevious) {
        if (listening) OnAdsAvailableUpdate.Raise(adsAvailable);
        adsAvailablePrevious = adsAvailable;
    }
}

void AdsManager::ShowRewardedAd(Callback pSuccess, Callback pError, const std::string& pReason) {
    // This value can be older than the network's state, so the adapter asks the network again.
    if (!adsAvailable) {
        if (pError) pError();
        return;
    }
    if (AdNetworkAdapter* adapter = core::SingletonPermanent<AdNetworkAdapter>::Instance())
        adapter->ShowRewardedAd(std::move(pSuccess), std::move(pError), pReason);
}

}  // namespace ferro::services
