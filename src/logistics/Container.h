#pragma once
#include <memory>

#include "core/Stepper.h"
#include "platform/InplaceFunction.h"
#include "platform/Vec.h"

namespace ferro::logistics {

// What a container holds: a product ID; 0 means empty.
struct ContainerLoad {
    int id = 0;
};

// A point that may move (a vehicle's cargo place, a ship slot): containers flying to it follow it.
class AttachPoint {
  public:
    virtual ~AttachPoint() = default;
    virtual platform::Vec3 GetPosition() const = 0;
    virtual float GetRotation() const { return 0; }
};

// Where a container is; every container taken from the pool is in exactly one place until it
// returns, which is what the conservation counts check.
enum class CONTAINERPLACE { POOL, FACTORY_OUTPUT, FACTORY_SLOT, VEHICLE, STOCK, SHIP, SEAPLANE };

// Why a container went back to the pool.
enum class RETURNREASON { USED_BY_FACTORY, SOLD, SHIPPED, ROAD_END, SEAPLANE, WORLD_END };

// One unit of one product, moved between holders by timed flights on the step clock.
class Container {
  public:
    // Room for a receiver's captures (a few pointers and a position, or a nested action) without
    // a heap allocation per flight.
    using Action = platform::InplaceFunction<void(), 64>;

    Container();
    Container(const Container&) = delete;
    Container& operator=(const Container&) = delete;

    ContainerLoad containerLoad;
    platform::Vec3 position;
    float scale = 1;
    float rotation = 0;
    bool visible = true;
    CONTAINERPLACE place = CONTAINERPLACE::POOL;
    // The holder it rides with until a flight's delay releases it (a vehicle's cargo place).
    const AttachPoint* parent = nullptr;

    void SetContainer(int pProductID);
    // Flies to a fixed point (sine-in ease, shrinking to 0.75) or to a moving attachment point
    // (linear), after a delay in steps; the completion action is where the receiver takes over.
    void MoveContainer(float pSteps, platform::Vec3 pTarget, Action pCompletion, float pDelay = 0);
    void MoveContainer(float pSteps, const AttachPoint* pTarget, Action pCompletion, float pDelay = 0);
    void CancelMove();
    bool IsMoving() const { return moveStepper_->running; }

    // The drawn position: attached containers follow their parent.
    platform::Vec3 GetWorldPosition() const;
    // Only the picture reads a flight's path (position, rotation and scale on the way): a world
    // nobody draws leaves it out, and the flights keep their timing and their completions.
    void SetDrawn(bool pDrawn) { drawn_ = pDrawn; }

    // Back to the state of a fresh pool element.
    void ResetForPool();

  private:
    void StartMove(float pSteps, float pDelay, Action pCompletion);
    void StepMove();

    // Made with the container and restarted for every flight.
    std::unique_ptr<core::Stepper> moveStepper_;
    std::unique_ptr<core::Stepper> releaseStepper_;
    platform::Vec3 fixedTarget_;
    const AttachPoint* attachTarget_ = nullptr;
    Action completion_;
    bool drawn_ = true;
};

}  // namespace ferro::logistics
