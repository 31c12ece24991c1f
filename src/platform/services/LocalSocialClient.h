#pragma once

#include "platform/services/SocialClient.h"

namespace herd {

// The social client of this platform: initializing ends (successfully) at the
// start of the next frame; the visibility callback hears every change of whether
// the game is shown, once it was given.
class LocalSocialClient : public SocialClient {
public:
    bool IsInitialized() const override { return initialized_; }
    void ActivateApp() override { ++activations_; }
    void Initialize(InitCallback onInit, VisibilityCallback onVisibility) override;
    void OnFrameStart() override;
    void SetGameShown(bool shown) override;

    int Activations() const { return activations_; }
    bool GameShown() const { return shown_; }

private:
    InitCallback pendingInit_;
    VisibilityCallback onVisibility_;
    bool initializing_ = false;
    bool initialized_ = false;
    bool shown_ = true;
    int activations_ = 0;
};

}  // namespace herd
