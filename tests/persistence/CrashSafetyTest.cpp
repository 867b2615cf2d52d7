// Kills a writing process at random moments and checks that the save it leaves behind always opens,
// holds only complete records, and holds every save-all whole or not at all.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <random>
#include <string>
#include <vector>

#include "TempFolder.h"
#include "persistence/SaveLocation.h"
#include "persistence/SqliteStore.h"
#include "platform/MemoryStore.h"

extern char** environ;

using namespace ferro;
namespace fs = std::filesystem;

namespace {

const char* const kPathVariable = "FERRO_CRASH_SAVE";
const char* const kPipeVariable = "FERRO_CRASH_PIPE";
const char* const kWriterTest = "CrashSafety.DISABLED_WriteUntilKilled";

// The keys of one save-all with the rough size of each record.
struct BatchKey {
    const char* key;
    int size;
};
const BatchKey kBatch[] = {
    {"W_1", 3000},         {"General", 120},    {"Settings", 150},
    {"IdleTimer_W1", 200}, {"Workers_W1", 700}, {"Achievements_W1", 1600},
};
const char* const kFrameKey = "HarbourOrder_Harbour_W1";
const char* const kSingleKey = "Tut_W1";

// The record carries its own length so that a value cut short cannot pass for a whole one.
std::string Record(const std::string& pKey, int pSize, int pSeq) {
    const int padLength = pSize + (pSeq * 37) % 400;
    nlohmann::ordered_json record;
    record["seq"] = pSeq;
    record["key"] = pKey;
    record["padLength"] = padLength;
    record["pad"] = std::string(static_cast<std::size_t>(padLength), static_cast<char>('a' + pSeq % 26));
    return record.dump();
}

// The sequence number of a complete record, or -1.
int SeqOf(const std::string& pKey, const std::string& pValue, std::string& pProblem) {
    const nlohmann::json record = nlohmann::json::parse(pValue, nullptr, false);
    if (record.is_discarded() || !record.is_object()) {
        pProblem = pKey + " is not complete JSON: " + pValue.substr(0, 80);
        return -1;
    }
    const auto seq = record.find("seq");
    const auto length = record.find("padLength");
    const auto pad = record.find("pad");
    if (seq == record.end() || !seq->is_number_integer() || length == record.end() || pad == record.end() ||
        !pad->is_string() || !length->is_number_integer() ||
        pad->get<std::string>().size() != length->get<std::size_t>() || record.value("key", "") != pKey) {
        pProblem = pKey + " is not a whole record";
        return -1;
    }
    return seq->get<int>();
}

void Send(int pFd, const std::string& pLine) {
    const std::string line = pLine + "\n";
    if (write(pFd, line.data(), line.size()) < 0) _exit(4);
}

// What the writer told the parent before it died.
struct Acknowledged {
    bool ready = false;
    int batch = 0;   // last save-all whose commit returned
    int single = 0;  // last single record write that returned
};

void TakeLines(std::string& pBuffer, Acknowledged& pAck) {
    std::size_t end;
    while ((end = pBuffer.find('\n')) != std::string::npos) {
        const std::string line = pBuffer.substr(0, end);
        pBuffer.erase(0, end + 1);
        if (line == "ready") pAck.ready = true;
        if (line.size() > 2 && line[0] == 'c') pAck.batch = std::atoi(line.c_str() + 2);
        if (line.size() > 2 && line[0] == 's') pAck.single = std::atoi(line.c_str() + 2);
    }
}

// Reads from the pipe until the deadline, or until the writer is ready when pUntilReady.
// False when the pipe closed.
bool ReadFor(int pFd, std::chrono::milliseconds pTime, bool pUntilReady, std::string& pBuffer,
             Acknowledged& pAck) {
    const auto deadline = std::chrono::steady_clock::now() + pTime;
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) return true;
        pollfd p{pFd, POLLIN, 0};
        if (poll(&p, 1, static_cast<int>(left.count())) <= 0) continue;
        char chunk[512];
        const ssize_t n = read(pFd, chunk, sizeof chunk);
        if (n <= 0) return false;
        pBuffer.append(chunk, static_cast<std::size_t>(n));
        TakeLines(pBuffer, pAck);
        if (pUntilReady && pAck.ready) return true;
    }
}

struct Observed {
    int batch = 0;
    int single = 0;
};

// Checks every value of a save and the all-or-nothing rule for the save-all keys.
void CheckSave(const platform::KeyValueStore& pStore, Observed& pSeen) {
    for (const std::string& key : pStore.Keys()) {
        const nlohmann::json value = nlohmann::json::parse(pStore.GetString(key), nullptr, false);
        EXPECT_FALSE(value.is_discarded()) << key << " holds " << pStore.GetString(key).substr(0, 80);
    }
    std::string problem;
    int batchSeq = -1;
    for (const BatchKey& k : kBatch) {
        if (!pStore.HasKey(k.key)) {
            EXPECT_EQ(pSeen.batch, 0) << k.key << " vanished after a save-all had landed";
            batchSeq = 0;
            continue;
        }
        const int seq = SeqOf(k.key, pStore.GetString(k.key), problem);
        ASSERT_GE(seq, 0) << problem;
        if (batchSeq == -1) batchSeq = seq;
        EXPECT_EQ(seq, batchSeq) << k.key << " belongs to another save-all";
    }
    EXPECT_GE(batchSeq, pSeen.batch) << "the save went back in time";
    pSeen.batch = batchSeq;

    if (pStore.HasKey(kSingleKey)) {
        const int seq = SeqOf(kSingleKey, pStore.GetString(kSingleKey), problem);
        ASSERT_GE(seq, 0) << problem;
        EXPECT_GE(seq, pSeen.single);
        pSeen.single = seq;
    }
    if (pStore.HasKey(kFrameKey)) {
        const nlohmann::json frame = nlohmann::json::parse(pStore.GetString(kFrameKey), nullptr, false);
        EXPECT_TRUE(frame.is_object() && frame.contains("startDuration") &&
                    frame["startDuration"].is_number());
    }
}

}  // namespace

// Run only by the test below, in a child process that it kills.
TEST(CrashSafety, DISABLED_WriteUntilKilled) {
    const char* path = std::getenv(kPathVariable);
    const char* pipeText = std::getenv(kPipeVariable);
    if (path == nullptr || pipeText == nullptr)
        GTEST_SKIP() << "only started by CrashSafety.SurvivesKillsAtRandomMoments";
    const int fd = std::atoi(pipeText);
    alarm(120);  // never outlive a parent that failed to kill us

    platform::MemoryLog log;
    persistence::STOREFAULT fault;
    std::string detail;
    auto store = persistence::SqliteStore::Open(path, log, fault, detail);
    if (store == nullptr) {
        Send(fd, "open failed: " + detail);
        _exit(3);
    }
    // Carry on from what was saved so that sequence numbers only grow across runs.
    std::string problem;
    int seq = store->HasKey("W_1") ? SeqOf("W_1", store->GetString("W_1"), problem) : 0;
    if (seq < 0) _exit(5);
    Send(fd, "ready");
    char frame[64];
    for (;;) {
        ++seq;
        {
            platform::StoreBatch batch(*store);
            for (const BatchKey& k : kBatch) store->SetString(k.key, Record(k.key, k.size, seq));
        }
        Send(fd, "c " + std::to_string(seq));
        for (int f = 0; f < 4; ++f) {
            std::snprintf(frame, sizeof frame, "{\"startDuration\":%d.%03d}", seq % 120, f * 250 + 17);
            store->SetString(kFrameKey, frame);
        }
        store->SetString(kSingleKey, Record(kSingleKey, 400, seq));
        Send(fd, "s " + std::to_string(seq));
        store->SetInt("Session", seq);
    }
}

TEST(CrashSafety, SurvivesKillsAtRandomMoments) {
    const test_support::TempFolder folder("ferrodale-crash");
    ASSERT_FALSE(folder.dir().empty());
    const std::string path = folder.path();

    const unsigned seed = 20261223;
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> delayMs(3, 40);
    Observed seen;
    int killsAfterCommits = 0;
    const int kRounds = 60;

    for (int round = 0; round < kRounds && !HasFatalFailure(); ++round) {
        SCOPED_TRACE("round " + std::to_string(round) + ", seed " + std::to_string(seed));
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        fcntl(fds[0], F_SETFD, FD_CLOEXEC);

        // Everything the child needs is built before the fork.
        std::vector<std::string> envText;
        for (char** e = environ; *e != nullptr; ++e) envText.emplace_back(*e);
        envText.push_back(std::string(kPathVariable) + "=" + path);
        envText.push_back(std::string(kPipeVariable) + "=" + std::to_string(fds[1]));
        std::vector<char*> envp;
        for (std::string& e : envText) envp.push_back(e.data());
        envp.push_back(nullptr);
        std::string filter = std::string("--gtest_filter=") + kWriterTest;
        std::string alsoDisabled = "--gtest_also_run_disabled_tests";
        std::string self = "/proc/self/exe";
        char* argv[] = {self.data(), filter.data(), alsoDisabled.data(), nullptr};
        const int devNull = open("/dev/null", O_WRONLY | O_CLOEXEC);

        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            dup2(devNull, STDOUT_FILENO);
            execve("/proc/self/exe", argv, envp.data());
            _exit(127);
        }
        close(fds[1]);
        close(devNull);

        std::string buffer;
        Acknowledged ack;
        const bool alive = ReadFor(fds[0], std::chrono::seconds(30), true, buffer, ack);
        if (alive && ack.ready)
            ReadFor(fds[0], std::chrono::milliseconds(delayMs(random)), false, buffer, ack);
        kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ReadFor(fds[0], std::chrono::seconds(5), false, buffer, ack);  // the pipe ends with the child
        close(fds[0]);
        ASSERT_TRUE(ack.ready) << "the writer did not start: " << buffer;
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
            << "the writer ended by itself: " << status;
        if (ack.batch > 0) ++killsAfterCommits;
        const int before = seen.batch;

        // First through the read-only path the tools use, which leaves the killed state as it is.
        platform::MemoryStore snapshot;
        std::string detail;
        ASSERT_EQ(persistence::SqliteStore::ReadSnapshot(path, snapshot, detail),
                  persistence::STOREFAULT::NONE)
            << detail;
        CheckSave(snapshot, seen);
        // Everything whose commit had returned is there; at most the save-all under way is extra.
        EXPECT_GE(seen.batch, ack.batch);
        EXPECT_LE(seen.batch, std::max(ack.batch, before) + 1);
        EXPECT_GE(seen.single, ack.single);

        // Every other round the game itself opens the killed save; otherwise the next writer does.
        if (round % 2 == 0) {
            platform::MemoryLog log;
            persistence::OpenResult opened = persistence::OpenSaveStore(path, log);
            ASSERT_TRUE(opened.persistent) << opened.message;
            EXPECT_TRUE(log.lines.empty()) << log.lines.front().text;
            Observed again = seen;
            CheckSave(*opened.store, again);
            EXPECT_EQ(again.batch, seen.batch);
            EXPECT_EQ(opened.store->Keys(), snapshot.Keys());
        }
        for (const auto& entry : fs::directory_iterator(folder.dir()))
            EXPECT_EQ(entry.path().filename().string().find("damaged"), std::string::npos);
    }
    EXPECT_GE(killsAfterCommits, kRounds / 2) << "most kills should land while save-alls are being written";
}
