/*
 * Sends bodies through a finish line and checks what the crossing sets off. The first test pushes
 * a lone sphere through on one layer after another, to show which layer trips the line. The second
 * starts a real crowd, steps frames until the end event arrives, and then follows the speed boost
 * and the two delayed particle groups. EventNames counts the raises in both and must be created
 * before the movement starts.
 */
#include <gtest/gtest.h>

#include "core/EventManager.h"
#include "level/EndLevelFixture.h"
#include "level/FinishLineCollider.h"
#include "platform/physics/RigidBody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/render/ParticleSystem.h"
#include "platform/scene/Scene.h"

namespace herd::test {
namespace {

using nlohmann::json;

constexpr float kLineZ = 6.0f;

json FinishLine() { return {{"template", "FinishLine"}, {"name", "FinishLine"}, {"position", {0, 0, kLineZ}}}; }

// A free sphere on `layer` sent along +z through the line.
json Runner(const std::string& layer, float x) {
    // Gravity is off, so the sphere keeps its height of 0.6 m and its speed on the way through. It
    // starts 1.5 m before the line.
    return {{"name", "Runner_" + layer},
            {"layer", layer},
            {"position", {x, 0.6, kLineZ - 1.5}},
            {"components", {{{"type", "RigidBody"}, {"useGravity", false}}, {{"type", "SphereCollider"}, {"radius", 0.3}}}}};
}

class FinishLineTest : public GameTest {};

TEST_F(FinishLineTest, OnlyABodyOnTheFollowObjectLayerTripsIt) {
    struct Case {
        const char* layer;
        int raises;
    };
    const Case cases[] = {{"Crowd", 0}, {"EnemyCrowd", 0}, {"CrowdHollow", 0}, {"Default", 0}, {"FollowObject", 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.layer);
        TestGame game;
        game.LoadScene(EndLevel(3, {0, 0, 20}, json::object(), {FinishLine(), Runner(c.layer, 5)}));
        SceneObject* runner = game.CurrentScene().Find(std::string("Runner_") + c.layer);
        EventNames events;
        runner->GetComponent<RigidBody>()->SetVelocity({0, 0, 4});
        // At 4 m/s, 90 frames (1.5 s) carry the sphere 6 m, from z = 4.5 to about 10.5.
        game.Frames(90);
        // Without this a count of 0 would prove nothing: the sphere might have been stopped before
        // the line.
        EXPECT_GT(runner->GetTransform().Position().z, kLineZ + 1) << "it went through";
        EXPECT_EQ(events.Count("OnPlayingEndLevel"), c.raises);
    }
}

TEST_F(FinishLineTest, TheCrowdCrossingRaisesTheEndOnceRunsFasterAndCelebrates) {
    TestGame game;
    game.LoadScene(EndLevel(6, {0, 0, 20}, json::object(), {FinishLine()}));
    Scene& scene = game.CurrentScene();
    CrowdController& crowd = CrowdIn(scene);
    const float speed = crowd.CrowdSpeed();
    auto playing = [&](const char* name) {
        return scene.Find(std::string("FinishLine/Celebration/") + name)->GetComponent<ParticleSystem>()->IsPlaying();
    };
    EventNames events;
    EventManager::GameStartEvent();
    int frames = 0;
    // The limit of 600 frames keeps a crowd that never arrives from hanging the test; the ASSERT
    // below then reports it.
    while (events.Count("OnPlayingEndLevel") == 0 && frames < 600) {
        game.Frame();
        ++frames;
    }
    ASSERT_EQ(events.Count("OnPlayingEndLevel"), 1) << "the follow body crossed within 10 s";
    EXPECT_NEAR(crowd.FollowBody()->GetTransform().Position().z, kLineZ, 1.0f) << "at the line";
    EXPECT_FLOAT_EQ(crowd.CrowdSpeed(), speed + FinishLineCollider::kSpeedBoost);
    EXPECT_TRUE(crowd.HasReachedEndLevel());
    EXPECT_TRUE(playing("Left1") && playing("Right1")) << "the first group plays at once";
    EXPECT_FALSE(playing("Left2") || playing("Right2")) << "the second waits its delay";
    game.Frames(36);  // 0.6 s
    EXPECT_TRUE(playing("Left2") && playing("Right2"));
    game.Frames(120);  // the carriers have crossed too
    EXPECT_GT(crowd.FollowBody()->GetTransform().Position().z, kLineZ + 6);
    // Repeats the count and the speed check after 156 more frames, since a second trip would raise
    // the event again and add the boost twice.
    EXPECT_EQ(events.Count("OnPlayingEndLevel"), 1) << "the carriers behind it did not trip it again";
    EXPECT_FLOAT_EQ(crowd.CrowdSpeed(), speed + FinishLineCollider::kSpeedBoost);
}

}  // namespace
}  // namespace herd::test
