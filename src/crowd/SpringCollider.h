#pragma once

#include "platform/scene/Component.h"
#include "platform/scene/Fields.h"

namespace herd {

class CrowdController;
struct Collision;

// A player carrier's touch: against an enemy carrier it cancels one person of each
// crowd with a hit burst; against an end-level object it reveals the object and
// uses up the carrier's person; against a neutral crowd it takes in as many of its
// persons as the player crowd has room for and retires it. An empty carrier does nothing.
class SpringCollider : public Component {
public:
    static void DeclareFields(FieldList<SpringCollider>& f);

    void OnCollisionBegin(const Collision& collision) override;

private:
    void OnHitEnemy(const Collision& collision);
    void OnHitEndLevelObject(const Collision& collision);
    void OnHitNeutralCrowd(const Collision& collision);
    void PlayHitParticle(const Collision& collision) const;
    // The game state's player crowd, else the crowd this carrier belongs to.
    CrowdController* PlayerCrowd() const;
};

}  // namespace herd
