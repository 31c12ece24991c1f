#pragma once

#include <functional>

namespace herd {

struct VornUtility {
    // Calls `funtionToDelay` once after `delayDuration` seconds of scaled game time,
    // as a routine of the level's game-state object: the call is dropped if no live
    // one exists, and never happens if that object goes before the wait is over.
    static void FunctionDelayer(std::function<void()> funtionToDelay, float delayDuration);
};

}  // namespace herd
