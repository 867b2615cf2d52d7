/*
 * Holds the factories of the current world and answers lookups about them, repairs manager
 * assignments, fills the roads with vehicles and works out the idle income per minute. SetWorld
 * has to come first, because the lookups and passes walk the config list it stores. The order of
 * that list carries meaning: it gives factories their numbers, decides which one is unlocked next
 * and lets production times flow from supplier to consumer. CalculateIdleFactories writes one
 * record per config into idleFactories, and PopulateWorld later reads those records to space and
 * queue vehicles, so the idle run belongs before it.
 */
#include "factories/FactoryAreaManager.h"

#include <algorithm>
#include <cmath>

#include "core/App.h"
#include "core/Bonuses.h"
#include "core/GameManager.h"
#include "core/GeneralLibrary.h"
#include "core/Singleton.h"
#include "core/ToolCollection.h"
#include "economy/ValueLibrary.h"
#include "factories/HarbourHooks.h"
#include "logistics/ConnectorFactory.h"
#include "logistics/Container.h"
#include "logistics/GamePool.h"
#include "logistics/TrackElement.h"
#include "logistics/TrackNetwork.h"
#include "logistics/Vehicle.h"
#include "persistence/SaveGameManager.h"

namespace ferro::factories {

namespace {

// The harbour is excluded even when its state is UNLOCKED. Callers dereference the controller
// right after a true answer without a null check of their own, so the null test has to stay here.
bool IsUnlockedFactory(const FactoryConfig& pConfig) {
    const FactoryController* fc = pConfig.factoryController;
    return fc != nullptr && !fc->isHarbour && fc->state == FACTORYSTATE::UNLOCKED;
}

std::string Named(const char* pPrefix, int pWorld) {
    return pPrefix + std::to_string(pWorld);
}

}  // namespace

void FactoryAreaManager::SetWorld(const WorldDefinition& pWorld) {
    worldNumber = pWorld.worldNumber;
    allFactoryConfigs = pWorld.allFactoryConfigs;
    allTrackTransitions = pWorld.allTrackTransitions;
    managers = pWorld.managers;
    // Only a raw pointer is kept, so the network has to stay alive for as long as this manager
    // uses it.
    network = pWorld.network.get();
    // Cleared first so that a world without a harbour does not keep the previous world's. Should
    // several configs be harbours, the last one wins.
    harbourController = nullptr;
    for (const FactoryConfig& config : allFactoryConfigs)
        if (config.factoryController != nullptr && config.factoryController->isHarbour)
            harbourController = config.factoryController;
}

// ---- Lookups -----------------------------------------------------------------------------------

IdleFactory* FactoryAreaManager::GetIdleFactory(const FactoryController* pFactory) {
    // The result points into idleFactories, which CalculateIdleFactories resizes and refills. Look
    // it up again after such a run instead of keeping it.
    for (IdleFactory& record : idleFactories)
        if (record.factoryController == pFactory) return &record;
    return nullptr;
}

const IdleFactory* FactoryAreaManager::GetIdleFactory(const FactoryController* pFactory) const {
    for (const IdleFactory& record : idleFactories)
        if (record.factoryController == pFactory) return &record;
    return nullptr;
}

// An unknown factory answers 0, which is also the index of the first record, so the result alone
// cannot tell the two apart.
int FactoryAreaManager::GetIdleFactoryIndex(const FactoryController* pFactory) const {
    for (std::size_t i = 0; i < idleFactories.size(); ++i)
        if (idleFactories[i].factoryController == pFactory) return static_cast<int>(i);
    return 0;
}

// Numbers start at 1: the factory in config slot 0 answers 1. An unknown factory answers -1.
int FactoryAreaManager::GetFactoryIndex(const FactoryController* pFactory) const {
    for (std::size_t i = 0; i < allFactoryConfigs.size(); ++i)
        if (allFactoryConfigs[i].factoryController == pFactory) return static_cast<int>(i) + 1;
    return -1;
}

// Same numbering as GetFactoryIndex, but an unknown factory gets the number of the last config
// instead of -1. With 12 configs it answers 12.
int FactoryAreaManager::GetRealFactoryNumber(const FactoryController* pFactory) const {
    const int index = GetFactoryIndex(pFactory);
    return index > 0 ? index : static_cast<int>(allFactoryConfigs.size());
}

// The first config with this ID decides, whereas GetFactoryByID searches from the back. The two
// agree only while factory IDs are unique.
int FactoryAreaManager::GetRealFactoryNumberByID(int pID) const {
    for (std::size_t i = 0; i < allFactoryConfigs.size(); ++i) {
        const FactoryController* fc = allFactoryConfigs[i].factoryController;
        if (fc != nullptr && fc->factoryProductionValues.factoryID == pID) return static_cast<int>(i) + 1;
    }
    return -1;
}

// Of several producers the one with the most stock containers is chosen; on a tie the earlier
// config stays, because the comparison is strict. Lock state plays no part and the harbour is not
// filtered out, so callers that care must check both.
FactoryController* FactoryAreaManager::GetFactoryByProductID(int pProductID) const {
    FactoryController* best = nullptr;
    for (const FactoryConfig& config : allFactoryConfigs) {
        FactoryController* fc = config.factoryController;
        if (fc == nullptr || fc->factoryProductionValues.outputProductID != pProductID) continue;
        if (best == nullptr || fc->stockContainers.size() > best->stockContainers.size()) best = fc;
    }
    return best;
}

std::vector<FactoryController*> FactoryAreaManager::GetDependingFactoriesByProductID(int pProductID) const {
    std::vector<FactoryController*> found;
    ForEachDependingFactory(pProductID, [&found](FactoryController* pFactory) { found.push_back(pFactory); });
    return found;
}

// Uses the first non-harbour producer at its current sell level with boosters, locked or not. A
// product nobody makes is worth 0.
double FactoryAreaManager::GetSellPriceByID(int pProductID) const {
    for (const FactoryConfig& config : allFactoryConfigs) {
        const FactoryController* fc = config.factoryController;
        if (fc != nullptr && !fc->isHarbour && fc->factoryProductionValues.outputProductID == pProductID)
            return fc->GetSellPrice(fc->sellCostLevel, true);
    }
    return 0;
}

FactoryController* FactoryAreaManager::GetFactoryByManagerID(int pManagerID) const {
    for (const FactoryConfig& config : allFactoryConfigs)
        if (config.factoryController != nullptr && config.factoryController->managerID == pManagerID)
            return config.factoryController;
    return nullptr;
}

// Searched from the back, so with a repeated ID the later config is returned.
FactoryController* FactoryAreaManager::GetFactoryByID(int pFactoryID) const {
    for (auto it = allFactoryConfigs.rbegin(); it != allFactoryConfigs.rend(); ++it)
        if (it->factoryController != nullptr &&
            it->factoryController->factoryProductionValues.factoryID == pFactoryID)
            return it->factoryController;
    return nullptr;
}

bool FactoryAreaManager::IsFactoryUnlocked(int pFactoryID) const {
    return std::any_of(allFactoryConfigs.begin(), allFactoryConfigs.end(),
                       [pFactoryID](const FactoryConfig& c) {
                           return c.factoryController != nullptr &&
                                  c.factoryController->factoryProductionValues.factoryID == pFactoryID &&
                                  c.factoryController->state == FACTORYSTATE::UNLOCKED;
                       });
}

bool FactoryAreaManager::IsProductUnlocked(int pProductID) const {
    return std::any_of(
        allFactoryConfigs.begin(), allFactoryConfigs.end(), [pProductID](const FactoryConfig& c) {
            return c.factoryController != nullptr &&
                   c.factoryController->factoryProductionValues.outputProductID == pProductID &&
                   c.factoryController->state == FACTORYSTATE::UNLOCKED;
        });
}

int FactoryAreaManager::GetUnlockedFactoryCount() const {
    return static_cast<int>(
        std::count_if(allFactoryConfigs.begin(), allFactoryConfigs.end(), IsUnlockedFactory));
}

int FactoryAreaManager::GetUnlockedFactoryCountNoResources() const {
    // Resource sites count here too; the name is older than that rule.
    return GetUnlockedFactoryCount();
}

// Counts from the saved areas rather than the live controllers, so it can be asked before
// ApplySavedFactoryState has run. Without a loaded world or a save manager the answer is 1.
int FactoryAreaManager::GetUnlockedFactoryCountFromSaveGame() const {
    if (!worldLoaded) return 1;
    const auto* save = core::Singleton<persistence::SaveGameManager>::Instance();
    if (save == nullptr) return 1;
    const auto& areas = save->saveWorld.allFactoryAreas;
    return static_cast<int>(std::count_if(areas.begin(), areas.end(),
                                          [](const persistence::FactoryArea& a) { return a.IsUnlocked(); }));
}

// Despite the name this returns the first factory in config order that is still LOCKED, which
// UpdateUnlocks marks as the next one. A factory in TRANSITION is passed over; null means none is
// locked.
FactoryController* FactoryAreaManager::GetLastUnlockedFactory() const {
    for (const FactoryConfig& config : allFactoryConfigs) {
        FactoryController* fc = config.factoryController;
        if (fc != nullptr && !fc->isHarbour && fc->state == FACTORYSTATE::LOCKED) return fc;
    }
    return nullptr;
}

// The unlocked factory furthest along the config order, or null when there is none. PopulateWorld
// treats it as the end of the chain.
FactoryController* FactoryAreaManager::GetLastFactory() const {
    for (auto it = allFactoryConfigs.rbegin(); it != allFactoryConfigs.rend(); ++it)
        if (IsUnlockedFactory(*it)) return it->factoryController;
    return nullptr;
}

// The first factory is always discovered. A later one is discovered once its direct predecessor
// has left LOCKED, so a predecessor in TRANSITION is enough. Factories outside the list are not
// discovered.
bool FactoryAreaManager::IsFactoryDiscovered(const FactoryController* pFactory) const {
    for (std::size_t i = 0; i < allFactoryConfigs.size(); ++i) {
        if (allFactoryConfigs[i].factoryController != pFactory) continue;
        if (i == 0) return true;
        const FactoryController* before = allFactoryConfigs[i - 1].factoryController;
        return before != nullptr && before->state != FACTORYSTATE::LOCKED;
    }
    return false;
}

logistics::TrackElement* FactoryAreaManager::GetTrackElementByDistance(logistics::TrackElement* pElement,
                                                                       float pDistance, float& pRest) {
    return logistics::TrackNetwork::GetTrackElementByDistance(pElement, pDistance, pRest);
}

// Keeps a manager from serving two factories by handing the old manager to whoever holds the new
// one. If A has 3 and B has 5, the call for A with new 5 and old 3 gives B manager 3. The ID of
// pFactory itself is not written here; that is left to the caller.
void FactoryAreaManager::SetManager(FactoryController* pFactory, int pNewManagerID, int pOldManagerID) {
    for (const FactoryConfig& config : allFactoryConfigs) {
        FactoryController* fc = config.factoryController;
        if (fc == nullptr || fc == pFactory || fc->managerID != pNewManagerID) continue;
        fc->managerID = pOldManagerID;
        // The manager figure follows once managers exist.
    }
}

void FactoryAreaManager::SetButtonVisibility(const ButtonVisibilityFactories& pButtons) {
    buttonVisibility = pButtons;
    for (const FactoryConfig& config : allFactoryConfigs)
        if (IsUnlockedFactory(config)) config.factoryController->view.managerButtonVisible = pButtons.manager;
    // Raised after the flags are stored, so whatever reacts to the money updates already sees the
    // new visibility.
    if (core::GameManager* game = core::Singleton<core::GameManager>::Instance()) {
        game->CallOnMoneyUpdate();
        game->CallOnMegaCashUpdate();
    }
}

bool FactoryAreaManager::MegaUpgradePossible() const {
    const core::GameManager* game = core::Singleton<core::GameManager>::Instance();
    // Without a game manager the balance counts as 0, so only a free upgrade can still qualify.
    const double diamonds = game != nullptr ? game->currentMegaCash : 0;
    for (const FactoryConfig& config : allFactoryConfigs) {
        if (!IsUnlockedFactory(config)) continue;
        const FactoryController* fc = config.factoryController;
        const int cost = fc->GetMegaUpgradeCost();
        // Factories at level 4 or above no longer count, whatever their price.
        if (fc->megaUpgradeLevel <= 3 && (cost == 0 || cost <= diamonds)) return true;
    }
    return false;
}

// ---- World start -------------------------------------------------------------------------------

void FactoryAreaManager::ApplySavedFactoryState(const persistence::SaveGameManager* pSave) {
    for (const FactoryConfig& config : allFactoryConfigs) {
        FactoryController* fc = config.factoryController;
        if (fc == nullptr || fc->isHarbour) continue;
        // A world that was not loaded from a save starts from cleared fields. In a loaded world, a
        // factory the save does not know keeps the state it already has.
        if (!worldLoaded || pSave == nullptr) {
            fc->ClearRecordFields();
            continue;
        }
        const persistence::FactoryArea* saved =
            pSave->GetSavedFactoryArea(fc->factoryProductionValues.factoryID);
        if (saved != nullptr) fc->FromRecord(*saved, worldNumber);
    }
}

// Takes the first manager in list order that is not in pTaken, or -1 when all are in use.
int FactoryAreaManager::GetFreeManagerID(const std::vector<int>& pTaken) const {
    for (const ManagerInfo& manager : managers)
        if (std::find(pTaken.begin(), pTaken.end(), manager.id) == pTaken.end()) return manager.id;
    return -1;
}

// The first holder in config order keeps its manager and later duplicates are reassigned. A
// replacement may be an ID that a later factory still holds; that factory is then the duplicate.
// With managers 1, 2, 3 and factories holding 2, 2, 1, the second gets 1 and the third gets 3.
void FactoryAreaManager::CheckManagerIDs() {
    std::vector<int> taken;
    for (const FactoryConfig& config : allFactoryConfigs) {
        FactoryController* fc = config.factoryController;
        if (fc == nullptr) continue;
        if (fc->isHarbour)
            fc->managerID = -1;
        else if (std::find(taken.begin(), taken.end(), fc->managerID) != taken.end())
            fc->managerID = GetFreeManagerID(taken);
        // The harbour's -1 is entered too, so a factory after it that carries -1 counts as a
        // duplicate and is given a free manager.
        taken.push_back(fc->managerID);
    }
}

void FactoryAreaManager::UpdateAllUnlockTransitions() {
    for (TrackTransition& transition : allTrackTransitions) {
        if (transition.firstFactory == nullptr || transition.secondFactory == nullptr) continue;
        const bool first = transition.firstFactory->state == FACTORYSTATE::UNLOCKED;
        const bool second = transition.secondFactory->state == FACTORYSTATE::UNLOCKED;
        // A locked supplier before an unlocked consumer keeps whatever look the road had.
        if (!first && second) continue;
        // From here the supplier decides first: locked gives LOCKED, while an unlocked supplier
        // gives UNLOCKED or TRANSITION depending on its consumer.
        if (!first)
            transition.look = FACTORYSTATE::LOCKED;
        else
            transition.look = second ? FACTORYSTATE::UNLOCKED : FACTORYSTATE::TRANSITION;
    }
}

void FactoryAreaManager::UpdateUnlocks() {
    FactoryController* next = GetLastUnlockedFactory();
    for (const FactoryConfig& config : allFactoryConfigs) {
        FactoryController* fc = config.factoryController;
        if (fc == nullptr || fc->isHarbour) continue;
        // Written for unlocked factories as well, before the state check, so the mark disappears
        // from a factory that has just been unlocked.
        fc->view.isNextFactory = fc == next;
        if (fc->state != FACTORYSTATE::LOCKED) continue;
        fc->view.lockedPictureVisible = true;
        fc->UpdateUnlockOffer();
    }
}

// Returns null without a pool or a road element, so callers must check before moving the vehicle.
// Pool names carry the world number, as in Car_W1, which keeps each world's vehicles apart.
logistics::Vehicle* FactoryAreaManager::PlaceLoadedVehicle(logistics::TrackElement* pElement, float pPosition,
                                                           int pProductID) {
    logistics::GamePool* pool = core::Singleton<logistics::GamePool>::Instance();
    if (pool == nullptr || pElement == nullptr) return nullptr;
    logistics::Vehicle* vehicle = pool->TakeVehicle(Named("Car_W", worldNumber));
    vehicle->InitVehicle(pElement, pPosition);
    logistics::Container* container = pool->TakeContainer(Named("Container_W", worldNumber));
    container->SetContainer(pProductID);
    vehicle->SetContainer(container);
    vehicle->StartVehicle();
    return vehicle;
}

void FactoryAreaManager::PlaceInputVehicles(FactoryController& pFactory) {
    logistics::GamePool* pool = core::Singleton<logistics::GamePool>::Instance();
    const economy::ValueLibrary* library = core::Singleton<economy::ValueLibrary>::Instance();
    if (pool == nullptr || library == nullptr) return;
    auto& inputs = pFactory.factoryProductionValues.inputProducts;
    if (inputs.empty()) return;
    // Guarantees one input set per input product, which the indexing by slot below relies on.
    if (pFactory.inputSets.size() < inputs.size()) pFactory.inputSets.resize(inputs.size());

    // The factory's own vehicle waits at the far end of the first slot's road.
    if (pFactory.myVehicle == nullptr) {
        const logistics::ConnectorFactory* junction = pFactory.inputSets[0].connectorFactory;
        if (junction != nullptr && junction->inputTrack != nullptr) {
            logistics::TrackElement* road = junction->inputTrack;
            logistics::Vehicle* own = pool->TakeVehicle(Named("Car_W", worldNumber));
            own->InitVehicle(road, road->forewardTrack.GetLength());
            pFactory.myVehicle = own;
        }
    }

    // Null until an idle run has made records. The production time then comes from the factory
    // itself, and the queue at the end of this method is skipped.
    const IdleFactory* record = GetIdleFactory(&pFactory);
    const float productionTime =
        record != nullptr ? record->productionTime : pFactory.GetRunProductionSteps();
    platform::Random& random = core::App::Current()->random();
    for (std::size_t i = 0; i < inputs.size(); ++i) {
        // Slots that already hold goods, for instance from a save, are not filled again.
        if (inputs[i].inputAmount > 0) continue;
        logistics::Container* container = pool->TakeContainer(Named("Container_W", worldNumber));
        container->SetContainer(inputs[i].productID);
        // Each slot draws its own offset, a random share of the production time in whole steps:
        // 300 steps and a draw of 0.5 give 150.
        const double offset = std::round(static_cast<double>(productionTime) * random.Value01());
        pFactory.InputProduct(container, true, static_cast<float>(offset));
    }

    // The slowest step of its chain has its next inputs already queued.
    if (record == nullptr || record->productionTime != record->effectiveProductionTime) return;
    for (std::size_t i = 0; i < inputs.size(); ++i) {
        const logistics::ConnectorFactory* junction = pFactory.inputSets[i].connectorFactory;
        if (junction == nullptr || junction->inputTrack == nullptr) continue;
        logistics::TrackElement* road = junction->inputTrack;
        const float end = road->forewardTrack.GetLength();
        // The vehicle's length is known only once it exists, so it is placed at the road's end and
        // then moved back by one length, behind the factory's own vehicle. On a road of 10 with
        // vehicles of 1.25, the first stands at 8.75 and the second at 7.5.
        logistics::Vehicle* first = PlaceLoadedVehicle(road, end, inputs[i].productID);
        const float gap = first != nullptr ? first->vehicleLength : 1.25f;
        if (first != nullptr) first->PlaceAt(end - gap);
        if (library->maxCarsInQueue > 2) {
            if (logistics::Vehicle* second = PlaceLoadedVehicle(road, end - 2 * gap, inputs[i].productID))
                second->PlaceAt(end - 2 * gap);
        }
    }
}

void FactoryAreaManager::PlaceOutputVehicles(FactoryController& pFactory) {
    const economy::ValueLibrary* library = core::Singleton<economy::ValueLibrary>::Instance();
    if (library == nullptr || pFactory.inputSets.empty()) return;
    const logistics::ConnectorFactory* junction = pFactory.inputSets[0].connectorFactory;
    if (junction == nullptr || junction->outputTrack == nullptr) return;
    const IdleFactory* record = GetIdleFactory(&pFactory);
    const float effective =
        record != nullptr ? record->effectiveProductionTime : pFactory.GetRunProductionSteps();
    const float velocity = library->carVelocity * core::Boosters().SpeedFactor();
    // The distance a vehicle covers between two deliveries of the chain, with the interval held to
    // at least 2. At velocity 0.1, an effective time of 1000 gives 0.1 * 10 = 1.0, while 150 gives
    // 0.1 * 2 = 0.2.
    const float spacing = velocity * std::max(2.0f, effective / 100.0f);
    if (spacing <= 0) return;
    // A looping road would never end the walk; no world has this many trucks on one road.
    constexpr int kMaxVehicles = 200;
    for (int k = 1; k <= kMaxVehicles; ++k) {
        float rest = 0;
        // Each distance is measured from the start of the output road, and the rest is the
        // position on the element found. Null means the walk has run past the end.
        logistics::TrackElement* element =
            GetTrackElementByDistance(junction->outputTrack, spacing * static_cast<float>(k), rest);
        if (element == nullptr) break;
        PlaceLoadedVehicle(element, rest, pFactory.factoryProductionValues.outputProductID);
    }
}

void FactoryAreaManager::PopulateWorld() {
    for (const FactoryConfig& config : allFactoryConfigs) {
        FactoryController* fc = config.factoryController;
        // Factories already producing are left alone, and those without inputs have no incoming
        // road to fill.
        if (!IsUnlockedFactory(config) || fc->isProducing ||
            fc->factoryProductionValues.inputProducts.empty())
            continue;
        PlaceInputVehicles(*fc);
    }
    if (FactoryController* last = GetLastFactory()) PlaceOutputVehicles(*last);
}

// ---- Idle earnings -----------------------------------------------------------------------------

double FactoryAreaManager::CalculateIdleFactories(bool pUseBooster) {
    // The records are made afresh in place: each keeps its name's and inputs' memory for the next run.
    idleFactories.resize(allFactoryConfigs.size());
    for (std::size_t i = 0; i < allFactoryConfigs.size(); ++i) {
        const FactoryConfig& config = allFactoryConfigs[i];
        IdleFactory& record = idleFactories[i];
        record.Reset();
        record.debugName = config.factoryName;
        record.factoryController = config.factoryController;
        if (const FactoryController* fc = config.factoryController) {
            record.productionLevel = fc->productionLevel;
            record.sellCostLevel = fc->sellCostLevel;
            record.inputs.assign(fc->factoryProductionValues.inputProducts.size(), -1.0);
        }
        record.isLast = i + 1 == allFactoryConfigs.size();
    }

    // Each supplier pushes its effective time into its consumers' records, and a consumer reads it
    // on its own turn. Suppliers must therefore come earlier in the config order, or a slow step
    // does not reach the end of the chain in this single pass.
    for (std::size_t i = 0; i < allFactoryConfigs.size(); ++i) {
        // A locked factory passes nothing on, so its own slowness does not hold back the consumers
        // behind it.
        if (!IsUnlockedFactory(allFactoryConfigs[i])) continue;
        FactoryController* p = allFactoryConfigs[i].factoryController;
        IdleFactory& own = idleFactories[i];
        own.productionTime =
            static_cast<float>(std::nearbyint(p->GetProductionTime(p->productionLevel, pUseBooster)));
        own.output = 1;
        if (p->factoryProductionValues.inputProducts.empty())
            own.effectiveProductionTime = own.productionTime;
        // A factory runs no faster than its supplier delivers: with 250 steps of its own and 400
        // inherited, it works at 400.
        own.effectiveProductionTime = std::max(own.productionTime, own.effectiveProductionTime);
        // Overwritten, not accumulated: of several suppliers the last one in order decides.
        ForEachDependingFactory(p->factoryProductionValues.outputProductID, [&](FactoryController* k) {
            if (k->isHarbour || k->state != FACTORYSTATE::UNLOCKED) return;
            IdleFactory* consumer = GetIdleFactory(k);
            if (consumer == nullptr) return;
            consumer->effectiveProductionTime =
                std::max({own.effectiveProductionTime, consumer->productionTime, own.productionTime});
            // Holds the supplier's effective time itself, not a difference.
            consumer->effectiveDiff = own.effectiveProductionTime;
        });
    }

    double sum = 0;
    for (std::size_t i = 0; i < allFactoryConfigs.size(); ++i) {
        if (!IsUnlockedFactory(allFactoryConfigs[i])) continue;
        const FactoryController* fc = allFactoryConfigs[i].factoryController;
        const double effective = std::round(static_cast<double>(idleFactories[i].effectiveProductionTime));
        // Guards the division below; such a factory adds nothing to the sum.
        if (effective <= 0) continue;
        // Price times cycles per minute, at 6000 steps to the minute: a price of 10 and 300 steps
        // give 200.
        sum += fc->GetSellPrice(fc->sellCostLevel, pUseBooster) * 6000.0 / effective;
    }
    const core::GeneralLibrary* general = core::Singleton<core::GeneralLibrary>::Find();
    const float share =
        general != nullptr ? general->idleCashMultiplier : core::GeneralLibrary().idleCashMultiplier;
    // Rounds the share to four decimals, which removes single precision noise: 0.1f becomes 1000
    // and, divided by 10000 again, an exact tenth of the sum.
    const double multiplier = std::round(static_cast<double>(share) * 10000.0);
    return sum * multiplier / 10000.0;
}

void FactoryAreaManager::UpdateIdleCash(bool pForce) {
    core::GameManager* game = core::Singleton<core::GameManager>::Instance();
    if (game == nullptr) return;
    // A rate past the double range would turn every idle payment into NaN: it is refused and the
    // last finite rate stays.
    const double unboosted = CalculateIdleFactories(false);
    if (core::GameManager::IsFiniteChange("UpdateIdleCash", unboosted, unboosted))
        game->currentIdleCashUnboosted = unboosted;
    // The boosted run goes last: its records carry the production times the live runs use.
    const double rate = CalculateIdleFactories(true);
    if (!core::GameManager::IsFiniteChange("UpdateIdleCash", rate, rate)) return;
    // The shown rate does not drop unless forced, though the unboosted rate above has already been
    // updated. An equal rate passes and still refreshes the text and the bounce counter.
    if (rate < game->currentIdleCash && !pForce) return;
    game->currentIdleCash = rate;
    idleCashText.assign(1, '$');
    idleCashText += core::ToolCollection::GetNumberString(rate);
    idleCashText += "<size=65%>/min";
    ++idleIconBounces;
}

// ---- Saving ------------------------------------------------------------------------------------

int FactoryAreaManager::GetFactoryCount() const {
    return static_cast<int>(allFactoryConfigs.size());
}

// An index out of range or a config without a controller yields a default record, so callers need
// no check of their own.
persistence::FactoryArea FactoryAreaManager::GetFactoryRecord(int pIndex) const {
    if (pIndex < 0 || pIndex >= GetFactoryCount()) return persistence::FactoryArea{};
    const FactoryController* fc = allFactoryConfigs[static_cast<std::size_t>(pIndex)].factoryController;
    if (fc == nullptr) return persistence::FactoryArea{};
    int stock = 0;
    int order = 0;
    // The cast yields null both without a harbour and for one that does not offer HarbourContents;
    // stock and order are then saved as 0.
    if (const auto* harbour = dynamic_cast<const HarbourContents*>(harbourController)) {
        const int product = fc->factoryProductionValues.outputProductID;
        stock = harbour->StockAmountOf(product);
        order = harbour->OrderAmountOf(product);
    }
    return fc->ToRecord(stock, order);
}

}  // namespace ferro::factories
