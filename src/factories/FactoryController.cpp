#include "factories/FactoryController.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "core/App.h"
#include "core/Bonuses.h"
#include "core/GameManager.h"
#include "core/Singleton.h"
#include "core/TimeSpan.h"
#include "core/ToolCollection.h"
#include "economy/ValueLibrary.h"
#include "factories/FactoryAreaManager.h"
#include "factories/PendingPopups.h"
#include "factories/TutorialGates.h"
#include "factories/WorldManager.h"
#include "goals/AchievementManager.h"
#include "logistics/ConnectorFactory.h"
#include "logistics/Container.h"
#include "logistics/GamePool.h"
#include "logistics/TrackElement.h"
#include "logistics/Vehicle.h"
#include "persistence/SaveGameManager.h"
#include "platform/Scheduler.h"

namespace ferro::factories {

namespace {

economy::ValueLibrary* Library() {
    return core::Singleton<economy::ValueLibrary>::Instance();
}
core::GameManager* Game() {
    return core::Singleton<core::GameManager>::Instance();
}
logistics::GamePool* Pool() {
    return core::Singleton<logistics::GamePool>::Instance();
}
FactoryAreaManager* Area() {
    return core::Singleton<FactoryAreaManager>::Find();
}

int WorldNumber() {
    const economy::ValueLibrary* library = Library();
    return library != nullptr ? library->worldNumber : 1;
}

std::string ContainerName() {
    return "Container_W" + std::to_string(WorldNumber());
}
std::string VehicleName() {
    return "Car_W" + std::to_string(WorldNumber());
}

// A box of the factory making product 2 carries product 3 one time in five.
int BoxProduct(int pOutputProductID) {
    if (pOutputProductID != 2) return pOutputProductID;
    return core::App::Current()->random().Value01() < 0.8 ? 2 : 3;
}

// The point a container flies to on a vehicle: its first cargo place.
const logistics::AttachPoint* CargoPlace(const logistics::Vehicle* pVehicle) {
    return pVehicle->containerPositions.empty() ? nullptr : pVehicle->containerPositions.front().get();
}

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
        pContainer->MoveContainer(pSteps, pVehicle->draw.mapPoint, std::move(arrive), pDelay);
}

}  // namespace

FactoryController::FactoryController() = default;

FactoryController::~FactoryController() {
    if (moneyHandle_ != 0) core::GameManager::OnMoneyUpdate.Unsubscribe(moneyHandle_);
}

// ---- Production cycle --------------------------------------------------------------------------

bool FactoryController::IsResourceSite() const {
    return isResource || factoryProductionValues.inputProducts.empty();
}

bool FactoryController::AllInputsFull() const {
    for (const auto& input : factoryProductionValues.inputProducts)
        if (input.inputAmount <= 0) return false;
    return true;
}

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

    auto tick = [this]() {
        const float progress = productionStepper->GetPercentComplete();
        view.timerBarProgress = progress;
        view.outputBoxScale = std::min(progress, 1.0f);
        if (outputContainer != nullptr) {
            outputContainer->visible = true;
            outputContainer->scale = view.outputBoxScale;
        }
    };
    auto complete = [this]() {
        view.productionAnimation = false;
        view.timerBarProgress = 0;
        core::App::Current()->audio().PlaySound("BoxFinished");
        StartResourceTruck();
        PayBox();
    };
    RunProduction(steps, pSkipSteps, complete, tick);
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
    LoadOntoVehicle(box, vehicle, loadSteps, static_cast<float>(stockUnloadMultiplier) * unloadSteps,
                    [this]() {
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

    auto tick = [this]() {
        if (outputContainer == nullptr) return;
        const float progress = productionStepper->GetPercentComplete();
        view.timerBarProgress = progress;
        view.outputBoxScale = std::min(progress, 1.0f);
        view.inputBoxScale = std::max(0.0f, 1.0f - progress);
        outputContainer->visible = true;
        outputContainer->scale = view.outputBoxScale;
        for (const auto& slot : inputSets)
            if (slot.inputContainer != nullptr) slot.inputContainer->scale = view.inputBoxScale;
    };
    auto complete = [this]() {
        view.productionAnimation = false;
        view.timerBarProgress = 0;
        UseInputs();
        core::App::Current()->audio().PlaySound("BoxFinished");
        CheckFactoryOutputTruck();
        isProducing = false;
        PayBox();
    };
    RunProduction(steps, pSkipSteps, complete, tick);
}

void FactoryController::RunProduction(float pSteps, float pSkipSteps, const core::Stepper::Action& pComplete,
                                      const core::Stepper::Action& pTick) {
    // One stepper for every run: its actions never change, and a restart costs no allocation.
    const int forward = static_cast<int>(std::nearbyint(pSkipSteps));
    if (productionStepper)
        productionStepper->Restart(pSteps, 0.0f, forward);
    else
        productionStepper = std::make_unique<core::Stepper>(pSteps, false, pComplete, pTick, 0.0f, forward);
}

void FactoryController::RetryOutputSoon() {
    auto retry = [this] {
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
    LoadOntoVehicle(box, vehicle, unloadSteps, 0, nullptr);
    if (goals::AchievementManager* reports = goals::Reports()) reports->ReportVehicleStarted(this, vehicle);
}

void FactoryController::PayBox() {
    const double price = GetSellPrice(sellCostLevel, true);
    ++boxesProduced;
    view.moneyText = "+" + core::ToolCollection::GetNumberString(price);

    auto credit = [this, price]() {
        core::GameManager* game = Game();
        if (game == nullptr) return;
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

// ---- Numbers with bonuses ----------------------------------------------------------------------

double FactoryController::GetSellPrice(int pLevel, bool pUseBooster) const {
    const economy::ValueLibrary* library = Library();
    if (library == nullptr) return 0;
    const double price = library->GetSellCost(factoryProductionValues.factoryRank, pLevel);
    if (!pUseBooster) return price;
    // The bonuses add up, in single precision, rather than multiply.
    const float factor = ManagerSellPriceFactor() + SkillSellPriceIncrease() +
                         library->GetMegaUpgradeMultiplicator(megaUpgradeLevel) - 2.0f;
    return price * static_cast<double>(factor);
}

double FactoryController::GetSellPrice(bool pUseBooster) const {
    return GetSellPrice(sellCostLevel, pUseBooster);
}

double FactoryController::GetProductionTime(int pLevel, bool pUseBooster) const {
    const economy::ValueLibrary* library = Library();
    if (library == nullptr) return 0;
    const double steps = library->GetProductionTime(factoryProductionValues.factoryRank, pLevel);
    if (!pUseBooster) return steps;
    if (core::Boosters().IsProductionActive()) return 100;
    return steps * static_cast<double>(ManagerProductionSpeedFactor());
}

// ---- Level purchase costs ----------------------------------------------------------------------

double FactoryController::GetSellCost(int pLevel, int& pCumLevels, int pMaxLevels) const {
    const economy::ValueLibrary* library = Library();
    const core::GameManager* game = Game();
    pCumLevels = 0;
    if (library == nullptr || game == nullptr) return 0;
    const int rank = factoryProductionValues.factoryRank;
    const double total =
        library->GetLevelCostSellCum(rank, pLevel, pMaxLevels, game->currentCash, pCumLevels, managerID);
    if (pCumLevels == 0) return library->GetLevelCostSellWithSkills(rank, pLevel, managerID);
    return total;
}

double FactoryController::GetSellCost(int pLevel) const {
    int levels = 0;
    return GetSellCost(pLevel, levels, 1);
}

double FactoryController::GetSellCost() const {
    return GetSellCost(sellCostLevel);
}

double FactoryController::GetProductionCost(int pLevel, int& pCumLevels, int pMaxLevels) const {
    const economy::ValueLibrary* library = Library();
    const core::GameManager* game = Game();
    pCumLevels = 0;
    if (library == nullptr || game == nullptr) return 0;
    const int rank = factoryProductionValues.factoryRank;
    const double total = library->GetLevelCostProductivityCum(rank, pLevel, pMaxLevels, game->currentCash,
                                                              pCumLevels, isResource, managerID);
    if (pCumLevels == 0)
        return library->GetLevelCostProductivityWithSkills(rank, pLevel, isResource, managerID);
    return total;
}

double FactoryController::GetProductionCost(int pLevel) const {
    int levels = 0;
    return GetProductionCost(pLevel, levels, 1);
}

double FactoryController::GetProductionCost() const {
    return GetProductionCost(productionLevel);
}

// ---- Upgrades and unlocking --------------------------------------------------------------------

void FactoryController::LevelUpProduction(int pLevelCount) {
    productionLevel = std::min(productionLevel + pLevelCount, productionLevelMax);
    CalculateCosts();
    if (FactoryAreaManager* area = Area()) area->UpdateIdleCash(false);
    RefreshButtonTexts();
    core::App::Current()->audio().PlaySound("LevelUp");
}

void FactoryController::LevelUpSellCost(int pLevelCount) {
    sellCostLevel = std::min(sellCostLevel + pLevelCount, sellCostLevelMax);
    CalculateCosts();
    if (FactoryAreaManager* area = Area()) area->UpdateIdleCash(false);
    RefreshButtonTexts();
    core::App::Current()->audio().PlaySound("LevelUp");
}

void FactoryController::CalculateCosts() {
    const economy::ValueLibrary* library = Library();
    if (library == nullptr) return;
    const int rank = factoryProductionValues.factoryRank;
    currentProductivity = library->GetProductivity(rank, productionLevel);
    currentProductionTime = library->GetProductionTime(rank, productionLevel);
    unlockCost = library->GetUnLockCosts(rank) * static_cast<double>(SkillUnlockCostFactor());
    unlockCostCoins = economy::ValueLibrary::GetUnLockCostsCoins(rank);
}

LevelOffer FactoryController::GetLevelOffer(bool pProduction) const {
    LevelOffer offer;
    const economy::ValueLibrary* library = Library();
    const core::GameManager* game = Game();
    if (library == nullptr || game == nullptr) return offer;
    const int level = pProduction ? productionLevel : sellCostLevel;
    const int maximum = pProduction ? productionLevelMax : sellCostLevelMax;
    offer.maxedOut = level >= maximum;
    offer.cap = std::min(game->sellMax ? library->maxMultiLevelCap : 1, std::max(0, maximum - level));
    offer.cost = pProduction ? GetProductionCost(level, offer.counted, offer.cap)
                             : GetSellCost(level, offer.counted, offer.cap);
    offer.step = std::max(offer.counted, 1);
    offer.enabled = offer.cost <= game->currentCash && offer.counted >= 1;

    const int rank = factoryProductionValues.factoryRank;
    const int segmentEnd = pProduction ? library->GetBigUpgradeProductivity(rank, level)
                                       : library->GetBigUpgradeSellCost(rank, level);
    const int before =
        pProduction ? library->GetLevelsBeforeProduction(rank) : library->GetLevelsBeforeSellCost(rank);
    // The purchase reaches the first level of the next segment.
    offer.bigUpgrade = segmentEnd - before < level + offer.counted;
    return offer;
}

LevelPurchase FactoryController::BuyLevels(bool pProduction) {
    LevelPurchase purchase;
    core::GameManager* game = Game();
    const economy::ValueLibrary* library = Library();
    if (game == nullptr || library == nullptr) return purchase;
    const LevelOffer offer = GetLevelOffer(pProduction);
    if (offer.maxedOut || offer.counted < 1 || offer.cost > game->currentCash) return purchase;

    if (pProduction)
        LevelUpProduction(offer.step);
    else
        LevelUpSellCost(offer.step);
    game->SpendCash(offer.cost);
    game->CallOnMoneyUpdate();

    purchase.bought = true;
    purchase.levels = offer.step;
    purchase.cost = offer.cost;
    purchase.newLevel = pProduction ? productionLevel : sellCostLevel;
    const bool maxed = pProduction ? IsProductionMaxedOut() : IsSellMaxedOut();
    if (offer.bigUpgrade || maxed) {
        purchase.bonusDiamonds = library->megaCoinBonus;
        game->EarnMegaCoins(purchase.bonusDiamonds);
    }
    const FactoryProductionValues& values = factoryProductionValues;
    if (goals::AchievementManager* reports = goals::Reports()) {
        if (pProduction)
            reports->ReportProductionLevel(values.factoryID, values.outputProductID, purchase.newLevel,
                                           false);
        else
            reports->ReportSellLevel(values.factoryID, values.outputProductID, purchase.newLevel, false);
    }
    return purchase;
}

bool FactoryController::IsUnlockOpen() const {
    return state == FACTORYSTATE::LOCKED && !unlockInProgress && !isHarbour;
}

void FactoryController::UnlockFactoryCash() {
    core::GameManager* game = Game();
    // Paid once: a second press while the overlay plays, or after it, finds nothing to buy.
    if (game == nullptr || !IsUnlockOpen() || game->currentCash < unlockCost) return;
    UnlockFactory();
    game->SpendCash(unlockCost);
    game->CallOnMegaCashUpdate();
    if (goals::AchievementManager* reports = goals::Reports()) reports->ReportUnlockFactory(this);
}

void FactoryController::UnlockFactoryCoins() {
    core::GameManager* game = Game();
    if (game == nullptr || !IsUnlockOpen()) return;
    PendingPopups* popups = core::Singleton<PendingPopups>::Instance();
    if (game->currentMegaCash < unlockCostCoins) {
        if (popups != nullptr) popups->ShowNotEnoughDiamonds();
        return;
    }
    // The question may stay open while the player pays elsewhere, or be asked twice: the confirm
    // checks the factory and the balance again.
    auto confirm = [this]() {
        core::GameManager* current = Game();
        if (current == nullptr || !IsUnlockOpen() || current->currentMegaCash < unlockCostCoins) return;
        UnlockFactory();
        current->SpendMegaCoins(unlockCostCoins, "Unlock");
        current->CallOnMoneyUpdate();
        if (goals::AchievementManager* reports = goals::Reports()) reports->ReportUnlockFactory(this);
    };
    if (popups == nullptr) {
        confirm();
        return;
    }
    OverlayRequest request;
    request.name = "ConfirmOverlayPopUp";
    request.text =
        "Do you want to spend <sprite=1>" + core::ToolCollection::GetNumberString(unlockCostCoins) + "?";
    request.buttonText = "Confirm";
    request.factory = this;
    request.onConfirm = confirm;
    popups->RequestOverlay(std::move(request));
}

void FactoryController::UnlockResource() {
    SetUnlockState(FACTORYSTATE::UNLOCKED);
    if (FactoryAreaManager* area = Area()) area->UpdateAllUnlockTransitions();
    StartFactory(0);
}

void FactoryController::UnlockFactory() {
    unlockInProgress = true;
    for (FactoryController* site : unlockResources)
        if (site != nullptr && site->state == FACTORYSTATE::LOCKED) site->UnlockResource();

    core::App& app = *core::App::Current();
    const std::string rank = std::to_string(factoryProductionValues.factoryRank);
    app.analytics().SendEvent("World_" + std::to_string(WorldNumber()) + "_Factory_" + rank,
                              {{"factoryNumber", rank}});

    auto finish = [this]() {
        unlockInProgress = false;
        FactoryAreaManager* area = Area();
        if (area != nullptr) area->nextFactoryMarkerVisible = false;
        SetUnlockState(FACTORYSTATE::UNLOCKED);
        view.offerVisible = false;
        if (area != nullptr) {
            area->UpdateAllUnlockTransitions();
            area->UpdateUnlocks();
            area->UpdateIdleCash(false);
        }
        StartFactory(0);
        core::App::Current()->audio().PlaySound("FactoryUnlock");
        WorldManager* worlds = core::Singleton<WorldManager>::Find();
        if (worlds != nullptr) worlds->UpdateCurrentWorldUnlockedFactories();
        if (auto* save = core::Singleton<persistence::SaveGameManager>::Instance()) save->SaveWorld();
        if (worlds != nullptr) worlds->CheckUnlock();
    };
    // The overlay celebrates first; the factory becomes productive when it has finished.
    if (PendingPopups* popups = core::Singleton<PendingPopups>::Find()) {
        OverlayRequest request;
        request.name = "UnlockedFactoryOverlayPopUp";
        request.factory = this;
        request.onFinish = finish;
        popups->RequestOverlay(std::move(request));
    } else {
        finish();
    }
}

int FactoryController::GetMegaUpgradeCost() const {
    return (factoryProductionValues.factoryID + megaUpgradeLevel) * 5;
}

double FactoryController::GetMegaUpgradeTime() const {
    const economy::ValueLibrary* library = Library();
    if (library == nullptr) return 0;
    const economy::ParameterInput& p = library->megaUpgradeTimeParameters;
    const double amount = economy::ValueLibrary::GetAmountMegaCoins(
        megaUpgradeLevel + 1, factoryProductionValues.factoryRank * p.addedValueMC, p.baseValueMC,
        p.exponentMC, p.roundMC);
    return std::nearbyint(static_cast<double>(SkillResearchDurationFactor()) * amount);
}

// ---- World start and view ----------------------------------------------------------------------

void FactoryController::InitFactory() {
    const economy::ValueLibrary* library = Library();
    if (library != nullptr) {
        productionLevelMax = library->GetMaxLevels(factoryProductionValues.factoryRank, true, false);
        sellCostLevelMax = library->GetMaxLevels(factoryProductionValues.factoryRank, false, false);
    }
    CalculateCosts();

    if (inputSets.size() < factoryProductionValues.inputProducts.size())
        inputSets.resize(factoryProductionValues.inputProducts.size());
    if (const FactoryAreaManager* area = Area()) {
        for (std::size_t i = 0; i < factoryProductionValues.inputProducts.size(); ++i) {
            if (inputSets[i].motherFactory != nullptr) continue;
            const int product = factoryProductionValues.inputProducts[i].productID;
            inputSets[i].motherFactory = area->GetFactoryByProductID(product);
            // Product 3 is no factory's own product: it comes out of the product-2 maker's boxes.
            if (inputSets[i].motherFactory == nullptr && product == 3)
                inputSets[i].motherFactory = area->GetFactoryByProductID(2);
            if (inputSets[i].motherFactory == nullptr)
                core::App::Current()->log().Error("Mother Factory NOT found: " + factoryName +
                                                  " Index: " + std::to_string(i));
        }
    }
    RefreshButtonTexts();

    if (moneyHandle_ != 0) core::GameManager::OnMoneyUpdate.Unsubscribe(moneyHandle_);
    moneyHandle_ = core::GameManager::OnMoneyUpdate.Subscribe([this]() {
        UpdateHighlights();
        UpdateUnlockOffer();
    });
}

void FactoryController::SetUnlockState(FACTORYSTATE pState) {
    state = pState;
    for (auto& piece : lockObjects) piece.look = pState;
    if (pState == FACTORYSTATE::UNLOCKED) {
        view.factoryViewVisible = true;
        view.overlayButtonsVisible = true;
        view.lockedViewVisible = false;
        view.lockOverlayVisible = false;
        view.backgroundVisible = true;
    } else if (pState == FACTORYSTATE::LOCKED) {
        view.factoryViewVisible = false;
        view.overlayButtonsVisible = false;
        view.lockedViewVisible = true;
        view.lockOverlayVisible = true;
        view.backgroundVisible = false;
    } else {
        return;
    }
    // The manager's timer is re-checked here once managers exist.
    view.managerFigureVisible = pState == FACTORYSTATE::UNLOCKED;
    view.managerButtonVisible = pState == FACTORYSTATE::UNLOCKED;
}

void FactoryController::RefreshButtonTexts() {
    const double seconds = GetProductionTime(productionLevel, true) / 100.0;
    view.productionButtonText =
        core::ToolCollection::TimeSpanToStringNumbers(core::TimeSpan::FromSeconds(seconds));
    view.sellButtonText =
        "<sprite=0>" + core::ToolCollection::GetNumberString(GetSellPrice(sellCostLevel, true));
}

void FactoryController::UpdateHighlights() {
    // Only an unlocked factory shows its two buttons.
    if (state != FACTORYSTATE::UNLOCKED || isHarbour) return;
    const core::GameManager* game = Game();
    if (game == nullptr) return;
    const FactoryProductionValues& values = factoryProductionValues;
    goals::AchievementManager* reports = goals::Reports();

    const bool productionAffordable = GetProductionCost() <= game->currentCash;
    view.productionHighlight =
        !IsProductionMaxedOut() && productionAffordable && CheckTutorial("PRODUCTIONBUTTON");
    if (reports != nullptr)
        reports->ReportProductionHighlight(values.factoryID, productionLevel, view.productionHighlight);

    const bool sellAffordable = !IsSellMaxedOut() && GetSellCost() <= game->currentCash;
    // While its gate is closed an affordable sell-price level keeps the highlight as it was.
    if (!sellAffordable)
        view.sellCostHighlight = false;
    else if (CheckTutorial("SELLBUTTON"))
        view.sellCostHighlight = true;
    if (reports != nullptr)
        reports->ReportSellCostHighlight(values.factoryID, sellCostLevel, view.sellCostHighlight);
}

void FactoryController::UpdateUnlockOffer() {
    if (state != FACTORYSTATE::LOCKED || isHarbour) return;
    const core::GameManager* game = Game();
    if (game == nullptr) return;
    FactoryAreaManager* area = Area();
    goals::AchievementManager* reports = goals::Reports();
    const int id = factoryProductionValues.factoryID;
    if (view.isNextFactory && game->currentCash >= unlockCost) {
        if (!view.offerVisible) {
            if (PendingPopups* popups = core::Singleton<PendingPopups>::Find())
                popups->Notify("New Factory\navailable");
            if (area != nullptr) area->nextFactoryMarkerVisible = true;
            if (reports != nullptr) reports->ReportFactoryUnlockHighlight(id, 1, true);
        }
        view.offerVisible = true;
        return;
    }
    view.offerVisible = false;
    if (reports != nullptr) reports->ReportFactoryUnlockHighlight(id, 1, false);
    if (view.isNextFactory && area != nullptr) area->nextFactoryMarkerVisible = false;
}

void FactoryController::OnBoosterChanged() {
    RefreshButtonTexts();
    if (core::GameManager* game = Game()) game->CallOnMoneyUpdate();
    if (FactoryAreaManager* area = Area()) area->UpdateIdleCash(false);
}

}  // namespace ferro::factories
