// A frame of a 500-person crowd on the track, drawn headless, without shadow maps
// (second argument 0) and with a map of that many texels a side. The GL renderer's
// name is in the label: figures are for comparing versions on one machine.
#include <benchmark/benchmark.h>

#include "app/GameHost.h"
#include "platform/render/Display.h"
#include "platform/render/DrawList.h"

namespace {

using nlohmann::json;

// Builds the scene as JSON in memory, so the crowd's size can vary without a scene file for each.
json CrowdScene(int persons) {
    json objects = json::array();
    objects.push_back({{"name", "Camera"}, {"position", {0, 12, -12}}, {"rotation", {35, 0, 0}},
                       {"components", {{{"type", "Camera"}}}}});
    objects.push_back({{"name", "Sun"}, {"rotation", {50, 30, 0}}, {"components", {{{"type", "DirectionalLight"}}}}});
    objects.push_back({{"name", "Ground"}, {"position", {0, 0, 20}}, {"scale", {1.2, 1, 6}},
                       {"components", {{{"type", "MeshRenderer"}, {"mesh", "Plane"}, {"material", "Ground"}}}}});
    objects.push_back({{"name", "Count"}, {"position", {0, 3, 4}},
                       {"components", {{{"type", "TextLabel"}, {"text", std::to_string(persons)}}}}});
    for (int i = 0; i < persons; ++i) {
        // Rows of 25 persons, 0.45 apart: x runs from -5.5 to 5.3, and 500 persons fill 20 rows up
        // to z = 8.55.
        json person = {{"name", "Person"},
                       {"position", {(i % 25) * 0.45 - 5.5, 0, (i / 25) * 0.45}},
                       {"scale", {0.5, 0.5, 0.5}},
                       {"components", {{{"type", "Animator"}}, {{"type", "SkinnedMeshRenderer"}, {"material", "Person"}}}}};
        objects.push_back(person);
    }
    return {{"name", "Crowd"}, {"objects", objects}};
}

// A null pointer marks the part that failed to open, with the reason in error. The display is
// declared last and so is destroyed before the host.
struct Fixture {
    std::unique_ptr<herd::GameHost> host;
    std::unique_ptr<herd::Display> display;
    std::string error;

    // Without a host nothing else is built. Without a display the scene is still loaded, which is
    // enough for a benchmark that only needs the host.
    explicit Fixture(int persons, int shadowResolution = 0) {
        host = herd::GameHost::Open(herd::DefaultAssetsDir(), std::nullopt, error);
        if (!host) return;
        display = herd::Display::Open({{540, 960}, true, false, "bench"}, error);
        if (display) {
            herd::RenderSettings settings = host->GetRuntime().GetProject().Render();
            settings.shadows.enabled = shadowResolution > 0;
            // A resolution of 0 switches shadows off and leaves the project's own map size in the
            // settings.
            settings.shadows.resolution = shadowResolution > 0 ? shadowResolution : settings.shadows.resolution;
            display->SetRenderSettings(settings);
        }
        host->GetRuntime().SetScreenSize({540, 960});
        host->GetRuntime().LoadSceneData(CrowdScene(persons), "bench_crowd.json");
        // One frame runs here and none in the timed loops, so each iteration works on the same
        // state of the scene.
        host->GetRuntime().Frame(1.0 / 60.0);
    }
};

// A failed host also leaves the display null, so the one check covers both.
void BM_RenderFrame(benchmark::State& state) {
    Fixture f(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    if (!f.display) {
        state.SkipWithError(f.error.c_str());
        return;
    }
    herd::RenderStats stats;
    for (auto _ : state) {
        // Each draw overwrites the figures; the label reports the draw calls of the last one.
        stats = f.display->Draw(f.host->GetRuntime().CurrentScene());
        // Reading the frame back waits until the rasteriser has finished it.
        benchmark::DoNotOptimize(f.display->Capture());
    }
    state.SetLabel(f.display->RendererName() + ", " + std::to_string(stats.drawCalls) + " draw calls");
    state.counters["persons"] = static_cast<double>(state.range(0));
    // Time per person per frame: a 5 ms frame with 500 persons reads as 10 microseconds.
    state.counters["per_person"] =
        benchmark::Counter(static_cast<double>(state.range(0)), benchmark::Counter::kIsIterationInvariantRate |
                                                                    benchmark::Counter::kInvert);
}
// Wall-clock time is used so that waiting for the rasteriser counts even when its work runs
// outside the benchmark's thread.
BENCHMARK(BM_RenderFrame)->Args({500, 0})->Args({500, 1024})->Args({500, 2048})->Unit(benchmark::kMillisecond)->UseRealTime();

// Walking the scene and batching, without the GPU.
void BM_GatherDrawList(benchmark::State& state) {
    // The shadow argument keeps its default of 0. Only the host is checked, so this benchmark can
    // still run when no display opens.
    Fixture f(static_cast<int>(state.range(0)));
    if (!f.host) {
        state.SkipWithError(f.error.c_str());
        return;
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(herd::GatherDrawList(f.host->GetRuntime().CurrentScene(), {540, 960}));
    state.counters["per_person"] =
        benchmark::Counter(static_cast<double>(state.range(0)), benchmark::Counter::kIsIterationInvariantRate |
                                                                    benchmark::Counter::kInvert);
}
BENCHMARK(BM_GatherDrawList)->Arg(500)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
