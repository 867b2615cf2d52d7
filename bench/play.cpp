// Headless play of world 1 with the greedy bot, as `ferrodale-sim play` runs it: game minutes per
// wall second over 240 minutes and over a game day, and the cost of a frame per vehicle in play
// with about 70 and about 200 vehicles on the roads, with the heap allocations per frame.
//
// The step clock's share alone is timed on roads built in code: a tick over vehicles that all
// drive, and over vehicles that all stand queued behind a stopped one, in nanoseconds per
// vehicle and heap allocations per tick.
//
// `--play_smoke` plays a few minutes and a small crowd instead, so that the test suite can prove
// the program works without its long runs.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <cstring>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "AllocationCounter.h"
#include "Commands.h"
#include "GreedyBot.h"
#include "SimSession.h"
#include "core/App.h"
#include "core/StepManager.h"
#include "logistics/BezierLinePoly.h"
#include "logistics/GamePool.h"
#include "logistics/TrackElement.h"
#include "logistics/Vehicle.h"
#include "platform/Clock.h"
#include "platform/KeyValueStore.h"
#include "platform/Log.h"
#include "scene/WorldScene.h"
#include "session/GameSession.h"

namespace {

constexpr std::uint64_t kSeed = 7;
constexpr int kFramesPerSecond = 60;
constexpr float kFrameSeconds = 1.0f / kFramesPerSecond;
bool gSmoke = false;

// The whole `play` command, report and all.
void PlayMinutes(benchmark::State& pState) {
    const auto minutes = static_cast<double>(pState.range(0));
    const ferro::sim::Args args = {
        "--world", "1", "--minutes", std::to_string(pState.range(0)), "--seed", std::to_string(kSeed),
        "--json"};
    double wall = 0;
    for (auto _ : pState) {
        std::ostringstream out;
        std::ostringstream err;
        const auto start = std::chrono::steady_clock::now();
        const int code = ferro::sim::RunPlay(args, out, err);
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        pState.SetIterationTime(seconds);
        wall += seconds;
        if (code != 0) pState.SkipWithError(("play failed: " + err.str()).c_str());
    }
    const double runs = static_cast<double>(pState.iterations());
    pState.counters["gameMinutesPerWallSecond"] = minutes * runs / wall;
    pState.counters["timesRealTime"] = minutes * 60.0 * runs / wall;
}

// A session played by the bot until the roads carry the given crowd, then timed frame by frame.
class Crowd {
  public:
    explicit Crowd(std::size_t pVehicles) {
        // The play command's own session: a new game in a store kept in memory, so that a frame
        // is timed without a save file's writes (which `play --save` batches per game minute).
        ferro::session::GameSessionOptions options = ferro::sim::SimSessionOptions(1, kSeed, false, "");
        options.layoutInterface = false;
        options.drawn = false;
        session_ = std::make_unique<ferro::session::GameSession>(std::move(options));
        session_->Start();
        if (!ferro::sim::GreedyBot::OpenWorld(*session_, kFrameSeconds).empty()) return;
        bot_ = std::make_unique<ferro::sim::GreedyBot>(*session_);
        clock_ = session_->fakeClock();
        start_ = clock_->UtcNowTicks();
        // At most a game day to get there.
        for (long i = 0; i < 1440L * 60 * kFramesPerSecond && Vehicles() < pVehicles; ++i) Frame();
    }

    bool Ready() const { return bot_ != nullptr && session_->World() != nullptr; }

    std::size_t Vehicles() { return session_->World()->pool().VehiclesInUse().size(); }

    // Vehicles that sleep or stand stopped this frame.
    std::size_t Waiting() {
        std::size_t waiting = 0;
        for (const ferro::logistics::Vehicle* v : session_->World()->pool().VehiclesInUse())
            waiting += v->IsAsleep() || !v->IsDriving() ? 1 : 0;
        return waiting;
    }

    void Frame() {
        SessionFrame();
        bot_->Frame(kFrameSeconds);
    }
    // The game's own frame (rules and interface), without the bot's decisions after it.
    void SessionFrame() {
        ++frame_;
        // The device clock follows game time, as in the play command.
        clock_->SetUtc(start_ + frame_ * ferro::platform::kTicksPerSecond / kFramesPerSecond -
                       static_cast<std::int64_t>(kFrameSeconds * ferro::platform::kTicksPerSecond));
        session_->Frame(kFrameSeconds);
    }
    void BotFrame() { bot_->Frame(kFrameSeconds); }

  private:
    std::unique_ptr<ferro::session::GameSession> session_;
    std::unique_ptr<ferro::sim::GreedyBot> bot_;
    ferro::platform::FakeClock* clock_ = nullptr;
    std::int64_t start_ = 0;
    std::int64_t frame_ = 0;
};

void VehicleFrame(benchmark::State& pState) {
    Crowd crowd(static_cast<std::size_t>(pState.range(0)));
    if (!crowd.Ready()) {
        pState.SkipWithError("the world did not open");
        return;
    }
    double vehicleFrames = 0;
    double waitingFrames = 0;
    double nanoseconds = 0;
    double botNanoseconds = 0;
    std::uint64_t allocations = 0;
    std::uint64_t botAllocations = 0;
    for (auto _ : pState) {
        const std::uint64_t allocationsBefore = ferro::bench::AllocationCount();
        const auto start = std::chrono::steady_clock::now();
        crowd.SessionFrame();
        const auto botStart = std::chrono::steady_clock::now();
        const std::uint64_t botAllocationsBefore = ferro::bench::AllocationCount();
        crowd.BotFrame();
        const auto end = std::chrono::steady_clock::now();
        botAllocations += ferro::bench::AllocationCount() - botAllocationsBefore;
        allocations += botAllocationsBefore - allocationsBefore;
        nanoseconds += std::chrono::duration<double, std::nano>(botStart - start).count();
        botNanoseconds += std::chrono::duration<double, std::nano>(end - botStart).count();
        vehicleFrames += static_cast<double>(crowd.Vehicles());
        waitingFrames += static_cast<double>(crowd.Waiting());
    }
    const double frames = static_cast<double>(pState.iterations());
    pState.counters["vehicles"] = vehicleFrames / frames;
    pState.counters["waiting"] = waitingFrames / frames;
    // The game's frame (rules and interface) over the vehicles in play, and its allocations; the
    // bot's decisions, which press buttons as a player would, are counted apart.
    pState.counters["frameNsPerVehicle"] = nanoseconds / vehicleFrames;
    pState.counters["allocationsPerFrame"] = static_cast<double>(allocations) / frames;
    pState.counters["botNsPerFrame"] = botNanoseconds / frames;
    pState.counters["botAllocationsPerFrame"] = static_cast<double>(botAllocations) / frames;
}

// Vehicles on one straight road, ticked by the step clock alone: spaced out and all driving, or
// all queued behind a stopped one at the road's end (where they sleep).
void VehicleTick(benchmark::State& pState) {
    const bool queued = pState.range(0) == 1;
    const auto count = static_cast<std::size_t>(pState.range(1));
    ferro::core::StepManager::OnStepperUpdate.Clear();
    ferro::core::StepManager clock;
    ferro::logistics::TrackElement road("bench road");
    constexpr float kLength = 100000;
    auto line = std::make_unique<ferro::logistics::BezierLinePoly>();
    line->nodes = {{0, 0, 0}, {kLength, 0, 0}};
    road.forewardTrack.bezierLines.push_back(std::move(line));
    road.forewardTrack.CalculateLength();
    std::vector<std::unique_ptr<ferro::logistics::Vehicle>> vehicles;
    const auto place = [&](float pPosition) {
        vehicles.push_back(std::make_unique<ferro::logistics::Vehicle>());
        vehicles.back()->InitVehicle(&road, pPosition);
        vehicles.back()->StartVehicle();
    };
    if (queued) {
        place(kLength - 1);
        vehicles.front()->StopVehicle();
        // Closer than a vehicle length: each stands blocked by the one ahead from the start.
        for (std::size_t i = 0; i < count; ++i) place(kLength - 2.2f - 1.2f * static_cast<float>(i));
    } else {
        // Far enough apart that nobody catches up during the run.
        for (std::size_t i = 0; i < count; ++i) place(kLength - 1000 - 20.0f * static_cast<float>(i));
    }
    for (int i = 0; i < 600; ++i) clock.MakeStep(kFrameSeconds);

    const std::uint64_t before = ferro::bench::AllocationCount();
    double nanoseconds = 0;
    for (auto _ : pState) {
        const auto start = std::chrono::steady_clock::now();
        clock.MakeStep(kFrameSeconds);
        nanoseconds +=
            std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count();
    }
    const std::uint64_t allocations = ferro::bench::AllocationCount() - before;
    std::size_t asleep = 0;
    for (const auto& vehicle : vehicles) asleep += vehicle->IsDormant() ? 1 : 0;
    pState.counters["vehicles"] = static_cast<double>(count);
    pState.counters["dormant"] = static_cast<double>(asleep);
    pState.counters["nsPerVehicle"] =
        nanoseconds / (static_cast<double>(count) * static_cast<double>(pState.iterations()));
    pState.counters["allocationsPerTick"] =
        static_cast<double>(allocations) / static_cast<double>(pState.iterations());
    for (auto& vehicle : vehicles) vehicle->StopVehicle();
    vehicles.clear();
    ferro::core::StepManager::OnStepperUpdate.Clear();
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<char*> rest;
    for (int i = 0; i < argc; ++i) {
        if (std::strcmp(argv[i], "--play_smoke") == 0)
            gSmoke = true;
        else
            rest.push_back(argv[i]);
    }
    int count = static_cast<int>(rest.size());
    benchmark::Initialize(&count, rest.data());
    const std::vector<int> minutes = gSmoke ? std::vector<int>{2} : std::vector<int>{240, 1440};
    const std::vector<int> crowds = gSmoke ? std::vector<int>{10} : std::vector<int>{70, 200};
    for (const int m : minutes)
        benchmark::RegisterBenchmark("PlayGameMinutes", PlayMinutes)
            ->Arg(m)
            ->Iterations(1)
            ->UseManualTime()
            ->Unit(benchmark::kSecond);
    for (const int queued : {0, 1})
        for (const int c : crowds)
            benchmark::RegisterBenchmark(queued == 1 ? "TickQueuedVehicles" : "TickDrivingVehicles",
                                         VehicleTick)
                ->Args({queued, c})
                ->Iterations(gSmoke ? 60 : 20000)
                ->Unit(benchmark::kMicrosecond);
    for (const int c : crowds)
        benchmark::RegisterBenchmark("FrameWithVehicles", VehicleFrame)
            ->Arg(c)
            ->Iterations(gSmoke ? 60 : 6000)
            ->Unit(benchmark::kMicrosecond);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
