#pragma once
// A world in miniature for the achievements: the game state, the frame-time scheduler and a
// factory list the test sets by hand, read through the world view the scene would place.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/App.h"
#include "core/Bonuses.h"
#include "core/GameManager.h"
#include "core/GeneralLibrary.h"
#include "core/Scene.h"
#include "core/StepManager.h"
#include "goals/AchievementDefinition.h"
#include "goals/AchievementEntryBase.h"
#include "goals/AchievementManager.h"
#include "goals/AchievementWorldView.h"
#include "platform/Log.h"
#include "platform/Scheduler.h"

namespace ferro::goals::testing_goals {

struct FakeFactory {
    std::string name;
    bool unlocked = false;
    int productionLevel = 1;
    int sellLevel = 1;
    int product = 0;
};

class FakeWorld : public AchievementWorldView {
  public:
    bool IsFactoryUnlocked(int pFactoryID) const override {
        return pFactoryID >= 0 && pFactoryID < static_cast<int>(factories.size()) &&
               factories[pFactoryID].unlocked;
    }
    int UnlockedFactoryCount(const factories::FactoryController* = nullptr) const override {
        int n = 0;
        for (const FakeFactory& f : factories) n += f.unlocked ? 1 : 0;
        return n;
    }
    int ProductionLevelAt(int pPosition) const override { return Get(pPosition).productionLevel; }
    int SellLevelAt(int pPosition) const override { return Get(pPosition).sellLevel; }
    std::string FactoryNameAt(int pPosition) const override { return Get(pPosition).name; }
    int ProductAt(int pPosition) const override { return Get(pPosition).product; }
    bool CheckTutorial(std::string_view pKey) const override { return closed.count(std::string(pKey)) == 0; }

    std::vector<FakeFactory> factories;
    std::map<std::string, int> closed;

  private:
    const FakeFactory& Get(int pPosition) const {
        static const FakeFactory none;
        return pPosition >= 0 && pPosition < static_cast<int>(factories.size()) ? factories[pPosition] : none;
    }
};

class FakeBoosters : public core::BoosterState {
  public:
    double boostMultiplicatorSell() const override { return sell; }
    double sell = 1;
};

// A definition with the defaults a test changes.
inline AchievementDefinition Def(const std::string& pName, ACHIEVEMENTKIND pKind) {
    AchievementDefinition d;
    d.name = pName;
    d.kind = pKind;
    d.description = "#1";
    d.starRewardParameter = {0, 1, 5, 1};  // 5 stars at every level
    d.diamondRewardParameter = {0, 1, 0, 1};
    return d;
}

struct GoalsWorld {
    core::App app;
    core::Scene* scene = nullptr;
    core::GameManager* game = nullptr;
    core::GeneralLibrary* general = nullptr;
    platform::Scheduler* scheduler = nullptr;
    AchievementManager* manager = nullptr;
    FakeWorld world;
    FakeBoosters boosters;
    std::vector<AchievementDefinition> definitions;
    std::vector<std::string> alerts;  // "on" / "off" in the order they were set

    GoalsWorld() {
        scene = &app.SetActiveScene(std::make_unique<core::Scene>("World_1_Level_1"));
        scene->Place<core::BoosterState>(boosters);
        scene->Add<core::StepManager>();
        game = &scene->Add<core::GameManager>();
        general = &scene->Add<core::GeneralLibrary>();
        manager = &scene->Add<AchievementManager>();
        scheduler = &scene->Add<platform::Scheduler>();
        for (int i = 0; i < 6; ++i) world.factories.push_back({"F" + std::to_string(i), false, 1, 1, i + 1});
    }
    ~GoalsWorld() {
        AchievementManager::ClearReportEvents();
        core::GameManager::OnMoneyUpdate.Clear();
        core::GameManager::OnMegaCashUpdate.Clear();
        core::GameManager::OnStarUpdate.Clear();
    }

    // Builds the achievements from `definitions` and loads the record, as a world start does.
    void Start() {
        manager->worldView = &world;
        manager->scheduler = scheduler;
        manager->onSetAlert = [this](bool pOn) { alerts.push_back(pOn ? "on" : "off"); };
        manager->Init(definitions, 1);
    }
    // A new world start on the same save: the old manager goes, a new one loads the record.
    void Restart() {
        manager->SaveAchievements();
        AchievementManager::ClearReportEvents();
        fresh_ = std::make_unique<AchievementManager>();
        manager = fresh_.get();
        Start();
    }
    AchievementEntryBase& Get(const std::string& pName) { return *manager->GetAchievementByID(pName); }
    std::vector<std::string> Order() const {
        std::vector<std::string> names;
        for (const AchievementEntryBase* a : manager->GetAchievements()) names.push_back(a->name);
        return names;
    }
    std::vector<std::string> Open() const {
        std::vector<std::string> names;
        for (const AchievementEntryBase* a : manager->GetPossibleAchievements()) names.push_back(a->name);
        return names;
    }
    bool Logged(const std::string& pText) {
        return static_cast<platform::MemoryLog&>(app.log()).Contains(pText);
    }
    void Seconds(double pSeconds) {
        // Quarter seconds add up exactly, so whole seconds end on a step.
        for (int i = 0; i < static_cast<int>(pSeconds * 4 + 0.5); ++i) scheduler->Update(0.25f);
    }

  private:
    std::unique_ptr<AchievementManager> fresh_;
};

}  // namespace ferro::goals::testing_goals
