/*
 * Checks the SQLite save store at two levels. SqliteStore is tested for its values, nested
 * batches, statement counts and behaviour when a write fails; OpenSaveStore is tested for what it
 * hands the game for a path: the file store, a fresh file after moving an unusable one aside, or a
 * store in memory that reports itself as not persistent. Tests about a run that ends abruptly fork
 * a child that leaves through _exit, so no destructor closes the database. Some tests change
 * process-wide state such as limits, signals or environment variables, and restore it before they
 * end.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <sstream>

#include "TempFolder.h"
#include "core/App.h"
#include "persistence/SaveLocation.h"
#include "persistence/SqliteStore.h"
#include "platform/MemoryStore.h"

using namespace ferro;
namespace fs = std::filesystem;

namespace {

// 2026-12-23 20:45:00 UTC.
constexpr std::int64_t kDamageUtcTicks = platform::kUnixEpochTicks + 1798058700LL * platform::kTicksPerSecond;

// A folder per test for the store's files.
class TempDir : public test_support::TempFolder {
  public:
    TempDir() : TempFolder("ferrodale-store") {}
};

// A file that cannot be opened reads as an empty string, just like an empty file. Comparisons
// against known content therefore also prove that the file exists.
std::string ReadBytes(const std::string& pPath) {
    std::ifstream in(pPath, std::ios::binary);
    std::ostringstream all;
    all << in.rdbuf();
    return all.str();
}

// Replaces any earlier content. The folder must exist already, and the stream closes on return, so
// the caller can open the file at once.
void WriteBytes(const std::string& pPath, const std::string& pBytes) {
    std::ofstream out(pPath, std::ios::binary | std::ios::trunc);
    out << pBytes;
}

// Expects a clean open but still returns null on failure, since EXPECT does not stop the test;
// callers assert on the result. The store goes on logging to pLog after this call, so the log must
// outlive it.
std::unique_ptr<persistence::SqliteStore> OpenOrFail(const std::string& pPath, platform::Log& pLog) {
    // Starts as a fault, so the NONE check below proves that Open sets it on success.
    persistence::STOREFAULT fault = persistence::STOREFAULT::IO;
    std::string detail;
    auto store = persistence::SqliteStore::Open(pPath, pLog, fault, detail);
    EXPECT_NE(store, nullptr) << detail;
    EXPECT_EQ(fault, persistence::STOREFAULT::NONE);
    return store;
}

// Makes a database through SQLite itself, for fixtures the store did not write.
void MakeDatabase(const std::string& pPath, const char* pSql) {
    sqlite3* db = nullptr;
    // ASSERT returns from this helper, not from the calling test, which is also why the helper
    // must return void.
    ASSERT_EQ(sqlite3_open(pPath.c_str(), &db), SQLITE_OK);
    // One call runs all the statements in pSql, separated by semicolons.
    ASSERT_EQ(sqlite3_exec(db, pSql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    sqlite3_close(db);
}

// Permission bits do not stop root, so as root the body runs in a child that has given up root.
void RunWithoutRoot(const std::function<void()>& pBody) {
    if (geteuid() != 0) {
        pBody();
        return;
    }
    // The child gets a copy of the test's memory, so failures it records are invisible to the
    // parent. The exit code carries the outcome back.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The group must go first: after setuid the process no longer has the right to change it.
        // Code 77 tells a failed switch apart from failed expectations, which give 1.
        if (setgid(65534) != 0 || setuid(65534) != 0) _exit(77);
        pBody();
        // _exit skips destructors and exit handlers, so the child does not clean up folders that
        // the parent still uses.
        _exit(testing::Test::HasFailure() ? 1 : 0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    // The skip returns from this helper alone, so a caller with more checks must ask IsSkipped()
    // afterwards.
    if (WEXITSTATUS(status) == 77)
        GTEST_SKIP() << "running as root and cannot switch to an unprivileged user";
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the unprivileged part failed (its output is above)";
}

// Lets other users list and enter the folder but not write to it, so a body that has given up root
// can still reach the files inside.
void OpenToEveryone(const std::string& pPath) {
    std::error_code ec;
    fs::permissions(pPath,
                    fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                        fs::perms::others_read | fs::perms::others_exec,
                    ec);
}

}  // namespace

// The file store must answer every read exactly as the in-memory store does after the same writes.
TEST(SqliteStore, AnswersLikeTheMemoryStore) {
    TempDir dir;
    platform::MemoryLog log;
    auto store = OpenOrFail(dir.File("save.db"), log);
    ASSERT_NE(store, nullptr);
    platform::MemoryStore memory;

    // kind selects the field that counts: text for 's', number for 'i', neither for 'd'.
    struct Write {
        char kind;  // 's' set string, 'i' set int, 'd' delete
        std::string key;
        std::string text;
        int number;
    };
    // The rows aim at places where a database could differ from a map: a number stored as text, a
    // key that changes type, an empty value, quotes and SQL in a key, and deletes of absent keys.
    // The lowest int is written as a subtraction because 2147483648 does not fit an int literal.
    // The last row passes explicit lengths, since a plain literal would end at its first zero
    // byte.
    const std::vector<Write> writes = {
        {'s', "Settings", "{\"music\":\"True\"}", 0},
        {'i', "Session", "", 41},
        {'i', "Session", "", 42},
        {'s', "Digits", "5", 0},
        {'i', "Negative", "", -2147483647 - 1},
        {'s', "Empty", "", 0},
        {'s', "a'; DROP TABLE kv; --", "\"quoted\" ' value", 0},
        {'s', "Ünïcode_W1", "väl\xc3\xbc\n\ttabs", 0},
        {'s', "Replaced", "first", 0},
        {'i', "Replaced", "", 7},
        {'s', "Gone", "soon", 0},
        {'d', "Gone", "", 0},
        {'d', "NeverThere", "", 0},
        {'s', std::string("nul\0inside", 10), std::string("a\0b", 3), 0},
    };
    for (const Write& w : writes) {
        // Both stores get the same calls through the shared interface. The casts give the list a
        // single element type.
        for (platform::KeyValueStore* s : {static_cast<platform::KeyValueStore*>(store.get()),
                                           static_cast<platform::KeyValueStore*>(&memory)}) {
            if (w.kind == 's') s->SetString(w.key, w.text);
            if (w.kind == 'i') s->SetInt(w.key, w.number);
            if (w.kind == 'd') s->DeleteKey(w.key);
        }
    }

    // Comparing vectors makes the order of the keys part of the contract, not just the set.
    EXPECT_EQ(store->Keys(), memory.Keys());
    std::vector<std::string> probes = memory.Keys();
    // One key that was written and then deleted, and one that never existed, must both answer as
    // absent.
    probes.push_back("Gone");
    probes.push_back("Missing");
    for (const std::string& key : probes) {
        SCOPED_TRACE(key);
        EXPECT_EQ(store->HasKey(key), memory.HasKey(key));
        EXPECT_EQ(store->GetString(key), memory.GetString(key));
        // With a fallback, a stored empty string can be told from an absent key.
        EXPECT_EQ(store->GetString(key, "fallback"), memory.GetString(key, "fallback"));
        // This runs for text keys too, so reading a string as an int must also agree between the
        // stores.
        EXPECT_EQ(store->GetInt(key, -7), memory.GetInt(key, -7));
    }
    EXPECT_TRUE(store->IsPersistent());
    EXPECT_TRUE(log.lines.empty());
}

TEST(SqliteStore, ReopeningKeepsEveryValueAndLeavesNoLogBehind) {
    TempDir dir;
    const std::string path = dir.File("save.db");
    platform::MemoryLog log;
    {
        auto store = OpenOrFail(path, log);
        ASSERT_NE(store, nullptr);
        store->SetString("General", "{\"megaCoins\":\"12.5\",\"stars\":\"3\",\"cWorld\":2,\"cLevel\":1}");
        store->SetInt("Session", 9);
        // Declared after the store and so destroyed before it: the batch commits while the store
        // is still open, then the store closes.
        platform::StoreBatch batch(*store);
        store->SetString("W_2", "{\"cash\":\"100\"}");
        // Deleting and setting one key inside a batch must take effect in that order, leaving the
        // new value.
        store->DeleteKey("General");
        store->SetString("General", "{\"cWorld\":2}");
    }
    // These are SQLite's write-ahead log and its shared index. A clean close of the last
    // connection folds the log into the database and removes both.
    EXPECT_FALSE(fs::exists(path + "-wal"));
    EXPECT_FALSE(fs::exists(path + "-shm"));

    auto store = OpenOrFail(path, log);
    ASSERT_NE(store, nullptr);
    EXPECT_EQ(store->Keys(), (std::vector<std::string>{"General", "Session", "W_2"}));
    EXPECT_EQ(store->GetString("General"), "{\"cWorld\":2}");
    EXPECT_EQ(store->GetInt("Session", 0), 9);
    EXPECT_EQ(store->GetString("W_2"), "{\"cash\":\"100\"}");
}

// Another reader sees a batch only once its outermost group commits.
TEST(SqliteStore, NestedBatchesLandTogetherWhenTheOutermostCommits) {
    TempDir dir;
    const std::string path = dir.File("save.db");
    platform::MemoryLog log;
    auto store = OpenOrFail(path, log);
    ASSERT_NE(store, nullptr);
    // Reads the file afresh into a separate memory store, so it sees what is committed and nothing
    // of the writer's open batch.
    auto seen = [&](const std::string& pKey) {
        platform::MemoryStore snapshot;
        std::string detail;
        EXPECT_EQ(persistence::SqliteStore::ReadSnapshot(path, snapshot, detail),
                  persistence::STOREFAULT::NONE)
            << detail;
        return snapshot.HasKey(pKey);
    };

    store->BeginBatch();
    store->SetString("W_1", "outer");
    store->BeginBatch();
    store->SetString("Settings", "inner");
    // Two batches were begun, so this commit closes the inner one and nothing reaches the file
    // yet. The second commit below makes both keys visible together.
    store->CommitBatch();
    EXPECT_FALSE(seen("Settings"));
    EXPECT_FALSE(seen("W_1"));
    EXPECT_EQ(store->GetString("Settings"), "inner");  // the writer reads its own batch
    store->CommitBatch();
    EXPECT_TRUE(seen("Settings"));
    EXPECT_TRUE(seen("W_1"));

    // A stray commit outside any batch changes nothing.
    store->CommitBatch();
    // Had the stray commit upset the nesting count, this single write would be left waiting in a
    // batch and the snapshot would miss it.
    store->SetString("Single", "1");
    EXPECT_TRUE(seen("Single"));
}

TEST(SqliteStore, ABatchNotCommittedWhenTheProcessEndsIsAbsent) {
    TempDir dir;
    const std::string path = dir.File("save.db");
    // The fork comes before this process opens a store, because an SQLite connection must not be
    // carried across a fork.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        platform::MemoryLog log;
        persistence::STOREFAULT fault;
        std::string detail;
        auto store = persistence::SqliteStore::Open(path, log, fault, detail);
        if (store == nullptr) _exit(3);
        // Written outside a batch, so it is committed on its own and must survive.
        store->SetString("Single", "kept");
        store->BeginBatch();
        store->SetString("W_1", "half a save");
        store->SetString("General", "half a save");
        // Overwrites a committed key inside the open batch, to show that the old value returns and
        // not just that new keys vanish.
        store->SetString("Single", "overwritten in the batch");
        _exit(0);  // no destructor: the batch is never committed
    }
    int status = 0;
    // The child must be gone before the file is opened again, or it could still hold the save.
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_EQ(WEXITSTATUS(status), 0);

    platform::MemoryLog log;
    auto store = OpenOrFail(path, log);
    ASSERT_NE(store, nullptr);
    EXPECT_EQ(store->Keys(), (std::vector<std::string>{"Single"}));
    EXPECT_EQ(store->GetString("Single"), "kept");
}

// A batch adds its begin and commit, and the two switches of the sync level around them.
TEST(SqliteStore, CountsOneStatementPerSingleWriteAndFourMorePerBatch) {
    TempDir dir;
    platform::MemoryLog log;
    auto store = OpenOrFail(dir.File("save.db"), log);
    ASSERT_NE(store, nullptr);
    // Opening the store may run statements of its own, so the test counts from here.
    const std::uint64_t start = store->statementCount();
    store->SetString("HarbourOrder_Harbour_W1", "{\"startDuration\":1.2345}");
    EXPECT_EQ(store->statementCount() - start, 1u);
    {
        platform::StoreBatch batch(*store);
        // The nested batch must add no statements, as only the outermost one begins and commits.
        platform::StoreBatch nested(*store);
        store->SetString("W_1", "{}");
        store->SetString("General", "{}");
        store->SetInt("Session", 1);
    }
    // One earlier single write, three writes in the batch and the four that surround it: 8 in all.
    EXPECT_EQ(store->statementCount() - start, 1u + 3u + 4u);
}

namespace {

// One way to spoil a save. make receives the path of the database and creates the file there,
// along with any log beside it.
struct DamageCase {
    const char* name;
    std::function<void(const std::string&)> make;
    bool withLog;  // a -wal file lies next to it
};

// Writes pRows values of 300 letters in one batch and closes the store on return, so the file is
// complete before a test cuts it. With 200 rows that is 60,000 bytes of values.
void FillValidSave(const std::string& pPath, int pRows) {
    platform::MemoryLog log;
    auto store = OpenOrFail(pPath, log);
    ASSERT_NE(store, nullptr);
    platform::StoreBatch batch(*store);
    for (int i = 0; i < pRows; ++i)
        store->SetString("Key_" + std::to_string(i), std::string(300, 'a' + i % 26));
}

}  // namespace

TEST(SaveLocation, MovesAnUnusableFileAsideUntouchedAndStartsAFreshSave) {
    const std::vector<DamageCase> cases = {
        {"random bytes",
         [](const std::string& p) {
             // The fixed seed gives the same bytes on each run, so a failure can be repeated.
             std::mt19937 random(7);
             std::string bytes(8192, '\0');
             for (char& c : bytes) c = static_cast<char>(random());
             WriteBytes(p, bytes);
         },
         false},
        {"text file", [](const std::string& p) { WriteBytes(p, "music=on\nsound=off\n"); }, false},
        {"truncated database",
         [](const std::string& p) {
             FillValidSave(p, 200);
             // The first half stays as it was, so the file still begins like a database and the
             // damage lies in what is missing.
             fs::resize_file(p, fs::file_size(p) / 2);
         },
         false},
        {"foreign database",
         [](const std::string& p) {
             // A sound SQLite database that holds other tables also counts as unusable. It is
             // moved aside instead of having save data added to it.
             MakeDatabase(p, "CREATE TABLE players(name TEXT); INSERT INTO players VALUES('x');");
         },
         false},
        {"kv table of another shape",
         [](const std::string& p) {
             // The table name alone is not enough; its columns must match too.
             MakeDatabase(p, "CREATE TABLE kv(a, b, c); INSERT INTO kv VALUES(1, 2, 3);");
         },
         false},
        {"garbage with a log beside it",
         [](const std::string& p) {
             WriteBytes(p, std::string(4096, 'x'));
             WriteBytes(p + "-wal", "not a log either");
         },
         true},
    };
    for (const DamageCase& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const std::string path = dir.File("save.db");
        c.make(path);
        // Both files are read before the open, to compare with what ends up at the new names.
        const std::string original = ReadBytes(path);
        const std::string originalLog = c.withLog ? ReadBytes(path + "-wal") : std::string();

        // OpenSaveStore is not given a clock, yet the moved file's name follows the one set here,
        // so this app must stay alive during the call.
        core::App app;
        // The player's local time is an hour ahead of UTC.
        app.SetClock(
            std::make_unique<platform::FakeClock>(kDamageUtcTicks, 3600 * platform::kTicksPerSecond));
        platform::MemoryLog log;
        persistence::OpenResult result = persistence::OpenSaveStore(path, log);
        ASSERT_NE(result.store, nullptr);
        EXPECT_TRUE(result.persistent);
        EXPECT_TRUE(result.message.empty());
        EXPECT_TRUE(result.store->Keys().empty());

        // The name uses local time: 20:45:00 UTC plus 3600 seconds is 21:45:00, hence 214500.
        const std::string moved = path + ".damaged-20261223-214500";
        EXPECT_EQ(ReadBytes(moved), original);
        if (c.withLog) {
            // The log keeps its suffix after the new name, so the moved pair still belongs
            // together.
            EXPECT_EQ(ReadBytes(moved + "-wal"), originalLog);
        }
        ASSERT_EQ(log.lines.size(), 1u);
        EXPECT_EQ(log.lines[0].level, platform::LogLevel::ERROR);
        EXPECT_NE(log.lines[0].text.find(path + " is damaged"), std::string::npos) << log.lines[0].text;
        EXPECT_NE(log.lines[0].text.find("moved it to " + moved), std::string::npos) << log.lines[0].text;

        // The fresh save works and survives a reopen.
        result.store->SetString("Settings", "{}");
        // Closes the file first; otherwise the reopen would find the save held by another store
        // and fall back to memory.
        result.store.reset();
        platform::MemoryLog again;
        persistence::OpenResult reopened = persistence::OpenSaveStore(path, again);
        EXPECT_TRUE(reopened.persistent);
        EXPECT_EQ(reopened.store->GetString("Settings"), "{}");
        EXPECT_TRUE(again.lines.empty());
    }
}

TEST(SaveLocation, ASecondDamagedSaveInTheSameSecondGetsACounter) {
    TempDir dir;
    const std::string path = dir.File("save.db");
    core::App app;
    // The clock stands still at offset 0, so all three moves ask for the same name, ending in
    // 204500.
    app.SetClock(std::make_unique<platform::FakeClock>(kDamageUtcTicks, 0));
    for (const char* content : {"first", "second", "third"}) {
        // Fills the file with the first letter of the word (f, s or t), which later identifies the
        // moved copies.
        WriteBytes(path, std::string(2048, content[0]));
        platform::MemoryLog log;
        // The result is destroyed at the end of each pass, closing the fresh save before the next
        // pass overwrites it.
        persistence::OpenResult result = persistence::OpenSaveStore(path, log);
        EXPECT_TRUE(result.persistent);
    }
    const std::string base = path + ".damaged-20261223-204500";
    // The first copy has no counter and the second gets -2. Checking all three contents shows that
    // no later move replaced an earlier copy.
    EXPECT_EQ(ReadBytes(base), std::string(2048, 'f'));
    EXPECT_EQ(ReadBytes(base + "-2"), std::string(2048, 's'));
    EXPECT_EQ(ReadBytes(base + "-3"), std::string(2048, 't'));
}

TEST(SaveLocation, AnEmptyFileOrAnEmptyDatabaseIsNotDamaged) {
    for (bool database : {false, true}) {
        TempDir dir;
        const std::string path = dir.File("save.db");
        if (database)
            MakeDatabase(path, "PRAGMA user_version=1;");
        else
            WriteBytes(path, "");
        platform::MemoryLog log;
        persistence::OpenResult result = persistence::OpenSaveStore(path, log);
        EXPECT_TRUE(result.persistent);
        EXPECT_TRUE(log.lines.empty());
        // Looks through the whole folder, so a moved file under any counter would be noticed.
        for (const auto& entry : fs::directory_iterator(dir.dir()))
            EXPECT_EQ(entry.path().filename().string().find("damaged"), std::string::npos) << entry.path();
        result.store->SetString("Settings", "{}");
        EXPECT_EQ(result.store->GetString("Settings"), "{}");
    }
}

TEST(SaveLocation, ASaveHeldByAnotherRunningCopyIsReadButNotWritten) {
    TempDir dir;
    const std::string path = dir.File("save.db");
    platform::MemoryLog firstLog;
    // Stays open until the reset further down; holding it is what makes the second open fall back.
    persistence::OpenResult first = persistence::OpenSaveStore(path, firstLog);
    ASSERT_TRUE(first.persistent);
    first.store->SetString("W_1", "{\"cash\":\"5\"}");

    platform::MemoryLog secondLog;
    persistence::OpenResult second = persistence::OpenSaveStore(path, secondLog);
    ASSERT_NE(second.store, nullptr);
    EXPECT_FALSE(second.persistent);
    EXPECT_FALSE(second.store->IsPersistent());
    EXPECT_EQ(second.message,
              "Progress cannot be saved: the save is in use by another running copy of the game");
    // The second store starts with a copy of the committed data, so the player sees the real
    // progress although it cannot be saved.
    EXPECT_EQ(second.store->GetString("W_1"), "{\"cash\":\"5\"}");
    ASSERT_EQ(secondLog.lines.size(), 1u);
    EXPECT_NE(secondLog.lines[0].text.find(path), std::string::npos);

    // Accepted by the second store in its own memory; the first store must not see it.
    second.store->SetString("W_1", "{\"cash\":\"999\"}");
    EXPECT_EQ(first.store->GetString("W_1"), "{\"cash\":\"5\"}");
    second.store.reset();
    // The first store must also be closed before the reopen, or that open would be refused the
    // file as well.
    first.store.reset();

    platform::MemoryLog log;
    persistence::OpenResult reopened = persistence::OpenSaveStore(path, log);
    EXPECT_TRUE(reopened.persistent);
    EXPECT_EQ(reopened.store->GetString("W_1"), "{\"cash\":\"5\"}");
}

TEST(SaveLocation, ASaveWhoseFolderCannotBeMadeLivesInMemory) {
    TempDir dir;
    // A regular file in the place of a parent folder stops the folder's creation even for root,
    // whom permission bits would not stop.
    WriteBytes(dir.File("blocker"), "a file where a folder should be");
    const std::string path = dir.File("blocker/ferrodale/save.db");
    platform::MemoryLog log;
    persistence::OpenResult result = persistence::OpenSaveStore(path, log);
    ASSERT_NE(result.store, nullptr);
    EXPECT_FALSE(result.persistent);
    EXPECT_FALSE(result.store->IsPersistent());
    EXPECT_EQ(result.message, "Progress cannot be saved: the save location is read-only");
    EXPECT_EQ(log.lines.size(), 1u);
    result.store->SetString("Settings", "{}");
    EXPECT_EQ(result.store->GetString("Settings"), "{}");
    // Failing to make the folder must not remove or replace the file in its way.
    EXPECT_EQ(ReadBytes(dir.File("blocker")), "a file where a folder should be");
}

TEST(SaveLocation, AReadOnlySaveIsReadIntoMemoryAndLeftAsItWas) {
    struct Case {
        const char* name;
        bool lockFolder;
        bool lockFiles;
        bool killed;  // the last run ended without closing, leaving its log
    };
    // Locking the folder alone must be enough, as SQLite creates its log beside the database. The
    // killed case is the hardest: the values may still sit in the log and must be read without
    // creating or changing a file.
    const Case cases[] = {
        {"read-only folder", true, false, false},
        {"read-only folder and files after a kill", true, true, true},
        {"read-only file", false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const std::string folder = dir.File("data");
        fs::create_directory(folder);
        const std::string path = folder + "/save.db";
        if (c.killed) {
            // The child writes two values and leaves without closing the store, so the -wal file
            // stays behind as after a kill.
            const pid_t child = fork();
            ASSERT_GE(child, 0);
            if (child == 0) {
                platform::MemoryLog log;
                persistence::STOREFAULT fault;
                std::string detail;
                auto store = persistence::SqliteStore::Open(path, log, fault, detail);
                if (store == nullptr) _exit(3);
                store->SetString("W_1", "{\"cash\":\"77\"}");
                store->SetInt("Session", 4);
                _exit(0);
            }
            int status = 0;
            ASSERT_EQ(waitpid(child, &status, 0), child);
            ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
            // Without a log left over, this case would not test reading one, so the test stops
            // here.
            ASSERT_TRUE(fs::exists(path + "-wal"));
        } else {
            platform::MemoryLog log;
            auto store = OpenOrFail(path, log);
            ASSERT_NE(store, nullptr);
            store->SetString("W_1", "{\"cash\":\"77\"}");
            store->SetInt("Session", 4);
        }
        OpenToEveryone(dir.dir());
        for (const auto& entry : fs::directory_iterator(folder)) {
            const fs::perms read = fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read;
            const fs::perms write = fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write;
            // When the files are not locked they are made writable for everyone, so the folder's
            // permissions remain the one obstacle.
            fs::permissions(entry.path(), c.lockFiles ? read : read | write);
        }
        if (c.lockFolder)
            fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                        fs::perms::group_exec | fs::perms::others_read |
                                        fs::perms::others_exec);
        else
            OpenToEveryone(folder);
        // Taken after the setup and before the open, to prove that reading the save changes no
        // byte of it.
        const std::string before = ReadBytes(path);

        RunWithoutRoot([&] {
            platform::MemoryLog log;
            persistence::OpenResult result = persistence::OpenSaveStore(path, log);
            ASSERT_NE(result.store, nullptr);
            EXPECT_FALSE(result.persistent);
            EXPECT_EQ(result.message, "Progress cannot be saved: the save location is read-only");
            EXPECT_EQ(result.store->GetString("W_1"), "{\"cash\":\"77\"}");
            EXPECT_EQ(result.store->GetInt("Session", 0), 4);
            EXPECT_EQ(log.lines.size(), 1u);
        });
        // If root could not be given up, the body never ran, and the checks below would prove
        // nothing.
        if (testing::Test::IsSkipped()) return;
        EXPECT_EQ(ReadBytes(path), before);
        EXPECT_FALSE(fs::exists(path + "-shm"));
        // A log left by the killed run must still be there, and the other cases must not have
        // gained one.
        EXPECT_EQ(fs::exists(path + "-wal"), c.killed);
        // Gives the owner write access again, without which the folder's contents could not be
        // deleted.
        fs::permissions(folder, fs::perms::owner_all, fs::perm_options::add);
    }
}

// The disk filling up while playing must not stop the game or lose what it holds in memory.
TEST(SqliteStore, AWriteThatFailsWhilePlayingCarriesOnInMemory) {
    TempDir dir;
    const std::string path = dir.File("save.db");
    platform::MemoryLog log;
    auto store = OpenOrFail(path, log);
    ASSERT_NE(store, nullptr);
    store->SetString("Settings", "{\"music\":\"True\"}");
    store->SetInt("Session", 3);

    // A file size limit makes the next big write fail the way a full disk does.
    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    // Passing the size limit raises SIGXFSZ, which ends the process by default. With the signal
    // ignored, the write returns an error that SQLite can report.
    void (*previous)(int) = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    // Lowers the soft limit alone, so it can be raised again without privileges. At 256 KiB it is
    // far below the 1 MiB value written next.
    small.rlim_cur = 256 * 1024;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);

    const std::string big(1024 * 1024, 'w');
    store->BeginBatch();
    store->SetString("General", "{\"cWorld\":1}");
    store->SetString("W_1", big);
    // A delete inside the failing batch must also hold in memory, although the file keeps the key.
    store->DeleteKey("Session");
    store->CommitBatch();
    // Sent after the failure, to show that later writes go to memory without a second log line.
    store->SetString("HarbourOrder_Harbour_W1", "{\"startDuration\":2.5}");

    // The limit and the signal handler are restored before any check, since a failing ASSERT would
    // leave them in place for later tests.
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previous);

    EXPECT_FALSE(store->IsPersistent());
    EXPECT_EQ(store->PersistenceMessage().rfind("Progress cannot be saved: ", 0), 0u)
        << store->PersistenceMessage();
    // Committed before the failure and not part of the batch, so the switch to memory must carry
    // over what the file already held.
    EXPECT_EQ(store->GetString("Settings"), "{\"music\":\"True\"}");
    EXPECT_EQ(store->GetString("General"), "{\"cWorld\":1}");
    EXPECT_EQ(store->GetString("W_1"), big);
    EXPECT_FALSE(store->HasKey("Session"));
    EXPECT_EQ(store->GetString("HarbourOrder_Harbour_W1"), "{\"startDuration\":2.5}");
    ASSERT_EQ(log.lines.size(), 1u) << "logged once, not on every write";
    EXPECT_NE(log.lines[0].text.find(path), std::string::npos);
    store.reset();

    // What was committed before the failure is intact; the lost batch left nothing half-written.
    platform::MemoryLog again;
    auto reopened = OpenOrFail(path, again);
    ASSERT_NE(reopened, nullptr);
    // Session is back with its value 3 because its delete was in the lost batch. General, W_1 and
    // the later harbour write never reached the file.
    EXPECT_EQ(reopened->Keys(), (std::vector<std::string>{"Session", "Settings"}));
    EXPECT_EQ(reopened->GetInt("Session", 0), 3);
}

TEST(SaveLocation, DefaultPathFollowsTheDataHome) {
    struct Case {
        const char* dataHome;  // null: unset
        const char* home;
        const char* expected;
    };
    // An absolute data home wins. An empty, unset or relative one falls back to .local/share under
    // the home folder, and with neither variable set the path is empty.
    const Case cases[] = {
        {"/xdg", "/home/p", "/xdg/ferrodale/save.db"},
        {"", "/home/p", "/home/p/.local/share/ferrodale/save.db"},
        {nullptr, "/home/p", "/home/p/.local/share/ferrodale/save.db"},
        {"relative/data", "/home/p", "/home/p/.local/share/ferrodale/save.db"},
        {nullptr, nullptr, ""},
    };
    const char* keptData = std::getenv("XDG_DATA_HOME");
    const char* keptHome = std::getenv("HOME");
    // setenv may invalidate the pointers from getenv, so the texts are copied. Afterwards the
    // pointers serve only to tell unset from empty.
    const std::string savedData = keptData != nullptr ? keptData : "";
    const std::string savedHome = keptHome != nullptr ? keptHome : "";
    // Null unsets the variable while "" sets it to empty; the table has a row for both.
    auto put = [](const char* pName, const char* pValue) {
        if (pValue != nullptr)
            setenv(pName, pValue, 1);
        else
            unsetenv(pName);
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        put("XDG_DATA_HOME", c.dataHome);
        put("HOME", c.home);
        EXPECT_EQ(persistence::SaveLocation::DefaultPath(), c.expected);
        std::string path, error;
        // An explicit path needs neither variable, so it works on the last row as well.
        EXPECT_EQ(persistence::SaveLocation::FromArguments({"--save", "/tmp/x.db"}, path, error), true);
        EXPECT_EQ(path, "/tmp/x.db");
        // Without --save the default path is used, so this succeeds just when there is one.
        EXPECT_EQ(persistence::SaveLocation::FromArguments({"--fps"}, path, error), *c.expected != '\0');
        if (*c.expected != '\0') {
            EXPECT_EQ(path, c.expected);
        }
        // --save as the last argument has no value to take, which is an error whatever the
        // environment holds.
        EXPECT_FALSE(persistence::SaveLocation::FromArguments({"keys", "--save"}, path, error));
        EXPECT_EQ(error, "--save needs a path");
    }
    // A variable that was unset before is unset again, not left as an empty string.
    put("XDG_DATA_HOME", keptData != nullptr ? savedData.c_str() : nullptr);
    put("HOME", keptHome != nullptr ? savedHome.c_str() : nullptr);
}

TEST(SaveLocation, OpeningCreatesTheFolders) {
    TempDir dir;
    // Two levels, data and ferrodale, are missing, so creating just the last folder would not do.
    const std::string path = dir.File("data/ferrodale/save.db");
    platform::MemoryLog log;
    persistence::OpenResult result = persistence::OpenSaveStore(path, log);
    EXPECT_TRUE(result.persistent);
    result.store->SetInt("Session", 1);
    result.store.reset();
    EXPECT_TRUE(fs::is_regular_file(path));
}
