#pragma once

namespace herd {

class ComponentRegistry;

// Registers the component types of level/ under their scene-file names.
void RegisterLevelComponents(ComponentRegistry& registry);

}  // namespace herd
