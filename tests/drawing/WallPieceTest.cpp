/*
 * Checks the life of one wall piece: it grows, changes colour, ends by age, by distance behind the
 * camera or by a direct call, and shrinks out before it goes inactive. Each test loads a level
 * with a small pool, takes a piece, activates it and counts frames at 60 a second against the
 * piece's durations. An ended piece is back in the pool while still shrinking, so several checks
 * concern what overlaps in that time.
 */
#include <gtest/gtest.h>

#include "core/ConstantContainer.h"
#include "drawing/DrawingFixture.h"
#include "platform/physics/Collider.h"
#include "platform/render/Renderer.h"

namespace herd::test {
namespace {

class WallPieceTest : public GameTest {
protected:
    // Takes a piece from the pool and places it as line drawing does.
    WallPiece& Place(glm::vec3 at, glm::vec3 scale = {1, 2, 1}) {
        // The scale set here is the size the piece grows to, so it has to be in place before
        // Activate, which already runs the first grow step.
        SceneObject* piece = PoolManager::Instance->GetObjectFormPool(EPoolObjectTypes::Wall);
        piece->GetTransform().SetPosition(at);
        piece->GetTransform().SetLocalScale(scale);
        WallPiece& wall = *piece->GetComponent<WallPiece>();
        wall.Activate();
        return wall;
    }
    // Moves the camera back to z = -50, so pieces at z = 0 lie ahead of it and do not end by
    // distance.
    void Load(TestGame& game) {
        game.LoadScene(DrawingLevel({}, 4));
        game.CurrentScene().Find("Camera")->GetTransform().SetPosition({0, 30, -50});
    }
    static Color ColourOf(WallPiece& wall) {
        return wall.Object().GetComponentInChildren<MeshRenderer>()->MaterialColor();
    }
};

TEST_F(WallPieceTest, GrowsInColoursAndEndsByItsLifeSpan) {
    TestGame game;
    Load(game);
    WallPiece& wall = Place({0, 0, 0});
    Collider& collider = *wall.Object().GetComponentInChildren<Collider>();
    EXPECT_TRUE(collider.Enabled());
    EXPECT_GT(wall.GetTransform().LocalScale().y, 0.0f) << "the first grow step runs inside Activate";
    EXPECT_LT(wall.GetTransform().LocalScale().y, 2.0f);
    game.Frames(6);  // 0.1 s
    EXPECT_EQ(wall.GetTransform().LocalScale(), glm::vec3(1, 2, 1));
    game.Frames(25);  // past 0.5 s
    const Color c = ColourOf(wall);
    EXPECT_NEAR(c.r, wall.endColor.r, 1e-5f);
    EXPECT_NEAR(c.g, wall.endColor.g, 1e-5f);
    EXPECT_NEAR(c.b, wall.endColor.b, 1e-5f);
    EXPECT_NEAR(c.a, wall.endColor.a, 1e-5f);
    EXPECT_TRUE(wall.Object().GetComponentInChildren<MeshRenderer>()->HasOwnMaterial())
        << "each piece colours a copy of its own";
    std::size_t idleBefore = PoolManager::Instance->IdleCount(EPoolObjectTypes::Wall);
    // Counts the 6 and 25 frames already run, so the total can be compared with 3 s * 60 = 180.
    int frames = 31;
    while (wall.IsStanding() && frames < 400) {
        game.Frame();
        ++frames;
    }
    EXPECT_NEAR(frames, 180, 2) << "3 s";
    EXPECT_EQ(wall.Object().Name(), ConstantContainer::ObjectDebugNames::DEACTIVATED_BY_LIFE_SPAN);
    EXPECT_EQ(PoolManager::Instance->IdleCount(EPoolObjectTypes::Wall), idleBefore + 1) << "back while still shrinking";
    EXPECT_TRUE(wall.Object().ActiveSelf());
    EXPECT_FALSE(collider.Enabled());
    // Seven frames are about 0.117 s, just past the 0.1 s shrink.
    game.Frames(7);
    EXPECT_FALSE(wall.Object().ActiveSelf()) << "gone 0.1 s after it ended";
}

TEST_F(WallPieceTest, EndsOnceItIsTenUnitsBehindTheCamera) {
    TestGame game;
    Load(game);
    // This piece is 9.99 behind the camera and the next one exactly 10, so the pair pins down the
    // limit and shows that it is inclusive.
    WallPiece& near = Place({0, 0, -59.99f});  // the camera stands at z = -50
    WallPiece& far = Place({0, 0, -60.0f});
    game.Frame();
    EXPECT_TRUE(near.IsStanding());
    EXPECT_FALSE(far.IsStanding()) << "exactly 10 behind ends";
    EXPECT_EQ(far.Object().Name(), ConstantContainer::ObjectDebugNames::DEACTIVATED_BY_CAMERA);
}

TEST_F(WallPieceTest, ASecondActivationDuringTheShrinkOutIsNotCutShortByIt) {
    TestGame game;
    Load(game);
    WallPiece& wall = Place({0, 0, 0});
    game.Frames(10);
    wall.Deactivate();
    game.Frame();  // shrinking, already queued again
    // The shrink has already reduced the scale, so the full size is set again before Activate
    // takes it as the goal.
    wall.GetTransform().SetLocalScale({1, 2, 1});
    wall.Activate();
    // Twenty frames outlast the 0.1 s shrink, so a leftover of the first ending would have hidden
    // the piece by now.
    game.Frames(20);
    EXPECT_TRUE(wall.Object().ActiveSelf());
    EXPECT_TRUE(wall.IsStanding());
    EXPECT_EQ(wall.GetTransform().LocalScale(), glm::vec3(1, 2, 1));
}

TEST_F(WallPieceTest, AnEndedPieceAlwaysFinishesItsShrinkOut) {
    TestGame game;
    Load(game);
    WallPiece& wall = Place({0, 0, 0});
    wall.gradientDuration = 0.0f;  // the colour back ends before the shrink-out
    wall.scaleDuration = 0.5f;
    game.Frames(40);
    wall.Deactivate();
    // Forty frames are about 0.67 s, enough for the 0.5 s shrink set above.
    game.Frames(40);
    EXPECT_FALSE(wall.Object().ActiveSelf());
    EXPECT_EQ(wall.GetTransform().LocalScale(), glm::vec3(0.0f));
}

TEST_F(WallPieceTest, WithoutAScaleDurationAPieceStaysFlatAndEndsAtOnce) {
    TestGame game;
    Load(game);
    SceneObject* piece = PoolManager::Instance->GetObjectFormPool(EPoolObjectTypes::Wall);
    WallPiece& wall = *piece->GetComponent<WallPiece>();
    // Must be set before activation, so the piece is taken from the pool by hand and not through
    // Place.
    wall.scaleDuration = 0.0f;
    piece->GetTransform().SetLocalScale({1, 2, 1});
    wall.Activate();
    game.Frames(30);
    EXPECT_EQ(piece->GetTransform().LocalScale(), glm::vec3(0.0f));
    wall.Deactivate();
    // No frame runs after Deactivate, so the piece has to go inactive within the call itself.
    EXPECT_FALSE(piece->ActiveSelf());
}

}  // namespace
}  // namespace herd::test
