/*
 * Checks when trigger events are recorded as a ball and a trigger box meet: once per entry for
 * each side, again after leaving, and not at all when a collider is disabled, an object inactive,
 * the layers kept apart or no body involved. Objects are flown by velocity or placed by transform,
 * steps are run, and TakeLog is compared with what should have come.
 */
#include <functional>

#include "platform/physics/PhysicsFixture.h"

namespace herd::test {
namespace {

using Log = std::vector<std::string>;

// A static trigger box at z = 5 and a ball that flies through it along z. The
// ball's collider is made first, so its side of each event comes first.
class TriggerTest : public PhysicsTest {
protected:
    void SetUp() override {
        // The ball's collider was made by the member initialisers, which run before SetUp; the
        // event order checked below rests on that.
        auto& box = gate.AddComponent<BoxCollider>();
        box.SetSize({2, 2, 2});
        box.SetTrigger(true);
        Record(gate);
        Record(ball);
    }
    // Flies the ball at 5 m/s for `seconds` (one step is 0.1 m).
    void Fly(float speed, float seconds) {
        body.SetVelocity({0, 0, speed});
        // Adding 0.5 rounds to the nearest step: 1.4f / 0.02 comes out just under 70 and would be
        // cut to 69.
        Steps(static_cast<int>(seconds / kStep + 0.5));
    }

    SceneObject& gate = Object("Gate", {0, 0, 5});
    SceneObject& ball = Object("Ball", {0, 0, 0});
    RigidBody& body = Ball(ball, 0.3f);
};

TEST_F(TriggerTest, EnteringFiresOnceOnBothSidesAndReenteringFiresAgain) {
    Fly(5, 0.6f);
    EXPECT_TRUE(TakeLog().empty()) << "still 1.7 m short of the box";
    // Seventy steps carry the ball from z = 3 to 10; it overlaps the box from 3.7 to 6.3, about 26
    // steps, yet logs one entry.
    Fly(5, 1.4f);
    EXPECT_EQ(TakeLog(), (Log{"Ball:Trigger:Gate", "Gate:Trigger:Ball"})) << "once, though it spent 0.5 s inside";
    EXPECT_GT(body.Position().z, 7.0f) << "a trigger does not stop anything";
    Fly(-5, 2.0f);
    EXPECT_EQ(TakeLog(), (Log{"Ball:Trigger:Gate", "Gate:Trigger:Ball"})) << "left and came back";
}

TEST_F(TriggerTest, LeavingForOneStepAndComingBackCountsAsANewEntry) {
    ball.GetTransform().SetPosition({0, 0, 5});
    Steps(2);
    EXPECT_EQ(TakeLog().size(), 2u);
    ball.GetTransform().SetPosition({0, 0, 20});
    Steps(1);
    ball.GetTransform().SetPosition({0, 0, 5});
    Steps(3);
    EXPECT_EQ(TakeLog(), (Log{"Ball:Trigger:Gate", "Gate:Trigger:Ball"}));
}

struct SilentCase {
    const char* what;
    std::function<void(Project&, SceneObject& gate, SceneObject& ball)> arrange;
};

TEST_F(TriggerTest, NothingFiresForADisabledColliderAnInactiveObjectOrALayerPairSwitchedOff) {
    // The fixture's own pair sits at the same places and would fire events of its own.
    gate.SetActive(false);
    ball.SetActive(false);
    const SilentCase cases[] = {
        {"trigger collider disabled",
         [](Project&, SceneObject& g, SceneObject&) { g.GetComponent<BoxCollider>()->SetEnabled(false); }},
        {"trigger object inactive", [](Project&, SceneObject& g, SceneObject&) { g.SetActive(false); }},
        {"layer pair switched off",
         [](Project& project, SceneObject& g, SceneObject& b) {
             g.SetLayer(std::string_view("WallPiece"));
             b.SetLayer(std::string_view("Crowd"));
             project.SetLayersCollide(project.LayerIndex("WallPiece"), project.LayerIndex("Crowd"), false);
         }},
    };
    for (const SilentCase& c : cases) {
        SCOPED_TRACE(c.what);
        SceneObject& g = Object("Gate2", {0, 0, 5});
        auto& box = g.AddComponent<BoxCollider>();
        box.SetSize({2, 2, 2});
        box.SetTrigger(true);
        Record(g);
        SceneObject& b = Object("Ball2", {0, 0, 0});
        RigidBody& rb = Ball(b, 0.3f);
        Record(b);
        // Applied before the first step, so the ball never meets the gate in its normal state.
        c.arrange(game.GetProject(), g, b);
        rb.SetVelocity({0, 0, 5});
        Steps(100);
        EXPECT_GT(rb.Position().z, 9.0f) << "the ball flew through";
        EXPECT_TRUE(TakeLog().empty());
        g.Destroy();
        b.Destroy();
    }
}

TEST_F(TriggerTest, ATriggerMovedOverAStaticColliderFiresNothingWithoutABody) {
    SceneObject& post = Object("Post", {0, 0, 10});
    post.AddComponent<BoxCollider>();
    Record(post);
    ball.SetActive(false);
    Steps(1);
    // The gate ends centred on the post; they overlap from z = 9 on, where its far face at 10 is
    // past the post's near face at 9.5.
    for (int i = 0; i <= 10; ++i) {
        gate.GetTransform().SetPosition({0, 0, 5 + 0.5f * static_cast<float>(i)});
        Steps(1);
    }
    EXPECT_TRUE(TakeLog().empty());
}

TEST_F(TriggerTest, AKinematicBodyCountsAsABody) {
    body.SetKinematic(true);
    // One unit per step leaves the ball inside at z = 4, 5 and 6, three steps that must give a
    // single entry.
    for (int i = 0; i <= 10; ++i) {
        ball.GetTransform().SetPosition({0, 0, static_cast<float>(i)});
        Steps(1);
    }
    EXPECT_EQ(TakeLog(), (Log{"Ball:Trigger:Gate", "Gate:Trigger:Ball"}));
}

}  // namespace
}  // namespace herd::test
