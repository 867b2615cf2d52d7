#pragma once
#include <string>

#include <nlohmann/json.hpp>

#include "core/GeneralLibrary.h"
#include "economy/ValueLibrary.h"

namespace ferro::economy {

// Reads a world's authored balancing data into the value library. Every member is checked for
// type and range; bad data is refused as a whole with one line naming the source, the JSON path
// and the problem ("data/worlds/1.json: /balancing/timeWanted/2: expected a positive number, got
// 0"), and the library is left as it was. Nothing here throws.
class BalancingLoader {
  public:
    // A balancing object: every value library setting under its field name, plus the optional
    // prestige rows `allPrestige`. pPath is the object's JSON pointer inside its source ("" when it
    // is the whole file).
    static bool LoadBalancing(const nlohmann::json& pJson, const std::string& pSourceName,
                              ValueLibrary& pLibrary, std::string& pError, const std::string& pPath = "");
    // Overrides of the global settings: idle cash and booster limits.
    static bool LoadGeneral(const nlohmann::json& pJson, const std::string& pSourceName,
                            core::GeneralLibrary& pGeneral, std::string& pError,
                            const std::string& pPath = "/general");

    // A world file: {"world": n, "name": ..., "balancing": {...}, "general": {...}, ...}. Members
    // owned by other parts of the game are left alone. A world needs at least one prestige row.
    // pGeneral may be null when only the curves are wanted; the general part is checked anyway.
    static bool LoadWorldFile(const std::string& pPath, ValueLibrary& pLibrary,
                              core::GeneralLibrary* pGeneral, std::string& pError);
    // The same for a world file already parsed; pSourceName starts every error message.
    static bool LoadWorldJson(const nlohmann::json& pFile, const std::string& pSourceName,
                              ValueLibrary& pLibrary, core::GeneralLibrary* pGeneral, std::string& pError);
    // A file holding one balancing object at its top level (a designer's experiment).
    static bool LoadBalancingFile(const std::string& pPath, ValueLibrary& pLibrary, std::string& pError);
    // The world file of world pWorld in the data folder pDataFolder (the game's is the session's
    // option); its own "world" number must agree.
    static bool LoadWorld(const std::string& pDataFolder, int pWorld, ValueLibrary& pLibrary,
                          core::GeneralLibrary* pGeneral, std::string& pError);
    // The same for world pWorld's file, read from pPath and already parsed.
    static bool LoadWorldJson(int pWorld, const std::string& pPath, const nlohmann::json& pFile,
                              ValueLibrary& pLibrary, core::GeneralLibrary* pGeneral, std::string& pError);

    static std::string WorldFilePath(const std::string& pDataFolder, int pWorld);

    // Reads and parses a JSON file without throwing; on failure pError names the file and why.
    static bool ReadJsonFile(const std::string& pPath, nlohmann::json& pOut, std::string& pError);
};

}  // namespace ferro::economy
