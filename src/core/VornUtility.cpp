/*
 * Runs a function after a delay by starting a routine on the live GameManager.
 */
#include "core/VornUtility.h"

#include "core/GameManager.h"
#include "platform/scene/Routine.h"

namespace herd {

namespace {
// Parameters are taken by value so that the coroutine frame owns them after FunctionDelayer has
// returned.
Routine DelayedCall(std::function<void()> call, float delay) {
    co_await WaitSeconds(delay);
    call();
}
}  // namespace

void VornUtility::FunctionDelayer(std::function<void()> funtionToDelay, float delayDuration) {
    GameManager* host = GameManager::instance.Get();
    if (!host) return;
    host->StartRoutine(DelayedCall(std::move(funtionToDelay), delayDuration));
}

}  // namespace herd
