#pragma once
#include <string>
#include <vector>

#include "factories/World.h"
#include "factories/WorldDefinition.h"

namespace ferro::factories {

// The list of all worlds: which are unlocked, what each holds, and which comes next.
class WorldManager {
  public:
    static constexpr const char* kTypeName = "WorldManager";

    std::vector<World> allWorlds;
    bool makeAlert = false;
    int newlyUnlockedWorld = -1;
    int nextWorldID = -1;
    int worldsUnlocked = 0;
    // The loaded world.
    int currentWorld = 1;
    // The world map's notification mark.
    bool worldMapNotification = false;

    // Builds the list from the world data, in id order.
    void SetWorlds(const std::vector<WorldInfo>& pWorlds, int pCurrentWorld);

    void Init();
    void LoadWorldValues();
    void CheckUnlock();
    void UpdateCurrentWorldUnlockedFactories();

    World* GetWorldByID(int pID);
    int GetWorldIndexByID(int pID) const;
    int GetNextWorldID() const;
    World* GetNextWorld();
    bool IsLastWorld() const;
    int GetMaxWorldNumber() const;
};

}  // namespace ferro::factories
