#include "factories/WorldLoader.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <map>
#include <memory>
#include <set>
#include <utility>
#include <vector>

#include "core/GeneralLibrary.h"
#include "economy/BalancingLoader.h"
#include "economy/ValueLibrary.h"
#include "factories/WorldBuilder.h"
#include "logistics/BezierLine.h"
#include "logistics/BezierLinePoly.h"
#include "logistics/ConnectorFactory.h"
#include "logistics/ConnectorHarbour.h"
#include "logistics/ConnectorJoin.h"
#include "logistics/ConnectorSplit.h"
#include "logistics/HarbourController.h"
#include "logistics/OnlyConnect.h"
#include "logistics/TrackNetwork.h"
#include "logistics/TrackSegment.h"
#include "platform/JsonSyntax.h"

namespace ferro::factories {

using logistics::CONNECTORKIND;
using nlohmann::json;
using platform::Vec3;

namespace {

// The silicon rule of the production cycle: one box of product 2 in five comes out as product 3.
constexpr int kSplitProduct = 2;
constexpr int kSplitOffProduct = 3;

// How far the arrival lane's end may lie from the departure lane's start.
constexpr float kDockTolerance = 0.01f;
// Room around everything on the map for the camera and the ground.
constexpr float kMapMargin = 4.0f;

std::string Quote(const std::string& pName) {
    return "\"" + pName + "\"";
}

// Reads typed members and words the errors: "<file>: <JSON path>: <problem>".
class Reader {
  public:
    Reader(const std::string& pSource, std::string& pError) : source_(pSource), error_(pError) {}

    bool Fail(const std::string& pPath, const std::string& pProblem) {
        error_ = source_ + ": " + (pPath.empty() ? std::string("/") : pPath) + ": " + pProblem;
        return false;
    }
    bool SetError(const std::string& pError) {
        error_ = pError;
        return false;
    }
    const std::string& source() const { return source_; }
    bool Expected(const std::string& pPath, const std::string& pWhat, const json& pGot) {
        return Fail(pPath, "expected " + pWhat + ", got " + platform::DescribeJsonValue(pGot));
    }

    static std::string Join(const std::string& pPath, const std::string& pName) {
        return pPath + "/" + pName;
    }
    static std::string Join(const std::string& pPath, std::size_t pIndex) {
        return pPath + "/" + std::to_string(pIndex);
    }

    // The member, or null when absent; a missing required member fails.
    const json* Member(const json& pObject, const std::string& pPath, const char* pName, bool pRequired) {
        const auto it = pObject.find(pName);
        if (it == pObject.end()) {
            if (pRequired) Fail(Join(pPath, pName), "missing");
            return nullptr;
        }
        return &*it;
    }

    bool Object(const json& pValue, const std::string& pPath) {
        return pValue.is_object() || Expected(pPath, "an object", pValue);
    }
    bool Array(const json& pValue, const std::string& pPath) {
        return pValue.is_array() || Expected(pPath, "an array", pValue);
    }

    // Absent optional members leave pOut as it is.
    bool Int(const json& pObject, const std::string& pPath, const char* pName, int& pOut, bool pRequired,
             long long pMin = INT_MIN, long long pMax = INT_MAX) {
        const json* value = Member(pObject, pPath, pName, pRequired);
        if (value == nullptr) return !pRequired;
        return IntValue(*value, Join(pPath, pName), pOut, pMin, pMax);
    }
    bool IntValue(const json& pValue, const std::string& pPath, int& pOut, long long pMin = INT_MIN,
                  long long pMax = INT_MAX) {
        if (!pValue.is_number_integer() && !pValue.is_number_unsigned())
            return Expected(pPath, IntWhat(pMin), pValue);
        const long long v =
            pValue.is_number_unsigned()
                ? static_cast<long long>(std::min<std::uint64_t>(pValue.get<std::uint64_t>(), LLONG_MAX))
                : pValue.get<long long>();
        if (v < pMin || v > pMax) return Expected(pPath, IntWhat(pMin), pValue);
        pOut = static_cast<int>(v);
        return true;
    }
    bool Number(const json& pObject, const std::string& pPath, const char* pName, double& pOut,
                bool pRequired, bool pPositive, bool pNonNegative = false) {
        const json* value = Member(pObject, pPath, pName, pRequired);
        if (value == nullptr) return !pRequired;
        const std::string path = Join(pPath, pName);
        const char* what = pPositive      ? "a positive number"
                           : pNonNegative ? "a non-negative number"
                                          : "a number";
        if (!value->is_number()) return Expected(path, what, *value);
        const double v = value->get<double>();
        if ((pPositive && !(v > 0)) || (pNonNegative && !(v >= 0))) return Expected(path, what, *value);
        pOut = v;
        return true;
    }
    bool Bool(const json& pObject, const std::string& pPath, const char* pName, bool& pOut, bool pRequired) {
        const json* value = Member(pObject, pPath, pName, pRequired);
        if (value == nullptr) return !pRequired;
        if (!value->is_boolean()) return Expected(Join(pPath, pName), "true or false", *value);
        pOut = value->get<bool>();
        return true;
    }
    bool Text(const json& pObject, const std::string& pPath, const char* pName, std::string& pOut,
              bool pRequired, bool pNonEmpty = true) {
        const json* value = Member(pObject, pPath, pName, pRequired);
        if (value == nullptr) return !pRequired;
        const char* what = pNonEmpty ? "a non-empty text" : "a text";
        if (!value->is_string()) return Expected(Join(pPath, pName), what, *value);
        std::string text = value->get<std::string>();
        if (pNonEmpty && text.empty()) return Expected(Join(pPath, pName), what, *value);
        pOut = std::move(text);
        return true;
    }
    // A map point [x, y] on the ground or [x, y, z].
    bool PointValue(const json& pValue, const std::string& pPath, Vec3& pOut) {
        if (!pValue.is_array() || pValue.size() < 2 || pValue.size() > 3)
            return Expected(pPath, "a map point [x, y] or [x, y, z]", pValue);
        float c[3] = {0, 0, 0};
        for (std::size_t i = 0; i < pValue.size(); ++i) {
            if (!pValue[i].is_number()) return Expected(Join(pPath, i), "a number", pValue[i]);
            c[i] = pValue[i].get<float>();
        }
        pOut = {c[0], c[1], c[2]};
        return true;
    }
    bool Point(const json& pObject, const std::string& pPath, const char* pName, Vec3& pOut, bool pRequired) {
        const json* value = Member(pObject, pPath, pName, pRequired);
        if (value == nullptr) return !pRequired;
        return PointValue(*value, Join(pPath, pName), pOut);
    }

  private:
    static std::string IntWhat(long long pMin) {
        if (pMin == 0) return "a non-negative integer";
        if (pMin == 1) return "a positive integer";
        if (pMin == INT_MIN) return "an integer";
        return "an integer of at least " + std::to_string(pMin);
    }

    const std::string& source_;
    std::string& error_;
};

// One entry of the production list as read, before the controllers exist.
struct FactoryEntry {
    std::string name;
    int factoryID = 0;
    int factoryRank = 0;
    int outputProductID = 0;
    std::vector<int> inputProducts;
    bool isResource = false;
    bool isHarbour = false;
    bool isLastFactory = false;
    bool vehicleComeback = false;
    bool stockMarketEnabled = false;
    std::vector<int> unlockResources;
    std::vector<std::string> lockObjects;
    Vec3 position;
    std::optional<Vec3> roadPoint;
    std::optional<Vec3> outputPosition;
    std::vector<Vec3> slotPositions;
    FACTORYSTATE state = FACTORYSTATE::LOCKED;
    std::string path;
};

// The products a factory's boxes can hold.
std::vector<int> Makes(const FactoryEntry& pEntry) {
    if (pEntry.isHarbour) return {};
    if (pEntry.outputProductID == kSplitProduct) return {kSplitProduct, kSplitOffProduct};
    return {pEntry.outputProductID};
}

class Loader {
  public:
    Loader(const std::string& pSource, std::string& pError) : read_(pSource, pError) {}

    bool Load(const json& pRoot, WorldDefinition& pOut);

  private:
    bool ReadBalancing(const json& pRoot);
    bool ReadProducts(const json& pRoot);
    bool ReadFactories(const json& pRoot);
    bool ReadFactory(const json& pValue, const std::string& pPath);
    bool ReadRoads(const json& pRoot);
    bool ReadPiece(const json& pValue, const std::string& pPath, RoadPiece& pOut);
    bool ReadPieces(const json& pObject, const std::string& pPath, std::vector<RoadPiece>& pOut);
    bool ReadAuthoredRoads(const json& pRoads, const std::string& pPath);
    bool ReadShip(const json& pRoot);
    bool ReadManagers(const json& pRoot);
    bool ReadWorlds(const json& pRoot);
    bool ReadTransitions(const json& pRoot);

    bool CheckPlan();
    void MakeFactories();
    bool MakeNetwork();
    bool CheckWiring();
    bool CheckRoutes();
    bool MakeTransitions();
    void MakeMapExtent();

    std::string ProductText(int pID) const {
        const std::size_t index = static_cast<std::size_t>(pID - 1);
        return "product " + std::to_string(pID) +
               (pID >= 1 && index < world_.products.size() ? " (" + world_.products[index].name + ")" : "");
    }
    std::string FactoryText(const FactoryController* pFactory) const {
        return Quote(pFactory->factoryName) + " (factoryID " +
               std::to_string(pFactory->factoryProductionValues.factoryID) + ")";
    }
    bool IsProduct(int pID) const {
        return pID >= 1 && static_cast<std::size_t>(pID) <= world_.products.size();
    }
    const FactoryEntry* EntryByID(int pID) const {
        for (const FactoryEntry& entry : entries_)
            if (entry.factoryID == pID) return &entry;
        return nullptr;
    }
    FactoryController* ControllerByID(int pID) const {
        for (const auto& factory : world_.factories)
            if (factory->factoryProductionValues.factoryID == pID) return factory.get();
        return nullptr;
    }

    Reader read_;
    WorldDefinition world_;
    int rankCount_ = 0;  // 0: no balancing in the file, ranks are not checked
    std::vector<FactoryEntry> entries_;
    std::vector<FactoryPlaces> places_;
    RoadPlan plan_;
    bool generated_ = false;
    std::string roadsPath_ = "/roads";
    // JSON paths of the authored plan's entries, for messages; empty when generated.
    std::vector<std::string> elementPaths_;
    std::vector<std::string> junctionPaths_;
    struct TransitionEntry {
        int first = 0, second = 0;
        bool hasElements = false;
        std::vector<std::string> elements;
        std::string path;
    };
    std::vector<TransitionEntry> transitions_;
    std::map<std::string, logistics::TrackElement*> elementsByName_;
    std::map<std::string, logistics::ConnectorBase*> junctionsByName_;
};

bool Loader::Load(const json& pRoot, WorldDefinition& pOut) {
    if (!read_.Object(pRoot, "")) return false;
    if (!read_.Int(pRoot, "", "world", world_.worldNumber, true, 1)) return false;
    if (!read_.Text(pRoot, "", "name", world_.name, true)) return false;
    if (!ReadBalancing(pRoot) || !ReadProducts(pRoot) || !ReadFactories(pRoot)) return false;
    if (!read_.Text(pRoot, "", "harbourName", world_.harbourName, false)) return false;
    if (!read_.Text(pRoot, "", "vehicleKind", world_.vehicleKind, false)) return false;
    if (world_.vehicleKind != "truck" && world_.vehicleKind != "trailer" && world_.vehicleKind != "boat")
        return read_.Fail("/vehicleKind",
                          "expected \"truck\", \"trailer\" or \"boat\", got " + Quote(world_.vehicleKind));
    if (!ReadRoads(pRoot) || !ReadShip(pRoot) || !ReadManagers(pRoot) || !ReadWorlds(pRoot) ||
        !ReadTransitions(pRoot))
        return false;

    if (!CheckPlan()) return false;
    MakeFactories();
    if (!MakeNetwork() || !CheckWiring() || !CheckRoutes() || !MakeTransitions()) return false;
    MakeMapExtent();
    pOut = std::move(world_);
    return true;
}

bool Loader::ReadBalancing(const json& pRoot) {
    // The value library's own loader words these errors; they already name file and path.
    std::string error;
    if (const json* balancing = read_.Member(pRoot, "", "balancing", false)) {
        economy::ValueLibrary library;
        if (!economy::BalancingLoader::LoadBalancing(*balancing, read_.source(), library, error,
                                                     "/balancing"))
            return read_.SetError(error);
        rankCount_ = library.SegmentCount();
    }
    if (const json* general = read_.Member(pRoot, "", "general", false)) {
        core::GeneralLibrary library;
        if (!economy::BalancingLoader::LoadGeneral(*general, read_.source(), library, error, "/general"))
            return read_.SetError(error);
    }
    return true;
}

bool Loader::ReadProducts(const json& pRoot) {
    const json* products = read_.Member(pRoot, "", "products", true);
    if (products == nullptr || !read_.Array(*products, "/products")) return false;
    if (products->empty()) return read_.Fail("/products", "a world needs at least one product");
    for (std::size_t i = 0; i < products->size(); ++i) {
        const json& value = (*products)[i];
        const std::string path = Reader::Join("/products", i);
        if (!read_.Object(value, path)) return false;
        ProductInfo product;
        if (!read_.Int(value, path, "id", product.id, true, 1)) return false;
        if (product.id != static_cast<int>(i) + 1)
            return read_.Fail(path + "/id", "expected " + std::to_string(i + 1) + ", got " +
                                                std::to_string(product.id) +
                                                "; product ids count up from 1 in list order");
        if (!read_.Text(value, path, "name", product.name, true)) return false;
        std::string colour;
        if (!read_.Text(value, path, "colour", colour, true)) return false;
        unsigned rgb = 0;
        bool ok = colour.size() == 7 && colour[0] == '#';
        for (std::size_t k = 1; ok && k < colour.size(); ++k) {
            const char c = colour[k];
            const int digit = c >= '0' && c <= '9'   ? c - '0'
                              : c >= 'a' && c <= 'f' ? c - 'a' + 10
                              : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                                     : -1;
            ok = digit >= 0;
            rgb = rgb * 16 + static_cast<unsigned>(digit < 0 ? 0 : digit);
        }
        if (!ok) return read_.Fail(path + "/colour", "expected a colour \"#RRGGBB\", got " + Quote(colour));
        product.colour = rgb;
        world_.products.push_back(std::move(product));
    }
    return true;
}

bool Loader::ReadFactories(const json& pRoot) {
    const json* factories = read_.Member(pRoot, "", "factories", true);
    if (factories == nullptr || !read_.Array(*factories, "/factories")) return false;
    if (factories->empty()) return read_.Fail("/factories", "a world needs at least its harbour");
    for (std::size_t i = 0; i < factories->size(); ++i)
        if (!ReadFactory((*factories)[i], Reader::Join("/factories", i))) return false;

    bool anyHarbour = false;
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        if (!entries_[i].isHarbour) continue;
        anyHarbour = true;
        if (i + 1 != entries_.size())
            return read_.Fail(entries_[i].path,
                              "the harbour must be the last entry of the production list, but " +
                                  std::to_string(entries_.size() - i - 1) + " come after it");
    }
    if (!anyHarbour) return read_.Fail("/factories", "no entry is the harbour (isHarbour true)");
    if (entries_.size() < 2)
        return read_.Fail("/factories", "a world needs at least one factory before its harbour");

    for (const FactoryEntry& entry : entries_) {
        for (std::size_t k = 0; k < entry.unlockResources.size(); ++k) {
            const std::string path = entry.path + "/unlockResources/" + std::to_string(k);
            const FactoryEntry* site = EntryByID(entry.unlockResources[k]);
            if (site == nullptr)
                return read_.Fail(path, "unknown factoryID " + std::to_string(entry.unlockResources[k]));
            if (!site->isResource) return read_.Fail(path, Quote(site->name) + " is not a resource site");
        }
        if (entry.outputProductID == kSplitProduct && !IsProduct(kSplitOffProduct))
            return read_.Fail(
                entry.path + "/outputProductID",
                "one box of product 2 in five comes out as product 3, which the product list lacks");
    }
    return true;
}

bool Loader::ReadFactory(const json& pValue, const std::string& pPath) {
    if (!read_.Object(pValue, pPath)) return false;
    FactoryEntry entry;
    entry.path = pPath;
    if (!read_.Text(pValue, pPath, "name", entry.name, true)) return false;
    if (!read_.Int(pValue, pPath, "factoryID", entry.factoryID, true, 0)) return false;
    for (const FactoryEntry& other : entries_)
        if (other.factoryID == entry.factoryID)
            return read_.Fail(pPath + "/factoryID", "duplicate factoryID " + std::to_string(entry.factoryID) +
                                                        " (also " + Quote(other.name) + " at " + other.path +
                                                        ")");
    if (!read_.Int(pValue, pPath, "factoryRank", entry.factoryRank, true, 0)) return false;
    if (rankCount_ > 0 && entry.factoryRank >= rankCount_)
        return read_.Fail(pPath + "/factoryRank", "rank " + std::to_string(entry.factoryRank) +
                                                      " is beyond the " + std::to_string(rankCount_) +
                                                      " ranks of the balancing (0 to " +
                                                      std::to_string(rankCount_ - 1) + ")");
    if (!read_.Bool(pValue, pPath, "isResource", entry.isResource, false)) return false;
    if (!read_.Bool(pValue, pPath, "isHarbour", entry.isHarbour, false)) return false;
    if (!read_.Bool(pValue, pPath, "isLastFactory", entry.isLastFactory, false)) return false;
    if (!read_.Bool(pValue, pPath, "vehicleComeback", entry.vehicleComeback, false)) return false;
    if (!read_.Bool(pValue, pPath, "stockMarketEnabled", entry.stockMarketEnabled, false)) return false;
    if (entry.isHarbour && entry.isResource)
        return read_.Fail(pPath, "the harbour cannot be a resource site as well");

    if (!read_.Int(pValue, pPath, "outputProductID", entry.outputProductID, !entry.isHarbour, 1))
        return false;
    if (!entry.isHarbour && !IsProduct(entry.outputProductID))
        return read_.Fail(pPath + "/outputProductID",
                          "unknown product id " + std::to_string(entry.outputProductID));

    if (const json* inputs = read_.Member(pValue, pPath, "inputProducts", false)) {
        const std::string path = pPath + "/inputProducts";
        if (!read_.Array(*inputs, path)) return false;
        for (std::size_t k = 0; k < inputs->size(); ++k) {
            int id = 0;
            const std::string slot = Reader::Join(path, k);
            if (!read_.IntValue((*inputs)[k], slot, id, 1)) return false;
            if (!IsProduct(id)) return read_.Fail(slot, "unknown product id " + std::to_string(id));
            bool supplied = false;
            for (const FactoryEntry& earlier : entries_) {
                const std::vector<int> makes = Makes(earlier);
                supplied = supplied || std::find(makes.begin(), makes.end(), id) != makes.end();
            }
            if (!supplied)
                return read_.Fail(
                    slot, ProductText(id) +
                              " is made by no factory before this one; the list is in production order");
            entry.inputProducts.push_back(id);
        }
    }
    if (entry.isHarbour && !entry.inputProducts.empty())
        return read_.Fail(pPath + "/inputProducts", "the harbour takes whatever arrives; it lists no inputs");
    if (entry.isResource && !entry.inputProducts.empty())
        return read_.Fail(pPath + "/inputProducts", "a resource site produces without inputs");
    if (!entry.isHarbour && !entry.isResource && entry.inputProducts.empty())
        return read_.Fail(pPath + "/inputProducts",
                          "a factory that is not a resource site needs at least one input");

    if (const json* sites = read_.Member(pValue, pPath, "unlockResources", false)) {
        const std::string path = pPath + "/unlockResources";
        if (!read_.Array(*sites, path)) return false;
        for (std::size_t k = 0; k < sites->size(); ++k) {
            int id = 0;
            if (!read_.IntValue((*sites)[k], Reader::Join(path, k), id, 0)) return false;
            entry.unlockResources.push_back(id);
        }
    }
    if (const json* pieces = read_.Member(pValue, pPath, "lockObjects", false)) {
        const std::string path = pPath + "/lockObjects";
        if (!read_.Array(*pieces, path)) return false;
        for (std::size_t k = 0; k < pieces->size(); ++k) {
            if (!(*pieces)[k].is_string())
                return read_.Expected(Reader::Join(path, k), "a text", (*pieces)[k]);
            entry.lockObjects.push_back((*pieces)[k].get<std::string>());
        }
    }

    if (!read_.Point(pValue, pPath, "position", entry.position, true)) return false;
    Vec3 point;
    if (read_.Member(pValue, pPath, "roadPoint", false) != nullptr) {
        if (!read_.Point(pValue, pPath, "roadPoint", point, true)) return false;
        entry.roadPoint = point;
    }
    if (read_.Member(pValue, pPath, "outputPosition", false) != nullptr) {
        if (!read_.Point(pValue, pPath, "outputPosition", point, true)) return false;
        entry.outputPosition = point;
    }
    if (const json* slots = read_.Member(pValue, pPath, "slotPositions", false)) {
        const std::string path = pPath + "/slotPositions";
        if (!read_.Array(*slots, path)) return false;
        if (slots->size() != entry.inputProducts.size())
            return read_.Fail(path, "expected one point per input slot (" +
                                        std::to_string(entry.inputProducts.size()) + "), got " +
                                        std::to_string(slots->size()));
        for (std::size_t k = 0; k < slots->size(); ++k) {
            if (!read_.PointValue((*slots)[k], Reader::Join(path, k), point)) return false;
            entry.slotPositions.push_back(point);
        }
    }

    if (const json* state = read_.Member(pValue, pPath, "state", false)) {
        const std::string text = state->is_string() ? state->get<std::string>() : "";
        if (text == "LOCKED")
            entry.state = FACTORYSTATE::LOCKED;
        else if (text == "UNLOCKED")
            entry.state = FACTORYSTATE::UNLOCKED;
        else
            return read_.Expected(pPath + "/state", "\"LOCKED\" or \"UNLOCKED\"", *state);
    }
    entries_.push_back(std::move(entry));
    return true;
}

bool Loader::ReadPiece(const json& pValue, const std::string& pPath, RoadPiece& pOut) {
    if (!read_.Object(pValue, pPath)) return false;
    struct Kind {
        const char* name;
        ROADPIECE kind;
        std::size_t minPoints, maxPoints;
    };
    static const Kind kKinds[] = {{"cubic", ROADPIECE::CUBIC, 4, 4},
                                  {"linear", ROADPIECE::LINEAR, 2, 2},
                                  {"poly", ROADPIECE::POLY, 1, SIZE_MAX}};
    for (const Kind& kind : kKinds) {
        const auto it = pValue.find(kind.name);
        if (it == pValue.end()) continue;
        const std::string path = Reader::Join(pPath, kind.name);
        if (!read_.Array(*it, path)) return false;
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
            if (!read_.PointValue((*it)[k], Reader::Join(path, k), point)) return false;
            pOut.points.push_back(point);
        }
        return true;
    }
    return read_.Fail(
        pPath, "expected a piece {\"cubic\": [4 points]}, {\"linear\": [2 points]} or {\"poly\": [nodes]}");
}

bool Loader::ReadPieces(const json& pObject, const std::string& pPath, std::vector<RoadPiece>& pOut) {
    const json* pieces = read_.Member(pObject, pPath, "pieces", true);
    const std::string path = pPath + "/pieces";
    if (pieces == nullptr || !read_.Array(*pieces, path)) return false;
    if (pieces->empty()) return read_.Fail(path, "a road needs at least one piece");
    for (std::size_t k = 0; k < pieces->size(); ++k) {
        RoadPiece piece;
        if (!ReadPiece((*pieces)[k], Reader::Join(path, k), piece)) return false;
        pOut.push_back(std::move(piece));
    }
    return true;
}

bool Loader::ReadRoads(const json& pRoot) {
    const json* roads = read_.Member(pRoot, "", "roads", true);
    if (roads == nullptr || !read_.Object(*roads, roadsPath_)) return false;
    if (!read_.Bool(*roads, roadsPath_, "generated", generated_, true)) return false;

    if (!generated_) {
        if (!ReadAuthoredRoads(*roads, roadsPath_)) return false;
        for (const FactoryEntry& entry : entries_) {
            FactoryPlaces places =
                WorldBuilder::DefaultPlaces(entry.position, static_cast<int>(entry.inputProducts.size()));
            if (entry.outputPosition) places.outputPosition = *entry.outputPosition;
            if (!entry.slotPositions.empty()) places.slotPositions = entry.slotPositions;
            places_.push_back(std::move(places));
        }
        return true;
    }

    RoadLayoutOptions options;
    Vec3 point;
    if (read_.Member(*roads, roadsPath_, "trunkStart", false) != nullptr) {
        if (!read_.Point(*roads, roadsPath_, "trunkStart", point, true)) return false;
        options.trunkStart = point;
    }
    if (read_.Member(*roads, roadsPath_, "roadEnd", false) != nullptr) {
        if (!read_.Point(*roads, roadsPath_, "roadEnd", point, true)) return false;
        options.roadEnd = point;
    }
    std::vector<FactoryLayout> layout;
    for (const FactoryEntry& entry : entries_)
        layout.push_back(
            {entry.factoryID, entry.position, entry.isHarbour, entry.inputProducts, entry.roadPoint});
    std::string problem;
    if (!WorldBuilder::BuildRoads(layout, options, plan_, places_, problem))
        return read_.Fail(roadsPath_, problem);
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        if (entries_[i].outputPosition) places_[i].outputPosition = *entries_[i].outputPosition;
        if (!entries_[i].slotPositions.empty()) places_[i].slotPositions = entries_[i].slotPositions;
    }
    return true;
}

bool Loader::ReadAuthoredRoads(const json& pRoads, const std::string& pPath) {
    const json* elements = read_.Member(pRoads, pPath, "elements", true);
    if (elements == nullptr || !read_.Array(*elements, pPath + "/elements")) return false;
    for (std::size_t i = 0; i < elements->size(); ++i) {
        const json& value = (*elements)[i];
        const std::string path = Reader::Join(pPath + "/elements", i);
        if (!read_.Object(value, path)) return false;
        RoadElement element;
        if (!read_.Text(value, path, "name", element.name, true)) return false;
        if (!ReadPieces(value, path, element.pieces)) return false;
        if (const json* cross = read_.Member(value, path, "cross", false)) {
            if (!cross->is_null() && !read_.Text(value, path, "cross", element.cross, true)) return false;
        }
        plan_.elements.push_back(std::move(element));
        elementPaths_.push_back(path);
    }

    static const std::pair<const char*, CONNECTORKIND> kKinds[] = {
        {"split", CONNECTORKIND::SPLIT},
        {"join", CONNECTORKIND::JOIN},
        {"factory", CONNECTORKIND::FACTORY},
        {"harbour", CONNECTORKIND::HARBOUR},
        {"onlyConnect", CONNECTORKIND::ONLYCONNECT}};
    const json* junctions = read_.Member(pRoads, pPath, "junctions", true);
    if (junctions == nullptr || !read_.Array(*junctions, pPath + "/junctions")) return false;
    for (std::size_t i = 0; i < junctions->size(); ++i) {
        const json& value = (*junctions)[i];
        const std::string path = Reader::Join(pPath + "/junctions", i);
        if (!read_.Object(value, path)) return false;
        RoadJunction junction;
        std::string kind;
        if (!read_.Text(value, path, "name", junction.name, true) ||
            !read_.Text(value, path, "kind", kind, true))
            return false;
        bool known = false;
        for (const auto& entry : kKinds)
            if (kind == entry.first) {
                junction.kind = entry.second;
                known = true;
            }
        if (!known)
            return read_.Fail(path + "/kind",
                              "expected \"split\", \"join\", \"factory\", \"harbour\" or "
                              "\"onlyConnect\", got " +
                                  Quote(kind));
        if (!read_.Point(value, path, "position", junction.position, true)) return false;
        const bool needsFactory = junction.kind == CONNECTORKIND::SPLIT ||
                                  junction.kind == CONNECTORKIND::FACTORY ||
                                  junction.kind == CONNECTORKIND::ONLYCONNECT;
        if (!read_.Int(value, path, "factoryID", junction.factoryID, needsFactory, 0)) return false;
        if (!read_.Int(value, path, "inputIndex", junction.inputIndex,
                       junction.kind == CONNECTORKIND::FACTORY, 0))
            return false;
        if (const json* tracks =
                read_.Member(value, path, "factoryTracks", junction.kind == CONNECTORKIND::SPLIT)) {
            const std::string tracksPath = path + "/factoryTracks";
            if (!read_.Array(*tracks, tracksPath)) return false;
            for (std::size_t k = 0; k < tracks->size(); ++k) {
                if (!(*tracks)[k].is_string())
                    return read_.Expected(Reader::Join(tracksPath, k), "an element name", (*tracks)[k]);
                junction.factoryTracks.push_back((*tracks)[k].get<std::string>());
            }
        } else if (junction.kind == CONNECTORKIND::SPLIT) {
            return false;
        }
        const bool needsOutput = junction.kind == CONNECTORKIND::JOIN ||
                                 junction.kind == CONNECTORKIND::FACTORY ||
                                 junction.kind == CONNECTORKIND::HARBOUR;
        if (!read_.Text(value, path, "harbourTrack", junction.harbourTrack,
                        junction.kind == CONNECTORKIND::SPLIT) ||
            !read_.Text(value, path, "outputTrack", junction.outputTrack, needsOutput) ||
            !read_.Text(value, path, "inputTrack", junction.inputTrack,
                        junction.kind == CONNECTORKIND::FACTORY))
            return false;
        plan_.junctions.push_back(std::move(junction));
        junctionPaths_.push_back(path);
    }

    const json* outputs = read_.Member(pRoads, pPath, "outputTracks", true);
    if (outputs == nullptr || !read_.Array(*outputs, pPath + "/outputTracks")) return false;
    for (std::size_t i = 0; i < outputs->size(); ++i) {
        const json& value = (*outputs)[i];
        const std::string path = Reader::Join(pPath + "/outputTracks", i);
        if (!read_.Object(value, path)) return false;
        FactoryRoad road;
        if (!read_.Int(value, path, "factoryID", road.factoryID, true, 0) ||
            !read_.Text(value, path, "track", road.outputTrack, true))
            return false;
        plan_.outputs.push_back(std::move(road));
    }
    return true;
}

bool Loader::ReadShip(const json& pRoot) {
    const json* ship = read_.Member(pRoot, "", "ship", true);
    const std::string path = "/ship";
    if (ship == nullptr || !read_.Object(*ship, path)) return false;
    auto lane = [&](const char* pName, std::unique_ptr<logistics::TrackSegment>& pOut) {
        const json* value = read_.Member(*ship, path, pName, true);
        const std::string lanePath = Reader::Join(path, pName);
        if (value == nullptr || !read_.Object(*value, lanePath)) return false;
        std::vector<RoadPiece> pieces;
        if (!ReadPieces(*value, lanePath, pieces)) return false;
        pOut = std::make_unique<logistics::TrackSegment>();
        for (const RoadPiece& piece : pieces) {
            if (piece.kind == ROADPIECE::POLY) {
                auto line = std::make_unique<logistics::BezierLinePoly>();
                line->nodes = piece.points;
                pOut->bezierLines.push_back(std::move(line));
            } else {
                auto line = std::make_unique<logistics::BezierLine>();
                const bool straight = piece.kind == ROADPIECE::LINEAR;
                const Vec3 a = piece.points.front();
                const Vec3 b = piece.points.back();
                line->linear = straight;
                line->point1 = a;
                line->controlPoint1 = straight ? a + (b - a) * (1.0f / 3.0f) : piece.points[1];
                line->controlPoint2 = straight ? a + (b - a) * (2.0f / 3.0f) : piece.points[2];
                line->point2 = b;
                pOut->bezierLines.push_back(std::move(line));
            }
        }
        pOut->CalculateLength();
        if (!(pOut->GetLength() > 0)) return read_.Fail(lanePath, "the lane has no length");
        return true;
    };
    if (!lane("inTrack", world_.shipInTrack) || !lane("outTrack", world_.shipOutTrack)) return false;
    const Vec3 arrival = world_.shipInTrack->GetPointOnPath(world_.shipInTrack->GetLength());
    const Vec3 departure = world_.shipOutTrack->GetPointOnPath(0);
    if (platform::Distance(arrival, departure) > kDockTolerance)
        return read_.Fail(path + "/outTrack",
                          "the departure lane must start where the arrival lane ends (the dock)");
    if (!read_.Point(*ship, path, "dock", world_.shipDock, true) ||
        !read_.Point(*ship, path, "collectFocusPoint", world_.collectFocusPoint, true) ||
        !read_.Point(*ship, path, "stockFullFocusPoint", world_.stockFullFocusPoint, true))
        return false;
    world_.stockOrigin = entries_.back().position;
    return read_.Point(*ship, path, "stockOrigin", world_.stockOrigin, false);
}

bool Loader::ReadManagers(const json& pRoot) {
    const json* managers = read_.Member(pRoot, "", "managers", true);
    if (managers == nullptr || !read_.Array(*managers, "/managers")) return false;
    for (std::size_t i = 0; i < managers->size(); ++i) {
        const json& value = (*managers)[i];
        const std::string path = Reader::Join("/managers", i);
        if (!read_.Object(value, path)) return false;
        ManagerInfo manager;
        double sell = 1, speed = 1, cost = 1;
        if (!read_.Int(value, path, "id", manager.id, true, 1) ||
            !read_.Text(value, path, "name", manager.name, true) ||
            !read_.Number(value, path, "sellPrice", sell, false, true) ||
            !read_.Number(value, path, "productionSpeed", speed, false, true) ||
            !read_.Number(value, path, "upgradeCost", cost, false, true) ||
            !read_.Number(value, path, "duration", manager.duration, true, true) ||
            !read_.Number(value, path, "coolDown", manager.coolDown, true, false, true) ||
            !read_.Int(value, path, "diamondCost", manager.diamondCost, true, 0))
            return false;
        for (const ManagerInfo& other : world_.managers)
            if (other.id == manager.id)
                return read_.Fail(path + "/id", "duplicate manager id " + std::to_string(manager.id) +
                                                    " (also " + Quote(other.name) + ")");
        manager.sellPrice = static_cast<float>(sell);
        manager.productionSpeed = static_cast<float>(speed);
        manager.upgradeCost = static_cast<float>(cost);
        world_.managers.push_back(std::move(manager));
    }
    const std::size_t factories = entries_.size() - 1;
    if (world_.managers.size() < factories)
        return read_.Fail("/managers", std::to_string(world_.managers.size()) + " managers for " +
                                           std::to_string(factories) +
                                           " factories; every factory needs its own");
    return true;
}

bool Loader::ReadWorlds(const json& pRoot) {
    const json* worlds = read_.Member(pRoot, "", "worlds", true);
    if (worlds == nullptr || !read_.Array(*worlds, "/worlds")) return false;
    bool listed = false;
    for (std::size_t i = 0; i < worlds->size(); ++i) {
        const json& value = (*worlds)[i];
        const std::string path = Reader::Join("/worlds", i);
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
        if (info.dependentWorld == 0 || info.dependentWorld == info.id)
            return read_.Fail(
                path + "/dependentWorld",
                "expected -1 (none) or the id of another world, got " + std::to_string(info.dependentWorld));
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

bool Loader::ReadTransitions(const json& pRoot) {
    const json* transitions = read_.Member(pRoot, "", "trackTransitions", false);
    if (transitions == nullptr) return true;
    if (!read_.Array(*transitions, "/trackTransitions")) return false;
    for (std::size_t i = 0; i < transitions->size(); ++i) {
        const json& value = (*transitions)[i];
        TransitionEntry entry;
        entry.path = Reader::Join("/trackTransitions", i);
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
            entry.hasElements = true;
            for (std::size_t k = 0; k < elements->size(); ++k) {
                if (!(*elements)[k].is_string())
                    return read_.Expected(Reader::Join(path, k), "an element name", (*elements)[k]);
                entry.elements.push_back((*elements)[k].get<std::string>());
            }
        }
        transitions_.push_back(std::move(entry));
    }
    return true;
}

// Names and references of the road plan; geometry is the network check's.
bool Loader::CheckPlan() {
    auto elementPath = [&](std::size_t pIndex) {
        return generated_ ? roadsPath_ + " (generated element " + Quote(plan_.elements[pIndex].name) + ")"
                          : elementPaths_[pIndex];
    };
    auto junctionPath = [&](std::size_t pIndex) {
        return generated_ ? roadsPath_ + " (generated junction " + Quote(plan_.junctions[pIndex].name) + ")"
                          : junctionPaths_[pIndex];
    };
    std::set<std::string> elementNames;
    for (std::size_t i = 0; i < plan_.elements.size(); ++i)
        if (!elementNames.insert(plan_.elements[i].name).second)
            return read_.Fail(elementPath(i), "duplicate element name " + Quote(plan_.elements[i].name));
    std::set<std::string> junctionNames;
    for (std::size_t i = 0; i < plan_.junctions.size(); ++i)
        if (!junctionNames.insert(plan_.junctions[i].name).second)
            return read_.Fail(junctionPath(i), "duplicate junction name " + Quote(plan_.junctions[i].name));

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
    if (harbours != 1)
        return read_.Fail(roadsPath_,
                          "expected exactly one harbour junction, found " + std::to_string(harbours));

    for (std::size_t i = 0; i < plan_.outputs.size(); ++i) {
        const FactoryRoad& road = plan_.outputs[i];
        const std::string path = generated_ ? roadsPath_ : roadsPath_ + "/outputTracks/" + std::to_string(i);
        const FactoryEntry* entry = EntryByID(road.factoryID);
        if (entry == nullptr) return read_.Fail(path, "unknown factoryID " + std::to_string(road.factoryID));
        if (elementNames.count(road.outputTrack) == 0)
            return read_.Fail(path,
                              "output track " + Quote(road.outputTrack) + " is no element of the roads");
    }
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

void Loader::MakeFactories() {
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        const FactoryEntry& entry = entries_[i];
        std::unique_ptr<FactoryController> factory;
        if (entry.isHarbour)
            factory = std::make_unique<logistics::HarbourController>();
        else
            factory = std::make_unique<FactoryController>();
        // The harbour's object name forms its order timer's key.
        factory->factoryName = entry.isHarbour ? world_.harbourName : entry.name;
        FactoryProductionValues& values = factory->factoryProductionValues;
        values.factoryID = entry.factoryID;
        values.factoryRank = entry.factoryRank;
        values.outputProductID = entry.outputProductID;
        for (int id : entry.inputProducts) values.inputProducts.push_back({id, 0});
        factory->isResource = entry.isResource;
        factory->isHarbour = entry.isHarbour;
        factory->isLastFactory = entry.isLastFactory;
        factory->vehicleComeback = entry.vehicleComeback;
        factory->stockMarketEnabled = entry.stockMarketEnabled;
        for (const std::string& name : entry.lockObjects) factory->lockObjects.push_back({name, entry.state});
        factory->state = entry.state;
        factory->position = entry.position;
        factory->outputPosition = places_[i].outputPosition;
        factory->moneyAnchor = places_[i].moneyAnchor;
        factory->inputSets.resize(entry.inputProducts.size());
        for (std::size_t k = 0; k < factory->inputSets.size() && k < places_[i].slotPositions.size(); ++k)
            factory->inputSets[k].position = places_[i].slotPositions[k];
        world_.factories.push_back(std::move(factory));
    }
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        FactoryController* factory = world_.factories[i].get();
        for (int id : entries_[i].unlockResources) factory->unlockResources.push_back(ControllerByID(id));
        world_.allFactoryConfigs.push_back({entries_[i].name, factory, factory->factoryProductionValues});
    }
}

bool Loader::MakeNetwork() {
    world_.network = std::make_unique<logistics::TrackNetwork>();
    logistics::TrackNetwork& network = *world_.network;
    for (const RoadElement& road : plan_.elements) {
        logistics::TrackElement& element = network.AddElement(road.name);
        logistics::BezierLine* previous = nullptr;
        for (const RoadPiece& piece : road.pieces) {
            if (piece.kind == ROADPIECE::POLY) {
                auto line = std::make_unique<logistics::BezierLinePoly>();
                line->nodes = piece.points;
                element.forewardTrack.bezierLines.push_back(std::move(line));
                previous = nullptr;
                continue;
            }
            auto line = std::make_unique<logistics::BezierLine>();
            const Vec3 a = piece.points.front();
            const Vec3 b = piece.points.back();
            const bool straight = piece.kind == ROADPIECE::LINEAR;
            line->linear = straight;
            line->point1 = a;
            line->controlPoint1 = straight ? a + (b - a) * (1.0f / 3.0f) : piece.points[1];
            line->controlPoint2 = straight ? a + (b - a) * (2.0f / 3.0f) : piece.points[2];
            line->point2 = b;
            // Consecutive curves share their end points without a gap.
            line->snapLastTo = previous;
            previous = line.get();
            element.forewardTrack.bezierLines.push_back(std::move(line));
        }
        elementsByName_[road.name] = &element;
    }
    for (const RoadJunction& plan : plan_.junctions) {
        std::unique_ptr<logistics::ConnectorBase> junction;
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
        auto element = [&](const std::string& pName) -> logistics::TrackElement* {
            return pName.empty() ? nullptr : elementsByName_.at(pName);
        };
        for (const std::string& track : plan.factoryTracks) junction->factoryTracks.push_back(element(track));
        junction->harbourTrack = element(plan.harbourTrack);
        junction->outputTrack = element(plan.outputTrack);
        junction->inputTrack = element(plan.inputTrack);
        FactoryController* factory = plan.factoryID >= 0 ? ControllerByID(plan.factoryID) : nullptr;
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
                auto* harbour = dynamic_cast<logistics::HarbourController*>(world_.factories.back().get());
                if (harbour != nullptr) gate->stock = &harbour->harbourStock;
                break;
            }
            case CONNECTORKIND::JOIN:
                break;
        }
        junctionsByName_[plan.name] = &network.AddConnector(std::move(junction));
    }
    for (const RoadElement& road : plan_.elements) {
        logistics::TrackElement* element = elementsByName_.at(road.name);
        element->cross = road.cross.empty() ? nullptr : junctionsByName_.at(road.cross);
        if (element->cross != nullptr) element->cross->inputSnaps.push_back(element);
    }
    for (const auto& junction : network.connectors) {
        for (logistics::TrackElement* exit : junction->factoryTracks) junction->outputSnaps.push_back(exit);
        if (junction->harbourTrack != nullptr) junction->outputSnaps.push_back(junction->harbourTrack);
        if (junction->outputTrack != nullptr) junction->outputSnaps.push_back(junction->outputTrack);
        if (junction->kind == CONNECTORKIND::FACTORY)
            static_cast<logistics::ConnectorFactory*>(junction.get())->RegisterWithFactory();
    }
    for (const FactoryRoad& road : plan_.outputs)
        ControllerByID(road.factoryID)->outputTracks.push_back(elementsByName_.at(road.outputTrack));

    const std::vector<std::string> faults = network.CheckNetwork();
    if (!faults.empty()) {
        std::string problem = "the road network is not continuous: " + faults.front();
        if (faults.size() > 1) problem += " (and " + std::to_string(faults.size() - 1) + " more)";
        return read_.Fail(roadsPath_, problem);
    }
    return true;
}

// Splits and factory junctions must serve the slots they claim to.
bool Loader::CheckWiring() {
    for (const auto& junction : world_.network->connectors) {
        const std::string name = "junction " + Quote(junction->name);
        if (junction->kind == CONNECTORKIND::SPLIT) {
            const FactoryController* factory = junction->factory;
            const std::size_t slots = factory->factoryProductionValues.inputProducts.size();
            if (junction->factoryTracks.size() != slots)
                return read_.Fail(roadsPath_, name + " has " +
                                                  std::to_string(junction->factoryTracks.size()) +
                                                  " factory tracks for the " + std::to_string(slots) +
                                                  " inputs of " + FactoryText(factory));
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
            const FactoryController* factory = junction->factoryController;
            const std::size_t slots = factory->factoryProductionValues.inputProducts.size();
            if (junction->inputIndex < 0 || static_cast<std::size_t>(junction->inputIndex) >= slots)
                return read_.Fail(roadsPath_, name + " serves input " + std::to_string(junction->inputIndex) +
                                                  " of " + FactoryText(factory) + ", which has " +
                                                  std::to_string(slots) + " inputs");
        }
    }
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
bool Loader::CheckRoutes() {
    for (std::size_t i = 0; i + 1 < world_.factories.size(); ++i) {
        const FactoryController* factory = world_.factories[i].get();
        std::set<const logistics::TrackElement*> visited;
        std::set<const FactoryController*> splits;
        bool harbour = false;
        const logistics::TrackElement* element = factory->GetOutputTrack();
        while (element != nullptr) {
            if (!visited.insert(element).second)
                return read_.Fail(roadsPath_, "trucks leaving " + FactoryText(factory) +
                                                  " drive in a loop through " + Quote(element->name));
            const logistics::ConnectorBase* junction = element->cross;
            if (junction == nullptr) break;
            if (junction->kind == CONNECTORKIND::HARBOUR) {
                harbour = true;
                break;
            }
            if (junction->kind == CONNECTORKIND::ONLYCONNECT)
                return read_.Fail(roadsPath_, "trucks leaving " + FactoryText(factory) +
                                                  " would stop for good at " + Quote(junction->name));
            if (junction->kind == CONNECTORKIND::SPLIT) splits.insert(junction->factory);
            element = junction->kind == CONNECTORKIND::SPLIT ? junction->harbourTrack : junction->outputTrack;
        }

        bool taken = false;
        for (int product : Makes(entries_[i])) {
            for (const auto& consumer : world_.factories) {
                if (!consumer->factoryProductionValues.NeedsProduct(product)) continue;
                taken = true;
                if (splits.count(consumer.get()) == 0)
                    return read_.Fail(roadsPath_, "trucks leaving " + FactoryText(factory) +
                                                      " pass no split for " + FactoryText(consumer.get()) +
                                                      ", which takes its " + ProductText(product));
            }
        }
        if (!taken && !harbour)
            return read_.Fail(roadsPath_,
                              FactoryText(factory) + " makes " +
                                  ProductText(factory->factoryProductionValues.outputProductID) +
                                  ", which no factory takes, and its road does not reach the harbour");
    }
    return true;
}

bool Loader::MakeTransitions() {
    for (const TransitionEntry& entry : transitions_) {
        TrackTransition transition;
        transition.firstFactory = ControllerByID(entry.first);
        transition.secondFactory = ControllerByID(entry.second);
        if (entry.hasElements) {
            for (std::size_t k = 0; k < entry.elements.size(); ++k) {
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
                for (std::size_t k = 0; k < inputs.size() && k < junction->factoryTracks.size(); ++k)
                    if (std::find(makes.begin(), makes.end(), inputs[k].productID) != makes.end())
                        transition.transitionObject.push_back(junction->factoryTracks[k]);
            }
            if (transition.transitionObject.empty())
                return read_.Fail(entry.path, FactoryText(transition.firstFactory) + " supplies nothing to " +
                                                  FactoryText(transition.secondFactory) +
                                                  "; name the elements");
        }
        world_.allTrackTransitions.push_back(std::move(transition));
    }
    return true;
}

void Loader::MakeMapExtent() {
    bool any = false;
    Vec3 low, high;
    auto add = [&](Vec3 pPoint) {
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
    for (const logistics::TrackSegment* lane : {world_.shipInTrack.get(), world_.shipOutTrack.get()}) {
        const float length = lane->GetLength();
        for (int k = 0; k <= 20; ++k) add(lane->GetPointOnPath(length * static_cast<float>(k) / 20.0f));
    }
    add(world_.shipDock);
    const Vec3 margin{kMapMargin, kMapMargin, 0};
    world_.mapMin = low - margin;
    world_.mapMax = high + margin;
}

}  // namespace

bool WorldLoader::LoadWorldJson(const json& pJson, const std::string& pSourceName, WorldDefinition& pOut,
                                std::string& pError) {
    Loader loader(pSourceName, pError);
    return loader.Load(pJson, pOut);
}

bool WorldLoader::LoadWorldDefinition(const std::string& pPath, WorldDefinition& pOut, std::string& pError) {
    json file;
    if (!economy::BalancingLoader::ReadJsonFile(pPath, file, pError)) return false;
    return LoadWorldJson(file, pPath, pOut, pError);
}

bool WorldLoader::LoadWorldDefinition(int pWorld, WorldDefinition& pOut, std::string& pError) {
    const std::string path = economy::BalancingLoader::WorldFilePath(pWorld);
    WorldDefinition loaded;
    if (!LoadWorldDefinition(path, loaded, pError)) return false;
    if (loaded.worldNumber != pWorld) {
        pError = path + ": /world: expected " + std::to_string(pWorld) + " (the file's own number), got " +
                 std::to_string(loaded.worldNumber);
        return false;
    }
    pOut = std::move(loaded);
    return true;
}

}  // namespace ferro::factories
