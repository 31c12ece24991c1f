#pragma once

namespace herd {

class ComponentRegistry;

// Registers the component types of crowd/ under their scene-file names.
void RegisterCrowdComponents(ComponentRegistry& registry);

}  // namespace herd
