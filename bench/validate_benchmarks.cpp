// What `herdline validate` costs on a scene that repeats the level kit: the loader
// builds it and every component's scene checks run over it. Checks that need a fact of
// the whole scene (its pool, main camera, finish line, scene order) get it once per
// scene, so the cost per kit stays flat as kits are added; `per_kit_us` shows it.
#include <chrono>

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include "app/GameHost.h"
#include "platform/log/Log.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneChecks.h"

namespace herd {
namespace {

using nlohmann::json;

// The shipped level's parts, `kits` times over, each kit with its own crowd and finish line.
json RepeatedKits(int kits) {
    json objects = json::array();
    for (int i = 0; i < kits; ++i) {
        const std::string kit = "Kit" + std::to_string(i);
        // Side by side in rows: placements stay within the loader's bounds.
        const double x = 40.0 * (i % 50), z = 400.0 * (i / 50);
        objects.push_back({{"template", "LevelKit"},
                           {"name", kit},
                           {"position", {x, 0, z}},
                           {"overrides", {{"EndLevel:EndLevelManager", {{"spawnStart", "Finish" + std::to_string(i) + "/SpawnStart"}}}}}});
        objects.push_back({{"template", "Track"}, {"name", "Track" + std::to_string(i)}, {"position", {x, 0, z - 10}}});
        objects.push_back({{"template", "Crowd"},
                           {"name", "Crowd" + std::to_string(i)},
                           {"position", {x, 0, z}},
                           {"overrides", {{"CrowdController", {{"debugOrigin", kit + "/FollowPoint"}}}}}});
        objects.push_back({{"template", "FinishLine"}, {"name", "Finish" + std::to_string(i)}, {"position", {x, 0, z + 115}}});
    }
    return {{"name", "Kits"}, {"objects", objects}};
}

void BM_ValidateRepeatedKits(benchmark::State& state) {
    Log::SetStderrEnabled(false);
    const int kits = static_cast<int>(state.range(0));
    std::string error;
    auto host = GameHost::Open(DefaultAssetsDir(), std::nullopt, error);
    SceneLoader& loader = host->GetRuntime().Loader();
    const json doc = RepeatedKits(kits);
    std::size_t problems = 0, objects = 0;
    std::string first;
    double seconds = 0.0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        Scene scene("Kits", host->GetProject());
        std::vector<std::string> errors;
        loader.Build(doc, "kits.json", scene, errors);
        objects = scene.ObjectCount();
        SceneChecker checker(loader, host->GetProject());
        std::vector<std::string> checked = checker.Check(scene, "kits.json", true);
        problems = errors.size() + checked.size();
        if (problems) first = errors.empty() ? checked.front() : errors.front();
        scene.Unload();
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    state.counters["per_kit_us"] = seconds * 1e6 / static_cast<double>(state.iterations()) / kits;
    state.counters["objects_per_kit"] = static_cast<double>(objects) / kits;
    // The repeated kits are sound: a problem here means the scene is not what it should be.
    state.counters["problems"] = static_cast<double>(problems);
    if (problems) state.SetLabel(first.substr(0, 160));
}
BENCHMARK(BM_ValidateRepeatedKits)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace herd

BENCHMARK_MAIN();
