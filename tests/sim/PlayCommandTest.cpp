#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "Commands.h"
#include "PlayReport.h"
#include "TempFolder.h"
#include "logistics/GamePool.h"
#include "sim/CommandOutcome.h"

using ferro::sim::Args;
using ferro::sim::RunPlay;
namespace fs = std::filesystem;

namespace {

using ferro::test_support::CountLines;
using ferro::test_support::Outcome;
using ferro::test_support::TempFolder;

Outcome Play(const Args& pArgs) {
    return ferro::test_support::RunCommand(RunPlay, pArgs);
}

// The JSON report of a run that must succeed.
nlohmann::json PlayJson(Args pArgs) {
    pArgs.push_back("--json");
    const Outcome run = Play(pArgs);
    EXPECT_EQ(run.code, 0) << run.err;
    // The bot plays through the interface; a press it needed and could not make is a gap there.
    EXPECT_EQ(run.err.find("could not press"), std::string::npos) << run.err;
    nlohmann::json report = nlohmann::json::parse(run.out, nullptr, false);
    EXPECT_FALSE(report.is_discarded()) << run.out;
    if (report.is_discarded()) return nlohmann::json::object();
    return report;
}

TEST(PlayCommand, BadArgumentsExitWithTwoAndOneLine) {
    struct Case {
        Args args;
        std::string mentions;
    };
    const Case cases[] = {
        {{}, "--world"},
        {{"--minutes", "1"}, "--world"},
        {{"--world", "1"}, "--minutes"},
        {{"--world", "0", "--minutes", "1"}, "--world"},
        {{"--world", "one", "--minutes", "1"}, "'one'"},
        {{"--world", "1", "--minutes", "0"}, "--minutes"},
        {{"--world", "1", "--minutes", "-5"}, "'-5'"},
        {{"--world", "1", "--minutes", "1e3"}, "'1e3'"},
        {{"--world", "1", "--minutes"}, "--minutes needs a value"},
        {{"--world", "1", "--minutes", "1", "--bot", "clever"}, "'clever'"},
        {{"--world", "1", "--minutes", "1", "--seed", "-3"}, "--seed"},
        {{"--world", "1", "--minutes", "1", "--save", "x.db", "--fresh"}, "--fresh"},
        {{"--world", "1", "--minutes", "1", "--away", "60"}, "--away needs --save"},
        {{"--world", "1", "--minutes", "1", "--speed", "2"}, "'--speed'"},
        // A world without a data file is bad data, reported the same way.
        {{"--world", "99", "--minutes", "1"}, "99"},
        {{"--world", "1", "--minutes", "1", "--data"}, "--data needs a value"},
        // The world is looked for in the folder given.
        {{"--world", "1", "--minutes", "1", "--data", FERRO_FIXTURES_DIR},
         FERRO_FIXTURES_DIR "/worlds/1.json"},
    };
    for (const Case& c : cases) {
        std::string joined;
        for (const std::string& a : c.args) joined += a + " ";
        SCOPED_TRACE(joined);
        const Outcome run = Play(c.args);
        EXPECT_EQ(run.code, 2);
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(CountLines(run.err), 1) << run.err;
        EXPECT_EQ(run.err.rfind("ferrodale-sim play: ", 0), 0u) << run.err;
        EXPECT_NE(run.err.find(c.mentions), std::string::npos) << run.err;
    }
}

TEST(PlayCommand, TheSameSeedGivesTheSameReport) {
    const Args args = {"--world", "1", "--minutes", "3", "--seed", "5"};
    nlohmann::json first = PlayJson(args);
    nlohmann::json second = PlayJson(args);
    ASSERT_TRUE(first.contains("wallSeconds"));
    first.erase("wallSeconds");
    second.erase("wallSeconds");
    EXPECT_EQ(first, second);
    EXPECT_EQ(first["seed"], 5);
    EXPECT_EQ(first["frames"], 3 * 60 * 60);

    // The seed reaches the game: another one makes another game.
    nlohmann::json other = PlayJson({"--world", "1", "--minutes", "3", "--seed", "6"});
    other.erase("wallSeconds");
    EXPECT_NE(first, other);
}

TEST(PlayCommand, TheGreedyBotBuildsUpTheWorldAndTheCountsAddUp) {
    const nlohmann::json greedy = PlayJson({"--world", "1", "--minutes", "8"});
    EXPECT_GE(greedy["unlockedFactories"].get<int>(), 3);
    EXPECT_EQ(greedy["conservation"], "ok");
    EXPECT_GT(greedy["ordersCollected"].get<int>(), 0);
    // The stars the orders paid are kept or went into the skill centre.
    EXPECT_TRUE(greedy["stars"].get<double>() > 0 || greedy["actions"].value("skillLevel", 0) > 0);
    // Every unlock was paid at the offer and completed with the celebration's button.
    EXPECT_EQ(greedy["actions"].value("unlock", 0), greedy["unlockedFactories"].get<int>());
    EXPECT_EQ(greedy["actions"].value("unlockCollected", 0), greedy["unlockedFactories"].get<int>());
    EXPECT_EQ(greedy["actions"].value("orderCollect", 0), greedy["ordersCollected"].get<int>());

    const nlohmann::json& factories = greedy["factories"];
    ASSERT_EQ(factories.size(), 13u);
    EXPECT_EQ(factories[0]["name"], "Sand Factory");
    // The welcome gift pays for the sand factory at once.
    ASSERT_TRUE(factories[0]["unlockedAtMinute"].is_number());
    EXPECT_LT(factories[0]["unlockedAtMinute"].get<double>(), 0.5);
    int unlocked = 0;
    double lastUnlock = 0;
    for (const auto& f : factories) {
        if (!f["unlocked"].get<bool>()) {
            EXPECT_TRUE(f["unlockedAtMinute"].is_null()) << f["name"];
            EXPECT_EQ(f["boxesProduced"], 0) << f["name"];
            continue;
        }
        ++unlocked;
        // Factories are bought in their list order.
        EXPECT_GE(f["unlockedAtMinute"].get<double>(), lastUnlock) << f["name"];
        lastUnlock = f["unlockedAtMinute"].get<double>();
        EXPECT_GT(f["boxesProduced"].get<long>(), 0) << f["name"];
    }
    EXPECT_EQ(unlocked, greedy["unlockedFactories"].get<int>());

    const nlohmann::json& c = greedy["containers"];
    const long returned = c["usedByFactories"].get<long>() + c["sold"].get<long>() +
                          c["shipped"].get<long>() + c["lostAtRoadEnds"].get<long>() +
                          c["seaplane"].get<long>() + c["worldEnd"].get<long>();
    EXPECT_EQ(c["created"].get<long>(), returned + c["inPlay"].get<long>());
    EXPECT_GT(c["sold"].get<long>() + c["shipped"].get<long>(), 0);
    EXPECT_EQ(greedy["pools"]["Container_W1"]["inUse"], c["inPlay"]);
    EXPECT_EQ(greedy["pools"]["Car_W1"]["inUse"], greedy["vehiclesInPlay"]);
    // Beside the idle model, what the roads carried over the last quarter of the run.
    EXPECT_DOUBLE_EQ(greedy["incomeWindowMinute"].get<double>(), 6);
    EXPECT_GT(greedy["idleRateAsPlayed"].get<double>(), 0);

    // Left alone, a new world has nothing to build with.
    const nlohmann::json idle = PlayJson({"--world", "1", "--minutes", "8", "--bot", "none"});
    EXPECT_EQ(idle["unlockedFactories"], 0);
    EXPECT_EQ(idle["containers"]["created"], 0);
    EXPECT_DOUBLE_EQ(idle["idleRateAsPlayed"].get<double>(), 0);
    EXPECT_EQ(idle["conservation"], "ok");
}

TEST(PlayCommand, TheBotCollectsMissionsOfManyKindsAndTheReportCountsWhatTheyPaid) {
    const nlohmann::json run = PlayJson({"--world", "1", "--minutes", "12", "--seed", "5"});
    const nlohmann::json& missions = run["missions"];
    int collected = 0;
    for (const auto& [kind, count] : missions["collected"].items()) {
        collected += count.get<int>();
        // Collected only with the popup's buttons, once each, and only once completed.
        EXPECT_EQ(run["actions"].value("missionCollect" + kind, 0), count.get<int>()) << kind;
        EXPECT_GE(missions["completed"].value(kind, 0), count.get<int>()) << kind;
    }
    // The first missions are minutes apart.
    EXPECT_GE(collected, 5);
    EXPECT_GE(missions["collected"].size(), 4u);
    EXPECT_EQ(missions["open"].size(), 3u);
    // Stars come from the orders (25 each) and the missions; nothing the report does not know
    // of pays any.
    const double earned = run["ordersCollected"].get<double>() * 25 + missions["starsPaid"].get<double>();
    EXPECT_GT(missions["starsPaid"].get<double>(), 0);
    EXPECT_LE(run["stars"].get<double>(), earned);
    EXPECT_LE(missions["diamondsPaid"].get<double>(), run["diamonds"].get<double>());
    EXPECT_GT(missions["cashPaid"].get<double>(), 0);
}

TEST(PlayCommand, TheReadableReportEndsWithTheConservationLine) {
    const Outcome run = Play({"--world", "1", "--minutes", "1"});
    ASSERT_EQ(run.code, 0) << run.err;
    EXPECT_EQ(run.out.rfind("world 1, bot greedy, seed 1\n", 0), 0u) << run.out;
    EXPECT_NE(run.out.find("\n  Sand Factory "), std::string::npos) << run.out;
    const std::string last = "conservation: ok\n";
    ASSERT_GE(run.out.size(), last.size());
    EXPECT_EQ(run.out.substr(run.out.size() - last.size()), last);
}

TEST(PlayCommand, ASavedGameContinuesWhereItStopped) {
    TempFolder folder;
    ASSERT_FALSE(folder.dir().empty());
    const nlohmann::json first = PlayJson({"--world", "1", "--minutes", "4", "--save", folder.path()});
    ASSERT_TRUE(fs::exists(folder.path()));

    // A moment later, untouched: the same factories with the same levels, the same wallet.
    const nlohmann::json reopened =
        PlayJson({"--world", "1", "--minutes", "0.01", "--bot", "none", "--save", folder.path()});
    ASSERT_EQ(reopened["factories"].size(), first["factories"].size());
    for (std::size_t i = 0; i < first["factories"].size(); ++i) {
        const auto& before = first["factories"][i];
        const auto& after = reopened["factories"][i];
        SCOPED_TRACE(before["name"].get<std::string>());
        EXPECT_EQ(after["unlocked"], before["unlocked"]);
        EXPECT_EQ(after["productionLevel"], before["productionLevel"]);
        EXPECT_EQ(after["sellCostLevel"], before["sellCostLevel"]);
        // Already productive when the run began.
        EXPECT_TRUE(after["unlockedAtMinute"].is_null());
    }
    EXPECT_EQ(reopened["stars"], first["stars"]);
    EXPECT_EQ(reopened["diamonds"], first["diamonds"]);
    // Cash is saved in whole units; the short run can only have added to it.
    EXPECT_GE(reopened["cash"].get<double>(), first["cash"].get<double>() - 1);

    // Four more minutes on top of the save beat four minutes from scratch.
    const nlohmann::json continued = PlayJson({"--world", "1", "--minutes", "4", "--save", folder.path()});
    const nlohmann::json fresh = PlayJson({"--world", "1", "--minutes", "4", "--fresh"});
    const bool ahead = continued["unlockedFactories"].get<int>() > fresh["unlockedFactories"].get<int>() ||
                       continued["cash"].get<double>() > fresh["cash"].get<double>();
    EXPECT_TRUE(ahead) << "continued: " << continued["unlockedFactories"] << " factories, "
                       << continued["cash"] << " cash; fresh: " << fresh["unlockedFactories"] << ", "
                       << fresh["cash"];
    EXPECT_GE(continued["unlockedFactories"].get<int>(), first["unlockedFactories"].get<int>());
    // The welcome gift comes with a new world only: the fresh game builds its first site at once,
    // the reopened one gained no more than a moment's earnings.
    ASSERT_TRUE(fresh["factories"][0]["unlockedAtMinute"].is_number());
    EXPECT_LT(fresh["factories"][0]["unlockedAtMinute"].get<double>(), 0.5);
    EXPECT_LT(reopened["cash"].get<double>(), first["cash"].get<double>() + 50);
}

TEST(PlayCommand, ComingBackAfterAnAbsenceCollectsTheIdleEarnings) {
    TempFolder away, stayed;
    ASSERT_FALSE(away.dir().empty());
    ASSERT_FALSE(stayed.dir().empty());
    const nlohmann::json first = PlayJson({"--world", "1", "--minutes", "3", "--save", away.path()});
    const double rate = first["idleRatePerMinute"].get<double>();
    ASSERT_GT(rate, 0);
    for (const auto& file : fs::directory_iterator(away.dir()))
        fs::copy(file.path(), fs::path(stayed.dir()) / file.path().filename());

    const Args shortRun = {"--world", "1", "--minutes", "0.1", "--bot", "greedy"};
    Args backArgs = shortRun;
    backArgs.insert(backArgs.end(), {"--save", away.path(), "--away", "30"});
    Args stayedArgs = shortRun;
    stayedArgs.insert(stayedArgs.end(), {"--save", stayed.path()});
    const nlohmann::json back = PlayJson(backArgs);
    const nlohmann::json same = PlayJson(stayedArgs);

    EXPECT_EQ(back["actions"].value("idleCollectDouble", 0) + back["actions"].value("idleCollect", 0), 1);
    EXPECT_FALSE(same["actions"].contains("idleCollectDouble"));
    EXPECT_FALSE(same["actions"].contains("idleCollect"));
    // Thirty minutes of the idle rate (doubled by the statue and again by the advert) either
    // sit in the wallet or have already bought the next factory.
    const bool richer = back["cash"].get<double>() > same["cash"].get<double>() + 30 * rate ||
                        back["unlockedFactories"].get<int>() > same["unlockedFactories"].get<int>();
    EXPECT_TRUE(richer) << "after the absence: " << back["cash"] << " cash, " << back["unlockedFactories"]
                        << " factories; without: " << same["cash"] << ", " << same["unlockedFactories"];
}

TEST(PlayCommand, WithoutASaveNothingIsWrittenToDisk) {
    TempFolder home;
    ASSERT_FALSE(home.dir().empty());
    const char* previous = std::getenv("XDG_DATA_HOME");
    const std::string kept = previous != nullptr ? previous : "";
    setenv("XDG_DATA_HOME", home.dir().c_str(), 1);
    const Outcome run = Play({"--world", "1", "--minutes", "0.5"});
    if (previous != nullptr)
        setenv("XDG_DATA_HOME", kept.c_str(), 1);
    else
        unsetenv("XDG_DATA_HOME");
    EXPECT_EQ(run.code, 0) << run.err;
    EXPECT_TRUE(fs::is_empty(home.dir()));
}

// The report's conservation line must notice a container missing and one too many.
TEST(PlayReport, LedgerCheckNamesTheMismatch) {
    struct Case {
        long created, used, sold, shipped, lost, seaplane, worldEnd, inPlay;
        bool conserved;
        std::string text;
    };
    const Case cases[] = {
        {10, 3, 2, 1, 1, 1, 0, 2, true, "ok"},
        {10, 3, 2, 1, 1, 0, 1, 2, true, "ok"},
        {10, 3, 2, 1, 1, 0, 0, 2, false, "created 10 but accounted for 9 (1 missing)"},
        {10, 3, 2, 1, 1, 1, 0, 4, false, "created 10 but accounted for 12 (2 too many)"},
    };
    for (const Case& c : cases) {
        ferro::logistics::ContainerLedger ledger;
        ledger.created = c.created;
        ledger.usedByFactories = c.used;
        ledger.sold = c.sold;
        ledger.shipped = c.shipped;
        ledger.lostAtRoadEnds = c.lost;
        ledger.seaplane = c.seaplane;
        ledger.worldEnd = c.worldEnd;
        bool conserved = !c.conserved;
        EXPECT_EQ(ferro::sim::PlayReport::CheckLedger(ledger, c.inPlay, conserved), c.text);
        EXPECT_EQ(conserved, c.conserved) << c.text;
    }
}

}  // namespace
