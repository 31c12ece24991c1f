/*
 * Binds each physics component class to a text name in the registry the caller passes in. The
 * names are string literals, so renaming a class in code leaves its registered name as it was.
 */
#include "platform/physics/PhysicsComponents.h"

#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/ConfigurableJoint.h"
#include "platform/physics/RigidBody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/scene/ComponentRegistry.h"

namespace herd {

void RegisterPhysicsComponents(ComponentRegistry& registry) {
    registry.Register<RigidBody>("RigidBody");
    registry.Register<CapsuleCollider>("CapsuleCollider");
    registry.Register<SphereCollider>("SphereCollider");
    registry.Register<BoxCollider>("BoxCollider");
    registry.Register<ConfigurableJoint>("ConfigurableJoint");
}

}  // namespace herd
