#pragma once
#include <string>
#include <utility>
#include <vector>

#include "platform/Vec.h"

namespace ferro::logistics {

class ContainerReceiver;
class TrackElement;
class Vehicle;

enum class CONNECTORKIND { SPLIT, JOIN, FACTORY, HARBOUR, ONLYCONNECT };

// A junction at the end of track elements, with the elements it leads to. Which fields a kind
// uses:
//   SPLIT        factoryTracks (index = the factory's input index), harbourTrack; factory
//   JOIN         outputTrack
//   FACTORY      outputTrack, reached through inputTrack; factoryController, inputIndex
//   HARBOUR      outputTrack
//   ONLYCONNECT  no exits; connectedFactory. Vehicles that reach it stay at the segment's end.
// The kinds' own classes derive from this one and add how a vehicle is passed on.
class ConnectorBase {
  public:
    explicit ConnectorBase(CONNECTORKIND pKind, std::string pName = "")
        : kind(pKind), name(std::move(pName)) {}
    virtual ~ConnectorBase() = default;
    ConnectorBase(const ConnectorBase&) = delete;
    ConnectorBase& operator=(const ConnectorBase&) = delete;

    // Called by a vehicle at the end of its element, on every tick while it stays there. The
    // plain junction moves nobody on: the vehicle waits at the segment's end and asks again.
    virtual void InputVehicle(Vehicle* pVehicle) { (void)pVehicle; }

    // For a vehicle InputVehicle has just kept at the end of its road: the element whose room
    // alone decides when it may go on, so that it can sleep until that element's traffic moves.
    // Null when the answer may change with anything, and the vehicle asks on every tick.
    virtual TrackElement* RoomAwaited() const { return nullptr; }
    // True when nothing can change the answer: the vehicle sleeps until it is moved some other way.
    virtual bool KeepsForGood() const { return false; }

    CONNECTORKIND kind;
    // Authored name, used in messages about the network.
    std::string name;
    // Where the junction stands; the ends of the elements it joins lie here.
    platform::Vec3 position;

    std::vector<TrackElement*> factoryTracks;
    TrackElement* harbourTrack = nullptr;
    TrackElement* outputTrack = nullptr;
    TrackElement* inputTrack = nullptr;

    ContainerReceiver* factory = nullptr;
    ContainerReceiver* factoryController = nullptr;
    ContainerReceiver* connectedFactory = nullptr;
    int inputIndex = 0;

    // Authoring only: elements whose last (input) or first (output) spline point is pulled onto
    // `position`.
    std::vector<TrackElement*> inputSnaps;
    std::vector<TrackElement*> outputSnaps;
};

}  // namespace ferro::logistics
