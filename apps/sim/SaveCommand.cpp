// ferrodale-sim save: looks into a save file without ever writing to it.
#include <map>
#include <string>
#include <vector>

#include "Commands.h"
#include "economy/BalancingLoader.h"
#include "economy/ValueLibrary.h"
#include "factories/FactoryController.h"
#include "factories/WorldDefinition.h"
#include "factories/WorldLoader.h"
#include "goals/AchievementSave.h"
#include "persistence/DamageKeepingStore.h"
#include "persistence/RecordCheck.h"
#include "persistence/SaveLocation.h"
#include "persistence/SqliteStore.h"
#include "platform/MemoryStore.h"

namespace ferro::sim {

namespace {

// Printed with exit code 2 when the action is unknown or the number of words does not fit it.
const char* const kUsage = "usage: ferrodale-sim save keys|get KEY|check [--save PATH]";

// The level ceilings of each world found in the data folder, read when a world record asks.
class LevelLimits {
  public:
    // A world is read once and its result kept, failed reads included, so many records of one
    // world cost a single load. Null means the world's data could not be loaded. The pointer
    // reaches into a map node, which later insertions do not move, so it stays valid as long as
    // this object lives.
    const std::vector<persistence::FactoryLevelLimit>* Get(int pWorld) {
        auto found = worlds_.find(pWorld);
        if (found == worlds_.end()) found = worlds_.emplace(pWorld, Read(pWorld)).first;
        return found->second.known ? &found->second.limits : nullptr;
    }

  private:
    struct World {
        bool known = false;
        std::vector<persistence::FactoryLevelLimit> limits;
    };

    static World Read(int pWorld) {
        World world;
        economy::ValueLibrary library;
        factories::WorldDefinition definition;
        std::string error;
        if (!factories::WorldLoader::LoadWorld(FERRO_DATA_DIR, pWorld, definition, library, nullptr, error))
            return world;
        library.InitValueLibrary(1);
        for (const factories::FactoryConfig& config : definition.allFactoryConfigs) {
            // The harbour keeps no levels of its own.
            if (config.factoryController != nullptr && config.factoryController->isHarbour) continue;
            const int rank = config.factoryProductionValues.factoryRank;
            world.limits.push_back({config.factoryProductionValues.factoryID,
                                    library.GetMaxLevels(rank, true, false),
                                    library.GetMaxLevels(rank, false, false)});
        }
        // Set only after the loop, so a world that loaded without any levelled factory yields an
        // empty list, while one that failed to load yields null from Get.
        world.known = true;
        return world;
    }

    std::map<int, World> worlds_;
};

// The achievement records ("Achievements_W" + world) are the goals' own, above the persistence
// layer's check.
bool CheckAchievementRecord(const std::string& pKey, const std::string& pValue, std::string& pReason) {
    // True also means "not my record": the bare prefix and keys with anything but digits after it
    // pass unchecked. "Achievements_W2" is checked, "Achievements_W2x" is not.
    const std::string prefix = "Achievements_W";
    if (pKey.size() <= prefix.size() || pKey.compare(0, prefix.size(), prefix) != 0) return true;
    if (pKey.find_first_not_of("0123456789", prefix.size()) != std::string::npos) return true;
    return goals::AchievementSave::CheckText(pValue, pReason);
}

}  // namespace

// Exit codes: 0 when done, 1 for a key that is not there or a record that fails its check, 2 for
// bad arguments or a save that cannot be read.
int RunSave(const Args& pArgs, std::ostream& pOut, std::ostream& pErr) {
    std::vector<std::string> words;
    // Drops --save and its value, wherever they stand, so that only the action and its key are
    // counted; the path itself is taken from the full argument list further down.
    for (std::size_t i = 0; i < pArgs.size(); ++i) {
        if (pArgs[i] == "--save") {
            ++i;
            continue;
        }
        words.push_back(pArgs[i]);
    }
    const std::string action = words.empty() ? std::string() : words[0];
    const std::size_t expected = action == "get" ? 2 : 1;
    if ((action != "keys" && action != "get" && action != "check") || words.size() != expected) {
        pErr << kUsage << "\n";
        return 2;
    }
    // The word count has already been checked, so only the key of `get` can be caught here: `get
    // --all` ends here, while `check --all` has two words and got the usage line.
    for (const std::string& w : words) {
        if (w.size() > 1 && w[0] == '-' && w[1] == '-') {
            pErr << "ferrodale-sim save: unknown option '" << w << "'\n";
            return 2;
        }
    }
    std::string path, error;
    if (!persistence::SaveLocation::FromArguments(pArgs, path, error)) {
        pErr << "ferrodale-sim save: " << error << "\n";
        return 2;
    }

    // Everything below works on this in-memory copy, not on the file.
    platform::MemoryStore save;
    std::string detail;
    const persistence::STOREFAULT fault = persistence::SqliteStore::ReadSnapshot(path, save, detail);
    if (fault == persistence::STOREFAULT::DAMAGED) {
        pErr << "ferrodale-sim save: " << path << " is damaged: " << detail << "\n";
        return 2;
    }
    if (fault != persistence::STOREFAULT::NONE) {
        pErr << "ferrodale-sim save: cannot read " << path << ": " << detail << "\n";
        return 2;
    }

    if (action == "keys") {
        for (const std::string& key : save.Keys()) pOut << key << "\n";
        return 0;
    }
    if (action == "get") {
        const std::string& key = words[1];
        // Asked first so that a missing key gives an error and not an empty line.
        if (!save.HasKey(key)) {
            pErr << "ferrodale-sim save: no key '" << key << "' in " << path << "\n";
            return 1;
        }
        pOut << save.GetString(key) << "\n";
        return 0;
    }
    bool allGood = true;
    LevelLimits limits;
    // Holds `limits` by reference, so `limits` has to outlive it; a world's data is loaded only
    // when a record check asks for it.
    const persistence::WorldLevelLimits lookup = [&limits](int pWorld) { return limits.Get(pWorld); };
    for (const std::string& key : save.Keys()) {
        // Copies the game kept of records it could not read are listed, not checked: they are
        // the damage itself, kept for the player's support.
        const std::string original = persistence::DamageKeepingStore::OriginalKey(key);
        // An empty original marks an ordinary key. Kept copies leave `allGood` alone, so a save
        // whose other records pass still ends with "ok" and exit code 0.
        if (!original.empty()) {
            pOut << "kept: " << key << " (damaged record of " << original << ")\n";
            continue;
        }
        std::string reason;
        // A record has to pass both checks; the second runs only after the first has passed, so
        // `reason` comes from the one that failed.
        if (persistence::CheckRecord(key, save.GetString(key), reason, lookup) &&
            CheckAchievementRecord(key, save.GetString(key), reason))
            continue;
        pOut << key << ": " << reason << "\n";
        allGood = false;
    }
    if (allGood) pOut << "ok\n";
    return allGood ? 0 : 1;
}

}  // namespace ferro::sim
