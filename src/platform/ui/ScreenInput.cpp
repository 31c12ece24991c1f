#include "platform/ui/ScreenInput.h"

#include <algorithm>
#include <vector>

#include "platform/input/Pointer.h"
#include "platform/scene/Scene.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/ScreenVisibility.h"

namespace herd {

namespace {

// A button the player cannot see takes nothing: the press belongs to the game.
bool TakesPresses(const Button& button, glm::vec2 screen) {
    return button.interactable && ShowsSomething(button, screen);
}

}  // namespace

Button* ScreenInput::ButtonAt(const Scene& scene, glm::vec2 pixel, glm::vec2 screen) {
    const std::vector<Canvas*> canvases = scene.FindAll<Canvas>();
    const std::vector<Button*> buttons = scene.FindAll<Button>();
    Button* top = nullptr;
    std::ptrdiff_t topCanvas = -1;
    // Buttons come in scene order, so a later one of the same canvas lies on top.
    for (Button* button : buttons) {
        if (!TakesPresses(*button, screen)) continue;
        const Canvas* canvas = button->GetCanvas();
        auto at = std::find(canvases.begin(), canvases.end(), canvas);
        if (at == canvases.end() || !button->Contains(pixel, screen)) continue;
        const std::ptrdiff_t order = at - canvases.begin();
        if (order >= topCanvas) {
            top = button;
            topCanvas = order;
        }
    }
    return top;
}

void ScreenInput::Process(Scene& scene, Pointer& pointer, glm::vec2 screen) {
    // Indices, not iterators: a click may queue pointer events, never apply them.
    const std::vector<PointerEvent>& events = pointer.FrameEvents();
    for (std::size_t i = 0; i < events.size(); ++i) {
        const PointerEvent event = events[i];
        if (event.kind == PointerEvent::Kind::Down) {
            Button* hit = ButtonAt(scene, event.position, screen);
            capturing_ = hit != nullptr;
            pressed_ = hit ? HandleOf(*hit) : Handle<Button>();
            if (hit) pointer.CaptureGesture(i);
        } else if (event.kind == PointerEvent::Kind::Up && capturing_) {
            capturing_ = false;
            Button* pressed = pressed_.Get();
            pressed_.Reset();
            // Released over the same button it was pressed on, or nothing happens.
            if (pressed && ButtonAt(scene, event.position, screen) == pressed) pressed->Click();
        }
    }
}

}  // namespace herd
