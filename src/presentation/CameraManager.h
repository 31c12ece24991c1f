#pragma once

#include <vector>

#include <glm/glm.hpp>

#include "platform/render/AnimationCurve.h"
#include "platform/scene/Routine.h"
#include "platform/scene/Component.h"
#include "platform/scene/Fields.h"
#include "platform/scene/SceneObject.h"

namespace herd {

// Keeps the play camera at a fixed height and distance behind the player
// crowd's follow point during play, then blends it to the closing view.
class CameraManager : public Component {
public:
    static void DeclareFields(FieldList<CameraManager>& f);

    void OnActivated() override { EventSetter(true); }
    void OnDeactivated() override { EventSetter(false); }
    void OnAfterFrame() override { Follow(); }

    void SceneStart();
    void GameStart() { bIsGameStarted = true; }
    void GameEnd();

    // Objects carrying cameras: 0 is the play camera, 1 marks the closing view.
    std::vector<Handle<SceneObject>> cameras;
    Handle<SceneObject> followTarget;
    glm::vec3 followOffset{0.0f};
    AnimationCurve animationCurve;
    float transitionDuration = 1.0f;

private:
    void EventSetter(bool enable);
    void Follow();
    Routine BlendCamera();

    Handle<SceneObject> mainCamera;
    bool bIsGameStarted = false;
};

}  // namespace herd
