/*
 * Registers the crowd component types under the names that scene files use.
 */
#include "crowd/CrowdComponents.h"

#include "crowd/CrowdController.h"
#include "crowd/NeutralCrowd.h"
#include "crowd/RandomDistributor.h"
#include "crowd/SpringCollider.h"
#include "platform/scene/ComponentRegistry.h"

namespace herd {

// Names shared with RegisterGameComponents must stay identical there, so that scenes read the same
// with either registration.
void RegisterCrowdComponents(ComponentRegistry& registry) {
    registry.Register<CrowdController>("CrowdController");
    registry.Register<NeutralCrowd>("NeutralCrowd");
    registry.Register<RandomDistributor>("RandomDistributor");
    registry.Register<SpringCollider>("SpringCollider");
}

}  // namespace herd
