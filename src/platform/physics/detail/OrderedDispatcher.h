#pragma once

// Internal to the physics world.

#include <mutex>
#include <vector>

#include <btBulletDynamicsCommon.h>

namespace herd::detail {

// Bullet's collision dispatcher with the narrow phase run over the threads, keeping the
// order one thread would give: the solver walks manifolds in the dispatcher's order, so
// an order that changed with the threads' timing would change the physics run to run.
// Manifolds a step makes are appended in the order of the pairs that made them (as the
// serial dispatcher appends them), and any a step releases are released afterwards in
// pair order. Every other part of a pair's narrow test touches that pair alone.
class OrderedDispatcher : public btCollisionDispatcher {
public:
    // `threads`: the most the narrow phase runs on (ThreadsFor).
    OrderedDispatcher(btCollisionConfiguration* config, int threads) : btCollisionDispatcher(config), threads_(threads) {}

    btPersistentManifold* getNewManifold(const btCollisionObject* body0, const btCollisionObject* body1) override;
    void releaseManifold(btPersistentManifold* manifold) override;
    void dispatchAllCollisionPairs(btOverlappingPairCache* pairCache, const btDispatcherInfo& info,
                                   btDispatcher* dispatcher) override;

private:
    struct Change {
        int pair;
        btPersistentManifold* manifold;
    };
    void PutInPairOrder(int firstNew);

    int threads_;
    bool parallel_ = false;  // inside the threaded pair loop
    std::mutex mutex_;       // guards the manifold list and the two below in that loop
    std::vector<Change> made_;
    std::vector<Change> released_;
};

}  // namespace herd::detail
