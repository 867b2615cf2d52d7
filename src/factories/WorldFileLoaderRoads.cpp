/*
 * Fills the road plan from the "roads" part of the world file and checks it before anything is
 * built from it. ReadRoads either takes authored elements, junctions and output roads from the
 * JSON or has WorldBuilder lay them out from the factory entries; both ways fill plan_ and
 * places_. The readers stop at the first fault and return false. CheckPlan then resolves names and
 * ids across the whole plan, so it has to run after reading and before MakeNetwork, which looks
 * names up without testing them.
 */
#include "factories/WorldFileLoader.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <set>
#include <utility>

namespace ferro::factories {

using logistics::CONNECTORKIND;
using nlohmann::json;
using platform::Vec3;

bool WorldFileLoader::ReadRoads(const json& pRoot) {
    const json* roads = read_.Member(pRoot, "", "roads", true);
    if (roads == nullptr || !read_.Object(*roads, roadsPath_)) return false;
    if (!read_.Bool(*roads, roadsPath_, "generated", generated_, true)) return false;

    // Authored roads say nothing about where a factory's output and slots lie, so these start from
    // the defaults and take whatever the entry sets itself. One item is added per entry, which
    // keeps places_ in the order of entries_.
    if (!generated_) {
        if (!ReadAuthoredRoads(*roads, roadsPath_)) return false;
        for (const FactoryEntry& entry : entries_) {
            FactoryPlaces places =
                WorldBuilder::DefaultPlaces(entry.position, static_cast<int>(entry.inputProducts.size()));
            if (entry.outputPosition) places.outputPosition = *entry.outputPosition;
            // A given list replaces the default slot positions as a whole; the two are not merged
            // slot by slot.
            if (!entry.slotPositions.empty()) places.slotPositions = entry.slotPositions;
            places_.push_back(std::move(places));
        }
        return true;
    }

    RoadLayoutOptions options;
    Vec3 point;
    // The key is looked up as optional first, so that an absent one leaves the option as
    // RoadLayoutOptions set it, while a present but malformed one is still an error.
    if (read_.Member(*roads, roadsPath_, "trunkStart", false) != nullptr) {
        if (!read_.Point(*roads, roadsPath_, "trunkStart", point, true)) return false;
        options.trunkStart = point;
    }
    if (read_.Member(*roads, roadsPath_, "roadEnd", false) != nullptr) {
        if (!read_.Point(*roads, roadsPath_, "roadEnd", point, true)) return false;
        options.roadEnd = point;
    }
    // The layout carries no output or slot positions, so the generated roads do not take an
    // entry's own values for these into account.
    std::vector<FactoryLayout> layout;
    for (const FactoryEntry& entry : entries_)
        layout.push_back(
            {entry.factoryID, entry.position, entry.isHarbour, entry.inputProducts, entry.roadPoint});
    std::string problem;
    if (!WorldBuilder::BuildRoads(layout, options, plan_, places_, problem))
        return read_.Fail(roadsPath_, problem);
    // The entry's own positions go in after BuildRoads because that call receives places_ to fill.
    // Only the places change here; the roads in plan_ stay as laid out. Indexing by i needs one
    // place per entry in the same order.
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        if (entries_[i].outputPosition) places_[i].outputPosition = *entries_[i].outputPosition;
        if (!entries_[i].slotPositions.empty()) places_[i].slotPositions = entries_[i].slotPositions;
    }
    return true;
}

// Names are not matched against each other during reading, so an element may name a junction that
// appears later in the file. CheckPlan resolves them once everything is there.
bool WorldFileLoader::ReadAuthoredRoads(const json& pRoads, const std::string& pPath) {
    if (!ReadAuthoredElements(pRoads, pPath)) return false;
    const json* junctions = read_.Member(pRoads, pPath, "junctions", true);
    if (junctions == nullptr || !read_.Array(*junctions, pPath + "/junctions")) return false;
    for (std::size_t i = 0; i < junctions->size(); ++i) {
        const std::string path = platform::JsonReader::Join(pPath + "/junctions", i);
        if (!ReadAuthoredJunction((*junctions)[i], path)) return false;
    }
    return ReadAuthoredOutputs(pRoads, pPath);
}

bool WorldFileLoader::ReadAuthoredElements(const json& pRoads, const std::string& pPath) {
    const json* elements = read_.Member(pRoads, pPath, "elements", true);
    if (elements == nullptr || !read_.Array(*elements, pPath + "/elements")) return false;
    for (std::size_t i = 0; i < elements->size(); ++i) {
        const json& value = (*elements)[i];
        const std::string path = platform::JsonReader::Join(pPath + "/elements", i);
        if (!read_.Object(value, path)) return false;
        RoadElement element;
        if (!read_.Text(value, path, "name", element.name, true)) return false;
        if (!ReadPieces(value, path, element.pieces)) return false;
        if (const json* cross = read_.Member(value, path, "cross", false)) {
            // A missing cross and an explicit null both leave the name empty, which MakeNetwork
            // turns into a road without an end junction. Any other value has to be read as text.
            if (!cross->is_null() && !read_.Text(value, path, "cross", element.cross, true)) return false;
        }
        plan_.elements.push_back(std::move(element));
        // Paths are pushed together with the elements so that the same index finds both; CheckPlan
        // uses them to point at the faulty JSON value.
        elementPaths_.push_back(path);
    }
    return true;
}

// The kind is read before the other references because it decides which of them are required. The
// junction joins the plan only after all its fields have been read, so a failure adds nothing half
// filled.
bool WorldFileLoader::ReadAuthoredJunction(const json& pValue, const std::string& pPath) {
    static const std::pair<const char*, CONNECTORKIND> kKinds[] = {
        {"split", CONNECTORKIND::SPLIT},
        {"join", CONNECTORKIND::JOIN},
        {"factory", CONNECTORKIND::FACTORY},
        {"harbour", CONNECTORKIND::HARBOUR},
        {"onlyConnect", CONNECTORKIND::ONLYCONNECT}};
    if (!read_.Object(pValue, pPath)) return false;
    RoadJunction junction;
    std::string kind;
    if (!read_.Text(pValue, pPath, "name", junction.name, true) ||
        !read_.Text(pValue, pPath, "kind", kind, true))
        return false;
    bool known = false;
    for (const auto& entry : kKinds)
        if (kind == entry.first) {
            junction.kind = entry.second;
            known = true;
        }
    if (!known)
        return read_.Fail(pPath + "/kind",
                          "expected \"split\", \"join\", \"factory\", \"harbour\" or "
                          "\"onlyConnect\", got " +
                              Quote(kind));
    if (!read_.Point(pValue, pPath, "position", junction.position, true)) return false;
    // These are the kinds for which MakeJunctions stores a controller, and CheckPlan repeats the
    // same condition when it looks the id up.
    const bool needsFactory = junction.kind == CONNECTORKIND::SPLIT ||
                              junction.kind == CONNECTORKIND::FACTORY ||
                              junction.kind == CONNECTORKIND::ONLYCONNECT;
    if (!read_.Int(pValue, pPath, "factoryID", junction.factoryID, needsFactory, 0)) return false;
    if (!read_.Int(pValue, pPath, "inputIndex", junction.inputIndex, junction.kind == CONNECTORKIND::FACTORY,
                   0))
        return false;
    // Only a split must list factory tracks. For other kinds a missing list is skipped, while one
    // that is present is still read and checked.
    if (const json* tracks =
            read_.Member(pValue, pPath, "factoryTracks", junction.kind == CONNECTORKIND::SPLIT)) {
        const std::string tracksPath = pPath + "/factoryTracks";
        if (!read_.Array(*tracks, tracksPath)) return false;
        for (std::size_t k = 0; k < tracks->size(); ++k) {
            // The type is tested by hand because get<std::string>() throws on a value that is not
            // a string, and the message should name the exact list position.
            if (!(*tracks)[k].is_string())
                return read_.Expected(platform::JsonReader::Join(tracksPath, k), "an element name",
                                      (*tracks)[k]);
            junction.factoryTracks.push_back((*tracks)[k].get<std::string>());
        }
    } else if (junction.kind == CONNECTORKIND::SPLIT) {
        return false;
    }
    // A split sends trucks on by its harbour track and so needs no output track, while an
    // onlyConnect junction needs neither.
    const bool needsOutput = junction.kind == CONNECTORKIND::JOIN ||
                             junction.kind == CONNECTORKIND::FACTORY ||
                             junction.kind == CONNECTORKIND::HARBOUR;
    if (!read_.Text(pValue, pPath, "harbourTrack", junction.harbourTrack,
                    junction.kind == CONNECTORKIND::SPLIT) ||
        !read_.Text(pValue, pPath, "outputTrack", junction.outputTrack, needsOutput) ||
        !read_.Text(pValue, pPath, "inputTrack", junction.inputTrack,
                    junction.kind == CONNECTORKIND::FACTORY))
        return false;
    plan_.junctions.push_back(std::move(junction));
    // Kept in step with plan_.junctions, as CheckPlan looks up both by one index.
    junctionPaths_.push_back(pPath);
    return true;
}

// Each item ties a factory to the element its trucks leave by. A factory may appear more than
// once, and MakeNetwork appends its tracks in this order.
bool WorldFileLoader::ReadAuthoredOutputs(const json& pRoads, const std::string& pPath) {
    const json* outputs = read_.Member(pRoads, pPath, "outputTracks", true);
    if (outputs == nullptr || !read_.Array(*outputs, pPath + "/outputTracks")) return false;
    for (std::size_t i = 0; i < outputs->size(); ++i) {
        const json& value = (*outputs)[i];
        const std::string path = platform::JsonReader::Join(pPath + "/outputTracks", i);
        if (!read_.Object(value, path)) return false;
        FactoryRoad road;
        if (!read_.Int(value, path, "factoryID", road.factoryID, true, 0) ||
            !read_.Text(value, path, "track", road.outputTrack, true))
            return false;
        plan_.outputs.push_back(std::move(road));
    }
    return true;
}

// The piece's kind is given by which key the object has. Keys are tried in table order and the
// first hit decides, so an object with both "cubic" and "poly" is read as a cubic and the other
// key is ignored.
bool WorldFileLoader::ReadPiece(const json& pValue, const std::string& pPath, RoadPiece& pOut) {
    if (!read_.Object(pValue, pPath)) return false;
    struct Kind {
        const char* name;
        ROADPIECE kind;
        std::size_t minPoints, maxPoints;
    };
    // Both limits are inclusive. Cubic and linear need exact counts because MakeLine takes fixed
    // points from them, whereas a poly line has no upper limit.
    static const Kind kKinds[] = {{"cubic", ROADPIECE::CUBIC, 4, 4},
                                  {"linear", ROADPIECE::LINEAR, 2, 2},
                                  {"poly", ROADPIECE::POLY, 1, SIZE_MAX}};
    for (const Kind& kind : kKinds) {
        const auto it = pValue.find(kind.name);
        if (it == pValue.end()) continue;
        const std::string path = platform::JsonReader::Join(pPath, kind.name);
        if (!read_.Array(*it, path)) return false;
        // A cubic with three points gives "expected 4 points, got 3", and an empty poly gives
        // "expected at least 1 points, got 0".
        if (it->size() < kind.minPoints || it->size() > kind.maxPoints) {
            const std::string count = kind.minPoints == kind.maxPoints
                                          ? std::to_string(kind.minPoints)
                                          : "at least " + std::to_string(kind.minPoints);
            return read_.Fail(path, "expected " + count + " points, got " + std::to_string(it->size()));
        }
        pOut.kind = kind.kind;
        pOut.points.clear();
        for (std::size_t k = 0; k < it->size(); ++k) {
            Vec3 point;
            // A bad point leaves pOut partly filled; ReadPieces then drops the piece instead of
            // adding it to the road.
            if (!read_.PointValue((*it)[k], platform::JsonReader::Join(path, k), point)) return false;
            pOut.points.push_back(point);
        }
        return true;
    }
    return read_.Fail(
        pPath, "expected a piece {\"cubic\": [4 points]}, {\"linear\": [2 points]} or {\"poly\": [nodes]}");
}

// Pieces keep the order of the file, which matters because MakeElements snaps each curve to the
// one before it.
bool WorldFileLoader::ReadPieces(const json& pObject, const std::string& pPath,
                                 std::vector<RoadPiece>& pOut) {
    const json* pieces = read_.Member(pObject, pPath, "pieces", true);
    const std::string path = pPath + "/pieces";
    if (pieces == nullptr || !read_.Array(*pieces, path)) return false;
    if (pieces->empty()) return read_.Fail(path, "a road needs at least one piece");
    for (std::size_t k = 0; k < pieces->size(); ++k) {
        RoadPiece piece;
        if (!ReadPiece((*pieces)[k], platform::JsonReader::Join(path, k), piece)) return false;
        pOut.push_back(std::move(piece));
    }
    return true;
}

// Names and references of the road plan; geometry is the network check's.
bool WorldFileLoader::CheckPlan() {
    // Generated roads have no place of their own in the JSON, and elementPaths_ is filled only for
    // authored ones, so a generated element is named in the message instead of indexing that list.
    auto elementPath = [&](std::size_t pIndex) {
        return generated_ ? roadsPath_ + " (generated element " + Quote(plan_.elements[pIndex].name) + ")"
                          : elementPaths_[pIndex];
    };
    auto junctionPath = [&](std::size_t pIndex) {
        return generated_ ? roadsPath_ + " (generated junction " + Quote(plan_.junctions[pIndex].name) + ")"
                          : junctionPaths_[pIndex];
    };
    // Names become map keys in MakeElements and MakeJunctions, where a second entry would replace
    // the first. Elements and junctions have separate sets, so one of each may share a name.
    std::set<std::string> elementNames;
    for (std::size_t i = 0; i < plan_.elements.size(); ++i)
        if (!elementNames.insert(plan_.elements[i].name).second)
            return read_.Fail(elementPath(i), "duplicate element name " + Quote(plan_.elements[i].name));
    std::set<std::string> junctionNames;
    for (std::size_t i = 0; i < plan_.junctions.size(); ++i)
        if (!junctionNames.insert(plan_.junctions[i].name).second)
            return read_.Fail(junctionPath(i), "duplicate junction name " + Quote(plan_.junctions[i].name));

    // Waits until all junction names are collected, since a road may refer to any of them.
    for (std::size_t i = 0; i < plan_.elements.size(); ++i) {
        const RoadElement& element = plan_.elements[i];
        if (!element.cross.empty() && junctionNames.count(element.cross) == 0)
            return read_.Fail(elementPath(i), "element " + Quote(element.name) +
                                                  " ends at unknown junction " + Quote(element.cross));
    }
    int harbours = 0;
    for (std::size_t i = 0; i < plan_.junctions.size(); ++i) {
        const RoadJunction& junction = plan_.junctions[i];
        auto known = [&](const std::string& pName, const char* pField) {
            // An empty name passes because it means the track was not set. Whether a kind needs
            // the track was already settled while reading authored junctions.
            if (pName.empty() || elementNames.count(pName) > 0) return true;
            return read_.Fail(junctionPath(i), std::string(pField) + " " + Quote(pName) + " of junction " +
                                                   Quote(junction.name) + " is no element of the roads");
        };
        for (const std::string& track : junction.factoryTracks)
            if (!known(track, "factory track")) return false;
        if (!known(junction.harbourTrack, "harbourTrack") || !known(junction.outputTrack, "outputTrack") ||
            !known(junction.inputTrack, "inputTrack"))
            return false;
        const bool needsFactory = junction.kind == CONNECTORKIND::SPLIT ||
                                  junction.kind == CONNECTORKIND::FACTORY ||
                                  junction.kind == CONNECTORKIND::ONLYCONNECT;
        if (needsFactory && EntryByID(junction.factoryID) == nullptr)
            return read_.Fail(junctionPath(i), "junction " + Quote(junction.name) +
                                                   " names unknown factoryID " +
                                                   std::to_string(junction.factoryID));
        if (junction.kind == CONNECTORKIND::HARBOUR) ++harbours;
    }
    // Both none and two or more are refused. The count is taken over the whole plan, so the error
    // names the roads as a whole and not one junction.
    if (harbours != 1)
        return read_.Fail(roadsPath_,
                          "expected exactly one harbour junction, found " + std::to_string(harbours));

    // Checks both ends of each output road, because MakeNetwork uses the controller and the
    // element directly, with no test of its own.
    for (std::size_t i = 0; i < plan_.outputs.size(); ++i) {
        const FactoryRoad& road = plan_.outputs[i];
        const std::string path = generated_ ? roadsPath_ : roadsPath_ + "/outputTracks/" + std::to_string(i);
        const FactoryEntry* entry = EntryByID(road.factoryID);
        if (entry == nullptr) return read_.Fail(path, "unknown factoryID " + std::to_string(road.factoryID));
        if (elementNames.count(road.outputTrack) == 0)
            return read_.Fail(path,
                              "output track " + Quote(road.outputTrack) + " is no element of the roads");
    }
    // The check above covers the roads that are listed; this one finds factories that no road
    // mentions. The harbour is exempt, and for the others one matching road is enough, however
    // many there are.
    for (const FactoryEntry& entry : entries_) {
        if (entry.isHarbour) continue;
        const bool hasRoad =
            std::any_of(plan_.outputs.begin(), plan_.outputs.end(),
                        [&](const FactoryRoad& pRoad) { return pRoad.factoryID == entry.factoryID; });
        if (!hasRoad)
            return read_.Fail(roadsPath_, Quote(entry.name) + " (factoryID " +
                                              std::to_string(entry.factoryID) + ") has no output road");
    }
    return true;
}

}  // namespace ferro::factories
