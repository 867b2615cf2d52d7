/*
 * Builds small save files with SqliteStore, runs the save command on them and compares its exit
 * code and output. Each store is closed, or its process ended, before the command opens the same
 * path. Exit code 0 means success, 1 a key not found or a bad record, and 2 unusable arguments or
 * an unreadable file. Two tests also compare the folder's contents before and after, because
 * reading a save must not change it. The last two go further, through the built program and
 * through a play run that writes the save itself.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "Commands.h"
#include "TempFolder.h"
#include "persistence/SqliteStore.h"
#include "platform/Log.h"
#include "sim/CommandOutcome.h"

using ferro::sim::Args;
using ferro::sim::RunSave;
using namespace ferro;
namespace fs = std::filesystem;

namespace {

using ferro::test_support::Outcome;

Outcome Save(const Args& pArgs) {
    return ferro::test_support::RunCommand(RunSave, pArgs);
}

// A folder for one test's save file, which the checks compare byte for byte.
class SaveFolder : public ferro::test_support::TempFolder {
  public:
    SaveFolder() : TempFolder("ferrodale-simsave") {}
};

// The keys are written out of alphabetical order on purpose of the listing test, which expects
// them sorted. The W_1 text is also repeated word for word in the test of the built program, so a
// change here must be made there too.
void Fill(platform::KeyValueStore& pStore) {
    pStore.SetString("Settings", "{\"music\":\"False\",\"sound\":\"True\"}");
    pStore.SetString("W_1", "{\"allFactoryAreas\":[],\"cash\":\"250\",\"prestige\":0,\"order\":3}");
    pStore.SetInt("Session", 7);
    pStore.SetString("Tut_W1", R"({"tutorials":[{"id":1,"finished":true}],"labTutorial":false})");
    pStore.SetString("Custom key", "  spaced value  ");
}

// A save closed normally by the game.
void WriteClosedSave(const std::string& pPath) {
    // The log is declared before the store, so it is destroyed after it. Leaving the function
    // destroys the store, which is what closes the save.
    platform::MemoryLog log;
    persistence::STOREFAULT fault;
    std::string detail;
    auto store = persistence::SqliteStore::Open(pPath, log, fault, detail);
    ASSERT_NE(store, nullptr) << detail;
    Fill(*store);
}

// A save whose game was killed: its last writes are only in the log file beside it.
void WriteKilledSave(const std::string& pPath) {
    // The store is opened in a child process so that it can end without closing the file, while
    // the test itself lives on to read what is left.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        platform::MemoryLog log;
        persistence::STOREFAULT fault;
        std::string detail;
        auto store = persistence::SqliteStore::Open(pPath, log, fault, detail);
        // The child reports failure by exit code, since a failed assertion in it would not reach
        // the parent's test result. The parent accepts only code 0.
        if (store == nullptr) _exit(3);
        Fill(*store);
        // _exit runs no destructors, so the store is never closed. A normal close of the last
        // SQLite connection would move the log's content into the main file and delete the log.
        _exit(0);
    }
    int status = 0;
    // Waiting makes sure that the child has finished writing before the save is read.
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    // Without this file the killed case would be no different from the closed one.
    ASSERT_TRUE(fs::exists(pPath + "-wal"));
}

}  // namespace

TEST(SaveCommand, ReadsClosedAndKilledSavesAlikeWithoutTouchingThem) {
    for (bool killed : {false, true}) {
        SCOPED_TRACE(killed ? "killed" : "closed");
        SaveFolder folder;
        if (killed)
            WriteKilledSave(folder.path());
        else
            WriteClosedSave(folder.path());
        // Taken before the first command and compared after the last one, so it covers keys, get
        // and check together. For the killed save, the log beside the database must still be
        // there, unmerged.
        const auto before = folder.Contents();

        Outcome keys = Save({"keys", "--save", folder.path()});
        EXPECT_EQ(keys.code, 0) << keys.err;
        EXPECT_EQ(keys.out, "Custom key\nSession\nSettings\nTut_W1\nW_1\n");

        Outcome get = Save({"get", "Custom key", "--save", folder.path()});
        EXPECT_EQ(get.code, 0) << get.err;
        EXPECT_EQ(get.out, "  spaced value  \n");
        // Options may stand before the action as well as after it. Session was stored as an
        // integer and is printed as plain text.
        get = Save({"--save", folder.path(), "get", "Session"});
        EXPECT_EQ(get.code, 0) << get.err;
        EXPECT_EQ(get.out, "7\n");

        // A key that is not there gives 1, unlike the 2 for a file that cannot be read, so a
        // script can tell them apart.
        Outcome missing = Save({"get", "W_2", "--save", folder.path()});
        EXPECT_EQ(missing.code, 1);
        EXPECT_EQ(missing.out, "");
        EXPECT_NE(missing.err.find("W_2"), std::string::npos);

        Outcome check = Save({"check", "--save", folder.path()});
        EXPECT_EQ(check.code, 0) << check.out;
        EXPECT_EQ(check.out, "ok\n");

        EXPECT_EQ(folder.Contents(), before);
    }
}

TEST(SaveCommand, CheckNamesEveryBadRecordAndFails) {
    SaveFolder folder;
    {
        platform::MemoryLog log;
        persistence::STOREFAULT fault;
        std::string detail;
        auto store = persistence::SqliteStore::Open(folder.path(), log, fault, detail);
        ASSERT_NE(store, nullptr) << detail;
        // Three records are bad in different ways: JSON cut off in the middle, a word that is
        // neither True nor False, and a number where a boolean belongs. General is valid and
        // Unknown_Key has no known format, so neither may be listed.
        store->SetString("Settings", "{\"music\":");
        store->SetString("GDPR", "maybe");
        store->SetString("General", "{\"cWorld\":1,\"cLevel\":1}");
        store->SetString("Tut_W1", R"({"labTutorial":1})");
        store->SetString("Unknown_Key", "anything at all");
    }
    const Outcome check = Save({"check", "--save", folder.path()});
    EXPECT_EQ(check.code, 1);
    std::istringstream lines(check.out);
    std::string first, second, third, rest;
    std::getline(lines, first);
    std::getline(lines, second);
    std::getline(lines, third);
    // The lines follow the order of the keys, not the order of writing: Settings was stored first
    // but comes second. rfind with position 0 tests only whether the text starts with the prefix.
    EXPECT_EQ(first.rfind("GDPR: ", 0), 0u) << check.out;
    EXPECT_EQ(second.rfind("Settings: ", 0), 0u) << check.out;
    EXPECT_EQ(third, "Tut_W1: /labTutorial: expected true or false, got 1") << check.out;
    EXPECT_GT(first.size(), std::string("GDPR: ").size());
    EXPECT_FALSE(std::getline(lines, rest)) << "only the bad keys are listed";
}

// Values the game would load changed are reported too; level ceilings come from world 1's data.
TEST(SaveCommand, CheckReportsValuesOutsideTheirRanges) {
    SaveFolder folder;
    {
        platform::MemoryLog log;
        persistence::STOREFAULT fault;
        std::string detail;
        auto store = persistence::SqliteStore::Open(folder.path(), log, fault, detail);
        ASSERT_NE(store, nullptr) << detail;
        store->SetString("General", R"({"megaCoins":"NaN","stars":"0","cWorld":1,"cLevel":1})");
        // Factory 0 has a level below the minimum and loads as 1, while factory 1 has one above
        // the ceiling. Both are in one record, so they must share one output line, joined by a
        // semicolon.
        store->SetString("W_1", R"({"allFactoryAreas":[{"factoryID":0,"unlocked":1,"productionLevel":-50,)"
                                R"("sellCostLevel":1},{"factoryID":1,"unlocked":1,"productionLevel":1,)"
                                R"("sellCostLevel":100000}],"cash":"250"})");
        // This record is in range and must add no line, which the final getline checks.
        store->SetString("W_2", R"({"allFactoryAreas":[{"factoryID":1,"productionLevel":5}],"cash":"1"})");
    }
    const Outcome check = Save({"check", "--save", folder.path()});
    EXPECT_EQ(check.code, 1);
    std::istringstream lines(check.out);
    std::string general, world, rest;
    std::getline(lines, general);
    std::getline(lines, world);
    EXPECT_EQ(general, R"(General: member "megaCoins" is NaN, out of range (loads as 0))");
    // The comparison stops just before the value that the second level loads as, because that
    // ceiling depends on the world's data and may change with it.
    EXPECT_EQ(
        world.rfind(R"(W_1: member "allFactoryAreas[0].productionLevel" is -50, out of range (loads as 1); )"
                    R"(member "allFactoryAreas[1].sellCostLevel" is 100000, out of range (loads as )",
                    0),
        0u)
        << world;
    EXPECT_FALSE(std::getline(lines, rest)) << check.out;
}

TEST(SaveCommand, CheckReadsTheMissionRecords) {
    SaveFolder folder;
    {
        platform::MemoryLog log;
        persistence::STOREFAULT fault;
        std::string detail;
        auto store = persistence::SqliteStore::Open(folder.path(), log, fault, detail);
        ASSERT_NE(store, nullptr) << detail;
        // A count is stored as text and may not be negative, so "-3" is reported with the path to
        // the member.
        store->SetString("Achievements_W1", R"({"achievements":[{"name":"A","l":1,"cv":"-3","a":"True",)"
                                            R"("c":"False","g":"5","listOrder":0}]})");
        // 1.5E+20 is more than a 64-bit integer can hold (about 9.2E+18) and is written with an
        // exponent, yet it must pass as a count.
        store->SetString("Achievements_W2", R"({"achievements":[{"name":"A","l":2,"cv":"1.5E+20","a":"True",)"
                                            R"("c":"True","g":"5","listOrder":3}]})");
        store->SetString("Achievements_W3", R"({"achievements":[{"name":"A","c":"maybe"}]})");
    }
    const Outcome check = Save({"check", "--save", folder.path()});
    EXPECT_EQ(check.code, 1);
    EXPECT_NE(check.out.find("Achievements_W1: /achievements/0/cv: expected a count from 0, got \"-3\"\n"),
              std::string::npos)
        << check.out;
    EXPECT_EQ(check.out.find("Achievements_W2"), std::string::npos) << check.out;
    EXPECT_NE(check.out.find("Achievements_W3: /achievements/0/c: "), std::string::npos) << check.out;
}

TEST(SaveCommand, RefusesMissingDamagedFilesAndBadArgumentsWithOneLine) {
    SaveFolder folder;
    const std::string damaged = folder.dir() + "/damaged.db";
    // The temporary stream is closed at the end of this statement, so the text is on disk before a
    // command opens the file.
    std::ofstream(damaged) << "this is no database, just some text long enough to be noticed";
    WriteClosedSave(folder.path());
    // Both files must exist by now, or creating them would itself count as a change.
    const auto before = folder.Contents();

    const struct {
        const char* name;
        Args args;
    } cases[] = {
        {"missing file", {"keys", "--save", folder.dir() + "/none.db"}},
        {"damaged file", {"check", "--save", damaged}},
        {"damaged file, get", {"get", "W_1", "--save", damaged}},
        {"a folder", {"keys", "--save", folder.dir()}},
        {"no action", {"--save", folder.path()}},
        {"unknown action", {"set", "W_1", "--save", folder.path()}},
        {"get without key", {"get", "--save", folder.path()}},
        {"keys with a stray word", {"keys", "extra", "--save", folder.path()}},
        {"--save without a path", {"keys", "--save"}},
        {"unknown option", {"keys", "--write", "--save", folder.path()}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Outcome run = Save(c.args);
        EXPECT_EQ(run.code, 2);
        EXPECT_EQ(run.out, "");
        // Needed before the next check: with empty text, size() - 1 wraps around to npos, which is
        // also what find returns, and the comparison would pass.
        ASSERT_FALSE(run.err.empty());
        // The first line break must be the last character, which means exactly one complete line.
        EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << run.err;
    }
    EXPECT_EQ(folder.Contents(), before) << "nothing created, moved or changed";
}

TEST(SaveCommand, IsReachableFromTheSimProgram) {
    SaveFolder folder;
    WriteClosedSave(folder.path());
    // The path is quoted because popen hands the command to a shell.
    const std::string command = std::string(FERRO_SIM_PATH) + " save get W_1 --save '" + folder.path() + "'";
    FILE* pipe = popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string out;
    char chunk[256];
    std::size_t n;
    while ((n = fread(chunk, 1, sizeof chunk, pipe)) > 0) out.append(chunk, n);
    // pclose returns a wait status, not the exit code, so it is taken apart with the macros below.
    const int status = pclose(pipe);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(out, "{\"allFactoryAreas\":[],\"cash\":\"250\",\"prestige\":0,\"order\":3}\n");
}

// A world record the game could not read survives the game's next save-all as a kept copy, which
// the check lists without counting it as a bad record.
TEST(SaveCommand, ADamagedRecordIsKeptByThePlayAndListedByTheCheck) {
    SaveFolder folder;
    // The level is a string here where the other records have a number, which makes the record
    // unreadable for the game.
    const std::string damaged =
        R"({"allFactoryAreas":[{"factoryID":0,"unlocked":1,"productionLevel":"417"}],"cash":"1604"})";
    {
        platform::MemoryLog log;
        persistence::STOREFAULT fault;
        std::string detail;
        auto store = persistence::SqliteStore::Open(folder.path(), log, fault, detail);
        ASSERT_NE(store, nullptr) << detail;
        store->SetString("GDPR", "True");
        store->SetString("W_1", damaged);
    }
    // With no bot playing, the run only loads the world, lets a minute pass and saves, which is
    // enough to replace W_1.
    const Outcome play = ferro::test_support::RunCommand(
        ferro::sim::RunPlay, {"--world", "1", "--minutes", "1", "--bot", "none", "--save", folder.path()});
    ASSERT_EQ(play.code, 0) << play.err;

    const Outcome keys = Save({"keys", "--save", folder.path()});
    std::string copy;
    std::istringstream lines(keys.out);
    // Only the start of the copy's name is fixed, so the full key is taken from the listing and
    // used in the checks below.
    for (std::string key; std::getline(lines, key);)
        if (key.rfind("W_1.damaged-", 0) == 0) copy = key;
    ASSERT_FALSE(copy.empty()) << keys.out;
    // The copy must equal the stored text exactly; the line break is added by get.
    EXPECT_EQ(Save({"get", copy, "--save", folder.path()}).out, damaged + "\n");

    const Outcome check = Save({"check", "--save", folder.path()});
    EXPECT_EQ(check.code, 0) << check.out;
    EXPECT_EQ(check.out, "kept: " + copy + " (damaged record of W_1)\nok\n");
}
