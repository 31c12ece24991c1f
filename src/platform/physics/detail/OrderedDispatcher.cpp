#include "platform/physics/detail/OrderedDispatcher.h"

#include <algorithm>

#include <LinearMath/btThreads.h>

#include "platform/physics/detail/BulletThreads.h"

namespace herd::detail {

namespace {

// The pair the calling thread is testing, for the manifolds its test makes or releases.
thread_local int tPair = -1;

// The fewest pairs a task: a narrow test of two capsules is short, so small tasks only add overhead.
constexpr int kFewestPairsPerTask = 40;

struct PairLoop : btIParallelForBody {
    btBroadphasePair* pairs = nullptr;
    btNearCallback callback = nullptr;
    btCollisionDispatcher* dispatcher = nullptr;
    const btDispatcherInfo* info = nullptr;

    void forLoop(int begin, int end) const override {
        for (int i = begin; i < end; ++i) {
            tPair = i;
            callback(pairs[i], *dispatcher, *info);
        }
        tPair = -1;
    }
};

constexpr auto kByPair = [](const auto& a, const auto& b) { return a.pair < b.pair; };

}  // namespace

btPersistentManifold* OrderedDispatcher::getNewManifold(const btCollisionObject* body0, const btCollisionObject* body1) {
    if (!parallel_) return btCollisionDispatcher::getNewManifold(body0, body1);
    std::lock_guard lock(mutex_);
    // Appended in whatever order the threads come; PutInPairOrder sorts the new tail.
    btPersistentManifold* manifold = btCollisionDispatcher::getNewManifold(body0, body1);
    made_.push_back({tPair, manifold});
    return manifold;
}

void OrderedDispatcher::releaseManifold(btPersistentManifold* manifold) {
    if (!parallel_) {
        btCollisionDispatcher::releaseManifold(manifold);
        return;
    }
    std::lock_guard lock(mutex_);
    released_.push_back({tPair, manifold});
}

void OrderedDispatcher::dispatchAllCollisionPairs(btOverlappingPairCache* pairCache, const btDispatcherInfo& info,
                                                  btDispatcher* dispatcher) {
    const int pairCount = pairCache->getNumOverlappingPairs();
    if (pairCount == 0) return;
    PairLoop loop;
    loop.pairs = pairCache->getOverlappingPairArrayPtr();
    loop.callback = getNearCallback();
    loop.dispatcher = this;
    loop.info = &info;
    const int firstNew = m_manifoldsPtr.size();
    parallel_ = true;
    btParallelFor(0, pairCount, ItemsPerTask(pairCount, threads_, kFewestPairsPerTask), loop);
    parallel_ = false;
    PutInPairOrder(firstNew);
}

void OrderedDispatcher::PutInPairOrder(int firstNew) {
    // One pair's manifolds come from one thread in the order it made them: a stable
    // sort by pair gives the serial order.
    std::stable_sort(made_.begin(), made_.end(), kByPair);
    for (std::size_t i = 0; i < made_.size(); ++i) {
        const int at = firstNew + static_cast<int>(i);
        m_manifoldsPtr[at] = made_[i].manifold;
        m_manifoldsPtr[at]->m_index1a = at;
    }
    made_.clear();
    std::stable_sort(released_.begin(), released_.end(), kByPair);
    for (const Change& change : released_) btCollisionDispatcher::releaseManifold(change.manifold);
    released_.clear();
}

}  // namespace herd::detail
