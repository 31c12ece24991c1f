/*
 * Connects the game's component classes to the names that scene files use for them, one
 * registration per type. It includes each component's full header because the registration
 * templates are instantiated on the concrete types.
 */
#include "core/GameComponents.h"

#include "core/GameManager.h"
#include "core/PreferenceManager.h"
#include "core/SceneSystem.h"
#include "crowd/CrowdController.h"
#include "crowd/RandomDistributor.h"
#include "crowd/SpringCollider.h"
#include "drawing/HitParticleController.h"
#include "drawing/PlayerController.h"
#include "drawing/PoolManager.h"
#include "drawing/WallPiece.h"
#include "level/EnemyController.h"
#include "level/TrackLayout.h"
#include "presentation/CameraManager.h"
#include "platform/scene/ComponentRegistry.h"
#include "presentation/HapticManager.h"
#include "presentation/StoreManager.h"

namespace herd {

// A new component type needs its header and a line here. CrowdController, RandomDistributor and
// SpringCollider are also registered by RegisterCrowdComponents under the same names, so a changed
// name has to change in both places.
void RegisterGameComponents(ComponentRegistry& registry) {
    // The string is independent of the class name: renaming the class leaves scenes readable,
    // while changing the string breaks scenes that use the old one.
    registry.Register<GameManager>("GameManager");
    registry.Register<PreferenceManager>("PreferenceManager");
    registry.Register<SceneSystem>("SceneSystem");
    registry.Register<CrowdController>("CrowdController");
    registry.Register<RandomDistributor>("RandomDistributor");
    registry.Register<PoolManager>("PoolManager");
    registry.Register<SpringCollider>("SpringCollider");
    registry.Register<PlayerController>("PlayerController");
    registry.Register<WallPiece>("WallPiece");
    registry.Register<HitParticleController>("HitParticleController");
    registry.Register<EnemyController>("EnemyController");
    registry.Register<TrackLayout>("TrackLayout");
    registry.Register<CameraManager>("CameraManager");
    registry.Register<StoreManager>("StoreManager");
    registry.Register<HapticManager>("HapticManager");
}

}  // namespace herd
