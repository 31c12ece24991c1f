#pragma once

namespace herd {

class ComponentRegistry;

// Registers the render component types under their scene-file names: MeshRenderer,
// SkinnedMeshRenderer, SpriteRenderer, TextLabel, ParticleSystem, Animator, Camera,
// DirectionalLight, FollowMarker.
void RegisterRenderComponents(ComponentRegistry& registry);

}  // namespace herd
