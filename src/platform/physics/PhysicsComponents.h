#pragma once

namespace herd {

class ComponentRegistry;

// RigidBody, CapsuleCollider, SphereCollider, BoxCollider, ConfigurableJoint.
void RegisterPhysicsComponents(ComponentRegistry& registry);

}  // namespace herd
