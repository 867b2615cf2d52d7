/*
 * Turns the road plan into linked track elements and junctions, then tests whether trucks can use
 * the result. MakeNetwork has MakeElements and MakeJunctions build the two sides, joins them
 * through the name maps elementsByName_ and junctionsByName_, and runs the network's own check.
 * CheckWiring and CheckRoutes read the finished links, so they need a network that has been built.
 * Names are looked up with at(), which throws on an unknown one, so CheckPlan has to have accepted
 * the plan first.
 */
#include "factories/WorldFileLoader.h"

#include <memory>
#include <set>
#include <utility>

#include "logistics/BezierLine.h"
#include "logistics/BezierLinePoly.h"
#include "logistics/ConnectorFactory.h"
#include "logistics/ConnectorHarbour.h"
#include "logistics/ConnectorJoin.h"
#include "logistics/ConnectorSplit.h"
#include "logistics/OnlyConnect.h"
#include "logistics/TrackNetwork.h"

namespace ferro::factories {

using logistics::CONNECTORKIND;
using platform::Vec3;

// The plan made into tracks and junctions, each road snapped to the junctions at its ends.
bool WorldFileLoader::MakeNetwork() {
    world_.network = std::make_unique<logistics::TrackNetwork>();
    logistics::TrackNetwork& network = *world_.network;
    // Elements come first because MakeJunctions resolves its track names through elementsByName_.
    // The link from an element to its junction has to wait for both calls, since each side refers
    // to the other.
    MakeElements();
    MakeJunctions();
    for (const RoadElement& road : plan_.elements) {
        logistics::TrackElement* element = elementsByName_.at(road.name);
        // An empty cross is a road that ends at no junction, and CheckRoutes later takes the null
        // as the end of the drive.
        element->cross = road.cross.empty() ? nullptr : junctionsByName_.at(road.cross);
        if (element->cross != nullptr) element->cross->inputSnaps.push_back(element);
    }
    for (const auto& junction : network.connectors) {
        // Exits are appended in a fixed order: factory tracks, then harbour track, then output
        // track. A split with two factory tracks and a harbour track appends the harbour track
        // third.
        for (logistics::TrackElement* exit : junction->factoryTracks) junction->outputSnaps.push_back(exit);
        if (junction->harbourTrack != nullptr) junction->outputSnaps.push_back(junction->harbourTrack);
        if (junction->outputTrack != nullptr) junction->outputSnaps.push_back(junction->outputTrack);
        // The cast relies on the junction's kind agreeing with the class MakeJunctions chose for
        // it. By now the controller and input index have been set too.
        if (junction->kind == CONNECTORKIND::FACTORY)
            static_cast<logistics::ConnectorFactory*>(junction.get())->RegisterWithFactory();
    }
    for (const FactoryRoad& road : plan_.outputs)
        ControllerByID(road.factoryID)->outputTracks.push_back(elementsByName_.at(road.outputTrack));

    // Only the first fault is spelled out and the rest are counted, so three faults end in "(and 2
    // more)".
    const std::vector<std::string> faults = network.CheckNetwork();
    if (!faults.empty()) {
        std::string problem = "the road network is not continuous: " + faults.front();
        if (faults.size() > 1) problem += " (and " + std::to_string(faults.size() - 1) + " more)";
        return read_.Fail(roadsPath_, problem);
    }
    return true;
}

// The map keeps plain pointers to elements held by the network, so the references from AddElement
// must stay valid while further roads are added.
void WorldFileLoader::MakeElements() {
    logistics::TrackNetwork& network = *world_.network;
    for (const RoadElement& road : plan_.elements) {
        logistics::TrackElement& element = network.AddElement(road.name);
        // Starts as null for each road, so the first curve of one road is never snapped to the
        // last curve of another.
        logistics::BezierLine* previous = nullptr;
        for (const RoadPiece& piece : road.pieces) {
            std::unique_ptr<logistics::BezierLine> line = MakeLine(piece);
            // A poly line breaks the chain of snapped curves. For cubic, linear, poly, linear, the
            // second piece snaps to the first, while the last one snaps to nothing.
            if (piece.kind == ROADPIECE::POLY) {
                previous = nullptr;
            } else {
                // Consecutive curves share their end points without a gap.
                line->snapLastTo = previous;
                // Moving the unique_ptr into the element below leaves the line itself where it is,
                // so this pointer stays good for the next piece.
                previous = line.get();
            }
            element.forewardTrack.bezierLines.push_back(std::move(line));
        }
        elementsByName_[road.name] = &element;
    }
}

void WorldFileLoader::MakeJunctions() {
    logistics::TrackNetwork& network = *world_.network;
    for (const RoadJunction& plan : plan_.junctions) {
        std::unique_ptr<logistics::ConnectorBase> junction;
        // The junction is null until a case here creates it and is dereferenced right after, so a
        // new kind needs its own case here and, if it uses a factory, in the second switch.
        switch (plan.kind) {
            case CONNECTORKIND::SPLIT:
                junction = std::make_unique<logistics::ConnectorSplit>(plan.name);
                break;
            case CONNECTORKIND::JOIN:
                junction = std::make_unique<logistics::ConnectorJoin>(plan.name);
                break;
            case CONNECTORKIND::FACTORY:
                junction = std::make_unique<logistics::ConnectorFactory>(plan.name);
                break;
            case CONNECTORKIND::HARBOUR:
                junction = std::make_unique<logistics::ConnectorHarbour>(plan.name);
                break;
            case CONNECTORKIND::ONLYCONNECT:
                junction = std::make_unique<logistics::OnlyConnect>(plan.name);
                break;
        }
        junction->position = plan.position;
        // An unset track name becomes null, while a name that is set must already be in
        // elementsByName_.
        auto element = [&](const std::string& pName) -> logistics::TrackElement* {
            return pName.empty() ? nullptr : elementsByName_.at(pName);
        };
        for (const std::string& track : plan.factoryTracks) junction->factoryTracks.push_back(element(track));
        junction->harbourTrack = element(plan.harbourTrack);
        junction->outputTrack = element(plan.outputTrack);
        junction->inputTrack = element(plan.inputTrack);
        // A negative id stands for no factory; 0 is a real id and is looked up.
        FactoryController* factory = plan.factoryID >= 0 ? ControllerByID(plan.factoryID) : nullptr;
        // The same controller goes into a different field for each kind, and the checks below read
        // the field that belongs to the kind they look at.
        switch (plan.kind) {
            case CONNECTORKIND::SPLIT:
                junction->factory = factory;
                break;
            case CONNECTORKIND::FACTORY:
                junction->factoryController = factory;
                junction->inputIndex = plan.inputIndex;
                break;
            case CONNECTORKIND::ONLYCONNECT:
                junction->connectedFactory = factory;
                break;
            case CONNECTORKIND::HARBOUR: {
                auto* gate = static_cast<logistics::ConnectorHarbour*>(junction.get());
                // The gate belongs to the last factory in the world, so the harbour must stay at
                // the end of the list, which must not be empty. CheckRoutes leaves out the last
                // factory as well.
                gate->stock = world_.factories.back()->GateReceiver();
                break;
            }
            case CONNECTORKIND::JOIN:
                break;
        }
        // Ownership passes to the network here, and the map keeps only the address for MakeNetwork
        // to link roads with.
        junctionsByName_[plan.name] = &network.AddConnector(std::move(junction));
    }
}

// Needs four points for a cubic and at least one for a linear piece, as front(), back() and the
// indexes are not checked here; ReadPiece enforces the counts for authored roads.
std::unique_ptr<logistics::BezierLine> WorldFileLoader::MakeLine(const RoadPiece& pPiece) {
    if (pPiece.kind == ROADPIECE::POLY) {
        auto line = std::make_unique<logistics::BezierLinePoly>();
        line->nodes = pPiece.points;
        return line;
    }
    auto line = std::make_unique<logistics::BezierLine>();
    const Vec3 a = pPiece.points.front();
    const Vec3 b = pPiece.points.back();
    const bool straight = pPiece.kind == ROADPIECE::LINEAR;
    line->linear = straight;
    line->point1 = a;
    // Control points at one and two thirds make the cubic run evenly along the straight. From x =
    // 0 to x = 9 they lie at 3 and 6, so the halfway parameter gives 4.5.
    line->controlPoint1 = straight ? a + (b - a) * (1.0f / 3.0f) : pPiece.points[1];
    line->controlPoint2 = straight ? a + (b - a) * (2.0f / 3.0f) : pPiece.points[2];
    line->point2 = b;
    return line;
}

// Splits and factory junctions must serve the slots they claim to.
bool WorldFileLoader::CheckWiring() {
    for (const auto& junction : world_.network->connectors) {
        const std::string name = "junction " + Quote(junction->name);
        if (junction->kind == CONNECTORKIND::SPLIT) {
            // The cast down is valid because MakeJunctions fills this field from a
            // FactoryController, and CheckPlan has refused splits with an unknown factoryID.
            const auto* factory = static_cast<const FactoryController*>(junction->factory);
            const std::size_t slots = factory->factoryProductionValues.inputProducts.size();
            if (junction->factoryTracks.size() != slots)
                return read_.Fail(roadsPath_, name + " has " +
                                                  std::to_string(junction->factoryTracks.size()) +
                                                  " factory tracks for the " + std::to_string(slots) +
                                                  " inputs of " + FactoryText(factory));
            // Position in the list is the slot number: track 1 must end at the junction serving
            // input 1 of this same factory. Two tracks in swapped order fail even though both
            // reach the factory.
            for (std::size_t k = 0; k < slots; ++k) {
                const logistics::TrackElement* track = junction->factoryTracks[k];
                const logistics::ConnectorBase* end = track->cross;
                if (end == nullptr || end->kind != CONNECTORKIND::FACTORY ||
                    end->factoryController != factory || end->inputIndex != static_cast<int>(k))
                    return read_.Fail(roadsPath_, name + ": factory track " + std::to_string(k) + " " +
                                                      Quote(track->name) + " does not end at input " +
                                                      std::to_string(k) + " of " + FactoryText(factory));
            }
        } else if (junction->kind == CONNECTORKIND::FACTORY) {
            const auto* factory = static_cast<const FactoryController*>(junction->factoryController);
            const std::size_t slots = factory->factoryProductionValues.inputProducts.size();
            // With two inputs, indexes 0 and 1 pass and 2 fails.
            if (junction->inputIndex < 0 || static_cast<std::size_t>(junction->inputIndex) >= slots)
                return read_.Fail(roadsPath_, name + " serves input " + std::to_string(junction->inputIndex) +
                                                  " of " + FactoryText(factory) + ", which has " +
                                                  std::to_string(slots) + " inputs");
        }
    }
    // The loop above tests what junctions claim; this one goes the other way and finds inputs that
    // no junction serves. It uses one index for inputSets and inputProducts, so both must have the
    // same length.
    for (const auto& factory : world_.factories) {
        for (std::size_t k = 0; k < factory->inputSets.size(); ++k)
            if (factory->inputSets[k].connectorFactory == nullptr)
                return read_.Fail(
                    roadsPath_, "input " + std::to_string(k) + " (" +
                                    ProductText(factory->factoryProductionValues.inputProducts[k].productID) +
                                    ") of " + FactoryText(factory.get()) +
                                    " has no factory junction at the end of an input road");
    }
    return true;
}

// Follows each factory's trucks the way they go when nobody takes their load: through splits
// towards the harbour, through joins, out of factory junctions.
bool WorldFileLoader::CheckRoutes() {
    // Adding to i instead of subtracting from size() keeps the unsigned count from wrapping when
    // there are no factories.
    for (std::size_t i = 0; i + 1 < world_.factories.size(); ++i) {
        const FactoryController* factory = world_.factories[i].get();
        std::set<const logistics::TrackElement*> visited;
        std::set<const logistics::ContainerReceiver*> splits;
        bool harbour = false;
        const logistics::TrackElement* element = factory->GetOutputTrack();
        while (element != nullptr) {
            // Meeting an element twice means a loop. As the network is finite, this also
            // guarantees that the walk ends.
            if (!visited.insert(element).second)
                return read_.Fail(roadsPath_, "trucks leaving " + FactoryText(factory) +
                                                  " drive in a loop through " + Quote(element->name));
            const logistics::ConnectorBase* junction = element->cross;
            // A dead end is not an error yet; it only leaves harbour false, which matters below if
            // nobody takes the goods.
            if (junction == nullptr) break;
            if (junction->kind == CONNECTORKIND::HARBOUR) {
                harbour = true;
                break;
            }
            if (junction->kind == CONNECTORKIND::ONLYCONNECT)
                return read_.Fail(roadsPath_, "trucks leaving " + FactoryText(factory) +
                                                  " would stop for good at " + Quote(junction->name));
            if (junction->kind == CONNECTORKIND::SPLIT) splits.insert(junction->factory);
            // Splits are left by the harbour track, so the walk collects the splits a truck passes
            // without turning off at one. A null exit ends the walk like a dead end.
            element = junction->kind == CONNECTORKIND::SPLIT ? junction->harbourTrack : junction->outputTrack;
        }

        bool taken = false;
        // Entries and factories are matched by index, so entries_ and world_.factories must keep
        // the same order.
        for (int product : Makes(entries_[i])) {
            for (const auto& consumer : world_.factories) {
                if (!consumer->factoryProductionValues.NeedsProduct(product)) continue;
                taken = true;
                // Every consumer needs a split on the way, not just one: if two factories take the
                // product, passing the split of only the first still fails.
                if (splits.count(consumer.get()) == 0)
                    return read_.Fail(roadsPath_, "trucks leaving " + FactoryText(factory) +
                                                      " pass no split for " + FactoryText(consumer.get()) +
                                                      ", which takes its " + ProductText(product));
            }
        }
        // The harbour is required only for a factory whose products nobody takes; otherwise the
        // road may end elsewhere.
        if (!taken && !harbour)
            return read_.Fail(roadsPath_,
                              FactoryText(factory) + " makes " +
                                  ProductText(factory->factoryProductionValues.outputProductID) +
                                  ", which no factory takes, and its road does not reach the harbour");
    }
    return true;
}

}  // namespace ferro::factories
