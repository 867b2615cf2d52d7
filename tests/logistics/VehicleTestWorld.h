#pragma once
#include <memory>
#include <string>

#include "core/App.h"
#include "core/Bonuses.h"
#include "core/Scene.h"
#include "core/StepManager.h"
#include "economy/ValueLibrary.h"
#include "goals/AchievementManager.h"
#include "logistics/BezierLinePoly.h"
#include "logistics/GamePool.h"
#include "logistics/TrackElement.h"
#include "logistics/TrackNetwork.h"
#include "logistics/Vehicle.h"
#include "platform/Log.h"

namespace ferro::testing_world {

class SwitchableBoosters : public core::BoosterState {
  public:
    bool speed = false;
    bool IsSpeedActive() const override { return speed; }
};

class FixedBoostSkill : public core::SkillFactors {
  public:
    float bonus = 0;
    float vehicleBoost_41() const override { return bonus; }
};

// A world scene with the step clock, the value library, the pool and the report hub, and a road
// network built in code. Frames are driven by hand; the speed booster doubles the tick as the
// game state does.
class VehicleTestWorld {
  public:
    VehicleTestWorld() {
        core::StepManager::OnStepperUpdate.Clear();
        goals::AchievementManager::ClearReportEvents();
        scene = &app.SetActiveScene(std::make_unique<core::Scene>("World_1_Level_1"));
        clock = &scene->Add<core::StepManager>();
        values = &scene->Add<economy::ValueLibrary>();
        pool = &scene->Add<logistics::GamePool>();
        reports = &scene->Add<goals::AchievementManager>();
        scene->Place<core::BoosterState>(boosters);
        scene->Place<core::SkillFactors>(skill);
    }
    ~VehicleTestWorld() {
        app.ClearActiveScene();
        core::StepManager::OnStepperUpdate.Clear();
        goals::AchievementManager::ClearReportEvents();
    }
    VehicleTestWorld(const VehicleTestWorld&) = delete;
    VehicleTestWorld& operator=(const VehicleTestWorld&) = delete;

    // A straight road along x; its length is exact.
    logistics::TrackElement& Road(const std::string& pName, platform::Vec3 pFrom, platform::Vec3 pTo) {
        logistics::TrackElement& element = network.AddElement(pName);
        auto poly = std::make_unique<logistics::BezierLinePoly>();
        poly->nodes = {pFrom, pTo};
        element.forewardTrack.bezierLines.push_back(std::move(poly));
        element.forewardTrack.CalculateLength();
        return element;
    }

    template <typename T>
    T& Junction(const std::string& pName) {
        auto owned = std::make_unique<T>(pName);
        T& junction = *owned;
        network.AddConnector(std::move(owned));
        return junction;
    }

    // A truck from the pool placed on pElement at pPosition and started.
    logistics::Vehicle* Truck(logistics::TrackElement& pElement, float pPosition) {
        logistics::Vehicle* vehicle = pool->TakeVehicle("Car_W1");
        vehicle->InitVehicle(&pElement, pPosition);
        vehicle->StartVehicle();
        return vehicle;
    }

    logistics::Container* Box(int pProductID) {
        logistics::Container* container = pool->TakeContainer("Container_W1");
        container->SetContainer(pProductID);
        return container;
    }

    // One frame of pFrameSeconds; the step clock gets it doubled under the speed booster.
    void Frame(float pFrameSeconds, int pCount = 1) {
        for (int i = 0; i < pCount; ++i) clock->MakeStep(boosters.speed ? pFrameSeconds * 2 : pFrameSeconds);
    }

    platform::MemoryLog& Log() { return static_cast<platform::MemoryLog&>(app.log()); }

    SwitchableBoosters boosters;
    FixedBoostSkill skill;
    core::App app;
    core::Scene* scene = nullptr;
    core::StepManager* clock = nullptr;
    economy::ValueLibrary* values = nullptr;
    logistics::GamePool* pool = nullptr;
    goals::AchievementManager* reports = nullptr;
    logistics::TrackNetwork network;
};

}  // namespace ferro::testing_world
