// The anchor the game's physics figures are quoted against: the physics library
// alone, no game. N capsule persons, each tied to a kinematic slot that runs along
// z at the crowd's pace, self-colliding, laid out as the crowd samples are; either
// by the library's 6-DOF spring constraint or with the same springs applied as
// forces before each step. Timed from the world's creation: the first step, the
// first 100 and a run of S steps (`--benchmark_filter` picks one, so a whole
// process can be timed against the game's). Built twice: `plain_bullet` on Debian's
// single-threaded library, `plain_bullet_mt` on the threaded one with the library's own
// threaded world, dispatcher and solver pool (a `threads` argument more).
#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>
#include <vector>

#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>
#if BT_THREADSAFE
#include <BulletCollision/CollisionDispatch/btCollisionDispatcherMt.h>
#include <BulletDynamics/Dynamics/btDiscreteDynamicsWorldMt.h>
#include <LinearMath/btThreads.h>
#endif

#include "crowd/PoissonDiscSampler.h"

namespace {

#if BT_THREADSAFE
// The library's threaded dispatcher keeps one list per thread index, sized by the thread
// count when it is made; a thread that took its index while more threads ran can have a
// higher one, so the lists are made for every index the library has.
class AnyThreadDispatcher : public btCollisionDispatcherMt {
public:
    explicit AnyThreadDispatcher(btCollisionConfiguration* config) : btCollisionDispatcherMt(config) {
        m_batchManifoldsPtr.resize(BT_MAX_THREAD_COUNT);
        m_batchReleasePtr.resize(BT_MAX_THREAD_COUNT);
    }
};
#endif

constexpr float kStep = 0.02f;
constexpr float kSpacing = 0.6f;  // capsule diameter: neighbours touch
constexpr float kSpeed = 5.0f;
constexpr float kSpring = 10.0f, kDamper = 1.0f;

// When the world was made and the formation sampled, for the first step's split.
struct BuildMarks {
    std::chrono::steady_clock::time_point worldMade, formationSampled;
};

class PlainCrowd {
public:
    PlainCrowd(int persons, bool constraints, BuildMarks& marks) : constraints_(constraints) {
#if BT_THREADSAFE
        dispatcher_ = std::make_unique<AnyThreadDispatcher>(&config_);
        auto pool = std::make_unique<btConstraintSolverPoolMt>(btGetTaskScheduler()->getMaxNumThreads());
        world_ = std::make_unique<btDiscreteDynamicsWorldMt>(dispatcher_.get(), &broadphase_, pool.get(), nullptr, &config_);
        solver_ = std::move(pool);
#else
        dispatcher_ = std::make_unique<btCollisionDispatcher>(&config_);
        solver_ = std::make_unique<btSequentialImpulseConstraintSolver>();
        world_ = std::make_unique<btDiscreteDynamicsWorld>(dispatcher_.get(), &broadphase_, solver_.get(), &config_);
#endif
        world_->setGravity(btVector3(0, -9.81f, 0));
        marks.worldMade = std::chrono::steady_clock::now();
        // The crowd samples' layout (crowd300.json, crowd1000.json, grown with the crowd):
        // Poisson disc points 0.6 m apart, a capsule's diameter, the first `persons` of them.
        const float side = persons <= 300 ? 16.0f : std::ceil(34.0f * std::sqrt(static_cast<float>(persons) / 1000.0f));
        const std::vector<glm::vec2> points = herd::PoissonDiscSampler::GeneratePoints(kSpacing, {side, side}, 30, 1, side / 2);
        marks.formationSampled = std::chrono::steady_clock::now();
        for (int i = 0; i < persons && i < static_cast<int>(points.size()); ++i) {
            const glm::vec2 p = points[static_cast<std::size_t>(i)] - glm::vec2(side / 2);
            btVector3 at(p.x, 0.8f, p.y);
            slotOffsets_.push_back(at);
            auto slot = std::make_unique<btRigidBody>(btRigidBody::btRigidBodyConstructionInfo(0, nullptr, &empty_));
            slot->setCollisionFlags(btCollisionObject::CF_KINEMATIC_OBJECT);
            slot->setActivationState(DISABLE_DEACTIVATION);
            slot->setWorldTransform(btTransform(btQuaternion::getIdentity(), at));
            btRigidBody::btRigidBodyConstructionInfo info(1.0f, nullptr, &capsule_);
            info.m_startWorldTransform = btTransform(btQuaternion::getIdentity(), at);
            auto person = std::make_unique<btRigidBody>(info);
            person->setActivationState(DISABLE_DEACTIVATION);
            person->setAngularFactor(0.0f);
            person->setLinearFactor(btVector3(1, 0, 1));
            person->setFriction(0.0f);
            if (constraints_) {
                // Slots take part only as constraint partners: they collide with nothing.
                world_->addRigidBody(slot.get(), 0, 0);
                auto joint = std::make_unique<btGeneric6DofSpring2Constraint>(
                    *person, *slot, btTransform::getIdentity(), btTransform::getIdentity());
                joint->setLinearLowerLimit(btVector3(1, 1, 1));
                joint->setLinearUpperLimit(btVector3(0, 0, 0));
                joint->setAngularLowerLimit(btVector3(1, 1, 1));
                joint->setAngularUpperLimit(btVector3(0, 0, 0));
                for (int axis : {0, 2}) {
                    joint->enableSpring(axis, true);
                    joint->setStiffness(axis, kSpring);
                    joint->setDamping(axis, kDamper);
                    joint->setEquilibriumPoint(axis, 0.0f);
                }
                joints_.push_back(std::move(joint));
            }
            world_->addRigidBody(person.get());
            slots_.push_back(std::move(slot));
            persons_.push_back(std::move(person));
        }
        for (auto& joint : joints_) world_->addConstraint(joint.get(), true);
    }
    ~PlainCrowd() {
        for (auto& joint : joints_) world_->removeConstraint(joint.get());
        for (auto& person : persons_) world_->removeRigidBody(person.get());
        if (constraints_)
            for (auto& slot : slots_) world_->removeRigidBody(slot.get());
    }

    void Step() {
        z_ += kSpeed * kStep;
        for (std::size_t i = 0; i < slots_.size(); ++i) {
            const btVector3 at = slotOffsets_[i] + btVector3(0, 0, z_);
            slots_[i]->setWorldTransform(btTransform(btQuaternion::getIdentity(), at));
            if (!constraints_) {
                btRigidBody& p = *persons_[i];
                const btVector3 e = at - p.getWorldTransform().getOrigin();
                const btVector3 v = btVector3(0, 0, kSpeed) - p.getLinearVelocity();
                p.applyCentralForce((kSpring * e + kDamper * v) * btVector3(1, 0, 1));
            }
        }
        world_->stepSimulation(kStep, 1, kStep);
    }
    int TouchingPairs() {
        int touching = 0;
        for (int i = 0; i < dispatcher_->getNumManifolds(); ++i)
            if (dispatcher_->getManifoldByIndexInternal(i)->getNumContacts() > 0) ++touching;
        return touching;
    }

private:
    bool constraints_;
    btDefaultCollisionConfiguration config_;
    btDbvtBroadphase broadphase_;
    std::unique_ptr<btCollisionDispatcher> dispatcher_;
    std::unique_ptr<btConstraintSolver> solver_;
    std::unique_ptr<btDiscreteDynamicsWorld> world_;
    btCapsuleShape capsule_{0.3f, 0.9f};  // 1.5 m tall with its caps
    btEmptyShape empty_;
    std::vector<btVector3> slotOffsets_;
    std::vector<std::unique_ptr<btRigidBody>> slots_, persons_;
    std::vector<std::unique_ptr<btGeneric6DofSpring2Constraint>> joints_;
    float z_ = 0.0f;
};

// range(0): persons; range(1): 1 = constraints, 0 = springs as forces; range(2): steps;
// threaded: range(3): threads.
// Each iteration builds the world and runs its first steps (the first one timed with the build).
#if BT_THREADSAFE
// The threaded world asks the library's scheduler for its thread count when it is made.
btITaskScheduler* TaskPool() {
    static btITaskScheduler* pool = [] {
        btITaskScheduler* made = btCreateDefaultTaskScheduler();
        btSetTaskScheduler(made);
        return made;
    }();
    return pool;
}
#endif

void BM_PlainBulletRun(benchmark::State& state) {
#if BT_THREADSAFE
    btITaskScheduler* pool = TaskPool();
    pool->setNumThreads(std::min(static_cast<int>(state.range(3)), pool->getMaxNumThreads()));
    state.counters["threads"] = pool->getNumThreads();
#endif
    const int persons = static_cast<int>(state.range(0));
    const bool constraints = state.range(1) == 1;
    const int steps = static_cast<int>(state.range(2));
    state.SetLabel(constraints ? "6-DOF spring constraints" : "springs as forces");
    double firstStep = 0.0, all = 0.0, world = 0.0, formation = 0.0;
    long touching = 0;
    BuildMarks marks;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        auto crowd = std::make_unique<PlainCrowd>(persons, constraints, marks);
        crowd->Step();
        firstStep += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        world += std::chrono::duration<double>(marks.worldMade - start).count();
        formation += std::chrono::duration<double>(marks.formationSampled - marks.worldMade).count();
        for (int i = 1; i < steps; ++i) crowd->Step();
        all += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        touching += crowd->TouchingPairs();
        state.PauseTiming();
        crowd.reset();
        state.ResumeTiming();
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["step0_ms"] = firstStep * 1e3 / n;
    // The first step's parts: the empty world, the formation's sampling, then bodies and the step.
    state.counters["world_ms"] = world * 1e3 / n;
    state.counters["formation_ms"] = formation * 1e3 / n;
    state.counters["bodies_step0_ms"] = (firstStep - world - formation) * 1e3 / n;
    state.counters["touching_pairs_at_end"] = static_cast<double>(touching) / n;
    state.counters["per_step_ms"] = all * 1e3 / n / steps;
}
void PlainRuns(benchmark::internal::Benchmark* b) {
    const std::vector<std::vector<std::int64_t>> runs = {{1000, 1, 100}, {1000, 0, 100}, {3000, 1, 100}, {300, 1, 3000},
                                                         {5000, 0, 100}, {5000, 0, 1000}, {10000, 0, 100}};
#if BT_THREADSAFE
    b->ArgNames({"persons", "constraint", "steps", "threads"});
    for (const auto& run : runs)
        for (std::int64_t threads : {1, 2, 4, 8, 15}) b->Args({run[0], run[1], run[2], threads});
#else
    b->ArgNames({"persons", "constraint", "steps"});
    for (const auto& run : runs) b->Args(run);
#endif
    b->Unit(benchmark::kMillisecond);
}
BENCHMARK(BM_PlainBulletRun)->Apply(PlainRuns);

// The same crowd settled, as `BM_KitSettledFrames` times the game's: 600 steps (12 s)
// untimed, then each iteration one step. range(0): persons; range(1): 1 = constraints.
// On the threaded library it runs on one thread, as the game's default build does.
void BM_PlainBulletSettled(benchmark::State& state) {
#if BT_THREADSAFE
    TaskPool()->setNumThreads(1);
#endif
    const int persons = static_cast<int>(state.range(0));
    BuildMarks marks;
    PlainCrowd crowd(persons, state.range(1) == 1, marks);
    constexpr int kSettleSteps = 600;
    for (int i = 0; i < kSettleSteps; ++i) crowd.Step();
    for (auto _ : state) crowd.Step();
    state.SetLabel(state.range(1) == 1 ? "6-DOF spring constraints" : "springs as forces");
    state.counters["touching_pairs"] = crowd.TouchingPairs();
    state.counters["per_person_us"] = benchmark::Counter(static_cast<double>(state.iterations()) * persons,
                                                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_PlainBulletSettled)
    ->ArgsProduct({{1000, 3000}, {0, 1}})
    ->ArgNames({"persons", "constraint"})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(400);

}  // namespace

BENCHMARK_MAIN();
