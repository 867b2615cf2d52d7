#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "logistics/ContainerReceiver.h"
#include "platform/Event.h"
#include "platform/Vec.h"

namespace ferro::core {
class Stepper;
}
namespace ferro::factories {
struct FactoryConfig;
}

namespace ferro::logistics {
class Container;
}  // namespace ferro::logistics

namespace ferro::platform {
class Scheduler;
}

namespace ferro::harbour {

class ContainerShip;
class HarbourController;

// The harbour's stock: a grid of container slots with a fixed capacity, filled by the harbour
// junction and emptied by selling or by loading the ship.
//
// Positions are map points: x across the grid, y its depth, z its height.
class HarbourStock : public logistics::ContainerReceiver {
  public:
    // How long a cash icon flies from a sold container to the HUD counter; the cash is credited
    // when it lands.
    static constexpr float kCashFlightSeconds = 0.5f;

    HarbourStock();
    ~HarbourStock() override;
    HarbourStock(const HarbourStock&) = delete;
    HarbourStock& operator=(const HarbourStock&) = delete;

    std::vector<logistics::Container*> allContainers;
    int maxContainers = 25;
    int containersPerRow = 5;
    float gridRowWidth = 0.61f;
    int maxRows = 10;
    platform::Vec3 origin;  // map point of slot grid's local origin
    float gridLength = 0;   // drawn length of the grid picture

    // The harbour button: its text (count "/" capacity), and the elements shown only while the
    // stock holds a container.
    std::string stockText;
    // Counts every writing of the text, over all stocks: the HUD copies it only then.
    static inline std::uint64_t stockTextWrites = 0;
    bool updateElementsVisible = false;

    // Set up by the harbour before `Init`: the world's ordered factory list (for rebuilding and for
    // the containers' values), the world number (pool element names) and the harbour itself (order
    // collection once the ship is full).
    const std::vector<factories::FactoryConfig>* factoryConfigs = nullptr;
    int worldNumber = 1;
    HarbourController* harbourController = nullptr;

    // Replaces the value lookup by product; when empty, the first factory of the list making the
    // product is asked for its current sell price with bonuses.
    std::function<double(int)> sellPriceByID;

    static inline platform::Event<> OnStockUpdate;

    void Init(int pCapacity);
    bool IsHarbourFull() const { return static_cast<int>(allContainers.size()) >= maxContainers; }

    // What the harbour gate asks and hands over: the stock takes every product while it has room,
    // and a container handed over flies to its slot and counts as stocked when it lands.
    bool IsReceiving() const override { return true; }
    int GetContainerIndex(int pProductID) const override;
    bool NeedsInputProduct(int pProductID) const override;
    bool IsInputEmpty(const logistics::Container* pContainer) const override;
    void InputProduct(logistics::Container* pContainer, bool pDirect, float pSkipSteps) override;

    int GetAmountOfID(int pProductID) const;
    void AddContainer(logistics::Container* pContainer);
    platform::Vec3 GetContainerWorldPosition(const logistics::Container* pContainer) const;
    void SetContainer(logistics::Container* pContainer);

    void SellAllContainers(double pMultiplier);
    void SellAllToShip(ContainerShip& pShip);
    void LoadAllToShip(ContainerShip& pShip);
    void LoadToShip(ContainerShip& pShip, int pProductID);

    void ReCalculateContainerPositions();
    void UpdateStockText();
    void CallOnStockUpdate() { OnStockUpdate.Raise(); }

    // What one container of the product is worth now; 0 when no factory makes it.
    double GetValueOfID(int pProductID) const;
    double GetContainerValue(const logistics::Container* pContainer) const;
    // The current sell price with bonuses of the first factory in the list making the product
    // (the harbour itself never counts); 0 when none does.
    static double GetSellPriceByID(const std::vector<factories::FactoryConfig>& pConfigs, int pProductID);

    // Slot i's position in the grid, local to the stock (also used by the ship's grid).
    static platform::Vec3 SlotPosition(int pIndex, int pCapacity, int pPerRow, int pMaxRows, float pWidth);
    // Rows shown for a capacity: min(maxRows, ceil(capacity / perRow)).
    static int RowsShown(int pCapacity, int pPerRow, int pMaxRows);

  private:
    enum class LOADMODE { SELL, ALL, PRODUCT };
    void LoadShip(ContainerShip& pShip, LOADMODE pMode, int pProductID);
    int IndexOf(const logistics::Container* pContainer) const;
    bool RemoveFromList(const logistics::Container* pContainer);

    platform::Event<>::Handle buttonSubscription_ = 0;
    // Steppers that finish a ship loading, each for the ship it loads; finished ones are reused.
    struct LoadFinish {
        ContainerShip* ship = nullptr;
        std::unique_ptr<core::Stepper> stepper;
    };
    std::vector<std::unique_ptr<LoadFinish>> loadFinishes_;
    // A sale of one container waiting for its moment: the delayed call names its place here, so
    // that it is small enough for the call to hold without memory of its own.
    struct PendingSale {
        logistics::Container* container = nullptr;
        double price = 0;
        platform::Scheduler* scheduler = nullptr;
    };
    std::size_t KeepSale(const PendingSale& pSale);
    // The sale at pSlot, whose place is free again.
    PendingSale TakeSale(std::size_t pSlot);
    std::vector<PendingSale> pendingSales_;
    std::vector<std::size_t> freeSales_;
};

}  // namespace ferro::harbour
