#pragma once
#include <memory>
#include <string>
#include <vector>

#include "logistics/ConnectorBase.h"
#include "logistics/TrackElement.h"

namespace ferro::logistics {

// The track elements and junctions of one world, owned together so that their references to
// each other stay valid for as long as the world runs.
class TrackNetwork {
  public:
    // How far an element's end may lie from its junction before the network counts as broken.
    static constexpr float kDefaultTolerance = 0.01f;

    TrackElement& AddElement(std::string pName);
    // Takes any junction kind.
    ConnectorBase& AddConnector(std::unique_ptr<ConnectorBase> pConnector);
    ConnectorBase& AddConnector(CONNECTORKIND pKind, std::string pName);

    // Measures every segment; the world does this once more when it starts.
    void CalculateLengths();

    // Walks forward from the start of pStart by pDistance, through splits towards the harbour
    // and through joins, and returns the element the distance ends in with pRest, the distance
    // into it. Any other junction, or a road end, yields none and leaves pRest at pDistance.
    static TrackElement* GetTrackElementByDistance(TrackElement* pStart, float pDistance, float& pRest);

    // Checks an authored network after measuring it: segments with geometry and complete
    // pieces, junctions whose exits exist and belong to the network, and elements whose ends
    // meet their junctions within pTolerance. One message per fault, naming the element or
    // junction; none when the network is sound.
    std::vector<std::string> CheckNetwork(float pTolerance = kDefaultTolerance);

    std::vector<std::unique_ptr<TrackElement>> elements;
    std::vector<std::unique_ptr<ConnectorBase>> connectors;

  private:
    // The elements that meet a junction: those arriving at its position and those leaving it.
    struct JunctionEnds {
        std::vector<const TrackElement*> inputs;
        std::vector<const TrackElement*> outputs;
    };

    bool Owns(const TrackElement* pElement) const;
    bool Owns(const ConnectorBase* pConnector) const;
    // The element's name, or its place in the list when it has none.
    std::string ElementName(const TrackElement* pElement) const;
    void CheckElement(const TrackElement& pElement, std::vector<std::string>& pMessages) const;
    // Reports missing or foreign exits and gathers the ends whose positions are then checked.
    void CollectJunctionEnds(const ConnectorBase& pJunction, const std::string& pLabel, JunctionEnds& pEnds,
                             std::vector<std::string>& pMessages) const;
    void CheckJunctionGaps(const ConnectorBase& pJunction, std::size_t pIndex, const JunctionEnds& pEnds,
                           float pTolerance, std::vector<std::string>& pMessages) const;
};

}  // namespace ferro::logistics
