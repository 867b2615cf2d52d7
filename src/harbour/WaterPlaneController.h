#pragma once
#include <memory>
#include <vector>

#include "core/Stepper.h"
#include "factories/FactoryController.h"
#include "platform/Isometric.h"
#include "platform/Vec.h"

namespace ferro::logistics {
class Container;
class TrackSegment;
}  // namespace ferro::logistics

namespace ferro::harbour {

// A seaplane station: a factory of the list that never produces. Delivered containers fill its
// cargo slots; when every slot is full it flies off along `outTrack`, unloads far away and comes
// back along `inTrack`. While it is away, deliveries are lost.
class WaterPlaneController : public factories::FactoryController {
  public:
    static constexpr float kTakeOffSteps = 750;
    static constexpr float kTakeOffDelaySteps = 50;
    static constexpr float kReturnSteps = 1000;

    WaterPlaneController();
    ~WaterPlaneController() override;

    // The cargo slots, relative to the plane; the capacity is their number.
    std::vector<platform::Vec3> containerPositions;
    std::vector<logistics::Container*> allContainers;
    const logistics::TrackSegment* inTrack = nullptr;
    const logistics::TrackSegment* outTrack = nullptr;
    bool isReady = true;
    bool isOpen = false;
    bool rotorsOn = false;
    bool inputDoorOpen = true;
    platform::Vec3 shadowOffset;

    // Where it is drawn: the lane point (x, y, z) becomes the map point (x, y + z, z), so a climb
    // also moves it up the screen; the shadow stays on the water below it.
    platform::Vec3 mapPoint;
    platform::Vec3 shadowPoint;
    platform::Isometric isometric;

    int Capacity() const { return static_cast<int>(containerPositions.size()); }

    // Empty, closed, rotors off, at the end of the arrival lane.
    void InitWaterPlane();
    void TakeOff();
    void SetPlaneOnTrack(const logistics::TrackSegment* pLane, float pFraction);

    void StartFactory(float pSkipSteps) override;
    void CheckProduction(float pSkipSteps) override;
    // A delivered container: kept in the next free slot while the plane is ready, else lost.
    void InputProduct(logistics::Container* pContainer, bool pDirect, float pSkipSteps) override;

  private:
    void EmptyPlane();
    void PlaceContainers();

    std::unique_ptr<core::Stepper> takeOffStepper_;
    std::unique_ptr<core::Stepper> returnStepper_;
};

}  // namespace ferro::harbour
