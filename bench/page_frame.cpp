// The page's frame, natively: the 300-person sample at a fixed 60 frames a second, started at
// frame 60, every frame drawn headless at 540x960 with the project's render settings, as the
// page draws it (`?scene=scenes/samples/crowd300.json&fps=60&start-game-at=60&measure=120`).
// Frames 120 to 419: each iteration is one frame: the game's frame, its drawing, and a wait for
// the GPU to finish. scripts/web-measure runs this and the page on the same machine and
// prints the ratio; the counters (milliseconds a frame) are the ones the page reports.
#include <chrono>

#include <benchmark/benchmark.h>

#include "app/GameHost.h"
#include "app/RenderOptions.h"
#include "platform/log/Log.h"
#include "platform/render/Display.h"
#include "platform/runtime/Runtime.h"
#include "tools/FrameTimes.h"
#include "tools/ScreenClick.h"

namespace {

constexpr int kFps = 60;
constexpr long long kStartAt = 60;
constexpr long long kMeasureFrom = 120;
constexpr long long kMeasuredFrames = 300;

void BM_PageFrame300(benchmark::State& state) {
    herd::Log::SetStderrEnabled(false);
    std::string error;
    auto host = herd::GameHost::Open(herd::DefaultAssetsDir(), std::nullopt, error);
    std::unique_ptr<herd::Display> display = host ? herd::Display::Open({{540, 960}, true, false, "bench"}, error) : nullptr;
    if (!display || !host->Start({herd::DefaultAssetsDir() / "scenes/samples/crowd300.json", std::nullopt}, error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    herd::Runtime& runtime = host->GetRuntime();
    display->SetRenderSettings(herd::ApplyRenderOptions(runtime.GetProject().Render(), herd::RenderOptions{}));
    runtime.SetScreenSize({540, 960});
    runtime.SetRenderer([&display](herd::Scene& scene) {
        display->Draw(scene);
        display->Present();
    });
    herd::ScreenClicker clicker;
    auto frame = [&] {
        const long long index = runtime.GetTime().FrameCount();
        clicker.BeforeFrame(runtime);
        if (index == kStartAt) herd::StartGame(runtime, clicker);
        runtime.Frame(1.0 / kFps);
    };
    while (runtime.GetTime().FrameCount() < kMeasureFrom && !runtime.Failed()) frame();
    herd::FrameTimes times;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        frame();
        display->Finish();
        times.Add(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    if (runtime.Failed()) state.SkipWithError(runtime.Failure().c_str());
    state.SetLabel(display->RendererName());
    state.counters["mean_ms"] = times.MeanMs();
    state.counters["median_ms"] = times.MedianMs();
    state.counters["p95_ms"] = times.P95Ms();
}
BENCHMARK(BM_PageFrame300)->Iterations(kMeasuredFrames)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
