#include "factories/WorldLoader.h"

#include <utility>

#include "economy/BalancingLoader.h"
#include "factories/WorldFileLoader.h"

namespace ferro::factories {

using nlohmann::json;

bool WorldLoader::LoadWorldJson(const json& pJson, const std::string& pSourceName, WorldDefinition& pOut,
                                std::string& pError) {
    WorldFileLoader loader(pSourceName, pError);
    return loader.Load(pJson, pOut);
}

bool WorldLoader::LoadWorldDefinition(const std::string& pPath, WorldDefinition& pOut, std::string& pError) {
    json file;
    if (!economy::BalancingLoader::ReadJsonFile(pPath, file, pError)) return false;
    return LoadWorldJson(file, pPath, pOut, pError);
}

bool WorldLoader::LoadWorldDefinition(const std::string& pDataFolder, int pWorld, WorldDefinition& pOut,
                                      std::string& pError) {
    const std::string path = economy::BalancingLoader::WorldFilePath(pDataFolder, pWorld);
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
