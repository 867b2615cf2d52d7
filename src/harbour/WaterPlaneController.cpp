/*
 * Runs a cargo plane through a cycle of filling, flying out, unloading and coming back.
 * InputProduct puts containers in the slots and starts TakeOff when the last slot is taken; one
 * stepper then drives the outward lane, and its completion empties the plane and starts a second
 * stepper for the way back. `isReady` stays false from take-off until the return completes, and
 * containers arriving meanwhile go straight back to the pool.
 */
#include "harbour/WaterPlaneController.h"

#include "core/App.h"
#include "core/Singleton.h"
#include "logistics/Container.h"
#include "logistics/GamePool.h"
#include "logistics/TrackSegment.h"

namespace ferro::harbour {

using logistics::Container;
using logistics::CONTAINERPLACE;
using logistics::GamePool;
using logistics::RETURNREASON;
using logistics::TrackSegment;

namespace {
constexpr float kCargoScale = 0.75f;
}

WaterPlaneController::WaterPlaneController() = default;

WaterPlaneController::~WaterPlaneController() = default;

void WaterPlaneController::InitWaterPlane() {
    // The steppers go first, so that no flight under way can move the plane or change its flags
    // after the reset.
    takeOffStepper_.reset();
    returnStepper_.reset();
    EmptyPlane();
    isReady = true;
    isOpen = false;
    rotorsOn = false;
    SetPlaneOnTrack(inTrack, 1);
}

// Nothing to start or check here: the plane is driven by deliveries and its steppers.
void WaterPlaneController::StartFactory(float) {}

void WaterPlaneController::CheckProduction(float) {}

void WaterPlaneController::InputProduct(Container* pContainer, bool, float) {
    if (pContainer == nullptr) return;
    inputDoorOpen = false;
    if (!isReady || static_cast<int>(allContainers.size()) >= Capacity()) {
        if (GamePool* pool = core::Singleton<GamePool>::Instance())
            pool->ReturnContainer(pContainer, RETURNREASON::SEAPLANE);
        return;
    }
    // An unfinished move is cancelled before the plane takes over the container's position.
    pContainer->CancelMove();
    pContainer->parent = nullptr;
    pContainer->place = CONTAINERPLACE::SEAPLANE;
    pContainer->scale = kCargoScale;
    pContainer->rotation = 0;
    // The place in the list decides the slot: the third container gets `containerPositions[2]`.
    allContainers.push_back(pContainer);
    PlaceContainers();
    if (core::App* app = core::App::Current())
        app->visuals().Spawn("SmokeParticle", isometric.ToScene(pContainer->position));
    isOpen = true;
    if (static_cast<int>(allContainers.size()) >= Capacity()) TakeOff();
}

void WaterPlaneController::TakeOff() {
    isReady = false;
    isOpen = false;
    rotorsOn = true;
    // Both steppers are made on the first flight and restarted for later ones.
    if (takeOffStepper_) {
        takeOffStepper_->Restart(kTakeOffSteps, kTakeOffDelaySteps);
        return;
    }
    takeOffStepper_ = std::make_unique<core::Stepper>(
        kTakeOffSteps, false,
        [this] {
            // Cargo is unloaded only here, at the far end of the lane, so it stays aboard during
            // the whole outward flight.
            SetPlaneOnTrack(outTrack, 1);
            EmptyPlane();
            // The return has a stepper of its own: this one is still running its completion.
            if (returnStepper_) {
                returnStepper_->Restart(kReturnSteps);
                return;
            }
            returnStepper_ = std::make_unique<core::Stepper>(
                kReturnSteps, false,
                [this] {
                    SetPlaneOnTrack(inTrack, 1);
                    isReady = true;
                    rotorsOn = false;
                    inputDoorOpen = true;
                },
                [this] {
                    SetPlaneOnTrack(inTrack, returnStepper_->GetPercentComplete(platform::EASE::IN_OUT_SINE));
                });
        },
        [this] {
            // The easing makes the plane start and stop gently: a quarter of the way through the
            // steps it has covered only about 15 percent of the lane.
            SetPlaneOnTrack(outTrack, takeOffStepper_->GetPercentComplete(platform::EASE::IN_OUT_SINE));
        },
        kTakeOffDelaySteps);
}

void WaterPlaneController::SetPlaneOnTrack(const TrackSegment* pLane, float pFraction) {
    const platform::Vec3 p = pLane != nullptr ? pLane->GetPointOnPathPercent(pFraction) : platform::Vec3{};
    // A lane point (2, 3, 1) gives the map point (2, 4, 1) and, before the offset, the shadow
    // point (2, 4, 0). Without a lane the plane sits at the origin.
    mapPoint = {p.x, p.y + p.z, p.z};
    shadowPoint = platform::Vec3{mapPoint.x, mapPoint.y, 0} + shadowOffset;
    // Containers keep positions of their own, so the cargo must be placed again after each move of
    // the plane.
    PlaceContainers();
}

void WaterPlaneController::PlaceContainers() {
    for (std::size_t i = 0; i < allContainers.size() && i < containerPositions.size(); ++i)
        allContainers[i]->position = mapPoint + containerPositions[i];
}

void WaterPlaneController::EmptyPlane() {
    GamePool* pool = allContainers.empty() ? nullptr : core::Singleton<GamePool>::Instance();
    for (Container* container : allContainers)
        if (pool != nullptr) pool->ReturnContainer(container, RETURNREASON::SEAPLANE);
    // The list is cleared even without a pool, so the plane keeps no pointers to cargo it has
    // given up.
    allContainers.clear();
}

}  // namespace ferro::harbour
