#pragma once

namespace herd {

class ComponentRegistry;

// Registers the screen element types under their scene-file names: Canvas, Image,
// ScreenText, Button.
void RegisterUiComponents(ComponentRegistry& registry);

}  // namespace herd
