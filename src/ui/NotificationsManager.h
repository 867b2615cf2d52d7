#pragma once
#include <functional>
#include <string>
#include <vector>

#include "platform/Event.h"
#include "platform/Scheduler.h"
#include "platform/Vec.h"
#include "ui/Node.h"

namespace ferro::factories {
class FactoryController;
}

namespace ferro::harbour {
class HarbourController;
}

namespace ferro::ui {

class CameraController;
class PopUpManager;

// The kind of an in-game notice, which picks its icon.
enum class NOTIFICATIONICON {
    NONE = -2,
    CUSTOM = -1,
    ACHIEVEMENTUNLOCKED = 0,
    FACTORYUNLOCK = 1,
    BOOSTEND = 2,
    MEGAUPGRADEREADY = 3,
    SKILLAVAILABLE = 4,
    FACTORYUNLOCKCOINS = 5,
    MEDALUNLOCKED = 6,
    PRESTIGE = 7,
    WORLD = 8,
};

struct NotificationConfig {
    NOTIFICATIONICON notificationType = NOTIFICATIONICON::NONE;
    bool fired = false;
};

// The in-game notices of one world scene: the factory-unlock, stock-full and cash pirate buttons
// (nodes the HUD makes and hands over) and the strip of message toasts.
//
// Nodes it makes under the toast parent: "Toasts", with the pooled "Toast_0" ... "Toast_5", each
// with "Icon" and "Text".
class NotificationsManager {
  public:
    static constexpr const char* kTypeName = "NotificationsManager";
    static constexpr float kPirateDelaySeconds = 180;
    static constexpr float kCameraSeconds = 0.5f;
    static constexpr float kToastShowSeconds = 3;
    static constexpr float kToastOutSeconds = 0.5f;
    static constexpr float kToastSlotSeconds = 0.25f;
    static constexpr int kToastPoolSize = 6;

    NotificationsManager(CameraController& pCamera, PopUpManager& pPopUps);
    ~NotificationsManager();
    NotificationsManager(const NotificationsManager&) = delete;
    NotificationsManager& operator=(const NotificationsManager&) = delete;

    struct Toast {
        Node* node = nullptr;
        std::string message;
        NOTIFICATIONICON icon = NOTIFICATIONICON::NONE;
        platform::Scheduler::Id timer = 0;
        platform::Scheduler::Id glide = 0;
        bool leaving = false;
    };

    std::vector<NotificationConfig> notificationConfigs;
    std::vector<Toast> allNotifications;
    // Toast layout in canvas units: off-screen start point, first slot, spacing to the left.
    platform::Vec2 startPosition{700, 0};
    platform::Vec2 beginPosition{0, 0};
    float width = 190;

    Node* factoryUnlockButton = nullptr;
    factories::FactoryController* unlockFactory = nullptr;
    Node* stockFullButton = nullptr;
    Node* cashPirateButton = nullptr;
    Node* floatingRVAmountText = nullptr;
    double floatingRVAmount = 0;
    bool floatingRVShouldShow = false;

    // Makes the toast strip under that node and starts listening to advert availability and to
    // the popups closing.
    void Build(Node& pToastParent);

    // Hides the pirate button and offers it again after the delay, if an advert can be shown then.
    void SetFloatingRV();
    void OnAdsAvailable(bool pAvailable);

    void MakeFactoryMarker(factories::FactoryController* pFactory);
    void RemoveFactoryMarker();
    void FactoryUnlockButton();
    void StockFullButton();
    // Visible exactly while the harbour stock is full.
    void StockUpdate();
    // The same for the harbour the caller has just looked up (null without one).
    void StockUpdate(const harbour::HarbourController* pHarbour);

    // A toast with the message; refused for a configured kind that already fired once.
    void MakeNotification(const std::string& pMessage, NOTIFICATIONICON pIcon);
    bool CanFireNotification(NOTIFICATIONICON pIcon);
    // The kind of the messages the rules post.
    static NOTIFICATIONICON IconForMessage(const std::string& pMessage);

    void CheckBullets() {}

  private:
    void StartToastTimer(Toast& pToast);
    void ToastTimeUp(Node* pNode);
    void PlaceToasts();
    Toast* FindToast(Node* pNode);
    void OnPopUpsRemoved();

    CameraController& camera_;
    PopUpManager& popUps_;
    Node* toastStrip_ = nullptr;
    std::vector<Node*> toastPool_;
    platform::Scheduler::Id pirateDelay_ = 0;
    platform::Event<bool>::Handle adsHandle_ = 0;
    platform::Event<>::Handle popUpsHandle_ = 0;
};

}  // namespace ferro::ui
