/*
 * Leaves an arriving vehicle as it is and moves nothing.
 */
#include "logistics/OnlyConnect.h"

namespace ferro::logistics {

void OnlyConnect::InputVehicle(Vehicle* pVehicle) {
    (void)pVehicle;
}

}  // namespace ferro::logistics
