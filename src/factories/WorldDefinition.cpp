#include "factories/WorldDefinition.h"

#include "logistics/TrackNetwork.h"
#include "logistics/TrackSegment.h"

namespace ferro::factories {

// Out of line so that the owners of the network and lanes see their complete types here only.
WorldDefinition::WorldDefinition() = default;
WorldDefinition::~WorldDefinition() = default;
WorldDefinition::WorldDefinition(WorldDefinition&&) noexcept = default;
WorldDefinition& WorldDefinition::operator=(WorldDefinition&&) noexcept = default;

}  // namespace ferro::factories
