#include "level/EnemyController.h"

#include "platform/scene/SceneObject.h"

namespace herd {

void EnemyController::GameEnd() {
    bGameIsStarted = false;
    bCanMove = false;
    if (SceneObject* group = Object().Parent()) group->SetActive(false);
}

}  // namespace herd
