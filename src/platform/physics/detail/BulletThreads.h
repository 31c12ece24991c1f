#pragma once

// How many threads step the physics. Bullet's thread pool is one per process, made the
// first time a world asks and left at all its threads: changing its count while its
// workers are still awake races with them (ThreadSanitizer shows it). A world keeps to
// its own count by cutting its loops into no more tasks than it has threads.

namespace herd::detail {

// True when the linked Bullet was built with its multithreading (BT_THREADSAFE).
bool ThreadedBullet();

// The count a world asking for `wanted` threads runs on (0 = one per core): 1 on the
// single-threaded library, at most as many as the pool holds.
int ThreadsFor(int wanted);

// Items per task for a loop of `items` on `threads` threads: no more tasks than threads,
// and no task under `fewest` items (one task runs on the calling thread alone).
int ItemsPerTask(int items, int threads, int fewest);

}  // namespace herd::detail
