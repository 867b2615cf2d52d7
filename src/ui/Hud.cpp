/*
 * Keeps the heads-up display current from frame to frame, passes touches to the camera and
 * detaches the HUD from the game when it is destroyed. Frame does nothing until built_ is set;
 * after that it polls the game's objects, compares several counters with the values kept from
 * earlier frames, and finally serves the toasts and dialog requests waiting in PendingPopups.
 * HandleInput runs apart from Frame and hands the fingers to the camera controller, whose hooks
 * ask the HUD for permission, open popups and the back key. The destructor takes back
 * subscriptions, tweens and hooks that refer to this object.
 */
#include "ui/Hud.h"

#include <utility>
#include <vector>

#include "core/GameManager.h"
#include "core/Singleton.h"
#include "factories/FactoryAreaManager.h"
#include "factories/FactoryController.h"
#include "factories/PendingPopups.h"
#include "factories/TutorialGates.h"
#include "factories/WorldManager.h"
#include "harbour/CashPirate.h"
#include "harbour/HarbourController.h"
#include "ui/PopUpManager.h"
#include "ui/SceneHelpers.h"
#include "ui/TouchInput.h"
#include "ui/WorldUi.h"

namespace ferro::ui {

// The result can be null, so callers test it before reading from it.
core::GameManager* Hud::Game() {
    return core::Singleton<core::GameManager>::KeptFind();
}

// The test comes first because calling an empty std::function throws.
bool Hud::Ask(const std::function<bool()>& pHook) {
    return pHook && pHook();
}

Hud::Hud(WorldUi& pUi) : Hud(pUi.root(), pUi.camera(), pUi.popups()) {}

// Members are constructed in the order the class declares them, so cameraController_ must stay
// declared ahead of notifications_ and orderButton_, which receive it here.
Hud::Hud(Node& pRoot, Camera& pCamera, PopUpManager& pPopUps)
    : root_(pRoot),
      camera_(pCamera),
      popUps_(pPopUps),
      cameraController_(pCamera),
      notifications_(cameraController_, pPopUps),
      orderButton_(cameraController_) {
    cameraController_.cameraScrollPermission = []() { return factories::CheckTutorial("CAMERASCROLL"); };
    // Capturing this is sound because the HUD owns the controller and can be neither copied nor
    // moved.
    cameraController_.popUpOpen = [this]() { return popUps_.showingPopUp || popUps_.showingOverlayPopUp; };
    cameraController_.onBackKey = [this]() { BackKey(); };
}

Hud::~Hud() {
    core::GameManager::OnMoneyUpdate.Unsubscribe(moneyHandle_);
    core::GameManager::OnMegaCashUpdate.Unsubscribe(megaCashHandle_);
    core::GameManager::OnStarUpdate.Unsubscribe(starHandle_);
    harbour::HarbourStock::OnStockUpdate.Unsubscribe(stockHandle_);
    // The tween ids live in this object while the nodes hang under a root it only references, so
    // bounces, fly-ins and rings still running are stopped here.
    CancelEntry(cashBounce_);
    CancelEntry(idleBounce_);
    CancelEntry(diamondBounce_);
    CancelEntry(starBounce_);
    for (FlyIn& flyIn : flyIns_) CancelEntry(flyIn.tween);
    for (FlyIn& ring : touchRings_) CancelEntry(ring.tween);
    // These hooks sit on objects the HUD does not own. The harbour is looked up again rather than
    // remembered, since it may already be gone.
    if (built_) {
        if (popUps_.applyButtonFocus) popUps_.applyButtonFocus = nullptr;
        if (harbour::HarbourController* harbour = core::Singleton<harbour::HarbourController>::KeptFind())
            harbour->onMoveCamera = nullptr;
    }
    // HookCashPirate stored this pointer along with two lambdas that capture the HUD. Writing
    // through it means a hooked pirate has to outlive the HUD.
    if (pirate_ != nullptr) {
        pirate_->onClosed = nullptr;
        pirate_->onHidePirateButton = nullptr;
    }
}

// Finds a layer or makes it. Only direct children of the root are searched and the first match
// wins; an existing layer is returned untouched, and only a new one is set to fill its parent.
Node& Hud::Layer(const char* pName) {
    for (std::size_t i = 0; i < root_.ChildCount(); ++i) {
        Node* child = root_.Child(i);
        if (child->name == pName) return *child;
    }
    Node& layer = root_.AddChild(pName);
    layer.fillParent = true;
    return layer;
}

// ---- Per frame ---------------------------------------------------------------------------------

void Hud::Frame(float /*pFrameSeconds*/) {
    if (!built_) return;
    // Each looked up once for the frame: texts, bounces and the stock's button change no scene
    // entries, so a second lookup would find the same.
    const core::GameManager* game = Game();
    UpdateIdleCashText(game);
    if (game != nullptr && game->currentPrestige != lastPrestige_) UpdatePrestigeText();
    const factories::FactoryAreaManager* area = core::Singleton<factories::FactoryAreaManager>::KeptFind();
    if (area != nullptr && area->idleIconBounces != lastIdleBounces_) {
        // The counter is compared, not counted down: if it went from 3 to 5 since the last frame,
        // the icon bounces once.
        lastIdleBounces_ = area->idleIconBounces;
        Bounce(idleCashIcon_, idleBounce_);
    }
    // Looked up once for the three that read it: nothing between them changes the scene's entries.
    const harbour::HarbourController* port = core::Singleton<harbour::HarbourController>::KeptFind();
    // Compared only after the stock wrote its text: most frames it wrote none.
    if (port != nullptr && (stockFrom_ != port || stockWrites_ != harbour::HarbourStock::stockTextWrites)) {
        // The harbour is remembered as well as the count, so a change to another harbour copies
        // its text even if the count stands still.
        stockFrom_ = port;
        stockWrites_ = harbour::HarbourStock::stockTextWrites;
        SetText(stockText, port->harbourStock.stockText);
    }
    if (const factories::WorldManager* worlds = core::Singleton<factories::WorldManager>::KeptFind())
        SetVisible(worldNotificationIcon, worlds->worldMapNotification);
    // Selling and loading change the stock without its event.
    notifications_.StockUpdate(port);
    orderButton_.UpdateButton(port);
    CheckUnlockMarker(area);
    // Runs last, so that a request posted during the steps above is still served in this frame.
    DrainRuleRequests();
}

void Hud::DrainRuleRequests() {
    factories::PendingPopups* pending = core::Singleton<factories::PendingPopups>::KeptFind();
    if (pending == nullptr) return;
    if (!pending->notifications.empty()) {
        // Taken out first: a toast may make the rules post further messages.
        std::vector<std::string> messages;
        // The swap leaves the shared list empty, so messages posted while these are shown wait
        // there for the next drain instead of disturbing the loop.
        messages.swap(pending->notifications);
        for (const std::string& message : messages)
            notifications_.MakeNotification(message, NotificationsManager::IconForMessage(message));
    }
    if (pending->notEnoughDiamondsShown != seenNoDiamonds_) {
        // Noted before the dialog is tried, so a request is not repeated each frame if no dialog
        // can be shown. Several requests between two frames, say a count going from 2 to 4, give
        // one dialog.
        seenNoDiamonds_ = pending->notEnoughDiamondsShown;
        NoCoinsDialog();
    }
}

// Brings the marker in line with the area's state; since it runs every frame, it acts only on a
// difference.
void Hud::CheckUnlockMarker(const factories::FactoryAreaManager* pArea) {
    const factories::FactoryAreaManager* area = pArea;
    if (area == nullptr) return;
    if (!area->nextFactoryMarkerVisible) {
        if (notifications_.unlockFactory != nullptr) RemoveFactoryMarker();
        return;
    }
    // The first factory in configuration order with a visible offer gets the marker, and later
    // ones are ignored. If none has an offer, the present marker stays.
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
        // Only the frame in which a finger lands gives a ring, so a finger held for 30 frames gets
        // one. The camera receives the whole input either way.
        if (pInput.touches[i].phase == TOUCHPHASE::BEGAN)
            TouchFeedback(pInput.ToCanvas(pInput.touches[i].position));
    }
    cameraController_.Update(pInput, pFrameSeconds);
}

void Hud::BackKey() {
    // Only an overlay blocks the quit question; an ordinary popup does not.
    if (popUps_.showingOverlayPopUp) return;
    popUps_.MakePopUpOverlay(PopUpManager::kQuitOverlayName, true);
}

void Hud::MakeFactoryMarker(factories::FactoryController* pFactory) {
    notifications_.MakeFactoryMarker(pFactory);
}

void Hud::RemoveFactoryMarker() {
    notifications_.RemoveFactoryMarker();
}

void Hud::MakeCameraAnimation(platform::Vec3 pTarget, float pSeconds, Callback pCallback) {
    cameraController_.MakeCameraAnimation(pTarget, pSeconds, std::move(pCallback));
}

}  // namespace ferro::ui
