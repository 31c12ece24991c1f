#pragma once

#include <utility>

#include <glm/glm.hpp>

#include "platform/scene/Component.h"
#include "platform/scene/Fields.h"
#include "platform/scene/Handle.h"

namespace herd {

class Crowd;

// The chase side of an enemy crowd, on the crowd's own object: hidden from game
// start, shown when the player crowd comes within sight, chasing its centre once
// it comes close, stopped after a while and gone two seconds later. Gone at once
// when its last person goes and at the end of play; what goes is the whole group
// (the parent of this object).
class EnemyController : public Component {
public:
    static void DeclareFields(FieldList<EnemyController>& f);

    void OnActivated() override { EventSetter(true); }
    void OnDeactivated() override { EventSetter(false); }
    // The chase step.
    void OnPhysicsStep() override;

    void GameStart();
    void GameEnd();
    // Ends the enemy exactly as the end of play does; its crowd calls it when emptied.
    void OnDefeat();

    bool IsGameStarted() const { return bGameIsStarted; }
    bool IsChasing() const { return bCanMove; }
    bool IsCrowdVisible() const { return bIsCrowdVisible; }

    float minActivationDistance = 5.0f;
    float stayActiveDuration = 10.0f;
    float minVisiblityDistance = 45.0f;

private:
    void EventSetter(bool enable);
    void ToggleCrowd(bool bIsVisible);
    void StopChasing();
    // (distance to the player crowd's object, horizontal direction to its centre)
    std::pair<float, glm::vec3> CheckDistanceNDirectionToPlayer() const;
    // Writes what the enemy did now to the run journal.
    void Journal(const char* what);
    // Delays a call of one of this controller's operations, dropped once the controller is gone.
    void Later(void (EnemyController::*operation)(), float seconds);

    Handle<Crowd> playerCrowd;
    Handle<Crowd> enemyCrowd;
    bool bGameIsStarted = false;
    bool bCanMove = false;
    bool bIsCrowdVisible = false;
};

}  // namespace herd
