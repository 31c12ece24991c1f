// A running player crowd's frame with its game logic (its start and its settled
// run, ours beside the plain-constraint world), a headless level as the sim runs
// it, and one removal with compaction, the step-by-step algorithm against the crowd's.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <fstream>
#include <memory>

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include "app/GameHost.h"
#include "core/EventManager.h"
#include "crowd/CrowdController.h"
#include "crowd/FormationCompaction.h"
#include "crowd/PoissonDiscSampler.h"
#include "platform/log/Log.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/runtime/Random.h"
#include "platform/scene/Scene.h"
#include "tools/RunReport.h"

namespace herd {
namespace {

using nlohmann::json;

json ReadSample(const std::string& file) {
    std::ifstream in(DefaultAssetsDir() / "scenes/samples" / file);
    return json::parse(in);
}

// Side of the square that samples about `slots` points 0.7 apart.
float SideFor(int slots) { return std::sqrt(static_cast<float>(slots) * 0.7f * 0.7f * 1.55f); }

// Metres of ground ahead of the crowd: the steady run stays on it for kSteadyFrames.
constexpr float kTrackLength = 800.0f;
constexpr int kStartFrames = 100;
// A 3,000-person formation still pulls together at 6 s of play (about 1,800
// touching pairs against 1 once settled); every size has settled by 12 s.
constexpr int kSettleFrames = 600;
constexpr int kSteadyFrames = 3000;

// A level with one player crowd of `persons` persons on about `slots` slots, on
// the levels' track (its ground collider and edges) wide enough for the formation.
json CrowdLevel(int persons, int slots) {
    const float side = SideFor(slots);
    return {{"name", "Bench"},
            {"objects",
             {{{"name", "Managers"},
               {"components", {{{"type", "SceneSystem"}, {"sceneType", "Game"}}, {{"type", "GameManager"}},
                               {{"type", "PreferenceManager"}}}}},
              {{"name", "Pool"},
               {"components",
                {{{"type", "PoolManager"}, {"characterHolder", "Pool/Persons"}, {"characterTemplate", "Person"},
                  {"characterPoolSize", persons}, {"wallPoolSize", 0}, {"hitParticlePoolSize", 0},
                  {"gateParticlePoolSize", 0}}}},
               {"children", {{{"name", "Persons"}}}}},
              {{"name", "FollowPoint"}},
              {{"template", "Track"},
               {"name", "Track"},
               {"position", {0, 0, -side}},
               {"overrides", {{"TrackLayout", {{"length", kTrackLength}, {"width", side * 2 + 8}}}}}},
              {{"template", "Crowd"},
               {"name", "Crowd"},
               {"overrides",
                {{"CrowdController", {{"initialCrowdSize", persons}, {"debugOrigin", "FollowPoint"},
                                      {"maxDistanceBetweenOrigins", 1000}}},
                 {"RandomDistributor",
                  {{"sampleRegion", {side, side}}, {"radius", 0.7}, {"acceptanceRadius", side}}}}}}}}};
}

// The game's physics world that adds up the wall time of its own steps.
class TimedPhysicsWorld : public PhysicsWorld {
public:
    using PhysicsWorld::PhysicsWorld;
    void Step(Scene& scene, float dt) override {
        const auto start = std::chrono::steady_clock::now();
        PhysicsWorld::Step(scene, dt);
        stepTime += std::chrono::steady_clock::now() - start;
    }
    std::chrono::duration<double> stepTime{0.0};
};

struct RunningCrowd {
    std::unique_ptr<GameHost> host;
    CrowdController* crowd = nullptr;
    TimedPhysicsWorld* world = nullptr;
    int persons, slots;
    long long framesSinceStart = 0;

    RunningCrowd(int persons, int slots, JointSolver solver = JointSolver::DriveForce) : persons(persons), slots(slots) {
        Log::SetStderrEnabled(false);
        std::string error;
        host = GameHost::Open(DefaultAssetsDir(), std::nullopt, error);
        auto timed = std::make_unique<TimedPhysicsWorld>(host->GetProject(), PhysicsWorldOptions{solver});
        world = timed.get();
        host->GetRuntime().SetPhysics(std::move(timed));
        Reload();
    }

    // The level as it is on its first frame, before the game's start.
    void Reload() {
        host->GetRuntime().LoadSceneData(CrowdLevel(persons, slots), "bench.json");
        host->GetRuntime().Frame(0.02);
        crowd = host->GetRuntime().CurrentScene().Find("Crowd")->GetComponent<CrowdController>();
        framesSinceStart = 0;
    }
    void StartRunning() {
        EventManager::GameStartEvent();
        framesSinceStart = 0;
    }
    // One frame of exactly one physics step.
    void Frame() {
        host->GetRuntime().Frame(0.02);
        ++framesSinceStart;
    }
    long TouchingPairs() const { return world->Stats().touchingPairs; }
};

JointSolver SolverOf(const benchmark::State& state) {
    return state.range(1) == 0 ? JointSolver::DriveForce : JointSolver::Constraint;
}

// The level kept across repetitions. One at a time: the game's managers are single
// instances, so a second live level would lose its own.
std::unique_ptr<RunningCrowd> keptLevel;
JointSolver levelSolver = JointSolver::DriveForce;
void DropKit();

RunningCrowd& LevelFor(int persons, JointSolver solver) {
    if (!keptLevel || keptLevel->persons != persons || levelSolver != solver) {
        keptLevel.reset();
        DropKit();
        keptLevel = std::make_unique<RunningCrowd>(persons, persons * 5 / 4, solver);
        levelSolver = solver;
    }
    return *keptLevel;
}

// `physics_per_person_us`: the physics steps' part of `per_person_us`.
void ReportFrames(benchmark::State& state, const RunningCrowd& level, long touching, double physicsSeconds) {
    const double iterations = static_cast<double>(std::max<benchmark::IterationCount>(state.iterations(), 1));
    state.SetLabel(SolverOf(state) == JointSolver::DriveForce ? "drive force" : "constraint");
    state.counters["persons"] = static_cast<double>(level.crowd->PersonList().size());
    state.counters["touching_pairs"] = static_cast<double>(touching) / iterations;
    state.counters["per_person_us"] = benchmark::Counter(
        static_cast<double>(state.iterations()) * static_cast<double>(level.crowd->PersonList().size()),
        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["physics_per_person_us"] =
        physicsSeconds * 1e6 / iterations / static_cast<double>(std::max<std::size_t>(level.crowd->PersonList().size(), 1));
}

// The crowd's first frames after the game's start (frames 1-100), where the
// springs pull every person out of its pool spot into its slot: the level is
// loaded anew (untimed) after each 100 frames.
void BM_CrowdStartFrames(benchmark::State& state) {
    RunningCrowd& level = LevelFor(static_cast<int>(state.range(0)), SolverOf(state));
    level.Reload();  // before the loop: untimed
    level.StartRunning();
    long touching = 0;
    double physicsSeconds = 0.0;
    level.world->stepTime = {};
    for (auto _ : state) {
        if (level.framesSinceStart == kStartFrames) {
            state.PauseTiming();
            physicsSeconds += level.world->stepTime.count();
            level.Reload();
            level.StartRunning();
            level.world->stepTime = {};
            state.ResumeTiming();
        }
        level.Frame();
        touching += level.TouchingPairs();
    }
    physicsSeconds += level.world->stepTime.count();
    ReportFrames(state, level, touching, physicsSeconds);
}

// The settled run (from 12 s of play on): physics, the crowd's rays and velocity
// after the step, its centre, facing and animation at the end of frame.
void BM_CrowdSteadyFrames(benchmark::State& state) {
    RunningCrowd& level = LevelFor(static_cast<int>(state.range(0)), SolverOf(state));
    // Before the loop: untimed.
    if (level.framesSinceStart < kSettleFrames || level.framesSinceStart > kSteadyFrames) {
        level.Reload();
        level.StartRunning();
        while (level.framesSinceStart < kSettleFrames) level.Frame();
    }
    long touching = 0;
    level.world->stepTime = {};
    for (auto _ : state) {
        level.Frame();
        touching += level.TouchingPairs();
    }
    ReportFrames(state, level, touching, level.world->stepTime.count());
}

void CrowdSizes(benchmark::internal::Benchmark* b) {
    b->ArgsProduct({{100, 300, 1000, 3000}, {0, 1}})->ArgNames({"persons", "constraint"})->Unit(benchmark::kMillisecond);
}
BENCHMARK(BM_CrowdStartFrames)->Apply(CrowdSizes);
BENCHMARK(BM_CrowdSteadyFrames)->Apply(CrowdSizes);

// The same frame with the crowd standing (no rays, centre or facing): the
// difference to the running frame is the crowd's game logic.
void BM_StandingCrowdFrame(benchmark::State& state) {
    const int persons = static_cast<int>(state.range(0));
    keptLevel.reset();
    DropKit();
    RunningCrowd level(persons, persons * 5 / 4);
    for (int i = 0; i < kSettleFrames; ++i) {
        level.crowd->GetTransform().SetPosition(level.crowd->GetTransform().Position() + glm::vec3(0, 0, 0.1f));
        level.Frame();
    }
    for (auto _ : state) {
        level.crowd->GetTransform().SetPosition(level.crowd->GetTransform().Position() + glm::vec3(0, 0, 0.1f));
        level.Frame();
    }
}
BENCHMARK(BM_StandingCrowdFrame)->Arg(100)->Arg(300)->Arg(1000)->Unit(benchmark::kMillisecond);

// A headless level as `herdline sim` runs it: the 300-person sample, no drawing,
// 60 s of play at 60 frames a second from the game's start, the run report
// listening. `real_time_x` is game seconds per wall second; `run_per_physics_x`
// the whole run's time over the sum of its physics steps, timed in the same run.
void BM_HeadlessLevel300(benchmark::State& state) {
    constexpr int kFps = 60;
    constexpr int kSeconds = 60;
    Log::SetStderrEnabled(false);
    keptLevel.reset();
    DropKit();
    double runSeconds = 0.0;
    double physicsSeconds = 0.0;
    for (auto _ : state) {
        state.PauseTiming();
        std::string error;
        auto host = GameHost::Open(DefaultAssetsDir(), std::nullopt, error);
        if (!host) {
            state.SkipWithError(error.c_str());
            return;
        }
        auto timed = std::make_unique<TimedPhysicsWorld>(host->GetProject());
        TimedPhysicsWorld& physics = *timed;
        host->GetRuntime().SetPhysics(std::move(timed));
        if (!host->Start({DefaultAssetsDir() / "scenes/samples/crowd300.json", std::nullopt}, error)) {
            state.SkipWithError(error.c_str());
            return;
        }
        RunReport report(host->GetRuntime());
        host->GetRuntime().Frame(1.0 / kFps);
        if (host->GetRuntime().Failed()) {
            state.SkipWithError("the sample level did not start");
            return;
        }
        physics.stepTime = {};
        const auto start = std::chrono::steady_clock::now();
        state.ResumeTiming();
        EventManager::GameStartEvent();
        for (int frame = 0; frame < kFps * kSeconds; ++frame) {
            host->GetRuntime().Frame(1.0 / kFps);
            report.AfterFrame();
        }
        benchmark::DoNotOptimize(report.ToJson(kFps));
        state.PauseTiming();
        runSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        physicsSeconds += physics.stepTime.count();
        host.reset();
        state.ResumeTiming();
    }
    state.counters["real_time_x"] =
        benchmark::Counter(kSeconds, benchmark::Counter::kIsIterationInvariantRate);
    state.counters["physics_ms"] = physicsSeconds * 1000.0 / static_cast<double>(state.iterations());
    state.counters["run_per_physics_x"] = physicsSeconds > 0.0 ? runSeconds / physicsSeconds : 0.0;
}
BENCHMARK(BM_HeadlessLevel300)->Unit(benchmark::kMillisecond)->Iterations(1);

// The shipped kit's crowd sample (samples/crowd1000.json, or crowd5000.json from
// 5,000 persons on) grown or shrunk to `persons`: the same kit, track and crowd,
// the formation's region and the track's width scaled with the crowd.
json KitCrowdScene(int persons) {
    const bool large = persons >= 5000;
    json scene = ReadSample(large ? "crowd5000.json" : "crowd1000.json");
    const float scale = std::sqrt(static_cast<float>(persons) / (large ? 5000.0f : 1000.0f));
    for (json& object : scene["objects"]) {
        json& overrides = object["overrides"];
        // A little more than the crowd, within the pool's most (10,000).
        if (object["name"] == "Kit")
            overrides["Pools:PoolManager"]["characterPoolSize"] = std::min(persons + persons / 50, 10000);
        if (object["name"] == "Track") {
            json& layout = overrides["TrackLayout"];
            layout["width"] = std::ceil(layout["width"].get<float>() * scale);
            object["position"][2] = std::floor(object["position"][2].get<float>() * scale);
        }
        if (object["name"] == "PlayerCrowd") {
            overrides["CrowdController"]["initialCrowdSize"] = persons;
            json& distributor = overrides["RandomDistributor"];
            const float side = std::ceil(distributor["sampleRegion"][0].get<float>() * scale);
            distributor["sampleRegion"] = {side, side};
            distributor["acceptanceRadius"] = side / 2;
        }
    }
    return scene;
}

// The game's physics world that adds up the wall time of its scene drops.
class DropTimedWorld : public PhysicsWorld {
public:
    using PhysicsWorld::PhysicsWorld;
    void OnSceneUnloading(Scene& scene) override {
        const auto start = std::chrono::steady_clock::now();
        PhysicsWorld::OnSceneUnloading(scene);
        dropTime += std::chrono::steady_clock::now() - start;
    }
    std::chrono::duration<double> dropTime{0.0};
};

// The kit's crowd level as a player meets it, from the load on: frame 0 is the
// frame that builds the scene (its persons, pools, the kit) and takes the first
// physics step; the start is pressed after it. Frames of one physics step each.
// `threads`: physics.threads for the run (0: one per core, as the shipped project).
struct KitRun {
    std::unique_ptr<GameHost> host;
    std::unique_ptr<Project> project;  // the host's, with the run's thread count
    JointSolver solver;
    int persons = 0;
    int threads = 0;
    DropTimedWorld* world = nullptr;

    KitRun(int persons, JointSolver solver, int threads) : solver(solver), persons(persons), threads(threads) {
        Log::SetStderrEnabled(false);
        std::string error;
        host = GameHost::Open(DefaultAssetsDir(), std::nullopt, error);
        project = std::make_unique<Project>(host->GetProject());
        project->SetPhysicsThreads(threads);
        auto timed = std::make_unique<DropTimedWorld>(*project, PhysicsWorldOptions{solver});
        world = timed.get();
        host->GetRuntime().SetPhysics(std::move(timed));
    }
    ~KitRun() { host.reset(); }
    // The level before: left for an empty scene, so its unloading is not timed.
    void Clear() {
        host->GetRuntime().LoadSceneData({{"name", "Empty"}, {"objects", json::array()}}, "empty.json");
        host->GetRuntime().Frame(0.02);
    }
    void Load(const json& scene) { host->GetRuntime().LoadSceneData(scene, "kit_crowd.json"); }
    void Frame(double dt = 0.02) { host->GetRuntime().Frame(dt); }
    CrowdController* Crowd() {
        SceneObject* crowd = host->GetRuntime().CurrentScene().Find("PlayerCrowd");
        return crowd ? crowd->GetComponent<CrowdController>() : nullptr;
    }
    long TouchingPairs() {
        auto* world = dynamic_cast<PhysicsWorld*>(host->GetRuntime().Physics());
        return world ? world->Stats().touchingPairs : 0;
    }
};

std::unique_ptr<KitRun> keptKit;
void DropKit() { keptKit.reset(); }
KitRun& KitFor(int persons, JointSolver solver, int threads) {
    if (!keptKit || keptKit->persons != persons || keptKit->solver != solver || keptKit->threads != threads) {
        keptKit.reset();
        keptLevel.reset();
        keptKit = std::make_unique<KitRun>(persons, solver, threads);
    }
    return *keptKit;
}

// Frame 0 and frames 0-99 of the kit's crowd level from its load, ours beside the
// plain-constraint world. `frame0_ms` is the load frame; the iteration's time is
// all 100 frames; `per_person_us` of the 100 frames.
void BM_KitStartFrames(benchmark::State& state) {
    const int persons = static_cast<int>(state.range(0));
    KitRun& kit = KitFor(persons, SolverOf(state), static_cast<int>(state.range(2)));
    const json scene = KitCrowdScene(persons);
    double frame0 = 0.0;
    long touching = 0;
    for (auto _ : state) {
        state.PauseTiming();
        kit.Clear();
        kit.Load(scene);
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        kit.Frame();
        frame0 += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        EventManager::GameStartEvent();
        for (int frame = 1; frame < kStartFrames; ++frame) {
            kit.Frame();
            touching += kit.TouchingPairs();
        }
    }
    const double n = static_cast<double>(state.iterations());
    state.SetLabel(SolverOf(state) == JointSolver::DriveForce ? "drive force" : "constraint");
    state.counters["persons"] = kit.Crowd() ? static_cast<double>(kit.Crowd()->PersonList().size()) : 0.0;
    state.counters["frame0_ms"] = frame0 * 1e3 / n;
    state.counters["touching_pairs"] = static_cast<double>(touching) / n / (kStartFrames - 1);
    state.counters["per_person_us"] = benchmark::Counter(n * kStartFrames * persons,
                                                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
// Thread counts: 0 is one per core; counts above the cores run on as many as there are.
void KitSizes(benchmark::internal::Benchmark* b) {
    b->ArgsProduct({{1000, 3000}, {0, 1}, {1, 2, 4, 8, 15}})
        ->ArgNames({"persons", "constraint", "threads"})
        ->Unit(benchmark::kMillisecond);
}
BENCHMARK(BM_KitStartFrames)->Apply(KitSizes);

// Leaving the kit's crowd level as a player does with retry or the next level: the
// level loaded and played for 100 frames (untimed), then the frame that goes to
// another scene, timed; `physics_drop_ms` is the physics world's part of that frame.
void BM_KitLeaveLevel(benchmark::State& state) {
    const int persons = static_cast<int>(state.range(0));
    KitRun& kit = KitFor(persons, SolverOf(state), 1);
    const json scene = KitCrowdScene(persons);
    double drop = 0.0;
    for (auto _ : state) {
        state.PauseTiming();
        kit.Load(scene);
        kit.Frame();
        EventManager::GameStartEvent();
        for (int frame = 1; frame < kStartFrames; ++frame) kit.Frame();
        kit.world->dropTime = {};
        state.ResumeTiming();
        kit.Clear();
        drop += kit.world->dropTime.count();
    }
    state.SetLabel(SolverOf(state) == JointSolver::DriveForce ? "drive force" : "constraint");
    state.counters["physics_drop_ms"] = drop * 1e3 / static_cast<double>(state.iterations());
}
BENCHMARK(BM_KitLeaveLevel)
    ->ArgsProduct({{1000, 3000}, {0, 1}})
    ->ArgNames({"persons", "constraint"})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);

// The kit's crowd level settled (100 frames from 12 s of play on).
void BM_KitSettledFrames(benchmark::State& state) {
    const int persons = static_cast<int>(state.range(0));
    KitRun& kit = KitFor(persons, SolverOf(state), static_cast<int>(state.range(2)));
    kit.Clear();
    kit.Load(KitCrowdScene(persons));
    kit.Frame();
    EventManager::GameStartEvent();
    for (int frame = 1; frame < kSettleFrames; ++frame) kit.Frame();
    long touching = 0;
    int frames = 0;
    for (auto _ : state) {
        kit.Frame();
        touching += kit.TouchingPairs();
        if (++frames == kSteadyFrames) {
            state.SkipWithError("ran off the settled stretch");
            break;
        }
    }
    state.SetLabel(SolverOf(state) == JointSolver::DriveForce ? "drive force" : "constraint");
    state.counters["touching_pairs"] = static_cast<double>(touching) / std::max(frames, 1);
    state.counters["per_person_us"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * persons,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_KitSettledFrames)->Apply(KitSizes)->Iterations(400);

// The large crowds from the load, at the game's 60 frames a second: 20 s of
// frames (physics steps and logic); `worst100_ms` is the slowest stretch of 100
// frames' average, the first included, `first100_ms` the first stretch's.
void BM_KitLargeCrowd20s(benchmark::State& state) {
    const int persons = static_cast<int>(state.range(0));
    constexpr int kFrames = 20 * 60;
    KitRun& kit = KitFor(persons, JointSolver::DriveForce, static_cast<int>(state.range(1)));
    const json scene = KitCrowdScene(persons);
    double worst = 0.0, first = 0.0, frame0 = 0.0;
    for (auto _ : state) {
        state.PauseTiming();
        kit.Clear();
        kit.Load(scene);
        state.ResumeTiming();
        auto stretchStart = std::chrono::steady_clock::now();
        for (int frame = 0; frame < kFrames; ++frame) {
            kit.Frame(1.0 / 60.0);
            if (frame == 0) {
                frame0 = std::max(frame0, std::chrono::duration<double>(std::chrono::steady_clock::now() - stretchStart).count());
                EventManager::GameStartEvent();
            }
            if ((frame + 1) % 100 == 0) {
                const auto now = std::chrono::steady_clock::now();
                const double average = std::chrono::duration<double>(now - stretchStart).count() / 100.0;
                if (frame < 100) first = std::max(first, average);
                worst = std::max(worst, average);
                stretchStart = now;
            }
        }
    }
    state.counters["persons"] = kit.Crowd() ? static_cast<double>(kit.Crowd()->PersonList().size()) : 0.0;
    state.counters["frame0_ms"] = frame0 * 1e3;
    state.counters["first100_ms"] = first * 1e3;
    state.counters["worst100_ms"] = worst * 1e3;
}
BENCHMARK(BM_KitLargeCrowd20s)
    ->ArgsProduct({{5000, 10000}, {1, 2, 4, 8, 15}})
    ->ArgNames({"persons", "threads"})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

// The crowd's own removal on a half-filled formation: a random person goes, both
// lists are sorted and the formation compacted. The crowd is rebuilt (untimed)
// when a tenth of its persons are gone.
void BM_CrowdRemoveFromCrowd(benchmark::State& state) {
    const int slots = static_cast<int>(state.range(0));
    keptLevel.reset();
    DropKit();
    auto level = std::make_unique<RunningCrowd>(slots / 2, slots);
    Random random(7);
    for (auto _ : state) {
        auto& persons = level->crowd->PersonList();
        if (persons.size() < static_cast<std::size_t>(slots / 2) * 9 / 10) {
            state.PauseTiming();
            level.reset();
            level = std::make_unique<RunningCrowd>(slots / 2, slots);
            state.ResumeTiming();
        }
        auto& list = level->crowd->PersonList();
        level->crowd->RemoveFromCrowd(*list[static_cast<std::size_t>(random.Range(static_cast<int>(list.size())))]);
    }
    state.counters["slots"] = level->crowd->SlotCount();
    state.counters["persons"] = static_cast<double>(level->crowd->PersonList().size());
}
BENCHMARK(BM_CrowdRemoveFromCrowd)->Arg(100)->Arg(300)->Arg(1000)->Unit(benchmark::kMicrosecond);

// Plain-data formations: N slots, half of them filled, one random filled slot freed.
struct Formation {
    std::vector<glm::vec3> positions;
    std::vector<int> filled, empty;
};

Formation MakeFormation(int slots) {
    Formation f;
    const float side = SideFor(slots) * 1.2f;
    for (glm::vec2 p : PoissonDiscSampler::GeneratePoints(0.7f, {side, side}, 30, 1, side)) {
        if (static_cast<int>(f.positions.size()) == slots) break;
        f.positions.emplace_back(p.x - side / 2, 0, p.y - side / 2);
    }
    const int n = static_cast<int>(f.positions.size());
    for (int i = 0; i < n; ++i) (i < n / 2 ? f.filled : f.empty).push_back(i);
    formation::SortByDistance(f.filled, f.positions, {});
    formation::SortByDistance(f.empty, f.positions, {});
    formation::ShiftPositions(f.filled, f.empty, f.positions, {});
    return f;
}

// The stable sort by distance written out plainly, as the crowd's rules state it.
void LiteralSort(std::vector<int>& slots, const std::vector<glm::vec3>& positions, const glm::vec3& origin) {
    std::stable_sort(slots.begin(), slots.end(), [&](int a, int b) {
        return glm::distance(positions[static_cast<std::size_t>(a)], origin) <
               glm::distance(positions[static_cast<std::size_t>(b)], origin);
    });
}

void LiteralShift(const std::vector<int>& filled, std::vector<int>& empty, std::vector<glm::vec3>& positions) {
    if (empty.empty()) return;
    for (int slot : filled) {
        const float dF = glm::length(positions[static_cast<std::size_t>(slot)]);
        const float dE = glm::length(positions[static_cast<std::size_t>(empty.front())]);
        if (dE < dF) {
            std::swap(positions[static_cast<std::size_t>(slot)], positions[static_cast<std::size_t>(empty.front())]);
            LiteralSort(empty, positions, {});
        }
    }
}

template <bool Literal>
void BM_Removal(benchmark::State& state) {
    const Formation base = MakeFormation(static_cast<int>(state.range(0)));
    Random random(3);
    for (auto _ : state) {
        Formation f = base;
        // Free one of the innermost tenth: the exchanges ripple through every occupied slot beyond it.
        const std::size_t k = static_cast<std::size_t>(random.Range(static_cast<int>(f.filled.size() / 10 + 1)));
        f.empty.push_back(f.filled[k]);
        f.filled.erase(f.filled.begin() + static_cast<long>(k));
        if constexpr (Literal) {
            LiteralSort(f.filled, f.positions, {});
            LiteralSort(f.empty, f.positions, {});
            LiteralShift(f.filled, f.empty, f.positions);
        } else {
            formation::SortByDistance(f.filled, f.positions, {});
            formation::SortByDistance(f.empty, f.positions, {});
            formation::ShiftPositions(f.filled, f.empty, f.positions, {});
        }
        benchmark::DoNotOptimize(f.positions.data());
    }
}
BENCHMARK_TEMPLATE(BM_Removal, true)->Name("BM_RemovalLiteral")->Arg(100)->Arg(300)->Arg(1000)->Unit(benchmark::kMicrosecond);
BENCHMARK_TEMPLATE(BM_Removal, false)->Name("BM_RemovalOurs")->Arg(100)->Arg(300)->Arg(1000)->Unit(benchmark::kMicrosecond);

}  // namespace

// The kept level goes before the game's static event lists do: left to the
// exit, its scene would unsubscribe from freed lists.
void DropKeptLevel() {
    keptLevel.reset();
    keptKit.reset();
}

}  // namespace herd

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    herd::DropKeptLevel();
    benchmark::Shutdown();
    return 0;
}
