/*
 * Drives a crowd through whole frames of 0.02 seconds and checks how it steers, halts, turns its
 * persons and finds its centre. The player tests share a fixture method that loads a level, raises
 * the start event and hands back the running crowd, while the enemy tests load their own level and
 * call the movement method directly. Results are read from the follow body's velocity, the
 * transforms and the animators' speed value. Static blocks placed in the level give the crowd's
 * rays something to hit.
 */
#include <gtest/gtest.h>

#include "crowd/CrowdFixture.h"
#include "platform/physics/RigidBody.h"
#include "platform/render/Animator.h"
#include "platform/render/TextLabel.h"

namespace herd::test {
namespace {

using nlohmann::json;

// A static block of colliders on the default layer, which the crowd's rays see.
json Block(const std::string& name, glm::vec3 position, glm::vec3 size) {
    // The component sits in one more pair of braces than seems needed because "components" is an
    // array; here it holds a single object.
    return {{"name", name},
            {"position", {position.x, position.y, position.z}},
            {"components", {{{"type", "BoxCollider"}, {"size", {size.x, size.y, size.z}}}}}};
}

class CrowdMovementTest : public GameTest {
protected:
    // Loads the level, starts the game and runs `frames` frames of exactly one physics step each.
    CrowdController& Start(TestGame& game, json crowdFields, json extra = json::array(), int frames = 1) {
        // These two fields are written after the caller's, so a crowd size or debug origin passed
        // in is overwritten. The tests below rely on eight persons and on the debug origin being
        // there.
        crowdFields["initialCrowdSize"] = 8;
        crowdFields["debugOrigin"] = "FollowPoint";
        game.LoadScene(CrowdLevel({{"CrowdController", crowdFields}}, 30, extra));
        // One frame runs before the start event, so the level has been through an update by the
        // time play begins. The frames asked for are counted from the event on.
        game.Frame(0.02);
        EventManager::GameStartEvent();
        game.Frames(frames, 0.02);
        return CrowdIn(game.CurrentScene());
    }
    // Same length as the frames the tests run. Velocities are expected to be the crowd speed times
    // this step, so a speed of 200 gives 4 units per second.
    static constexpr float kStep = 0.02f;
};

TEST_F(CrowdMovementTest, AnOpenFanOfSevenRaysRunsStraightAlongTheTrack) {
    TestGame game;
    CrowdController& crowd = Start(game, {{"rayAreaAngle", 180}, {"angleBetweenRays", 30}, {"crowdSpeed", 200}});
    // 180 degrees at 30 degrees apart gives 180 / 30 + 1 = 7 rays, both ends included. They run
    // from +x at index 0 through +z at index 3 to -x at index 6.
    ASSERT_EQ(crowd.RayDirections().size(), 7u);
    EXPECT_NEAR(crowd.RayDirections()[0].x, 1.0f, 1e-6f);
    EXPECT_NEAR(crowd.RayDirections()[3].z, 1.0f, 1e-6f);
    EXPECT_NEAR(crowd.RayDirections()[6].x, -1.0f, 1e-6f);
    glm::vec3 v = crowd.FollowBody()->Velocity();
    // With no ray blocked, the left and right halves of the fan cancel out and the forward part
    // remains.
    EXPECT_NEAR(v.x, 0.0f, 1e-4f);
    EXPECT_NEAR(v.z, 200 * kStep, 1e-3f);
    const float z0 = crowd.FollowBody()->Position().z;
    game.Frames(50, 0.02);
    // 4 units per second over 50 frames of 0.02 seconds is one second of travel, so about 4 units.
    EXPECT_NEAR(crowd.FollowBody()->Position().z - z0, 200 * kStep * 50 * kStep, 0.3f);
    EXPECT_NEAR(crowd.GetTransform().Position().z, crowd.FollowBody()->Position().z, 1e-3f)
        << "the crowd object rides under its follow body";
}

TEST_F(CrowdMovementTest, ABlockedSideTurnsItAwayAndABlockedFanStopsIt) {
    {
        TestGame game;  // a wall along the right side
        // The wall is 1 wide and centred at x = 2, so its near face is at x = 1.5, well within the
        // ray distance of 3. With the right side blocked, the velocity must lean towards -x.
        CrowdController& crowd = Start(game, {{"rayAreaAngle", 180}, {"angleBetweenRays", 30}, {"rayDistance", 3}},
                                       {Block("Right", {2.0f, 0.5f, 0.0f}, {1.0f, 2.0f, 10.0f})});
        EXPECT_LT(crowd.FollowBody()->Velocity().x, -0.01f);
    }
    {
        TestGame game;  // boxed in on every side the fan looks
        // The near faces lie at x = 1.5, x = -1.5 and z = 1.5. Seen from the origin, a ray 30
        // degrees off an axis meets one of them after about 1.73, so the whole fan is blocked
        // within 3. The comparison is exact, so even a small leftover drift fails.
        CrowdController& crowd =
            Start(game, {{"rayAreaAngle", 180}, {"angleBetweenRays", 30}, {"rayDistance", 3}},
                  {Block("Right", {2.0f, 0.5f, 0.0f}, {1, 2, 10}), Block("Left", {-2.0f, 0.5f, 0.0f}, {1, 2, 10}),
                   Block("Ahead", {0.0f, 0.5f, 2.0f}, {10, 2, 1})});
        EXPECT_EQ(crowd.FollowBody()->Velocity(), glm::vec3(0.0f));
    }
    {
        TestGame game;  // no rays at all: it stands still rather than dividing by zero
        CrowdController& crowd = Start(game, {{"angleBetweenRays", 0}});
        EXPECT_TRUE(crowd.RayDirections().empty());
        EXPECT_EQ(crowd.FollowBody()->Velocity(), glm::vec3(0.0f));
    }
}

TEST_F(CrowdMovementTest, StragglersStopTheFollowBodyWhileTheFollowPointStillGlides) {
    TestGame game;
    CrowdController& crowd = Start(game, {{"rayAreaAngle", 180}, {"angleBetweenRays", 30}}, json::array(), 10);
    SceneObject& point = *crowd.DebugOrigin();
    const glm::vec3 crowdBefore = crowd.GetTransform().Position();
    // Writing the field by hand puts the centre 3 behind the crowd object, as if the persons had
    // fallen back. The next frame has to act on this value.
    crowd.cameraFollowOrigin = crowdBefore + glm::vec3(0, 0, -3);
    const glm::vec3 pointBefore = point.GetTransform().Position();
    game.Frame(0.02);
    EXPECT_EQ(crowd.FollowBody()->Velocity(), glm::vec3(0.0f));
    EXPECT_EQ(crowd.GetTransform().Position(), crowdBefore) << "the crowd object stays put";
    const glm::vec3 target = crowdBefore + glm::vec3(0, 0, -3);
    // A follow point that starts level with the crowd has a gap of -3 to close, so this frame
    // would move it by -0.6.
    const glm::vec3 expected = pointBefore + (target - pointBefore) * 0.2f;  // 10 x 0.02 of the way
    EXPECT_NEAR(point.GetTransform().Position().z, expected.z, 1e-4f);
}

TEST_F(CrowdMovementTest, TheLabelStaysInItsBandAndTheEndOfPlayStopsEverything) {
    TestGame game;
    CrowdController& crowd = Start(game, {{"rayAreaAngle", 180}, {"angleBetweenRays", 30}}, json::array(), 5);
    SceneObject& holder = *crowd.CrowdInfoText()->Object().Parent();
    // The x of 7 lies outside the label's band and must come back as 3 within one frame, while the
    // height must stay as set.
    holder.GetTransform().SetPosition({7.0f, 3.0f, 1.0f});
    game.Frame(0.02);
    EXPECT_FLOAT_EQ(holder.GetTransform().Position().x, 3.0f);
    EXPECT_FLOAT_EQ(holder.GetTransform().Position().y, 3.0f);
    // Shows that the crowd is really running first; without it the zero checks after the lose
    // event would prove nothing.
    ASSERT_GT(crowd.FollowBody()->Velocity().z, 0.0f);
    EXPECT_GT(crowd.PersonList()[0]->GetComponentInChildren<Animator>()->GetFloat("Speed"), 0.0f);

    EventManager::LoseEvent();
    // No frame runs between the event and these checks, so the stop must take effect inside the
    // event call itself.
    EXPECT_FALSE(crowd.bCanMove);
    EXPECT_EQ(crowd.FollowBody()->Velocity(), glm::vec3(0.0f));
    for (const auto& person : crowd.PersonList())
        EXPECT_EQ(person->GetComponentInChildren<Animator>()->GetFloat("Speed"), 0.0f);
    game.Frames(10, 0.02);
    EXPECT_EQ(crowd.FollowBody()->Velocity(), glm::vec3(0.0f)) << "no routine of the crowd runs any more";
}

TEST_F(CrowdMovementTest, CarriersFarBehindTheirSlotsAreLeftOutOfTheCentre) {
    TestGame game;
    // Speed 0 keeps the follow body from carrying the slots along while the carriers are being
    // placed.
    CrowdController& crowd = Start(game, {{"rayAreaAngle", 180}, {"angleBetweenRays", 30}, {"crowdSpeed", 0}},
                                   json::array(), 30);
    // Hold every carrier but the first 1.5 behind its slot: only the first counts.
    std::vector<SceneObject*> carriers;
    for (const auto& person : crowd.PersonList()) carriers.push_back(person->Parent());
    for (std::size_t i = 0; i < carriers.size(); ++i) {
        // The slot number is read from the carrier's name after its first three characters. A name
        // without digits there would make std::stoi throw.
        glm::vec3 slot = crowd.Slot(std::stoi(carriers[i]->Name().substr(3)))->GetTransform().Position();
        // The two distances lie on either side of the limit for being counted: 0.5 behind still
        // counts and 1.5 does not. If all eight counted, the centre would not land on the first
        // carrier.
        carriers[i]->GetTransform().SetPosition(slot - glm::vec3(0, 0, i == 0 ? 0.5f : 1.5f));
    }
    const glm::vec3 first = carriers[0]->GetTransform().Position();
    game.Frame(0.0);  // no physics step: the carriers stay where they were put
    EXPECT_NEAR(crowd.cameraFollowOrigin.x, first.x, 1e-4f);
    EXPECT_NEAR(crowd.cameraFollowOrigin.z, first.z, 1e-4f);
}

TEST_F(CrowdMovementTest, EnemyMovesOnRequestAndHaltsAsKinematic) {
    TestGame game;
    json fields = {{"crowdType", "Enemy"}, {"initialCrowdSize", 4}, {"crowdSpeed", 100}};
    game.LoadScene(CrowdLevel({{"CrowdController", fields}}, 30));
    CrowdController& crowd = CrowdIn(game.CurrentScene());
    // No start event is raised here; the request sets velocity and animator speed at once, before
    // any frame runs.
    crowd.MoveCrowd(glm::vec3(0, 0, -1));
    EXPECT_NEAR(crowd.FollowBody()->Velocity().z, -100 * kStep, 1e-4f);
    auto* animator = crowd.PersonList()[0]->GetComponentInChildren<Animator>();
    EXPECT_NEAR(animator->GetFloat("Speed"), 100 * kStep, 1e-4f);
    // Copied by value, so the later comparison is with the facing from before the zero request.
    glm::vec3 facing = crowd.PersonList()[0]->GetTransform().Forward();
    crowd.MoveCrowd(glm::vec3(0.0f));
    EXPECT_EQ(crowd.FollowBody()->Velocity(), glm::vec3(0.0f));
    EXPECT_EQ(animator->GetFloat("Speed"), 0.0f);
    EXPECT_EQ(crowd.PersonList()[0]->GetTransform().Forward(), facing) << "a zero direction turns nobody";
    crowd.StopCrowd();
    EXPECT_TRUE(crowd.FollowBody()->IsKinematic());
}

TEST_F(CrowdMovementTest, PersonsTurnTowardTheirRunAndASettledFacingIsLeftAlone) {
    TestGame game;
    json fields = {{"crowdType", "Enemy"}, {"initialCrowdSize", 4}, {"crowdSpeed", 1}};
    game.LoadScene(CrowdLevel({{"CrowdController", fields}}, 30));
    CrowdController& crowd = CrowdIn(game.CurrentScene());
    Transform& person = crowd.PersonList()[0]->GetTransform();
    // The request is repeated after each frame because a turn takes many steps. 200 frames are 4
    // seconds, enough to settle on +x within the tolerances below.
    auto runFrames = [&](glm::vec3 direction, int frames) {
        for (int i = 0; i < frames; ++i) {
            game.Frame(0.02);
            crowd.MoveCrowd(direction);
        }
    };
    runFrames({1, 0, 0}, 200);
    EXPECT_NEAR(person.Forward().x, 1.0f, 1e-4f);
    EXPECT_NEAR(person.Forward().z, 0.0f, 1e-3f);
    const Transform& carrier = *person.Parent();
    // The carrier keeps moving, so the person's world version rises too and cannot be expected to
    // stand still. The increases are compared instead: a rewritten rotation would raise the
    // person's count beyond its carrier's.
    const std::uint64_t personBefore = person.WorldVersion(), carrierBefore = carrier.WorldVersion();
    const glm::quat rotation = person.LocalRotation();
    runFrames({1, 0, 0}, 5);
    EXPECT_EQ(person.LocalRotation(), rotation) << "nothing left to turn";
    EXPECT_EQ(person.WorldVersion() - personBefore, carrier.WorldVersion() - carrierBefore)
        << "the person moved only with its carrier: its own rotation was not rewritten";
    runFrames({0, 0, -1}, 1);
    EXPECT_LT(person.Forward().z, -0.05f) << "a new direction turns it again";
}

}  // namespace
}  // namespace herd::test
