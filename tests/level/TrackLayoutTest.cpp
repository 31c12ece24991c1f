/*
 * Loads the Track template at several sizes and checks, from the world bounds of its colliders,
 * that ground, side edges and end wall fit together. Each case sets length and width through
 * overrides, and the bounds are then held against the origin, the expected size and one another.
 */
#include <gtest/gtest.h>

#include "level/TrackLayout.h"
#include "platform/physics/Collider.h"
#include "platform/scene/Scene.h"
#include "support/TestGame.h"

namespace herd::test {
namespace {

using nlohmann::json;

// A missing part fails the test but yields empty bounds, so the later checks still run; a part
// that is found must carry a Collider.
Bounds BoundsOf(SceneObject* part) {
    EXPECT_NE(part, nullptr);
    return part ? part->GetComponent<Collider>()->WorldBounds() : Bounds{};
}

struct TrackCase {
    float length, width;
    float expectedLength, expectedWidth;
};

TEST(TrackLayoutTest, TheTrackTemplateSpansItsLengthAndWidthWithEdgesAndAnEndWall) {
    const TrackCase cases[] = {
        {240, 12, 240, 12},
        {60, 8, 60, 8},
        {0.5f, 0.25f, TrackLayout::kMinimumSize, TrackLayout::kMinimumSize},  // below a metre counts as one (zero or less is refused)
    };
    // Off zero in x and z, so a layout that ignores the track's position shows: the 240 by 12
    // track must end at z = 230, with the inner faces of its edges at x = -4 and x = 8.
    const glm::vec3 origin{2, 0, -10};
    for (const TrackCase& c : cases) {
        TestGame game;
        game.LoadScene({{"name", "Track"},
                        {"objects",
                         {{{"template", "Track"},
                           {"position", {origin.x, origin.y, origin.z}},
                           {"overrides", {{"TrackLayout", {{"length", c.length}, {"width", c.width}}}}}}}}});
        Scene& scene = game.CurrentScene();
        ASSERT_FALSE(game.GetRuntime().Failed()) << game.GetRuntime().Failure();
        const Bounds ground = BoundsOf(scene.Find("Track/Ground"));
        const Bounds left = BoundsOf(scene.Find("Track/EdgeLeft"));
        const Bounds right = BoundsOf(scene.Find("Track/EdgeRight"));
        const Bounds end = BoundsOf(scene.Find("Track/EndWall"));
        const float tol = 1e-3f;
        const float halfWidth = 0.5f * c.expectedWidth;
        SCOPED_TRACE(::testing::Message() << "length " << c.length << ", width " << c.width);
        EXPECT_NEAR(ground.min.z, origin.z, tol) << "the ground starts at the track's origin";
        EXPECT_NEAR(ground.max.z, origin.z + c.expectedLength, tol);
        EXPECT_NEAR(ground.max.y, 0.0f, tol) << "its top is the track's height";
        EXPECT_NEAR(left.max.x, origin.x - halfWidth, tol) << "inner faces of the edges bound the width";
        EXPECT_NEAR(right.min.x, origin.x + halfWidth, tol);
        // Checked from one side: the ground may stop short of an edge but must not reach past its
        // inner face by more than the tolerance.
        EXPECT_GE(ground.min.x, left.max.x - tol);
        EXPECT_LE(ground.max.x, right.min.x + tol);
        for (const Bounds* edge : {&left, &right}) {
            EXPECT_NEAR(edge->min.z, ground.min.z, tol) << "edges run the whole length";
            EXPECT_NEAR(edge->max.z, ground.max.z, tol);
            EXPECT_GT(edge->max.y, 1.0f) << "taller than a person's carrier";
        }
        EXPECT_NEAR(end.max.z, ground.max.z, tol) << "the end wall stands on the last stretch of ground";
        EXPECT_LT(end.min.z, end.max.z);
        EXPECT_NEAR(end.min.x, left.max.x, tol) << "from edge to edge";
        EXPECT_NEAR(end.max.x, right.min.x, tol);
        EXPECT_GT(end.max.y, 1.0f);
    }
}

}  // namespace
}  // namespace herd::test
