/*
 * Casts rays into a small fixed scene and checks which collider comes back, and with what
 * distance, point and normal. SetUp places the objects and runs one step so that rays can meet
 * them; tests that add objects step again before expecting a hit on them. A table covers masks,
 * triggers, length and starting inside a shape; the other tests cover the project's trigger
 * setting, changes around a step and unusable rays.
 */
#include <fstream>
#include <limits>

#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsFixture.h"
#include "platform/data/Project.h"

namespace herd::test {
namespace {

constexpr float kEndless = std::numeric_limits<float>::infinity();

// Along +z from the origin: a trigger sphere at 3, a box at 5 (Default layer), a
// box at 10 on the Crowd layer carrying a kinematic body.
class RaycastTest : public PhysicsTest {
protected:
    void SetUp() override {
        auto& sphere = Object("Sensor", {0, 0, 3}).AddComponent<SphereCollider>();
        sphere.SetTrigger(true);
        Object("Near", {0, 0, 5}).AddComponent<BoxCollider>();
        SceneObject& far = Object("Far", {0, 0, 10});
        far.SetLayer(std::string_view("Crowd"));
        far.AddComponent<BoxCollider>();
        far.AddComponent<RigidBody>().SetKinematic(true);
        Steps(1);
    }
    LayerMask Layers(std::initializer_list<const char*> names) {
        LayerMask mask;
        for (const char* n : names) mask.bits |= 1u << game.GetProject().LayerIndex(n);
        return mask;
    }
};

struct RayCase {
    const char* what;
    glm::vec3 origin;
    float maxDistance;
    std::optional<LayerMask> mask;
    TriggerHits triggers;
    const char* hit;  // null for no hit
    float distance;
};

TEST_F(RaycastTest, ClosestHitHonouringMaskTriggersLengthAndStartInside) {
    const LayerMask all{0xFFFFFFFFu};
    // Each shape reaches 0.5 from its centre, so a distance is centre - 0.5 - start: from z = 5,
    // Far gives 10 - 0.5 - 5 = 4.5. At 10002.5 floats lie about 0.001 apart, still finer than the
    // 0.01 allowed.
    const RayCase cases[] = {
        {"triggers are hit by the project's default", {0, 0, 0}, kEndless, all, TriggerHits::ProjectDefault, "Sensor", 2.5f},
        {"the closer of two boxes", {0, 0, 0}, kEndless, all, TriggerHits::Ignore, "Near", 4.5f},
        {"the mask skips the nearer layer", {0, 0, 0}, kEndless, Layers({"Crowd"}), TriggerHits::Hit, "Far", 9.5f},
        {"too short", {0, 0, 0}, 4.0f, all, TriggerHits::Ignore, nullptr, 0},
        {"starting inside a box skips it", {0, 0, 5}, kEndless, all, TriggerHits::Hit, "Far", 4.5f},
        {"starting inside the trigger skips it", {0, 0, 3}, kEndless, all, TriggerHits::Hit, "Near", 1.5f},
        {"an endless ray from far away", {0, 0, -10000}, kEndless, all, TriggerHits::Hit, "Sensor", 10002.5f},
        {"a mask of no layer", {0, 0, 0}, kEndless, LayerMask{0}, TriggerHits::Hit, nullptr, 0},
    };
    for (const RayCase& c : cases) {
        SCOPED_TRACE(c.what);
        // The direction has length 2, so this also checks that distances are in world units: Near
        // must read 4.5, not 2.25, and a limit of 4 must stop short of it.
        auto hit = Raycast(scene, c.origin, {0, 0, 2}, c.maxDistance, *c.mask, c.triggers);
        if (!c.hit) {
            EXPECT_FALSE(hit.has_value());
            continue;
        }
        ASSERT_TRUE(hit.has_value());
        EXPECT_EQ(hit->object->Name(), c.hit);
        EXPECT_EQ(hit->collider, hit->object->GetComponent<Collider>());
        EXPECT_EQ(hit->rigidbody, hit->object->GetComponent<RigidBody>());
        EXPECT_NEAR(hit->distance, c.distance, 0.01f);
        ExpectNear(hit->point, c.origin + glm::vec3(0, 0, c.distance), 0.01f);
        ExpectNear(hit->normal, {0, 0, -1}, 1e-3f);
    }
}

TEST_F(RaycastTest, TheProjectSettingDecidesTheDefaultForTriggers) {
    game.GetProject() = [&] {
        nlohmann::json doc = nlohmann::json::parse(R"({"physics": {"raysHitTriggers": false}, "scenes": []})");
        TempDir dir;
        // The temporary stream closes at the end of this statement, so Load finds the file
        // complete; the Project is returned by value before the directory object goes.
        std::ofstream(dir.Path() / "project.json") << doc.dump();
        std::string error;
        return *Project::Load(dir.Path() / "project.json", error);
    }();
    auto hit = Raycast(scene, {0, 0, 0}, {0, 0, 1});
    ASSERT_TRUE(hit.has_value());
    EXPECT_EQ(hit->object->Name(), "Near");
}

TEST_F(RaycastTest, ColliderGoneSinceTheStepIsNotReportedAndNewOnesWaitForTheNextStep) {
    // Near drops out at once, without a step, while Newcomer is closer but not yet in the world,
    // so Far is the answer.
    scene.Find("Near")->GetComponent<BoxCollider>()->SetEnabled(false);
    Object("Newcomer", {0, 0, 1}).AddComponent<SphereCollider>().SetRadius(0.2f);
    auto hit = Raycast(scene, {0, 0, 0}, {0, 0, 1}, kEndless, LayerMask{0xFFFFFFFFu}, TriggerHits::Ignore);
    ASSERT_TRUE(hit.has_value());
    EXPECT_EQ(hit->object->Name(), "Far");
    Steps(1);
    hit = Raycast(scene, {0, 0, 0}, {0, 0, 1}, kEndless, LayerMask{0xFFFFFFFFu}, TriggerHits::Ignore);
    ASSERT_TRUE(hit.has_value());
    EXPECT_EQ(hit->object->Name(), "Newcomer");
    EXPECT_NEAR(hit->distance, 0.8f, 0.01f);
}

TEST_F(RaycastTest, ABodyMovedByTheStepIsHitWhereItWentWhateverEarlierRaysAsked) {
    SceneObject& mover = Object("Mover", {6, 0, 20});
    mover.SetLayer(std::string_view("Crowd"));
    // With a step of 0.02 s this is 300 m/s, just the 6 units to x = 0 in one step.
    Ball(mover).SetVelocity({-6.0f / static_cast<float>(kStep), 0, 0});
    Steps(1);
    ASSERT_NEAR(mover.GetTransform().Position().x, 0.0f, 0.05f) << "one step crossed the whole way";
    // Starts beyond Far, and Mover's layer is not in this mask. The miss must not hide Mover from
    // the next ray, which meets it at 20 - 0.5 - 15 = 4.5.
    EXPECT_FALSE(Raycast(scene, {0, 0, 15}, {0, 0, 1}, kEndless, Layers({"Default"})).has_value());
    auto hit = Raycast(scene, {0, 0, 15}, {0, 0, 1}, kEndless, Layers({"Crowd"}));
    ASSERT_TRUE(hit.has_value());
    EXPECT_EQ(hit->object, &mover);
    EXPECT_NEAR(hit->distance, 4.5f, 0.05f);
}

TEST_F(RaycastTest, DegenerateRaysHitNothing) {
    EXPECT_FALSE(Raycast(scene, {0, 0, 0}, {0, 0, 0}).has_value());
    EXPECT_FALSE(Raycast(scene, {0, 0, 0}, {0, 0, 1}, 0.0f).has_value());
    // NaN compares false with every number, so a check for length <= 0 alone would let it through.
    EXPECT_FALSE(Raycast(scene, {0, 0, 0}, {0, 0, std::numeric_limits<float>::quiet_NaN()}).has_value());
}

}  // namespace
}  // namespace herd::test
