#pragma once
#include <memory>
#include <string>
#include <vector>

#include "core/Bonuses.h"
#include "factories/WorldDefinition.h"
#include "progression/SkillBase.h"

namespace ferro::core {
class GameManager;
}
namespace ferro::factories {
class FactoryAreaManager;
}

namespace ferro::progression {

// Every skill of the tree, the player's saved levels and the values the rules read. The scene
// places it as the world's core::SkillFactors; a skill the tree does not hold keeps the value a
// new player starts with.
class SkillManager : public core::SkillFactors {
  public:
    static constexpr const char* kTypeName = "SkillManager";
    static constexpr const char* kLoadError = "LoadSkills Exception: ";

    SkillManager(const std::vector<factories::SkillInfo>& pSkills, std::string pSaveKey);

    // Tree order.
    std::vector<std::unique_ptr<SkillBase>> allSkills;
    std::string saveKey;
    // Whose stars pay, and whose factories' costs follow the values. Either may be null.
    core::GameManager* game = nullptr;
    factories::FactoryAreaManager* area = nullptr;

    void Init() { LoadSkills(); }
    void LoadSkills();
    void SaveSkills() const;
    // Refreshes the cached values, then every factory's costs but the harbour's, then the
    // cash-dependent views.
    void UpdateSkillValues();
    SkillBase* GetSkillByID(int pID) const;
    bool IsSkillUpdateAvailable() const;
    // The level-up the skill centre offers: pays the stars, raises the level, refreshes what
    // depends on skills. False (and nothing changes) when the skill cannot level or stars lack.
    bool LevelUp(int pID);

    // The cached values.
    double idleCashLength_1() const override { return idleCashLength_; }
    double idleCashBonus_2() const override { return idleCashBonus_; }
    float idleAds_4() const override { return idleAds_; }
    float productionUpgCost_21() const override { return productionUpgCost_; }
    float SellPriceUpgCost_23() const override { return sellPriceUpgCost_; }
    float UnlockCost_25() const override { return unlockCost_; }
    float DoubleBooster_26() const override { return doubleBooster_; }
    float vehicleBoost_41() const override { return vehicleBoost_; }
    float doubleSpeedBooster_43() const override { return doubleSpeedBooster_; }
    float megaUpgradeDuration_44() const override { return megaUpgradeDuration_; }
    float sellPriceIncrease_45() const override { return sellPriceIncrease_; }
    // A booster offer linked to a skill lasts that skill's current value (its locked value until
    // it is unlocked); an ID not in the tree falls back to the cached values.
    double GetSkillValue(int pSkillID) const override {
        const SkillBase* skill = GetSkillByID(pSkillID);
        return skill != nullptr ? static_cast<double>(skill->GetSkillValue())
                                : SkillFactors::GetSkillValue(pSkillID);
    }

  private:
    double idleCashLength_;
    double idleCashBonus_;
    float idleAds_;
    float productionUpgCost_;
    float sellPriceUpgCost_;
    float unlockCost_;
    float doubleBooster_;
    float vehicleBoost_;
    float doubleSpeedBooster_;
    float megaUpgradeDuration_;
    float sellPriceIncrease_;
};

}  // namespace ferro::progression
