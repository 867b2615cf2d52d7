#include "ui/Hud.h"

#include <cmath>
#include <string>
#include <utility>

#include "core/App.h"
#include "core/GameManager.h"
#include "core/Singleton.h"
#include "core/ToolCollection.h"
#include "factories/FactoryAreaManager.h"
#include "factories/FactoryController.h"
#include "factories/PendingPopups.h"
#include "factories/TutorialGates.h"
#include "factories/WorldManager.h"
#include "harbour/CashPirate.h"
#include "harbour/HarbourController.h"
#include "harbour/HarbourStock.h"
#include "ui/Camera.h"
#include "ui/PopUpManager.h"
#include "ui/PopUpOverlayConfirm.h"
#include "ui/SceneHelpers.h"
#include "ui/TouchInput.h"
#include "ui/WorldUi.h"

namespace ferro::ui {

namespace {
constexpr float kPi = 3.14159265f;

core::GameManager* Game() {
    return core::Singleton<core::GameManager>::Find();
}

void SetVisible(Node* pNode, bool pVisible) {
    if (pNode != nullptr) pNode->visible = pVisible;
}

bool Ask(const std::function<bool()>& pHook) {
    return pHook && pHook();
}

platform::Vec2 Lerp(platform::Vec2 a, platform::Vec2 b, float t) {
    return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t};
}

Node& MakeButton(Node& pParent, const char* pName, platform::Vec2 pAnchor, platform::Vec2 pOffset,
                 platform::Vec2 pSize, ICON pIcon, std::function<void()> pPress) {
    Node& button = pParent.AddChild(pName);
    button.anchor = pAnchor;
    button.pivot = pAnchor;
    button.offset = pOffset;
    button.size = pSize;
    button.icon = pIcon;
    button.fill = Color::Rgb(0x2D6DA8);
    button.cornerRadius = pSize.y * 0.3f;
    if (pPress) {
        button.pressable = true;
        button.onPress = std::move(pPress);
    }
    return button;
}

Node& MakeText(Node& pParent, const char* pName, platform::Vec2 pAnchor, platform::Vec2 pSize,
               float pFontSize) {
    Node& text = pParent.AddChild(pName);
    text.anchor = pAnchor;
    text.size = pSize;
    text.textStyle = {pFontSize, Color::Rgb(0xFFFFFF), TEXTALIGN::CENTER, true};
    return text;
}

// A red dot in a button's top-right corner.
Node& MakeBadge(Node& pButton, const char* pName) {
    Node& badge = pButton.AddChild(pName);
    badge.anchor = {1, 0};
    // Inside the corner, so that it never reaches over the next button of the row.
    badge.pivot = {1, 0};
    badge.size = {44, 44};
    badge.fill = Color::Rgb(0xE53935);
    badge.cornerRadius = 22;
    badge.text = "!";
    badge.textStyle = {32, Color::Rgb(0xFFFFFF), TEXTALIGN::CENTER, true};
    badge.visible = false;
    return badge;
}

Node& MakeIcon(Node& pParent, const char* pName, platform::Vec2 pAnchor, ICON pIcon) {
    Node& icon = pParent.AddChild(pName);
    icon.anchor = pAnchor;
    icon.size = {80, 80};
    icon.icon = pIcon;
    return icon;
}
}  // namespace

Hud::Hud(WorldUi& pUi) : Hud(pUi.root(), pUi.camera(), pUi.popups()) {}

Hud::Hud(Node& pRoot, Camera& pCamera, PopUpManager& pPopUps)
    : root_(pRoot),
      camera_(pCamera),
      popUps_(pPopUps),
      cameraController_(pCamera),
      notifications_(cameraController_, pPopUps),
      orderButton_(cameraController_) {
    cameraController_.cameraScrollPermission = []() { return factories::CheckTutorial("CAMERASCROLL"); };
    cameraController_.popUpOpen = [this]() { return popUps_.showingPopUp || popUps_.showingOverlayPopUp; };
    cameraController_.onBackKey = [this]() { BackKey(); };
}

Hud::~Hud() {
    core::GameManager::OnMoneyUpdate.Unsubscribe(moneyHandle_);
    core::GameManager::OnMegaCashUpdate.Unsubscribe(megaCashHandle_);
    core::GameManager::OnStarUpdate.Unsubscribe(starHandle_);
    harbour::HarbourStock::OnStockUpdate.Unsubscribe(stockHandle_);
    CancelEntry(cashBounce_);
    CancelEntry(idleBounce_);
    CancelEntry(diamondBounce_);
    CancelEntry(starBounce_);
    for (FlyIn& flyIn : flyIns_) CancelEntry(flyIn.tween);
    for (FlyIn& ring : touchRings_) CancelEntry(ring.tween);
    if (built_) {
        if (popUps_.applyButtonFocus) popUps_.applyButtonFocus = nullptr;
        if (harbour::HarbourController* harbour = core::Singleton<harbour::HarbourController>::Find())
            harbour->onMoveCamera = nullptr;
    }
    if (pirate_ != nullptr) {
        pirate_->onClosed = nullptr;
        pirate_->onHidePirateButton = nullptr;
    }
}

Node& Hud::Layer(const char* pName) {
    for (std::size_t i = 0; i < root_.ChildCount(); ++i) {
        Node* child = root_.Child(i);
        if (child->name == pName) return *child;
    }
    Node& layer = root_.AddChild(pName);
    layer.fillParent = true;
    return layer;
}

// ---- Building ----------------------------------------------------------------------------------

void Hud::Build() {
    worldLayer = &Layer("World");
    buttonBackgroundContainer = &Layer("HUD");
    buttonForegroundContainer = &Layer("HUDFront");
    // Lifted buttons sit with the open popup, above its dimmed background and below the overlays.
    if (buttonForegroundContainer->layer <= PopUpManager::kLayer)
        buttonForegroundContainer->layer = PopUpManager::kLayer + 1;
    Node& hud = *buttonBackgroundContainer;

    // Currencies along the top.
    // The cash text brings its own icon ("<sprite=0>"), so "CashIcon" draws nothing itself: it
    // holds the text and bounces it, icon and all, and is where cash fly-ins land.
    buttonVisCash = &MakeButton(hud, "CashButton", {0.5f, 0}, {0, 40}, {420, 110}, ICON::NONE, {});
    cashIcon_ = &MakeIcon(*buttonVisCash, "CashIcon", {0.5f, 0.5f}, ICON::NONE);
    cashIcon_->size = {380, 90};
    cashText = &MakeText(*cashIcon_, "CashText", {0.5f, 0.5f}, {380, 90}, 56);

    buttonVisIdle = &MakeButton(hud, "IdleCashButton", {0.5f, 0}, {0, 160}, {320, 80}, ICON::NONE, {});
    idleCashIcon_ = &MakeIcon(*buttonVisIdle, "IdleCashIcon", {0.12f, 0.5f}, ICON::CLOCK);
    idleCashText = &MakeText(*buttonVisIdle, "IdleCashText", {0.58f, 0.5f}, {240, 70}, 40);

    buttonVizMegaCoins = &MakeButton(hud, "DiamondsButton", {1, 0}, {-30, 40}, {260, 100}, ICON::NONE,
                                     [this]() { ShopButton(); });
    diamondIcon_ = &MakeIcon(*buttonVizMegaCoins, "DiamondIcon", {0.18f, 0.5f}, ICON::DIAMOND);
    megaCashText = &MakeText(*buttonVizMegaCoins, "DiamondText", {0.62f, 0.5f}, {170, 80}, 48);

    buttonVizSettings = &MakeButton(hud, "SettingsButton", {0, 0}, {30, 40}, {110, 110}, ICON::SETTINGS,
                                    [this]() { SettingsButton(); });

    // Under the idle-cash button, clear of it.
    worldNameText = &MakeText(hud, "WorldNameText", {0.5f, 0}, {600, 60}, 36);
    worldNameText->pivot = {0.5f, 0};
    worldNameText->offset = {0, 255};
    debugTxt = &MakeText(hud, "DebugText", {0, 1}, {400, 40}, 24);
    debugTxt->visible = false;

    // The button row along the bottom.
    const platform::Vec2 size{150, 150};
    buttonVizShop =
        &MakeButton(hud, "ShopButton", {0, 1}, {30, -30}, size, ICON::SHOP, [this]() { ShopButton(); });
    shopNotificationIcon = &MakeBadge(*buttonVizShop, "ShopBadge");
    buttonVizBooster = &MakeButton(hud, "BoosterButton", {0.2f, 1}, {0, -30}, size, ICON::BOOSTER,
                                   [this]() { BoostButton(); });
    // Over the booster button's right edge, clear of the row's other buttons.
    Node& boosterShop = MakeButton(*buttonVizBooster, "BoosterShopButton", {1, 0}, {0, -10}, {70, 70},
                                   ICON::PLUS, [this]() { BoosterShopButton(); });
    boosterShop.pivot = {1, 1};
    // The skill button shows the stars to spend: their icon stands for the button's own.
    buttonVizSkill =
        &MakeButton(hud, "SkillButton", {0.4f, 1}, {0, -30}, size, ICON::NONE, [this]() { SkillButton(); });
    starIcon_ = &MakeIcon(*buttonVizSkill, "StarIcon", {0.5f, 0.35f}, ICON::STAR);
    starText = &MakeText(*buttonVizSkill, "StarText", {0.5f, 0.8f}, {150, 50}, 36);
    skillNoticationIcon = &MakeBadge(*buttonVizSkill, "SkillBadge");
    buttonVizLab =
        &MakeButton(hud, "LabButton", {0.6f, 1}, {0, -30}, size, ICON::LAB, [this]() { LabButton(); });
    labNotificationIcon = &MakeBadge(*buttonVizLab, "LabBadge");
    buttonVizMedals = &MakeButton(hud, "MedalsButton", {0.8f, 1}, {0, -30}, size, ICON::MEDAL,
                                  [this]() { MedalsButton(); });
    medalAlert = &MakeBadge(*buttonVizMedals, "MedalAlert");
    buttonVizWorldMap =
        &MakeButton(hud, "WorldButton", {1, 1}, {-30, -30}, size, ICON::WORLD, [this]() { WorldButton(); });
    worldNotificationIcon = &MakeBadge(*buttonVizWorldMap, "WorldBadge");
    buttonVizPrestige = &MakeButton(hud, "PrestigeButton", {1, 1}, {-30, -210}, size, ICON::PRESTIGE,
                                    [this]() { PrestigeButton(); });
    prestigeText = &MakeText(*buttonVizPrestige, "PrestigeText", {0.5f, 0.8f}, {150, 50}, 36);
    prestigeNotificationIcon = &MakeBadge(*buttonVizPrestige, "PrestigeBadge");

    // Notices down the left side.
    buttonVizBullet = &hud.AddChild("Notices");
    buttonVizBullet->fillParent = true;
    Node& notices = *buttonVizBullet;
    Node& unlock = MakeButton(notices, "FactoryUnlockButton", {0, 0}, {30, 520}, {130, 130}, ICON::FACTORY,
                              [this]() { notifications_.FactoryUnlockButton(); });
    unlock.visible = false;
    Node& stockFull = MakeButton(notices, "StockFullButton", {0, 0}, {30, 670}, {130, 130}, ICON::STOCK,
                                 [this]() { notifications_.StockFullButton(); });
    stockFull.visible = false;
    cashPirateButton = &MakeButton(notices, "CashPirateButton", {0, 0}, {30, 820}, {130, 130}, ICON::ADVERT,
                                   [this]() { CashPirateButton(); });
    cashPirateButton->visible = false;
    notifications_.factoryUnlockButton = &unlock;
    notifications_.stockFullButton = &stockFull;
    notifications_.cashPirateButton = cashPirateButton;
    notifications_.Build(notices);

    orderButton_.Build(hud);
    buttonVizOrder = orderButton_.button;

    // The harbour's own button stands on the map.
    harbourButton = &worldLayer->AddChild("HarbourButton");
    harbourButton->worldAnchored = true;
    harbourButton->size = {200, 110};
    harbourButton->fill = Color::Rgb(0x1F4E79);
    harbourButton->cornerRadius = 30;
    harbourButton->icon = ICON::SHIP;
    harbourButton->pressable = true;
    harbourButton->onPress = [this]() { HarbourButton(); };
    stockText = &MakeText(*harbourButton, "StockText", {0.5f, 1.2f}, {200, 60}, 40);
    harbour::HarbourController* harbour = core::Singleton<harbour::HarbourController>::Find();
    if (harbour != nullptr) {
        harbourButton->mapPoint = harbour->position;
        harbour->onMoveCamera = [this](platform::Vec3 pPoint, float pSeconds) {
            cameraController_.MakeCameraAnimation(pPoint, pSeconds, {});
        };
    } else {
        harbourButton->visible = false;
    }

    // Fly-ins and touch rings above everything the popups dim.
    touchFeedbackOverlay = &buttonForegroundContainer->AddChild("TouchLayer");
    touchFeedbackOverlay->fillParent = true;
    touchFeedbackOverlay->layer = 10;
    flyIns_.resize(kFlyInPoolSize);
    for (int i = 0; i < kFlyInPoolSize; ++i) {
        Node& node = touchFeedbackOverlay->AddChild("FlyIn_" + std::to_string(i));
        node.anchor = {0, 0};
        node.size = {90, 90};
        node.visible = false;
        node.textStyle = {48, Color::Rgb(0xFFFFFF), TEXTALIGN::CENTER, true};
        flyIns_[static_cast<std::size_t>(i)].node = &node;
    }
    touchRings_.resize(kTouchRingPoolSize);
    for (int i = 0; i < kTouchRingPoolSize; ++i) {
        Node& ring = touchFeedbackOverlay->AddChild("TouchRing_" + std::to_string(i));
        ring.anchor = {0, 0};
        ring.size = {120, 120};
        ring.cornerRadius = 60;
        ring.outline = Color::Rgb(0xFFFFFF);
        ring.outlineWidth = 8;
        ring.visible = false;
        touchRings_[static_cast<std::size_t>(i)].node = &ring;
    }

    popUps_.applyButtonFocus = [this](const ButtonVisibilityPopUp& pSet, Node* pFront) {
        SetButtonFocus(pSet, pFront);
    };

    // The camera: drags move it by what a whole-screen drag shows.
    cameraController_.Init(camera_.canvasHeight);

    // Start: badges off, the world's name, the notices as the world stands.
    SetVisible(medalAlert, false);
    SetVisible(skillNoticationIcon, false);
    SetVisible(worldNotificationIcon, false);
    SetVisible(prestigeNotificationIcon, false);
    SetVisible(labNotificationIcon, false);
    if (const factories::WorldManager* worlds = core::Singleton<factories::WorldManager>::Find()) {
        const int index = worlds->currentWorld - 1;
        if (index >= 0 && index < static_cast<int>(worlds->allWorlds.size()))
            worldNameText->text = worlds->allWorlds[static_cast<std::size_t>(index)].name;
    }
    notifications_.RemoveFactoryMarker();

    moneyHandle_ = core::GameManager::OnMoneyUpdate.Subscribe([this]() {
        const core::GameManager* game = Game();
        const bool earned = game != nullptr && game->currentCash > lastCash_;
        UpdateCashText();
        if (earned) BounceCurrencyIcon(core::CURRENCY::CASH);
        MoneyUpdate();
    });
    megaCashHandle_ = core::GameManager::OnMegaCashUpdate.Subscribe([this]() {
        const core::GameManager* game = Game();
        const bool earned = game != nullptr && game->currentMegaCash > lastMegaCash_;
        UpdateMegaCoinsText();
        if (earned) BounceCurrencyIcon(core::CURRENCY::DIAMONDS);
        OnDiamondUpdate();
    });
    starHandle_ = core::GameManager::OnStarUpdate.Subscribe([this]() {
        UpdateStarsText();
        CheckStarUpdate();
    });
    stockHandle_ = harbour::HarbourStock::OnStockUpdate.Subscribe([this]() { StockUpdate(); });

    if (const factories::PendingPopups* pending = core::Singleton<factories::PendingPopups>::Find())
        seenNoDiamonds_ = pending->notEnoughDiamondsShown;
    built_ = true;

    UpdateCashText();
    UpdateIdleCashText();
    UpdateMegaCoinsText();
    UpdateStarsText();
    UpdatePrestigeText();
    CheckStarUpdate();
    CheckLabNotification();
    OnDiamondUpdate();
    CheckMedalAlert();
    StockUpdate();
    orderButton_.UpdateButton();
    notifications_.SetFloatingRV();
}

// ---- Per frame ---------------------------------------------------------------------------------

void Hud::Frame(float /*pFrameSeconds*/) {
    if (!built_) return;
    UpdateIdleCashText();
    const core::GameManager* game = Game();
    if (game != nullptr && game->currentPrestige != lastPrestige_) UpdatePrestigeText();
    if (const factories::FactoryAreaManager* area = core::Singleton<factories::FactoryAreaManager>::Find()) {
        if (area->idleIconBounces != lastIdleBounces_) {
            lastIdleBounces_ = area->idleIconBounces;
            Bounce(idleCashIcon_, idleBounce_);
        }
    }
    if (const harbour::HarbourController* harbour = core::Singleton<harbour::HarbourController>::Find())
        SetText(stockText, harbour->harbourStock.stockText);
    if (const factories::WorldManager* worlds = core::Singleton<factories::WorldManager>::Find())
        SetVisible(worldNotificationIcon, worlds->worldMapNotification);
    // Selling and loading change the stock without its event.
    notifications_.StockUpdate();
    orderButton_.UpdateButton();
    CheckUnlockMarker();
    DrainRuleRequests();
}

void Hud::DrainRuleRequests() {
    factories::PendingPopups* pending = core::Singleton<factories::PendingPopups>::Find();
    if (pending == nullptr) return;
    if (!pending->notifications.empty()) {
        // Taken out first: a toast may make the rules post further messages.
        std::vector<std::string> messages;
        messages.swap(pending->notifications);
        for (const std::string& message : messages)
            notifications_.MakeNotification(message, NotificationsManager::IconForMessage(message));
    }
    if (pending->notEnoughDiamondsShown != seenNoDiamonds_) {
        seenNoDiamonds_ = pending->notEnoughDiamondsShown;
        NoCoinsDialog();
    }
}

void Hud::CheckUnlockMarker() {
    const factories::FactoryAreaManager* area = core::Singleton<factories::FactoryAreaManager>::Find();
    if (area == nullptr) return;
    if (!area->nextFactoryMarkerVisible) {
        if (notifications_.unlockFactory != nullptr) RemoveFactoryMarker();
        return;
    }
    for (const factories::FactoryConfig& config : area->allFactoryConfigs) {
        factories::FactoryController* factory = config.factoryController;
        if (factory != nullptr && factory->view.offerVisible) {
            if (notifications_.unlockFactory != factory) MakeFactoryMarker(factory);
            return;
        }
    }
}

void Hud::HandleInput(const TouchInput& pInput, float pFrameSeconds) {
    for (int i = 0; i < pInput.touchCount; ++i) {
        if (pInput.touches[i].phase == TOUCHPHASE::BEGAN)
            TouchFeedback(pInput.ToCanvas(pInput.touches[i].position));
    }
    cameraController_.Update(pInput, pFrameSeconds);
}

void Hud::TouchFeedback(platform::Vec2 pCanvasPoint) {
    FlyIn* ring = nullptr;
    for (FlyIn& candidate : touchRings_) {
        if (!candidate.busy) {
            ring = &candidate;
            break;
        }
    }
    // All rings busy: the oldest-started one is reused.
    if (ring == nullptr) ring = &touchRings_.front();
    CancelEntry(ring->tween);
    Node* node = ring->node;
    ring->busy = true;
    node->visible = true;
    node->offset = pCanvasPoint;
    node->scale = {0.3f, 0.3f};
    node->opacity = 1;
    platform::Scheduler* scheduler = SceneScheduler();
    if (scheduler == nullptr) {
        node->visible = false;
        ring->busy = false;
        return;
    }
    ring->tween = scheduler->Tween(
        0, 1, kTouchRingSeconds, platform::EASE::OUT_SINE,
        [node](float v) {
            const float s = 0.3f + 0.7f * v;
            node->scale = {s, s};
            node->opacity = 1 - v;
        },
        [ring]() {
            ring->node->visible = false;
            ring->busy = false;
            ring->tween = 0;
        });
}

void Hud::BackKey() {
    if (popUps_.showingOverlayPopUp) return;
    popUps_.MakePopUpOverlay(PopUpManager::kQuitOverlayName, true);
}

// ---- Texts -------------------------------------------------------------------------------------

void Hud::UpdateCashText() {
    const core::GameManager* game = Game();
    if (game == nullptr) return;
    lastCash_ = game->currentCash;
    SetText(cashText,
            "<size=150%><sprite=0><size=100%>$" + core::ToolCollection::GetNumberString(game->currentCash));
}

void Hud::UpdateIdleCashText() {
    const core::GameManager* game = Game();
    if (game == nullptr || game->currentIdleCash == lastIdleCash_) return;
    lastIdleCash_ = game->currentIdleCash;
    SetText(idleCashText,
            "$" + core::ToolCollection::GetNumberString(game->currentIdleCash) + "<size=65%>/min");
}

void Hud::UpdateMegaCoinsText() {
    const core::GameManager* game = Game();
    if (game == nullptr) return;
    lastMegaCash_ = game->currentMegaCash;
    SetText(megaCashText, core::ToolCollection::GetNumberString(game->currentMegaCash));
}

void Hud::UpdateStarsText() {
    const core::GameManager* game = Game();
    if (game == nullptr) return;
    SetText(starText, core::ToolCollection::DoubleToGeneralString(game->currentStars));
}

void Hud::UpdatePrestigeText() {
    const core::GameManager* game = Game();
    if (game == nullptr) return;
    lastPrestige_ = game->currentPrestige;
    SetText(prestigeText, std::to_string(game->currentPrestige));
}

void Hud::RefreshCurrencyText(core::CURRENCY pCurrency) {
    switch (pCurrency) {
        case core::CURRENCY::CASH:
            UpdateCashText();
            break;
        case core::CURRENCY::DIAMONDS:
            UpdateMegaCoinsText();
            break;
        case core::CURRENCY::STARS:
            UpdateStarsText();
            break;
    }
}

void Hud::BounceCurrencyIcon(core::CURRENCY pCurrency) {
    switch (pCurrency) {
        case core::CURRENCY::CASH:
            Bounce(cashIcon_, cashBounce_);
            break;
        case core::CURRENCY::DIAMONDS:
            Bounce(diamondIcon_, diamondBounce_);
            break;
        case core::CURRENCY::STARS:
            Bounce(starIcon_, starBounce_);
            break;
    }
}

void Hud::Bounce(Node* pNode, platform::Scheduler::Id& pTween) {
    if (pNode == nullptr) return;
    platform::Scheduler* scheduler = SceneScheduler();
    if (scheduler == nullptr) return;
    CancelEntry(pTween);
    pNode->scale = {1, 1};
    platform::Scheduler::Id* slot = &pTween;
    pTween = scheduler->Tween(
        0, 1, kBounceSeconds, platform::EASE::LINEAR,
        [pNode](float v) {
            const float s = 1 + 0.25f * std::sin(kPi * v);
            pNode->scale = {s, s};
        },
        [slot]() { *slot = 0; });
}

// ---- Badges ------------------------------------------------------------------------------------

void Hud::MoneyUpdate() {
    if (!Ask(prestigeAvailableHook) || !factories::CheckTutorial("PRESTIGE")) return;
    const core::GameManager* game = Game();
    if (game == nullptr || prestigeNotificationIcon == nullptr) return;
    const double cost = prestigeCostHook ? prestigeCostHook() : 0;
    if (game->currentCash < cost) {
        prestigeNotificationIcon->visible = false;
    } else if (!prestigeNotificationIcon->visible) {
        prestigeNotificationIcon->visible = true;
        notifications_.MakeNotification("Prestige\navailable", NOTIFICATIONICON::PRESTIGE);
    }
}

void Hud::CheckStarUpdate() {
    if (skillNoticationIcon == nullptr) return;
    if (!Ask(skillCanLevelHook) || !factories::CheckTutorial("ACHIEVEMENTS")) {
        skillNoticationIcon->visible = false;
    } else if (!skillNoticationIcon->visible) {
        skillNoticationIcon->visible = true;
        notifications_.MakeNotification("Skill upgrade\navailable", NOTIFICATIONICON::SKILLAVAILABLE);
    }
}

void Hud::OnDiamondUpdate() {
    CheckLabNotification();
    SetVisible(shopNotificationIcon, Ask(boosterOfferAffordableHook));
}

void Hud::CheckLabNotification() {
    if (Ask(researchRecordExistsHook))
        SetVisible(labNotificationIcon, !Ask(researchRunningHook));
    else
        SetVisible(labNotificationIcon, Ask(researchCanStartHook));
}

void Hud::StockUpdate() {
    notifications_.StockUpdate();
}

void Hud::CheckMedalAlert() {
    SetVisible(medalAlert, Ask(collectableMissionHook));
}

void Hud::MakeFactoryMarker(factories::FactoryController* pFactory) {
    notifications_.MakeFactoryMarker(pFactory);
}

void Hud::RemoveFactoryMarker() {
    notifications_.RemoveFactoryMarker();
}

// ---- Buttons -----------------------------------------------------------------------------------

void Hud::OpenPopUp(const char* pName, POPUPANIMATION pAnimation, bool pBackground, const char* pAnchor) {
    if (onInitPopUp) onInitPopUp(pName, pAnchor);
    popUps_.MakePopUp(pName, pAnimation, true, pBackground);
}

void Hud::SettingsButton() {
    OpenPopUp("SettingsPopUp", POPUPANIMATION::SLIDEBOTTOM, true);
}
void Hud::ShopButton() {
    OpenPopUp("ShopPopUp", POPUPANIMATION::SLIDEBOTTOM, true, "COINS");
}
void Hud::BoosterShopButton() {
    OpenPopUp("ShopPopUp", POPUPANIMATION::SLIDEBOTTOM, true, "BOOSTER");
}
void Hud::SkillButton() {
    OpenPopUp("SkillsPopUp", POPUPANIMATION::SLIDEBOTTOM, false);
}
void Hud::BoostButton() {
    OpenPopUp("BoostPopUp", POPUPANIMATION::SLIDEBOTTOM, true);
}
void Hud::MedalsButton() {
    OpenPopUp("MedalsPopUp", POPUPANIMATION::TWIST, true);
}
void Hud::WorldButton() {
    OpenPopUp("WorldPopUp", POPUPANIMATION::SLIDEBOTTOM, false);
}
void Hud::LabButton() {
    OpenPopUp("LabPopUp", POPUPANIMATION::SLIDEBOTTOM, false);
}
void Hud::PrestigeButton() {
    OpenPopUp("PrestigePopUp", POPUPANIMATION::SLIDEBOTTOM, true);
}

void Hud::HarbourButton() {
    if (!factories::CheckTutorial("HARBOURBUTTON")) return;
    OpenPopUp("StockPopUp", POPUPANIMATION::SLIDEBOTTOM, true);
}

void Hud::CashPirateButton() {
    // The overlay makes the pirate's offer itself as it opens.
    if (onInitPopUp) onInitPopUp(harbour::CashPirate::kOverlayName, "");
    popUps_.MakePopUpOverlay(harbour::CashPirate::kOverlayName, true);
}

void Hud::RatePopUp() {
    popUps_.MakePopUpOverlay("RateOverlayPopUp", true);
}

void Hud::QuitApplication() {
    quitRequested = true;
    if (onQuitApplication) onQuitApplication();
}

void Hud::NoCoinsDialog() {
    auto* confirm = popUps_.GetPopUpOverlayAs<PopUpOverlayConfirm>(PopUpOverlayConfirm::kPopUpName);
    if (confirm == nullptr) return;
    confirm->Init([this]() { ShopButton(); }, kNoDiamondsText, kNoDiamondsHeadline);
    popUps_.MakePopUpOverlay(PopUpOverlayConfirm::kPopUpName, true);
}

void Hud::HookCashPirate(harbour::CashPirate& pPirate) {
    pirate_ = &pPirate;
    pPirate.onClosed = [this]() { notifications_.SetFloatingRV(); };
    pPirate.onHidePirateButton = [this]() { SetVisible(cashPirateButton, false); };
}

// ---- Button visibility -------------------------------------------------------------------------

std::array<Node*, 14> Hud::VisibilityButtons() const {
    return {buttonVisIdle,     buttonVisCash, buttonVizMegaCoins, buttonVizSettings, buttonVizBooster,
            buttonVizWorldMap, buttonVizShop, buttonVizSkill,     buttonVizLab,      buttonVizMedals,
            buttonVizPrestige, nullptr,       buttonVizBullet,    buttonVizOrder};
}

namespace {
std::array<bool, 14> Flags(const ButtonVisibilityPopUp& s) {
    return {s.idleCash,
            s.cash,
            s.megaCoins,
            s.settings,
            s.booster,
            s.worldMap,
            s.shopButton,
            s.skillButton,
            s.labButton,
            s.medalButton,
            s.prestigeButton,
            s.assistantButton,
            s.bulletNotifications,
            s.orderButton};
}
}  // namespace

void Hud::SetButtonVisibility(const ButtonVisibilityPopUp& pSet) {
    const std::array<Node*, 14> buttons = VisibilityButtons();
    const std::array<bool, 14> flags = Flags(pSet);
    for (std::size_t i = 0; i < buttons.size(); ++i) SetVisible(buttons[i], flags[i]);
}

void Hud::SetButtonFocus(const ButtonVisibilityPopUp& pSet, Node* pFrontLayer) {
    Node* front = pFrontLayer != nullptr ? pFrontLayer : buttonForegroundContainer;
    if (front == nullptr || buttonBackgroundContainer == nullptr) return;
    const std::array<Node*, 14> buttons = VisibilityButtons();
    const std::array<bool, 14> flags = Flags(pSet);
    for (std::size_t i = 0; i < buttons.size(); ++i) {
        Node* button = buttons[i];
        if (button == nullptr) continue;
        Node* target = flags[i] ? front : buttonBackgroundContainer;
        if (button->Parent() != target) button->MoveTo(*target);
    }
}

// ---- Reward fly-ins ----------------------------------------------------------------------------

void Hud::ScheduleCallback(float pSeconds, Callback pCallback) {
    if (!pCallback) return;
    platform::Scheduler* scheduler = SceneScheduler();
    if (scheduler == nullptr) {
        pCallback();
        return;
    }
    scheduler->DelayedCall(pSeconds, std::move(pCallback));
}

bool Hud::OnCanvas(platform::Vec2 pPoint) const {
    return pPoint.x >= 0 && pPoint.x <= camera_.canvasWidth && pPoint.y >= 0 &&
           pPoint.y <= camera_.canvasHeight;
}

Hud::FlyIn* Hud::TakeFlyIn() {
    for (FlyIn& flyIn : flyIns_) {
        if (!flyIn.busy) {
            flyIn.busy = true;
            flyIn.node->visible = true;
            flyIn.node->scale = {1, 1};
            flyIn.node->opacity = 1;
            flyIn.node->icon = ICON::NONE;
            flyIn.node->text.clear();
            return &flyIn;
        }
    }
    return nullptr;
}

void Hud::Release(FlyIn& pFlyIn) {
    pFlyIn.busy = false;
    pFlyIn.tween = 0;
    pFlyIn.node->visible = false;
}

int Hud::ActiveFlyIns() const {
    int count = 0;
    for (const FlyIn& flyIn : flyIns_) count += flyIn.busy ? 1 : 0;
    return count;
}

void Hud::FlyText(const std::string& pText, platform::Vec2 pFrom, platform::Vec2 pTo, float pSeconds) {
    platform::Scheduler* scheduler = SceneScheduler();
    FlyIn* flyIn = scheduler != nullptr ? TakeFlyIn() : nullptr;
    if (flyIn == nullptr) return;
    Node* node = flyIn->node;
    node->text = pText;
    node->offset = pFrom;
    flyIn->tween = scheduler->Tween(
        0, 1, pSeconds, platform::EASE::IN_SINE,
        [node, pFrom, pTo](float v) { node->offset = Lerp(pFrom, pTo, v); },
        [this, flyIn]() { Release(*flyIn); });
}

void Hud::RiseText(const std::string& pText, platform::Vec2 pAt) {
    platform::Scheduler* scheduler = SceneScheduler();
    FlyIn* flyIn = scheduler != nullptr ? TakeFlyIn() : nullptr;
    if (flyIn == nullptr) return;
    Node* node = flyIn->node;
    node->text = pText;
    node->offset = pAt;
    flyIn->tween = scheduler->Tween(
        0, 1, 1.0f, platform::EASE::OUT_SINE,
        [node, pAt](float v) {
            node->offset = {pAt.x, pAt.y - 120 * v};
            node->opacity = 1 - v;
        },
        [this, flyIn]() { Release(*flyIn); });
}

void Hud::IconBurst(ICON pIcon, platform::Vec2 pSource, Node* pTarget, float pBurst, float pFlight) {
    platform::Scheduler* scheduler = SceneScheduler();
    core::App* app = core::App::Current();
    if (scheduler == nullptr || app == nullptr) return;
    for (int i = 0; i < kFlyInIcons; ++i) {
        FlyIn* flyIn = TakeFlyIn();
        if (flyIn == nullptr) return;
        Node* node = flyIn->node;
        node->icon = pIcon;
        node->offset = pSource;
        node->scale = {kFlyInStartScale, kFlyInStartScale};
        // UI units run up, canvas units down.
        const platform::Vec2 burst{pSource.x + app->random().Range(-kBurstRange, kBurstRange),
                                   pSource.y - app->random().Range(-kBurstRange, kBurstRange)};
        flyIn->tween = scheduler->Tween(
            0, 1, pBurst, platform::EASE::OUT_SINE,
            [node, pSource, burst](float v) { node->offset = Lerp(pSource, burst, v); },
            [this, flyIn, node, burst, pTarget, pFlight]() {
                platform::Scheduler* inner = SceneScheduler();
                // A hidden target was not laid out; its nearest shown holder stands in.
                const Node* shown = pTarget;
                while (shown != nullptr && !shown->visible) shown = shown->Parent();
                const platform::Vec2 target = shown != nullptr ? shown->rect.Center() : burst;
                if (inner == nullptr) {
                    Release(*flyIn);
                    return;
                }
                flyIn->tween = inner->Tween(
                    0, 1, pFlight, platform::EASE::OUT_SINE,
                    [node, burst, target](float v) {
                        node->offset = Lerp(burst, target, v);
                        const float s = kFlyInStartScale + (1 - kFlyInStartScale) * v;
                        node->scale = {s, s};
                    },
                    [this, flyIn]() { Release(*flyIn); });
            });
    }
}

void Hud::MakeCashAnimation(double pAmount, platform::Vec2 pCanvasSource, Callback pCallback) {
    ScheduleCallback(kCashCallbackSeconds, std::move(pCallback));
    if (core::App* app = core::App::Current()) app->visuals().Spawn("MoneyParticles", pCanvasSource);
    const platform::Vec2 target = cashIcon_ != nullptr ? cashIcon_->rect.Center() : pCanvasSource;
    FlyText("+" + core::ToolCollection::GetNumberString(pAmount), pCanvasSource, target,
            kCashCallbackSeconds);
}

void Hud::MakeCashAnimation(double pAmount, platform::Vec3 pMapSource, Callback pCallback) {
    if (!camera_.IsViewable(pMapSource)) {
        ScheduleCallback(kCashCallbackSeconds, std::move(pCallback));
        return;
    }
    MakeCashAnimation(pAmount, camera_.WorldToCanvas(pMapSource), std::move(pCallback));
}

void Hud::MakeMegaCoinAnimation(double pAmount, platform::Vec2 pCanvasSource, Callback pCallback) {
    ScheduleCallback(kMegaCoinCallbackSeconds, std::move(pCallback));
    if (!OnCanvas(pCanvasSource)) return;
    IconBurst(ICON::DIAMOND, pCanvasSource, diamondIcon_, kMegaCoinBurstSeconds, kMegaCoinFlightSeconds);
    RiseText(core::ToolCollection::GetNumberString(pAmount), pCanvasSource);
}

void Hud::MakeMegaCoinAnimation(double pAmount, platform::Vec3 pMapSource, Callback pCallback) {
    if (!camera_.IsViewable(pMapSource)) {
        ScheduleCallback(kMegaCoinCallbackSeconds, std::move(pCallback));
        return;
    }
    MakeMegaCoinAnimation(pAmount, camera_.WorldToCanvas(pMapSource), std::move(pCallback));
}

void Hud::MakeStarAnimation(double pAmount, platform::Vec2 pCanvasSource, Callback pCallback) {
    ScheduleCallback(kStarCallbackSeconds, std::move(pCallback));
    if (!OnCanvas(pCanvasSource)) return;
    IconBurst(ICON::STAR, pCanvasSource, skillNoticationIcon, kStarBurstSeconds, kStarFlightSeconds);
    RiseText(core::ToolCollection::GetNumberString(pAmount), pCanvasSource);
}

void Hud::MakeStarAnimation(double pAmount, platform::Vec3 pMapSource, Callback pCallback) {
    if (!camera_.IsViewable(pMapSource)) {
        ScheduleCallback(kStarCallbackSeconds, std::move(pCallback));
        return;
    }
    MakeStarAnimation(pAmount, camera_.WorldToCanvas(pMapSource), std::move(pCallback));
}

void Hud::MakeCameraAnimation(platform::Vec3 pTarget, float pSeconds, Callback pCallback) {
    cameraController_.MakeCameraAnimation(pTarget, pSeconds, std::move(pCallback));
}

void Hud::MakeHappyParticles() {
    core::App* app = core::App::Current();
    if (app == nullptr) return;
    app->visuals().Spawn("HappyParticles", {camera_.canvasWidth * 0.5f, camera_.canvasHeight * 0.5f});
    app->audio().PlaySound("HappyStars");
}

}  // namespace ferro::ui
