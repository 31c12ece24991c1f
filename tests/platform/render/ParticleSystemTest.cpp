/*
 * Checks the life of a particle burst: when it starts and stops, how it follows scaled game time,
 * and what its particles look like on the way. Every test loads the same single object and differs
 * in looping and playOnAwake. Time passes only through game frames, so durations are counted in
 * frames of 1/60 s.
 */
#include <gtest/gtest.h>

#include "platform/render/ParticleSystem.h"
#include "platform/scene/Scene.h"
#include "support/TestGame.h"

namespace herd::test {
namespace {

class ParticleSystemTest : public GameTest {
protected:
    // Loads a burst of 12 particles that emits for 0.5 s, with particles living 1 s. The object
    // stands at (0, 1, 5), which the test of the flight relies on.
    ParticleSystem& Load(bool looping, bool playOnAwake = false) {
        game.LoadScene({{"name", "Particles"},
                        {"objects",
                         {{{"name", "Burst"},
                           {"position", {0, 1, 5}},
                           {"components",
                            {{{"type", "ParticleSystem"},
                              {"burstCount", 12},
                              {"duration", 0.5},
                              {"lifetime", 1.0},
                              {"looping", looping},
                              {"playOnAwake", playOnAwake}}}}}}}});
        return *game.CurrentScene().Find("Burst")->GetComponent<ParticleSystem>();
    }
    // Frames until the system stops playing, at most `limit`.
    int FramesUntilStopped(ParticleSystem& p, int limit) {
        int frames = 0;
        // The limit ends the loop for a system that never stops; the count returned then equals
        // the limit.
        while (p.IsPlaying() && frames < limit) {
            game.Frame();
            ++frames;
        }
        return frames;
    }

    TestGame game;
};

TEST_F(ParticleSystemTest, AFiniteBurstStopsPlayingAfterDurationPlusLifetimeOfScaledTime) {
    struct Case {
        float timeScale;
        int expectedFrames;  // 1.5 s of scaled time at 1/60 s per frame
    };
    // At half speed the 1.5 s take 180 frames and at double speed 45. Each case loads the scene
    // again and so starts with a system that has not played.
    for (Case c : {Case{1.0f, 90}, Case{0.5f, 180}, Case{2.0f, 45}}) {
        ParticleSystem& p = Load(false);
        game.GetRuntime().GetTime().SetTimeScale(c.timeScale);
        EXPECT_FALSE(p.IsPlaying()) << "playOnAwake is off by default";
        p.Play();
        ASSERT_TRUE(p.IsPlaying());
        std::vector<Particle> particles;
        // No frame has run since Play, so the burst must be there at once.
        p.CollectParticles(particles);
        EXPECT_EQ(particles.size(), 12u);
        // One frame either way is allowed, as the summed float steps may end just before or after
        // 1.5 s.
        EXPECT_NEAR(FramesUntilStopped(p, 1000), c.expectedFrames, 1) << "time scale " << c.timeScale;
        EXPECT_FALSE(p.IsPlaying());
        // Emptied first, so whatever is found afterwards can only come from the second call.
        particles.clear();
        p.CollectParticles(particles);
        EXPECT_TRUE(particles.empty());
    }
}

TEST_F(ParticleSystemTest, ATimeScaleOfZeroHoldsABurst) {
    ParticleSystem& p = Load(false, true);
    ASSERT_TRUE(p.IsPlaying()) << "playOnAwake plays on activation";
    game.GetRuntime().GetTime().SetTimeScale(0.0f);
    // 600 frames would be ten seconds at normal speed, far beyond the 1.5 s the burst lasts.
    game.Frames(600);
    EXPECT_TRUE(p.IsPlaying());
}

TEST_F(ParticleSystemTest, ALoopingSystemPlaysUntilStopped) {
    ParticleSystem& p = Load(true);
    p.Play();
    game.Frames(600);
    EXPECT_TRUE(p.IsPlaying());
    std::vector<Particle> particles;
    p.CollectParticles(particles);
    EXPECT_FALSE(particles.empty()) << "it keeps emitting bursts";
    // Stop works at once, without waiting for living particles to run out, and the next frame must
    // not start the system again.
    p.Stop();
    EXPECT_FALSE(p.IsPlaying());
    game.Frame();
    EXPECT_FALSE(p.IsPlaying());
}

TEST_F(ParticleSystemTest, ParticlesFlyOutFromTheObjectAndFade) {
    ParticleSystem& p = Load(false);
    p.SetStartColor({1, 0, 0, 1});
    p.Play();
    // Thirty frames are 0.5 s, half of a particle's life, so alpha has to lie strictly between 1
    // and 0 while red keeps its start value.
    game.Frames(30);
    std::vector<Particle> particles;
    p.CollectParticles(particles);
    ASSERT_EQ(particles.size(), 12u);
    for (const Particle& q : particles) {
        EXPECT_GT(glm::distance(q.position, glm::vec3(0, 1, 5)), 0.5f);
        EXPECT_EQ(q.color.r, 1.0f);
        EXPECT_LT(q.color.a, 1.0f);
        EXPECT_GT(q.color.a, 0.0f);
    }
}

TEST_F(ParticleSystemTest, AHugeBurstCountFromASceneFileIsHeldAtTenThousand) {
    ParticleSystem& p = Load(false);
    // Set on the component itself, after loading, so the cap has to apply when the burst is made.
    // The number still fits a 32-bit int.
    p.burstCount = 2'000'000'000;
    p.Play();
    std::vector<Particle> particles;
    p.CollectParticles(particles);
    EXPECT_EQ(particles.size(), 10000u);
}

TEST_F(ParticleSystemTest, DeactivatingTheObjectStopsIt) {
    // A looping system does not end by itself, so only the deactivation can have stopped it.
    ParticleSystem& p = Load(true, true);
    game.CurrentScene().Find("Burst")->SetActive(false);
    EXPECT_FALSE(p.IsPlaying());
}

}  // namespace
}  // namespace herd::test
