/*
 * Answers the achievements' questions by reading the factory area at the moment of the call, with
 * no copy that could go stale. Positions are zero-based places in the area's list of configs, not
 * factory IDs. A place without a factory gives 0 or an empty name instead of an error.
 */
#include "scene/AchievementWorld.h"

#include "factories/FactoryAreaManager.h"
#include "factories/FactoryController.h"
#include "factories/TutorialGates.h"

namespace ferro::scene {

namespace {
// The pointer leads into the area's own list, so use it at once and don't keep it.
const factories::FactoryConfig* At(const factories::FactoryAreaManager& pArea, int pPosition) {
    if (pPosition < 0 || pPosition >= static_cast<int>(pArea.allFactoryConfigs.size())) return nullptr;
    return &pArea.allFactoryConfigs[static_cast<std::size_t>(pPosition)];
}
}  // namespace

bool AchievementWorld::IsFactoryUnlocked(int pFactoryID) const {
    return area_.IsFactoryUnlocked(pFactoryID);
}

// With 3 factories open and a fourth just paid for, this gives 4. Once the fourth is UNLOCKED the
// extra one is dropped, so it isn't counted twice.
int AchievementWorld::UnlockedFactoryCount(const factories::FactoryController* pUnlocking) const {
    const int unlocked = area_.GetUnlockedFactoryCount();
    // The unlock is reported as it is paid for; the factory turns UNLOCKED once its overlay ends.
    const bool pending = pUnlocking != nullptr && !pUnlocking->isHarbour &&
                         pUnlocking->state != factories::FACTORYSTATE::UNLOCKED &&
                         area_.GetFactoryIndex(pUnlocking) >= 0;
    return unlocked + (pending ? 1 : 0);
}

int AchievementWorld::ProductionLevelAt(int pPosition) const {
    const factories::FactoryConfig* config = At(area_, pPosition);
    return config != nullptr && config->factoryController != nullptr
               ? config->factoryController->productionLevel
               : 0;
}

int AchievementWorld::SellLevelAt(int pPosition) const {
    const factories::FactoryConfig* config = At(area_, pPosition);
    return config != nullptr && config->factoryController != nullptr
               ? config->factoryController->sellCostLevel
               : 0;
}

// The config's name wins; the controller's is used only when that is empty.
std::string AchievementWorld::FactoryNameAt(int pPosition) const {
    const factories::FactoryConfig* config = At(area_, pPosition);
    if (config == nullptr) return "";
    if (!config->factoryName.empty() || config->factoryController == nullptr) return config->factoryName;
    return config->factoryController->factoryName;
}

// The harbour counts as having no product, whatever its config holds.
int AchievementWorld::ProductAt(int pPosition) const {
    const factories::FactoryConfig* config = At(area_, pPosition);
    if (config == nullptr || config->factoryController == nullptr || config->factoryController->isHarbour)
        return 0;
    return config->factoryProductionValues.outputProductID;
}

// The namespace is needed: the bare name would find this method and call it without end.
bool AchievementWorld::CheckTutorial(std::string_view pKey) const {
    return factories::CheckTutorial(pKey);
}

}  // namespace ferro::scene
