#include "logistics/ConnectorHarbour.h"

#include "core/Singleton.h"
#include "economy/ValueLibrary.h"
#include "logistics/GamePool.h"
#include "logistics/HarbourStock.h"
#include "logistics/Vehicle.h"

namespace ferro::logistics {

void ConnectorHarbour::InputVehicle(Vehicle* pVehicle) {
    if (pVehicle == nullptr) return;
    Container* cargo = pVehicle->currentContainer;
    pVehicle->PassOnTo(outputTrack);
    if (cargo == nullptr || stock == nullptr || stock->IsHarbourFull()) return;

    pVehicle->currentContainer = nullptr;
    cargo->place = CONTAINERPLACE::STOCK;
    stock->AddContainer(cargo);
    const economy::ValueLibrary* values = core::Singleton<economy::ValueLibrary>::Instance();
    const float steps = static_cast<float>(values != nullptr ? values->unloadTime : 100);
    HarbourStock* target = stock;
    cargo->MoveContainer(steps, target->GetContainerWorldPosition(cargo), [target, cargo] {
        if (GamePool* pool = core::Singleton<GamePool>::Find()) ++pool->ledger.stocked;
        target->SetContainer(cargo);
    });
}

}  // namespace ferro::logistics
