/*
 * Builds a road network, walks along it by distance and checks how it was authored. CheckNetwork
 * measures the segments first, looks at each element on its own, then has CollectJunctionEnds
 * gather the ends that meet a junction and passes them to CheckJunctionGaps, which compares
 * positions. Findings go into one message list, so a broken element does not stop the rest of the
 * check. The distance walk reads cached lengths, so CalculateLengths must have run since a segment
 * last changed.
 */
#include "logistics/TrackNetwork.h"

#include <algorithm>
#include <cstdio>
#include <utility>

namespace ferro::logistics {

using platform::Vec3;

namespace {

// A walk through joins that loop back on themselves without length would never end.
constexpr int kMaxWalkSteps = 100000;

// pIndex is the zero-based place in the owning list: an unnamed element at place 3 reads "#3
// (element without a name)".
std::string Quoted(const std::string& pName, const char* pWhat, std::size_t pIndex) {
    if (!pName.empty()) return "\"" + pName + "\"";
    return std::string("#") + std::to_string(pIndex) + " (" + pWhat + " without a name)";
}

std::string FormatPoint(Vec3 pPoint) {
    // snprintf cuts a text that is too long at the buffer's size, so huge coordinates shorten the
    // message instead of overrunning it.
    char buffer[96];
    std::snprintf(buffer, sizeof buffer, "(%.2f, %.2f, %.2f)", static_cast<double>(pPoint.x),
                  static_cast<double>(pPoint.y), static_cast<double>(pPoint.z));
    return buffer;
}

std::string FormatNumber(float pValue) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.2f", static_cast<double>(pValue));
    return buffer;
}

// Keeps each end once although it can be found by several routes, such as a factory's inputTrack
// that also leads to it through cross; otherwise its gap would be reported twice.
void AddOnce(std::vector<const TrackElement*>& pList, const TrackElement* pElement) {
    if (pElement != nullptr && std::find(pList.begin(), pList.end(), pElement) == pList.end())
        pList.push_back(pElement);
}

}  // namespace

TrackElement& TrackNetwork::AddElement(std::string pName) {
    elements.push_back(std::make_unique<TrackElement>(std::move(pName)));
    // The reference stays valid when the vector grows, because only the owning pointers move and
    // not the elements.
    return *elements.back();
}

// Needs a non-null pointer, since the stored object is returned by reference.
ConnectorBase& TrackNetwork::AddConnector(std::unique_ptr<ConnectorBase> pConnector) {
    connectors.push_back(std::move(pConnector));
    return *connectors.back();
}

// Makes a plain ConnectorBase whatever the kind. A junction with overridden behaviour, such as
// OnlyConnect, has to be built by the caller and passed to the other overload.
ConnectorBase& TrackNetwork::AddConnector(CONNECTORKIND pKind, std::string pName) {
    return AddConnector(std::make_unique<ConnectorBase>(pKind, std::move(pName)));
}

void TrackNetwork::CalculateLengths() {
    for (auto& element : elements)
        if (element) element->forewardTrack.CalculateLength();
}

// With elements of length 10 and 5 joined by a JOIN, a distance of 12 leaves 2 after the first,
// which fits the second, so that one is returned with pRest 2. A distance of exactly 10 still
// belongs to the first, with pRest 10.
TrackElement* TrackNetwork::GetTrackElementByDistance(TrackElement* pStart, float pDistance, float& pRest) {
    // Set up front so that every return without an element leaves the full distance here.
    pRest = pDistance;
    TrackElement* current = pStart;
    float distance = pDistance;
    for (int step = 0; current != nullptr && step < kMaxWalkSteps; ++step) {
        const float remainder = distance - current->forewardTrack.totalLength;
        if (remainder <= 0) {
            // Adding the length back to the negative or zero remainder gives the distance into
            // this element: 5 + (2 - 5) = 2.
            pRest = current->forewardTrack.totalLength + remainder;
            return current;
        }
        const ConnectorBase* cross = current->cross;
        if (cross == nullptr) return nullptr;
        if (cross->kind == CONNECTORKIND::SPLIT) {
            // A missing exit makes current null, which ends the loop and yields no element.
            current = cross->harbourTrack;
        } else if (cross->kind == CONNECTORKIND::JOIN) {
            current = cross->outputTrack;
        } else {
            return nullptr;
        }
        distance = remainder;
    }
    return nullptr;
}

// Compares addresses without following the pointer, by a linear search that suits a check but not
// work done every tick.
bool TrackNetwork::Owns(const TrackElement* pElement) const {
    for (const auto& e : elements)
        if (e.get() == pElement) return true;
    return false;
}

bool TrackNetwork::Owns(const ConnectorBase* pConnector) const {
    for (const auto& c : connectors)
        if (c.get() == pConnector) return true;
    return false;
}

// pElement must not be null. One outside the list has no place to show, so it gets its quoted name
// even when that is empty.
std::string TrackNetwork::ElementName(const TrackElement* pElement) const {
    for (std::size_t i = 0; i < elements.size(); ++i)
        if (elements[i].get() == pElement) return Quoted(pElement->name, "element", i);
    return "\"" + pElement->name + "\"";
}

void TrackNetwork::CheckElement(const TrackElement& pElement, std::vector<std::string>& pMessages) const {
    const TrackSegment& segment = pElement.forewardTrack;
    const std::string label = "Track element " + ElementName(&pElement);
    if (!segment.HasGeometry()) {
        // A spline takes precedence over pieces, as it does when the segment is measured, so
        // pieces beside a spline are not checked.
        pMessages.push_back(label + " has an empty segment.");
    } else if (segment.easySpline2D) {
        if (segment.easySpline2D->ControlPoints().size() < 2)
            pMessages.push_back(label + " has a spline with fewer than two control points.");
    } else {
        for (std::size_t k = 0; k < segment.bezierLines.size(); ++k) {
            const auto& line = segment.bezierLines[k];
            // A null piece gives no reason and no message, because measuring and evaluating skip
            // it too. It still counts in k, which is the place in bezierLines.
            const char* reason = line ? line->IncompleteReason() : nullptr;
            if (reason != nullptr)
                pMessages.push_back(label + ": piece " + std::to_string(k) + " " + reason + ".");
        }
    }
    if (pElement.cross != nullptr && !Owns(pElement.cross))
        pMessages.push_back(label + " ends at a junction that is not part of the network.");
}

void TrackNetwork::CollectJunctionEnds(const ConnectorBase& pJunction, const std::string& pLabel,
                                       JunctionEnds& pEnds, std::vector<std::string>& pMessages) const {
    // Only an exit the network owns joins the outputs: CalculateLengths has not measured a foreign
    // one, so its position is not compared.
    auto exit = [&](const TrackElement* pExit, const std::string& pField) {
        if (pExit == nullptr) {
            pMessages.push_back(pLabel + " has no " + pField + ".");
        } else if (!Owns(pExit)) {
            pMessages.push_back(pLabel + ": " + pField + " \"" + pExit->name +
                                "\" is not part of the network.");
        } else {
            AddOnce(pEnds.outputs, pExit);
        }
    };

    switch (pJunction.kind) {
        case CONNECTORKIND::SPLIT:
            if (pJunction.factoryTracks.empty()) pMessages.push_back(pLabel + " has no factoryTracks.");
            for (std::size_t k = 0; k < pJunction.factoryTracks.size(); ++k)
                exit(pJunction.factoryTracks[k], "factoryTracks[" + std::to_string(k) + "]");
            exit(pJunction.harbourTrack, "harbourTrack");
            break;
        case CONNECTORKIND::FACTORY:
            exit(pJunction.outputTrack, "outputTrack");
            if (pJunction.inputTrack == nullptr) {
                pMessages.push_back(pLabel + " has no inputTrack.");
            } else if (!Owns(pJunction.inputTrack)) {
                pMessages.push_back(pLabel + ": inputTrack \"" + pJunction.inputTrack->name +
                                    "\" is not part of the network.");
            } else if (pJunction.inputTrack->cross != &pJunction) {
                // The link has to run both ways: the junction names the track, and the track's
                // cross must point back to this junction.
                pMessages.push_back(pLabel + ": its inputTrack " + ElementName(pJunction.inputTrack) +
                                    " does not lead to it.");
            } else {
                AddOnce(pEnds.inputs, pJunction.inputTrack);
            }
            break;
        case CONNECTORKIND::JOIN:
        case CONNECTORKIND::HARBOUR:
            // Only the exit is required here; a join or harbour that no element leads to gives no
            // message.
            exit(pJunction.outputTrack, "outputTrack");
            break;
        case CONNECTORKIND::ONLYCONNECT:
            break;
    }

    // Elements that lead into the junction and the snapped ones count as its ends too.
    for (const auto& element : elements)
        if (element && element->cross == &pJunction) AddOnce(pEnds.inputs, element.get());
    // Unlike a required exit, a foreign snap is passed over silently, and AddOnce drops a null
    // one.
    for (const TrackElement* snap : pJunction.inputSnaps)
        if (Owns(snap)) AddOnce(pEnds.inputs, snap);
    for (const TrackElement* snap : pJunction.outputSnaps)
        if (Owns(snap)) AddOnce(pEnds.outputs, snap);
}

void TrackNetwork::CheckJunctionGaps(const ConnectorBase& pJunction, std::size_t pIndex,
                                     const JunctionEnds& pEnds, float pTolerance,
                                     std::vector<std::string>& pMessages) const {
    auto near = [&](const TrackElement* pElement, bool pEnd) {
        const TrackSegment& segment = pElement->forewardTrack;
        if (!segment.HasGeometry()) return;  // reported with the element
        // An input is measured at its far end and an output at its start, so an element that
        // leaves a junction and loops back to it is checked at both ends.
        const Vec3 point = segment.GetPointOnPath(pEnd ? segment.GetLength() : 0.0f);
        const float gap = platform::Distance(point, pJunction.position);
        // Written as a negation so that a gap that is not a number is reported too; a plain
        // "greater than" would let it pass.
        if (!(gap <= pTolerance))
            pMessages.push_back(
                "Track element " + ElementName(pElement) + (pEnd ? " ends at " : " starts at ") +
                FormatPoint(point) + ", " + FormatNumber(gap) + " away from junction " +
                Quoted(pJunction.name, "junction", pIndex) + " at " + FormatPoint(pJunction.position) + ".");
    };
    for (const TrackElement* input : pEnds.inputs) near(input, true);
    for (const TrackElement* output : pEnds.outputs) near(output, false);
}

std::vector<std::string> TrackNetwork::CheckNetwork(float pTolerance) {
    // Has to come first: the gap check finds an element's far end through its measured length.
    CalculateLengths();
    std::vector<std::string> messages;
    for (const auto& element : elements)
        if (element) CheckElement(*element, messages);
    for (std::size_t j = 0; j < connectors.size(); ++j) {
        const ConnectorBase* junction = connectors[j].get();
        // Skipped entries still advance j, so the number in a message matches the place in
        // connectors.
        if (junction == nullptr) continue;
        const std::string label = "Junction " + Quoted(junction->name, "junction", j);
        JunctionEnds ends;
        CollectJunctionEnds(*junction, label, ends, messages);
        CheckJunctionGaps(*junction, j, ends, pTolerance, messages);
    }
    return messages;
}

}  // namespace ferro::logistics
