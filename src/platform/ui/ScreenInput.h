#pragma once

#include <glm/glm.hpp>

#include "platform/scene/Handle.h"

namespace herd {

class Button;
class Pointer;
class Scene;

// The screen layer's turn at the pointer, right after the frame applied its events
// and before any game hook reads it. A press on a button is taken here: the game's
// readers never see it, its moves or its release, and the button is clicked when the
// press is released over it. A press on no button reaches the game untouched.
class ScreenInput {
public:
    void Process(Scene& scene, Pointer& pointer, glm::vec2 screen);

    // The topmost button that takes a press at `pixel`: active, enabled, interactable
    // and on a canvas. Later canvases lie over earlier ones; within a canvas, later
    // buttons in scene order over earlier ones. Null where there is none.
    static Button* ButtonAt(const Scene& scene, glm::vec2 pixel, glm::vec2 screen);

private:
    Handle<Button> pressed_;
    bool capturing_ = false;  // the pointer's current press is ours
};

}  // namespace herd
