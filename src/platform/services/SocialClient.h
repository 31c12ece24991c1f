#pragma once

#include <functional>

namespace herd {

// The social platform's client as the game sees it.
class SocialClient {
public:
    using InitCallback = std::function<void()>;
    // Called with false when the social platform covers the game, true when it shows it again.
    using VisibilityCallback = std::function<void(bool isGameShown)>;

    virtual ~SocialClient() = default;
    virtual bool IsInitialized() const = 0;
    virtual void ActivateApp() = 0;
    // Calls `onInit` once initializing has ended, whether it worked or not.
    virtual void Initialize(InitCallback onInit, VisibilityCallback onVisibility) = 0;

    // The host's side: the frame loop calls this at the start of each frame, and
    // the window (or a script) tells whether the game is on screen.
    virtual void OnFrameStart() {}
    virtual void SetGameShown(bool shown) = 0;
};

}  // namespace herd
