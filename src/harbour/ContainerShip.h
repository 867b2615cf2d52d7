#pragma once
#include <cstddef>
#include <string>
#include <vector>

#include "economy/ParameterInput.h"
#include "platform/Isometric.h"
#include "platform/Vec.h"

namespace ferro::factories {
struct FactoryConfig;
}

namespace ferro::logistics {
class Container;
class TrackSegment;
}  // namespace ferro::logistics

namespace ferro::harbour {

class HarbourController;

// The container ship of the harbour's current order: it sails out along `outTrack`, a new one
// sails in along `inTrack`, and while docked it takes containers from the stock until it holds
// its goal.
class ContainerShip {
  public:
    std::vector<logistics::Container*> allContainers;
    int containerGoal = 0;
    bool isShipInHarbour = false;
    int containersPerRow = 5;
    float gridRowWidth = 0.61f;
    int maxRows = 10;
    float containerScale = 0.75f;
    float shipMinWidth = 9.5f;
    int shipMinRow = 4;
    float shipRowWidth = 0.58f;
    // The lanes belong to the world; null lanes leave the ship at the map origin.
    const logistics::TrackSegment* inTrack = nullptr;
    const logistics::TrackSegment* outTrack = nullptr;
    std::string shipName;

    // Drawn sizes of the current order.
    int gridRows = 0;
    float gridLength = 0;
    float hullLength = 0;

    // Where the ship is: which lane at which fraction, and, for drawing, its lane point lifted to
    // height 1 and that point in the isometric scene. The points (and the places of the containers
    // it carries) are worked out by PlaceForDrawing, when they are read, not on every tick.
    bool visible = false;
    mutable platform::Vec3 mapPosition;
    mutable platform::Vec2 scenePosition;
    bool onInTrack = false;
    float trackFraction = 0;
    // The slot grid's origin relative to the ship's lane point.
    platform::Vec3 gridOffset;
    platform::Isometric isometric;

    // Set by the harbour: the world's ordered factory list (rebuilding the load), the world
    // number (pool element names) and the harbour (order timer, order button, collection).
    const std::vector<factories::FactoryConfig>* factoryConfigs = nullptr;
    int worldNumber = 1;
    HarbourController* harbourController = nullptr;

    // The order goal for an order number, from the value library's order curve, never below one
    // full row.
    static int GetContainerGoal(int pOrderNumber, int pContainersPerRow);

    void InitShip(bool pFromSave);
    bool ShipNeeds() const;
    void AddContainer(logistics::Container* pContainer);
    platform::Vec3 GetContainerWorldPosition(const logistics::Container* pContainer) const;
    void SetContainer(logistics::Container* pContainer);
    // The open order's containers of a product, for saving: none while the ship is away from
    // the dock, since what it carries then was collected already.
    int GetAmountOfID(int pProductID) const;
    // Drops the saved counts of a load that is not rebuilt (or has been).
    void ForgetSavedLoad();
    // f is the fraction of the wait still to run: 1 at its start (the loaded ship at the dock).
    void SetShipOnTrack(float pFraction);
    // Brings the drawn points and the loaded containers' places up to the latest SetShipOnTrack;
    // the renderer calls it before it draws the ship.
    void PlaceForDrawing() const;
    void EmptyShip();
    void UpdateShipName();

  private:
    int IndexOf(const logistics::Container* pContainer) const;
    int GoalFor(int pOrderNumber);

    // What the order goal was last worked out from.
    struct GoalInputs {
        int orderNumber = 0;
        int perRow = 0;
        bool fromLibrary = false;
        int minOrder = 0;
        int maxOrder = 0;
        economy::ParameterInput curve;
        bool operator==(const GoalInputs& pOther) const {
            return orderNumber == pOther.orderNumber && perRow == pOther.perRow &&
                   fromLibrary == pOther.fromLibrary && minOrder == pOther.minOrder &&
                   maxOrder == pOther.maxOrder && curve.baseValueMC == pOther.curve.baseValueMC &&
                   curve.exponentMC == pOther.curve.exponentMC &&
                   curve.addedValueMC == pOther.curve.addedValueMC && curve.roundMC == pOther.curve.roundMC;
        }
    };
    GoalInputs goalInputs_;
    bool goalKnown_ = false;
    // The two numbers the ship's name was last made from; nothing else writes the name.
    bool nameKnown_ = false;
    std::size_t nameCount_ = 0;
    int nameGoal_ = 0;
    int goal_ = 0;
    void PlaceLoadedContainers() const;
    mutable bool placePending_ = false;

    // The slot of each loaded container relative to the grid origin, and the grid they were laid
    // out for.
    struct SlotLayout {
        int goal = -1;
        int perRow = 0;
        int rows = 0;
        float width = 0;
        bool operator==(const SlotLayout& pOther) const {
            return goal == pOther.goal && perRow == pOther.perRow && rows == pOther.rows &&
                   width == pOther.width;
        }
    };
    mutable std::vector<platform::Vec3> slotOffsets_;
    mutable SlotLayout slotLayout_;
};

}  // namespace ferro::harbour
