// Which Bullet classes a world is made of. With the threaded library, Bullet's serial
// world with two of its loops spread over Bullet's thread pool: the narrow phase
// (OrderedDispatcher, which keeps the serial manifold order) and the per-body
// integration (with continuous collision off each body integrates alone). The
// broadphase, the islands and the solver stay serial, in the serial world's order, so a
// run is the same for every thread count and the same as on the single-threaded
// library. Bullet's threaded world (btDiscreteDynamicsWorldMt) was measured and not
// taken: its island manager batches and orders an island's contacts differently, which
// changes every run, and a crowd pressing together is one island, solved by one thread
// there too.

#include "platform/physics/detail/BulletThreads.h"
#include "platform/physics/detail/OrderedDispatcher.h"
#include "platform/physics/detail/WorldImpl.h"

namespace herd::detail {

namespace {

#if BT_THREADSAFE
class IntegratingOverThreads : public SteppedWorld<btDiscreteDynamicsWorld> {
public:
    IntegratingOverThreads(btDispatcher* dispatcher, btBroadphaseInterface* broadphase, btConstraintSolver* solver,
                           btCollisionConfiguration* config, int threads)
        : SteppedWorld<btDiscreteDynamicsWorld>(dispatcher, broadphase, solver, config), threads_(threads) {}

protected:
    void integrateTransforms(btScalar timeStep) override {
        struct Loop : btIParallelForBody {
            IntegratingOverThreads* world = nullptr;
            btScalar timeStep = 0;
            void forLoop(int begin, int end) const override {
                world->integrateTransformsInternal(&world->m_nonStaticRigidBodies[begin], end - begin, timeStep);
            }
        };
        // The serial world's speculative restitution pass would follow: off here, as by default.
        if (m_nonStaticRigidBodies.size() == 0) return;
        Loop loop;
        loop.world = this;
        loop.timeStep = timeStep;
        const int bodies = m_nonStaticRigidBodies.size();
        btParallelFor(0, bodies, ItemsPerTask(bodies, threads_, kFewestBodiesPerTask), loop);
    }

private:
    static constexpr int kFewestBodiesPerTask = 50;
    int threads_;
};
#endif

}  // namespace

BulletWorld MakeBulletWorld(btCollisionConfiguration& config, btBroadphaseInterface& broadphase, int wantedThreads) {
    BulletWorld made;
    made.solver = std::make_unique<btSequentialImpulseConstraintSolver>();
#if BT_THREADSAFE
    if (ThreadedBullet()) {
        made.threads = ThreadsFor(wantedThreads);
        made.dispatcher = std::make_unique<OrderedDispatcher>(&config, made.threads);
        made.world = std::make_unique<IntegratingOverThreads>(made.dispatcher.get(), &broadphase, made.solver.get(),
                                                              &config, made.threads);
        return made;
    }
#endif
    (void)wantedThreads;
    made.dispatcher = std::make_unique<btCollisionDispatcher>(&config);
    made.world = std::make_unique<SteppedWorld<btDiscreteDynamicsWorld>>(made.dispatcher.get(), &broadphase,
                                                                         made.solver.get(), &config);
    return made;
}

}  // namespace herd::detail
