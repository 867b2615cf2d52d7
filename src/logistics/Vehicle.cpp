#include "logistics/Vehicle.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "core/App.h"
#include "core/Bonuses.h"
#include "core/Singleton.h"
#include "core/StepManager.h"
#include "economy/ValueLibrary.h"
#include "goals/AchievementManager.h"
#include "logistics/ConnectorBase.h"
#include "logistics/ContainerReceiver.h"
#include "logistics/GamePool.h"
#include "logistics/TrackElement.h"
#include "logistics/TrackSegment.h"
#include "logistics/TrailerBase.h"
#include "platform/Easing.h"

namespace ferro::logistics {

namespace {
float Heading(platform::Vec3 pFacing) {
    return std::atan2(pFacing.y, pFacing.x);
}
}  // namespace

platform::Vec3 TrackPlace::MapPoint() const {
    if (track == nullptr) return fallback;
    const platform::Vec3 point = track->GetPointOnPath(position);
    return {point.x, point.y, point.z + lift};
}

platform::Vec3 TrackPlace::Facing(platform::Vec3 pKeep) const {
    if (track == nullptr) return pKeep;
    const platform::Vec3 tangent = track->GetTangent(position);
    const float length = platform::Length(tangent);
    return length > 0 ? tangent * (1.0f / length) : pKeep;
}

platform::Vec3 VehicleAttachPoint::GetPosition() const {
    if (trailer != nullptr) return trailer->MapPoint();
    return owner != nullptr ? owner->MapPoint() : platform::Vec3{};
}

float VehicleAttachPoint::GetRotation() const {
    if (trailer != nullptr) return Heading(trailer->Facing());
    return owner != nullptr ? Heading(owner->Facing()) : 0.0f;
}

void VehicleOverlay::Boost() {
    if (core::App* app = core::App::Current()) app->audio().PlaySound("CarBoost");
    if (vehicle != nullptr) vehicle->MakeBoost();
}

Vehicle::Vehicle()
    // Everything a vehicle needs on the road is made with it, so that a pooled vehicle taken
    // again, or for the first time long after the pool made it, allocates nothing.
    : overlay_(std::make_unique<VehicleOverlay>()) {
    overlay_->visible = false;
    containerPositions.push_back(std::make_unique<VehicleAttachPoint>(this));
}

Vehicle::~Vehicle() {
    if (NeedsFrame()) --framesWanted_;
    if (drive_) core::StepManager::OnStepperUpdate.Unsubscribe(drive_);
}

void Vehicle::InitVehicle(TrackElement* pElement, float pPosition) {
    if (pElement == nullptr) {
        if (core::App* app = core::App::Current())
            app->log().Error("InitVehicle: no track element to place the vehicle on");
        return;
    }
    Wake();
    cruiseAhead_ = -kNoRecord;
    pElement->trackVehicles.push_back(this);
    placeHint_ = pElement->trackVehicles.size() - 1;
    // The newest vehicle is the one whose place decides the element's room.
    pElement->WakeRoomWaiters();
    flagDespawn = false;
    currentPosition = pPosition;
    const economy::ValueLibrary* values = core::Singleton<economy::ValueLibrary>::KeptInstance();
    targetVelocity = values != nullptr ? values->carVelocity : 0.1f;
    AttachOverlay();
    currentElement = pElement;
    currentTrack = &pElement->forewardTrack;
    // Only the first placement after leaving the pool is an appearance; junctions place the
    // vehicle again on every element.
    if (!placedSinceReset_) {
        placedSinceReset_ = true;
        spawnTime_ = spawnAnimation ? 0.0f : -1.0f;
        draw.scale = spawnAnimation ? 0.0f : 1.0f;
        if (spawnAnimation) SetAnimating(true);
    }
    asleep_ = false;
}

void Vehicle::DriveTick(void* pVehicle, float) {
    static_cast<Vehicle*>(pVehicle)->OnDriveTick(core::StepManager::tickFrameSeconds,
                                                 core::StepManager::tickSpeedFactor,
                                                 core::StepManager::tickApproach);
}

void Vehicle::RaiseStepClock(float pSteps) {
    // The vehicles' ticks are compiled into the clock's loop; every other stepper is called as
    // before. What they read of the tick is set before the raise and read once for all of them.
    const float seconds = core::StepManager::tickFrameSeconds;
    const float factor = core::StepManager::tickSpeedFactor;
    const float approach = core::StepManager::tickApproach;
    core::StepManager::OnStepperUpdate.RaiseInlining(
        &Vehicle::DriveTick,
        [seconds, factor, approach](void* pVehicle, float) {
            static_cast<Vehicle*>(pVehicle)->OnDriveTick(seconds, factor, approach);
        },
        pSteps);
}

void Vehicle::StartVehicle() {
    asleep_ = false;
    Wake();
    // Joining the clock puts it behind every subscription made so far, as any new stepper.
    if (!drive_) {
        core::StepManager::raiser = &Vehicle::RaiseStepClock;
        drive_ = core::StepManager::OnStepperUpdate.SubscribeDirect(&Vehicle::DriveTick, this);
    }
}

void Vehicle::StopVehicle() {
    asleep_ = false;
    Wake();
    if (!drive_) return;
    core::StepManager::OnStepperUpdate.Unsubscribe(drive_);
    drive_ = {};
}

bool Vehicle::IsDriving() const {
    return static_cast<bool>(drive_);
}

void Vehicle::SetContainer(Container* pContainer) {
    currentContainer = pContainer;
    if (pContainer == nullptr) return;
    const VehicleAttachPoint* point = containerPositions.front().get();
    pContainer->parent = point;
    pContainer->position = point->GetPosition();
    pContainer->scale = 1;
    pContainer->rotation = 0;
    pContainer->place = CONTAINERPLACE::VEHICLE;
}

void Vehicle::CheckUnloadingToFactory(ContainerReceiver* pFactory) {
    if (currentContainer == nullptr || pFactory == nullptr) return;
    Container* cargo = currentContainer;
    if (pFactory->GetContainerIndex(cargo->containerLoad.id) == 0) pFactory->KeepVehicle(this);
    cargo->place = CONTAINERPLACE::FACTORY_SLOT;
    pFactory->InputProduct(cargo, false, 0);
    currentContainer = nullptr;
    if (!flagDespawn) StopVehicle();
}

void Vehicle::NextForwardTrack() {
    if (currentElement != nullptr && currentElement->cross != nullptr) {
        currentElement->cross->InputVehicle(this);
    } else {
        flagDespawn = true;
    }
}

void Vehicle::MakeBoost() {
    if (!(velocity > kBoostMinVelocity) || !IsDriving()) return;
    if (auto* reports = goals::Reports()) reports->ReportBoostCar();
    const float bonus = core::Skills().vehicleBoost_41();
    velocity = targetVelocity * (1.0f + bonus);
    if (spawnTime_ < 0 && despawnTime_ < 0) {
        boostTime_ = 0;
        draw.scale = 0.75f;
    }
    if (hasSmokePosition) draw.smokeTime = kBoostSmokeSeconds;
    SetAnimating(true);
}

void Vehicle::DespawnVehicle() {
    StopVehicle();
    LeaveElement();
    DetachOverlay();
    spawnTime_ = -1;
    boostTime_ = -1;
    if (despawnAnimation) {
        despawnTime_ = 0;
        SetAnimating(true);
    } else {
        ReturnToPool();
    }
}

platform::Vec3 Vehicle::Facing() const {
    return DrawnPlace().Facing(lastFacing_);
}

void Vehicle::PassOnTo(TrackElement* pElement) {
    LeaveElement();
    StopVehicle();
    if (pElement == nullptr) {
        // Off the network: it is drawn where it last stood.
        lastPoint_ = MapPoint();
        lastFacing_ = Facing();
    }
    InitVehicle(pElement, 0);
    if (pElement != nullptr) {
        StartVehicle();
    } else {
        currentElement = nullptr;
        currentTrack = nullptr;
    }
}

std::size_t Vehicle::PlaceOnElement() const {
    const std::vector<Vehicle*>& list = currentElement->trackVehicles;
    if (AtHint(list)) return placeHint_;
    return static_cast<std::size_t>(std::find(list.begin(), list.end(), this) - list.begin());
}

void Vehicle::LeaveElement() {
    if (currentElement == nullptr) return;
    Wake();
    auto& list = currentElement->trackVehicles;
    const std::size_t index = PlaceOnElement();
    if (index >= list.size()) return;
    list.erase(list.begin() + static_cast<std::ptrdiff_t>(index));
    currentElement->VehicleLeft(index);
    // The one before it may now be the last one, whose moves wake the element's waiters.
    if (index == list.size()) ForgetCruiseOfLast(*currentElement);
}

void Vehicle::SleepIfStill(const Vehicle* pInFront, bool pBlocked, bool pHeldAtJunction) {
    if (velocity != 0 || flagDespawn || !IsDriving() || currentTrack == nullptr || currentElement == nullptr)
        return;
    const auto& list = currentElement->trackVehicles;
    if (!AtHint(list)) return;
    TrackElement* room = nullptr;
    if (pHeldAtJunction) {
        // It asks the junction again on its next tick; only a junction whose answer hangs on
        // one element's room, or never changes, lets it sleep instead.
        const ConnectorBase* cross = currentElement->cross;
        if (cross == nullptr) return;
        if (!cross->KeepsForGood()) {
            room = cross->RoomAwaited();
            if (room == nullptr) return;
        }
    } else if (!pBlocked || currentPosition > currentTrack->GetLength()) {
        return;
    }
    asleep_ = true;
    sleepAhead_ = pInFront;
    sleepAheadPosition_ = pInFront != nullptr ? pInFront->currentPosition : 0.0f;
    sleepPosition_ = currentPosition;
    sleepRoom_ = room;
}

bool Vehicle::StillAsleep() const {
    // Pushed by the vehicle behind: its tick takes the push off again.
    if (velocity != 0 || currentPosition != sleepPosition_ || currentElement == nullptr) return false;
    const auto& list = currentElement->trackVehicles;
    if (!AtHint(list)) return false;
    const Vehicle* ahead = placeHint_ > 0 ? list[placeHint_ - 1] : nullptr;
    if (ahead != sleepAhead_) return false;
    if (ahead != nullptr && ahead->currentPosition != sleepAheadPosition_) return false;
    return sleepRoom_ == nullptr || !sleepRoom_->EntryFree(vehicleLength);
}

void Vehicle::LieDormant() {
    if (dormant_ || !drive_ || currentElement == nullptr) return;
    dormant_ = true;
    dormantOn_ = currentElement;
    ++dormantOn_->dormantVehicles;
    // StillAsleep has just found it at its hint, behind the one it fell asleep behind.
    if (placeHint_ > 0) {
        dormantAhead_ = dormantOn_->trackVehicles[placeHint_ - 1];
        dormantAhead_->dormantBehind_ = true;
    }
    if (sleepRoom_ != nullptr) {
        sleepRoom_->roomWaiters.push_back(this);
        // The room's last vehicle wakes it by moving: it may not cruise past it.
        ForgetCruiseOfLast(*sleepRoom_);
        waitsForRoom_ = true;
    }
    core::StepManager::OnStepperUpdate.SetDormant(drive_, true);
}

void Vehicle::Wake() {
    if (!dormant_) return;
    dormant_ = false;
    core::StepManager::OnStepperUpdate.SetDormant(drive_, false);
    if (dormantOn_ != nullptr) --dormantOn_->dormantVehicles;
    dormantOn_ = nullptr;
    if (dormantAhead_ != nullptr) dormantAhead_->dormantBehind_ = false;
    dormantAhead_ = nullptr;
    if (!waitsForRoom_) return;
    waitsForRoom_ = false;
    std::vector<Vehicle*>& waiters = sleepRoom_->roomWaiters;
    const auto it = std::find(waiters.begin(), waiters.end(), this);
    if (it == waiters.end()) return;
    *it = waiters.back();
    waiters.pop_back();
}

// It moved on pElement: the one behind it may wake, and if it is the last one, those waiting for
// the element's room. Without a call where nobody is to be woken: most often the one behind is awake.
[[gnu::always_inline]] inline void Vehicle::Moved(TrackElement& pElement) {
    const std::vector<Vehicle*>& list = pElement.trackVehicles;
    const std::size_t index = AtHint(list) ? placeHint_ : PlaceOnElement();
    if (index + 1 < list.size()) {
        if (pElement.dormantVehicles > 0 && list[index + 1]->dormant_) list[index + 1]->Wake();
    } else if (index < list.size() && !pElement.roomWaiters.empty()) {
        pElement.WakeRoomWaiters();
    }
}

void Vehicle::ForgetCruisesOn(TrackElement& pElement) {
    for (Vehicle* vehicle : pElement.trackVehicles) vehicle->cruiseAhead_ = -kNoRecord;
}

void Vehicle::ForgetCruiseOfLast(TrackElement& pElement) {
    if (!pElement.roomWaiters.empty() && !pElement.trackVehicles.empty())
        pElement.trackVehicles.back()->cruiseAhead_ = -kNoRecord;
}

void Vehicle::PlaceAt(float pPosition) {
    Wake();
    currentPosition = pPosition;
    if (currentElement == nullptr) return;
    // Placed back, it may stand behind where those behind it last saw it.
    ForgetCruisesOn(*currentElement);
    Moved(*currentElement);
}

void Vehicle::Push(float pVelocity) {
    velocity += pVelocity;
    Wake();
}

// The step clock calls the tick and the drive as one function: no calls in between.
[[gnu::always_inline]] inline void Vehicle::OnDriveTick(float pFrameSeconds, float pSpeedFactor,
                                                        float pApproach) {
    if (asleep_) {
        if (StillAsleep()) {
            LieDormant();
            return;
        }
        asleep_ = false;
    }
    // The tick carries the frame time doubled while the speed booster runs; the update wants
    // the frame time and applies the booster to the distance itself (both worked out once per tick).
    Drive(pFrameSeconds, pSpeedFactor, pApproach);
}

void Vehicle::UpdateVehicle(float pDeltaTime) {
    Drive(pDeltaTime, core::Boosters().SpeedFactor(), core::StepManager::ApproachFor(pDeltaTime));
}

[[gnu::always_inline]] inline void Vehicle::Drive(float pDeltaTime, float pSpeedFactor, float pApproach) {
    if (flagDespawn) {
        StopVehicle();
        if (currentContainer != nullptr) {
            if (GamePool* pool = core::Singleton<GamePool>::Instance())
                pool->ReturnContainer(currentContainer, RETURNREASON::ROAD_END);
            currentContainer = nullptr;
        }
        LeaveElement();
        DetachOverlay();
        DespawnVehicle();
        return;
    }

    // Worked on in locals and written back once: before the end of its road nothing it calls can
    // change them (a push only changes the one ahead).
    TrackElement* const element = currentElement;
    const float before = currentPosition;
    if (element != nullptr && !asleep_ && cruiseAhead_ - before >= vehicleLength) {
        // Cruising: the one ahead stands at least where it was last seen, so it does not hold
        // this one up. Unless it reaches the end of its road, stops, or its move has someone to
        // wake (a dormant one right behind it; as the last one on its element, those waiting for
        // the element's room, it keeps no record), the full tick would do no more than this.
        const float speed = FreeSpeed(pApproach);
        const float position = Advanced(before, speed, pDeltaTime, pSpeedFactor);
        if (speed != 0 && !(position > cruiseEnd_) && !dormantBehind_) {
            velocity = speed;
            currentPosition = position;
            return;
        }
    }
    Vehicle* inFront = nullptr;
    float gap = -1.0f;
    cruiseAhead_ = -kNoRecord;
    if (element != nullptr) {
        // Where the hint says it stands (nearly every tick) the one ahead is found without a search.
        const std::vector<Vehicle*>& list = element->trackVehicles;
        if (AtHint(list)) {
            if (placeHint_ > 0) {
                inFront = list[placeHint_ - 1];
                gap = inFront->currentPosition - before;
            }
        } else {
            gap = element->GetDistanceToVehicleInFront(this, inFront, placeHint_);
        }
        // Found in the list, it notes what it saw for the ticks to come, unless it is the last
        // one and others wait for the element's room.
        if (AtHint(list) && (placeHint_ + 1 < list.size() || element->roomWaiters.empty()))
            cruiseAhead_ = inFront != nullptr ? inFront->currentPosition : kNoRecord;
    }
    cruiseEnd_ = currentTrack != nullptr ? currentTrack->GetLength() : kNoRecord;
    const bool blocked = inFront != nullptr && !(gap >= vehicleLength);
    float speed = 0;
    if (!blocked)
        speed = FreeSpeed(pApproach);
    else if (inFront->IsDriving())
        inFront->Push(velocity * 0.5f);
    const float position = Advanced(before, speed, pDeltaTime, pSpeedFactor);
    velocity = speed;
    currentPosition = position;
    bool held = false;
    if (const TrackSegment* track = currentTrack; track != nullptr && position > track->GetLength()) {
        NextForwardTrack();
        // The junction kept it waiting: it stands at the end of its road, and those behind stop
        // behind it, until the junction lets it through.
        if (currentTrack == track && !flagDespawn && IsDriving() &&
            currentPosition > currentTrack->GetLength()) {
            // Placed beyond its end, it is now put back behind where others may have seen it.
            if (before > currentTrack->GetLength() && element != nullptr) ForgetCruisesOn(*element);
            currentPosition = currentTrack->GetLength();
            velocity = 0;
            held = true;
        }
    }
    // Its move may wake a dormant vehicle behind it, or those waiting for this element's room.
    if (element != nullptr && currentElement == element && currentPosition != before &&
        (element->dormantVehicles > 0 || !element->roomWaiters.empty()))
        Moved(*element);
    // Only a vehicle standing still can fall asleep.
    if (velocity == 0) SleepIfStill(inFront, blocked, held);
    if (asleep_ && StillAsleep()) LieDormant();
}

void Vehicle::UpdateFrame(float pFrameSeconds) {
    if (despawnTime_ >= 0) {
        despawnTime_ += pFrameSeconds;
        draw.scale = 1.0f - platform::Evaluate(platform::EASE::IN_SINE,
                                               std::min(1.0f, despawnTime_ / kDespawnShrinkSeconds));
        if (despawnTime_ >= kDespawnReturnSeconds) {
            despawnTime_ = -1;
            ReturnToPool();
        }
        return;
    }
    if (spawnTime_ >= 0) {
        spawnTime_ += pFrameSeconds;
        draw.scale =
            platform::Evaluate(platform::EASE::OUT_BOUNCE, std::min(1.0f, spawnTime_ / kSpawnSeconds));
        if (spawnTime_ >= kSpawnSeconds) spawnTime_ = -1;
    } else if (boostTime_ >= 0) {
        boostTime_ += pFrameSeconds;
        draw.scale = 0.75f + 0.25f * platform::Evaluate(platform::EASE::OUT_BOUNCE,
                                                        std::min(1.0f, boostTime_ / kBoostBounceSeconds));
        if (boostTime_ >= kBoostBounceSeconds) boostTime_ = -1;
    }
    if (draw.smokeTime > 0) draw.smokeTime = std::max(0.0f, draw.smokeTime - pFrameSeconds);
    SetAnimating(spawnTime_ >= 0 || despawnTime_ >= 0 || boostTime_ >= 0 || draw.smokeTime > 0);
}

void Vehicle::ResetForPool() {
    StopVehicle();
    LeaveElement();
    DetachOverlay();
    currentElement = nullptr;
    currentTrack = nullptr;
    currentPosition = 0;
    cruiseAhead_ = -kNoRecord;
    velocity = 0.1f;
    targetVelocity = 0.1f;
    currentContainer = nullptr;
    flagDespawn = false;
    draw = VehicleDrawState{};
    asleep_ = false;
    lastPoint_ = {};
    lastFacing_ = {};
    placedSinceReset_ = false;
    spawnTime_ = -1;
    despawnTime_ = -1;
    boostTime_ = -1;
    SetAnimating(false);
}

void Vehicle::ForEachPooledPart(const std::function<void(const std::string&, bool)>& pVisit) const {
    pVisit("VehicleOverlay", vehicleOverlay != nullptr);
}

void Vehicle::AttachOverlay() {
    if (vehicleOverlay != nullptr) return;
    overlay_->vehicle = this;
    overlay_->visible = true;
    vehicleOverlay = overlay_.get();
    ++VehicleOverlay::changes;
    ++VehicleOverlay::attaches;
}

void Vehicle::DetachOverlay() {
    if (vehicleOverlay == nullptr) return;
    vehicleOverlay->visible = false;
    vehicleOverlay->vehicle = nullptr;
    vehicleOverlay = nullptr;
    ++VehicleOverlay::changes;
}

void Vehicle::ReturnToPool() {
    if (GamePool* pool = core::Singleton<GamePool>::Instance()) pool->ReturnVehicle(this);
}

}  // namespace ferro::logistics
