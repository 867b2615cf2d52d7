/*
 * Runs the production cycle of resource sites and factories. StartFactory or a delivered input
 * leads to CheckProduction, which starts a run on the stepper; its ticks grow the box, and its end
 * sends the box onto a vehicle and pays for it. A resource site needs no inputs, uses a fresh
 * truck per box and starts again once that is loaded. A factory waits until its inputs are full,
 * empties them when the run ends and normally uses the truck it keeps. isProducing and
 * outputContainer together hold back a new run, also while a box waits for room on the road.
 */
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

#include "core/App.h"
#include "core/Bonuses.h"
#include "core/ToolCollection.h"
#include "factories/FactoryController.h"
#include "factories/FactoryControllerShared.h"
#include "factories/TutorialGates.h"
#include "goals/AchievementManager.h"
#include "logistics/ConnectorFactory.h"
#include "logistics/Container.h"
#include "logistics/GamePool.h"
#include "logistics/TrackElement.h"
#include "logistics/Vehicle.h"
#include "platform/Bits.h"
#include "platform/Scheduler.h"

// The production cycle: runs, inputs, the way out of a produced box and its pay.
namespace ferro::factories {

using namespace controller;

namespace {

logistics::GamePool* Pool() {
    return core::Singleton<logistics::GamePool>::Instance();
}

std::string ContainerName() {
    return "Container_W" + std::to_string(WorldNumber());
}
std::string VehicleName() {
    return "Car_W" + std::to_string(WorldNumber());
}

// A box of the factory making product 2 carries product 3 one time in five.
int BoxProduct(int pOutputProductID) {
    // The random number is drawn only for product 2, so other factories leave the sequence alone.
    // A draw of 0.79 gives product 2, a draw of 0.8 gives product 3.
    if (pOutputProductID != 2) return pOutputProductID;
    return core::App::Current()->random().Value01() < 0.8 ? 2 : 3;
}

// The point a container flies to on a vehicle: its first cargo place.
const logistics::AttachPoint* CargoPlace(const logistics::Vehicle* pVehicle) {
    return pVehicle->containerPositions.empty() ? nullptr : pVehicle->containerPositions.front().get();
}

// Compares addresses and never reads pVehicle, so it can be asked about a vehicle that is already
// gone. Without a pool no vehicle counts as in use.
bool IsInUse(const logistics::Vehicle* pVehicle) {
    const logistics::GamePool* pool = Pool();
    if (pool == nullptr) return false;
    const auto& inUse = pool->VehiclesInUse();
    return std::find(inUse.begin(), inUse.end(), pVehicle) != inUse.end();
}

// Flies a container onto a vehicle and attaches it there. A vehicle that left the world while the
// box was in the air loses the box with it.
void LoadOntoVehicle(logistics::Container* pContainer, logistics::Vehicle* pVehicle, float pSteps,
                     float pDelay, std::function<void()> pThen) {
    // Runs when the flight ends. IsInUse has to come before IsDespawning, which is called on the
    // vehicle itself. pThen is called even when the box was lost, because a resource site waits
    // for it to produce again.
    auto arrive = [pContainer, pVehicle, then = std::move(pThen)]() {
        if (IsInUse(pVehicle) && !pVehicle->IsDespawning()) {
            pVehicle->SetContainer(pContainer);
        } else if (logistics::GamePool* pool = Pool()) {
            pool->ReturnContainer(pContainer, logistics::RETURNREASON::ROAD_END);
        }
        if (then) then();
    };
    if (const logistics::AttachPoint* place = CargoPlace(pVehicle))
        pContainer->MoveContainer(pSteps, place, std::move(arrive), pDelay);
    else
        pContainer->MoveContainer(pSteps, pVehicle->MapPoint(), std::move(arrive), pDelay);
}

}  // namespace

// A factory without inputs counts as a resource site even if isResource is false, since
// AllInputsFull would let it through at once on the factory path.
bool FactoryController::IsResourceSite() const {
    return isResource || factoryProductionValues.inputProducts.empty();
}

bool FactoryController::AllInputsFull() const {
    for (const auto& input : factoryProductionValues.inputProducts)
        if (input.inputAmount <= 0) return false;
    return true;
}

// The timing record wins while its time is above 0, so a new level or booster changes the length
// of runs only once the record is rebuilt. The fallback is rounded to whole steps: 249.6 becomes
// 250.
float FactoryController::GetRunProductionSteps() const {
    // A factory unlocked since the last idle calculation has no timing record yet.
    if (const FactoryAreaManager* area = Area())
        if (const IdleFactory* record = area->GetIdleFactory(this))
            if (record->productionTime > 0) return record->productionTime;
    return static_cast<float>(std::nearbyint(GetProductionTime(productionLevel, true)));
}

void FactoryController::StartFactory(float pSkipSteps) {
    PlaceOrders();
    CheckProduction(std::nearbyint(pSkipSteps));
    RefreshButtonTexts();
    if (IsResourceSite()) view.productionAnimation = true;
}

// Puts an order with the supplier of an empty slot. Orders are matched by target factory and not
// by product, so two slots fed by the same supplier, as products 2 and 3 can be, lead to one
// order.
void FactoryController::PlaceOrders() {
    for (std::size_t i = 0; i < factoryProductionValues.inputProducts.size() && i < inputSets.size(); ++i) {
        if (factoryProductionValues.inputProducts[i].inputAmount > 0) continue;
        FactoryController* supplier = inputSets[i].motherFactory;
        if (supplier == nullptr) continue;
        const bool ordered =
            std::any_of(supplier->_factoryOrders.begin(), supplier->_factoryOrders.end(),
                        [this](const FactoryOrder& pOrder) { return pOrder.targetFactory == this; });
        if (ordered || static_cast<int>(stockContainers.size()) >= stockSize) continue;
        supplier->_factoryOrders.push_back({supplier->factoryProductionValues.outputProductID, this});
        supplier->CheckProduction(0);
    }
}

void FactoryController::CheckProduction(float pSkipSteps) {
    // This guard lets callers ask at any time: a locked or busy factory ignores the call.
    if (state != FACTORYSTATE::UNLOCKED || isProducing) return;
    if (IsResourceSite()) {
        if (outputContainer != nullptr)
            StartResourceTruck();
        else
            StartResourceProduction(pSkipSteps);
        return;
    }
    if (!AllInputsFull()) {
        view.productionAnimation = false;
        return;
    }
    // A box still waiting for the road blocks the next run even though isProducing is already
    // false; RetryOutputSoon calls back here once it has left.
    if (CheckTutorial("AUTOPRODUCTION") && outputContainer == nullptr) StartFactoryProduction(pSkipSteps);
}

void FactoryController::InputProduct(logistics::Container* pContainer, bool pDirect, float pSkipSteps) {
    if (pContainer == nullptr) return;
    const FactoryProductionValues& values = factoryProductionValues;
    if (goals::AchievementManager* reports = goals::Reports())
        reports->ReportInputProduct(values.factoryID, values.outputProductID, 1);

    const int index = GetContainerIndex(pContainer->containerLoad.id);
    if (index < 0) return;
    const auto slot = static_cast<std::size_t>(index);
    if (inputSets.size() < values.inputProducts.size()) inputSets.resize(values.inputProducts.size());
    // The slot closes now, before any flight, so IsInputEmpty turns further boxes away. It also
    // counts as full for AllInputsFull from here on, while the box may still be in the air.
    factoryProductionValues.inputProducts[slot].inputAmount = 1;
    inputSets[slot].inputContainer = pContainer;
    pContainer->place = logistics::CONTAINERPLACE::FACTORY_SLOT;
    if (logistics::GamePool* pool = Pool()) ++pool->ledger.deliveredToFactories;

    const platform::Vec3 target = inputSets[slot].position;
    if (pDirect) {
        pContainer->parent = nullptr;
        pContainer->position = target;
        CheckProduction(pSkipSteps);
        return;
    }
    const economy::ValueLibrary* library = Library();
    const float steps = static_cast<float>(library != nullptr ? library->loadTime : 100);
    pContainer->MoveContainer(steps, target, [this, pContainer, target, pSkipSteps]() {
        pContainer->position = target;
        CheckProduction(pSkipSteps);
    });
}

// A null container or a product the factory does not use gives false, the same answer as a full
// slot: either way there is no place for the box.
bool FactoryController::IsInputEmpty(const logistics::Container* pContainer) const {
    if (pContainer == nullptr) return false;
    const int index = GetContainerIndex(pContainer->containerLoad.id);
    if (index < 0) return false;
    return factoryProductionValues.inputProducts[static_cast<std::size_t>(index)].inputAmount <= 0;
}

int FactoryController::GetContainerIndex(int pProductID) const {
    const auto& inputs = factoryProductionValues.inputProducts;
    for (std::size_t i = 0; i < inputs.size(); ++i)
        if (inputs[i].productID == pProductID) return static_cast<int>(i);
    return -1;
}

bool FactoryController::NeedsInputProduct(int pID) const {
    return factoryProductionValues.NeedsProduct(pID);
}

logistics::TrackElement* FactoryController::GetOutputTrack() const {
    return outputTracks.empty() ? nullptr : outputTracks.front();
}

void FactoryController::SkipProductionSteps() {
    if (!productionStepper || !productionStepper->running) return;
    const economy::ValueLibrary* library = Library();
    const float seconds = static_cast<float>(library != nullptr ? library->productionSkipSteps : 5);
    productionStepper->SkipSteps(seconds);
    view.timerBarProgress = productionStepper->GetPercentComplete();
}

// The product is drawn here, at the start of the run, not when the box is finished. The box starts
// invisible at scale 0 and the first tick shows it. Without a pool the result is null and the run
// goes on without a box.
logistics::Container* FactoryController::CreateOutputContainer() {
    logistics::GamePool* pool = Pool();
    if (pool == nullptr) return nullptr;
    logistics::Container* container = pool->TakeContainer(ContainerName());
    container->SetContainer(BoxProduct(factoryProductionValues.outputProductID));
    container->place = logistics::CONTAINERPLACE::FACTORY_OUTPUT;
    container->parent = nullptr;
    container->position = outputPosition;
    container->scale = 0;
    container->visible = false;
    return container;
}

void FactoryController::StartResourceProduction(float pSkipSteps) {
    const float steps = GetRunProductionSteps();
    isProducing = true;
    outputContainer = CreateOutputContainer();
    view.productionAnimation = true;

    RunProduction(
        steps, pSkipSteps,
        [](void* pFactory) { static_cast<FactoryController*>(pFactory)->ResourceProductionDone(); },
        [](void* pFactory) { static_cast<FactoryController*>(pFactory)->ResourceProductionTick(); });
}

void FactoryController::ResourceProductionTick() {
    const float progress = productionStepper->GetPercentComplete();
    view.timerBarProgress = progress;
    view.outputBoxScale = std::min(progress, 1.0f);
    if (outputContainer != nullptr) {
        outputContainer->visible = true;
        outputContainer->scale = view.outputBoxScale;
    }
}

// isProducing stays true here: StartResourceTruck clears it once the box is loaded or lost. The
// pay does not wait for that, so a box held up at a full road is paid once, now.
void FactoryController::ResourceProductionDone() {
    view.productionAnimation = false;
    view.timerBarProgress = 0;
    core::App::Current()->audio().PlaySound("BoxFinished");
    StartResourceTruck();
    PayBox();
}

void FactoryController::StartResourceTruck() {
    logistics::GamePool* pool = Pool();
    logistics::Container* box = outputContainer;
    if (pool == nullptr || box == nullptr) return;
    logistics::TrackElement* road = GetOutputTrack();
    if (road == nullptr) {
        // Nowhere to send the box: it is lost, and the site goes on producing.
        outputContainer = nullptr;
        pool->ReturnContainer(box, logistics::RETURNREASON::ROAD_END);
        isProducing = false;
        return;
    }
    if (!road->EntryFree(logistics::Vehicle::kDefaultLength)) {
        // The road out is full to the gate: the box waits at the site, which produces no more.
        RetryOutputSoon();
        return;
    }
    logistics::Vehicle* vehicle = pool->TakeVehicle(VehicleName());
    vehicle->InitVehicle(road, 0);
    vehicle->velocity = vehicle->targetVelocity;
    vehicle->StartVehicle();

    outputContainer = nullptr;
    box->visible = true;
    box->scale = 1;
    view.outputBoxScale = 0;
    const economy::ValueLibrary* library = Library();
    const float loadSteps = static_cast<float>(library != nullptr ? library->loadTime : 100);
    const float unloadSteps = static_cast<float>(library != nullptr ? library->unloadTime : 100);
    // The flight is delayed by stockUnloadMultiplier times unloadTime: 2 times 100 gives 200
    // steps. The flight itself then takes loadTime steps.
    LoadOntoVehicle(box, vehicle, loadSteps, static_cast<float>(stockUnloadMultiplier) * unloadSteps,
                    [this]() {
                        // Must be cleared first, or CheckProduction would return at once and the
                        // site would stand still.
                        isProducing = false;
                        CheckProduction(0);
                    });
    view.outputDoorOpen = true;
    if (goals::AchievementManager* reports = goals::Reports()) reports->ReportVehicleStarted(this, vehicle);
}

void FactoryController::StartFactoryProduction(float pSkipSteps) {
    const float steps = GetRunProductionSteps();
    view.productionAnimation = true;
    isProducing = true;
    outputContainer = CreateOutputContainer();

    RunProduction(
        steps, pSkipSteps,
        [](void* pFactory) { static_cast<FactoryController*>(pFactory)->FactoryProductionDone(); },
        [](void* pFactory) { static_cast<FactoryController*>(pFactory)->FactoryProductionTick(); });
}

void FactoryController::FactoryProductionTick() {
    if (outputContainer == nullptr) return;
    const float progress = productionStepper->GetPercentComplete();
    view.timerBarProgress = progress;
    view.outputBoxScale = std::min(progress, 1.0f);
    // Inputs shrink as the product grows: at progress 0.3 the output box has scale 0.3 and the
    // inputs 0.7. The limits keep both scales between 0 and 1 if progress goes past 1.
    view.inputBoxScale = std::max(0.0f, 1.0f - progress);
    outputContainer->visible = true;
    outputContainer->scale = view.outputBoxScale;
    for (const auto& slot : inputSets)
        if (slot.inputContainer != nullptr) slot.inputContainer->scale = view.inputBoxScale;
}

// The inputs go first, so that waiting vehicles are asked again as soon as the slots are empty.
// isProducing becomes false even if the road is full; the box left in outputContainer then holds
// back the next run. No run is started here: that is left to the next CheckProduction, from a
// delivery or the retry.
void FactoryController::FactoryProductionDone() {
    view.productionAnimation = false;
    view.timerBarProgress = 0;
    UseInputs();
    core::App::Current()->audio().PlaySound("BoxFinished");
    CheckFactoryOutputTruck();
    isProducing = false;
    PayBox();
}

// pComplete and pTick are used only on the first call; Restart keeps those of that first run. The
// object must therefore not change between resource site and factory once it has produced.
void FactoryController::RunProduction(float pSteps, float pSkipSteps, core::Stepper::Direct pComplete,
                                      core::Stepper::Direct pTick) {
    // One stepper for every run: its actions never change, and a restart costs no allocation.
    const int forward = static_cast<int>(std::nearbyint(pSkipSteps));
    if (productionStepper)
        productionStepper->Restart(pSteps, 0.0f, forward);
    else
        productionStepper =
            std::make_unique<core::Stepper>(pSteps, false, pComplete, pTick, this, 0.0f, forward);
}

void FactoryController::RetryOutputSoon() {
    auto retry = [this] {
        // The state is checked again because it may have changed during the wait. If the road is
        // still full, both branches schedule another try, so this repeats about every 0.1 seconds
        // until the box is gone.
        if (state != FACTORYSTATE::UNLOCKED || outputContainer == nullptr) return;
        if (IsResourceSite()) {
            StartResourceTruck();
        } else {
            CheckFactoryOutputTruck();
            // Inputs that arrived while the box waited found the factory busy.
            if (outputContainer == nullptr) CheckProduction(0);
        }
    };
    if (platform::Scheduler* scheduler = core::Singleton<platform::Scheduler>::Instance())
        scheduler->DelayedCall(kOutputRetrySeconds, retry);
}

void FactoryController::UseInputs() {
    logistics::GamePool* pool = Pool();
    for (auto& input : factoryProductionValues.inputProducts) input.inputAmount = 0;
    for (auto& slot : inputSets) {
        logistics::Container* used = slot.inputContainer;
        // The slot is cleared before its box returns to the pool, so no slot keeps pointing at a
        // box the pool may hand out again.
        slot.inputContainer = nullptr;
        if (used != nullptr && pool != nullptr)
            pool->ReturnContainer(used, logistics::RETURNREASON::USED_BY_FACTORY);
    }
    view.inputBoxScale = 1;
    // Only after every slot is empty: a waiting vehicle may unload into any of them.
    for (auto& slot : inputSets)
        if (slot.connectorFactory != nullptr) slot.connectorFactory->RecheckInput();
}

void FactoryController::CheckFactoryOutputTruck() {
    logistics::GamePool* pool = Pool();
    logistics::TrackElement* outRoad = GetOutputTrack();
    if (pool != nullptr && outputContainer != nullptr && outRoad != nullptr &&
        !outRoad->EntryFree(logistics::Vehicle::kDefaultLength)) {
        // The road out is full to the gate: the box and its truck wait, and so does production.
        RetryOutputSoon();
        return;
    }
    logistics::Container* box = outputContainer;
    logistics::Vehicle* vehicle = myVehicle;
    myVehicle = nullptr;
    outputContainer = nullptr;
    view.outputBoxScale = 0;
    if (pool == nullptr || box == nullptr) return;

    logistics::TrackElement* road = GetOutputTrack();
    if (road == nullptr) {
        pool->ReturnContainer(box, logistics::RETURNREASON::ROAD_END);
        return;
    }
    // The own vehicle is always there on a correctly wired world; should it be missing the box
    // leaves on a fresh one rather than blocking the factory.
    if (vehicle == nullptr) {
        vehicle = pool->TakeVehicle(VehicleName());
        vehicle->InitVehicle(road, 0);
        vehicle->StartVehicle();
    } else {
        vehicle->PassOnTo(road);
    }
    vehicle->velocity = vehicle->targetVelocity;
    box->visible = true;
    box->scale = 1;
    const economy::ValueLibrary* library = Library();
    const float unloadSteps = static_cast<float>(library != nullptr ? library->unloadTime : 100);
    // Unlike at a resource site there is no delay and nothing follows the landing: the factory may
    // produce while the box is still flying to the truck.
    LoadOntoVehicle(box, vehicle, unloadSteps, 0, nullptr);
    if (goals::AchievementManager* reports = goals::Reports()) reports->ReportVehicleStarted(this, vehicle);
}

void FactoryController::PayBox() {
    // The price is fixed when the box is finished, so a level bought before the credit runs does
    // not change this box's pay.
    const double price = GetSellPrice(sellCostLevel, true);
    ++boxesProduced;
    // The same price shows the same text: it is made again only when the price changes.
    const std::uint64_t priceBits = platform::BitsOf(price);
    // The empty test covers a first price of 0, whose bits equal the initial moneyTextPriceBits_
    // of 0 and would otherwise leave the text blank.
    if (view.moneyText.empty() || priceBits != moneyTextPriceBits_) {
        view.moneyText = "+" + core::ToolCollection::GetNumberString(price);
        moneyTextPriceBits_ = priceBits;
    }

    auto credit = [this, price]() {
        core::GameManager* game = Game();
        if (game == nullptr) return;
        // The report counter applies the sell booster as it stands when the credit runs, at least
        // 1: a price of 200 with a booster of 2 counts as 400, with 0 as 200. EarnCash receives
        // the price without this factor.
        cashEarned += price * std::max(1.0, core::Boosters().boostMultiplicatorSell());
        game->EarnCash(price, true);
    };
    // The credit follows the rising text a second later, on frame time, on screen or not.
    if (platform::Scheduler* scheduler = core::Singleton<platform::Scheduler>::Instance())
        scheduler->DelayedCall(1.0f, credit);
    else
        credit();

    const FactoryProductionValues& values = factoryProductionValues;
    if (goals::AchievementManager* reports = goals::Reports())
        reports->ReportProduced(values.factoryID, values.outputProductID, price, 1, false);
}

}  // namespace ferro::factories
