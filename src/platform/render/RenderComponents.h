#pragma once

namespace herd {

class ComponentRegistry;

// Registers the render and screen component types under their scene-file names:
// MeshRenderer, SkinnedMeshRenderer, SpriteRenderer, TextLabel, ParticleSystem,
// Animator, Camera, DirectionalLight, Canvas, Image, ScreenText, Button.
void RegisterRenderComponents(ComponentRegistry& registry);

}  // namespace herd
