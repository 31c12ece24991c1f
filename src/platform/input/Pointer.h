#pragma once

#include <cstddef>
#include <vector>

#include <glm/glm.hpp>

namespace herd {

// One pointer event as a frame applied it: a down always starts a press and an up
// always ends one (a down while held counts as a move, an up while released is dropped).
struct PointerEvent {
    enum class Kind { Down, Move, Up };
    Kind kind;
    glm::vec2 position;  // for an up: where the pointer was released
};

// The primary pointer (mouse button or first finger) as the game sees it during
// one frame. The window, a script or a test queues events; the frame loop applies
// them at the start of each frame, so every hook of a frame sees the same state.
// A gesture the screen layer captured (a press on a button) is hidden from the
// game's readers from its press through its release.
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
    // Where the game last saw the pointer; it stays put during a captured gesture.
    glm::vec2 Position() const { return now_.gamePosition; }

    // For the screen layer: every event this frame applied, in order.
    const std::vector<PointerEvent>& FrameEvents() const { return events_; }
    // Hides the press that starts at FrameEvents()[downIndex], its moves and its
    // release (in this frame or a later one) from WentDown, Held, WentUp and Position.
    void CaptureGesture(std::size_t downIndex);

private:
    struct State {
        bool pressed = false;   // raw: a press is going on
        bool captured = false;  // that press belongs to the screen layer
        glm::vec2 gamePosition{0.0f};
    };
    // Derives this frame's readings from the state at its start and its events.
    void Replay();

    std::vector<PointerEvent> queue_;
    std::vector<PointerEvent> events_;
    std::vector<std::size_t> capturedDowns_;
    glm::vec2 rawPosition_{0.0f};
    State start_;
    State now_;
    bool held_ = false;
    bool wentDown_ = false;
    bool wentUp_ = false;
};

}  // namespace herd
