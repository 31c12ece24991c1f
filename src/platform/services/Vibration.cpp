/*
 * Keeps one process-wide handler and passes it positive durations only; zero or negative requests
 * are dropped.
 */
#include "platform/services/Vibration.h"

#include <utility>

namespace herd {

namespace {

// Built on first use, whatever the order of static initialization.
std::function<void(int)>& Handler() {
    static std::function<void(int)> handler;
    return handler;
}

}  // namespace

void RequestVibration(int milliseconds) {
    if (Handler() && milliseconds > 0) Handler()(milliseconds);
}

void SetVibrationHandler(std::function<void(int milliseconds)> handler) { Handler() = std::move(handler); }

}  // namespace herd
