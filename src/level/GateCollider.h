#pragma once

#include <glm/glm.hpp>

#include "core/GameEnums.h"
#include "platform/scene/Component.h"
#include "platform/scene/Fields.h"
#include "platform/scene/SceneObject.h"

namespace herd {

class Crowd;
class Gate;

// The trigger side of a gate: each player carrier with its person on it that
// enters counts one interaction, gets the gate's operation applied to the player
// crowd and a gate burst where it touched; the gate hides once used up.
class GateCollider : public Component {
public:
    static void DeclareFields(FieldList<GateCollider>& f);

    // Called by the gate at scene start; inert until then.
    void Init(Gate& gate);

    void OnTriggerEntry(Collider& other) override;

    Gate* Owner() const { return owner.Get(); }
    int InitiateDivideCounter() const { return initiateDivideCounter; }

private:
    void ManageCollision(SceneObject& other);
    void AddCharacter(SceneObject& other);
    void MultiplyCharacter(SceneObject& other);
    void SubtractCharacter(SceneObject& other);
    void DivideCheck(SceneObject& other);
    void DivideCrowd(SceneObject& other);
    void PlayParticle(const glm::vec3& playPosition);
    // A person from the pool placed `ahead` metres in front of the carrier, named with `suffix`; or null.
    SceneObject* TakePersonAhead(const SceneObject& carrier, float ahead, const char* suffix);
    static Crowd* PlayerCrowd();

    Handle<Gate> owner;
    int initiateDivideCounter = 0;
    EPoolObjectTypes poolObjectType = EPoolObjectTypes::Person;
};

}  // namespace herd
