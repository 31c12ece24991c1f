// A crowd's start as the player meets it: the formation's points sampled when the
// level loads, and the first frame of the shipped crowd samples, whose crowd makes a
// slot and a carrier for each point and seats its persons.
#include <fstream>
#include <string>

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include "app/GameHost.h"
#include "crowd/PoissonDiscSampler.h"
#include "platform/log/Log.h"
#include "platform/runtime/Runtime.h"

namespace herd {
namespace {

struct Formation {
    const char* name;
    float radius;
    glm::vec2 region;
    float acceptance;
};
// The crowd template's seed and tries, with the samples' and the levels' overrides.
constexpr Formation kFormations[] = {
    {"levels", 0.7f, {8, 8}, 4.5f},
    {"crowd1000", 0.6f, {34, 34}, 17.0f},
    {"crowd5000", 0.6f, {76, 76}, 38.0f},
};
constexpr int kTries = 30;
constexpr int kSeed = 1;

// items/s = points taken.
void BM_FormationPoints(benchmark::State& state) {
    const Formation& f = kFormations[state.range(0)];
    std::size_t points = 0;
    for (auto _ : state) {
        auto sampled = PoissonDiscSampler::GeneratePoints(f.radius, f.region, kTries, kSeed, f.acceptance);
        points = sampled.size();
        benchmark::DoNotOptimize(sampled.data());
    }
    state.SetLabel(f.name);
    state.SetItemsProcessed(static_cast<long long>(state.iterations() * points));
}
BENCHMARK(BM_FormationPoints)->DenseRange(0, 2)->ArgName("formation");

// The load frame of a shipped sample: the host opened and the scene read outside the
// timing, the frame that builds it (pools, the formation, the crowd's start) timed.
void BM_SampleFirstFrame(benchmark::State& state) {
    const std::string sample = state.range(0) == 0 ? "crowd1000" : "crowd5000";
    std::ifstream in(DefaultAssetsDir() / "scenes/samples" / (sample + ".json"));
    const nlohmann::json scene = nlohmann::json::parse(in);
    Log::SetStderrEnabled(false);
    for (auto _ : state) {
        state.PauseTiming();
        std::string error;
        auto host = GameHost::Open(DefaultAssetsDir(), std::nullopt, error);
        if (!host) {
            state.SkipWithError(error.c_str());
            return;
        }
        host->GetRuntime().LoadSceneData(scene, sample + ".json");
        state.ResumeTiming();
        host->GetRuntime().Frame(0.02);
        state.PauseTiming();
        host.reset();
        state.ResumeTiming();
    }
    state.SetLabel(sample);
}
BENCHMARK(BM_SampleFirstFrame)->Arg(0)->Arg(1)->ArgName("sample")->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace herd

BENCHMARK_MAIN();
