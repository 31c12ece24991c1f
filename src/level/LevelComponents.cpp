/*
 * Ties each level component class to the string that scene files use for it.
 */
#include "level/LevelComponents.h"

#include "level/EndGameModuleCollider.h"
#include "level/EndLevelEndCollider.h"
#include "level/EndLevelManager.h"
#include "level/EnemyController.h"
#include "level/Gate.h"
#include "level/GateCollider.h"
#include "level/FinishLineCollider.h"
#include "level/Obstacle.h"
#include "level/ObstacleCollider.h"
#include "level/TrackLayout.h"
#include "platform/scene/ComponentRegistry.h"

namespace herd {

void RegisterLevelComponents(ComponentRegistry& registry) {
    // Scenes depend on these strings, so renaming a class should leave its string as it is. A new
    // level component needs its header included above and a line here.
    registry.Register<EndGameModuleCollider>("EndGameModuleCollider");
    registry.Register<EndLevelEndCollider>("EndLevelEndCollider");
    registry.Register<EndLevelManager>("EndLevelManager");
    registry.Register<EnemyController>("EnemyController");
    registry.Register<FinishLineCollider>("FinishLineCollider");
    registry.Register<TrackLayout>("TrackLayout");
    registry.Register<Gate>("Gate");
    registry.Register<GateCollider>("GateCollider");
    registry.Register<Obstacle>("Obstacle");
    registry.Register<ObstacleCollider>("ObstacleCollider");
}

}  // namespace herd
