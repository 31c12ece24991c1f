/*
 * Plays small scenes around one obstacle and checks when its slide turns, which way it looks and
 * spins, when it switches off and whom it knocks out. Most tests build a level with Load, raise
 * the start event with Start, then step frames and compare heading, places and notes.
 * UntilFirstReversal and SpinSense step frames themselves, so the order of calls decides which
 * frame a check sees. Game and notes live for a whole test, so a test that reads notes after
 * several loads clears them before each one.
 */
#include <cmath>

#include <gtest/gtest.h>
#include <glm/gtc/quaternion.hpp>

#include "core/EventManager.h"
#include "crowd/CrowdFixture.h"
#include "level/ObstacleFixture.h"
#include "platform/render/ParticleSystem.h"

namespace herd::test {
namespace {

using nlohmann::json;

constexpr float kTol = 1e-4f;

class ObstacleTest : public GameTest {
protected:
    // Returns void because ASSERT_FALSE needs that. The default camera stands 20 behind an
    // obstacle at z = 0, so the switch-off by camera distance stays out of tests that do not set
    // it.
    void Load(json objects, float cameraZ = -20.0f) {
        game.LoadScene(ObstacleLevel(std::move(objects), cameraZ));
        ASSERT_FALSE(game.GetRuntime().Failed()) << game.GetRuntime().Failure();
        game.Frames(3);  // the boxes are in the physics world before the first look ahead
    }
    void Start() { EventManager::GameStartEvent(); }
    Obstacle& O(const std::string& name = "O") { return *game.CurrentScene().Find(name)->GetComponent<Obstacle>(); }
    glm::vec3 Moving(const std::string& name = "O") {
        return game.CurrentScene().Find(name + "/MovingPart")->GetTransform().Position();
    }
    // Takes the marker's x and z but the obstacle's own height, so a marker set higher or lower
    // adds nothing to the distances measured from the moving part.
    glm::vec3 Target(const std::string& name = "O") {
        glm::vec3 p = game.CurrentScene().Find(name + "/Target/Marker")->GetTransform().Position();
        p.y = game.CurrentScene().Find(name)->GetTransform().Position().y;
        return p;
    }
    // Frames until the heading flips (at most `limit`); the moving part's places after each frame before it.
    std::vector<glm::vec3> UntilFirstReversal(int limit = 600) {
        std::vector<glm::vec3> before{Moving()};
        const bool heading = O().ShouldGoToStartPosition();
        for (int i = 0; i < limit && O().ShouldGoToStartPosition() == heading; ++i) {
            game.Frame();
            // The turning frame's own place is left out, so the last entry is where the part stood
            // when that frame began. The entry made before the loop keeps back() valid even if the
            // first frame turns it.
            if (O().ShouldGoToStartPosition() == heading) before.push_back(Moving());
        }
        EXPECT_NE(O().ShouldGoToStartPosition(), heading) << "no reversal in " << limit << " frames";
        return before;
    }
    // The model's turn about world y over one frame: +1, -1, or 0 when it did not turn.
    int SpinSense(const std::string& name = "O") {
        SceneObject* model = game.CurrentScene().Find(name + "/MovingPart/Model");
        const glm::quat before = model->GetTransform().Rotation();
        game.Frame();
        // The turn over this one frame. For an angle a about y, y * w is sin(a) / 2, and it stays
        // the same when the whole quaternion changes sign, which y alone would not: 3 degrees
        // gives 0.0262 * 0.9997, so +1, and -3 degrees gives -1.
        const glm::quat turn = glm::inverse(before) * model->GetTransform().Rotation();
        const float s = turn.y * turn.w;
        return std::abs(s) < 1e-7f ? 0 : (s > 0 ? 1 : -1);
    }

    TestGame game;
    // Declared after game because it is built from game's runtime.
    NoteTaker notes{game.GetRuntime(), "obstacle"};
};

TEST_F(ObstacleTest, TheSlideTurnsInTheFirstFrameThatStartsWithinATenthOfItsEnd) {
    // 7 m/s at 60 frames: steps of 0.1167 m that do not divide the 8 m slide.
    Load({ObstacleFromTemplate("SlidingBlock", "O", {0, 0.6f, 0}, {{"movementSpeed", 7}})});
    const glm::vec3 start = Moving();
    Start();
    // After 67 steps of 0.1167 m, 0.1833 m of the 8 m are left; after 68 steps, 0.0667 m. So the
    // last place kept should be the first one inside 0.1.
    const std::vector<glm::vec3> places = UntilFirstReversal();
    ASSERT_GE(places.size(), 2u);
    EXPECT_LE(glm::distance(places.back(), Target()), 0.1f + kTol) << "turned within 0.1 of the end";
    for (std::size_t i = 0; i + 1 < places.size(); ++i)
        EXPECT_GT(glm::distance(places[i], Target()), 0.1f) << "not earlier, frame " << i;
    EXPECT_EQ(notes.Whats(), std::vector<std::string>{"end"});
    EXPECT_NEAR(glm::distance(O().CurrentTargetPosition(), start), 0.0f, kTol) << "heads back to its start";
}

TEST_F(ObstacleTest, OnlyAWallPieceAheadTurnsItEarly) {
    struct Case {
        const char* layer;
        const char* turnedBy;
    };
    for (const Case c : {Case{"WallPiece", "wall"}, Case{"Default", "end"}}) {
        SCOPED_TRACE(c.layer);
        notes.notes.clear();
        // The ray mask names both layers, so the mask does not tell the two cases apart; the layer
        // of the box does.
        Load({ObstacleFromTemplate("SlidingBlock", "O", {0, 0.6f, 0},
                                   {{"movementSpeed", 6}, {"rayMask", {"WallPiece", "Default"}}}),
              BoxOn("Box", c.layer, 2.0f, 0.0f)});
        Start();
        const std::vector<glm::vec3> places = UntilFirstReversal();
        ASSERT_FALSE(notes.notes.empty());
        EXPECT_EQ(notes.notes.front().what, c.turnedBy);
        const float left = glm::distance(places.back(), Target());
        if (std::string(c.turnedBy) == "wall")
            EXPECT_GT(left, 1.0f) << "well before the end: the box is 3.5 m ahead from x = -1.65";
        else
            EXPECT_LE(left, 0.1f + kTol);
    }
}

TEST_F(ObstacleTest, AWallAheadOfTheStartReversesTwiceInAFrameAndKeepsTheHeading) {
    Load({ObstacleFromTemplate("SpinningSlider", "O", {0, 0.6f, 0}, {{"movementSpeed", 6}}),
          BoxOn("Wall", "WallPiece", -2.0f, 0.0f)});
    const glm::vec3 start = Moving();
    const float spin = O().RotationAngle();
    Start();
    // Blocked at its start, the part turns for the wall and, being at an end of its slide, turns
    // again in the same frame. Two flips cancel out, so heading, look direction and spin read as
    // before.
    game.Frames(10);
    EXPECT_FALSE(O().ShouldGoToStartPosition()) << "still heading for the target";
    EXPECT_NEAR(glm::distance(O().RayDirection(), glm::vec3(1, 0, 0)), 0.0f, kTol);
    EXPECT_FLOAT_EQ(O().RotationAngle(), spin) << "the spin was reversed twice too";
    EXPECT_NEAR(glm::distance(Moving(), start), 0.0f, kTol) << "stuck at its start";
    ASSERT_FALSE(notes.notes.empty());
    ASSERT_EQ(notes.notes.size() % 2, 0u);
    for (std::size_t i = 0; i < notes.notes.size(); i += 2) {
        EXPECT_EQ(notes.notes[i].what, "wall");
        EXPECT_EQ(notes.notes[i + 1].what, "end");
        EXPECT_EQ(notes.notes[i].frame, notes.notes[i + 1].frame);
    }
}

TEST_F(ObstacleTest, AnUnrotatedObstacleLooksAlongPlusXWhereverItsTargetLies) {
    struct Case {
        float startX, targetX, yaw;
    };
    // The second case is the telling one: its target lies towards -x, yet with yaw 0 the look
    // direction is still +x. The two cases with a yaw look from the moving part to the target.
    for (const Case c : {Case{-4, 4, 0}, Case{4, -4, 0}, Case{-4, 4, 90}, Case{4, -4, 30}}) {
        SCOPED_TRACE(testing::Message() << c.startX << " -> " << c.targetX << ", yaw " << c.yaw);
        Load({ObstacleFromTemplate("SlidingBlock", "O", {0, 0.6f, 10}, json::object(), c.startX, c.targetX, c.yaw)});
        const glm::vec3 expected = c.yaw == 0.0f ? glm::vec3(1, 0, 0) : glm::normalize(Target() - Moving());
        Start();
        EXPECT_NEAR(glm::distance(O().RayDirection(), expected), 0.0f, kTol);
        O().ChangeDirection();
        EXPECT_NEAR(glm::distance(O().RayDirection(), -expected), 0.0f, kTol) << "flips with each reversal";
    }
}

TEST_F(ObstacleTest, ItSwitchesOffOnceItIsMaxDistanceFromCameraBehindTheCamera) {
    struct Case {
        bool bShouldMove;
        float cameraAhead;  // camera z minus the obstacle's z
        bool on;
    };
    // With the obstacle at z = 20 the cameras stand at 25, 24.9 and 120: a distance of exactly 5
    // already switches it off, while one that should not move stays on even at 100.
    for (const Case c : {Case{true, 5.0f, false}, Case{true, 4.9f, true}, Case{false, 100.0f, true}}) {
        SCOPED_TRACE(testing::Message() << "bShouldMove " << c.bShouldMove << ", camera " << c.cameraAhead << " ahead");
        notes.notes.clear();
        Load({ObstacleFromTemplate("SpinningSlider", "O", {0, 0.6f, 20}, {{"bShouldMove", c.bShouldMove}})},
             20.0f + c.cameraAhead);
        Start();
        game.Frames(5);
        EXPECT_EQ(game.CurrentScene().Find("O")->ActiveSelf(), c.on);
        EXPECT_EQ(notes.Whats(), c.on ? std::vector<std::string>{} : std::vector<std::string>{"off"});
        if (c.on) {
            EXPECT_NE(SpinSense(), 0) << "keeps spinning";
        }
    }
}

TEST_F(ObstacleTest, TheSpinReversesWithTheSlideOnlyWhenSynchronised) {
    for (const bool sync : {true, false}) {
        SCOPED_TRACE(sync ? "synchronised" : "not synchronised");
        Load({ObstacleFromTemplate("SpinningSlider", "O", {0, 0.6f, 0},
                                   {{"movementSpeed", 12}, {"bShouldRotationSychWithMovement", sync}}, -2, 2)});
        Start();
        const int before = SpinSense();
        ASSERT_NE(before, 0);
        // The turning frame has already run when this returns, so the next SpinSense measures a
        // frame that lies wholly after the turn.
        UntilFirstReversal();
        EXPECT_EQ(SpinSense(), sync ? -before : before);
    }
}

class ObstacleTriggerTest : public GameTest {
protected:
    TestGame game;
};

TEST_F(ObstacleTriggerTest, PlayerPersonsAreKnockedOutAndEnemyPersonsPassWithoutEffect) {
    for (const char* type : {"Player", "Enemy"}) {
        SCOPED_TRACE(type);
        // A standing bar across the middle of a standing crowd of 10.
        json bar = ObstacleFromTemplate("SpinningBar", "O", {0, 0.6f, 0}, {{"bShouldRotate", false}});
        game.LoadScene(
            CrowdLevel({{"CrowdController", {{"crowdType", type}, {"crowdSpeed", 0}}}}, 60, json::array({bar})));
        ASSERT_FALSE(game.GetRuntime().Failed()) << game.GetRuntime().Failure();
        // No start event is raised and the crowd's speed is 0, so the test rests on persons who
        // already stand where the bar is.
        game.Frames(10);
        const bool player = std::string(type) == "Player";
        const int size = CrowdIn(game.CurrentScene()).CrowdSize();
        if (player)
            EXPECT_LT(size, 10) << "the persons under the bar are out";
        else
            EXPECT_EQ(size, 10);
        EXPECT_EQ(game.CurrentScene().Find("O/Burst")->GetComponent<ParticleSystem>()->IsPlaying(), player);
    }
}

}  // namespace
}  // namespace herd::test
