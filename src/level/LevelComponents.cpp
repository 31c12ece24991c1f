#include "level/LevelComponents.h"

#include "level/EnemyController.h"
#include "level/Gate.h"
#include "level/GateCollider.h"
#include "level/Obstacle.h"
#include "level/ObstacleCollider.h"
#include "level/TrackLayout.h"
#include "platform/scene/ComponentRegistry.h"

namespace herd {

void RegisterLevelComponents(ComponentRegistry& registry) {
    registry.Register<EnemyController>("EnemyController");
    registry.Register<TrackLayout>("TrackLayout");
    registry.Register<Gate>("Gate");
    registry.Register<GateCollider>("GateCollider");
    registry.Register<Obstacle>("Obstacle");
    registry.Register<ObstacleCollider>("ObstacleCollider");
}

}  // namespace herd
