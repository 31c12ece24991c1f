#pragma once

#include <glm/glm.hpp>

#include "platform/scene/Component.h"
#include "platform/scene/Fields.h"
#include "platform/scene/Handle.h"

namespace herd {

class CrowdChange;
class Obstacle;
class ParticleSystem;

// The trigger of an obstacle, two levels below its root: a player carrier with
// its person that enters loses the person to its crowd, and the obstacle's burst
// (child 2 of the root) plays where it was hit.
class ObstacleCollider : public Component {
public:
    static void DeclareFields(FieldList<ObstacleCollider>& f);

    void OnFirstFrame() override;
    void OnTriggerEntry(Collider& other) override;

    // Set by the obstacle at game start.
    Handle<Obstacle> owner;

private:
    void JournalHit(const CrowdChange& change, const glm::vec3& where) const;

    Handle<ParticleSystem> particle;
};

}  // namespace herd
