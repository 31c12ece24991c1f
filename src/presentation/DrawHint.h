#pragma once

#include <glm/glm.hpp>

#include "platform/scene/Component.h"
#include "platform/scene/Fields.h"
#include "platform/scene/Routine.h"

namespace herd {

// The first level's hint: from the level's start (the pre-game screen on) until the
// player's first stroke (the start button's press is the screen's, not a stroke), a
// pointer (its object's children, made of the game's own meshes) traces a line on the
// ground ahead of the crowd, toward the first good gate (add or multiply) ahead, over
// and over. It shows only on the saved level `levelNumber` and only where such a gate is.
class DrawHint : public Component {
public:
    static void DeclareFields(FieldList<DrawHint>& f);

    void OnCreated() override { Show(false); }
    void OnActivated() override { SetEvents(true); }
    void OnDeactivated() override { SetEvents(false); }
    void OnFrame() override;

    void SceneStart();
    void GameEnd();

    int levelNumber = 1;
    float aheadDistance = 6.0f;  // metres ahead of the crowd where the line starts
    float lineLength = 5.0f;     // metres
    float traceDuration = 1.2f;  // seconds for one trace
    float pause = 0.35f;         // seconds between traces

private:
    void SetEvents(bool enable);
    void Show(bool shown);
    bool FindTarget();
    Routine CO_Trace();

    bool bShowing = false;
    glm::vec3 target{0.0f};
};

}  // namespace herd
