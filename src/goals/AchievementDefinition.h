#pragma once
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "economy/ParameterInput.h"

namespace ferro::platform {
class JsonReader;
}

namespace ferro::goals {

// The kinds of achievement a world may list, by what they count.
enum class ACHIEVEMENTKIND {
    ACTIVATEBOOSTER,
    ADWATCH,
    BOOSTVEHICLE,
    LIVEPLAY,
    RESEARCH,
    SELLSTOCK,
    SKILL,
    PRODUCTIONLEVEL,
    SELLCOSTLEVEL,
    UNLOCKFACTORY,
    ORDER,
};

// The name a world file gives a kind ("AdWatch"), and back; false for a name that is no kind.
const char* KindName(ACHIEVEMENTKIND pKind);
bool KindFromName(const std::string& pName, ACHIEVEMENTKIND& pKind);

// One achievement as a world file authors it, in the world's design order.
struct AchievementDefinition {
    std::string name;
    ACHIEVEMENTKIND kind = ACHIEVEMENTKIND::ADWATCH;
    bool isPermanent = false;
    int maxLevel = 10;  // -1: no limit for the goal curve
    std::string description;
    int availableAtFactoryID = -1;
    std::string availableAfterAchievement;
    std::string iconImage;
    std::string taskImage;
    economy::ParameterInput starRewardParameter;
    economy::ParameterInput diamondRewardParameter;
    economy::ParameterInput valueParameter;
    double cashRewardMultiplier = 0;
    // Kind fields; each kind reads only its own.
    int targetCount = 1;
    int factoryID = 0;
    int targetLevel = 1;
    int factoryCount = 1;
    double goal = 1;  // the order kind's design goal
    int orderAmount = 1;
    double waitTime = 1;
};

// Reads the world file's "achievements" list (absent: none). Names must be unique, dependencies
// must name another achievement of the list, factory ids must be below pFactoryCount.
bool ReadAchievements(platform::JsonReader& pRead, const nlohmann::json& pRoot, int pFactoryCount,
                      std::vector<AchievementDefinition>& pOut);

}  // namespace ferro::goals
