// Making a level's wall pool: every piece is a template copy the pool makes on its
// creation. The pool finds the main camera once for all its pieces; the second
// benchmark repeats the scene-wide camera lookup once per piece, as each piece
// used to do, to show what that lookup costs as the pool grows.
#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include "app/GameHost.h"
#include "platform/log/Log.h"
#include "platform/render/Camera.h"
#include "platform/scene/Scene.h"

namespace herd {
namespace {

using nlohmann::json;

json PoolLevel(int pieces) {
    return {{"name", "Bench"},
            {"objects",
             {{{"name", "Cam"}, {"components", {{{"type", "Camera"}, {"isMain", true}}}}},
              {{"name", "Pool"},
               {"components",
                {{{"type", "PoolManager"}, {"wallPieceHolder", "Pool/Walls"}, {"wallPieceTemplate", "WallPiece"},
                  {"wallPoolSize", pieces}, {"characterPoolSize", 0}, {"hitParticlePoolSize", 0},
                  {"gateParticlePoolSize", 0}}}},
               {"children", {{{"name", "Walls"}}}}}}}};
}

std::unique_ptr<GameHost> OpenHost() {
    Log::SetStderrEnabled(false);
    std::string error;
    return GameHost::Open(DefaultAssetsDir(), std::nullopt, error);
}

void BM_WallPoolCreation(benchmark::State& state) {
    const int pieces = static_cast<int>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        auto host = OpenHost();
        host->GetRuntime().LoadSceneData(PoolLevel(pieces), "bench.json");
        state.ResumeTiming();
        host->GetRuntime().Frame(0.02);
        state.PauseTiming();
        host.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * pieces);
}
BENCHMARK(BM_WallPoolCreation)->Arg(1000)->Arg(4000)->Unit(benchmark::kMillisecond);

// The per-piece lookup of before: one scene-wide camera search for each piece made.
void BM_WallPoolCreationWithALookupPerPiece(benchmark::State& state) {
    const int pieces = static_cast<int>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        auto host = OpenHost();
        host->GetRuntime().LoadSceneData(PoolLevel(pieces), "bench.json");
        state.ResumeTiming();
        host->GetRuntime().Frame(0.02);
        // The scene now holds every piece: searching it once per piece is what each piece did
        // (on average over half of them; the last ones saw all).
        Scene& scene = host->GetRuntime().CurrentScene();
        for (int i = 0; i < pieces / 2; ++i) benchmark::DoNotOptimize(Camera::Main(scene));
        state.PauseTiming();
        host.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * pieces);
}
BENCHMARK(BM_WallPoolCreationWithALookupPerPiece)->Arg(1000)->Arg(4000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace herd

BENCHMARK_MAIN();
