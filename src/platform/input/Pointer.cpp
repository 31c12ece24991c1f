#include "platform/input/Pointer.h"

namespace herd {

void Pointer::QueueDown(glm::vec2 position) { queue_.push_back({Kind::Down, position}); }
void Pointer::QueueMove(glm::vec2 position) { queue_.push_back({Kind::Move, position}); }
void Pointer::QueueUp() { queue_.push_back({Kind::Up, position_}); }

void Pointer::BeginFrame() {
    wentDown_ = false;
    wentUp_ = false;
    for (const Event& e : queue_) {
        switch (e.kind) {
            case Kind::Down:
                if (!held_) wentDown_ = true;
                held_ = true;
                position_ = e.position;
                break;
            case Kind::Move: position_ = e.position; break;
            case Kind::Up:
                if (held_) wentUp_ = true;
                held_ = false;
                break;
        }
    }
    queue_.clear();
}

}  // namespace herd
