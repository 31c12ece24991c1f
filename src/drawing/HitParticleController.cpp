/*
 * Carries one burst from its start back to the pool: Init looks up the particle system once,
 * ActivateParticle plays it and starts a routine, and that routine waits for the end before
 * queueing the object again.
 */
#include "drawing/HitParticleController.h"

#include "core/ConstantContainer.h"
#include "drawing/PoolManager.h"
#include "platform/render/ParticleSystem.h"
#include "platform/scene/SceneObject.h"

namespace herd {

void HitParticleController::Init() { hitParticleSystem = HandleOf(Object().GetComponent<ParticleSystem>()); }

void HitParticleController::ActivateParticle() {
    if (ParticleSystem* system = hitParticleSystem.Get()) system->Play();
    Object().SetName(ConstantContainer::ObjectDebugNames::PARTICLE_PLAYING);
    StartRoutine(CO_ReturnToPool());
}

Routine HitParticleController::CO_ReturnToPool() {
    co_await WaitUntil([this] {
        // The handle is resolved on each check, so a particle system that has gone ends the wait.
        ParticleSystem* system = hitParticleSystem.Get();
        return !system || !system->IsPlaying();
    });
    Object().SetName(ConstantContainer::ObjectDebugNames::PARTICLE_DONE_PLAYING);
    if (PoolManager* pool = PoolManager::Instance.Get()) pool->ReinsertObjectToPool(poolType, Object());
}

}  // namespace herd
