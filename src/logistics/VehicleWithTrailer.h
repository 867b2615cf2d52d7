#pragma once
#include <memory>
#include <string>

#include "logistics/TrailerBase.h"
#include "logistics/Vehicle.h"

namespace ferro::logistics {

// A truck pulling a trailer; the cargo rides on the trailer. The trailer is kept with the truck
// for reuse and counted in the pool's stats under `trailerName`.
class VehicleWithTrailer : public Vehicle {
  public:
    VehicleWithTrailer(std::string pTrailerName = "Trailer", float pTrailerDistance = -1.0f);
    ~VehicleWithTrailer() override;

    TrailerBase* trailer = nullptr;
    std::string trailerName;
    // The authored offset given to the trailer when it is made.
    float trailerDistance;

    void InitVehicle(TrackElement* pElement, float pPosition) override;
    void DespawnVehicle() override;
    void UpdateFrame(float pFrameSeconds) override;
    void ResetForPool() override;
    TrailerBase* AttachedTrailer() const override {
        return trailer != nullptr && trailer->IsAttached() ? trailer : nullptr;
    }
    void ForEachPooledPart(
        const std::function<void(const std::string& pName, bool pInUse)>& pVisit) const override;

  private:
    void ReleaseTrailer();

    std::unique_ptr<TrailerBase> ownedTrailer_;
};

}  // namespace ferro::logistics
