// Making a level's pools: every piece and person is a template copy the pool makes on
// its creation. The pool finds the main camera once for all its pieces; the second
// benchmark repeats the scene-wide camera lookup once per piece, as each piece
// used to do, to show what that lookup costs as the pool grows.
#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include "app/GameHost.h"
#include "platform/log/Log.h"
#include "platform/render/Camera.h"
#include "platform/runtime/Runtime.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneLoader.h"
#include "platform/scene/TemplateCopy.h"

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

json PersonPoolLevel(int persons) {
    return {{"name", "Bench"},
            {"objects",
             {{{"name", "Pool"},
               {"components",
                {{{"type", "PoolManager"}, {"characterHolder", "Pool/Persons"}, {"characterTemplate", "Person"},
                  {"wallPoolSize", 0}, {"characterPoolSize", persons}, {"hitParticlePoolSize", 0},
                  {"gateParticlePoolSize", 0}}}},
               {"children", {{{"name", "Persons"}}}}}}}};
}

// The kit's person pool as the level's load frame makes it: each person copied from the
// Person template built once, its hooks run, then put away inactive. items/s = persons.
void BM_PersonPoolCreation(benchmark::State& state) {
    const int persons = static_cast<int>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        auto host = OpenHost();
        host->GetRuntime().LoadSceneData(PersonPoolLevel(persons), "bench.json");
        state.ResumeTiming();
        host->GetRuntime().Frame(0.02);
        state.PauseTiming();
        host.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * persons);
}
BENCHMARK(BM_PersonPoolCreation)->Arg(1000)->Arg(3000)->Unit(benchmark::kMillisecond);

// One person built without hooks, the two ways: read from the template's data (as every
// instance was before the loader kept a built copy), and copied from the built template.
void BM_PersonFromTemplate(benchmark::State& state) {
    const bool copied = state.range(0) == 1;
    auto host = OpenHost();
    SceneLoader& loader = host->GetRuntime().Loader();
    const TemplateCopy* source = loader.CopySource("Person");
    if (copied && !source) {
        state.SkipWithError("the Person template is not copied");
        return;
    }
    constexpr int kPerScene = 1000;
    auto scene = std::make_unique<Scene>("Bench", host->GetRuntime().GetProject());
    scene->SetRegistry(&loader.Registry());
    scene->SuspendHooks();
    int made = 0;
    std::vector<std::string> errors;
    for (auto _ : state) {
        if (copied)
            source->CopyInto(*scene, nullptr);
        else
            loader.BuildTemplate("Person", *scene, errors);
        if (++made % kPerScene == 0) {
            state.PauseTiming();
            scene = std::make_unique<Scene>("Bench", host->GetRuntime().GetProject());
            scene->SetRegistry(&loader.Registry());
            scene->SuspendHooks();
            state.ResumeTiming();
        }
    }
    state.SetLabel(copied ? "copied" : "read");
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PersonFromTemplate)->Arg(0)->Arg(1)->ArgName("copied");

}  // namespace
}  // namespace herd

BENCHMARK_MAIN();
