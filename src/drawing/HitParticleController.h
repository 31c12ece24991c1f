#pragma once

#include "core/GameEnums.h"
#include "platform/scene/Routine.h"
#include "platform/scene/Component.h"

namespace herd {

class ParticleSystem;

// Plays a pooled burst where its taker put it and hands it back to the queue it
// was made for once the burst is over.
class HitParticleController : public Component {
public:
    // The pool tells each controller its queue before Init.
    void SetPoolType(EPoolObjectTypes type) { poolType = type; }
    EPoolObjectTypes PoolType() const { return poolType; }

    void Init();
    void ActivateParticle();

private:
    Routine CO_ReturnToPool();

    Handle<ParticleSystem> hitParticleSystem;
    EPoolObjectTypes poolType = EPoolObjectTypes::HitParticle;
};

}  // namespace herd
