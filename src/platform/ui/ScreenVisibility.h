#pragma once

#include <glm/glm.hpp>

namespace herd {

class ScreenElement;

// Whether the element puts anything on the screen: shown (active and enabled), on a
// canvas, with an area, and with something not fully transparent to draw (an image's
// colour, a text's letters, a button's face or label). What shows nothing can be
// neither pressed nor clicked by name: a press there belongs to the game.
bool ShowsSomething(const ScreenElement& element, glm::vec2 screen);

}  // namespace herd
