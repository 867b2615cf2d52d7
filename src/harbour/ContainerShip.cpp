#include "harbour/ContainerShip.h"

#include <algorithm>
#include <charconv>
#include <cstddef>
#include <string>

#include "core/GameManager.h"
#include "core/Singleton.h"
#include "economy/ValueLibrary.h"
#include "factories/FactoryController.h"
#include "factories/FactoryControllerShared.h"
#include "factories/WorldDefinition.h"
#include "goals/AchievementManager.h"
#include "harbour/HarbourController.h"
#include "harbour/HarbourStock.h"
#include "logistics/Container.h"
#include "logistics/GamePool.h"
#include "logistics/TrackSegment.h"
#include "persistence/MyLiveTimer.h"

namespace ferro::harbour {

using logistics::Container;
using logistics::CONTAINERPLACE;
using logistics::GamePool;
using logistics::RETURNREASON;
using logistics::TrackSegment;

namespace {
constexpr float kShipHeight = 1;
}

int ContainerShip::GetContainerGoal(int pOrderNumber, int pContainersPerRow) {
    const economy::ValueLibrary* library = core::Singleton<economy::ValueLibrary>::Instance();
    // Asked for on every frame the new ship sails in: the defaults are made once, not each time.
    static const economy::ValueLibrary kDefaults;
    const economy::ValueLibrary& values = library != nullptr ? *library : kDefaults;
    const double curve = economy::ValueLibrary::GetAmountMegaCoins(pOrderNumber, values.orderParameters);
    int goal = static_cast<int>(
        std::min(curve + static_cast<double>(values.minOrder), static_cast<double>(values.maxOrder)));
    // A ship always fills at least one whole row.
    goal = std::max(goal, pContainersPerRow);
    return goal;
}

int ContainerShip::GoalFor(int pOrderNumber) {
    // The arriving ship starts its order again on every frame of its way in: the curve is worked
    // out again only when one of its inputs changed.
    const economy::ValueLibrary* library = factories::controller::Library();
    GoalInputs inputs;
    inputs.orderNumber = pOrderNumber;
    inputs.perRow = containersPerRow;
    inputs.fromLibrary = library != nullptr;
    if (library != nullptr) {
        inputs.minOrder = library->minOrder;
        inputs.maxOrder = library->maxOrder;
        inputs.curve = library->orderParameters;
    }
    if (!goalKnown_ || !(goalInputs_ == inputs)) {
        goal_ = GetContainerGoal(pOrderNumber, containersPerRow);
        goalInputs_ = inputs;
        goalKnown_ = true;
    }
    return goal_;
}

void ContainerShip::InitShip(bool pFromSave) {
    // A previous load is never dropped silently: its containers go back to the pool.
    if (!allContainers.empty()) EmptyShip();

    const core::GameManager* game = factories::controller::Game();
    containerGoal = GoalFor(game != nullptr ? game->orderNumber : 0);
    gridRows = HarbourStock::RowsShown(containerGoal, containersPerRow, maxRows);
    gridLength = gridRowWidth * static_cast<float>(gridRows);
    hullLength = shipMinWidth + static_cast<float>(std::max(0, gridRows - shipMinRow)) * shipRowWidth;

    if (pFromSave) {
        GamePool* pool = core::Singleton<GamePool>::Instance();
        const std::string poolName = "Container_W" + std::to_string(worldNumber);
        if (factoryConfigs != nullptr && !factoryConfigs->empty()) {
            int i = 0;
            for (std::size_t f = 0; f + 1 < factoryConfigs->size(); ++f) {
                factories::FactoryController* factory = (*factoryConfigs)[f].factoryController;
                if (factory == nullptr) continue;
                for (int n = 0; n < factory->orderSize; ++n) {
                    if (i >= containerGoal || pool == nullptr) break;
                    Container* container = pool->TakeContainer(poolName);
                    if (container == nullptr) break;
                    container->SetContainer(factory->factoryProductionValues.outputProductID);
                    container->place = CONTAINERPLACE::SHIP;
                    container->parent = nullptr;
                    allContainers.push_back(container);
                    container->position = GetContainerWorldPosition(container);
                    container->scale = containerScale;
                    ++i;
                }
            }
        }
        ForgetSavedLoad();
        isShipInHarbour = true;
    }

    UpdateShipName();
    if (static_cast<int>(allContainers.size()) >= containerGoal && containerGoal > 0 &&
        harbourController != nullptr)
        harbourController->OrderCollect();
}

void ContainerShip::ForgetSavedLoad() {
    // The counts are used once; a later save writes the ship's real load.
    if (factoryConfigs == nullptr) return;
    for (const factories::FactoryConfig& config : *factoryConfigs)
        if (config.factoryController != nullptr) config.factoryController->orderSize = 0;
}

bool ContainerShip::ShipNeeds() const {
    const persistence::MyLiveTimer* timer =
        harbourController != nullptr ? harbourController->harbourOrderTimer.get() : nullptr;
    if (timer != nullptr && timer->IsLoadedAndRunning()) return false;
    return isShipInHarbour && static_cast<int>(allContainers.size()) < containerGoal;
}

void ContainerShip::AddContainer(Container* pContainer) {
    if (pContainer == nullptr) return;
    pContainer->place = CONTAINERPLACE::SHIP;
    allContainers.push_back(pContainer);
}

int ContainerShip::IndexOf(const Container* pContainer) const {
    const auto it = std::find(allContainers.begin(), allContainers.end(), pContainer);
    return it == allContainers.end() ? static_cast<int>(allContainers.size())
                                     : static_cast<int>(it - allContainers.begin());
}

platform::Vec3 ContainerShip::GetContainerWorldPosition(const Container* pContainer) const {
    PlaceForDrawing();
    return mapPosition + gridOffset +
           HarbourStock::SlotPosition(IndexOf(pContainer), containerGoal, containersPerRow, maxRows,
                                      gridRowWidth);
}

void ContainerShip::SetContainer(Container* pContainer) {
    if (pContainer == nullptr) return;
    pContainer->parent = nullptr;
    pContainer->position = GetContainerWorldPosition(pContainer);
    pContainer->scale = containerScale;
    pContainer->rotation = 0;
    UpdateShipName();
    if (harbourController != nullptr) harbourController->UpdateOrderButton();
    if (auto* reports = goals::Reports()) reports->ReportShipInput(pContainer->containerLoad.id, 1);
}

int ContainerShip::GetAmountOfID(int pProductID) const {
    // Away from the dock the ship carries an order already collected: nothing of it is open.
    if (!isShipInHarbour) return 0;
    int count = 0;
    for (const Container* container : allContainers)
        if (container->containerLoad.id == pProductID) ++count;
    return count;
}

void ContainerShip::SetShipOnTrack(float pFraction) {
    if (pFraction >= 0.5f) {
        // The loaded ship leaves; it keeps its containers until the next one starts to arrive.
        onInTrack = false;
        trackFraction = 1.0f - 2.0f * (pFraction - 0.5f);
    } else {
        EmptyShip();
        InitShip(false);
        visible = true;
        onInTrack = true;
        trackFraction = 1.0f - 2.0f * pFraction;
    }
    placePending_ = true;
}

void ContainerShip::PlaceForDrawing() const {
    if (!placePending_) return;
    placePending_ = false;
    const TrackSegment* lane = onInTrack ? inTrack : outTrack;
    const platform::Vec3 point =
        lane != nullptr ? lane->GetPointOnPathPercent(trackFraction) : platform::Vec3{};
    mapPosition = {point.x, point.y, kShipHeight};
    scenePosition = isometric.ToScene(mapPosition);
    PlaceLoadedContainers();
}

void ContainerShip::PlaceLoadedContainers() const {
    // Each container's slot is its place in the list, counted here rather than searched for one by
    // one.
    // The slots stay put while the ship sails; they are laid out again when the load or the goal
    // changes.
    const SlotLayout layout{containerGoal, containersPerRow, maxRows, gridRowWidth};
    if (slotOffsets_.size() != allContainers.size() || !(slotLayout_ == layout)) {
        slotOffsets_.resize(allContainers.size());
        for (std::size_t i = 0; i < slotOffsets_.size(); ++i)
            slotOffsets_[i] = HarbourStock::SlotPosition(static_cast<int>(i), containerGoal, containersPerRow,
                                                         maxRows, gridRowWidth);
        slotLayout_ = layout;
    }
    const platform::Vec3 base = mapPosition + gridOffset;
    for (std::size_t i = 0; i < allContainers.size(); ++i) {
        Container* container = allContainers[i];
        if (container->IsMoving()) continue;
        container->position = base + slotOffsets_[i];
    }
}

void ContainerShip::EmptyShip() {
    if (allContainers.empty()) return;
    GamePool* pool = core::Singleton<GamePool>::Instance();
    for (Container* container : allContainers) {
        container->CancelMove();
        if (pool != nullptr) pool->ReturnContainer(container, RETURNREASON::SHIPPED);
    }
    allContainers.clear();
    UpdateShipName();
}

void ContainerShip::UpdateShipName() {
    // Asked for on every frame the ship sails in: the text is made only when a number in it changes.
    if (nameKnown_ && nameCount_ == allContainers.size() && nameGoal_ == containerGoal) return;
    nameKnown_ = true;
    nameCount_ = allContainers.size();
    nameGoal_ = containerGoal;
    char text[48];
    char* end = std::to_chars(text, text + 20, allContainers.size()).ptr;
    *end++ = '/';
    end = std::to_chars(end, text + sizeof text, containerGoal).ptr;
    const std::size_t length = static_cast<std::size_t>(end - text);
    if (shipName.size() != length || shipName.compare(0, length, text, length) != 0)
        shipName.assign(text, length);
}

}  // namespace ferro::harbour
