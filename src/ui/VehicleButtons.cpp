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

const logistics::TrackPlace* VehicleButtons::PlaceOf(const Node& pButton, std::size_t pIndex) {
    if (pIndex >= slots_.size() || slots_[pIndex].node != &pButton || slots_[pIndex].overlay == nullptr)
        return nullptr;
    if (notesDue_) TakeNotes();
    return &slots_[pIndex].place;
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
    node.followMapPoint = [this, index]() {
        if (notesDue_) TakeNotes();
        return slots_[index].place.MapPoint();
    };
    slots_.push_back(Slot{&node, nullptr, nullptr, nullptr, false, false, {}});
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

void VehicleButtons::Frame() {
    // Nothing changed which buttons are in play, or their order: the binding stands. Where the
    // vehicles stand is noted when the layout first asks for it; nothing moves between a frame's
    // refresh and the layout that follows it, so the note is the one this frame would have made.
    if (bound_ && logistics::VehicleOverlay::changes == seenChanges_) {
        notesDue_ = true;
        return;
    }
    if (bound_ && logistics::VehicleOverlay::attaches == seenAttaches_) {
        // Tap buttons only went out of play (a vehicle leaves the pool's list only with none in
        // play): every one still shown keeps its slot and none is new, so the binding loses just
        // the ones gone, as a walk over the vehicles would find.
        for (Slot& slot : slots_)
            if (slot.overlay != nullptr && !Shows(slot.overlay)) Free(slot);
        notesDue_ = true;
        seenChanges_ = logistics::VehicleOverlay::changes;
        return;
    }
    for (Slot& slot : slots_) slot.seen = false;
    for (logistics::Vehicle* vehicle : pool_.VehiclesInUse()) {
        if (Slot* slot = Show(vehicle->vehicleOverlay)) {
            slot->vehicle = vehicle;
            slot->trailer = nullptr;
        }
        if (logistics::TrailerBase* trailer = vehicle->AttachedTrailer()) {
            if (Slot* slot = Show(&trailer->overlay)) {
                slot->vehicle = nullptr;
                slot->trailer = trailer;
            }
        }
    }
    for (Slot& slot : slots_)
        if (!slot.seen) Free(slot);
    // Noted when first asked, as on a frame without changes.
    notesDue_ = true;
    seenChanges_ = logistics::VehicleOverlay::changes;
    seenAttaches_ = logistics::VehicleOverlay::attaches;
    bound_ = true;
}

void VehicleButtons::Free(Slot& pSlot) {
    pSlot.overlay = nullptr;
    pSlot.vehicle = nullptr;
    pSlot.trailer = nullptr;
    SetShown(pSlot, false);
    pSlot.place = {};
}

void VehicleButtons::TakeNotes() {
    notesDue_ = false;
    for (Slot& slot : slots_) {
        if (slot.vehicle != nullptr)
            slot.vehicle->WriteDrawnPlace(slot.place);
        else if (slot.trailer != nullptr)
            slot.trailer->WriteDrawnPlace(slot.place);
    }
}

void VehicleButtons::SetShown(Slot& pSlot, bool pShown) {
    if (pSlot.shown == pShown) return;
    pSlot.shown = pShown;
    pSlot.node->visible = pShown;
}

}  // namespace ferro::ui
