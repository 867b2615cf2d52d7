// World 1's authored missions: every kind is there, and a new player starts with three that the
// game itself moves (no booster, skill, research or advert needed).
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "core/GeneralLibrary.h"
#include "economy/ValueLibrary.h"
#include "factories/WorldDefinition.h"
#include "factories/WorldLoader.h"
#include "goals/AchievementFixture.h"

namespace ferro::goals {
namespace {

TEST(WorldMissions, WorldOneUsesEveryKindAndOpensWithThreeMissionsWithinReach) {
    factories::WorldDefinition world;
    economy::ValueLibrary values;
    core::GeneralLibrary general;
    std::string error;
    ASSERT_TRUE(factories::WorldLoader::LoadWorld(FERRO_DATA_DIR, 1, world, values, &general, error))
        << error;
    std::set<std::string> kinds;
    for (const AchievementDefinition& d : world.achievements) kinds.insert(KindName(d.kind));
    EXPECT_EQ(kinds.size(), 11u);

    testing_goals::GoalsWorld w;
    w.definitions = world.achievements;
    w.Start();
    const std::vector<std::string> open = w.Open();
    ASSERT_GE(open.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        const ACHIEVEMENTKIND kind = w.Get(open[i]).kind;
        EXPECT_TRUE(kind != ACHIEVEMENTKIND::ACTIVATEBOOSTER && kind != ACHIEVEMENTKIND::SKILL &&
                    kind != ACHIEVEMENTKIND::RESEARCH && kind != ACHIEVEMENTKIND::ADWATCH)
            << open[i];
    }
}

}  // namespace
}  // namespace ferro::goals
