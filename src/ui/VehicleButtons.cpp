#include "ui/VehicleButtons.h"

#include <string>

#include "logistics/GamePool.h"
#include "logistics/TrailerBase.h"
#include "logistics/Vehicle.h"

namespace ferro::ui {

VehicleButtons::VehicleButtons(Node& pWorldLayer, logistics::GamePool& pPool) : pool_(pPool) {
    layer_ = &pWorldLayer.AddChild("VehicleButtons");
    layer_->fillParent = true;
    layer_->layer = -1;
}

VehicleButtons::~VehicleButtons() {
    // The tree outlives the buttons' keeper.
    for (Slot& slot : slots_) slot.node->followMapPoint = nullptr;
}

Node* VehicleButtons::ButtonFor(const logistics::VehicleOverlay* pOverlay) const {
    const int index = BoundSlot(pOverlay);
    return index >= 0 ? slots_[static_cast<std::size_t>(index)].node : nullptr;
}

int VehicleButtons::BoundSlot(const logistics::VehicleOverlay* pOverlay) const {
    if (pOverlay == nullptr || pOverlay->buttonSlot < 0) return -1;
    const std::size_t index = static_cast<std::size_t>(pOverlay->buttonSlot);
    // A pooled overlay may still name the slot of an earlier trip; the slot says whose it is now.
    return index < slots_.size() && slots_[index].overlay == pOverlay ? pOverlay->buttonSlot : -1;
}

VehicleButtons::Slot& VehicleButtons::FreeSlot() {
    for (Slot& slot : slots_) {
        if (slot.overlay == nullptr) return slot;
    }
    const std::size_t index = slots_.size();
    Node& node = layer_->AddChild("OverlayButton_" + std::to_string(index));
    node.worldAnchored = true;
    node.size = {kButtonWidth, kButtonHeight};
    node.pressable = true;
    node.visible = false;
    // Bound by index: the list of slots may grow and move.
    node.onPress = [this, index]() {
        if (logistics::VehicleOverlay* overlay = slots_[index].overlay) overlay->Boost();
    };
    node.followMapPoint = [this, index]() { return slots_[index].place.MapPoint(); };
    slots_.push_back(Slot{&node, nullptr, false, false, {}});
    return slots_.back();
}

VehicleButtons::Slot* VehicleButtons::Show(logistics::VehicleOverlay* pOverlay) {
    if (!Shows(pOverlay)) return nullptr;
    const int bound = BoundSlot(pOverlay);
    Slot* slot = bound >= 0 ? &slots_[static_cast<std::size_t>(bound)] : nullptr;
    if (slot == nullptr) {
        slot = &FreeSlot();
        slot->overlay = pOverlay;
        pOverlay->buttonSlot = static_cast<int>(slot - slots_.data());
    }
    slot->seen = true;
    SetShown(*slot, true);
    return slot;
}

bool VehicleButtons::Shows(const logistics::VehicleOverlay* pOverlay) {
    return pOverlay != nullptr && pOverlay->visible && pOverlay->vehicle != nullptr;
}

bool VehicleButtons::SameAsLastFrame() {
    std::size_t k = 0;
    // The slot of the next shown overlay when it is the one met there last frame; null for an
    // overlay not shown, `mismatch` (and false overall) when it differs.
    bool mismatch = false;
    auto next = [this, &k, &mismatch](const logistics::VehicleOverlay* pOverlay) -> Slot* {
        if (!Shows(pOverlay)) return nullptr;
        const int bound = BoundSlot(pOverlay);
        if (k >= shownOrder_.size() || shownOrder_[k] != pOverlay || bound < 0) {
            mismatch = true;
            return nullptr;
        }
        ++k;
        return &slots_[static_cast<std::size_t>(bound)];
    };
    for (logistics::Vehicle* vehicle : pool_.VehiclesInUse()) {
        if (Slot* slot = next(vehicle->vehicleOverlay)) vehicle->WriteDrawnPlace(slot->place);
        if (mismatch) return false;
        if (logistics::TrailerBase* trailer = vehicle->AttachedTrailer()) {
            if (Slot* slot = next(&trailer->overlay)) trailer->WriteDrawnPlace(slot->place);
            if (mismatch) return false;
        }
    }
    return k == shownOrder_.size();
}

void VehicleButtons::Frame() {
    // The same buttons shown in the same order: every one is bound already and none is freed,
    // so only the places are noted.
    if (SameAsLastFrame()) return;
    shownOrder_.clear();
    for (Slot& slot : slots_) slot.seen = false;
    for (logistics::Vehicle* vehicle : pool_.VehiclesInUse()) {
        if (Slot* slot = Show(vehicle->vehicleOverlay)) {
            vehicle->WriteDrawnPlace(slot->place);
            shownOrder_.push_back(slot->overlay);
        }
        if (logistics::TrailerBase* trailer = vehicle->AttachedTrailer()) {
            if (Slot* slot = Show(&trailer->overlay)) {
                trailer->WriteDrawnPlace(slot->place);
                shownOrder_.push_back(slot->overlay);
            }
        }
    }
    for (Slot& slot : slots_) {
        if (slot.seen) continue;
        slot.overlay = nullptr;
        SetShown(slot, false);
        slot.place = {};
    }
}

void VehicleButtons::SetShown(Slot& pSlot, bool pShown) {
    if (pSlot.shown == pShown) return;
    pSlot.shown = pShown;
    pSlot.node->visible = pShown;
}

}  // namespace ferro::ui
