/*
 * Queues raw pointer input and turns it, once per frame, into the readings the game sees.
 * BeginFrame keeps the state the last frame ended with, tidies the queue into this frame's event
 * list and calls Replay, which runs the list from that state. CaptureGesture marks one press and
 * replays the same list, so readings taken before a capture can differ from those taken after it.
 */
#include "platform/input/Pointer.h"

#include <algorithm>

namespace herd {

using Kind = PointerEvent::Kind;

void Pointer::QueueDown(glm::vec2 position) { queue_.push_back({Kind::Down, position}); }
void Pointer::QueueMove(glm::vec2 position) { queue_.push_back({Kind::Move, position}); }
// The release position is where the pointer is when the up applies.
void Pointer::QueueUp() { queue_.push_back({Kind::Up, glm::vec2(0.0f)}); }

void Pointer::BeginFrame() {
    start_ = now_;
    events_.clear();
    capturedDowns_.clear();
    bool pressed = start_.pressed;
    for (const PointerEvent& e : queue_) {
        switch (e.kind) {
            case Kind::Down:
                events_.push_back({pressed ? Kind::Move : Kind::Down, e.position});
                pressed = true;
                rawPosition_ = e.position;
                break;
            case Kind::Move:
                events_.push_back(e);
                rawPosition_ = e.position;
                break;
            case Kind::Up:
                // rawPosition_ follows captured moves too, unlike gamePosition, so the release
                // lands where the pointer really is.
                if (pressed) events_.push_back({Kind::Up, rawPosition_});
                pressed = false;
                break;
        }
    }
    queue_.clear();
    Replay();
}

void Pointer::CaptureGesture(std::size_t downIndex) {
    if (downIndex >= events_.size() || events_[downIndex].kind != Kind::Down) return;
    if (std::find(capturedDowns_.begin(), capturedDowns_.end(), downIndex) != capturedDowns_.end()) return;
    capturedDowns_.push_back(downIndex);
    Replay();
}

void Pointer::Replay() {
    State s = start_;
    wentDown_ = false;
    wentUp_ = false;
    for (std::size_t i = 0; i < events_.size(); ++i) {
        const PointerEvent& e = events_[i];
        switch (e.kind) {
            case Kind::Down:
                s.pressed = true;
                // The indices in capturedDowns_ stay valid because events_ changes only in
                // BeginFrame, which clears both lists.
                s.captured = std::find(capturedDowns_.begin(), capturedDowns_.end(), i) != capturedDowns_.end();
                if (!s.captured) {
                    wentDown_ = true;
                    s.gamePosition = e.position;
                }
                break;
            case Kind::Move:
                if (!s.captured) s.gamePosition = e.position;
                break;
            case Kind::Up:
                // Tested before the flag is cleared below. The flag carries over in now_, so a
                // captured press released in a later frame stays hidden too.
                if (!s.captured) wentUp_ = true;
                s.pressed = false;
                s.captured = false;
                break;
        }
    }
    now_ = s;
    held_ = s.pressed && !s.captured;
}

}  // namespace herd
