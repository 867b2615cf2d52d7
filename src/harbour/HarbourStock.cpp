/*
 * Keeps the containers waiting at the harbour and moves them on, either sold for cash or loaded
 * onto the ship. A container's index in the list is its slot, so taking one out shifts those
 * behind it until ReCalculateContainerPositions lays them out again. Arrivals and ship loads
 * change the list at once and animate afterwards, while a plain sale takes each container out only
 * when its turn comes. Init has to run first, with the factory list and world number set, because
 * it rebuilds the saved stock and sets the capacity.
 */
#include "harbour/HarbourStock.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "core/GameManager.h"
#include "core/Singleton.h"
#include "core/Stepper.h"
#include "economy/ValueLibrary.h"
#include "factories/FactoryController.h"
#include "factories/WorldDefinition.h"
#include "goals/AchievementManager.h"
#include "harbour/ContainerShip.h"
#include "harbour/HarbourController.h"
#include "logistics/Container.h"
#include "logistics/GamePool.h"
#include "platform/Scheduler.h"

namespace ferro::harbour {

using logistics::Container;
using logistics::CONTAINERPLACE;
using logistics::GamePool;
using logistics::RETURNREASON;

namespace {

constexpr float kStockScale = 0.75f;
constexpr float kSellSpacingSeconds = 0.15f;
constexpr float kReLayoutSpacingSeconds = 0.2f;
// Counted in steps, not in seconds like the spacings above: the fourth container of a load starts
// 45 steps after the first.
constexpr float kShipFlightSpacingSteps = 15;

int UnloadTime() {
    const economy::ValueLibrary* library = core::Singleton<economy::ValueLibrary>::Instance();
    return library != nullptr ? library->unloadTime : 100;
}

}  // namespace

HarbourStock::HarbourStock() = default;

HarbourStock::~HarbourStock() {
    if (buttonSubscription_ != 0) OnStockUpdate.Unsubscribe(buttonSubscription_);
}

// Rounds up to whole rows, so 26 containers at 5 per row need 6, and stops at pMaxRows; a negative
// capacity gives 0.
int HarbourStock::RowsShown(int pCapacity, int pPerRow, int pMaxRows) {
    if (pPerRow <= 0) return 0;
    const int rows = (pCapacity + pPerRow - 1) / pPerRow;
    return std::min(pMaxRows, std::max(0, rows));
}

// Maps a list index, which must not be negative, to a place relative to the grid origin. With 5
// per row, 10 rows, a capacity of 60 and width w, index 53 is in layer 1 with j = 3, so column 3
// and row 0: x is -4w + 3w = -w, y is 9w and z is w.
platform::Vec3 HarbourStock::SlotPosition(int pIndex, int pCapacity, int pPerRow, int pMaxRows,
                                          float pWidth) {
    if (pPerRow <= 0 || pMaxRows <= 0) return {};
    const int rowsShown = RowsShown(pCapacity, pPerRow, pMaxRows);
    const int perLayer = pMaxRows * pPerRow;
    const int layer = pIndex / perLayer;
    const int j = pIndex - layer * perLayer;
    const int column = j % pPerRow;
    const int row = j / pPerRow;
    // Rows fill from the back to the front, each from the left; full layers stack upwards.
    return {-pWidth * static_cast<float>(pPerRow - 1) + pWidth * static_cast<float>(column),
            pWidth * static_cast<float>(rowsShown - 1) - pWidth * static_cast<float>(row),
            pWidth * static_cast<float>(layer)};
}

void HarbourStock::Init(int pCapacity) {
    allContainers.clear();
    maxContainers = pCapacity;
    gridLength = gridRowWidth * static_cast<float>(RowsShown(maxContainers, containersPerRow, maxRows));

    // Rebuilt in list order, so the saved counts come back grouped by product; the harbour is the
    // last entry and holds nothing.
    if (factoryConfigs != nullptr && !factoryConfigs->empty()) {
        GamePool* pool = core::Singleton<GamePool>::Instance();
        const std::string poolName = "Container_W" + std::to_string(worldNumber);
        int i = 0;
        for (std::size_t f = 0; f + 1 < factoryConfigs->size(); ++f) {
            factories::FactoryController* factory = (*factoryConfigs)[f].factoryController;
            if (factory == nullptr) continue;
            for (int n = 0; n < factory->stockSize; ++n) {
                // This leaves only the inner loop, but i stays at the limit, so later products add
                // nothing: with room for 25 and saved counts of 20 and 10, the second gets 5.
                if (i >= maxContainers || pool == nullptr) break;
                Container* container = pool->TakeContainer(poolName);
                if (container == nullptr) break;
                container->SetContainer(factory->factoryProductionValues.outputProductID);
                container->place = CONTAINERPLACE::STOCK;
                container->parent = nullptr;
                allContainers.push_back(container);
                container->position = GetContainerWorldPosition(container);
                container->scale = kStockScale;
                ++i;
                CallOnStockUpdate();
            }
        }
    }

    // Subscribed once even if Init runs again. On the first run the notices above came too early
    // for this listener, so the one below is what sets updateElementsVisible.
    if (buttonSubscription_ == 0)
        buttonSubscription_ =
            OnStockUpdate.Subscribe([this] { updateElementsVisible = !allContainers.empty(); });
    CallOnStockUpdate();
    UpdateStockText();
}

int HarbourStock::GetAmountOfID(int pProductID) const {
    int count = 0;
    for (const Container* container : allContainers)
        if (container->containerLoad.id == pProductID) ++count;
    return count;
}

void HarbourStock::AddContainer(Container* pContainer) {
    if (pContainer == nullptr) return;
    pContainer->place = CONTAINERPLACE::STOCK;
    allContainers.push_back(pContainer);
    CallOnStockUpdate();
}

// The stock does not sort by product: there is one input index for all of them, and the two checks
// below ask only whether there is room.
int HarbourStock::GetContainerIndex(int pProductID) const {
    (void)pProductID;
    return 0;
}

bool HarbourStock::NeedsInputProduct(int pProductID) const {
    (void)pProductID;
    return !IsHarbourFull();
}

bool HarbourStock::IsInputEmpty(const Container* pContainer) const {
    (void)pContainer;
    return !IsHarbourFull();
}

void HarbourStock::InputProduct(Container* pContainer, bool pDirect, float pSkipSteps) {
    (void)pDirect;
    (void)pSkipSteps;
    if (pContainer == nullptr) return;
    pContainer->place = CONTAINERPLACE::STOCK;
    // Listed before the flight starts, so the container already holds its slot and the next
    // arrival is given the one after it.
    AddContainer(pContainer);
    const economy::ValueLibrary* values = core::Singleton<economy::ValueLibrary>::Instance();
    const float steps = static_cast<float>(values != nullptr ? values->unloadTime : 100);
    // The flight aims at the slot held now; SetContainer works the place out again on landing,
    // since containers in front may have left meanwhile.
    pContainer->MoveContainer(steps, GetContainerWorldPosition(pContainer), [this, pContainer] {
        if (logistics::GamePool* pool = core::Singleton<logistics::GamePool>::Find()) ++pool->ledger.stocked;
        SetContainer(pContainer);
    });
}

int HarbourStock::IndexOf(const Container* pContainer) const {
    const auto it = std::find(allContainers.begin(), allContainers.end(), pContainer);
    return it == allContainers.end() ? -1 : static_cast<int>(it - allContainers.begin());
}

bool HarbourStock::RemoveFromList(const Container* pContainer) {
    const auto it = std::find(allContainers.begin(), allContainers.end(), pContainer);
    if (it == allContainers.end()) return false;
    allContainers.erase(it);
    return true;
}

platform::Vec3 HarbourStock::GetContainerWorldPosition(const Container* pContainer) const {
    int index = IndexOf(pContainer);
    // A container not in the stock would take the next free slot.
    if (index < 0) index = static_cast<int>(allContainers.size());
    return origin + SlotPosition(index, maxContainers, containersPerRow, maxRows, gridRowWidth);
}

void HarbourStock::SetContainer(Container* pContainer) {
    if (pContainer == nullptr) return;
    pContainer->parent = nullptr;
    pContainer->position = GetContainerWorldPosition(pContainer);
    pContainer->scale = kStockScale;
    pContainer->rotation = 0;
    UpdateStockText();
    if (auto* reports = goals::Reports()) reports->ReportHarbourInput(pContainer->containerLoad.id, 1);
}

// The first producing entry with this output decides the price; a product without one is worth 0.
double HarbourStock::GetSellPriceByID(const std::vector<factories::FactoryConfig>& pConfigs, int pProductID) {
    for (const factories::FactoryConfig& config : pConfigs) {
        const factories::FactoryController* factory = config.factoryController;
        if (factory == nullptr || factory->isHarbour) continue;
        if (factory->factoryProductionValues.outputProductID == pProductID)
            return factory->GetSellPrice(true);
    }
    return 0;
}

double HarbourStock::GetValueOfID(int pProductID) const {
    if (sellPriceByID) return sellPriceByID(pProductID);
    return factoryConfigs != nullptr ? GetSellPriceByID(*factoryConfigs, pProductID) : 0;
}

double HarbourStock::GetContainerValue(const Container* pContainer) const {
    return pContainer != nullptr ? GetValueOfID(pContainer->containerLoad.id) : 0;
}

void HarbourStock::SellAllContainers(double pMultiplier) {
    platform::Scheduler* scheduler = core::Singleton<platform::Scheduler>::Instance();
    if (scheduler == nullptr) return;

    int n = 0;
    for (int i = static_cast<int>(allContainers.size()) - 1; i >= 0; --i) {
        Container* container = allContainers[static_cast<std::size_t>(i)];
        // The price is fixed when the sale is asked for, unlike a sale to the ship, which reads it
        // when the cash lands.
        const double price = GetContainerValue(container) * pMultiplier;
        // The callback carries a slot number rather than a pointer, because pendingSales_ may
        // reallocate as more sales are added.
        const std::size_t slot = KeepSale(PendingSale{container, price, scheduler});
        scheduler->DelayedCall(static_cast<float>(n) * kSellSpacingSeconds, [this, slot] {
            // Taken before the check below, so the slot is freed even when the container has
            // already gone.
            const PendingSale sale = TakeSale(slot);
            // Already gone to the ship or sold by an earlier sale: nothing to pay twice.
            if (!RemoveFromList(sale.container)) return;
            // The container may still be flying in from the gate, so its move is cancelled before
            // the pool gets it back.
            sale.container->CancelMove();
            if (GamePool* pool = core::Singleton<GamePool>::Instance())
                pool->ReturnContainer(sale.container, RETURNREASON::SOLD);
            const double paid = sale.price;
            sale.scheduler->DelayedCall(kCashFlightSeconds, [this, paid] {
                if (auto* game = core::Singleton<core::GameManager>::Instance()) game->EarnCash(paid, true);
                UpdateStockText();
            });
        });
        ++n;
    }
    // Falls after the last removal: 10 sales leave between 0 and 1.35 seconds, and what remains is
    // laid out at 2.0.
    scheduler->DelayedCall(static_cast<float>(n) * kReLayoutSpacingSeconds,
                           [this] { ReCalculateContainerPositions(); });
    if (auto* reports = goals::Reports()) reports->ReportSellStock(n);
}

// Reuses the last freed slot and grows the list only when none is free, so its size is the largest
// number of sales that were waiting at once.
std::size_t HarbourStock::KeepSale(const PendingSale& pSale) {
    if (freeSales_.empty()) {
        pendingSales_.push_back(pSale);
        return pendingSales_.size() - 1;
    }
    const std::size_t slot = freeSales_.back();
    freeSales_.pop_back();
    pendingSales_[slot] = pSale;
    return slot;
}

// Must be called once per KeepSale: a second call would list the slot as free twice and let two
// later sales share it.
HarbourStock::PendingSale HarbourStock::TakeSale(std::size_t pSlot) {
    const PendingSale sale = pendingSales_[pSlot];
    pendingSales_[pSlot] = PendingSale{};
    freeSales_.push_back(pSlot);
    return sale;
}

void HarbourStock::SellAllToShip(ContainerShip& pShip) {
    // The product id is read only in PRODUCT mode, so the 0 has no effect here.
    LoadShip(pShip, LOADMODE::SELL, 0);
}

void HarbourStock::LoadAllToShip(ContainerShip& pShip) {
    LoadShip(pShip, LOADMODE::ALL, 0);
}

void HarbourStock::LoadToShip(ContainerShip& pShip, int pProductID) {
    LoadShip(pShip, LOADMODE::PRODUCT, pProductID);
}

void HarbourStock::LoadShip(ContainerShip& pShip, LOADMODE pMode, int pProductID) {
    platform::Scheduler* scheduler = core::Singleton<platform::Scheduler>::Instance();
    const int unloadTime = UnloadTime();

    int taken = 0;
    for (int i = static_cast<int>(allContainers.size()) - 1; i >= 0; --i) {
        // Asked again for each container, as AddContainer raises the ship's count: at 38 of 40,
        // two are taken and the loop ends.
        if (!pShip.ShipNeeds()) break;
        Container* container = allContainers[static_cast<std::size_t>(i)];
        if (pMode == LOADMODE::PRODUCT && container->containerLoad.id != pProductID) continue;

        const int k = taken;
        // Going backwards, the erase leaves the lower indices still to be visited unchanged. Once
        // off this list, the container is not found by a pending sale, which then pays nothing.
        allContainers.erase(allContainers.begin() + i);
        pShip.AddContainer(container);
        ContainerShip* ship = &pShip;
        container->MoveContainer(
            static_cast<float>(unloadTime), pShip.GetContainerWorldPosition(container),
            [this, ship, container] {
                ship->SetContainer(container);
                UpdateStockText();
            },
            kShipFlightSpacingSteps * static_cast<float>(k));

        if (pMode == LOADMODE::SELL && scheduler != nullptr) {
            // The value is read when the cash lands, so a price rise in between is paid.
            const int productID = container->containerLoad.id;
            scheduler->DelayedCall(static_cast<float>(k) * kSellSpacingSeconds + kCashFlightSeconds,
                                   [this, productID] {
                                       if (auto* game = core::Singleton<core::GameManager>::Instance())
                                           game->EarnCash(GetValueOfID(productID), true);
                                   });
        }
        ++taken;
    }

    // Ends after the last landing: with an unload time of 100 and 3 taken, the last one starts at
    // 30 and lands at 130, and this runs out at 145.
    const float finishSteps =
        static_cast<float>(unloadTime) + kShipFlightSpacingSteps * static_cast<float>(taken);
    LoadFinish* finish = nullptr;
    for (const std::unique_ptr<LoadFinish>& candidate : loadFinishes_) {
        // A running finish belongs to an earlier load, and restarting it would lose that load's
        // closing step, so only one that has ended is reused.
        if (!candidate->stepper->running) {
            finish = candidate.get();
            break;
        }
    }
    if (finish != nullptr) {
        finish->ship = &pShip;
        finish->stepper->Restart(finishSteps);
    } else {
        // Held by pointer so that the object stays put when loadFinishes_ grows, since the
        // callback keeps its address. The ship is read through it, so a reused finish can serve a
        // different ship.
        loadFinishes_.push_back(std::make_unique<LoadFinish>());
        finish = loadFinishes_.back().get();
        finish->ship = &pShip;
        finish->stepper = std::make_unique<core::Stepper>(
            finishSteps, false,
            [this, finish] {
                ReCalculateContainerPositions();
                // Checked here rather than in the loop above, so the overlay waits until this
                // load's containers have flown.
                if (static_cast<int>(finish->ship->allContainers.size()) >= finish->ship->containerGoal &&
                    harbourController != nullptr)
                    harbourController->OrderCollect();
            },
            nullptr);
    }

    if (pMode == LOADMODE::SELL)
        if (auto* reports = goals::Reports()) reports->ReportSellStock(taken);
}

void HarbourStock::ReCalculateContainerPositions() {
    // Closes the gaps left by containers taken from the middle, as loading a single product does.
    for (Container* container : allContainers) {
        // One still flying in lands on the slot of its index at arrival.
        if (container->IsMoving()) continue;
        container->position = GetContainerWorldPosition(container);
    }
    CallOnStockUpdate();
}

void HarbourStock::UpdateStockText() {
    // The count is the list's size, so a container still flying in is already included.
    stockText = std::to_string(allContainers.size()) + "/" + std::to_string(maxContainers);
    ++stockTextWrites;
}

}  // namespace ferro::harbour
