/*
 * Checks that a pooled burst goes back to the idle queue of its own kind once its particle system
 * stops, and stays out while it plays. The level holds just a pool with hit and gate bursts. Each
 * test takes an object out, activates its controller and runs frames, then reads the idle counts
 * and the name the object carries at that stage.
 */
#include <gtest/gtest.h>

#include "core/ConstantContainer.h"
#include "drawing/HitParticleController.h"
#include "drawing/PoolManager.h"
#include "platform/render/ParticleSystem.h"
#include "platform/scene/Scene.h"
#include "support/TestGame.h"

namespace herd::test {
namespace {

using nlohmann::json;

// A size of 0 leaves that kind without bursts; walls and characters are switched off the same way,
// so no template is named for them.
json ParticleLevel(int hits, int gates) {
    return {{"name", "Particles"},
            {"objects",
             {{{"name", "Pool"},
               {"children", {{{"name", "Hits"}}, {{"name", "Gates"}}}},
               {"components",
                {{{"type", "PoolManager"}, {"hitParticleHolder", "Pool/Hits"}, {"gateParticleHolder", "Pool/Gates"},
                  {"hitParticleTemplate", "HitParticle"}, {"gateParticleTemplate", "GateParticle"},
                  {"hitParticlePoolSize", hits}, {"gateParticlePoolSize", gates}, {"wallPoolSize", 0},
                  {"characterPoolSize", 0}}}}}}}};
}

using HitParticleControllerTest = GameTest;

TEST_F(HitParticleControllerTest, ABurstReturnsToItsOwnQueueInTheFirstFrameItStoppedPlaying) {
    TestGame game;
    game.LoadScene(ParticleLevel(2, 2));
    PoolManager& pool = *PoolManager::Instance;
    SceneObject& hit = *pool.GetObjectFormPool(EPoolObjectTypes::HitParticle);
    SceneObject& gate = *pool.GetObjectFormPool(EPoolObjectTypes::GateParticle);
    // Placed before activation, so the later position check can tell whether playing or returning
    // moves the object.
    hit.GetTransform().SetPosition({1, 0, 5});
    hit.GetComponent<HitParticleController>()->ActivateParticle();
    gate.GetComponent<HitParticleController>()->ActivateParticle();
    EXPECT_EQ(hit.Name(), ConstantContainer::ObjectDebugNames::PARTICLE_PLAYING);
    ParticleSystem& system = *hit.GetComponent<ParticleSystem>();
    int frames = 0;
    // The cap of 600 frames ends the loop if the burst fails to stop. The count is read before
    // each frame runs, so 1 of 2 is expected only while the burst still plays.
    while (system.IsPlaying() && frames < 600) {
        EXPECT_EQ(pool.IdleCount(EPoolObjectTypes::HitParticle), 1u) << "not back while playing";
        game.Frame();
        ++frames;
    }
    // The wait is tested after the frame hooks, so the frame that ended the burst returns it.
    EXPECT_EQ(pool.IdleCount(EPoolObjectTypes::HitParticle), 2u);
    EXPECT_EQ(hit.Name(), ConstantContainer::ObjectDebugNames::PARTICLE_DONE_PLAYING);
    EXPECT_TRUE(hit.ActiveSelf());
    EXPECT_EQ(hit.GetTransform().Position(), glm::vec3(1, 0, 5)) << "stays where it played";
    // The gate burst started alongside the hit burst; these extra frames give it time to end as
    // well.
    game.Frames(60);
    EXPECT_EQ(pool.IdleCount(EPoolObjectTypes::GateParticle), 2u) << "each burst to its own queue";
}

TEST_F(HitParticleControllerTest, ALoopingBurstNeverComesBack) {
    TestGame game;
    game.LoadScene(ParticleLevel(1, 0));
    SceneObject& hit = *PoolManager::Instance->GetObjectFormPool(EPoolObjectTypes::HitParticle);
    // Set before activation, so the burst loops from its start. As the pool holds a single hit
    // burst, its idle count must stay at 0.
    hit.GetComponent<ParticleSystem>()->looping = true;
    hit.GetComponent<HitParticleController>()->ActivateParticle();
    game.Frames(600);
    EXPECT_EQ(PoolManager::Instance->IdleCount(EPoolObjectTypes::HitParticle), 0u);
    EXPECT_EQ(hit.Name(), ConstantContainer::ObjectDebugNames::PARTICLE_PLAYING);
}

}  // namespace
}  // namespace herd::test
