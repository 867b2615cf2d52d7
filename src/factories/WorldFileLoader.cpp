/*
 * Turns one parsed JSON document into a complete WorldDefinition in two phases that share the
 * loader's members. The readers come first and run in dependency order: factories are checked
 * against the product list, and the ship, manager and world sections lean on the finished
 * production list. The makers then turn the stored records into controllers, a track network and
 * transitions that point into both. A step that fails leaves its message, with a JSON path, in
 * read_ and returns false, which Load passes straight up. The result goes to the caller by a move
 * after the last step, so a failed load leaves the caller's definition untouched.
 */
#include "factories/WorldFileLoader.h"

#include <algorithm>
#include <memory>
#include <utility>

#include "core/GeneralLibrary.h"
#include "economy/BalancingLoader.h"
#include "economy/ValueLibrary.h"
#include "goals/AchievementDefinition.h"
#include "logistics/BezierLine.h"
#include "logistics/ConnectorBase.h"
#include "logistics/TrackNetwork.h"
#include "logistics/TrackSegment.h"

namespace ferro::factories {

using logistics::CONNECTORKIND;
using nlohmann::json;
using platform::Vec3;
using SIGN = platform::JsonReader::SIGN;

namespace {

// How far the arrival lane's end may lie from the departure lane's start.
constexpr float kDockTolerance = 0.01f;
// Room around everything on the map for the camera and the ground.
constexpr float kMapMargin = 4.0f;

}  // namespace

// Good for one run per object: the readers append to world_, entries_ and transitions_ without
// clearing them, and the final move takes the contents of world_ away.
bool WorldFileLoader::Load(const json& pRoot, WorldDefinition& pOut) {
    if (!read_.Object(pRoot, "")) return false;
    if (!read_.Int(pRoot, "", "world", world_.worldNumber, true, 1)) return false;
    if (!read_.Text(pRoot, "", "name", world_.name, true)) return false;
    // Balancing goes first because ReadFactories compares ranks with rankCount_, and products go
    // before factories because IsProduct looks in world_.products.
    if (!ReadBalancing(pRoot) || !ReadProducts(pRoot) || !ReadFactories(pRoot)) return false;
    if (!read_.Text(pRoot, "", "harbourName", world_.harbourName, false)) return false;
    if (!read_.Text(pRoot, "", "vehicleKind", world_.vehicleKind, false)) return false;
    // The key is optional but the check is not: whatever vehicleKind holds by now, read or
    // default, must be one of these three words.
    if (world_.vehicleKind != "truck" && world_.vehicleKind != "trailer" && world_.vehicleKind != "boat")
        return read_.Fail("/vehicleKind",
                          "expected \"truck\", \"trailer\" or \"boat\", got " + Quote(world_.vehicleKind));
    // ReadManagers must come before ReadManagerLooks, which adds colours to the managers already
    // stored. The ship, manager and world readers use the last entry or the size of entries_, so
    // they need ReadFactories to have succeeded.
    if (!ReadRoads(pRoot) || !ReadShip(pRoot) || !ReadManagers(pRoot) || !ReadManagerLooks(pRoot) ||
        !ReadBoosterOffers(pRoot) || !ReadWorlds(pRoot) || !ReadTransitions(pRoot) || !ReadSkills(pRoot))
        return false;
    // The count handed over includes the harbour, unlike the factory counts in ReadManagers and
    // ReadWorlds, which leave it out.
    if (!goals::ReadAchievements(read_, pRoot, static_cast<int>(entries_.size()), world_.achievements))
        return false;

    if (!CheckPlan()) return false;
    // Controllers must exist before MakeTransitions, which resolves factory ids to pointers
    // through world_.factories and also walks the connectors of the network.
    MakeFactories();
    if (!MakeNetwork() || !CheckWiring() || !CheckRoutes() || !MakeTransitions()) return false;
    MakeMapExtent();
    pOut = std::move(world_);
    return true;
}

// Both sections are parsed into local libraries that vanish on return. Reading them here rejects a
// faulty section along with the rest of the world; the number of segments is the one thing kept.
bool WorldFileLoader::ReadBalancing(const json& pRoot) {
    // The value library's own loader words these errors; they already name file and path.
    std::string error;
    if (const json* balancing = read_.Member(pRoot, "", "balancing", false)) {
        economy::ValueLibrary library;
        if (!economy::BalancingLoader::LoadBalancing(*balancing, read_.source(), library, error,
                                                     "/balancing"))
            return read_.SetError(error);
        // This becomes the exclusive upper limit for factoryRank: with 5 segments, ranks 0 to 4
        // pass and 5 is refused.
        rankCount_ = library.SegmentCount();
    }
    if (const json* general = read_.Member(pRoot, "", "general", false)) {
        core::GeneralLibrary library;
        if (!economy::BalancingLoader::LoadGeneral(*general, read_.source(), library, error, "/general"))
            return read_.SetError(error);
    }
    return true;
}

// Fills world_.products so that the product with id n sits at index n - 1. IsProduct and
// ProductText count on that and do no search.
bool WorldFileLoader::ReadProducts(const json& pRoot) {
    const json* products = read_.Member(pRoot, "", "products", true);
    if (products == nullptr || !read_.Array(*products, "/products")) return false;
    if (products->empty()) return read_.Fail("/products", "a world needs at least one product");
    for (std::size_t i = 0; i < products->size(); ++i) {
        const json& value = (*products)[i];
        const std::string path = platform::JsonReader::Join("/products", i);
        if (!read_.Object(value, path)) return false;
        ProductInfo product;
        if (!read_.Int(value, path, "id", product.id, true, 1)) return false;
        // The third product (i = 2) must carry id 3. Demanding the exact number rules out gaps and
        // duplicates in one test.
        if (product.id != static_cast<int>(i) + 1)
            return read_.Fail(path + "/id", "expected " + std::to_string(i + 1) + ", got " +
                                                std::to_string(product.id) +
                                                "; product ids count up from 1 in list order");
        if (!read_.Text(value, path, "name", product.name, true)) return false;
        std::string colour;
        if (!read_.Text(value, path, "colour", colour, true)) return false;
        // Builds the number one hex digit at a time, shifting by a factor of 16. "#0A10FF" runs
        // through 0, 10, 161, 2576, 41231 and ends at 659711, which is 0x0A10FF.
        unsigned rgb = 0;
        bool ok = colour.size() == 7 && colour[0] == '#';
        for (std::size_t k = 1; ok && k < colour.size(); ++k) {
            const char c = colour[k];
            const int digit = c >= '0' && c <= '9'   ? c - '0'
                              : c >= 'a' && c <= 'f' ? c - 'a' + 10
                              : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                                     : -1;
            // A character that is no hex digit clears ok, which ends the loop; the sum takes 0 for
            // it so that -1 is never converted to unsigned.
            ok = digit >= 0;
            rgb = rgb * 16 + static_cast<unsigned>(digit < 0 ? 0 : digit);
        }
        if (!ok) return read_.Fail(path + "/colour", "expected a colour \"#RRGGBB\", got " + Quote(colour));
        product.colour = rgb;
        world_.products.push_back(std::move(product));
    }
    return true;
}

// Reads the ship's two lanes, then the points around the dock. It needs entries_ filled, because
// the harbour's position is the fallback for stockOrigin.
bool WorldFileLoader::ReadShip(const json& pRoot) {
    const json* ship = read_.Member(pRoot, "", "ship", true);
    const std::string path = "/ship";
    if (ship == nullptr || !read_.Object(*ship, path)) return false;
    // Builds one lane from its road pieces. The length is calculated after the last line is added,
    // since the check below, the dock comparison and MakeMapExtent all ask the segment for it.
    auto lane = [&](const char* pName, std::unique_ptr<logistics::TrackSegment>& pOut) {
        const json* value = read_.Member(*ship, path, pName, true);
        const std::string lanePath = platform::JsonReader::Join(path, pName);
        if (value == nullptr || !read_.Object(*value, lanePath)) return false;
        std::vector<RoadPiece> pieces;
        if (!ReadPieces(*value, lanePath, pieces)) return false;
        pOut = std::make_unique<logistics::TrackSegment>();
        for (const RoadPiece& piece : pieces) pOut->bezierLines.push_back(MakeLine(piece));
        pOut->CalculateLength();
        // Written as a negated comparison so that a length that is not a number is refused
        // together with zero.
        if (!(pOut->GetLength() > 0)) return read_.Fail(lanePath, "the lane has no length");
        return true;
    };
    if (!lane("inTrack", world_.shipInTrack) || !lane("outTrack", world_.shipOutTrack)) return false;
    // The arrival lane is sampled at its full length and the departure lane at 0, the two ends
    // that meet at the dock. A gap of 0.005 is accepted, one of 0.02 is an error.
    const Vec3 arrival = world_.shipInTrack->GetPointOnPath(world_.shipInTrack->GetLength());
    const Vec3 departure = world_.shipOutTrack->GetPointOnPath(0);
    if (platform::Distance(arrival, departure) > kDockTolerance)
        return read_.Fail(path + "/outTrack",
                          "the departure lane must start where the arrival lane ends (the dock)");
    if (!read_.Point(*ship, path, "dock", world_.shipDock, true) ||
        !read_.Point(*ship, path, "collectFocusPoint", world_.collectFocusPoint, true) ||
        !read_.Point(*ship, path, "stockFullFocusPoint", world_.stockFullFocusPoint, true))
        return false;
    // ReadFactories guarantees that the last entry is the harbour. Its position is stored first,
    // so the optional read that follows replaces it only when the file names a stockOrigin.
    world_.stockOrigin = entries_.back().position;
    return read_.Point(*ship, path, "stockOrigin", world_.stockOrigin, false);
}

// Reads the roster. Manager ids must be unique but, unlike product and world ids, may have gaps
// and come in any order.
bool WorldFileLoader::ReadManagers(const json& pRoot) {
    const json* managers = read_.Member(pRoot, "", "managers", true);
    if (managers == nullptr || !read_.Array(*managers, "/managers")) return false;
    for (std::size_t i = 0; i < managers->size(); ++i) {
        const json& value = (*managers)[i];
        const std::string path = platform::JsonReader::Join("/managers", i);
        if (!read_.Object(value, path)) return false;
        ManagerInfo manager;
        // These three are optional and start at 1, so a manager that omits them gets 1. They are
        // read as doubles and narrowed to float further down.
        double sell = 1, speed = 1, cost = 1;
        if (!read_.Int(value, path, "id", manager.id, true, 1) ||
            !read_.Text(value, path, "name", manager.name, true) ||
            !read_.Number(value, path, "sellPrice", sell, false, SIGN::POSITIVE) ||
            !read_.Number(value, path, "productionSpeed", speed, false, SIGN::POSITIVE) ||
            !read_.Number(value, path, "upgradeCost", cost, false, SIGN::POSITIVE) ||
            !read_.Number(value, path, "duration", manager.duration, true, SIGN::POSITIVE) ||
            !read_.Number(value, path, "coolDown", manager.coolDown, true, SIGN::NONNEGATIVE) ||
            !read_.Int(value, path, "diamondCost", manager.diamondCost, true, 0))
            return false;
        // The new manager is not in the list yet, so it cannot match itself, and the message can
        // name the earlier holder of the id.
        for (const ManagerInfo& other : world_.managers)
            if (other.id == manager.id)
                return read_.Fail(path + "/id", "duplicate manager id " + std::to_string(manager.id) +
                                                    " (also " + Quote(other.name) + ")");
        manager.sellPrice = static_cast<float>(sell);
        manager.productionSpeed = static_cast<float>(speed);
        manager.upgradeCost = static_cast<float>(cost);
        world_.managers.push_back(std::move(manager));
    }
    // The harbour takes no manager, hence the minus one; ReadFactories insists on two entries, so
    // this is at least 1. With 6 entries, 5 managers are enough. Whether each factory's chosen
    // manager exists is checked in ReadManagerLooks.
    const std::size_t factories = entries_.size() - 1;
    if (world_.managers.size() < factories)
        return read_.Fail("/managers", std::to_string(world_.managers.size()) + " managers for " +
                                           std::to_string(factories) +
                                           " factories; every factory needs its own");
    return true;
}

// Reads the list of worlds and compares the entry of the world being loaded with what its own
// sections say. The other entries have no such counterpart here.
bool WorldFileLoader::ReadWorlds(const json& pRoot) {
    const json* worlds = read_.Member(pRoot, "", "worlds", true);
    if (worlds == nullptr || !read_.Array(*worlds, "/worlds")) return false;
    bool listed = false;
    for (std::size_t i = 0; i < worlds->size(); ++i) {
        const json& value = (*worlds)[i];
        const std::string path = platform::JsonReader::Join("/worlds", i);
        if (!read_.Object(value, path)) return false;
        WorldInfo info;
        if (!read_.Int(value, path, "id", info.id, true, 1)) return false;
        if (info.id != static_cast<int>(i) + 1)
            return read_.Fail(path + "/id", "expected " + std::to_string(i + 1) + ", got " +
                                                std::to_string(info.id) +
                                                "; world ids count up from 1 in list order");
        if (!read_.Text(value, path, "name", info.name, true) ||
            !read_.Bool(value, path, "isAvailable", info.isAvailable, true) ||
            !read_.Int(value, path, "dependentWorld", info.dependentWorld, true, -1) ||
            !read_.Int(value, path, "unlockedAtMedal", info.unlockedAtMedal, true, 0) ||
            !read_.Int(value, path, "totalFactories", info.totalFactories, true, 0))
            return false;
        // The read above lets -1 and everything higher through. Ids start at 1, so 0 names no
        // world, and a world may not depend on itself.
        if (info.dependentWorld == 0 || info.dependentWorld == info.id)
            return read_.Fail(
                path + "/dependentWorld",
                "expected -1 (none) or the id of another world, got " + std::to_string(info.dependentWorld));
        // Only the loaded world can be counted: 7 production entries mean 6 factories and a
        // harbour, so totalFactories has to be 6.
        if (info.id == world_.worldNumber) {
            listed = true;
            const int factories = static_cast<int>(entries_.size()) - 1;
            if (!info.isAvailable)
                return read_.Fail(path + "/isAvailable", "this world is loaded, so it is available");
            if (info.totalFactories != factories)
                return read_.Fail(path + "/totalFactories", "expected " + std::to_string(factories) +
                                                                " (the factories before the harbour), got " +
                                                                std::to_string(info.totalFactories));
        }
        world_.worlds.push_back(std::move(info));
    }
    if (!listed)
        return read_.Fail("/worlds",
                          "the world list lacks this world (id " + std::to_string(world_.worldNumber) + ")");
    return true;
}

// Keeps transitions as ids and names, because neither controllers nor track elements exist at this
// stage. Factory ids are checked now; element names wait for MakeTransitions.
bool WorldFileLoader::ReadTransitions(const json& pRoot) {
    const json* transitions = read_.Member(pRoot, "", "trackTransitions", false);
    if (transitions == nullptr) return true;
    if (!read_.Array(*transitions, "/trackTransitions")) return false;
    for (std::size_t i = 0; i < transitions->size(); ++i) {
        const json& value = (*transitions)[i];
        TransitionEntry entry;
        entry.path = platform::JsonReader::Join("/trackTransitions", i);
        if (!read_.Object(value, entry.path) ||
            !read_.Int(value, entry.path, "firstFactory", entry.first, true, 0) ||
            !read_.Int(value, entry.path, "secondFactory", entry.second, true, 0))
            return false;
        if (EntryByID(entry.first) == nullptr)
            return read_.Fail(entry.path + "/firstFactory",
                              "unknown factoryID " + std::to_string(entry.first));
        if (EntryByID(entry.second) == nullptr)
            return read_.Fail(entry.path + "/secondFactory",
                              "unknown factoryID " + std::to_string(entry.second));
        if (const json* elements = read_.Member(value, entry.path, "elements", false)) {
            const std::string path = entry.path + "/elements";
            if (!read_.Array(*elements, path)) return false;
            // Records that the key was present, not that it held names. An empty array therefore
            // gives a transition without elements, whereas leaving the key out makes
            // MakeTransitions derive them.
            entry.hasElements = true;
            for (std::size_t k = 0; k < elements->size(); ++k) {
                if (!(*elements)[k].is_string())
                    return read_.Expected(platform::JsonReader::Join(path, k), "an element name",
                                          (*elements)[k]);
                entry.elements.push_back((*elements)[k].get<std::string>());
            }
        }
        transitions_.push_back(std::move(entry));
    }
    return true;
}

// Resolves the stored transitions. Both controllers are found for sure, since ReadTransitions
// checked the ids against entries_ and MakeFactories built one controller per entry.
bool WorldFileLoader::MakeTransitions() {
    for (const TransitionEntry& entry : transitions_) {
        TrackTransition transition;
        transition.firstFactory = ControllerByID(entry.first);
        transition.secondFactory = ControllerByID(entry.second);
        if (entry.hasElements) {
            for (std::size_t k = 0; k < entry.elements.size(); ++k) {
                // Names are looked up among the elements of the roads, and the index k is kept so
                // that an unknown name is reported at its own place in the array.
                const auto it = elementsByName_.find(entry.elements[k]);
                if (it == elementsByName_.end())
                    return read_.Fail(entry.path + "/elements/" + std::to_string(k),
                                      Quote(entry.elements[k]) + " is no element of the roads");
                transition.transitionObject.push_back(it->second);
            }
        } else {
            // The input roads of the second factory that carry the first one's products.
            const std::vector<int> makes = Makes(*EntryByID(entry.first));
            for (const auto& junction : world_.network->connectors) {
                if (junction->kind != CONNECTORKIND::SPLIT || junction->factory != transition.secondFactory)
                    continue;
                const auto& inputs = transition.secondFactory->factoryProductionValues.inputProducts;
                // Input slot k and factoryTracks[k] belong together, so the product at k decides
                // whether that track is taken; the shorter list sets the limit. If the first
                // factory makes product 2, makes is {2, 3}, and for a second factory with inputs
                // {1, 3} the track at index 1 is chosen.
                for (std::size_t k = 0; k < inputs.size() && k < junction->factoryTracks.size(); ++k)
                    if (std::find(makes.begin(), makes.end(), inputs[k].productID) != makes.end())
                        transition.transitionObject.push_back(junction->factoryTracks[k]);
            }
            // Deriving nothing is an error, where an explicit empty list is not. A harbour named
            // as first factory ends here too, because Makes returns nothing for it.
            if (transition.transitionObject.empty())
                return read_.Fail(entry.path, FactoryText(transition.firstFactory) + " supplies nothing to " +
                                                  FactoryText(transition.secondFactory) +
                                                  "; name the elements");
        }
        world_.allTrackTransitions.push_back(std::move(transition));
    }
    return true;
}

// Grows a box around factories, roads, ship lanes and dock. It reads plan_ and world_, so it must
// run before Load moves world_ out.
void WorldFileLoader::MakeMapExtent() {
    bool any = false;
    Vec3 low, high;
    auto add = [&](Vec3 pPoint) {
        // The first point sets both corners. Starting from a zero vector would pull the origin
        // into a map that lies far from it.
        if (!any) {
            low = high = pPoint;
            any = true;
            return;
        }
        low = {std::min(low.x, pPoint.x), std::min(low.y, pPoint.y), std::min(low.z, pPoint.z)};
        high = {std::max(high.x, pPoint.x), std::max(high.y, pPoint.y), std::max(high.z, pPoint.z)};
    };
    for (const auto& factory : world_.factories) add(factory->position);
    // A Bezier curve stays inside the hull of its handles.
    for (const RoadElement& element : plan_.elements)
        for (const RoadPiece& piece : element.pieces)
            for (const Vec3& point : piece.points) add(point);
    // The road pieces of the ship lanes were local to ReadShip, so the lanes are sampled instead:
    // 21 points from start to end, which on a lane of length 40 means one every 2 units.
    for (const logistics::TrackSegment* lane : {world_.shipInTrack.get(), world_.shipOutTrack.get()}) {
        const float length = lane->GetLength();
        for (int k = 0; k <= 20; ++k) add(lane->GetPointOnPath(length * static_cast<float>(k) / 20.0f));
    }
    add(world_.shipDock);
    // The margin widens x and y and leaves z alone: points from x = -3 to x = 10 give a map from
    // -7 to 14.
    const Vec3 margin{kMapMargin, kMapMargin, 0};
    world_.mapMin = low - margin;
    world_.mapMax = high + margin;
}

// Usable with any id, as it serves error messages. An id of 0 wraps index round to a huge value,
// but the range test comes before the lookup and the text falls back to the bare number.
std::string WorldFileLoader::ProductText(int pID) const {
    const std::size_t index = static_cast<std::size_t>(pID - 1);
    return "product " + std::to_string(pID) +
           (pID >= 1 && index < world_.products.size() ? " (" + world_.products[index].name + ")" : "");
}

std::string WorldFileLoader::FactoryText(const FactoryController* pFactory) const {
    return Quote(pFactory->factoryName) + " (factoryID " +
           std::to_string(pFactory->factoryProductionValues.factoryID) + ")";
}

// Both the supply check in ReadFactoryProducts and the derived transitions ask this method, so the
// two agree on what a factory delivers. Product 2 brings product 3 with it, and the harbour yields
// nothing.
std::vector<int> WorldFileLoader::Makes(const FactoryEntry& pEntry) {
    if (pEntry.isHarbour) return {};
    if (pEntry.outputProductID == kSplitProduct) return {kSplitProduct, kSplitOffProduct};
    return {pEntry.outputProductID};
}

// A range test is enough because ReadProducts enforces ids from 1 without gaps: with 4 products, 1
// to 4 are valid.
bool WorldFileLoader::IsProduct(int pID) const {
    return pID >= 1 && static_cast<std::size_t>(pID) <= world_.products.size();
}

// Returns null for an unknown id. The pointer leads into a vector, so it must not be held while
// ReadFactory is still adding entries.
const WorldFileLoader::FactoryEntry* WorldFileLoader::EntryByID(int pID) const {
    for (const FactoryEntry& entry : entries_)
        if (entry.factoryID == pID) return &entry;
    return nullptr;
}

// Finds nothing until MakeFactories has filled world_.factories, which keeps ownership; callers
// get a plain pointer.
FactoryController* WorldFileLoader::ControllerByID(int pID) const {
    for (const auto& factory : world_.factories)
        if (factory->factoryProductionValues.factoryID == pID) return factory.get();
    return nullptr;
}

}  // namespace ferro::factories
