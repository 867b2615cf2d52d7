#pragma once
#include <string>
#include <vector>

#include "factories/FactoryController.h"
#include "factories/IdleFactory.h"
#include "factories/WorldDefinition.h"
#include "persistence/LiveWorld.h"

namespace ferro::logistics {
class TrackElement;
class TrackNetwork;
}  // namespace ferro::logistics
namespace ferro::persistence {
class SaveGameManager;
}

namespace ferro::factories {

// Every factory of the loaded world: their fixed configuration, the saved state applied at world
// start, the timing records behind production and idle earnings, the look of the roads between
// locked and unlocked factories, the next factory to unlock, and the lookups other rules ask.
// It is also what the world record saves of the live factories.
class FactoryAreaManager : public persistence::LiveWorld {
  public:
    static constexpr const char* kTypeName = "FactoryAreaManager";

    std::vector<FactoryConfig> allFactoryConfigs;
    std::vector<TrackTransition> allTrackTransitions;
    std::vector<IdleFactory> idleFactories;
    FactoryController* harbourController = nullptr;
    // A saved world record was found at start.
    bool worldLoaded = false;
    int worldNumber = 1;
    // The world's manager roster, for handing out free manager ids.
    std::vector<ManagerInfo> managers;
    logistics::TrackNetwork* network = nullptr;

    // The HUD's idle rate ("$12.5k<size=65%>/min") and how often its icon bounced.
    std::string idleCashText;
    int idleIconBounces = 0;
    // The HUD marker pointing at the next factory to unlock.
    bool nextFactoryMarkerVisible = false;

    // Takes the configuration, transitions, roster and roads of a world (they stay owned by it).
    void SetWorld(const WorldDefinition& pWorld);

    // Lookups; positions are places in allFactoryConfigs.
    IdleFactory* GetIdleFactory(const FactoryController* pFactory);
    const IdleFactory* GetIdleFactory(const FactoryController* pFactory) const;
    int GetIdleFactoryIndex(const FactoryController* pFactory) const;
    int GetFactoryIndex(const FactoryController* pFactory) const;
    int GetRealFactoryNumber(const FactoryController* pFactory) const;
    int GetRealFactoryNumberByID(int pID) const;
    FactoryController* GetFactoryByProductID(int pProductID) const;
    std::vector<FactoryController*> GetDependingFactoriesByProductID(int pProductID) const;
    // The same factories, in the same order, handed to pVisit one by one without a list.
    template <typename Visit>
    void ForEachDependingFactory(int pProductID, Visit pVisit) const {
        for (const FactoryConfig& config : allFactoryConfigs) {
            FactoryController* fc = config.factoryController;
            if (fc == nullptr) continue;
            for (const FactoryInputValues& input : fc->factoryProductionValues.inputProducts)
                if (input.productID == pProductID) pVisit(fc);
        }
    }
    double GetSellPriceByID(int pProductID) const;
    FactoryController* GetFactoryByManagerID(int pManagerID) const;
    FactoryController* GetFactoryByID(int pFactoryID) const;
    bool IsFactoryUnlocked(int pFactoryID) const;
    bool IsProductUnlocked(int pProductID) const;
    int GetUnlockedFactoryCount() const;
    int GetUnlockedFactoryCountNoResources() const;
    int GetUnlockedFactoryCountFromSaveGame() const;
    FactoryController* GetLastUnlockedFactory() const;
    FactoryController* GetLastFactory() const;
    bool IsFactoryDiscovered(const FactoryController* pFactory) const;
    static logistics::TrackElement* GetTrackElementByDistance(logistics::TrackElement* pElement,
                                                              float pDistance, float& pRest);
    void SetManager(FactoryController* pFactory, int pNewManagerID, int pOldManagerID);
    void SetButtonVisibility(const ButtonVisibilityFactories& pButtons);
    bool MegaUpgradePossible() const;

    // World start.
    void ApplySavedFactoryState(const persistence::SaveGameManager* pSave);
    void CheckManagerIDs();
    // The first roster id not in the list, -1 when all are taken.
    int GetFreeManagerID(const std::vector<int>& pTaken) const;
    void UpdateAllUnlockTransitions();
    void UpdateUnlocks();
    void PopulateWorld();

    // Idle earnings: rebuilds the timing records and returns the idle rate per minute.
    double CalculateIdleFactories(bool pUseBooster);
    // Both idle rates of the game state; the shown rate only rises unless forced.
    void UpdateIdleCash(bool pForce);

    // LiveWorld
    int GetFactoryCount() const override;
    persistence::FactoryArea GetFactoryRecord(int pIndex) const override;

    // The managers buttons' visibility of the last SetButtonVisibility.
    ButtonVisibilityFactories buttonVisibility;

  private:
    void PlaceInputVehicles(FactoryController& pFactory);
    void PlaceOutputVehicles(FactoryController& pFactory);
    logistics::Vehicle* PlaceLoadedVehicle(logistics::TrackElement* pElement, float pPosition,
                                           int pProductID);
};

}  // namespace ferro::factories
