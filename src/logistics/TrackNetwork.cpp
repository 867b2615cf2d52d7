#include "logistics/TrackNetwork.h"

#include <algorithm>
#include <cstdio>
#include <utility>

namespace ferro::logistics {

using platform::Vec3;

namespace {

// A walk through joins that loop back on themselves without length would never end.
constexpr int kMaxWalkSteps = 100000;

std::string Quoted(const std::string& pName, const char* pWhat, std::size_t pIndex) {
    if (!pName.empty()) return "\"" + pName + "\"";
    return std::string("#") + std::to_string(pIndex) + " (" + pWhat + " without a name)";
}

std::string FormatPoint(Vec3 pPoint) {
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

void AddOnce(std::vector<const TrackElement*>& pList, const TrackElement* pElement) {
    if (pElement != nullptr && std::find(pList.begin(), pList.end(), pElement) == pList.end())
        pList.push_back(pElement);
}

}  // namespace

TrackElement& TrackNetwork::AddElement(std::string pName) {
    elements.push_back(std::make_unique<TrackElement>(std::move(pName)));
    return *elements.back();
}

ConnectorBase& TrackNetwork::AddConnector(std::unique_ptr<ConnectorBase> pConnector) {
    connectors.push_back(std::move(pConnector));
    return *connectors.back();
}

ConnectorBase& TrackNetwork::AddConnector(CONNECTORKIND pKind, std::string pName) {
    return AddConnector(std::make_unique<ConnectorBase>(pKind, std::move(pName)));
}

void TrackNetwork::CalculateLengths() {
    for (auto& element : elements)
        if (element) element->forewardTrack.CalculateLength();
}

TrackElement* TrackNetwork::GetTrackElementByDistance(TrackElement* pStart, float pDistance, float& pRest) {
    pRest = pDistance;
    TrackElement* current = pStart;
    float distance = pDistance;
    for (int step = 0; current != nullptr && step < kMaxWalkSteps; ++step) {
        const float remainder = distance - current->forewardTrack.totalLength;
        if (remainder <= 0) {
            pRest = current->forewardTrack.totalLength + remainder;
            return current;
        }
        const ConnectorBase* cross = current->cross;
        if (cross == nullptr) return nullptr;
        if (cross->kind == CONNECTORKIND::SPLIT) {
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

std::vector<std::string> TrackNetwork::CheckNetwork(float pTolerance) {
    CalculateLengths();
    std::vector<std::string> messages;

    auto elementName = [&](const TrackElement* pElement) {
        for (std::size_t i = 0; i < elements.size(); ++i)
            if (elements[i].get() == pElement) return Quoted(pElement->name, "element", i);
        return "\"" + pElement->name + "\"";
    };
    auto elementLabel = [&](const TrackElement* pElement) {
        return "Track element " + elementName(pElement);
    };

    for (std::size_t i = 0; i < elements.size(); ++i) {
        const TrackElement* element = elements[i].get();
        if (element == nullptr) continue;
        const TrackSegment& segment = element->forewardTrack;
        const std::string label = elementLabel(element);
        if (!segment.HasGeometry()) {
            messages.push_back(label + " has an empty segment.");
        } else if (segment.easySpline2D) {
            if (segment.easySpline2D->ControlPoints().size() < 2)
                messages.push_back(label + " has a spline with fewer than two control points.");
        } else {
            for (std::size_t k = 0; k < segment.bezierLines.size(); ++k) {
                const auto& line = segment.bezierLines[k];
                const char* reason = line ? line->IncompleteReason() : nullptr;
                if (reason != nullptr)
                    messages.push_back(label + ": piece " + std::to_string(k) + " " + reason + ".");
            }
        }
        if (element->cross != nullptr && !Owns(element->cross))
            messages.push_back(label + " ends at a junction that is not part of the network.");
    }

    for (std::size_t j = 0; j < connectors.size(); ++j) {
        const ConnectorBase* junction = connectors[j].get();
        if (junction == nullptr) continue;
        const std::string label = "Junction " + Quoted(junction->name, "junction", j);

        std::vector<const TrackElement*> inputs;
        std::vector<const TrackElement*> outputs;
        auto exit = [&](const TrackElement* pExit, const std::string& pField) {
            if (pExit == nullptr) {
                messages.push_back(label + " has no " + pField + ".");
            } else if (!Owns(pExit)) {
                messages.push_back(label + ": " + pField + " \"" + pExit->name +
                                   "\" is not part of the network.");
            } else {
                AddOnce(outputs, pExit);
            }
        };

        switch (junction->kind) {
            case CONNECTORKIND::SPLIT:
                if (junction->factoryTracks.empty()) messages.push_back(label + " has no factoryTracks.");
                for (std::size_t k = 0; k < junction->factoryTracks.size(); ++k)
                    exit(junction->factoryTracks[k], "factoryTracks[" + std::to_string(k) + "]");
                exit(junction->harbourTrack, "harbourTrack");
                break;
            case CONNECTORKIND::FACTORY:
                exit(junction->outputTrack, "outputTrack");
                if (junction->inputTrack == nullptr) {
                    messages.push_back(label + " has no inputTrack.");
                } else if (!Owns(junction->inputTrack)) {
                    messages.push_back(label + ": inputTrack \"" + junction->inputTrack->name +
                                       "\" is not part of the network.");
                } else if (junction->inputTrack->cross != junction) {
                    messages.push_back(label + ": its inputTrack " + elementName(junction->inputTrack) +
                                       " does not lead to it.");
                } else {
                    AddOnce(inputs, junction->inputTrack);
                }
                break;
            case CONNECTORKIND::JOIN:
            case CONNECTORKIND::HARBOUR:
                exit(junction->outputTrack, "outputTrack");
                break;
            case CONNECTORKIND::ONLYCONNECT:
                break;
        }

        for (const auto& element : elements)
            if (element && element->cross == junction) AddOnce(inputs, element.get());
        for (const TrackElement* snap : junction->inputSnaps)
            if (Owns(snap)) AddOnce(inputs, snap);
        for (const TrackElement* snap : junction->outputSnaps)
            if (Owns(snap)) AddOnce(outputs, snap);

        auto near = [&](const TrackElement* pElement, bool pEnd) {
            const TrackSegment& segment = pElement->forewardTrack;
            if (!segment.HasGeometry()) return;  // reported with the element
            const Vec3 point = segment.GetPointOnPath(pEnd ? segment.GetLength() : 0.0f);
            const float gap = platform::Distance(point, junction->position);
            if (!(gap <= pTolerance))
                messages.push_back(elementLabel(pElement) + (pEnd ? " ends at " : " starts at ") +
                                   FormatPoint(point) + ", " + FormatNumber(gap) + " away from junction " +
                                   Quoted(junction->name, "junction", j) + " at " +
                                   FormatPoint(junction->position) + ".");
        };
        for (const TrackElement* input : inputs) near(input, true);
        for (const TrackElement* output : outputs) near(output, false);
    }
    return messages;
}

}  // namespace ferro::logistics
