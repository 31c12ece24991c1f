/*
 * Lets physics loops share one process-wide Bullet task scheduler: ThreadsFor limits a requested
 * count to that pool, and ItemsPerTask turns a thread count into a task size.
 */
#include "platform/physics/detail/BulletThreads.h"

#include <algorithm>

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
    const int most = pool->getNumThreads();
    return wanted <= 0 ? most : std::min(wanted, most);
#else
    (void)wanted;
    return 1;
#endif
}

int ItemsPerTask(int items, int threads, int fewest) {
    // Rounds up: 100 items on 8 threads give 13 a task, so 8 tasks. A thread count below 1 counts
    // as 1.
    const int perThread = (items + std::max(threads, 1) - 1) / std::max(threads, 1);
    return std::max({perThread, fewest, 1});
}

}  // namespace herd::detail
