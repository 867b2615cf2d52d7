/*
 * Loads a world definition from parsed JSON, from a path, or from a data folder and world number.
 * All ways end in LoadWorldJson, which runs a WorldFileLoader. Loading by number also compares the
 * file's own number, and LoadWorld feeds one parsed file to the balancing reader and the world
 * reader.
 */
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
    json file;
    return economy::BalancingLoader::ReadJsonFile(path, file, pError) &&
           LoadWorldDefinitionJson(pWorld, path, file, pOut, pError);
}

bool WorldLoader::LoadWorldDefinitionJson(int pWorld, const std::string& pPath, const json& pFile,
                                          WorldDefinition& pOut, std::string& pError) {
    // The number can be compared only after loading, so a local takes the result and a mismatch
    // leaves pOut alone. Asking for world 2 and reading 3 fails at /world.
    WorldDefinition loaded;
    if (!LoadWorldJson(pFile, pPath, loaded, pError)) return false;
    if (loaded.worldNumber != pWorld) {
        pError = pPath + ": /world: expected " + std::to_string(pWorld) + " (the file's own number), got " +
                 std::to_string(loaded.worldNumber);
        return false;
    }
    pOut = std::move(loaded);
    return true;
}

bool WorldLoader::LoadWorld(const std::string& pDataFolder, int pWorld, WorldDefinition& pOut,
                            economy::ValueLibrary& pLibrary, core::GeneralLibrary* pGeneral,
                            std::string& pError) {
    const std::string path = economy::BalancingLoader::WorldFilePath(pDataFolder, pWorld);
    json file;
    if (!economy::BalancingLoader::ReadJsonFile(path, file, pError)) return false;
    // Both readers work on copies that start from the caller's present contents, so changes made
    // by the first are discarded if the second fails.
    economy::ValueLibrary library = pLibrary;
    // Without a caller's general library a scratch one is passed and then thrown away.
    core::GeneralLibrary general = pGeneral != nullptr ? *pGeneral : core::GeneralLibrary{};
    WorldDefinition world;
    if (!economy::BalancingLoader::LoadWorldJson(pWorld, path, file, library, &general, pError) ||
        !LoadWorldDefinitionJson(pWorld, path, file, world, pError))
        return false;
    // Nothing below reports failure, so the outputs change together.
    pLibrary = std::move(library);
    if (pGeneral != nullptr) *pGeneral = general;
    pOut = std::move(world);
    return true;
}

}  // namespace ferro::factories
