/*
 * Reads the production list into entries_ and later builds one controller per entry. The list is
 * in production order, and the checks use that: each entry is compared with those already
 * accepted, while rules that may look forward wait until the whole list is in. Between reading and
 * building, the road plan supplies places_, which MakeFactories reads by the same index as
 * entries_. Building also takes two passes, because an entry may unlock a site that comes later in
 * the list.
 */
#include "factories/WorldFileLoader.h"

#include <algorithm>
#include <memory>
#include <utility>

#include "factories/HarbourHooks.h"

namespace ferro::factories {

using nlohmann::json;
using platform::Vec3;

// On success entries_ holds at least two entries, with exactly one harbour, at the end. ReadShip,
// ReadManagers and ReadWorlds rely on this when they use back() or subtract one from the size.
bool WorldFileLoader::ReadFactories(const json& pRoot) {
    const json* factories = read_.Member(pRoot, "", "factories", true);
    if (factories == nullptr || !read_.Array(*factories, "/factories")) return false;
    if (factories->empty()) return read_.Fail("/factories", "a world needs at least its harbour");
    for (std::size_t i = 0; i < factories->size(); ++i)
        if (!ReadFactory((*factories)[i], platform::JsonReader::Join("/factories", i))) return false;

    bool anyHarbour = false;
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        if (!entries_[i].isHarbour) continue;
        anyHarbour = true;
        // This also excludes a second harbour, as the earlier of two cannot be last. With 5
        // entries and a harbour at index 3, 3 + 1 differs from 5 and the message counts 1 entry
        // after it.
        if (i + 1 != entries_.size())
            return read_.Fail(entries_[i].path,
                              "the harbour must be the last entry of the production list, but " +
                                  std::to_string(entries_.size() - i - 1) + " come after it");
    }
    if (!anyHarbour) return read_.Fail("/factories", "no entry is the harbour (isHarbour true)");
    if (entries_.size() < 2)
        return read_.Fail("/factories", "a world needs at least one factory before its harbour");

    // An unlocked site may stand later in the list than the factory that unlocks it, so these ids
    // can be checked only after all entries are read.
    for (const FactoryEntry& entry : entries_) {
        for (std::size_t k = 0; k < entry.unlockResources.size(); ++k) {
            const std::string path = entry.path + "/unlockResources/" + std::to_string(k);
            const FactoryEntry* site = EntryByID(entry.unlockResources[k]);
            if (site == nullptr)
                return read_.Fail(path, "unknown factoryID " + std::to_string(entry.unlockResources[k]));
            if (!site->isResource) return read_.Fail(path, Quote(site->name) + " is not a resource site");
        }
        // Applies to a factory making product 2: its boxes can also hold product 3, so the product
        // list must reach at least id 3.
        if (entry.outputProductID == kSplitProduct && !IsProduct(kSplitOffProduct))
            return read_.Fail(
                entry.path + "/outputProductID",
                "one box of product 2 in five comes out as product 3, which the product list lacks");
    }
    return true;
}

// Collects one entry in a local and appends it only when everything in it is valid. The order
// matters: the product rules need the harbour and resource flags from ReadFactoryKind, and
// ReadFactoryPlaces compares its slots with the inputs read before it.
bool WorldFileLoader::ReadFactory(const json& pValue, const std::string& pPath) {
    if (!read_.Object(pValue, pPath)) return false;
    FactoryEntry entry;
    entry.path = pPath;
    if (!ReadFactoryKind(pValue, pPath, entry) || !ReadFactoryProducts(pValue, pPath, entry) ||
        !ReadFactoryLinks(pValue, pPath, entry) || !ReadFactoryPlaces(pValue, pPath, entry))
        return false;
    // A missing state keeps the entry's default, LOCKED.
    if (const json* state = read_.Member(pValue, pPath, "state", false)) {
        const std::string text = state->is_string() ? state->get<std::string>() : "";
        if (text == "LOCKED")
            entry.state = FACTORYSTATE::LOCKED;
        else if (text == "UNLOCKED")
            entry.state = FACTORYSTATE::UNLOCKED;
        else
            return read_.Expected(pPath + "/state", "\"LOCKED\" or \"UNLOCKED\"", *state);
    }
    // The entry joins the list last, so while it was being checked it could neither clash with its
    // own id nor count as its own supplier.
    entries_.push_back(std::move(entry));
    return true;
}

// Name, id, rank and what sort of place it is.
bool WorldFileLoader::ReadFactoryKind(const json& pValue, const std::string& pPath, FactoryEntry& pEntry) {
    if (!read_.Text(pValue, pPath, "name", pEntry.name, true)) return false;
    if (!read_.Int(pValue, pPath, "factoryID", pEntry.factoryID, true, 0)) return false;
    // Ids may be 0 and need no order, but they must be unique, because EntryByID and
    // ControllerByID return the first match.
    for (const FactoryEntry& other : entries_)
        if (other.factoryID == pEntry.factoryID)
            return read_.Fail(pPath + "/factoryID", "duplicate factoryID " +
                                                        std::to_string(pEntry.factoryID) + " (also " +
                                                        Quote(other.name) + " at " + other.path + ")");
    if (!read_.Int(pValue, pPath, "factoryRank", pEntry.factoryRank, true, 0)) return false;
    // Without balancing rankCount_ is 0 and any rank from 0 up passes. With 5 ranks, 4 is the
    // highest allowed.
    if (rankCount_ > 0 && pEntry.factoryRank >= rankCount_)
        return read_.Fail(pPath + "/factoryRank", "rank " + std::to_string(pEntry.factoryRank) +
                                                      " is beyond the " + std::to_string(rankCount_) +
                                                      " ranks of the balancing (0 to " +
                                                      std::to_string(rankCount_ - 1) + ")");
    if (!read_.Bool(pValue, pPath, "isResource", pEntry.isResource, false)) return false;
    if (!read_.Bool(pValue, pPath, "isHarbour", pEntry.isHarbour, false)) return false;
    if (!read_.Bool(pValue, pPath, "isLastFactory", pEntry.isLastFactory, false)) return false;
    if (!read_.Bool(pValue, pPath, "vehicleComeback", pEntry.vehicleComeback, false)) return false;
    if (!read_.Bool(pValue, pPath, "stockMarketEnabled", pEntry.stockMarketEnabled, false)) return false;
    if (!read_.Int(pValue, pPath, "managerID", pEntry.managerID, false, 1)) return false;
    if (pEntry.isHarbour && pEntry.isResource)
        return read_.Fail(pPath, "the harbour cannot be a resource site as well");
    return true;
}

bool WorldFileLoader::ReadFactoryProducts(const json& pValue, const std::string& pPath,
                                          FactoryEntry& pEntry) {
    // The output is required for everything but the harbour, which may omit it and then keeps 0, a
    // number no product has.
    if (!read_.Int(pValue, pPath, "outputProductID", pEntry.outputProductID, !pEntry.isHarbour, 1))
        return false;
    if (!pEntry.isHarbour && !IsProduct(pEntry.outputProductID))
        return read_.Fail(pPath + "/outputProductID",
                          "unknown product id " + std::to_string(pEntry.outputProductID));

    if (const json* inputs = read_.Member(pValue, pPath, "inputProducts", false)) {
        const std::string path = pPath + "/inputProducts";
        if (!read_.Array(*inputs, path)) return false;
        for (std::size_t k = 0; k < inputs->size(); ++k) {
            int id = 0;
            const std::string slot = platform::JsonReader::Join(path, k);
            if (!read_.IntValue((*inputs)[k], slot, id, 1)) return false;
            if (!IsProduct(id)) return read_.Fail(slot, "unknown product id " + std::to_string(id));
            bool supplied = false;
            // Looks for a supplier among the entries accepted so far. Makes counts the by-product
            // too, so an input of product 3 is satisfied by an earlier factory whose output is
            // product 2.
            for (const FactoryEntry& earlier : entries_) {
                const std::vector<int> makes = Makes(earlier);
                supplied = supplied || std::find(makes.begin(), makes.end(), id) != makes.end();
            }
            if (!supplied)
                return read_.Fail(
                    slot, ProductText(id) +
                              " is made by no factory before this one; the list is in production order");
            pEntry.inputProducts.push_back(id);
        }
    }
    // These three rules treat a missing inputProducts key and an empty array alike: harbour and
    // resource site must have no inputs, any other factory at least one.
    if (pEntry.isHarbour && !pEntry.inputProducts.empty())
        return read_.Fail(pPath + "/inputProducts", "the harbour takes whatever arrives; it lists no inputs");
    if (pEntry.isResource && !pEntry.inputProducts.empty())
        return read_.Fail(pPath + "/inputProducts", "a resource site produces without inputs");
    if (!pEntry.isHarbour && !pEntry.isResource && pEntry.inputProducts.empty())
        return read_.Fail(pPath + "/inputProducts",
                          "a factory that is not a resource site needs at least one input");
    return true;
}

// The resource sites it unlocks and the pieces of scenery that show it locked.
bool WorldFileLoader::ReadFactoryLinks(const json& pValue, const std::string& pPath, FactoryEntry& pEntry) {
    // Only the numbers are gathered here. Whether each one names an existing resource site is
    // settled in ReadFactories.
    if (const json* sites = read_.Member(pValue, pPath, "unlockResources", false)) {
        const std::string path = pPath + "/unlockResources";
        if (!read_.Array(*sites, path)) return false;
        for (std::size_t k = 0; k < sites->size(); ++k) {
            int id = 0;
            if (!read_.IntValue((*sites)[k], platform::JsonReader::Join(path, k), id, 0)) return false;
            pEntry.unlockResources.push_back(id);
        }
    }
    if (const json* pieces = read_.Member(pValue, pPath, "lockObjects", false)) {
        const std::string path = pPath + "/lockObjects";
        if (!read_.Array(*pieces, path)) return false;
        for (std::size_t k = 0; k < pieces->size(); ++k) {
            if (!(*pieces)[k].is_string())
                return read_.Expected(platform::JsonReader::Join(path, k), "a text", (*pieces)[k]);
            pEntry.lockObjects.push_back((*pieces)[k].get<std::string>());
        }
    }
    return true;
}

// Only position is required. A roadPoint or outputPosition that the file leaves out stays an empty
// optional, which keeps it distinct from a point at the origin.
bool WorldFileLoader::ReadFactoryPlaces(const json& pValue, const std::string& pPath, FactoryEntry& pEntry) {
    if (!read_.Point(pValue, pPath, "position", pEntry.position, true) ||
        !read_.OptionalPoint(pValue, pPath, "roadPoint", pEntry.roadPoint) ||
        !read_.OptionalPoint(pValue, pPath, "outputPosition", pEntry.outputPosition))
        return false;
    if (const json* slots = read_.Member(pValue, pPath, "slotPositions", false)) {
        const std::string path = pPath + "/slotPositions";
        if (!read_.Array(*slots, path)) return false;
        // Points pair with inputs by index, so a factory with 2 inputs needs exactly 2 points. For
        // a harbour or resource site only an empty array fits.
        if (slots->size() != pEntry.inputProducts.size())
            return read_.Fail(path, "expected one point per input slot (" +
                                        std::to_string(pEntry.inputProducts.size()) + "), got " +
                                        std::to_string(slots->size()));
        for (std::size_t k = 0; k < slots->size(); ++k) {
            Vec3 point;
            if (!read_.PointValue((*slots)[k], platform::JsonReader::Join(path, k), point)) return false;
            pEntry.slotPositions.push_back(point);
        }
    }
    return true;
}

// Builds the controllers in list order, so world_.factories[i], entries_[i] and places_[i]
// describe the same factory. That requires places_ to hold an element for every entry before this
// runs.
void WorldFileLoader::MakeFactories() {
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        const FactoryEntry& entry = entries_[i];
        std::unique_ptr<FactoryController> factory;
        if (entry.isHarbour)
            factory = MakeHarbour();
        else
            factory = std::make_unique<FactoryController>();
        // The harbour's object name forms its order timer's key.
        factory->factoryName = entry.isHarbour ? world_.harbourName : entry.name;
        FactoryProductionValues& values = factory->factoryProductionValues;
        values.factoryID = entry.factoryID;
        values.factoryRank = entry.factoryRank;
        values.outputProductID = entry.outputProductID;
        // The order of the inputs is kept, as slot positions and the tracks of a junction are
        // matched to them by index. The second number of each input starts at 0.
        for (int id : entry.inputProducts) values.inputProducts.push_back({id, 0});
        factory->isResource = entry.isResource;
        factory->isHarbour = entry.isHarbour;
        factory->isLastFactory = entry.isLastFactory;
        factory->vehicleComeback = entry.vehicleComeback;
        factory->stockMarketEnabled = entry.stockMarketEnabled;
        // The harbour has no manager and is marked with -1, even if its entry names one.
        factory->managerID = entry.isHarbour ? -1 : entry.managerID;
        // Each piece of scenery starts in the same state as its factory.
        for (const std::string& name : entry.lockObjects) factory->lockObjects.push_back({name, entry.state});
        factory->state = entry.state;
        factory->position = entry.position;
        factory->outputPosition = places_[i].outputPosition;
        factory->moneyAnchor = places_[i].moneyAnchor;
        factory->inputSets.resize(entry.inputProducts.size());
        // One input set exists per input, even where no position is given for it; the double limit
        // leaves such a set with its default position.
        for (std::size_t k = 0; k < factory->inputSets.size() && k < places_[i].slotPositions.size(); ++k)
            factory->inputSets[k].position = places_[i].slotPositions[k];
        world_.factories.push_back(std::move(factory));
    }
    // A second pass, because ControllerByID finds a site only once its controller exists. The ids
    // were validated in ReadFactories, so no null pointer is stored.
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        FactoryController* factory = world_.factories[i].get();
        for (int id : entries_[i].unlockResources) factory->unlockResources.push_back(ControllerByID(id));
        // The name recorded is the one from the production list. For the harbour it can differ
        // from factoryName, which was taken from harbourName.
        world_.allFactoryConfigs.push_back({entries_[i].name, factory, factory->factoryProductionValues});
    }
}

}  // namespace ferro::factories
