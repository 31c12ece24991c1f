#include "platform/physics/detail/BulletThreads.h"

#include <algorithm>
#include <mutex>

#include <LinearMath/btThreads.h>

namespace herd::detail {

namespace {

#if BT_THREADSAFE
// Made once and kept to the end of the process: Bullet's globals point at it.
btITaskScheduler* Pool() {
    static btITaskScheduler* pool = [] {
        btITaskScheduler* made = btCreateDefaultTaskScheduler();
        if (made) btSetTaskScheduler(made);
        return made;
    }();
    return pool;
}
#endif

}  // namespace

bool ThreadedBullet() {
#if BT_THREADSAFE
    return Pool() != nullptr;
#else
    return false;
#endif
}

int ThreadsFor(int wanted) {
#if BT_THREADSAFE
    btITaskScheduler* pool = Pool();
    if (!pool) return 1;
    const int most = pool->getMaxNumThreads();
    return wanted <= 0 ? most : std::min(wanted, most);
#else
    (void)wanted;
    return 1;
#endif
}

void UseThreads(int threads) {
#if BT_THREADSAFE
    btITaskScheduler* pool = Pool();
    if (pool && pool->getNumThreads() != threads) pool->setNumThreads(threads);
#else
    (void)threads;
#endif
}

}  // namespace herd::detail
