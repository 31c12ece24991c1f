#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/ui/ScreenElement.h"

namespace herd {

// A rectangle in `color` with an optional label that calls its listeners when clicked.
class Button : public ScreenElement {
public:
    static void DeclareFields(FieldList<Button>& f) {
        DeclareElementFields(f);
        f.Add("color", &Button::color)
            .Add("label", &Button::label)
            .Add("labelColor", &Button::labelColor)
            .Add("fontSize", &Button::fontSize).Min(0)
            .Add("interactable", &Button::interactable);
    }

    void AddListener(std::function<void()> listener) { listeners_.push_back(std::move(listener)); }
    void RemoveAllListeners() { listeners_.clear(); }
    // Calls every listener, in the order they were added; listeners added during the
    // call run from the next click. Does nothing unless interactable.
    void Click();
    // Whether a pixel (bottom-left origin) lies on the button.
    bool Contains(glm::vec2 pixel, glm::vec2 screen) const { return Rect(screen).Contains(pixel); }

    Color color;
    std::string label;
    Color labelColor{0.0f, 0.0f, 0.0f, 1.0f};
    float fontSize = 48.0f;
    bool interactable = true;

private:
    std::vector<std::function<void()>> listeners_;
};

}  // namespace herd
