#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/Bonuses.h"
#include "core/GameManager.h"
#include "factories/FactoryAreaManager.h"
#include "factories/FactoryTestWorld.h"
#include "factories/IdleEarnings.h"
#include "persistence/MyTimer.h"
#include "platform/Log.h"
#include "progression/SkillManager.h"

namespace ferro::progression {
namespace {

using factories::FactoryController;
using factories::FACTORYSTATE;
using factories::SkillInfo;
using factories::testing::FlatLibrary;
using factories::testing::TestWorld;
using factories::testing::WorldFixture;

SkillInfo Skill(int pID, economy::LinearParameters pValue, float pLocked = 1.0f,
                std::vector<int> pDependents = {},
                SKILLDESCRIPTIONTYPE pType = SKILLDESCRIPTIONTYPE::PERCENT) {
    SkillInfo info;
    info.id = pID;
    info.name = "Skill " + std::to_string(pID);
    info.description = "D";
    info.dependentID = std::move(pDependents);
    info.descriptionType = static_cast<int>(pType);
    info.lockedValue = pLocked;
    info.costParameters = {10, 9, 10};
    info.skillParameters = pValue;
    return info;
}

TEST(SkillCurves, ValuesCostsAndStates) {
    SkillManager skills({Skill(1, {1.0f, -0.5f, 11}), Skill(2, {3.0f, 5.0f, 1})}, "Skills");
    SkillBase& falling = *skills.GetSkillByID(1);
    struct Case {
        int level;
        float value;
    };
    for (const Case& c : {Case{-1, 1.0f}, Case{0, 1.0f}, Case{4, 0.8f}, Case{10, 0.5f}})
        EXPECT_FLOAT_EQ(falling.GetSkillValue(c.level), c.value) << c.level;
    // Costs on 10 + 10 x 9 x L / 9: the first unlock pays level 0's, the next level-up level 1's.
    EXPECT_EQ(falling.GetCurrentUpgradeCost(), 10);
    falling.InitSkill(0);
    EXPECT_EQ(falling.GetCurrentUpgradeCost(), 20);
    EXPECT_EQ(falling.State(), SKILLSTATE::UNLOCKED);
    EXPECT_EQ(falling.GetHeadline(SKILLSTATE::UNLOCKED), "Skill 1 (1/11)");
    // A saved level above the last is cut to it.
    falling.InitSkill(40);
    EXPECT_EQ(falling.currentLevel, 10);
    EXPECT_EQ(falling.State(), SKILLSTATE::MAX);

    // One step: the value is the start value at every level, and unlocking maxes it.
    SkillBase& single = *skills.GetSkillByID(2);
    EXPECT_FLOAT_EQ(single.GetSkillValue(0), 3.0f);
    single.InitSkill(0);
    EXPECT_EQ(single.State(), SKILLSTATE::MAX);
    EXPECT_FLOAT_EQ(single.GetProgressPercent(), 1.0f);
}

TEST(SkillCurves, DescriptionsByType) {
    using T = SKILLDESCRIPTIONTYPE;
    const std::string g = "\n<color=#38D436><b>";
    struct Case {
        T type;
        economy::LinearParameters value;
        float locked;
        int level;
        std::string text;
    };
    const std::vector<Case> cases = {
        {T::PERCENTNAGATIVE, {1.0f, -0.5f, 11}, 1.0f, 4, "D: <b>-20%" + g + "Next Level: -25%"},
        {T::PERCENTNAGATIVE, {0.95f, -0.5f, 11}, 1.0f, -1, "D: <b>-5%"},
        {T::PERCENT, {1.1f, 1.0f, 11}, 1.0f, 10, "D: <b>+120%" + g + "Maximum"},
        {T::MULTIPLIER, {2.5f, 1.0f, 6}, 2.0f, -1, "D: <b>x2" + g + "Next Level: x2.5"},
        {T::MULTIPLIER, {2.5f, 1.0f, 6}, 2.0f, 1, "D: <b>x3" + g + "Next Level: x3.5"},
        {T::TIME, {40, 2, 5}, 30, 0, "D: <b>40m" + g + "Next Level: 1h"},
        {T::ADDITIVE, {1, 1, 5}, 0, 2, ""},
    };
    for (const Case& c : cases) {
        SkillManager skills({Skill(1, c.value, c.locked, {}, c.type)}, "Skills");
        SkillBase& skill = *skills.GetSkillByID(1);
        skill.InitSkill(c.level);
        EXPECT_EQ(skill.GetDescription(skill.State()), c.text)
            << static_cast<int>(c.type) << " at " << c.level;
    }
    // A locked skill names what is missing; the idle-time skill shows whole minutes as durations.
    SkillInfo idle = Skill(2, {180.4f, 3, 10}, 120, {3}, T::TIME);
    idle.idleLength = true;
    SkillManager skills({Skill(3, {1, 1, 2}), idle}, "Skills");
    SkillBase& length = *skills.GetSkillByID(2);
    EXPECT_EQ(length.State(), SKILLSTATE::LOCKED);
    EXPECT_EQ(length.GetDescription(SKILLSTATE::LOCKED),
              "D: <b>3h\n<color=#38D436>Unlock previous skill first");
    EXPECT_EQ(skills.GetSkillByID(3)->GetDescription(SKILLSTATE::LOCKED),
              "D" + g + "Unlock previous skill first");
    skills.GetSkillByID(3)->InitSkill(0);
    EXPECT_EQ(length.GetDescription(length.State()), "D: <b>2h" + g + "Next Level: 3h");
}

// A world of one mine, one mill and the harbour, with the skill tree given.
class SkillWorldTest : public ::testing::Test, public WorldFixture {
  protected:
    FactoryController* mine = nullptr;
    FactoryController* mill = nullptr;

    scene::WorldScene& Build(std::vector<SkillInfo> pSkills, double pStars = 0) {
        TestWorld world;
        mine = &world.Add("Mine", 1, 0, 1, {}, true);
        mill = &world.Add("Mill", 2, 1, 2, {1});
        world.AddHarbour(9);
        world.def.skills = std::move(pSkills);
        SaveWorld(1, {Entry(1, FACTORYSTATE::UNLOCKED), Entry(2, FACTORYSTATE::LOCKED)});
        persistence::GeneralSaveClass general;
        general.stars = std::to_string(static_cast<long long>(pStars));
        app.store().SetString("General", general.ToText());
        return Load(world, FlatLibrary({{10, 1000, 10, 10}, {20, 1000, 20, 10}}));
    }
};

// Every skill the rules read, levelled to a value that is not neutral, changes its rule.
TEST_F(SkillWorldTest, EverySkillTheRulesReadChangesItsRule) {
    std::vector<SkillInfo> tree;
    for (int id : {1, 2, 4, 21, 23, 25, 26, 41, 43, 44, 45}) tree.push_back(Skill(id, {2.0f, 1.0f, 3}));
    app.store().SetString(
        "Skills", "{\"skills\":[" + [] {
            std::string list;
            for (int id : {1, 2, 4, 21, 23, 25, 26, 41, 43, 44, 45})
                list += (list.empty() ? "" : ",") + std::string("{\"id\":") + std::to_string(id) +
                        ",\"level\":2}";
            return list;
        }() + "]}");
    scene::WorldScene& scene = Build(tree);
    // Level 2 of 2 + 2 x 1 x L / 2 is 4 for every one of them.
    const core::SkillFactors& skills = core::Skills();
    EXPECT_EQ(&skills, static_cast<core::SkillFactors*>(&scene.skills()));
    EXPECT_DOUBLE_EQ(skills.idleCashLength_1(), 4);
    EXPECT_DOUBLE_EQ(skills.idleCashBonus_2(), 3);
    EXPECT_FLOAT_EQ(skills.DoubleBooster_26(), 4);
    EXPECT_FLOAT_EQ(skills.vehicleBoost_41(), 4);
    EXPECT_FLOAT_EQ(skills.doubleSpeedBooster_43(), 4);
    // A booster offer linked to a skill lasts the skill's own value (2 counts here, not its
    // extra share); an ID outside the tree has none.
    EXPECT_DOUBLE_EQ(skills.GetSkillValue(2), 4);
    EXPECT_DOUBLE_EQ(skills.GetSkillValue(26), 4);
    EXPECT_DOUBLE_EQ(skills.GetSkillValue(99), 0);

    // Level costs (21, 23), the unlock cost (25), the sell price (45) and research time (44).
    EXPECT_DOUBLE_EQ(scene.values().GetLevelCostProductivityWithSkills(0, 1, true, 0),
                     4 * scene.values().GetLevelCostProductivity(0, 1));
    EXPECT_DOUBLE_EQ(scene.values().GetLevelCostSellWithSkills(0, 1, 0),
                     4 * scene.values().GetLevelCostSell(0, 1));
    EXPECT_DOUBLE_EQ(mill->unlockCost, 4 * scene.values().GetUnLockCosts(1));
    // The sell-price bonuses add up: manager 1 + skill 4 + research 1 - 2.
    EXPECT_DOUBLE_EQ(mine->GetSellPrice(1, true), 4 * 10);
    scene.values().megaUpgradeTimeParameters = {60, 1.5f, 0, 5};
    // 4 x the hour of the first research without the skill (5 x round(60 x 1^1.5 / 5)).
    EXPECT_DOUBLE_EQ(mine->GetMegaUpgradeTime(), 240);

    // The idle panel: at most 4 minutes paid, 3 times extra, an advert multiplies by 4.
    persistence::MyTimer timer("IdleTimer_W1");
    timer.SetTimer(0, false);
    clock->AdvanceSeconds(600);
    timer.UpdateTimer();
    factories::IdleEarnings& idle = scene.idleEarnings();
    idle.idleTimer = &timer;
    scene.game().currentIdleCash = 10;
    idle.Init();
    EXPECT_DOUBLE_EQ(idle.idleDuration, 4);
    EXPECT_DOUBLE_EQ(idle._bonusCashEarned, 4 * 10 * 3);
    EXPECT_EQ(idle.adButtonMultiplierText, "GET X4");
}

TEST_F(SkillWorldTest, WithoutSkillsTheRulesSeeTheStartingValues) {
    scene::WorldScene& scene = Build({});
    const core::SkillFactors neutral;
    EXPECT_DOUBLE_EQ(core::Skills().idleCashLength_1(), neutral.idleCashLength_1());
    EXPECT_FLOAT_EQ(core::Skills().sellPriceIncrease_45(), 1.0f);
    EXPECT_DOUBLE_EQ(mine->GetSellPrice(1, true), 10);
    EXPECT_DOUBLE_EQ(mill->unlockCost, scene.values().GetUnLockCosts(1));
}

TEST_F(SkillWorldTest, LevelUpPaysStarsUnlocksAlongTheTreeAndIsSaved) {
    // 5 depends on 3 or 7; 3 is a root, 7 waits for 8.
    scene::WorldScene& scene =
        Build({Skill(3, {1.0f, -0.5f, 11}), Skill(8, {1, 1, 2}), Skill(7, {1, 1, 2}, 1.0f, {8}),
               Skill(5, {1, 1, 2}, 1.0f, {3, 7}), Skill(25, {0.9f, -0.5f, 6}, 1.0f, {5})},
              45);
    SkillManager& skills = scene.skills();
    int boosts = 0;
    core::BoostUpdates::OnBoostUpdate.Subscribe([&] { ++boosts; });
    EXPECT_TRUE(skills.IsSkillUpdateAvailable());
    EXPECT_EQ(skills.GetSkillByID(5)->State(), SKILLSTATE::LOCKED);
    EXPECT_FALSE(skills.LevelUp(5));
    ASSERT_TRUE(skills.LevelUp(3));
    EXPECT_DOUBLE_EQ(scene.game().currentStars, 35);
    EXPECT_EQ(skills.GetSkillByID(5)->State(), SKILLSTATE::UNLOCKABLE);
    ASSERT_TRUE(skills.LevelUp(5));
    ASSERT_TRUE(skills.LevelUp(25));
    EXPECT_EQ(boosts, 3);
    EXPECT_DOUBLE_EQ(scene.game().currentStars, 15);
    // The unlock cost follows at once: 0.9 of the curve's.
    EXPECT_DOUBLE_EQ(mill->unlockCost, static_cast<double>(0.9f) * scene.values().GetUnLockCosts(1));
    // Stars short: nothing is paid.
    EXPECT_FALSE(skills.LevelUp(25));
    EXPECT_DOUBLE_EQ(scene.game().currentStars, 15);
    EXPECT_TRUE(skills.IsSkillUpdateAvailable());  // 8 unlocks for 10
    scene.game().currentStars = 9;
    EXPECT_FALSE(skills.IsSkillUpdateAvailable());

    skills.SaveSkills();
    EXPECT_EQ(app.store().GetString("Skills"),
              "{\"skills\":[{\"id\":3,\"level\":0},{\"id\":8,\"level\":-1},{\"id\":7,\"level\":-1},"
              "{\"id\":5,\"level\":0},{\"id\":25,\"level\":0}]}");
}

TEST_F(SkillWorldTest, LoadingKeepsOnlyLevelsWhoseTreeHolds) {
    struct Case {
        std::string record;
        std::vector<int> levels;  // of 3, 7 and 5
        bool logged;
    };
    const std::vector<Case> cases = {
        // 5 hangs on 3 or 7: with 3 unlocked it keeps its level.
        {R"({"skills":[{"id":3,"level":1},{"id":7,"level":-1},{"id":5,"level":1}]})", {1, -1, 1}, false},
        // Its only unlocked dependency is gone: back to locked.
        {R"({"skills":[{"id":3,"level":-1},{"id":7,"level":-1},{"id":5,"level":1}]})", {-1, -1, -1}, false},
        // An unknown id, a missing one and a level above the last.
        {R"({"skills":[{"id":99,"level":3},{"id":3,"level":40}]})", {10, -1, -1}, false},
        {"not json", {-1, -1, -1}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.record);
        app.store().SetString("Skills", c.record);
        scene::WorldScene& scene =
            Build({Skill(3, {1.0f, -0.5f, 11}), Skill(7, {1, 1, 2}), Skill(5, {1, 1, 2}, 1.0f, {3, 7})});
        const SkillManager& skills = scene.skills();
        EXPECT_EQ(skills.GetSkillByID(3)->currentLevel, c.levels[0]);
        EXPECT_EQ(skills.GetSkillByID(7)->currentLevel, c.levels[1]);
        EXPECT_EQ(skills.GetSkillByID(5)->currentLevel, c.levels[2]);
        const auto& log = static_cast<const platform::MemoryLog&>(app.log());
        EXPECT_EQ(log.Contains(SkillManager::kLoadError), c.logged);
    }
}

}  // namespace
}  // namespace ferro::progression
