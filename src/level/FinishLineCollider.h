#pragma once

#include <vector>

#include "level/ParticleGroup.h"
#include "platform/scene/Routine.h"
#include "platform/scene/Component.h"
#include "platform/scene/Fields.h"
#include "platform/scene/SceneObject.h"

namespace herd {

// The finish line: a trigger across the track. When the player crowd's follow body
// (the only body on the "FollowObject" layer) enters it, the level's end begins:
// OnPlayingEndLevel is raised, the crowd runs faster and the celebration plays.
// It stays armed: a second entry starts the end again.
class FinishLineCollider : public Component {
public:
    static void DeclareFields(FieldList<FinishLineCollider>& f);

    void OnTriggerEntry(Collider& other) override;

    // What the crossing adds to the player crowd's speed.
    static constexpr float kSpeedBoost = 150.0f;

    std::vector<ParticleGroup> particlesList;
    float particlePlayDelay = 0.5f;

private:
    void FinishLinePassed(SceneObject* passed);
    Routine PlayParticles();
};

}  // namespace herd
