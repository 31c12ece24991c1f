#pragma once

#include <vector>

#include <glm/glm.hpp>

namespace herd {

// The primary pointer (mouse button or first finger) as the game sees it during
// one frame. The window, a script or a test queues events; the frame loop applies
// them at the start of each frame, so every hook of a frame sees the same state.
class Pointer {
public:
    // Positions are pixels with (0, 0) at the bottom left of the screen.
    void QueueDown(glm::vec2 position);
    void QueueMove(glm::vec2 position);
    void QueueUp();

    // Applies the queued events in order; called by the frame loop.
    void BeginFrame();

    // Pressed during this frame (once, even when it was also released).
    bool WentDown() const { return wentDown_; }
    // Pressed now, or pressed during this frame and released again.
    bool Held() const { return held_ || wentDown_; }
    // Released during this frame.
    bool WentUp() const { return wentUp_; }
    glm::vec2 Position() const { return position_; }

private:
    enum class Kind { Down, Move, Up };
    struct Event {
        Kind kind;
        glm::vec2 position;
    };

    std::vector<Event> queue_;
    glm::vec2 position_{0.0f};
    bool held_ = false;
    bool wentDown_ = false;
    bool wentUp_ = false;
};

}  // namespace herd
