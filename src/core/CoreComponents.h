#pragma once

namespace herd {

class ComponentRegistry;

// Registers the component types of core/ under their scene-file names.
void RegisterCoreComponents(ComponentRegistry& registry);

}  // namespace herd
