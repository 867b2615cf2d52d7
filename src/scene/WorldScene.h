#pragma once
#include <memory>
#include <string>
#include <vector>

#include "core/GeneralLibrary.h"
#include "core/Scene.h"
#include "economy/ValueLibrary.h"
#include "factories/WorldDefinition.h"

namespace ferro::core {
class App;
class GameManager;
class StepManager;
}  // namespace ferro::core
namespace ferro::economy {
class ValueLibrary;
}
namespace ferro::goals {
class AchievementManager;
}
namespace ferro::logistics {
class GamePool;
}
namespace ferro::persistence {
class MyTimer;
class SaveGameManager;
class TimerManager;
}  // namespace ferro::persistence
namespace ferro::platform {
class Scheduler;
}
namespace ferro::progression {
class BoostManager;
class WorkerLibrary;
}  // namespace ferro::progression

namespace ferro::factories {
class FactoryAreaManager;
class IdleEarnings;
class PendingPopups;
class TutorialGates;
class WorldManager;
}  // namespace ferro::factories

namespace ferro::progression {
class PrestigeManager;
class ResearchLab;
class SkillManager;
}  // namespace ferro::progression

namespace ferro::scene {

class AchievementWorld;

// What the scene switch hands to a world start.
struct WorldSceneOptions {
    bool prestigeUpgrade = false;
    int prestige = 1;  // the scene switch's prestige level
    int level = 1;
    // The balancing given already holds its curves (a designer's or a test's prepared library);
    // the world start then leaves them as they are.
    bool curvesBuilt = false;
    // Stand-ins for the first-play tutorial, which is not in the game yet: the starting gift of a
    // new world and the first ship sent for when the first container reaches the stock. The game
    // and the sim switch them on; fixture worlds in tests leave them off.
    bool introduceFirstPlay = false;
    double welcomeGift = 100;
    double firstShipMinutes = 0.5;
};

// The scene of one loaded world, "World_" + world + "_Level_" + level: it owns the world's data
// and its managers, runs the world start in its fixed order and drives every frame.
class WorldScene : public core::Scene {
  public:
    // Builds the scene's managers around the world data; the balancing is the world's value
    // library before its curves are built.
    WorldScene(factories::WorldDefinition pWorld, economy::ValueLibrary pBalancing,
               core::GeneralLibrary pGeneral = {}, WorldSceneOptions pOptions = {});
    ~WorldScene() override;

    // Makes the scene the app's active one and runs both start-up phases.
    static WorldScene& Load(core::App& pApp, factories::WorldDefinition pWorld,
                            economy::ValueLibrary pBalancing, core::GeneralLibrary pGeneral = {},
                            WorldSceneOptions pOptions = {});

    // The two start-up phases; the scene must be active.
    void Awake();
    void Start();

    // The world's part of one rendered frame, for tests and tools that drive a world without its
    // session: the steps below in the order session::GameSession::Frame runs them. Nothing of it
    // runs while `timeScale` is 0.
    void Frame(float pFrameSeconds);

    // The steps of the world's frame, each called once per frame while the world runs.
    // The game state hands the frame time (doubled by the speed booster) to the step clock.
    void StepClock(float pFrameSeconds);
    // The wall-clock and play-time timers of boosters, managers, research and the next order.
    void TickTimers(float pFrameSeconds);
    // Short visual delays on frame time (the cash credit, a popup's close).
    void RunDelays(float pFrameSeconds);
    // The vehicles' drawing state between their steps.
    void AnimateVehicles(float pFrameSeconds);
    // The advert network and the availability poll.
    void UpdateAdverts(float pFrameSeconds);
    // Curves a designer flagged for rebuilding, and the first ship's stand-in.
    void UpdateDesignerFlags();

    // Marks the moment of leaving (save-all does this first).
    void SetIdleTimer();
    // Loads the idle timer again and opens the idle panel when the player was away long enough.
    void LoadIdleTimer();
    bool CheckIdlePopUp();

    // Returns everything in play to the pool and drops every subscriber the world left behind.
    // The destructor does it too; calling it while the scene is still active keeps the pool's
    // own look-ups working.
    void Teardown();

    static std::string SceneName(int pWorld, int pLevel);

    factories::WorldDefinition& world() { return *world_; }
    core::GameManager& game() { return *game_; }
    core::StepManager& steps() { return *steps_; }
    persistence::TimerManager& timers() { return *timers_; }
    economy::ValueLibrary& values() { return *values_; }
    core::GeneralLibrary& general() { return *general_; }
    persistence::SaveGameManager& saves() { return *saves_; }
    goals::AchievementManager& achievements() { return *achievements_; }
    logistics::GamePool& pool() { return *pool_; }
    platform::Scheduler& scheduler() { return *scheduler_; }
    factories::FactoryAreaManager& area() { return *area_; }
    factories::WorldManager& worlds() { return *worlds_; }
    factories::PendingPopups& popups() { return *popups_; }
    factories::IdleEarnings& idleEarnings() { return *idleEarnings_; }
    // All open until the tutorials take over.
    factories::TutorialGates& gates() { return *gates_; }
    progression::BoostManager& boosts() { return *boosts_; }
    progression::WorkerLibrary& workers() { return *workers_; }
    persistence::MyTimer* idleTimer() { return idleTimer_.get(); }
    progression::ResearchLab& research() { return *research_; }
    progression::SkillManager& skills() { return *skills_; }
    progression::PrestigeManager& prestige() { return *prestige_; }

    WorldSceneOptions options;
    // 0 from leaving the game (pause, focus loss, quit) until the return: the world stands still.
    float timeScale = 1;

  private:
    void SendForFirstShip();

    factories::WorldDefinition* world_;
    core::GameManager* game_;
    core::StepManager* steps_;
    persistence::TimerManager* timers_;
    economy::ValueLibrary* values_;
    core::GeneralLibrary* general_;
    persistence::SaveGameManager* saves_;
    goals::AchievementManager* achievements_;
    logistics::GamePool* pool_;
    platform::Scheduler* scheduler_;
    factories::FactoryAreaManager* area_;
    factories::WorldManager* worlds_;
    factories::PendingPopups* popups_;
    factories::IdleEarnings* idleEarnings_;
    factories::TutorialGates* gates_;
    AchievementWorld* achievementWorld_;
    progression::SkillManager* skills_;
    progression::PrestigeManager* prestige_;
    progression::BoostManager* boosts_;
    progression::WorkerLibrary* workers_;
    std::unique_ptr<persistence::MyTimer> idleTimer_;
    progression::ResearchLab* research_;
    // Reused every frame: the vehicles to animate, copied because a despawning vehicle leaves
    // the pool's list from inside its update.
    std::vector<logistics::Vehicle*> frameVehicles_;
    bool torn_ = false;
    bool firstShipSent_ = false;
};

}  // namespace ferro::scene
