#include "persistence/DamageKeepingStore.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/App.h"
#include "persistence/RecordCheck.h"
#include "persistence/Records.h"
#include "persistence/TimerRecords.h"
#include "platform/Clock.h"
#include "platform/Log.h"
#include "platform/MemoryStore.h"

using namespace ferro;
using persistence::DamageKeepingStore;

namespace {

// 2026-12-25 11:30:00 UTC on the game's clock.
constexpr std::int64_t kChristmas = platform::kUnixEpochTicks + 1'798'198'200LL * platform::kTicksPerSecond;

class DamageKeepingStoreTest : public ::testing::Test {
  protected:
    DamageKeepingStoreTest() {
        auto memory = std::make_unique<platform::MemoryStore>();
        memory_ = memory.get();
        auto log = std::make_unique<platform::MemoryLog>();
        log_ = log.get();
        app_.SetLog(std::move(log));
        auto clock = std::make_unique<platform::FakeClock>(kChristmas);
        app_.SetClock(std::move(clock));
        auto store = std::make_unique<DamageKeepingStore>(std::move(memory));
        store_ = store.get();
        app_.SetStore(std::move(store));
    }

    core::App app_;
    platform::MemoryStore* memory_ = nullptr;
    platform::MemoryLog* log_ = nullptr;
    DamageKeepingStore* store_ = nullptr;
};

const char* const kWorld =
    R"({"allFactoryAreas":[{"factoryID":1,"unlocked":1,"productionLevel":417}],"cash":"1604","prestige":1})";

// A record the game cannot read is copied aside before the game first writes over it or deletes
// it; the copy is the text as it was, and both keys are logged.
TEST_F(DamageKeepingStoreTest, UnreadableRecordsAreKeptBeforeTheFirstOverwrite) {
    const struct {
        const char* key;
        std::string stored;
        bool deleted;  // the game deletes the key instead of writing it
    } cases[] = {
        {"W_1", std::string(kWorld).replace(std::string(kWorld).find("417"), 3, "\"417\""), false},
        {"W_2", std::string(kWorld).substr(0, 40), false},
        {"General", R"({"megaCoins":"12","stars":"4#0"})", false},
        {"Boost_SpeedBoost", R"({"dateTime":"soon","duration":5})", true},
        {"HarbourOrder_Harbour_W1", R"({"startDuration":"0.5"})", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        log_->lines.clear();
        memory_->SetString(c.key, c.stored);
        if (c.deleted)
            store_->DeleteKey(c.key);
        else
            store_->SetString(c.key, "{}");
        const std::string copy = std::string(c.key) + ".damaged-20261225-113000";
        ASSERT_TRUE(memory_->HasKey(copy));
        EXPECT_EQ(memory_->GetString(copy), c.stored);
        EXPECT_EQ(DamageKeepingStore::OriginalKey(copy), c.key);
        ASSERT_EQ(log_->lines.size(), 1u);
        EXPECT_NE(log_->lines[0].text.find(std::string("Damaged record ") + c.key + " ("), std::string::npos);
        EXPECT_NE(log_->lines[0].text.find(copy), std::string::npos);
        // Later writes are the game's own: nothing more is copied.
        store_->SetString(c.key, "{}");
        EXPECT_EQ(log_->lines.size(), 1u);
    }
}

TEST_F(DamageKeepingStoreTest, ReadableRecordsAndPlainValuesAreWrittenOver) {
    memory_->SetString("W_1", kWorld);
    memory_->SetString("Mystery", "plain words");
    memory_->SetString("Other", R"({"level":3})");
    store_->SetString("W_1", "{}");
    store_->SetString("Mystery", "}");
    store_->SetString("Other", "{}");
    store_->DeleteKey("W_1");
    EXPECT_EQ(memory_->Keys(), (std::vector<std::string>{"Mystery", "Other"}));
    EXPECT_TRUE(log_->lines.empty());
}

// A record of a key the check does not know yet is kept when it is no longer JSON at all.
TEST_F(DamageKeepingStoreTest, BrokenJsonOfAnyKeyIsKept) {
    memory_->SetString("Skills_W1", R"({"levels":[1,2)");
    store_->SetString("Skills_W1", "{}");
    EXPECT_EQ(memory_->GetString("Skills_W1.damaged-20261225-113000"), R"({"levels":[1,2)");
}

// Two damaged texts of one key in the same second keep both.
TEST_F(DamageKeepingStoreTest, ACopyNeverReplacesAnotherCopy) {
    memory_->SetString("W_1", "[1]");
    memory_->SetString("W_1.damaged-20261225-113000", "{older");
    store_->SetString("W_1", kWorld);
    EXPECT_EQ(memory_->GetString("W_1.damaged-20261225-113000"), "{older");
    EXPECT_EQ(memory_->GetString("W_1.damaged-20261225-113000-2"), "[1]");
    EXPECT_EQ(DamageKeepingStore::OriginalKey("W_1.damaged-20261225-113000-2"), "W_1");
    EXPECT_EQ(DamageKeepingStore::OriginalKey("W_1"), "");
}

// A value a record read replaces is logged with the record's key, the member and the value.
TEST_F(DamageKeepingStoreTest, ReplacedValuesAreLoggedWithTheirKey) {
    memory_->SetString("Tut_W1", R"({"tutorials":[{"id":1e300,"finished":true}]})");
    persistence::TutorialSaveClass record;
    std::string error;
    ASSERT_TRUE(record.ReadText(store_->GetString("Tut_W1"), error)) << error;
    ASSERT_EQ(log_->lines.size(), 1u);
    EXPECT_EQ(log_->lines[0].text, R"(Tut_W1: member "tutorials[0].id" was 1e+300, loaded as 0)");
}

// A record held by number reads back, is saved and goes exactly as if it had been written at once,
// whatever is asked of the store next.
TEST_F(DamageKeepingStoreTest, HeldRecordsAreWrittenBeforeAnythingElseTouchesTheStore) {
    const char* const key = "HarbourOrder_Harbour_W1";
    const std::string latest = R"({"startDuration":1.25})";
    const struct {
        const char* name;
        void (*use)(DamageKeepingStore& pStore);
        const char* text;  // what the inner store holds afterwards; null when the key is gone
    } cases[] = {
        {"read", [](DamageKeepingStore& pStore) { (void)pStore.GetString("Other"); }, latest.c_str()},
        {"has key", [](DamageKeepingStore& pStore) { (void)pStore.HasKey("Other"); }, latest.c_str()},
        {"keys", [](DamageKeepingStore& pStore) { (void)pStore.Keys(); }, latest.c_str()},
        {"another write", [](DamageKeepingStore& pStore) { pStore.SetInt("Other", 3); }, latest.c_str()},
        {"save-all",
         [](DamageKeepingStore& pStore) {
             platform::StoreBatch batch(pStore);
             pStore.SetString("Other", "{}");
         },
         latest.c_str()},
        {"written over",
         [](DamageKeepingStore& pStore) { pStore.SetString("HarbourOrder_Harbour_W1", "{}"); }, "{}"},
        {"deleted", [](DamageKeepingStore& pStore) { pStore.DeleteKey("HarbourOrder_Harbour_W1"); }, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        store_->SetString(key, R"({"startDuration":2.0})");
        ASSERT_TRUE(store_->SetRecordLater(key, 1.5, &persistence::LiveTimer::WriteJsonOf));
        ASSERT_TRUE(store_->SetRecordLater(key, 1.25, &persistence::LiveTimer::WriteJsonOf));
        EXPECT_EQ(memory_->GetString(key), R"({"startDuration":2.0})");
        c.use(*store_);
        if (c.text != nullptr)
            EXPECT_EQ(memory_->GetString(key), c.text);
        else
            EXPECT_FALSE(memory_->HasKey(key));
        // Nothing is left to be written later.
        memory_->SetString(key, "untouched");
        (void)store_->GetString(key);
        EXPECT_EQ(memory_->GetString(key), "untouched");
    }
}

// A store that reaches a save, and a key not written yet this run (whose damaged text is to be kept
// first), get the text at once.
TEST_F(DamageKeepingStoreTest, RecordsAreNotHeldForASaveOrBeforeTheirFirstWrite) {
    class SavedStore : public platform::MemoryStore {
      public:
        bool IsPersistent() const override { return true; }
    };
    DamageKeepingStore saved(std::make_unique<SavedStore>());
    saved.SetString("HarbourOrder_Harbour_W1", "{}");
    EXPECT_FALSE(saved.SetRecordLater("HarbourOrder_Harbour_W1", 1, &persistence::LiveTimer::WriteJsonOf));

    memory_->SetString("HarbourOrder_Harbour_W1", R"({"startDuration":"0.5"})");
    EXPECT_FALSE(store_->SetRecordLater("HarbourOrder_Harbour_W1", 1, &persistence::LiveTimer::WriteJsonOf));
}

// The last number held is written when the store goes.
TEST_F(DamageKeepingStoreTest, AHeldRecordIsWrittenWhenTheStoreCloses) {
    class WatchedStore : public platform::MemoryStore {
      public:
        explicit WatchedStore(std::vector<std::string>& pWritten) : written_(pWritten) {}
        void SetString(const std::string& pKey, const std::string& pValue) override {
            written_.push_back(pKey + "=" + pValue);
            MemoryStore::SetString(pKey, pValue);
        }

      private:
        std::vector<std::string>& written_;
    };
    std::vector<std::string> written;
    {
        DamageKeepingStore store(std::make_unique<WatchedStore>(written));
        store.SetString("HarbourOrder_Harbour_W1", "{}");
        ASSERT_TRUE(
            store.SetRecordLater("HarbourOrder_Harbour_W1", 0.5, &persistence::LiveTimer::WriteJsonOf));
        ASSERT_TRUE(
            store.SetRecordLater("HarbourOrder_Harbour_W1", 0.75, &persistence::LiveTimer::WriteJsonOf));
        EXPECT_EQ(written.size(), 1u);
    }
    EXPECT_EQ(written, (std::vector<std::string>{"HarbourOrder_Harbour_W1={}",
                                                 R"(HarbourOrder_Harbour_W1={"startDuration":0.75})"}));
}

}  // namespace
