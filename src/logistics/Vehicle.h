#pragma once
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "logistics/Container.h"
#include "logistics/VehicleArena.h"
#include "platform/Event.h"
#include "platform/Vec.h"

namespace ferro::logistics {

class ContainerReceiver;
class TrackElement;
class TrackSegment;
class Vehicle;
class TrailerBase;

// A cargo place on a vehicle (or its trailer): it moves with the vehicle. Its rotation is the
// drawn heading in radians on the map (0 along +x, counter-clockwise).
class VehicleAttachPoint : public AttachPoint {
  public:
    explicit VehicleAttachPoint(const Vehicle* pOwner) : owner(pOwner) {}
    platform::Vec3 GetPosition() const override;
    float GetRotation() const override;
    const Vehicle* owner;
    const TrailerBase* trailer = nullptr;  // set when the cargo rides on the trailer
};

// The tap button over a moving vehicle (or its trailer, bound to the vehicle that pulls it).
class VehicleOverlay {
  public:
    // Counts every change to which tap buttons are in play and in what order: a vehicle taken
    // from or returned to the pool, a tap button attached or detached, a trailer hooked on or
    // off. The interface binds its buttons again only when it moved, so these fields change only
    // through the functions that count.
    static inline std::uint64_t changes = 0;
    // Of those, the ones that put a tap button in play: without one, a change only takes some out.
    static inline std::uint64_t attaches = 0;

    Vehicle* vehicle = nullptr;
    bool visible = true;
    // Where the interface last kept this tap button's node, so a frame finds it without a search;
    // the interface checks it is still this overlay's. -1 before it ever had one.
    int buttonSlot = -1;
    // Plays "CarBoost" and boosts the vehicle; the sound plays whether or not the boost takes.
    void Boost();
};

// The animations drawn over a vehicle, run on frame time. Where it stands and which way it faces
// are not kept: the drawing asks MapPoint and Facing, for what it draws.
struct VehicleDrawState {
    float scale = 1;      // spawn, despawn and boost animations
    float smokeTime = 0;  // seconds of boost smoke left
};

// A drawn spot on the network, kept instead of the point itself: a segment, a distance along it
// and the lift over it. `fallback` is where it stands when it has no segment.
struct TrackPlace {
    const TrackSegment* track = nullptr;
    float position = 0;
    float lift = 0;
    platform::Vec3 fallback;

    // The track point raised by the lift (map points have z up).
    platform::Vec3 MapPoint() const;
    // The unit direction along the track on the map, or pKeep where the track gives none.
    platform::Vec3 Facing(platform::Vec3 pKeep = {}) const;
};

// A truck driving along the track network, carrying at most one container.
//
// Driving runs on the step clock; the drawing animations (spawn, despawn, boost bounce, trailer
// following) run on frame time through UpdateFrame, which the world calls once per frame for
// every vehicle in use.
class alignas(64) Vehicle {
  public:
    static constexpr float kBoostMinVelocity = 0.1f;
    static constexpr float kSpawnSeconds = 0.5f;
    static constexpr float kDespawnShrinkSeconds = 0.25f;
    static constexpr float kDespawnReturnSeconds = 0.35f;
    static constexpr float kBoostBounceSeconds = 0.5f;
    static constexpr float kBoostSmokeSeconds = 0.5f;

    // Every kind of vehicle is made in the vehicles' own arena.
    static void* operator new(std::size_t pBytes) { return VehicleArena::Take(pBytes); }
    static void* operator new(std::size_t pBytes, std::align_val_t) { return VehicleArena::Take(pBytes); }
    static void operator delete(void* pPlace, std::size_t pBytes) { VehicleArena::Give(pPlace, pBytes); }
    static void operator delete(void* pPlace, std::size_t pBytes, std::align_val_t) {
        VehicleArena::Give(pPlace, pBytes);
    }

    Vehicle();
    virtual ~Vehicle();
    Vehicle(const Vehicle&) = delete;
    Vehicle& operator=(const Vehicle&) = delete;

    TrackElement* currentElement = nullptr;
    TrackSegment* currentTrack = nullptr;
    float currentPosition = 0;
    float velocity = 0.1f;
    float targetVelocity = 0.1f;
    static constexpr float kDefaultLength = 1.25f;
    static constexpr float kNoRecord = std::numeric_limits<float>::infinity();
    float vehicleLength = kDefaultLength;
    bool flagDespawn = false;

  protected:
    // With the fields above, what a tick reads: kept on the object's first cache line.
    bool asleep_ = false;
    bool dormant_ = false;
    bool framesAlways_ = false;  // kinds whose UpdateFrame works on every frame (WantFramesAlways)
    bool animating_ = false;     // a spawn, despawn, boost or smoke animation runs (SetAnimating)
    // The vehicle right behind it lies dormant, with its wake hanging on this one's moving. Set
    // while that one is dormant (see dormantAhead_); it may outlast it, never the other way.
    bool dormantBehind_ = false;
    std::size_t placeHint_ = 0;  // where this vehicle stood in its element's list last time
    // What its last full tick saw: where the vehicle ahead stood (+inf with none ahead, -inf when
    // nothing was seen since it was placed) and where its road ends. Vehicles never pass each
    // other and only move forward, so while it stays further than its length behind that spot
    // and short of that end, the one ahead cannot hold it up and the tick needs neither of them.
    // No record is kept while its move has waiters to wake: as the last one on an element whose
    // room others wait for (forgotten when it becomes that, see ForgetCruiseOfLast).
    float cruiseAhead_ = -kNoRecord;
    float cruiseEnd_ = kNoRecord;

  public:
    Container* currentContainer = nullptr;
    std::vector<std::unique_ptr<VehicleAttachPoint>> containerPositions;
    float yOffset = 0;
    bool spawnAnimation = false;
    bool despawnAnimation = false;
    VehicleOverlay* vehicleOverlay = nullptr;
    bool hasSmokePosition = true;
    VehicleDrawState draw;
    std::string poolName;  // the element name it was taken under

    virtual void InitVehicle(TrackElement* pElement, float pPosition);
    void StartVehicle();
    void StopVehicle();
    bool IsDriving() const;
    void SetContainer(Container* pContainer);
    void CheckUnloadingToFactory(ContainerReceiver* pFactory);
    void NextForwardTrack();
    void MakeBoost();
    virtual void DespawnVehicle();

    // Where it is drawn, worked out when asked from where it stands: its track point raised by
    // `yOffset`, and the unit direction along the track.
    TrackPlace DrawnPlace() const {
        TrackPlace place;
        WriteDrawnPlace(place);
        return place;
    }
    // The same, written field by field where it is kept: the tap buttons note it for every
    // vehicle each frame, and a whole place built on the stack and copied over reads back in
    // wider pieces than it was written in, which stalls.
    void WriteDrawnPlace(TrackPlace& pPlace) const {
        pPlace.track = currentTrack;
        pPlace.position = currentPosition;
        pPlace.lift = yOffset;
        pPlace.fallback = lastPoint_;
    }
    platform::Vec3 MapPoint() const { return DrawnPlace().MapPoint(); }
    virtual platform::Vec3 Facing() const;

    // A vehicle standing in a queue, or held at a junction that can only let it on once there is
    // room, skips its ticks: nothing it would do could change while it stands where it stood,
    // the vehicle ahead of it is the same and stands where it stood, nobody pushed it and the
    // room it waits for is still taken. Each tick checks only that.
    bool IsAsleep() const { return asleep_; }
    // An asleep vehicle whose check would come out the same on every tick until something near
    // it changes lies dormant instead: the step clock passes it over at no cost, and what could
    // change its check wakes it (the vehicle ahead moving, its element's list changing, traffic
    // on the element whose room it awaits, a push from behind, being stopped, started or placed).
    // Woken, it checks again on its next tick, exactly as an asleep vehicle does every tick.
    bool IsDormant() const { return dormant_; }
    void Wake();
    // Moves it along its element by hand (a placement, not a drive), waking whoever its new
    // place concerns. Writing `currentPosition` directly would leave a dormant neighbour asleep.
    void PlaceAt(float pPosition);
    // A push from the vehicle behind: the velocity it adds, taken off again on its next tick.
    void Push(float pVelocity);

    // How every junction that moves vehicles hands one on: off its element, stopped, placed at
    // distance 0 of pElement and started.
    void PassOnTo(TrackElement* pElement);
    // Takes the vehicle out of its element's list of vehicles (it keeps its place otherwise).
    void LeaveElement();

    // The per-tick update on the step clock (dt: the frame time in seconds; the speed booster's
    // doubling is applied to the distance here, not to dt).
    void UpdateVehicle(float pDeltaTime);
    // Presentation that runs on frame time: the trailer following, spawn and boost animations.
    // A despawning vehicle returns itself to the pool from here, so callers walk a copy of the
    // pool's list of vehicles in use.
    virtual void UpdateFrame(float pFrameSeconds);
    // Whether UpdateFrame has anything to do this frame: an animation runs, or the kind of
    // vehicle works on every frame (a trailer to pull, a ship turning). Most trucks have none.
    bool NeedsFrame() const { return framesAlways_ || animating_; }
    // Whether any vehicle at all wants frames: most frames none does, and the frame's walk
    // over the vehicles is left out.
    static bool AnyNeedsFrame() { return framesWanted_ > 0; }

    // Back to the state of a fresh pool element.
    virtual void ResetForPool();

    // The trailer it pulls while it has one hooked on; asked every frame for every vehicle, so
    // without a type test.
    virtual TrailerBase* AttachedTrailer() const { return nullptr; }

    // True between DespawnVehicle with an animation and the return to the pool.
    bool IsDespawning() const { return despawnTime_ >= 0; }

    // Parts the vehicle keeps for reuse instead of taking them from the pool each trip (its tap
    // button, a trailer), named as pool elements, for the pool's stats.
    virtual void ForEachPooledPart(
        const std::function<void(const std::string& pName, bool pInUse)>& pVisit) const;

  protected:
    // The step clock's tick, turned back into frame time by the tick's speed factor.
    void OnDriveTick(float pFrameSeconds, float pSpeedFactor, float pApproach);
    static void DriveTick(void* pVehicle, float pSteps);
    static void RaiseStepClock(float pSteps);
    // pApproach: the share of the gap to its target speed it closes on this tick.
    void Drive(float pDeltaTime, float pSpeedFactor, float pApproach);
    // Its speed after a tick in which nothing holds it up, and where a speed takes it in a tick:
    // the short tick of a cruising vehicle and the full one work them out alike, to the last bit.
    float FreeSpeed(float pApproach) const { return velocity + (targetVelocity - velocity) * pApproach; }
    static float Advanced(float pFrom, float pSpeed, float pDeltaTime, float pSpeedFactor) {
        return pFrom + pSpeed * pDeltaTime * pSpeedFactor;
    }
    void LieDormant();
    void AttachOverlay();
    void DetachOverlay();
    void ReturnToPool();
    // The two ways a vehicle comes to want frames, kept in the count behind AnyNeedsFrame.
    void WantFramesAlways() {
        const bool before = NeedsFrame();
        framesAlways_ = true;
        CountFrames(before);
    }
    void SetAnimating(bool pAnimating) {
        const bool before = NeedsFrame();
        animating_ = pAnimating;
        CountFrames(before);
    }
    void CountFrames(bool pBefore) {
        if (NeedsFrame() != pBefore) pBefore ? --framesWanted_ : ++framesWanted_;
    }

    // After a tick: whether the next one could change anything, else it sleeps.
    void SleepIfStill(const Vehicle* pInFront, bool pBlocked, bool pHeldAtJunction);
    // Whether what it fell asleep on still holds.
    bool StillAsleep() const;
    // Whether it stands in its element's list where the hint says.
    bool AtHint(const std::vector<Vehicle*>& pList) const {
        return placeHint_ < pList.size() && pList[placeHint_] == this;
    }
    // Its index in its element's list, tried at the hint first; the list's size when not on it.
    std::size_t PlaceOnElement() const;
    void Moved(TrackElement& pElement);
    // Those on pElement look at the vehicle ahead again on their next tick: one of them was put
    // back behind where it had been seen.
    static void ForgetCruisesOn(TrackElement& pElement);
    // The last one on pElement, where others wait for its room, keeps no record of the one ahead.
    static void ForgetCruiseOfLast(TrackElement& pElement);

    // Its subscription to the step clock while it drives, in the clock's order.
    platform::Event<float>::Ticket drive_;
    std::unique_ptr<VehicleOverlay> overlay_;
    TrackElement* dormantOn_ = nullptr;    // the element that counts it as dormant
    Vehicle* dormantAhead_ = nullptr;      // the one whose dormantBehind_ it set, while dormant
    bool waitsForRoom_ = false;            // listed among sleepRoom_'s waiters
    const Vehicle* sleepAhead_ = nullptr;  // the vehicle ahead when it fell asleep, if any
    float sleepAheadPosition_ = 0;         // and where that one stood
    float sleepPosition_ = 0;              // where this one stood
    TrackElement* sleepRoom_ = nullptr;    // the element whose room it waits for, if any
    platform::Vec3 lastPoint_;             // where it stood when it last left the network
    platform::Vec3 lastFacing_;
    bool placedSinceReset_ = false;
    float spawnTime_ = -1;    // seconds into the spawn animation, -1 when none runs
    float despawnTime_ = -1;  // seconds since DespawnVehicle with an animation
    float boostTime_ = -1;    // seconds into the boost bounce

    static inline std::size_t framesWanted_ = 0;  // vehicles whose NeedsFrame holds
};

}  // namespace ferro::logistics
