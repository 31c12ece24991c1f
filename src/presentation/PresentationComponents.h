#pragma once

namespace herd {

class ComponentRegistry;

// Registers the component types of presentation/ under their scene-file names.
void RegisterPresentationComponents(ComponentRegistry& registry);

}  // namespace herd
