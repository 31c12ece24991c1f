#pragma once

#include <glm/glm.hpp>

#include "platform/scene/Component.h"
#include "platform/scene/Fields.h"
#include "platform/scene/Routine.h"
#include "platform/scene/SceneObject.h"

namespace herd {

class HapticManager;

// Answers an obstacle or an enemy taking persons from the player crowd (`CrowdHit`):
// a short shake of the play camera and a vibration request through the level's
// `HapticManager`. It sits after the camera manager (on its object, or later in the
// scene), so it shakes the followed place; the offset lasts only while the frame is
// drawn and is taken back at its end, so nothing the game does with the camera (the
// follow, the drawing ray, what lies behind it) ever sees it.
class HitFeedback : public Component {
public:
    static void DeclareFields(FieldList<HitFeedback>& f);

    void OnActivated() override;
    void OnDeactivated() override;
    void OnAfterFrame() override { Shake(); }

    void Hit();

    Handle<SceneObject> playCamera;
    float shakeDuration = 0.25f;  // seconds
    float shakeAmplitude = 0.25f; // metres at the start, fading out
    int vibrationMilliseconds = 40;
    float vibrationGap = 0.15f;   // seconds between two vibration requests at least

private:
    void TakeOffsetBack();
    void Shake();
    Routine CO_TakeBackAfterDrawing();

    float shakeLeft = 0.0f;
    float sinceVibration = 1e9f;
    glm::vec3 applied{0.0f};
    glm::vec3 shakenAt{0.0f};
    Handle<HapticManager> haptics;
};

}  // namespace herd
