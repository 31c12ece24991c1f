#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/ui/ButtonAction.h"
#include "platform/ui/ScreenElement.h"

namespace herd {

// A rectangle in `color` with an optional label that calls its listeners when clicked.
// Two kinds of listeners: the scene data's `onClick` actions, and those components add
// at run time. The screen layer clicks it when a press on it is released over it.
class Button : public ScreenElement {
public:
    static void DeclareFields(FieldList<Button>& f) {
        DeclareElementFields(f);
        f.Add("color", &Button::color)
            .Add("label", &Button::label)
            .Add("labelColor", &Button::labelColor)
            .Add("fontSize", &Button::fontSize).Size()
            .Add("interactable", &Button::interactable)
            .Add("onClick", &Button::onClick);
    }

    // A run-time listener held with its owner's handle: skipped once the owner is gone.
    void AddListener(Component& owner, std::function<void()> listener);
    // Removes the listeners added at run time; the scene data's `onClick` stays.
    void RemoveAllListeners() { listeners_.clear(); }
    // Runs the `onClick` actions, then the run-time listeners, each in the order they
    // were added; listeners added during the call run from the next click. Does
    // nothing unless interactable.
    void Click();
    // Whether a pixel (bottom-left origin) lies on the button.
    bool Contains(glm::vec2 pixel, glm::vec2 screen) const { return Rect(screen).Contains(pixel); }

    Color color;
    std::string label;
    Color labelColor{0.0f, 0.0f, 0.0f, 1.0f};
    float fontSize = 48.0f;
    bool interactable = true;
    std::vector<ButtonAction> onClick;

private:
    struct Listener {
        Handle<Component> owner;
        std::function<void()> call;
    };
    std::vector<Listener> listeners_;
};

}  // namespace herd
