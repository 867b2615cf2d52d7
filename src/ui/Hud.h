#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/HudView.h"
#include "platform/Event.h"
#include "platform/Scheduler.h"
#include "platform/Vec.h"
#include "ui/ButtonVisibilityPopUp.h"
#include "ui/CameraController.h"
#include "ui/Node.h"
#include "ui/NotificationsManager.h"
#include "ui/PopUpBase.h"
#include "ui/XPButton.h"

namespace ferro::core {
class GameManager;
}
namespace ferro::factories {
class FactoryAreaManager;
class FactoryController;
}  // namespace ferro::factories
namespace ferro::harbour {
class CashPirate;
class HarbourController;
}  // namespace ferro::harbour

namespace ferro::ui {

class Camera;
class PopUpManager;
class TouchInput;
class WorldUi;

// The heads-up display over the world: currency texts, the HUD buttons that open the popups,
// their badges, the reward fly-ins, the camera control, touch feedback, the back key and the
// dialog shown when diamonds do not suffice.
//
// Node names (under "HUD" unless said otherwise; every name is unique in the tree):
//   "CashButton"       "CashIcon" holding "CashText" (whose sprite is the icon drawn)
//   "IdleCashButton"   "IdleCashIcon", "IdleCashText"
//   "DiamondsButton"   "DiamondIcon", "DiamondText"        (opens the shop)
//   "SettingsButton"
//   "BoosterButton"    "BoosterShopButton"                 (the boosts popup; the shop's boosters)
//   "WorldButton"      "WorldNameText", "WorldBadge"
//   "ShopButton"       "ShopBadge"
//   "SkillButton"      "StarIcon", "StarText", "SkillBadge"
//   "LabButton"        "LabBadge"
//   "MedalsButton"     "MedalAlert"
//   "PrestigeButton"   "PrestigeText", "PrestigeBadge"
//   "Notices"          "FactoryUnlockButton", "StockFullButton", "CashPirateButton", "Toasts"
//   "OrderButton"      see XPButton
//   "WorldNameText", "DebugText"
// under "World": "HarbourButton" with "StockText", at the harbour on the map;
// under "HUDFront": "TouchLayer" with the pooled "FlyIn_<n>" and "TouchRing_<n>".
class Hud {
  public:
    static constexpr const char* kTypeName = "GuiManager";
    using Callback = std::function<void()>;

    static constexpr float kCashCallbackSeconds = 1.0f;
    static constexpr float kMegaCoinCallbackSeconds = 1.25f;
    static constexpr float kStarCallbackSeconds = 1.0f;
    static constexpr float kMegaCoinBurstSeconds = 0.75f;
    static constexpr float kMegaCoinFlightSeconds = 0.5f;
    static constexpr float kStarBurstSeconds = 0.6f;
    static constexpr float kStarFlightSeconds = 0.4f;
    static constexpr int kFlyInIcons = 10;
    static constexpr float kFlyInStartScale = 1.5f;
    static constexpr float kBurstRange = 200;
    static constexpr float kBounceSeconds = 0.3f;
    static constexpr float kTouchRingSeconds = 0.35f;
    static constexpr int kFlyInPoolSize = 40;
    static constexpr int kTouchRingPoolSize = 4;

    static constexpr const char* kNoDiamondsText =
        "You don't have enough diamonds...\n<b>Do you want to visit the shop?";
    static constexpr const char* kNoDiamondsHeadline = "Diamonds";

    explicit Hud(WorldUi& pUi);
    // The same without a whole world interface: the root that holds (or gets) the "World", "HUD"
    // and "HUDFront" layers, the main camera and the popup manager.
    Hud(Node& pRoot, Camera& pCamera, PopUpManager& pPopUps);
    ~Hud();
    Hud(const Hud&) = delete;
    Hud& operator=(const Hud&) = delete;

    // Makes the nodes, subscribes to the currency and stock events and runs the start checks.
    void Build();
    // Texts that follow no event (idle rate, order button, stock text), notices, the rules'
    // toasts and the no-diamonds requests.
    void Frame(float pFrameSeconds);
    // One frame of fingers: drag, zoom, inertia, borders, back key; taps get their ring.
    void HandleInput(const TouchInput& pInput, float pFrameSeconds);
    void TouchFeedback(platform::Vec2 pCanvasPoint);
    // With an overlay open nothing happens; otherwise the player is asked whether to quit.
    void BackKey();

    // Texts.
    Node* cashText = nullptr;
    Node* idleCashText = nullptr;
    Node* megaCashText = nullptr;
    Node* starText = nullptr;
    Node* prestigeText = nullptr;
    Node* worldNameText = nullptr;
    Node* debugTxt = nullptr;
    Node* stockText = nullptr;

    // Badges.
    Node* skillNoticationIcon = nullptr;
    Node* prestigeNotificationIcon = nullptr;
    Node* labNotificationIcon = nullptr;
    Node* shopNotificationIcon = nullptr;
    Node* worldNotificationIcon = nullptr;
    Node* medalAlert = nullptr;

    // The buttons a visibility set switches, in the set's order (the assistant has none).
    Node* buttonVisIdle = nullptr;
    Node* buttonVisCash = nullptr;
    Node* buttonVizMegaCoins = nullptr;
    Node* buttonVizSettings = nullptr;
    Node* buttonVizBooster = nullptr;
    Node* buttonVizWorldMap = nullptr;
    Node* buttonVizShop = nullptr;
    Node* buttonVizSkill = nullptr;
    Node* buttonVizLab = nullptr;
    Node* buttonVizMedals = nullptr;
    Node* buttonVizPrestige = nullptr;
    Node* buttonVizBullet = nullptr;
    Node* buttonVizOrder = nullptr;
    Node* harbourButton = nullptr;
    Node* cashPirateButton = nullptr;

    Node* buttonForegroundContainer = nullptr;  // "HUDFront"
    Node* buttonBackgroundContainer = nullptr;  // "HUD"
    Node* touchFeedbackOverlay = nullptr;       // "TouchLayer"
    Node* worldLayer = nullptr;                 // "World"

    // Rules that belong to parts of the game not built yet. Until a hook is set its badge stays
    // off: the answer of an empty hook is false (a cost of 0).
    std::function<bool()> prestigeAvailableHook;
    std::function<double()> prestigeCostHook;
    std::function<bool()> skillCanLevelHook;
    std::function<bool()> researchRecordExistsHook;
    std::function<bool()> researchRunningHook;
    std::function<bool()> researchCanStartHook;
    std::function<bool()> boosterOfferAffordableHook;
    std::function<bool()> collectableMissionHook;

    // Lets a popup get ready just before the HUD opens it: its name, and for the shop the anchor
    // to show ("COINS" or "BOOSTER"; empty for the others).
    std::function<void(const std::string& pPopUpName, const std::string& pAnchor)> onInitPopUp;
    // Ends the application; the app sets it. `quitRequested` records the request either way.
    Callback onQuitApplication;
    bool quitRequested = false;

    void UpdateCashText();
    void UpdateIdleCashText() { UpdateIdleCashText(Game()); }
    void UpdateIdleCashText(const core::GameManager* pGame);
    void UpdateMegaCoinsText();
    void UpdateStarsText();
    void UpdatePrestigeText();
    // What the game core asks of a heads-up display.
    void RefreshCurrencyText(core::CURRENCY pCurrency);
    void BounceCurrencyIcon(core::CURRENCY pCurrency);

    // Badge checks.
    void MoneyUpdate();
    void CheckStarUpdate();
    void OnDiamondUpdate();
    void CheckLabNotification();
    void StockUpdate();
    void CheckMedalAlert();

    void MakeFactoryMarker(factories::FactoryController* pFactory);
    void RemoveFactoryMarker();

    // HUD buttons.
    void SettingsButton();
    void ShopButton();
    void BoosterShopButton();
    void SkillButton();
    void BoostButton();
    void MedalsButton();
    void WorldButton();
    void LabButton();
    void PrestigeButton();
    void CashPirateButton();
    void HarbourButton();
    void RatePopUp();
    void QuitApplication();
    void NoCoinsDialog();

    void SetButtonVisibility(const ButtonVisibilityPopUp& pSet);
    // The set's buttons go into the front layer (the HUD's own when null), the others back.
    void SetButtonFocus(const ButtonVisibilityPopUp& pSet, Node* pFrontLayer);

    // Reward fly-ins. The callback credits the reward and runs after the animation's fixed delay,
    // whatever is shown. A canvas source is a HUD element; a map source is in the world and shows
    // its effect only while on screen.
    void MakeCashAnimation(double pAmount, platform::Vec2 pCanvasSource, Callback pCallback);
    void MakeCashAnimation(double pAmount, platform::Vec3 pMapSource, Callback pCallback);
    void MakeMegaCoinAnimation(double pAmount, platform::Vec2 pCanvasSource, Callback pCallback);
    void MakeMegaCoinAnimation(double pAmount, platform::Vec3 pMapSource, Callback pCallback);
    void MakeStarAnimation(double pAmount, platform::Vec2 pCanvasSource, Callback pCallback);
    void MakeStarAnimation(double pAmount, platform::Vec3 pMapSource, Callback pCallback);
    // Fly-in icons on their way right now.
    int ActiveFlyIns() const;
    // Credits at once every reward still flying to its counter (save-all calls it, so that a
    // game closed during the flight keeps what the player collected); their flights end quietly.
    void PayPendingRewards();

    void MakeCameraAnimation(platform::Vec3 pTarget, float pSeconds, Callback pCallback);
    void MakeHappyParticles();

    // The pirate overlay's close re-arms the pirate button's delay; its reward hides the button.
    void HookCashPirate(harbour::CashPirate& pPirate);

    CameraController& cameraController() { return cameraController_; }
    NotificationsManager& notifications() { return notifications_; }
    XPButton& orderButton() { return orderButton_; }
    PopUpManager& popUps() { return popUps_; }

  private:
    // One HUD button as the build makes it. `contents` adds what the button holds besides its
    // badge; `keep` and `keepBadge` say where the HUD keeps the nodes (null: nowhere).
    struct ButtonRecipe {
        const char* name;
        platform::Vec2 anchor;
        platform::Vec2 offset;
        platform::Vec2 size;
        ICON icon;
        void (Hud::*press)();  // null: not pressable
        Node* Hud::*keep;
        const char* badge;  // null: none
        Node* Hud::*keepBadge;
        void (Hud::*contents)(Node& pButton);
    };
    static const ButtonRecipe kTopButtons[];
    static const ButtonRecipe kBottomButtons[];
    static const ButtonRecipe kNoticeButtons[];

    struct FlyIn {
        Node* node = nullptr;
        platform::Scheduler::Id tween = 0;
        bool busy = false;
    };

    static core::GameManager* Game();
    // An empty hook answers no.
    static bool Ask(const std::function<bool()>& pHook);

    Node& Layer(const char* pName);
    void MakeButtons(Node& pParent, const ButtonRecipe* pRecipes, std::size_t pCount);
    // What the buttons hold, and where the notices' buttons are handed over.
    void FillCashButton(Node& pButton);
    void FillIdleCashButton(Node& pButton);
    void FillDiamondsButton(Node& pButton);
    void FillBoosterButton(Node& pButton);
    void FillSkillButton(Node& pButton);
    void FillPrestigeButton(Node& pButton);
    void KeepFactoryUnlockButton(Node& pButton);
    void KeepStockFullButton(Node& pButton);
    void KeepCashPirateButton(Node& pButton);
    void FactoryUnlockButton();
    void StockFullButton();
    void BuildHarbourButton();
    void BuildTouchLayer();
    void SubscribeToUpdates();
    std::array<Node*, 14> VisibilityButtons() const;
    void OpenPopUp(const char* pName, POPUPANIMATION pAnimation, bool pBackground, const char* pAnchor = "");
    void Bounce(Node* pNode, platform::Scheduler::Id& pTween);
    void ScheduleCallback(float pSeconds, Callback pCallback);
    void CreditReward(std::uint64_t pTicket);
    FlyIn* TakeFlyIn();
    void Release(FlyIn& pFlyIn);
    void FlyText(const std::string& pText, platform::Vec2 pFrom, platform::Vec2 pTo, float pSeconds);
    void IconBurst(ICON pIcon, platform::Vec2 pSource, Node* pTarget, float pBurst, float pFlight);
    void RiseText(const std::string& pText, platform::Vec2 pAt);
    bool OnCanvas(platform::Vec2 pCanvasPoint) const;
    // For the factory area the frame has looked up.
    void CheckUnlockMarker(const factories::FactoryAreaManager* pArea);
    void DrainRuleRequests();

    Node& root_;
    Camera& camera_;
    PopUpManager& popUps_;
    CameraController cameraController_;
    NotificationsManager notifications_;
    XPButton orderButton_;

    Node* cashIcon_ = nullptr;
    Node* idleCashIcon_ = nullptr;
    Node* diamondIcon_ = nullptr;
    Node* starIcon_ = nullptr;
    platform::Scheduler::Id cashBounce_ = 0;
    platform::Scheduler::Id idleBounce_ = 0;
    platform::Scheduler::Id diamondBounce_ = 0;
    platform::Scheduler::Id starBounce_ = 0;

    std::vector<FlyIn> flyIns_;
    // Rewards waiting for their fly-in to land, by the delayed call that will credit them.
    struct PendingReward {
        std::uint64_t ticket = 0;
        platform::Scheduler::Id call = 0;
        Callback credit;
    };
    std::vector<PendingReward> pendingRewards_;
    std::uint64_t lastRewardTicket_ = 0;
    std::vector<FlyIn> touchRings_;

    platform::Event<>::Handle moneyHandle_ = 0;
    platform::Event<>::Handle megaCashHandle_ = 0;
    platform::Event<>::Handle starHandle_ = 0;
    platform::Event<>::Handle stockHandle_ = 0;

    double lastCash_ = 0;
    double lastMegaCash_ = 0;
    double lastIdleCash_ = -1;
    // The cash texts are put together here, so that a change of cash allocates nothing.
    std::string cashTextBuffer_;
    int lastIdleBounces_ = 0;
    int lastPrestige_ = 0;
    int seenNoDiamonds_ = 0;
    // The harbour and its stock's count of text writings the stock text was last copied for.
    const harbour::HarbourController* stockFrom_ = nullptr;
    std::uint64_t stockWrites_ = 0;
    harbour::CashPirate* pirate_ = nullptr;
    bool built_ = false;
};

}  // namespace ferro::ui
