#pragma once
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "factories/WorldBuilder.h"
#include "factories/WorldDefinition.h"
#include "platform/JsonReader.h"

namespace ferro::logistics {
class BezierLine;
class ConnectorBase;
class TrackElement;
}  // namespace ferro::logistics

namespace ferro::factories {

// One loading of one world file, behind WorldLoader: it reads every section, checks the sections
// against each other, then builds the factories, the road network and the transitions, and hands
// the world out only when all of it holds. Its parts live in files of their own:
//   WorldFileLoader.cpp           the order of the steps, the products, the ship, the managers, the
//                                 world list, the transitions and the map's extent
//   WorldFileLoaderFactories.cpp  the production list and its controllers
//   WorldFileLoaderRoads.cpp      the road plan, authored or generated, and its names
//   WorldFileLoaderNetwork.cpp    the track network built from the plan, and the trucks' routes
class WorldFileLoader {
  public:
    WorldFileLoader(const std::string& pSource, std::string& pError) : read_(pSource, pError) {}

    bool Load(const nlohmann::json& pRoot, WorldDefinition& pOut);

  private:
    // The silicon rule of the production cycle: one box of product 2 in five comes out as product 3.
    static constexpr int kSplitProduct = 2;
    static constexpr int kSplitOffProduct = 3;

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
        int managerID = 1;
        std::vector<int> unlockResources;
        std::vector<std::string> lockObjects;
        platform::Vec3 position;
        std::optional<platform::Vec3> roadPoint;
        std::optional<platform::Vec3> outputPosition;
        std::vector<platform::Vec3> slotPositions;
        FACTORYSTATE state = FACTORYSTATE::LOCKED;
        std::string path;
    };
    struct TransitionEntry {
        int first = 0, second = 0;
        bool hasElements = false;
        std::vector<std::string> elements;
        std::string path;
    };

    // WorldFileLoader.cpp
    bool ReadBalancing(const nlohmann::json& pRoot);
    bool ReadProducts(const nlohmann::json& pRoot);
    bool ReadShip(const nlohmann::json& pRoot);
    bool ReadManagers(const nlohmann::json& pRoot);
    // WorldFileLoaderBoosters.cpp: the roster's looks and the shop's booster offers.
    bool ReadManagerLooks(const nlohmann::json& pRoot);
    bool ReadBoosterOffers(const nlohmann::json& pRoot);
    bool ReadColour(const nlohmann::json& pObject, const std::string& pPath, const char* pName,
                    unsigned& pOut);
    bool ReadWorlds(const nlohmann::json& pRoot);
    bool ReadTransitions(const nlohmann::json& pRoot);
    // WorldFileLoaderSkills.cpp
    bool ReadSkills(const nlohmann::json& pRoot);
    bool MakeTransitions();
    void MakeMapExtent();

    // WorldFileLoaderFactories.cpp
    bool ReadFactories(const nlohmann::json& pRoot);
    bool ReadFactory(const nlohmann::json& pValue, const std::string& pPath);
    bool ReadFactoryKind(const nlohmann::json& pValue, const std::string& pPath, FactoryEntry& pEntry);
    bool ReadFactoryProducts(const nlohmann::json& pValue, const std::string& pPath, FactoryEntry& pEntry);
    bool ReadFactoryLinks(const nlohmann::json& pValue, const std::string& pPath, FactoryEntry& pEntry);
    bool ReadFactoryPlaces(const nlohmann::json& pValue, const std::string& pPath, FactoryEntry& pEntry);
    void MakeFactories();

    // WorldFileLoaderRoads.cpp
    bool ReadRoads(const nlohmann::json& pRoot);
    bool ReadPiece(const nlohmann::json& pValue, const std::string& pPath, RoadPiece& pOut);
    bool ReadPieces(const nlohmann::json& pObject, const std::string& pPath, std::vector<RoadPiece>& pOut);
    bool ReadAuthoredRoads(const nlohmann::json& pRoads, const std::string& pPath);
    bool ReadAuthoredElements(const nlohmann::json& pRoads, const std::string& pPath);
    bool ReadAuthoredJunction(const nlohmann::json& pValue, const std::string& pPath);
    bool ReadAuthoredOutputs(const nlohmann::json& pRoads, const std::string& pPath);
    bool CheckPlan();

    // WorldFileLoaderNetwork.cpp
    bool MakeNetwork();
    void MakeElements();
    void MakeJunctions();
    bool CheckWiring();
    bool CheckRoutes();
    // The track line of one road piece; consecutive curves are snapped together by the caller.
    static std::unique_ptr<logistics::BezierLine> MakeLine(const RoadPiece& pPiece);

    // Names in messages.
    static std::string Quote(const std::string& pName) { return "\"" + pName + "\""; }
    std::string ProductText(int pID) const;
    std::string FactoryText(const FactoryController* pFactory) const;

    // The products a factory's boxes can hold.
    static std::vector<int> Makes(const FactoryEntry& pEntry);
    bool IsProduct(int pID) const;
    const FactoryEntry* EntryByID(int pID) const;
    FactoryController* ControllerByID(int pID) const;

    platform::JsonReader read_;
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
    std::vector<TransitionEntry> transitions_;
    std::map<std::string, logistics::TrackElement*> elementsByName_;
    std::map<std::string, logistics::ConnectorBase*> junctionsByName_;
};

}  // namespace ferro::factories
