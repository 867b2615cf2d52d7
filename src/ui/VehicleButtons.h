#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "logistics/Vehicle.h"
#include "ui/Node.h"

namespace ferro::logistics {
class GamePool;
}  // namespace ferro::logistics

namespace ferro::ui {

// The tap buttons over the vehicles in play: one pooled, world-anchored "OverlayButton_<n>" per
// vehicle tap button (a truck's own, and its trailer's, which boosts the truck that pulls it),
// under "VehicleButtons" in the "World" layer. A button stays with its vehicle while the vehicle
// is in play, follows it every frame and is freed when the vehicle returns to the pool; a tap
// on it is the vehicle's boost. Buttons are only made when more vehicles drive than ever before,
// so a steady frame allocates nothing.
//
// They lie below the other world buttons: a truck passing under a factory's button never takes
// that button's tap.
class VehicleButtons {
  public:
    // A finger-sized spot over the drawn truck, in canvas units.
    static constexpr float kButtonWidth = 150;
    static constexpr float kButtonHeight = 120;

    VehicleButtons(Node& pWorldLayer, logistics::GamePool& pPool);
    ~VehicleButtons();
    VehicleButtons(const VehicleButtons&) = delete;
    VehicleButtons& operator=(const VehicleButtons&) = delete;

    // Before the layout: binds new vehicles and frees the ones gone when the vehicles in play or
    // their tap buttons changed, else nothing; the layout moves each button to its vehicle's drawn
    // place, noted when it first asks after this frame.
    void Frame();

    // The button bound to that tap button; null when it has none.
    Node* ButtonFor(const logistics::VehicleOverlay* pOverlay) const;
    // Where the button at that place among the layer's children follows its vehicle this frame,
    // as the layout would ask it; null when that node is not a bound button.
    const logistics::TrackPlace* PlaceOf(const Node& pButton, std::size_t pIndex);
    // "VehicleButtons", the layer the buttons sit in.
    Node& Layer() { return *layer_; }
    std::size_t ButtonsMade() const { return slots_.size(); }

  private:
    struct Slot {
        Node* node = nullptr;
        logistics::VehicleOverlay* overlay = nullptr;
        // Whose place the button follows: the vehicle's, or for a trailer's button the trailer's.
        const logistics::Vehicle* vehicle = nullptr;
        const logistics::TrailerBase* trailer = nullptr;
        bool seen = false;
        bool shown = false;           // what the node's `visible` was last set to
        logistics::TrackPlace place;  // where the vehicle stood at the last frame
    };

    // Whether the overlay's tap button is in play.
    static bool Shows(const logistics::VehicleOverlay* pOverlay);
    // Notes where every bound button's vehicle or trailer is drawn.
    void TakeNotes();
    // Binds a shown overlay to its slot and marks it seen; null for an overlay not shown.
    Slot* Show(logistics::VehicleOverlay* pOverlay);
    // The slot whose node is this overlay's button, or -1.
    int BoundSlot(const logistics::VehicleOverlay* pOverlay) const;
    Slot& FreeSlot();
    // Unbinds the slot and hides its button.
    void Free(Slot& pSlot);
    // Only a change is written to the node: a frame then touches no node of a button that stays.
    static void SetShown(Slot& pSlot, bool pShown);

    Node* layer_ = nullptr;
    logistics::GamePool& pool_;
    std::vector<Slot> slots_;
    // The vehicles' count of changes to the buttons in play when they were last bound.
    std::uint64_t seenChanges_ = 0;
    // And their count of tap buttons put in play then.
    std::uint64_t seenAttaches_ = 0;
    bool bound_ = false;
    // This frame's places are still to be noted.
    bool notesDue_ = false;
};

}  // namespace ferro::ui
