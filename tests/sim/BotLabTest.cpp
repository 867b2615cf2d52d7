#include <gtest/gtest.h>

#include <string>

#include <nlohmann/json.hpp>

#include "Commands.h"
#include "sim/CommandOutcome.h"

namespace {

using ferro::test_support::Outcome;

// The greedy bot researches through the lab's buttons: the free research of the sand factory
// first, shortened by adverts, collected, and the play report counts what it collected.
TEST(BotLab, TheGreedyBotResearchesAndTheReportAddsUp) {
    const Outcome run = ferro::test_support::RunCommand(
        ferro::sim::RunPlay, {"--world", "1", "--minutes", "12", "--seed", "3", "--fresh", "--json"});
    ASSERT_EQ(run.code, 0) << run.err;
    EXPECT_EQ(run.err.find("could not press"), std::string::npos) << run.err;
    const nlohmann::json report = nlohmann::json::parse(run.out, nullptr, false);
    ASSERT_FALSE(report.is_discarded()) << run.out;

    const nlohmann::json& research = report["research"];
    ASSERT_TRUE(research["levels"].is_object());
    EXPECT_EQ(research["levels"].size(), 13u);
    EXPECT_GE(research["levels"]["0"].get<int>(), 1);
    int levels = 0;
    for (const auto& [id, level] : research["levels"].items()) {
        EXPECT_GE(level.get<int>(), 0) << id;
        EXPECT_LE(level.get<int>(), 4) << id;
        levels += level.get<int>();
    }
    const nlohmann::json& actions = report["actions"];
    // A fresh world starts without research: every level was collected by the bot.
    EXPECT_EQ(actions.value("researchCollected", 0), levels);
    EXPECT_GE(actions.value("researchStarted", 0), levels);
    EXPECT_LE(actions.value("researchStarted", 0), levels + 1);
    EXPECT_GE(research["diamondsSpent"].get<double>(), 0);
    EXPECT_EQ(report["conservation"], "ok");
}

}  // namespace
