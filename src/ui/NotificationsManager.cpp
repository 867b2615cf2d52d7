/*
 * Runs the in-game notices of a scene: three HUD buttons shown or hidden by game state, and a
 * strip of short-lived message toasts. A toast borrows a pooled node, glides in from the right,
 * waits on a timer, glides out and gives the node back. The list of live toasts is the shared
 * state, and its order decides the slots. Scheduler callbacks find their toast again by its node,
 * while popups hold the timers back. Build has to run before a toast can appear.
 */
#include "ui/NotificationsManager.h"

#include <algorithm>

#include "core/App.h"
#include "core/Singleton.h"
#include "factories/FactoryController.h"
#include "harbour/HarbourController.h"
#include "services/AdsManager.h"
#include "ui/CameraController.h"
#include "ui/PopUpManager.h"
#include "ui/SceneHelpers.h"

namespace ferro::ui {

namespace {
// Without a running app or an adverts service this counts as not available.
bool AdsAvailableNow() {
    core::App* app = core::App::Current();
    const services::AdsManager* ads =
        app != nullptr ? app->permanent().Find<services::AdsManager>() : nullptr;
    return ads != nullptr && ads->adsAvailable;
}

ICON ToastIcon(NOTIFICATIONICON pIcon) {
    switch (pIcon) {
        case NOTIFICATIONICON::FACTORYUNLOCK:
        case NOTIFICATIONICON::FACTORYUNLOCKCOINS:
            return ICON::FACTORY;
        case NOTIFICATIONICON::PRESTIGE:
            return ICON::PRESTIGE;
        case NOTIFICATIONICON::SKILLAVAILABLE:
            return ICON::SKILL;
        case NOTIFICATIONICON::WORLD:
            return ICON::WORLD;
        case NOTIFICATIONICON::ACHIEVEMENTUNLOCKED:
        case NOTIFICATIONICON::MEDALUNLOCKED:
            return ICON::MEDAL;
        case NOTIFICATIONICON::BOOSTEND:
            return ICON::BOOSTER;
        default:
            return ICON::NOTIFICATION;
    }
}
}  // namespace

NotificationsManager::NotificationsManager(CameraController& pCamera, PopUpManager& pPopUps)
    : camera_(pCamera), popUps_(pPopUps) {}

NotificationsManager::~NotificationsManager() {
    // Pending delays, tweens and both subscriptions hold `this` or toast nodes, so they end here,
    // before those pointers dangle. The popup manager must still be alive at this point.
    CancelEntry(pirateDelay_);
    for (Toast& toast : allNotifications) {
        CancelEntry(toast.timer);
        CancelEntry(toast.glide);
    }
    services::AdsManager::OnAdsAvailableUpdate.Unsubscribe(adsHandle_);
    popUps_.OnPopUpsRemoved.Unsubscribe(popUpsHandle_);
}

void NotificationsManager::Build(Node& pToastParent) {
    toastStrip_ = &pToastParent.AddChild("Toasts");
    // Anchor and pivot are both the top-right corner, so the strip ends 20 units left of the
    // parent's right edge and starts 330 below its top.
    toastStrip_->anchor = {1, 0};
    toastStrip_->pivot = {1, 0};
    toastStrip_->offset = {-20, 330};
    toastStrip_->size = {170, 170};
    for (int i = 0; i < kToastPoolSize; ++i) {
        Node& toast = toastStrip_->AddChild("Toast_" + std::to_string(i));
        // The same size as the strip, with the default centred anchor and pivot, so a toast at
        // offset (0,0) covers the strip exactly.
        toast.size = {170, 170};
        toast.fill = Color::Rgb(0xFFF8EC);
        toast.cornerRadius = 30;
        toast.visible = false;
        Node& icon = toast.AddChild("Icon");
        icon.anchor = {0.5f, 0.35f};
        icon.size = {80, 80};
        Node& text = toast.AddChild("Text");
        text.anchor = {0.5f, 0.8f};
        text.size = {170, 60};
        text.textStyle = {24, Color::Rgb(0x3C2A1A), TEXTALIGN::CENTER, true};
        toastPool_.push_back(&toast);
    }
    // Each live toast holds a different pool node, so the list never outgrows the pool.
    allNotifications.reserve(kToastPoolSize);

    adsHandle_ = services::AdsManager::OnAdsAvailableUpdate.Subscribe(
        [this](bool pAvailable) { OnAdsAvailable(pAvailable); });
    popUpsHandle_ = popUps_.OnPopUpsRemoved.Subscribe([this]() { OnPopUpsRemoved(); });
}

// ---- Cash pirate button ------------------------------------------------------------------------

void NotificationsManager::SetFloatingRV() {
    floatingRVShouldShow = false;
    if (cashPirateButton != nullptr) cashPirateButton->visible = false;
    // A second call restarts the full wait of 180 seconds instead of adding another one.
    CancelEntry(pirateDelay_);
    platform::Scheduler* scheduler = SceneScheduler();
    if (scheduler == nullptr) return;
    pirateDelay_ = scheduler->DelayedCall(kPirateDelaySeconds, [this]() {
        pirateDelay_ = 0;
        floatingRVShouldShow = true;
        // Availability changes that arrived during the wait were dropped by OnAdsAvailable, so the
        // current state is read here. From now on the button follows the event both ways.
        OnAdsAvailable(AdsAvailableNow());
    });
}

void NotificationsManager::OnAdsAvailable(bool pAvailable) {
    if (!floatingRVShouldShow) return;
    if (cashPirateButton != nullptr) cashPirateButton->visible = pAvailable;
}

// ---- Factory-unlock and stock-full buttons -----------------------------------------------------

void NotificationsManager::MakeFactoryMarker(factories::FactoryController* pFactory) {
    // The pointer is kept and dereferenced when the button is used, so the marker has to be
    // removed before the factory goes away. Null clears the marker and hides the button.
    unlockFactory = pFactory;
    if (factoryUnlockButton != nullptr) factoryUnlockButton->visible = pFactory != nullptr;
}

void NotificationsManager::RemoveFactoryMarker() {
    unlockFactory = nullptr;
    if (factoryUnlockButton != nullptr) factoryUnlockButton->visible = false;
}

void NotificationsManager::FactoryUnlockButton() {
    if (unlockFactory == nullptr) return;
    camera_.MakeCameraAnimation(unlockFactory->position, kCameraSeconds, {});
}

void NotificationsManager::StockFullButton() {
    if (const harbour::HarbourController* harbour = core::Singleton<harbour::HarbourController>::KeptFind())
        camera_.MakeCameraAnimation(harbour->stockFullFocusPoint, kCameraSeconds, {});
}

void NotificationsManager::StockUpdate() {
    StockUpdate(core::Singleton<harbour::HarbourController>::KeptFind());
}

void NotificationsManager::StockUpdate(const harbour::HarbourController* pHarbour) {
    if (stockFullButton == nullptr) return;
    stockFullButton->visible = pHarbour != nullptr && pHarbour->harbourStock.IsHarbourFull();
}

// ---- Toasts ------------------------------------------------------------------------------------

NOTIFICATIONICON NotificationsManager::IconForMessage(const std::string& pMessage) {
    // The match is exact, line break included; a message worded differently gets CUSTOM and with
    // it the general icon.
    if (pMessage == "New Factory\navailable") return NOTIFICATIONICON::FACTORYUNLOCK;
    if (pMessage == "Prestige\navailable") return NOTIFICATIONICON::PRESTIGE;
    if (pMessage == "Skill upgrade\navailable") return NOTIFICATIONICON::SKILLAVAILABLE;
    if (pMessage == "New World\nunlocked") return NOTIFICATIONICON::WORLD;
    return NOTIFICATIONICON::CUSTOM;
}

// Not a plain query: a true answer for a configured kind uses up its single firing. With PRESTIGE
// configured, the first call returns true and the next false; a kind without a config entry passes
// each time.
bool NotificationsManager::CanFireNotification(NOTIFICATIONICON pIcon) {
    for (NotificationConfig& config : notificationConfigs) {
        if (config.notificationType != pIcon) continue;
        if (config.fired) return false;
        config.fired = true;
        return true;
    }
    return true;
}

void NotificationsManager::MakeNotification(const std::string& pMessage, NOTIFICATIONICON pIcon) {
    if (!CanFireNotification(pIcon)) return;
    Node* free = nullptr;
    for (Node* node : toastPool_) {
        if (FindToast(node) == nullptr) {
            free = node;
            break;
        }
    }
    // More toasts than places: the oldest makes room at once.
    if (free == nullptr && !allNotifications.empty()) {
        // With six toasts listed, a seventh takes over the first one's node. Both scheduled
        // entries must go first: they know only the node, so the old timer would otherwise dismiss
        // the new toast early.
        free = allNotifications.front().node;
        CancelEntry(allNotifications.front().timer);
        CancelEntry(allNotifications.front().glide);
        allNotifications.erase(allNotifications.begin());
    }
    if (free == nullptr) return;

    free->visible = true;
    free->offset = startPosition;
    free->text.clear();
    if (Node* text = free->FindOrNull("Text")) text->text = pMessage;
    if (Node* icon = free->FindOrNull("Icon")) icon->icon = ToastIcon(pIcon);

    Toast toast;
    toast.node = free;
    toast.message = pMessage;
    toast.icon = pIcon;
    allNotifications.push_back(toast);
    // The timer id has to land in the list's own entry, not in the local copy. While a popup
    // shows, no timer starts; OnPopUpsRemoved starts it later.
    if (!popUps_.showingPopUp) StartToastTimer(allNotifications.back());
    PlaceToasts();
}

NotificationsManager::Toast* NotificationsManager::FindToast(Node* pNode) {
    for (Toast& toast : allNotifications)
        if (toast.node == pNode) return &toast;
    return nullptr;
}

void NotificationsManager::StartToastTimer(Toast& pToast) {
    CancelEntry(pToast.timer);
    platform::Scheduler* scheduler = SceneScheduler();
    if (scheduler == nullptr) return;
    // The callback captures the node, not the Toast, because erasing an earlier entry shifts the
    // later ones in the vector.
    Node* node = pToast.node;
    pToast.timer = scheduler->DelayedCall(kToastShowSeconds, [this, node]() { ToastTimeUp(node); });
}

void NotificationsManager::ToastTimeUp(Node* pNode) {
    Toast* toast = FindToast(pNode);
    if (toast == nullptr) return;
    toast->timer = 0;
    // A popup holds the toast back; closing the popups starts its time again.
    if (popUps_.showingPopUp) return;
    // From here PlaceToasts gives this toast no slot and leaves its glide alone, and
    // OnPopUpsRemoved starts no new timer for it.
    toast->leaving = true;
    CancelEntry(toast->glide);
    // Frees the node for reuse by dropping its list entry, then lets the remaining toasts close
    // the gap. `toast` must not be used after this has run.
    auto remove = [this, pNode]() {
        pNode->visible = false;
        for (auto it = allNotifications.begin(); it != allNotifications.end(); ++it) {
            if (it->node == pNode) {
                allNotifications.erase(it);
                break;
            }
        }
        PlaceToasts();
    };
    platform::Scheduler* scheduler = SceneScheduler();
    if (scheduler == nullptr) {
        remove();
        return;
    }
    // Starts from wherever the toast is now, even midway through a slot glide. From x = -190 to
    // 700, the halfway point is 255.
    const platform::Vec2 from = pNode->offset;
    const platform::Vec2 to = startPosition;
    toast->glide = scheduler->Tween(
        0, 1, kToastOutSeconds, platform::EASE::IN_OUT_SINE,
        [pNode, from, to](float v) {
            pNode->offset = {from.x + (to.x - from.x) * v, from.y + (to.y - from.y) * v};
        },
        remove);
}

void NotificationsManager::PlaceToasts() {
    platform::Scheduler* scheduler = SceneScheduler();
    int slot = 0;
    for (Toast& toast : allNotifications) {
        if (toast.leaving) continue;
        Node* node = toast.node;
        // Slots run leftwards from the oldest staying toast: with the default width, x is 0, -190,
        // -380. If the first toast is leaving, the second already gets slot 0.
        const platform::Vec2 target{beginPosition.x - width * static_cast<float>(slot), beginPosition.y};
        ++slot;
        // Two tweens on one node would both write its offset, so the old one ends before a new one
        // starts from the current position.
        CancelEntry(toast.glide);
        if (scheduler == nullptr) {
            node->offset = target;
            continue;
        }
        const platform::Vec2 from = node->offset;
        toast.glide = scheduler->Tween(
            0, 1, kToastSlotSeconds, platform::EASE::IN_OUT_SINE, [node, from, target](float v) {
                node->offset = {from.x + (target.x - from.x) * v, from.y + (target.y - from.y) * v};
            });
    }
}

void NotificationsManager::OnPopUpsRemoved() {
    // Each staying toast gets its full three seconds again, including one whose time had partly
    // run before the popup opened.
    for (Toast& toast : allNotifications)
        if (!toast.leaving) StartToastTimer(toast);
}

}  // namespace ferro::ui
