#include <gtest/gtest.h>

#include <string>

#include "core/App.h"
#include "core/Singleton.h"
#include "platform/Audio.h"
#include "platform/MemoryStore.h"
#include "platform/Random.h"

using namespace ferro;

TEST(MemoryStore, StringsIntsAndDefaults) {
    platform::MemoryStore s;
    EXPECT_FALSE(s.HasKey("a"));
    EXPECT_EQ(s.GetString("a"), "");
    EXPECT_EQ(s.GetString("a", "x"), "x");
    EXPECT_EQ(s.GetInt("n", 5), 5);
    s.SetString("a", "text");
    s.SetInt("n", 9);
    EXPECT_EQ(s.GetString("a"), "text");
    EXPECT_EQ(s.GetInt("n", 5), 9);
    EXPECT_EQ(s.Keys(), (std::vector<std::string>{"a", "n"}));
    s.DeleteKey("a");
    EXPECT_FALSE(s.HasKey("a"));
}

TEST(Random, SameSeedSameSequenceAndRangesHold) {
    platform::Random a(42), b(42);
    for (int i = 0; i < 1000; ++i) {
        const int x = a.Range(3, 8);
        EXPECT_EQ(x, b.Range(3, 8));
        EXPECT_GE(x, 3);
        EXPECT_LT(x, 8);
        const float f = a.Range(-1.0f, 1.0f);
        EXPECT_EQ(f, b.Range(-1.0f, 1.0f));
        EXPECT_GE(f, -1.0f);
        EXPECT_LE(f, 1.0f);
    }
    EXPECT_EQ(a.Range(5, 5), 5);
}

namespace {
struct SomeManager {
    static constexpr const char* kTypeName = "SomeManager";
    int value = 3;
};
}  // namespace

TEST(Singleton, ResolvesThroughTheActiveSceneAndLogsWhenMissing) {
    core::App app;
    auto& log = static_cast<platform::MemoryLog&>(app.log());
    EXPECT_EQ(core::Singleton<SomeManager>::Instance(), nullptr);
    EXPECT_TRUE(log.Contains("An instance of SomeManager is needed in the scene, but there is none."));

    auto& scene = app.SetActiveScene(std::make_unique<core::Scene>("World_1_Level_1"));
    scene.Add<SomeManager>().value = 8;
    ASSERT_NE(core::Singleton<SomeManager>::Instance(), nullptr);
    EXPECT_EQ(core::Singleton<SomeManager>::Instance()->value, 8);

    // Replacing the scene drops its managers.
    app.SetActiveScene(std::make_unique<core::Scene>("SwitchScene"));
    EXPECT_EQ(core::Singleton<SomeManager>::Find(), nullptr);
}

TEST(SingletonPermanent, CreatesOnceAndSurvivesSceneChanges) {
    core::App app;
    auto& log = static_cast<platform::MemoryLog&>(app.log());
    SomeManager* first = core::SingletonPermanent<SomeManager>::Instance();
    ASSERT_NE(first, nullptr);
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_EQ(log.lines[0].level, platform::LogLevel::INFO);
    app.SetActiveScene(std::make_unique<core::Scene>("SwitchScene"));
    EXPECT_EQ(core::SingletonPermanent<SomeManager>::Instance(), first);
    EXPECT_EQ(log.lines.size(), 1u);
}

TEST(RecordingStandIns, KeepTheMostRecentEntriesOnly) {
    ferro::platform::RecordingAudio audio;
    const std::size_t limit = ferro::platform::kRecordedHistoryLimit;
    for (std::size_t i = 0; i < 3 * limit; ++i) audio.PlaySound("cue" + std::to_string(i));
    ASSERT_LE(audio.sounds.size(), limit);
    ASSERT_GE(audio.sounds.size(), limit / 2);
    // What is kept is the unbroken tail of what was played.
    const std::size_t first = 3 * limit - audio.sounds.size();
    for (std::size_t i = 0; i < audio.sounds.size(); ++i)
        ASSERT_EQ(audio.sounds[i], "cue" + std::to_string(first + i));
}

// The game's arithmetic rounds every multiply and every add on its own, also where the processor
// could fuse the two (a build for ARM, or with -march=native): otherwise a seed would play another
// game there and a save's timings would drift. (1 + 2^-12)^2 = 1 + 2^-11 + 2^-24 rounds to
// 1 + 2^-11, so the sum below is 0 rounded twice and 2^-24 fused.
TEST(Arithmetic, AMultiplyAndAnAddAreRoundedApart) {
    volatile float a = 1.0f + 1.0f / 4096.0f;
    volatile float c = -(1.0f + 1.0f / 2048.0f);
    const float x = a;
    const float sum = x * x + c;
    EXPECT_EQ(sum, 0.0f);
}
