/*
 * Checks that a collider changed while the game runs has its new shape, layer or state taken up by
 * the physics. Each row of the table gets two fresh rigs, in which a ball and a capsule fall onto
 * a floor. One rig is changed in mid-fall, and both then run for the same number of steps. The row
 * passes when its check holds for the changed rig and fails for the untouched one, which must come
 * to rest at the usual heights.
 */
#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

#include "platform/physics/PhysicsFixture.h"

namespace herd::test {
namespace {

// A floor (a static box under a parent object, on layer Ground) with a ball and a
// standing capsule (on Default) dropped onto it; Crowd does not meet Ground, nor
// Trigger Default, in a game of its own, so that each case of a table starts afresh.
struct DropRig {
    // The body runs after the member initialisers below, so the objects and components it sets up
    // already exist.
    DropRig() {
        Project& project = game.GetProject();
        project.SetLayersCollide(project.LayerIndex("Ground"), project.LayerIndex("Crowd"), false);
        project.SetLayersCollide(project.LayerIndex("Trigger"), project.LayerIndex("Default"), false);
        ground.GetTransform().SetPosition({0, -0.5f, 0});
        floor.SetLayer(std::string_view("Ground"));
        // With false the floor keeps its local placement, the origin, and so ends up at the
        // parent's y of -0.5. The box is 1 high, which puts its top at 0.
        floor.GetTransform().SetParent(&ground.GetTransform(), false);
        floorBox.SetSize({20, 1, 20});  // top at y = 0
        ball.GetTransform().SetPosition({0, 3, 0});
        ballSphere.SetRadius(0.5f);
        ballBody.SetFreezeRotation(true);
        pill.GetTransform().SetPosition({3, 3, 0});
        pillCapsule.SetRadius(0.5f);
        pillCapsule.SetHeight(2.0f);
        pillBody.SetFreezeRotation(true);
    }
    // Runs one frame of 0.02 s at a time, so that the landing and the bounce after it are sampled
    // at every step.
    void Steps(int n) {
        for (int i = 0; i < n; ++i) {
            game.Frame(0.02);
            float y = BallY();
            // A resting ball is at 0.5, so below 0.6 counts as landed. Heights are recorded only
            // from then on; otherwise the starting height of 3 would pass for a bounce.
            landed = landed || y < 0.6f;
            if (landed) highestAfterLanding = std::max(highestAfterLanding, y);
        }
    }
    float BallY() const { return ball.GetTransform().Position().y; }
    float PillY() const { return pill.GetTransform().Position().y; }

    // Members are initialised in the order they are declared, so the game must come first, then
    // its scene, then the objects and their components. All but the game and the two landing
    // values are references into it.
    TestGame game;
    Scene& scene = game.CurrentScene();
    SceneObject& ground = scene.CreateObject("Ground");
    SceneObject& floor = scene.CreateObject("Floor");
    BoxCollider& floorBox = floor.AddComponent<BoxCollider>();
    SceneObject& ball = scene.CreateObject("Ball");
    SphereCollider& ballSphere = ball.AddComponent<SphereCollider>();
    RigidBody& ballBody = ball.AddComponent<RigidBody>();
    SceneObject& pill = scene.CreateObject("Pill");
    CapsuleCollider& pillCapsule = pill.AddComponent<CapsuleCollider>();
    RigidBody& pillBody = pill.AddComponent<RigidBody>();
    bool landed = false;
    // Far below any height the checks ask for, so a ball that did not land cannot pass as one that
    // bounced.
    float highestAfterLanding = -1e9f;
};

// The tolerance allows for a body settling slightly off its exact height, and stays well below the
// 0.5 by which the expected heights differ.
bool Near(float value, float expected) { return std::abs(value - expected) < 0.05f; }

class ColliderChangeTest : public GameTest {};

// The world reads a collider only when something said it changed: each change made
// in mid-fall (fields through their setters, enabling, layers, scale, colliders
// coming and going) still reaches the physics, against the same rig left unchanged.
// Unchanged, the ball rests at y = 0.5 and the capsule at y = 1.
TEST_F(ColliderChangeTest, EachChangeMadeMidRunTakesEffect) {
    struct Case {
        const char* change;
        std::function<void(DropRig&)> apply;
        std::function<bool(const DropRig&)> tookEffect;
        // Does nothing unless a row sets it, for changes that need a physics step between their
        // two halves.
        std::function<void(DropRig&)> aStepLater = [](DropRig&) {};
    };
    // The floor reaches from 0 down to -1, so a centre below -1 has passed right through it.
    const auto ballFellThrough = [](const DropRig& r) { return r.BallY() < -1.0f; };
    // Heights follow from the floor's top. A box 3 high keeps its centre at -0.5, so its top is at
    // -0.5 + 1.5 = 1, where the ball rests at 1.5 and the capsule, half of its height 2 above the
    // floor, at 2. Where only the ball changes layer, the capsule must still rest at 1, which
    // shows that the floor itself is unaffected.
    const std::vector<Case> cases = {
        {"sphere radius 1", [](DropRig& r) { r.ballSphere.SetRadius(1.0f); },
         [](const DropRig& r) { return Near(r.BallY(), 1.0f); }},
        {"sphere centre 0.5 up: the object rests 0.5 lower", [](DropRig& r) { r.ballSphere.SetCenter({0, 0.5f, 0}); },
         [](const DropRig& r) { return Near(r.BallY(), 0.0f); }},
        {"sphere made a trigger: no contact", [](DropRig& r) { r.ballSphere.SetTrigger(true); }, ballFellThrough},
        {"sphere bounciness 1: it bounces (the contact takes the average, 0.5)",
         [](DropRig& r) { r.ballSphere.SetMaterial({0.6f, 1.0f}); },
         [](const DropRig& r) { return r.highestAfterLanding > 0.9f; }},
        {"sphere disabled", [](DropRig& r) { r.ballSphere.SetEnabled(false); }, ballFellThrough},
        {"ball's layer no longer meets the floor's", [](DropRig& r) { r.ball.SetLayer(std::string_view("Crowd")); },
         [](const DropRig& r) { return r.BallY() < -1.0f && Near(r.PillY(), 1.0f); }},
        {"ball's object scaled 2: radius 1", [](DropRig& r) { r.ball.GetTransform().SetLocalScale({2, 2, 2}); },
         [](const DropRig& r) { return Near(r.BallY(), 1.0f); }},
        {"capsule radius 1.5: height grows to the diameter, 3", [](DropRig& r) { r.pillCapsule.SetRadius(1.5f); },
         [](const DropRig& r) { return Near(r.PillY(), 1.5f); }},
        {"capsule height 4", [](DropRig& r) { r.pillCapsule.SetHeight(4.0f); },
         [](const DropRig& r) { return Near(r.PillY(), 2.0f); }},
        {"floor box 3 high: its top at 1", [](DropRig& r) { r.floorBox.SetSize({20, 3, 20}); },
         [](const DropRig& r) { return Near(r.BallY(), 1.5f) && Near(r.PillY(), 2.0f); }},
        {"floor centre 1 up", [](DropRig& r) { r.floorBox.SetCenter({0, 1, 0}); },
         [](const DropRig& r) { return Near(r.BallY(), 1.5f); }},
        {"floor made a trigger", [](DropRig& r) { r.floorBox.SetTrigger(true); }, ballFellThrough},
        {"floor bounciness 1", [](DropRig& r) { r.floorBox.SetMaterial({0.6f, 1.0f}); },
         [](const DropRig& r) { return r.highestAfterLanding > 0.9f; }},
        {"floor disabled", [](DropRig& r) { r.floorBox.SetEnabled(false); }, ballFellThrough},
        {"floor's layer no longer meets the ball's", [](DropRig& r) { r.floor.SetLayer(std::string_view("Trigger")); },
         [](const DropRig& r) { return r.BallY() < -1.0f && r.PillY() < -1.0f; }},
        {"floor's object scaled 3 high", [](DropRig& r) { r.floor.GetTransform().SetLocalScale({1, 3, 1}); },
         [](const DropRig& r) { return Near(r.BallY(), 1.5f); }},
        {"floor's parent scaled 3 high", [](DropRig& r) { r.ground.GetTransform().SetLocalScale({1, 3, 1}); },
         [](const DropRig& r) { return Near(r.BallY(), 1.5f); }},
        {"floor disabled, made 3 high a step later while out of the world and enabled",
         [](DropRig& r) { r.floorBox.SetEnabled(false); }, [](const DropRig& r) { return Near(r.BallY(), 1.5f); },
         [](DropRig& r) {
             // The size is set while the box is disabled and out of the world, so enabling it must
             // bring in the new size, not the one it left with. The ball is still in mid-fall
             // during the step without a floor.
             r.floorBox.SetSize({20, 3, 20});
             r.floorBox.SetEnabled(true);
         }},
        {"floor moved under a holder scaled 3 high, its local placement kept",
         [](DropRig& r) {
             // The holder stands where the old parent did and differs only in scale. The top of
             // the floor moves to -0.5 + 3 * 0.5 = 1, through the change of parent alone.
             SceneObject& holder = r.scene.CreateObject("Holder");
             holder.GetTransform().SetPosition({0, -0.5f, 0});
             holder.GetTransform().SetLocalScale({1, 3, 1});
             r.floor.GetTransform().SetParent(&holder.GetTransform(), false);
         },
         [](const DropRig& r) { return Near(r.BallY(), 1.5f); }},
        {"floor's object destroyed", [](DropRig& r) { r.floor.Destroy(); }, ballFellThrough},
        {"floor's object deactivated", [](DropRig& r) { r.floor.SetActive(false); }, ballFellThrough},
        {"a shelf added under the ball: its top at 2",
         [](DropRig& r) {
             SceneObject& shelf = r.scene.CreateObject("Shelf");
             // Centred at 1.5 and 1 high, the shelf has its top at 2, still below the falling
             // ball. It spans x from -1 to 1, so the capsule at x = 3 misses it and lands on the
             // floor.
             shelf.GetTransform().SetPosition({0, 1.5f, 0});
             shelf.AddComponent<BoxCollider>().SetSize({2, 1, 2});
         },
         [](const DropRig& r) { return Near(r.BallY(), 2.5f) && Near(r.PillY(), 1.0f); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.change);
        // Each rig has a game of its own, so the change cannot reach the control, and nothing
        // carries over to the next row.
        DropRig control, changed;
        control.Steps(5);  // in mid-fall, well above the floor
        changed.Steps(5);
        c.apply(changed);
        // One step runs between the change and its second half, so the physics has to deal with
        // the first half by itself. Both rigs take 5 + 1 + 94 = 100 steps, 2 seconds, which keeps
        // them comparable.
        control.Steps(1);
        changed.Steps(1);
        c.aStepLater(changed);
        control.Steps(94);
        changed.Steps(94);
        EXPECT_TRUE(c.tookEffect(changed)) << "ball at " << changed.BallY() << ", capsule at " << changed.PillY()
                                           << ", highest after landing " << changed.highestAfterLanding;
        // Guards the check itself: one that also held without the change would prove nothing about
        // it.
        EXPECT_FALSE(c.tookEffect(control)) << "the unchanged rig must not pass the check";
        EXPECT_TRUE(Near(control.BallY(), 0.5f) && Near(control.PillY(), 1.0f));
    }
}

}  // namespace
}  // namespace herd::test
