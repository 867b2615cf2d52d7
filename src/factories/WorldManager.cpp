/*
 * Keeps the list of worlds and works out which are unlocked from the progress in the world each
 * one depends on. SetWorlds fills the list and must come first; Init then loads cash and factory
 * counts before it checks unlocks, because the check compares those counts. The current world's
 * figures come from the running game, the others' from their saved records.
 */
#include "factories/WorldManager.h"

#include <algorithm>

#include "core/App.h"
#include "core/GameManager.h"
#include "core/Singleton.h"
#include "factories/FactoryAreaManager.h"
#include "factories/PendingPopups.h"
#include "persistence/Records.h"
#include "persistence/SaveGameManager.h"

namespace ferro::factories {

// Rebuilding drops all loaded progress and unlock states, so Init has to run again, and World
// pointers handed out earlier become invalid.
void WorldManager::SetWorlds(const std::vector<WorldInfo>& pWorlds, int pCurrentWorld) {
    currentWorld = pCurrentWorld;
    allWorlds.clear();
    for (const WorldInfo& info : pWorlds) {
        World world;
        world.id = info.id;
        world.name = info.name;
        world.isAvailable = info.isAvailable;
        world.dependentWorld = info.dependentWorld;
        world.unlockedAtMedal = info.unlockedAtMedal;
        world.totalFactories = info.totalFactories;
        allWorlds.push_back(world);
    }
    // The order matters beyond display: LoadWorldValues derives save keys from list positions, and
    // GetNextWorldID takes the first match.
    std::stable_sort(allWorlds.begin(), allWorlds.end(),
                     [](const World& a, const World& b) { return a.id < b.id; });
}

void WorldManager::Init() {
    LoadWorldValues();
    CheckUnlock();
    nextWorldID = GetNextWorldID();
}

void WorldManager::LoadWorldValues() {
    core::App& app = *core::App::Current();
    const core::GameManager* game = core::Singleton<core::GameManager>::Instance();
    const FactoryAreaManager* area = core::Singleton<FactoryAreaManager>::Instance();
    for (std::size_t i = 0; i < allWorlds.size(); ++i) {
        World& world = allWorlds[i];
        if (world.id == currentWorld) {
            world.currentCash = game != nullptr ? game->currentCash : 0;
            world.unlockedFactories = area != nullptr ? area->GetUnlockedFactoryCount() : 0;
            world.unOpened = false;
            continue;
        }
        // The key uses the position, not the id: the first world in the list reads "W_1". Adding a
        // world with a lower id shifts the keys of those after it.
        const std::string key = "W_" + std::to_string(i + 1);
        if (!app.store().HasKey(key)) {
            world.currentCash = 0;
            world.unlockedFactories = 0;
            world.unOpened = true;
            continue;
        }
        world.unOpened = false;
        persistence::SaveWorldClass record;
        std::string error;
        double cash = 0;
        // An unreadable record still counts as opened, since unOpened is already false, but its
        // cash and factories read as 0.
        if (!record.ReadText(app.store().GetString(key), error)) {
            app.log().Error("LoadWorldValues Exception: " + error);
            world.currentCash = 0;
            world.unlockedFactories = 0;
            continue;
        }
        persistence::SaveWorldClass::TryParseCash(record.cash, cash);
        world.currentCash = cash;
        world.unlockedFactories = persistence::SaveGameManager::GetUnlockFactoryCount(record);
    }
}

void WorldManager::CheckUnlock() {
    worldsUnlocked = 0;
    for (World& world : allWorlds) {
        const World* dependency = world.dependentWorld == -1 ? nullptr : GetWorldByID(world.dependentWorld);
        if (dependency == nullptr) {
            // Reached for -1 and also for an id that is not in the list; such a world is unlocked
            // whatever its isAvailable says.
            world.isUnlocked = true;
        } else {
            // With unlockedAtMedal 5, four factories in the other world keep this one locked and
            // five open it, if it is available.
            world.isUnlocked = dependency->unlockedFactories >= world.unlockedAtMedal && world.isAvailable;
            if (world.isUnlocked && world.unOpened) {
                makeAlert = true;
                // When several worlds qualify, the last in id order is remembered.
                newlyUnlockedWorld = world.id;
            }
        }
        if (world.isUnlocked) ++worldsUnlocked;
    }
    if (!makeAlert) return;
    worldMapNotification = true;
    if (PendingPopups* popups = core::Singleton<PendingPopups>::Find()) popups->Notify("New World\nunlocked");
}

// Refreshes the count only; a world that this count unlocks stays locked until CheckUnlock runs.
void WorldManager::UpdateCurrentWorldUnlockedFactories() {
    const FactoryAreaManager* area = core::Singleton<FactoryAreaManager>::Instance();
    if (World* world = GetWorldByID(currentWorld); world != nullptr && area != nullptr)
        world->unlockedFactories = area->GetUnlockedFactoryCountNoResources();
}

World* WorldManager::GetWorldByID(int pID) {
    for (World& world : allWorlds)
        if (world.id == pID) return &world;
    return nullptr;
}

int WorldManager::GetWorldIndexByID(int pID) const {
    for (std::size_t i = 0; i < allWorlds.size(); ++i)
        if (allWorlds[i].id == pID) return static_cast<int>(i);
    // An unknown id gives the same answer as the first world.
    return 0;
}

int WorldManager::GetNextWorldID() const {
    for (const World& world : allWorlds)
        if (world.dependentWorld == currentWorld) return world.id;
    return -1;
}

World* WorldManager::GetNextWorld() {
    for (World& world : allWorlds)
        if (world.dependentWorld == currentWorld) return &world;
    return nullptr;
}

bool WorldManager::IsLastWorld() const {
    // A following world that exists but is not available still makes the current one the last.
    for (const World& world : allWorlds)
        if (world.dependentWorld == currentWorld) return !world.isAvailable;
    return true;
}

int WorldManager::GetMaxWorldNumber() const {
    // This is a count, not the highest id: worlds 1, 2 and 3 with 3 unavailable give 2.
    return static_cast<int>(
        std::count_if(allWorlds.begin(), allWorlds.end(), [](const World& w) { return w.isAvailable; }));
}

}  // namespace ferro::factories
