/*
 * Turns an element's anchor, offset and size into a pixel rectangle, asking its canvas for the
 * scale on every call.
 */
#include "platform/ui/ScreenElement.h"

#include "platform/scene/SceneObject.h"
#include "platform/ui/Canvas.h"

namespace herd {

Canvas* ScreenElement::GetCanvas() const { return Object().GetComponentInParent<Canvas>(); }

ScreenRect ScreenElement::Rect(glm::vec2 screen) const {
    const Canvas* canvas = GetCanvas();
    float scale = canvas ? canvas->Scale(screen) : 1.0f;
    glm::vec2 center = anchor * screen + offset * scale;
    // The absolute value keeps min at or below max for a negative size.
    glm::vec2 half = glm::abs(size) * scale * 0.5f;
    return {center - half, center + half};
}

}  // namespace herd
