#pragma once

namespace ferro::logistics {

class ConnectorFactory;
class Container;
class Vehicle;

// Whatever takes containers off the roads: a factory's input slots or the harbour's stock. The
// junctions ask it what they need and hand the container over without knowing what it is.
class ContainerReceiver {
  public:
    virtual ~ContainerReceiver() = default;

    // What a split asks before it sends a vehicle down the receiver's road: open for deliveries,
    // the input slot that takes the product (-1 when none does) and whether it needs more of it.
    virtual bool IsReceiving() const = 0;
    virtual int GetContainerIndex(int pProductID) const = 0;
    virtual bool NeedsInputProduct(int pProductID) const = 0;
    // Room for the container right now.
    virtual bool IsInputEmpty(const Container* pContainer) const = 0;
    // The hand-over: the receiver has the container from now on.
    virtual void InputProduct(Container* pContainer, bool pDirect, float pSkipSteps) = 0;

    // The vehicle that brought the first input stays as the receiver's own.
    virtual void KeepVehicle(Vehicle* pVehicle) { (void)pVehicle; }
    // The junction at the end of input slot pInputIndex's road, woken when the slot is used.
    virtual void SetInputJunction(int pInputIndex, ConnectorFactory* pJunction) {
        (void)pInputIndex;
        (void)pJunction;
    }
};

}  // namespace ferro::logistics
