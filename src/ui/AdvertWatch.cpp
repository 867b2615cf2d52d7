/*
 * Reads the ads manager's availability once, then follows its static update event, passing each
 * change to the panel's callback.
 */
#include "ui/AdvertWatch.h"

#include <utility>

#include "core/Singleton.h"
#include "services/AdsManager.h"

namespace ferro::ui {

void AdvertWatch::Listen(std::function<void()> pOnChange) {
    const services::AdsManager* ads = core::SingletonPermanent<services::AdsManager>::Instance();
    available_ = ads != nullptr && ads->adsAvailable;
    onChange_ = std::move(pOnChange);
    // Listening again replaces only the callback: the running subscription looks up onChange_ when
    // it fires.
    if (handle_ != 0) return;
    handle_ = services::AdsManager::OnAdsAvailableUpdate.Subscribe([this](bool pAvailable) {
        available_ = pAvailable;
        if (onChange_) onChange_();
    });
}

void AdvertWatch::Stop() {
    if (handle_ == 0) return;
    services::AdsManager::OnAdsAvailableUpdate.Unsubscribe(handle_);
    handle_ = 0;
}

}  // namespace ferro::ui
