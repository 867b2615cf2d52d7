// Building one frame's draw list for world 1 with every factory unlocked (bought through the
// game's rules) and every popup closed: the world under the camera plus the interface tree.
// Reports microseconds, triangles and heap allocations per frame; the program exits with 1 when
// drawing allocates on every frame, which a steady frame must not.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "../tests/render/RenderTestWorld.h"
#include "AllocationCounter.h"
#include "render/Atlas.h"
#include "render/FrameRenderer.h"
#include "ui/WorldUi.h"

namespace {

bool gFailed = false;

void BM_RenderFrameWorld1(benchmark::State& pState) {
    ferro::render::Atlas atlas;
    std::string error;
    if (!atlas.Build({}, error)) {
        pState.SkipWithError(error.c_str());
        gFailed = true;
        return;
    }
    ferro::render::testing::RenderTestWorld world;
    if (!world.Load(error)) {
        pState.SkipWithError(error.c_str());
        gFailed = true;
        return;
    }
    world.UnlockEverything();
    ferro::ui::WorldUi ui(*world.scene);
    ferro::render::FrameRenderer frames(atlas);
    const float dt = 1.0f / 60.0f;
    ui.camera().visibleWidth = 14;
    // Warm up: trucks on the roads, boxes in the yards, caches filled.
    for (int i = 0; i < 600; ++i) {
        world.Run(1, dt);
        ui.Frame(dt);
        frames.Render(world.scene, &ui.camera(), &ui.root(), dt);
    }

    std::uint64_t allocations = 0;
    std::uint64_t triangles = 0;
    for (auto _ : pState) {
        pState.PauseTiming();
        world.Run(1, dt);
        ui.Frame(dt);
        pState.ResumeTiming();
        const std::uint64_t before = ferro::bench::AllocationCount();
        const ferro::render::DrawList& list = frames.Render(world.scene, &ui.camera(), &ui.root(), dt);
        allocations += ferro::bench::AllocationCount() - before;
        triangles += list.TriangleCount();
        benchmark::DoNotOptimize(list.vertices.data());
    }
    const double n = static_cast<double>(pState.iterations());
    pState.counters["triangles_per_frame"] = static_cast<double>(triangles) / n;
    pState.counters["allocs_per_frame"] = static_cast<double>(allocations) / n;
    if (static_cast<double>(allocations) >= n) {
        gFailed = true;
        std::fprintf(stderr, "FrameRenderer::Render: %llu heap allocations over %lld frames\n",
                     static_cast<unsigned long long>(allocations),
                     static_cast<long long>(pState.iterations()));
    }
}
BENCHMARK(BM_RenderFrameWorld1)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return gFailed ? 1 : 0;
}
