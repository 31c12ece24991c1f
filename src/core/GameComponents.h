#pragma once

namespace herd {

class ComponentRegistry;

// Registers every game component type under its scene-file name.
void RegisterGameComponents(ComponentRegistry& registry);

}  // namespace herd
