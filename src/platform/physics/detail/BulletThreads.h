#pragma once

// How many threads step the physics. Bullet's thread pool is one per process, made
// the first time a world asks; each world sets the count it wants before it steps.

namespace herd::detail {

// True when the linked Bullet was built with its multithreading (BT_THREADSAFE).
bool ThreadedBullet();

// The count a world asking for `wanted` threads runs on (0 = one per core): 1 on the
// single-threaded library, at most as many as the pool holds.
int ThreadsFor(int wanted);

// Sets the pool to `threads` (as ThreadsFor gave) if it is not already.
void UseThreads(int threads);

}  // namespace herd::detail
