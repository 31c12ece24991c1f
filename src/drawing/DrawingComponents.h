#pragma once

namespace herd {

class ComponentRegistry;

// Registers the component types of drawing/ under their scene-file names.
void RegisterDrawingComponents(ComponentRegistry& registry);

}  // namespace herd
