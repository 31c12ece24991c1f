#pragma once

#include <glm/glm.hpp>

#include "platform/scene/Routine.h"
#include "platform/scene/Component.h"
#include "platform/scene/Fields.h"
#include "platform/scene/SceneObject.h"

namespace herd {

// An obstacle on the track, on its root: from game start it slides its moving
// part between where it stood and the target marker, turning back at the ends and
// at drawn wall pieces its look-ahead ray meets, and spins its model. It switches
// itself off once it fell far enough behind the camera.
//   child 0            the moving part (unless movingPartsParent names another)
//     child 0          the model that spins, with the ObstacleCollider and its trigger
//   child 1 / child 0  the target marker of the slide
//   child 2            the burst played where a person is hit
class Obstacle : public Component {
public:
    static void DeclareFields(FieldList<Obstacle>& f);

    void OnActivated() override { EventSetter(true); }
    void OnDeactivated() override { EventSetter(false); }

    void GameStart();
    // Reverses the slide (and the spin, when synchronised with it).
    void ChangeDirection();

    SceneObject* MovingPart() const { return movingPartsParent.Get(); }
    glm::vec3 RayDirection() const { return rayDirection; }
    glm::vec3 CurrentTargetPosition() const { return currentTargetPosition; }
    // The two ends of the slide in world space, set at game start.
    glm::vec3 StartPosition() const { return startPosition; }
    glm::vec3 TargetPosition() const { return targetPosition; }
    bool ShouldGoToStartPosition() const { return bShouldGoToStartPosition; }
    float RotationAngle() const { return rotationAngle; }

    // Movement Settings
    bool bShouldMove = true;
    float movementSpeed = 25.0f;
    // Rotation Settings
    bool bShouldRotate = true;
    bool bShouldRotationSychWithMovement = true;
    float rotationAngle = 10.0f;
    glm::vec3 rotationAxis{0.0f, 0.0f, 1.0f};
    // Ray Settings
    LayerMask rayMask;
    float rayDistance = 3.5f;
    // Performance Settings
    float maxDistanceFromCamera = 5.0f;
    bool bVisualizeRay = false;
    Handle<SceneObject> movingPartsParent;

private:
    void EventSetter(bool enable);
    void InitialMovementCalculations();
    Routine MovementLoop();
    Routine RotationLoop();
    void ManageMovement();
    void ManageRotation();
    // ChangeDirection, written to the run journal with what caused it.
    void ReverseBecause(const char* what);
    bool IsBehindCamera() const;
    void Journal(const char* what);

    glm::vec3 targetPosition{0.0f};
    glm::vec3 startPosition{0.0f};
    glm::vec3 currentTargetPosition{0.0f};
    glm::vec3 rayDirection{1.0f, 0.0f, 0.0f};
    bool bShouldGoToStartPosition = false;
    Handle<SceneObject> modelChildObject;
};

}  // namespace herd
