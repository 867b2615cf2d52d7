// One frame of world 1 with every factory unlocked and trucks on every road: its time and its
// heap allocations, and how many game minutes a headless loop gets through per wall second.
//
// A steady-state frame allocates nothing. Before the timed runs, the program plays a fixed stretch
// of game time after the warm-up and fails if any frame of it allocated: a fixed stretch, because
// the timed runs' lengths depend on the machine, and the check must not.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

#include "AllocationCounter.h"
#include "core/App.h"
#include "core/GameManager.h"
#include "core/GeneralLibrary.h"
#include "economy/BalancingLoader.h"
#include "economy/ValueLibrary.h"
#include "factories/FactoryAreaManager.h"
#include "factories/FactoryController.h"
#include "factories/PendingPopups.h"
#include "factories/WorldDefinition.h"
#include "factories/WorldLoader.h"
#include "logistics/GamePool.h"
#include "logistics/TrackElement.h"
#include "logistics/TrackNetwork.h"
#include "platform/Clock.h"
#include "platform/Log.h"
#include "platform/MemoryStore.h"
#include "platform/Random.h"
#include "scene/WorldScene.h"
#include "services/AdNetworkAdapter.h"
#include "services/AdsManager.h"
#include "services/LocalAdNetwork.h"

namespace {

constexpr float kFrameSeconds = 1.0f / 60.0f;
// Long enough for the pools and lists to have grown to the traffic of a fully unlocked world.
constexpr int kWarmUpMinutes = 6;
constexpr int kCheckedMinutes = 3;

bool gFailed = false;

// World 1 with everything bought through the unlock rules, left running until the roads are busy.
class BusyWorld {
  public:
    BusyWorld() {
        app_.SetLog(std::make_unique<ferro::platform::MemoryLog>());
        auto clock = std::make_unique<ferro::platform::FakeClock>();
        clock_ = clock.get();
        app_.SetClock(std::move(clock));
        app_.SetRandom(std::make_unique<ferro::platform::Random>(1));
        app_.SetStore(std::make_unique<ferro::platform::MemoryStore>());
        auto& adapter = app_.permanent().Add<ferro::services::AdNetworkAdapter>();
        adapter.SetNetwork(
            std::make_unique<ferro::services::LocalAdNetwork>(ferro::services::LOCALADMODE::INSTANT));
        adapter.Start();
        app_.permanent().Add<ferro::services::AdsManager>();

        ferro::economy::ValueLibrary balancing;
        ferro::core::GeneralLibrary general;
        ferro::factories::WorldDefinition world;
        if (!ferro::economy::BalancingLoader::LoadWorld(FERRO_DATA_DIR, 1, balancing, &general, error_) ||
            !ferro::factories::WorldLoader::LoadWorldDefinition(FERRO_DATA_DIR, 1, world, error_))
            return;
        scene_ = &ferro::scene::WorldScene::Load(app_, std::move(world), std::move(balancing), general);

        ferro::factories::FactoryAreaManager& area = scene_->area();
        while (ferro::factories::FactoryController* next = area.GetLastUnlockedFactory()) {
            scene_->game().EarnCash(next->unlockCost, false);
            next->UnlockFactoryCash();
            // The unlock overlay has played: the factory starts.
            scene_->popups().Finish();
            if (next->state != ferro::factories::FACTORYSTATE::UNLOCKED) {
                error_ = "could not unlock " + next->factoryName;
                return;
            }
        }
        for (int i = 0; i < kWarmUpMinutes * 60 * 60; ++i) Frame();
    }
    ~BusyWorld() {
        if (scene_ != nullptr) scene_->Teardown();
        app_.ClearActiveScene();
    }

    void Frame() {
        clock_->AdvanceSeconds(kFrameSeconds);
        scene_->Frame(kFrameSeconds);
    }

    bool ok() const { return scene_ != nullptr && error_.empty(); }
    const std::string& error() const { return error_; }
    ferro::scene::WorldScene& scene() { return *scene_; }

    // Roads with at least one vehicle on them, out of all roads.
    int BusyRoads() const {
        int busy = 0;
        for (const auto& element : scene_->world().network->elements)
            busy += element->trackVehicles.empty() ? 0 : 1;
        return busy;
    }

  private:
    ferro::core::App app_;
    ferro::platform::FakeClock* clock_ = nullptr;
    ferro::scene::WorldScene* scene_ = nullptr;
    std::string error_;
};

// Built once: the benchmark library calls each benchmark several times to size its runs.
BusyWorld& SharedWorld() {
    static BusyWorld world;
    return world;
}

void BM_WorldFrame(benchmark::State& pState) {
    BusyWorld& world = SharedWorld();
    if (!world.ok()) {
        pState.SkipWithError(world.error().c_str());
        gFailed = true;
        return;
    }
    const std::uint64_t before = ferro::bench::AllocationCount();
    for (auto _ : pState) world.Frame();
    const std::uint64_t allocations = ferro::bench::AllocationCount() - before;

    const double perFrame = static_cast<double>(allocations) / static_cast<double>(pState.iterations());
    pState.counters["allocs_per_frame"] = perFrame;
    pState.counters["vehicles"] = static_cast<double>(world.scene().pool().VehiclesInUse().size());
    pState.counters["containers"] = static_cast<double>(world.scene().pool().ContainersInUse().size());
    pState.counters["busy_roads"] = world.BusyRoads();
    pState.counters["roads"] = static_cast<double>(world.scene().world().network->elements.size());
    if (allocations != 0) {
        std::fprintf(stderr, "WorldScene::Frame: %llu heap allocations over %lld frames (%.2f per frame)\n",
                     static_cast<unsigned long long>(allocations),
                     static_cast<long long>(pState.iterations()), perFrame);
        gFailed = true;
    }
}
BENCHMARK(BM_WorldFrame)->Unit(benchmark::kMicrosecond);

// A headless play loop: game minutes per wall second, frames run back to back.
void BM_GameMinutesPerWallSecond(benchmark::State& pState) {
    BusyWorld& world = SharedWorld();
    if (!world.ok()) {
        pState.SkipWithError(world.error().c_str());
        gFailed = true;
        return;
    }
    constexpr int kFramesPerRound = 60 * 60;  // one game minute
    double wallSeconds = 0;
    std::int64_t minutes = 0;
    for (auto _ : pState) {
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < kFramesPerRound; ++i) world.Frame();
        wallSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        ++minutes;
    }
    pState.counters["game_minutes_per_wall_second"] =
        wallSeconds > 0 ? static_cast<double>(minutes) / wallSeconds : 0;
}
BENCHMARK(BM_GameMinutesPerWallSecond)->Unit(benchmark::kMillisecond);

}  // namespace

// Plays kCheckedMinutes of game time frame by frame and reports every frame that allocated.
bool SteadyStateAllocatesNothing() {
    BusyWorld& world = SharedWorld();
    if (!world.ok()) {
        std::fprintf(stderr, "world 1 could not be set up: %s\n", world.error().c_str());
        return false;
    }
    constexpr int kFrames = kCheckedMinutes * 60 * 60;
    std::uint64_t total = 0;
    int framesThatAllocated = 0;
    for (int frame = 0; frame < kFrames; ++frame) {
        const std::uint64_t before = ferro::bench::AllocationCount();
        world.Frame();
        const std::uint64_t made = ferro::bench::AllocationCount() - before;
        if (made == 0) continue;
        total += made;
        if (++framesThatAllocated <= 10)
            std::fprintf(stderr, "steady state: frame %d after the warm-up made %llu heap allocations\n",
                         frame, static_cast<unsigned long long>(made));
    }
    std::printf("steady state: %d frames (%d game minutes), %llu heap allocations in %d frames\n", kFrames,
                kCheckedMinutes, static_cast<unsigned long long>(total), framesThatAllocated);
    return total == 0;
}

int main(int argc, char** argv) {
    if (!SteadyStateAllocatesNothing()) gFailed = true;
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return gFailed ? 1 : 0;
}
