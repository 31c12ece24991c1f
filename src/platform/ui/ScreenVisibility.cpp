/*
 * Decides whether an element can be seen: first its state and canvas, then the area of its scaled
 * rectangle, then a test that depends on its concrete type.
 */
#include "platform/ui/ScreenVisibility.h"

#include "platform/ui/Button.h"
#include "platform/ui/ScreenElement.h"
#include "platform/ui/ScreenText.h"
#include "platform/ui/UIImage.h"

namespace herd {

namespace {

bool Seen(const Color& color) { return color.a > 0.0f; }

bool HasSomethingToDraw(const ScreenElement& element) {
    if (auto* image = dynamic_cast<const UIImage*>(&element)) return Seen(image->color);
    if (auto* text = dynamic_cast<const ScreenText*>(&element)) return !text->text.empty() && Seen(text->color);
    // Either part is enough: a button with a transparent face still counts while its label shows.
    if (auto* button = dynamic_cast<const Button*>(&element))
        return Seen(button->color) || (!button->label.empty() && Seen(button->labelColor));
    return true;  // an element kind of its own: trust that it draws
}

}  // namespace

bool ShowsSomething(const ScreenElement& element, glm::vec2 screen) {
    if (!element.IsVisible() || !element.GetCanvas()) return false;
    // Rect takes the absolute size, so a negative size has an area here and a zero one has none.
    const glm::vec2 size = element.Rect(screen).Size();
    return size.x > 0.0f && size.y > 0.0f && HasSomethingToDraw(element);
}

}  // namespace herd
