#pragma once

namespace herd {

class ComponentRegistry;

// RigidBody, CapsuleCollider, SphereCollider, BoxCollider and ConfigurableJoint by their scene-file names.
void RegisterPhysicsComponents(ComponentRegistry& registry);

}  // namespace herd
