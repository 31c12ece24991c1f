#pragma once

#include <glm/glm.hpp>

#include "platform/scene/Component.h"
#include "platform/scene/Fields.h"

namespace herd {

class Canvas;

// A rectangle on the screen, in pixels from the bottom left.
struct ScreenRect {
    glm::vec2 min{0.0f};
    glm::vec2 max{0.0f};
    glm::vec2 Size() const { return max - min; }
    glm::vec2 Center() const { return (min + max) * 0.5f; }
    bool Contains(glm::vec2 p) const { return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y; }
};

// Base of the elements of a canvas. Its centre sits at `anchor` (0..1 of the
// screen, [0, 0] bottom left) moved by `offset` pixels; `size` is its width and
// height in pixels. Offset and size are scaled by the canvas's Scale.
class ScreenElement : public Component {
public:
    ScreenRect Rect(glm::vec2 screen) const;
    // The canvas it is drawn on, or null (then it is not drawn).
    Canvas* GetCanvas() const;
    bool IsVisible() const { return Enabled() && IsActive(); }

    glm::vec2 anchor{0.5f, 0.5f};
    glm::vec2 offset{0.0f, 0.0f};
    glm::vec2 size{100.0f, 100.0f};

protected:
    template <class T>
    static void DeclareElementFields(FieldList<T>& f) {
        f.Add("anchor", static_cast<glm::vec2 T::*>(&ScreenElement::anchor))
            .Add("offset", static_cast<glm::vec2 T::*>(&ScreenElement::offset))
            .Add("size", static_cast<glm::vec2 T::*>(&ScreenElement::size)).Size();
    }
};

}  // namespace herd
