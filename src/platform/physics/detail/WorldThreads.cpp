// Which Bullet classes a world is made of. With the threaded library: the threaded world
// (integration and island solving over the threads), a dispatcher that keeps the serial
// manifold order (OrderedDispatcher) and a pool of serial solvers, one an island batch.
// Islands share no bodies and each is solved whole by one solver, and how islands are
// batched does not depend on the threads, so the result is the same for every count.

#include <BulletDynamics/Dynamics/btDiscreteDynamicsWorldMt.h>

#include "platform/physics/detail/BulletThreads.h"
#include "platform/physics/detail/OrderedDispatcher.h"
#include "platform/physics/detail/WorldImpl.h"

namespace herd::detail {

BulletWorld MakeBulletWorld(btCollisionConfiguration& config, btBroadphaseInterface& broadphase, int wantedThreads) {
    BulletWorld made;
#if BT_THREADSAFE
    if (ThreadedBullet()) {
        made.threads = ThreadsFor(wantedThreads);
        made.dispatcher = std::make_unique<OrderedDispatcher>(&config);
        // One solver per pool thread: a thread takes the one its index names, or the next free one.
        auto pool = std::make_unique<btConstraintSolverPoolMt>(ThreadsFor(0));
        made.world = std::make_unique<SteppedWorld<btDiscreteDynamicsWorldMt>>(made.dispatcher.get(), &broadphase,
                                                                               pool.get(), nullptr, &config);
        made.solver = std::move(pool);
        return made;
    }
#endif
    (void)wantedThreads;
    made.dispatcher = std::make_unique<btCollisionDispatcher>(&config);
    made.solver = std::make_unique<btSequentialImpulseConstraintSolver>();
    made.world = std::make_unique<SteppedWorld<btDiscreteDynamicsWorld>>(made.dispatcher.get(), &broadphase,
                                                                         made.solver.get(), &config);
    return made;
}

}  // namespace herd::detail
