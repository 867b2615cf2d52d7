// The cost of one step-clock tick over many running steppers, and of one frame of the scheduler
// with its full load of tweens. Both must allocate nothing once running: the program exits with
// 1 when any measured tick or frame allocated.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <memory>
#include <vector>

#include "AllocationCounter.h"
#include "core/StepManager.h"
#include "core/Stepper.h"
#include "platform/Scheduler.h"

namespace {

bool gAllocated = false;

void ReportAllocations(benchmark::State& pState, std::uint64_t pAllocations, const char* pWhat) {
    pState.counters["allocs_per_tick"] =
        static_cast<double>(pAllocations) / static_cast<double>(pState.iterations());
    if (pAllocations != 0) {
        gAllocated = true;
        std::fprintf(stderr, "%s: %llu heap allocations over %lld ticks\n", pWhat,
                     static_cast<unsigned long long>(pAllocations),
                     static_cast<long long>(pState.iterations()));
    }
}

void BM_StepClockTick(benchmark::State& pState) {
    const auto count = static_cast<std::size_t>(pState.range(0));
    ferro::core::StepManager::OnStepperUpdate.Clear();
    ferro::core::StepManager clock;
    std::uint64_t steps = 0;
    std::uint64_t wraps = 0;
    std::vector<std::unique_ptr<ferro::core::Stepper>> steppers;
    steppers.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        // Goals spread from 0.5 to 1.5 s so the wraps do not all fall on the same tick.
        const float goal = 50.0f + static_cast<float>(i % 100);
        steppers.push_back(std::make_unique<ferro::core::Stepper>(
            goal, true, [&wraps] { ++wraps; }, [&steps] { ++steps; }, static_cast<float>(i % 7),
            static_cast<int>(i % 40)));
    }
    for (int i = 0; i < 200; ++i) clock.MakeStep(1.0f / 60.0f);

    const std::uint64_t before = ferro::bench::AllocationCount();
    for (auto _ : pState) clock.MakeStep(1.0f / 60.0f);
    const std::uint64_t allocations = ferro::bench::AllocationCount() - before;

    benchmark::DoNotOptimize(steps);
    benchmark::DoNotOptimize(wraps);
    pState.SetItemsProcessed(pState.iterations() * static_cast<std::int64_t>(count));
    pState.counters["time_per_stepper"] =
        benchmark::Counter(static_cast<double>(count),
                           benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    ReportAllocations(pState, allocations, "StepManager::MakeStep");
    steppers.clear();
    ferro::core::StepManager::OnStepperUpdate.Clear();
}
BENCHMARK(BM_StepClockTick)->Arg(10)->Arg(100)->Arg(1000);

// A full scheduler: endless tweens plus delayed calls that keep scheduling their successor, the
// way cash credits and popup closes come and go during play.
void BM_SchedulerFrame(benchmark::State& pState) {
    const auto tweens = static_cast<std::size_t>(pState.range(0));
    constexpr int kChurn = 50;
    ferro::platform::Scheduler scheduler(tweens + 2 * kChurn);
    float sink = 0;
    for (std::size_t i = 0; i < tweens; ++i) {
        const auto loop =
            i % 2 == 0 ? ferro::platform::LOOPTYPE::PINGPONG : ferro::platform::LOOPTYPE::RESTART;
        scheduler.TweenLoop(0, 1, 0.5f + static_cast<float>(i % 10) * 0.1f, ferro::platform::EASE::OUT_SINE,
                            loop, [&sink](float pValue) { sink += pValue; });
    }
    struct Rescheduler {
        ferro::platform::Scheduler* scheduler;
        float seconds;
        void operator()() const { scheduler->DelayedCall(seconds, *this); }
    };
    for (int i = 0; i < kChurn; ++i)
        scheduler.DelayedCall(0.05f, Rescheduler{&scheduler, 0.05f + 0.01f * (i % 5)});
    for (int i = 0; i < 200; ++i) scheduler.Update(1.0f / 60.0f);

    const std::uint64_t before = ferro::bench::AllocationCount();
    for (auto _ : pState) scheduler.Update(1.0f / 60.0f);
    const std::uint64_t allocations = ferro::bench::AllocationCount() - before;

    benchmark::DoNotOptimize(sink);
    pState.SetItemsProcessed(pState.iterations() * static_cast<std::int64_t>(scheduler.ActiveCount()));
    ReportAllocations(pState, allocations, "Scheduler::Update");
}
BENCHMARK(BM_SchedulerFrame)->Arg(3000);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return gAllocated ? 1 : 0;
}
