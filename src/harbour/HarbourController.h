#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "factories/FactoryController.h"
#include "factories/HarbourHooks.h"
#include "harbour/ContainerShip.h"
#include "harbour/HarbourStock.h"
#include "platform/Vec.h"

namespace ferro::factories {
struct WorldDefinition;
}
namespace ferro::persistence {
class MyLiveTimer;
}

namespace ferro::harbour {

// The HUD's order button: the current ship's progress, or the wait until the next one docks.
struct XPButtonState {
    static constexpr float xOrder = -80;
    static constexpr float xWait = -10;

    std::string rewardText;
    bool orderVisible = true;
    bool waitVisible = false;
    // "in " and the readable time left, seconds included ("in 1m 30s").
    std::string waitText;
    float barFill = 0;
    std::string barText;
    float contentX = xOrder;
    // Counts the captain's pop-ins, each played when the button turns from the wait to an order.
    int captainPopIns = 0;
    // Counts every writing of the three texts, over all harbours: the HUD copies them only then.
    static inline std::uint64_t textWrites = 0;
};

// The overlay "CollectOrderOverlayPopUp": the captain waiting to hand over a full order's reward.
struct CollectOrderOverlayState {
    bool isOpen = false;
    bool background = false;
    bool collectButtonVisible = false;
};

// The world's harbour: a factory of the list that never produces. It owns the stock and the
// container ship and runs the orders: a play-time timer until the next ship docks, the ship
// filling up, and the collection of the order's stars.
class HarbourController : public factories::FactoryController, public factories::HarbourContents {
  public:
    static constexpr const char* kTypeName = "HarbourController";
    static constexpr const char* kCollectOverlayName = "CollectOrderOverlayPopUp";
    // How long the star icons fly from the collect button to the HUD; the stars are paid when
    // they land.
    static constexpr float kStarFlightSeconds = 0.5f;
    static constexpr float kCameraSeconds = 0.5f;

    HarbourController();
    ~HarbourController() override;

    // The stock and the ship's load, for the save.
    int StockAmountOf(int pProductID) const override { return harbourStock.GetAmountOfID(pProductID); }
    int OrderAmountOf(int pProductID) const override { return containerShip.GetAmountOfID(pProductID); }
    // The harbour gate unloads into the stock.
    logistics::ContainerReceiver* GateReceiver() override { return &harbourStock; }

    ContainerShip containerShip;
    HarbourStock harbourStock;
    platform::Vec3 collectFocusPoint;
    platform::Vec3 stockFullFocusPoint;
    std::unique_ptr<persistence::MyLiveTimer> harbourOrderTimer;

    // The world's ordered factory list (this harbour is its last entry) and its number.
    const std::vector<factories::FactoryConfig>* allFactoryConfigs = nullptr;
    int worldNumber = 1;

    XPButtonState orderButton;
    CollectOrderOverlayState collectOverlay;

    // Camera flights asked for by the harbour (point, seconds); the world's camera answers them.
    std::function<void(platform::Vec3, float)> onMoveCamera;
    // Closes every overlay; the popup manager answers it. The collect overlay's own state is
    // closed either way.
    std::function<void()> onCloseOverlays;

    // Takes the factory list, lanes, focus points and grid places from the world's data.
    void SetWorld(const factories::WorldDefinition& pWorld);

    // "HarbourOrder_" + the harbour's name + "_W" + world number.
    std::string GetOrderTimerKey() const;

    void InitHarbour();
    void InitOrder();
    // The order timer is in the first half of its wait: the collected order's ship is leaving.
    bool ShipSailsOut() const;
    void OrderCollect();
    void CheckLoadToShip(int pProductID);

    // The collect overlay's collect button, and a tap on its background (closes without paying).
    void CollectOrderButton();
    void CloseCollectOverlay();
    // Ends the collected order: the next order number, and the wait for the next ship.
    void CloseOrder();

    void UpdateOrderButton();
    void PressOrderButton();

    // The order timer's actions.
    void OnOrderTimerUpdate();
    void OnShipDocked();

    // A harbour never produces.
    void StartFactory(float pSkipSteps) override;
    void CheckProduction(float pSkipSteps) override;
    void InputProduct(logistics::Container* pContainer, bool pDirect, float pSkipSteps) override;
    void SetUnlockState(factories::FACTORYSTATE pState) override;

  private:
    // What the order button's texts were last made for.
    int shownReward_ = 0;
    std::int64_t shownWaitSeconds_ = -1;
};

}  // namespace ferro::harbour
