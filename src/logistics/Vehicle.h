#pragma once

namespace ferro::logistics {

// A truck, trailer truck or boat driving along the track network.
class Vehicle {
public:
    virtual ~Vehicle() = default;

    // Distance along the current element's segment, in world units.
    float currentPosition = 0;
};

}  // namespace ferro::logistics
