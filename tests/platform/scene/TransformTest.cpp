/*
 * Checks that a Transform's world placement follows from the local placements above it and stays
 * current through moves, turns, rescaling and reparenting. The fixture starts with two root
 * objects, and the tests link them as needed. The parent is moved, turned and scaled, so mixing up
 * local and world space gives different numbers. Tests that run a table of changes apply them in
 * order to the same objects, so each case starts where the last one ended.
 */
#include <cmath>
#include <functional>
#include <vector>

#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>

#include "core/ResetTransform.h"
#include "platform/scene/Scene.h"
#include "support/TestGame.h"

namespace herd::test {
namespace {

// The tolerance is absolute and applies to each component. Failures are reported at these lines
// rather than at the caller, so a loop needs SCOPED_TRACE to show which case failed.
void ExpectNear(const glm::vec3& a, const glm::vec3& b, float tol = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}

class TransformTest : public GameTest {
protected:
    // The order of these members matters: each initialiser uses the ones before it, and game,
    // which the references depend on, is destroyed last.
    TestGame game;
    Scene& scene = game.CurrentScene();
    Transform& parent = scene.CreateObject("Parent").GetTransform();
    Transform& child = scene.CreateObject("Child").GetTransform();

    void SetUp() override {
        // Under this parent a local point is doubled, turned so that +z becomes world +x and +x
        // becomes world -z, then shifted by (10, 0, 5).
        parent.SetLocalPosition({10, 0, 5});
        parent.SetLocalRotation(QuatFromEulerDegrees({0, 90, 0}));
        parent.SetLocalScale({2, 2, 2});
        child.SetLocalPosition({1, 2, 3});
    }
};

// Children keep their order as others leave from the front, the middle and the back, and
// each knows its place among them.
TEST_F(TransformTest, SiblingIndicesFollowTheChildOrderAsChildrenLeave) {
    std::vector<Transform*> kids;
    for (int i = 0; i < 6; ++i) kids.push_back(&scene.CreateObject("Kid" + std::to_string(i), &parent.Owner()).GetTransform());
    for (int i = 0; i < 6; ++i) EXPECT_EQ(kids[static_cast<std::size_t>(i)]->SiblingIndex(), i);
    EXPECT_EQ(parent.SiblingIndex(), 0);  // a root
    // Kid 0 leaves from the front, which moves kid 3 to index 2, the middle of five. Once that is
    // gone, kid 5 is last of four at index 3. Kids 1, 2 and 4 remain and must be renumbered 0, 1,
    // 2.
    for (int leaving : {0, 3, 5}) ASSERT_TRUE(kids[static_cast<std::size_t>(leaving)]->SetParent(&child, false));
    const std::vector<Transform*> left{kids[1], kids[2], kids[4]};
    EXPECT_EQ(parent.Children(), left);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(left[static_cast<std::size_t>(i)]->SiblingIndex(), i);
    ASSERT_EQ(child.ChildCount(), 3);
    EXPECT_EQ(child.GetChild(0), kids[0]);
    EXPECT_EQ(child.GetChild(2), kids[5]);
    EXPECT_EQ(kids[5]->SiblingIndex(), 2);
}

TEST_F(TransformTest, ReparentingKeepsTheWorldPlacementOrTheLocalOne) {
    ASSERT_TRUE(child.SetParent(&parent, /*keepWorldPlacement=*/true));
    ExpectNear(child.Position(), {1, 2, 3});
    // The local position behind this is (1, 1, -4.5): doubled to (2, 2, -9), turned to (-9, 2,
    // -2), and shifted to (1, 2, 3).
    ExpectNear(parent.TransformPoint(child.LocalPosition()), {1, 2, 3});

    // Keeping the world placement leaves the child unrotated, so its facing further down comes
    // from the parent's yaw alone.
    ASSERT_TRUE(child.SetParent(nullptr, true));
    child.SetLocalPosition({1, 0, 0});
    ASSERT_TRUE(child.SetParent(&parent, /*keepWorldPlacement=*/false));
    ExpectNear(child.LocalPosition(), {1, 0, 0});
    // Parent yaw 90 turns local +x into world -z; scale 2 doubles it.
    ExpectNear(child.Position(), {10, 0, 3});
    ExpectNear(child.Forward(), {1, 0, 0});
}

TEST_F(TransformTest, WorldSettersAndParentMovesReachTheChild) {
    child.SetParent(&parent, false);
    child.SetPosition({0, 0, 0});
    ExpectNear(child.Position(), {0, 0, 0});
    // The child's local position stays as it was, so it rises by the same 1 as its parent.
    parent.SetLocalPosition({10, 1, 5});
    ExpectNear(child.Position(), {0, 1, 0});
}

TEST_F(TransformTest, WorldPositionsSetUnderAMovingParentLandWhereAsked) {
    Transform& grand = scene.CreateObject("Grand").GetTransform();
    parent.SetParent(&grand, false);
    child.SetParent(&parent, false);
    const glm::vec3 target{3, -1, 7};
    // Each move above invalidates what the child is placed through.
    for (const glm::vec3& grandAt : {glm::vec3(0, 0, 0), glm::vec3(4, 0, 0), glm::vec3(4, 2, -9)}) {
        // The label is just the sum of the coordinates; 0, 4 and -3 are enough to tell the three
        // cases apart.
        SCOPED_TRACE(grandAt.x + grandAt.y + grandAt.z);
        grand.SetLocalPosition(grandAt);
        // Nothing is read between the grandparent's move and this call, so the setter itself has
        // to work from the new placement above.
        child.SetPosition(target);
        ExpectNear(child.Position(), target);
        ExpectNear(parent.InverseTransformPoint(target), child.LocalPosition());
    }
    // The height shows the new scale at work: with the grandparent at y 2, the child's local y
    // must go from -3 / 2 = -1.5 to -3 / 3 = -1.
    parent.SetLocalScale({1, 3, 1});
    child.SetPosition(target);
    ExpectNear(child.Position(), target);
}

// Colliders re-read their scale only when this version moved, so every way the
// world scale can change must move it, and moves alone must not.
TEST_F(TransformTest, ScaleVersionGrowsWithEveryScaleChangeAndOnlyThen) {
    Transform& grandchild = scene.CreateObject("Grandchild", &child.Owner()).GetTransform();
    ASSERT_TRUE(child.SetParent(&parent, false));
    struct Case {
        const char* change;
        std::function<void()> apply;
        bool rescales;
    };
    // The order of the rows matters. By the time the child leaves its parent, the parent's scale
    // is already 1, so the grandchild's world scale keeps its numbers; the version is still
    // expected to move, because a new parent counts as a scale change.
    const std::vector<Case> cases = {
        {"own scale", [&] { grandchild.SetLocalScale({3, 3, 3}); }, true},
        {"parent's scale", [&] { child.SetLocalScale({1, 2, 1}); }, true},
        {"grandparent's scale", [&] { parent.SetLocalScale({1, 1, 1}); }, true},
        {"new parent", [&] { child.SetParent(nullptr, false); }, true},
        {"back under the parent, world placement kept", [&] { child.SetParent(&parent, true); }, true},
        {"another's local placement copied", [&] { grandchild.CopyLocalPlacement(parent); }, true},
        {"moved", [&] { child.SetPosition({4, 5, 6}); }, false},
        {"parent turned", [&] { parent.SetLocalRotation(QuatFromEulerDegrees({0, 30, 0})); }, false},
        {"own local position and rotation", [&] {
             grandchild.SetLocalPosition({1, 1, 1});
             grandchild.SetRotation(QuatFromEulerDegrees({10, 0, 0}));
         }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.change);
        const std::uint64_t scaleBefore = grandchild.ScaleVersion(), placementBefore = grandchild.WorldVersion();
        c.apply();
        EXPECT_EQ(grandchild.ScaleVersion() != scaleBefore, c.rescales);
        // The placement version must move in each case, including those that only rescale.
        EXPECT_NE(grandchild.WorldVersion(), placementBefore);
    }
}

// World rotations are kept while only positions change above them: every turn above
// (or a move that comes after one, before anything read the facing) must still reach
// the child, read at each step against the product of the local rotations.
TEST_F(TransformTest, FacingsFollowEveryTurnAboveAndSurviveMoves) {
    Transform& grand = scene.CreateObject("Grand").GetTransform();
    ASSERT_TRUE(parent.SetParent(&grand, false));
    ASSERT_TRUE(child.SetParent(&parent, false));
    // The outermost rotation stands on the left, so the child's own is applied first. It is
    // evaluated after each change and holds only while the chain is grand, parent, child.
    auto expected = [&] { return grand.LocalRotation() * parent.LocalRotation() * child.LocalRotation(); };
    struct Case {
        const char* change;
        std::function<void()> apply;
    };
    const std::vector<Case> cases = {
        {"grandparent moved", [&] { grand.SetLocalPosition({1, 2, 3}); }},
        {"grandparent turned", [&] { grand.SetLocalRotation(QuatFromEulerDegrees({0, 40, 0})); }},
        {"parent turned, then the grandparent moved", [&] {
             parent.SetLocalRotation(QuatFromEulerDegrees({20, 0, 0}));
             grand.SetPosition({-4, 0, 2});
         }},
        {"grandparent placed and turned at once", [&] {
             grand.SetPositionAndRotation({0, 1, 0}, QuatFromEulerDegrees({0, -70, 10}));
         }},
        {"own world rotation, then the parent moved", [&] {
             // This sets a world rotation, so the child's local rotation changes and the expected
             // product picks it up.
             child.SetRotation(QuatFromEulerDegrees({0, 0, 30}));
             parent.SetPosition({5, 5, 5});
         }},
        {"parent's placement copied from another, then moved", [&] {
             parent.CopyLocalPlacement(grand);
             parent.SetLocalPosition({0, 0, 1});
         }},
        {"child moved under a new parent", [&] {
             ASSERT_TRUE(child.SetParent(&grand, false));
             child.SetPosition({2, 2, 2});
             // Puts the child back with its local rotation kept, which the expected product relies
             // on.
             ASSERT_TRUE(child.SetParent(&parent, false));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.change);
        (void)child.Forward();  // the facing is kept from here on
        c.apply();
        const glm::quat q = glm::normalize(expected());
        // A quaternion and its negative are the same rotation, so a dot product of -1 is as good a
        // match as 1.
        EXPECT_NEAR(std::abs(glm::dot(child.Rotation(), q)), 1.0f, 1e-5f);
        ExpectNear(child.Forward(), q * glm::vec3(0, 0, 1));
        // The matrix's third column is the image of the local z axis. Its length is the world
        // scale, 2 at the start, so it is divided out before comparing directions.
        ExpectNear(glm::vec3(child.LocalToWorld()[2]) / glm::length(glm::vec3(child.LocalToWorld()[2])),
                   q * glm::vec3(0, 0, 1));
    }
}

TEST_F(TransformTest, CyclesAreRefused) {
    ASSERT_TRUE(child.SetParent(&parent));
    EXPECT_FALSE(parent.SetParent(&child));
    EXPECT_FALSE(parent.SetParent(&parent));
    // The refused calls must also leave the hierarchy as it was, with the parent still a root.
    EXPECT_EQ(parent.Parent(), nullptr);
}

TEST_F(TransformTest, ResetTransformPlacesAtTheWorldOriginWithIdentityLocalRotation) {
    child.SetParent(&parent, false);
    child.SetLocalRotation(QuatFromEulerDegrees({10, 20, 30}));
    child.SetLocalScale({3, 3, 3});
    ResetTransform(child);
    // The origin is meant in world space: under this parent the local position becomes (2.5, 0,
    // -5), not zero.
    ExpectNear(child.Position(), {0, 0, 0});
    EXPECT_NEAR(std::abs(glm::dot(child.LocalRotation(), glm::quat(1, 0, 0, 0))), 1.0f, 1e-6f);
    ExpectNear(child.LocalScale(), {3, 3, 3});
    // Identity relative to the parent: the world rotation is the parent's.
    EXPECT_NEAR(std::abs(glm::dot(child.Rotation(), parent.Rotation())), 1.0f, 1e-5f);
}

TEST(EulerAngles, RoundTripAndAxes) {
    ExpectNear(QuatFromEulerDegrees({0, 90, 0}) * glm::vec3(0, 0, 1), {1, 0, 0});
    ExpectNear(QuatFromEulerDegrees({90, 0, 0}) * glm::vec3(0, 0, 1), {0, -1, 0});
    glm::vec3 angles{20, 40, 60};
    // This holds only if both conversions apply the axes in the same order. The tolerance here is
    // in degrees.
    ExpectNear(EulerDegreesFromQuat(QuatFromEulerDegrees(angles)), angles, 1e-3f);
}

}  // namespace
}  // namespace herd::test
