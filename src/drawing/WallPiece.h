#pragma once

#include <glm/glm.hpp>

#include "platform/scene/Routine.h"
#include "platform/scene/Component.h"
#include "platform/scene/Fields.h"

namespace herd {

class Camera;
class Collider;
class PlayerController;

// One short-lived segment of a drawn line: grows in and colours when placed,
// ends by life span, by falling behind the camera or by the next press, then
// shrinks out and goes back to the wall pool.
class WallPiece : public Component {
public:
    static void DeclareFields(FieldList<WallPiece>& f);

    // `mainCamera` is the scene's main camera, looked up once by the pool for all its pieces.
    void Init(PlayerController* playerController, Camera* mainCamera);
    void Activate();
    void Deactivate();
    // Deactivates and names the piece by what ended it (its debug name).
    void DeactivateAs(const char* debugName);

    // Between Activate and Deactivate.
    bool IsStanding() const { return standing; }

    float maxDistanceFromCamera = 10.0f;
    float lifeSpanInSeconds = 3.0f;
    float scaleDuration = 0.1f;
    // Color Settings
    float gradientDuration = 0.5f;
    Color startColor{0, 0, 0, 0};
    Color endColor{0, 0, 0, 0};

private:
    Routine ModifyScale(glm::vec3 newScale, bool bScalingDown);
    Routine ModifyColor(bool bScalingDown);
    Routine CameraDistanceCheck();
    Routine LifeSpanCounter();
    void EndBy(const char* debugName);
    void ShrinkOut();

    Handle<Collider> wallCollider;
    Handle<Camera> mainCamera;
    Handle<PlayerController> playerController;
    bool standing = false;
};

}  // namespace herd
