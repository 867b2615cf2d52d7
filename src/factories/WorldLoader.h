#pragma once
#include <string>

#include <nlohmann/json.hpp>

#include "core/GeneralLibrary.h"
#include "economy/ValueLibrary.h"
#include "factories/WorldDefinition.h"

namespace ferro::factories {

// Reads a world file (data/worlds/<n>.json) into a WorldDefinition: the factories in production
// order with the harbour last, the road network (authored, or generated from the layout by the
// world builder), the ship's lanes, the products, the manager roster, the world list and the
// road transitions. The balancing and general members are the value library's; when present
// they are checked here too, and the factories' ranks must lie within the balancing's ranks.
//
// Everything is validated before anything is handed out: on failure pError names the file, the
// JSON path and the problem, pOut is left as it was, and nothing throws. A loaded world's
// network has passed the track network check, and every factory's trucks meet the split of
// every factory that takes their product before they reach the harbour.
//
// The harbour entry is made as the harbour's own class; its SetWorld is left to the world start,
// since the definition is moved into its scene after loading.
class WorldLoader {
  public:
    static bool LoadWorldDefinition(const std::string& pPath, WorldDefinition& pOut, std::string& pError);
    // The world file of world pWorld in the data folder pDataFolder (see
    // economy::BalancingLoader::WorldFilePath); its own "world" number must agree.
    static bool LoadWorldDefinition(const std::string& pDataFolder, int pWorld, WorldDefinition& pOut,
                                    std::string& pError);
    // The same for world pWorld's file, read from pPath and already parsed.
    static bool LoadWorldDefinitionJson(int pWorld, const std::string& pPath, const nlohmann::json& pFile,
                                        WorldDefinition& pOut, std::string& pError);
    // World pWorld's file read and parsed once, for both its readers: the value library and
    // general settings (see economy::BalancingLoader) and the world definition. Nothing is handed
    // out unless both read.
    static bool LoadWorld(const std::string& pDataFolder, int pWorld, WorldDefinition& pOut,
                          economy::ValueLibrary& pLibrary, core::GeneralLibrary* pGeneral,
                          std::string& pError);
    // A parsed world file; pSourceName starts every error message.
    static bool LoadWorldJson(const nlohmann::json& pJson, const std::string& pSourceName,
                              WorldDefinition& pOut, std::string& pError);
};

}  // namespace ferro::factories
