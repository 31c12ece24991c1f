/*
 * Holds the init callback until the next frame start, so it does not run inside Initialize, and
 * passes on visibility only when it changes.
 */
#include "platform/services/LocalSocialClient.h"

namespace herd {

void LocalSocialClient::Initialize(InitCallback onInit, VisibilityCallback onVisibility) {
    pendingInit_ = std::move(onInit);
    onVisibility_ = std::move(onVisibility);
    initializing_ = true;
}

void LocalSocialClient::OnFrameStart() {
    if (!initializing_) return;
    initializing_ = false;
    initialized_ = true;
    // Moved out first: the callback may initialize again.
    InitCallback done = std::move(pendingInit_);
    // Emptied before the call, since clearing it afterwards would wipe a callback set by a nested
    // Initialize.
    pendingInit_ = nullptr;
    if (done) done();
}

void LocalSocialClient::SetGameShown(bool shown) {
    if (shown == shown_) return;
    shown_ = shown;
    if (onVisibility_) onVisibility_(shown);
}

}  // namespace herd
