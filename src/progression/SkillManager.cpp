/*
 * Holds the skill tree and turns its levels into the cached factors that the game rules read. The
 * constructor builds the skills and fills the cache with neutral values; LoadSkills then restores
 * the levels but leaves the cache alone, so UpdateSkillValues has to follow before the factors
 * match the levels. LevelUp spends stars, raises one level and does that refresh itself.
 * SaveSkills writes the levels under the same key and in the same form that LoadSkills reads.
 */
#include "progression/SkillManager.h"

#include <utility>

#include "core/App.h"
#include "core/GameManager.h"
#include "factories/FactoryAreaManager.h"
#include "factories/FactoryController.h"
#include "goals/AchievementManager.h"
#include "persistence/RecordJson.h"
#include "platform/JsonReader.h"
#include "platform/KeyValueStore.h"
#include "platform/Log.h"

namespace ferro::progression {

SkillManager::SkillManager(const std::vector<factories::SkillInfo>& pSkills, std::string pSaveKey)
    : saveKey(std::move(pSaveKey)) {
    // A plain SkillFactors supplies the neutral values, so the getters have something to return
    // before the first UpdateSkillValues.
    const core::SkillFactors neutral;
    idleCashLength_ = neutral.idleCashLength_1();
    idleCashBonus_ = neutral.idleCashBonus_2();
    idleAds_ = neutral.idleAds_4();
    productionUpgCost_ = neutral.productionUpgCost_21();
    sellPriceUpgCost_ = neutral.SellPriceUpgCost_23();
    unlockCost_ = neutral.UnlockCost_25();
    doubleBooster_ = neutral.DoubleBooster_26();
    vehicleBoost_ = neutral.vehicleBoost_41();
    doubleSpeedBooster_ = neutral.doubleSpeedBooster_43();
    megaUpgradeDuration_ = neutral.megaUpgradeDuration_44();
    sellPriceIncrease_ = neutral.sellPriceIncrease_45();
    for (const factories::SkillInfo& info : pSkills) {
        if (info.idleLength)
            allSkills.push_back(std::make_unique<SkillIdleLength>(info, this));
        else
            allSkills.push_back(std::make_unique<SkillBase>(info, this));
    }
}

// Null for an ID the tree does not hold; the dependency checks and the value refresh both rely on
// that answer.
SkillBase* SkillManager::GetSkillByID(int pID) const {
    for (const auto& skill : allSkills)
        if (skill->id() == pID) return skill.get();
    return nullptr;
}

void SkillManager::LoadSkills() {
    // Locking everything first means that each early return below leaves a fully locked tree
    // rather than levels from a previous load.
    for (auto& skill : allSkills) skill->InitSkill(-1);
    core::App* app = core::App::Current();
    if (app == nullptr || !app->store().HasKey(saveKey)) return;
    std::string error;
    platform::JsonReader read(saveKey, error);
    platform::JsonReader::Json record;
    const platform::JsonReader::Json* list = nullptr;
    std::vector<std::pair<int, int>> levels;
    bool ok = read.ParseObject(app->store().GetString(saveKey), record) &&
              read.RecordList(record, "", "skills", list);
    // Levels are gathered first and applied only once the whole list has been read. One bad entry
    // stops the loop, and then none of the saved levels are used.
    for (std::size_t i = 0; ok && list != nullptr && i < list->size(); ++i) {
        const std::string path = platform::JsonReader::Join("/skills", i);
        int id = 0, level = -1;
        ok = read.Object((*list)[i], path) && read.RecordInt((*list)[i], path, "id", id) &&
             read.RecordInt((*list)[i], path, "level", level);
        levels.emplace_back(id, level);
    }
    if (!ok) {
        app->log().Error(std::string(kLoadError) + error);
        return;
    }
    for (auto& skill : allSkills) {
        // A skill missing from the record stays locked, and if an ID occurs twice its first entry
        // wins. Saved IDs that match no skill are ignored.
        int level = -1;
        for (const auto& [id, saved] : levels)
            if (id == skill->id()) {
                level = saved;
                break;
            }
        skill->InitSkill(level);
    }
    // One pass in tree order: a skill whose dependencies are all still locked goes back to locked.
    for (auto& skill : allSkills) {
        // Dependencies that name no existing skill do not count against a saved level. Relocking
        // carries forward: if A is locked, B needing A is reset, and a later C needing only B is
        // reset too.
        bool listsExisting = false;
        for (int id : skill->info().dependentID) listsExisting = listsExisting || GetSkillByID(id) != nullptr;
        if (listsExisting && !skill->DependentUnlocked()) skill->InitSkill(-1);
    }
}

// Writes every skill in tree order, locked ones with level -1. LevelUp does not call this itself.
void SkillManager::SaveSkills() const {
    core::App* app = core::App::Current();
    if (app == nullptr) return;
    persistence::RecordJson::OrderedJson record;
    // Set up front so that an empty tree still writes a list.
    record["skills"] = persistence::RecordJson::OrderedJson::array();
    for (const auto& skill : allSkills) {
        persistence::RecordJson::OrderedJson entry;
        entry["id"] = skill->id();
        entry["level"] = skill->currentLevel;
        record["skills"].push_back(std::move(entry));
    }
    app->store().SetString(saveKey, persistence::RecordJson::Write(record));
}

void SkillManager::UpdateSkillValues() {
    // The neutral value applies only when the tree lacks the skill; a skill that is present but
    // locked gives its own locked value.
    auto value = [this](int pID, float pNeutral) {
        const SkillBase* skill = GetSkillByID(pID);
        return skill != nullptr ? skill->GetSkillValue() : pNeutral;
    };
    const core::SkillFactors neutral;
    idleCashLength_ = static_cast<double>(value(1, static_cast<float>(neutral.idleCashLength_1())));
    // Skill 2 holds a multiplier while the factor is the share on top: 1.5 becomes 0.5. The
    // neutral value already has that form and is not reduced.
    const SkillBase* bonus = GetSkillByID(2);
    idleCashBonus_ =
        bonus != nullptr ? static_cast<double>(bonus->GetSkillValue()) - 1.0 : neutral.idleCashBonus_2();
    idleAds_ = value(4, neutral.idleAds_4());
    productionUpgCost_ = value(21, neutral.productionUpgCost_21());
    sellPriceUpgCost_ = value(23, neutral.SellPriceUpgCost_23());
    unlockCost_ = value(25, neutral.UnlockCost_25());
    doubleBooster_ = value(26, neutral.DoubleBooster_26());
    vehicleBoost_ = value(41, neutral.vehicleBoost_41());
    doubleSpeedBooster_ = value(43, neutral.doubleSpeedBooster_43());
    megaUpgradeDuration_ = value(44, neutral.megaUpgradeDuration_44());
    sellPriceIncrease_ = value(45, neutral.sellPriceIncrease_45());

    // Costs follow the factors, so they are recalculated only after all of them are refreshed.
    if (area != nullptr)
        for (const factories::FactoryConfig& config : area->allFactoryConfigs) {
            factories::FactoryController* fc = config.factoryController;
            if (fc != nullptr && !fc->isHarbour) fc->CalculateCosts();
        }
    if (game != nullptr) game->CallOnMoneyUpdate();
}

bool SkillManager::IsSkillUpdateAvailable() const {
    // Without a game there are 0 stars, so only a skill that costs nothing could count.
    const double stars = game != nullptr ? game->currentStars : 0;
    for (const auto& skill : allSkills)
        if ((skill->CanBeUnLocked() || skill->CanBeLeveled()) && skill->DependentUnlocked() &&
            stars >= skill->GetCurrentUpgradeCost())
            return true;
    return false;
}

// All refusals come before the first side effect, so a false leaves stars and level untouched.
bool SkillManager::LevelUp(int pID) {
    SkillBase* skill = GetSkillByID(pID);
    if (skill == nullptr || game == nullptr) return false;
    if (!(skill->IsUnLocked() || skill->CanBeUnLocked()) || !skill->CanBeLeveled()) return false;
    // Read before the level is raised, since the cost depends on the current level.
    const int cost = skill->GetCurrentUpgradeCost();
    if (game->currentStars < cost) return false;
    core::App* app = core::App::Current();
    if (app != nullptr)
        app->analytics().SendEvent("SkillLevel",
                                   {{"SkillID", std::to_string(pID)},
                                    {"World", std::to_string(area != nullptr ? area->worldNumber : 1)}});
    if (goals::AchievementManager* reports = goals::Reports())
        reports->ReportSkillLevel(pID, skill->currentLevel);
    game->SpendStars(cost);
    skill->currentLevel += 1;
    // Has to come after the raise, or the factors and costs would still reflect the old level.
    UpdateSkillValues();
    if (app != nullptr) app->audio().PlaySound("LevelUp");
    if (area != nullptr) area->UpdateIdleCash(true);
    core::BoostUpdates::CallOnBoostUpdate();
    return true;
}

}  // namespace ferro::progression
