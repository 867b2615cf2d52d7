/*
 * Runs the harbour's order cycle. The order timer's updates move the collected ship out and the
 * next one in, and its end docks that ship; the stock then fills it, a full ship opens the collect
 * overlay, and collecting pays stars and closes the order, which sets the next wait. SetWorld has
 * to run before InitHarbour, which hands the factory list and world number on to the ship and the
 * stock.
 */
#include "harbour/HarbourController.h"

#include <cstdint>
#include <string>

#include "core/GameManager.h"
#include "core/Singleton.h"
#include "core/TimeSpan.h"
#include "core/ToolCollection.h"
#include "economy/ValueLibrary.h"
#include "factories/FactoryControllerShared.h"
#include "factories/WorldDefinition.h"
#include "goals/AchievementManager.h"
#include "logistics/TrackSegment.h"
#include "persistence/MyLiveTimer.h"
#include "platform/Scheduler.h"

namespace ferro::harbour {

using logistics::Container;

namespace {

// The world loader makes the harbour entry of every world through this.
[[maybe_unused]] const bool kHarbourMakerInstalled = factories::InstallHarbourMaker(
    []() -> std::unique_ptr<factories::FactoryController> { return std::make_unique<HarbourController>(); });

}  // namespace

HarbourController::HarbourController() {
    isHarbour = true;
}

// Defaulted here because the header only forward-declares MyLiveTimer, and the unique_ptr that
// owns it needs the complete type to destroy it.
HarbourController::~HarbourController() = default;

// Keeps pointers into pWorld, to its factory list and both lanes, so the world definition has to
// outlive this harbour's use of them.
void HarbourController::SetWorld(const factories::WorldDefinition& pWorld) {
    allFactoryConfigs = &pWorld.allFactoryConfigs;
    worldNumber = pWorld.worldNumber;
    collectFocusPoint = pWorld.collectFocusPoint;
    stockFullFocusPoint = pWorld.stockFullFocusPoint;
    harbourStock.origin = pWorld.stockOrigin;
    containerShip.inTrack = pWorld.shipInTrack.get();
    containerShip.outTrack = pWorld.shipOutTrack.get();
    // The grid rides with the ship; at the dock (the departure lane's start) it sits on the
    // authored dock point.
    if (containerShip.outTrack != nullptr) {
        const platform::Vec3 dock = containerShip.outTrack->GetPointOnPathPercent(0);
        // The ship adds its lane point, at height 1, to this offset. Taking off the lane start and
        // that same 1 cancels them at the dock: with the lane starting at (3, 2) and a dock point
        // of (4, 2, 1) the offset is (1, 0, 0).
        containerShip.gridOffset = pWorld.shipDock - platform::Vec3{dock.x, dock.y, 1};
    } else {
        containerShip.gridOffset = pWorld.shipDock;
    }
}

std::string HarbourController::GetOrderTimerKey() const {
    return "HarbourOrder_" + factoryName + "_W" + std::to_string(worldNumber);
}

void HarbourController::InitHarbour() {
    containerShip.visible = false;
    containerShip.factoryConfigs = allFactoryConfigs;
    containerShip.worldNumber = worldNumber;
    containerShip.harbourController = this;
    harbourStock.factoryConfigs = allFactoryConfigs;
    harbourStock.worldNumber = worldNumber;
    harbourStock.harbourController = this;

    const economy::ValueLibrary* library = core::Singleton<economy::ValueLibrary>::Instance();
    // Init rebuilds the saved containers, so the stock's factory list and world number have to be
    // set by now.
    harbourStock.Init(library != nullptr ? library->stockSize : 25);

    // The old timer (a previous start of this harbour) must stop ticking before the new one loads.
    harbourOrderTimer.reset();
    harbourOrderTimer = std::make_unique<persistence::MyLiveTimer>(
        GetOrderTimerKey(), [this] { OnShipDocked(); }, [this] { OnOrderTimerUpdate(); });
    // Comes after the timer is made, since it asks the timer whether a wait was recorded.
    InitOrder();
}

void HarbourController::InitOrder() {
    if (harbourOrderTimer != nullptr && harbourOrderTimer->IsLoaded()) {
        containerShip.visible = true;
        if (ShipSailsOut()) {
            // A load saved while the ship sails out is the collected order's: rebuilding it would
            // pay that order again. The ship leaves empty.
            containerShip.InitShip(false);
            // Clears the saved counts too, so a later InitShip(true) cannot bring the collected
            // load back.
            containerShip.ForgetSavedLoad();
        } else {
            // Rebuilds the saved load and, if that already reaches the goal, opens the collect
            // overlay again through OrderCollect.
            containerShip.InitShip(true);
        }
        if (!harbourOrderTimer->IsRunning()) containerShip.SetShipOnTrack(1);
    } else {
        // No ship was ever sent for in this world; the tutorial starts the first wait.
        containerShip.visible = false;
        containerShip.InitShip(false);
    }
    UpdateOrderButton();
}

bool HarbourController::ShipSailsOut() const {
    if (harbourOrderTimer == nullptr || !harbourOrderTimer->IsLoadedAndRunning()) return false;
    const core::GameManager* game = core::Singleton<core::GameManager>::Instance();
    // CloseOrder raised the number before setting this wait, so this is the length the timer
    // started with: of 60 minutes, 40 left means the old ship is leaving and 20 left means the
    // next one is arriving.
    const double waiting = economy::ValueLibrary::GetWaitingTime(game != nullptr ? game->orderNumber : 0);
    // A docked ship's record keeps only the last frame's small remainder; the first half of the
    // wait is the collected ship leaving.
    return harbourOrderTimer->_timer->startDuration >= waiting * 0.5;
}

void HarbourController::OnOrderTimerUpdate() {
    UpdateOrderButton();
    if (harbourOrderTimer == nullptr || !harbourOrderTimer->_timer) return;
    const core::GameManager* game = factories::controller::Game();
    const double waiting = economy::ValueLibrary::GetWaitingTime(game != nullptr ? game->orderNumber : 0);
    // The fraction falls from 1 to 0 as the minutes run down. With a wait of 10, 7.5 left gives
    // 0.75, halfway along the departure lane, and 2.5 left gives 0.25, halfway along the arrival
    // lane.
    containerShip.SetShipOnTrack(static_cast<float>(harbourOrderTimer->_timer->startDuration / waiting));
}

void HarbourController::OnShipDocked() {
    UpdateOrderButton();
    harbourStock.CallOnStockUpdate();
    containerShip.isShipInHarbour = true;
    harbourStock.CallOnStockUpdate();
    if (auto* reports = goals::Reports()) reports->ReportShipArrive();
    // Puts the ship at the start of the departure lane, which is the dock. Fractions below a half
    // would empty it instead.
    containerShip.SetShipOnTrack(1);
    containerShip.visible = true;
}

void HarbourController::OrderCollect() {
    collectOverlay.isOpen = true;
    collectOverlay.background = true;
    collectOverlay.collectButtonVisible = true;
    if (onMoveCamera) onMoveCamera(collectFocusPoint, kCameraSeconds);
}

void HarbourController::CollectOrderButton() {
    if (!collectOverlay.isOpen || !collectOverlay.collectButtonVisible) return;
    // Hidden before the stars fly, so a second press during the flight stops at the check above
    // and does not pay again.
    collectOverlay.collectButtonVisible = false;
    auto land = [this] {
        const economy::ValueLibrary* library = core::Singleton<economy::ValueLibrary>::Instance();
        if (auto* game = core::Singleton<core::GameManager>::Instance())
            game->EarnStars(library != nullptr ? library->orderRewardXP : 25);
        CloseOrder();
        collectOverlay.isOpen = false;
        collectOverlay.background = false;
        if (onCloseOverlays) onCloseOverlays();
    };
    if (platform::Scheduler* scheduler = core::Singleton<platform::Scheduler>::Instance())
        scheduler->DelayedCall(kStarFlightSeconds, land);
    else
        land();
}

void HarbourController::CloseCollectOverlay() {
    // Nothing is paid; the full ship stays docked until the next world start shows it again.
    collectOverlay.isOpen = false;
    collectOverlay.background = false;
    collectOverlay.collectButtonVisible = false;
}

void HarbourController::CloseOrder() {
    core::GameManager* game = core::Singleton<core::GameManager>::Instance();
    int orderNumber = 0;
    // Raised before the wait is worked out, because ShipSailsOut and OnOrderTimerUpdate compare
    // the time left with the wait of the current number.
    if (game != nullptr) orderNumber = ++game->orderNumber;
    if (harbourOrderTimer != nullptr) {
        harbourOrderTimer->Delete();
        harbourOrderTimer->SetTimer(economy::ValueLibrary::GetWaitingTime(orderNumber));
    }
    UpdateOrderButton();
    // From here the load counts as delivered: ShipNeeds refuses more containers and GetAmountOfID
    // reports none to the save, though they stay aboard until the next ship starts to arrive.
    containerShip.isShipInHarbour = false;
}

void HarbourController::CheckLoadToShip(int pProductID) {
    harbourStock.LoadToShip(containerShip, pProductID);
}

void HarbourController::UpdateOrderButton() {
    // Called on every frame of the wait: the texts are made again only when what they show changes.
    const economy::ValueLibrary* library = factories::controller::Library();
    const int reward = library != nullptr ? library->orderRewardXP : 25;
    // The empty check covers the first call, where a reward of 0 would equal the initial
    // shownReward_ and leave the text blank.
    if (reward != shownReward_ || orderButton.rewardText.empty()) {
        orderButton.rewardText.assign(1, '+');
        orderButton.rewardText += std::to_string(reward);
        orderButton.rewardText += "<sprite=4>";
        ++XPButtonState::textWrites;
        shownReward_ = reward;
    }

    if (harbourOrderTimer != nullptr && harbourOrderTimer->IsLoadedAndRunning()) {
        if (orderButton.orderVisible) orderButton.contentX = XPButtonState::xWait;
        orderButton.orderVisible = false;
        orderButton.waitVisible = true;
        // The text shows whole seconds of the span and nothing finer.
        const core::TimeSpan left =
            core::TimeSpan::FromMinutes(harbourOrderTimer->_timer->startDuration).Duration();
        // Integer division drops the fraction: 1.51 minutes is 90.6 seconds and counts as 90.
        const std::int64_t seconds = left.Ticks() / core::TimeSpan::kTicksPerSecond;
        if (seconds != shownWaitSeconds_ || orderButton.waitText.empty()) {
            orderButton.waitText = "in " + core::ToolCollection::ToReadableString(left, true, false);
            ++XPButtonState::textWrites;
            shownWaitSeconds_ = seconds;
        }
        return;
    }

    // waitVisible still holds the previous call's state, so this runs once per change from wait to
    // order and has to come before the flag is cleared below.
    if (orderButton.waitVisible) {
        ++orderButton.captainPopIns;
        if (platform::Scheduler* scheduler = core::Singleton<platform::Scheduler>::Find()) {
            orderButton.contentX = XPButtonState::xWait;
            scheduler->Tween(XPButtonState::xWait, XPButtonState::xOrder, kCameraSeconds,
                             platform::EASE::OUT_SINE, [this](float pX) { orderButton.contentX = pX; });
        } else {
            orderButton.contentX = XPButtonState::xOrder;
        }
    }
    orderButton.orderVisible = true;
    orderButton.waitVisible = false;
    const int count = static_cast<int>(containerShip.allContainers.size());
    const int goal = containerShip.containerGoal;
    // A goal of 0 gives an empty bar instead of a division by zero; 12 of 40 gives 0.3.
    orderButton.barFill = goal > 0 ? static_cast<float>(count) / static_cast<float>(goal) : 0;
    orderButton.barText = std::to_string(count) + "/" + std::to_string(goal);
    ++XPButtonState::textWrites;
}

void HarbourController::PressOrderButton() {
    if (onMoveCamera) onMoveCamera(collectFocusPoint, kCameraSeconds);
}

void HarbourController::StartFactory(float) {}

void HarbourController::CheckProduction(float) {}

// Containers do not enter here: GateReceiver hands out the stock, whose own InputProduct takes
// them.
void HarbourController::InputProduct(Container*, bool, float) {}

void HarbourController::SetUnlockState(factories::FACTORYSTATE) {}

}  // namespace ferro::harbour
