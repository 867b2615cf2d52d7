// What the save file costs: the per-frame play-time record and a save-all of a 20-factory world,
// on a real file. Each result shows the SQLite statements and heap allocations per operation.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "AllocationCounter.h"
#include "persistence/DateTimeStamp.h"
#include "persistence/Records.h"
#include "persistence/SqliteStore.h"
#include "persistence/TimerRecords.h"
#include "platform/Clock.h"
#include "platform/Log.h"

using namespace ferro;
namespace fs = std::filesystem;

namespace {

// Gives one benchmark call its own save file in a new temporary folder. When the folder cannot be
// made, store() stays null, so callers check it before use.
class BenchSave {
  public:
    BenchSave() {
        std::string pattern = (fs::temp_directory_path() / "ferrodale-bench-XXXXXX").string();
        // mkdtemp writes the final name over the X's in place, so it needs a writable buffer. On
        // failure dir_ stays empty, and the destructor then removes nothing.
        if (mkdtemp(pattern.data()) == nullptr) return;
        dir_ = pattern;
        persistence::STOREFAULT fault;
        std::string detail;
        store_ = persistence::SqliteStore::Open(dir_ + "/save.db", log_, fault, detail);
    }
    ~BenchSave() {
        // The store is destroyed before its folder is deleted. remove_all reports file-system
        // errors through ec, because an exception leaving a destructor would end the program.
        store_.reset();
        std::error_code ec;
        if (!dir_.empty()) fs::remove_all(dir_, ec);
    }
    persistence::SqliteStore* store() { return store_.get(); }

  private:
    std::string dir_;
    // Declared before store_, so it outlives the store that was opened with it.
    platform::MemoryLog log_;
    std::unique_ptr<persistence::SqliteStore> store_;
};

// Both totals must cover just the timed loop. kAvgIterations divides them by the iteration count:
// 3000 statements over 1000 iterations show as 3.
void Report(benchmark::State& pState, std::uint64_t pStatements, std::uint64_t pAllocations) {
    pState.counters["statements/op"] =
        benchmark::Counter(static_cast<double>(pStatements), benchmark::Counter::kAvgIterations);
    pState.counters["allocs/op"] =
        benchmark::Counter(static_cast<double>(pAllocations), benchmark::Counter::kAvgIterations);
}

void BM_FrameRecordWrite(benchmark::State& pState) {
    BenchSave save;
    if (save.store() == nullptr) {
        pState.SkipWithError("cannot open a save file in the temporary folder");
        return;
    }
    const std::string key = "HarbourOrder_Harbour_W1";
    const std::string value = "{\"startDuration\":1.2345}";
    // The baselines are read after the store is opened and the strings are built, so that setup
    // stays out of the differences.
    const std::uint64_t statements = save.store()->statementCount();
    const std::uint64_t allocations = bench::AllocationCount();
    for (auto _ : pState) save.store()->SetString(key, value);
    Report(pState, save.store()->statementCount() - statements, bench::AllocationCount() - allocations);
}
// Real time includes waiting on the disk, which CPU time would leave out.
BENCHMARK(BM_FrameRecordWrite)->Unit(benchmark::kMicrosecond)->UseRealTime();

struct SaveAllTexts {
    std::string world;
    std::string general;
    std::string settings;
    std::string idleTimer;
};

// Builds the texts once, ahead of the timed loop, so the benchmark measures storing them and not
// serialising them.
SaveAllTexts MakeSaveAll() {
    persistence::SaveWorldClass world;
    // With i from 0 to 19, 14 areas are unlocked and 6 locked, production levels run from 40 to
    // 97, and the first 8 areas get managers 100 to 107.
    for (int i = 0; i < 20; ++i) {
        persistence::FactoryArea area;
        area.factoryID = i + 1;
        area.unlocked = i < 14 ? persistence::FactoryArea::kUnlocked : persistence::FactoryArea::kLocked;
        area.productionLevel = 40 + 3 * i;
        area.stockContent = i % 5;
        area.orderContent = i % 3;
        area.sellCostLevel = 55 + 2 * i;
        area.managerID = i < 8 ? 100 + i : 0;
        area.megaUpgradeLevel = i % 4;
        world.allFactoryAreas.push_back(area);
    }
    // Held as text: 1.5e20 is above the largest unsigned 64-bit integer, about 1.8e19.
    world.cash = "150000000000000000000";
    world.prestige = 2;
    world.order = 17;
    world.medal = 3;

    persistence::GeneralSaveClass general;
    general.megaCoins = "125";
    general.stars = "48.5";
    general.cWorld = 1;
    general.cLevel = 3;

    const platform::FakeClock clock;
    persistence::Timer idle;
    idle.dateTime = persistence::DateTimeStamp::ToText(clock.LocalNowTicks(), clock.UtcOffsetTicks());
    idle.duration = 240;
    idle.startDuration = 240;

    return {world.ToText(), general.ToText(), persistence::SettingsSaveClass().ToText(), idle.ToJson()};
}

void BM_SaveAllTwentyFactories(benchmark::State& pState) {
    BenchSave save;
    if (save.store() == nullptr) {
        pState.SkipWithError("cannot open a save file in the temporary folder");
        return;
    }
    const SaveAllTexts texts = MakeSaveAll();
    const std::string worldKey = "W_1", generalKey = "General", settingsKey = "Settings",
                      idleKey = "IdleTimer_W1";
    persistence::SqliteStore& store = *save.store();
    const std::uint64_t statements = store.statementCount();
    const std::uint64_t allocations = bench::AllocationCount();
    for (auto _ : pState) {
        // Lives for one iteration, so whatever it does on construction and destruction is counted
        // in the operation along with the four writes.
        platform::StoreBatch batch(store);
        store.SetString(idleKey, texts.idleTimer);
        store.SetString(worldKey, texts.world);
        store.SetString(generalKey, texts.general);
        store.SetString(settingsKey, texts.settings);
    }
    Report(pState, store.statementCount() - statements, bench::AllocationCount() - allocations);
    // Not averaged: the texts are the same in each iteration, so their summed size is already per
    // operation.
    pState.counters["record bytes"] = static_cast<double>(texts.world.size() + texts.general.size() +
                                                          texts.settings.size() + texts.idleTimer.size());
}
BENCHMARK(BM_SaveAllTwentyFactories)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
