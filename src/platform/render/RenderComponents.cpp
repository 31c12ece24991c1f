/*
 * Binds each concrete render component class to the string that names it in scene files, one
 * registry call per type; the shared base Renderer has no entry of its own.
 */
#include "platform/render/RenderComponents.h"

#include "platform/render/Animator.h"
#include "platform/render/Camera.h"
#include "platform/render/DirectionalLight.h"
#include "platform/render/FollowMarker.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/Renderer.h"
#include "platform/render/TextLabel.h"
#include "platform/scene/ComponentRegistry.h"

namespace herd {

void RegisterRenderComponents(ComponentRegistry& registry) {
    // Scene files hold these strings, so changing one breaks files that use it, while renaming a
    // C++ class does not.
    registry.Register<MeshRenderer>("MeshRenderer");
    registry.Register<SkinnedMeshRenderer>("SkinnedMeshRenderer");
    registry.Register<SpriteRenderer>("SpriteRenderer");
    registry.Register<TextLabel>("TextLabel");
    registry.Register<ParticleSystem>("ParticleSystem");
    registry.Register<Animator>("Animator");
    registry.Register<Camera>("Camera");
    registry.Register<DirectionalLight>("DirectionalLight");
    registry.Register<FollowMarker>("FollowMarker");
}

}  // namespace herd
