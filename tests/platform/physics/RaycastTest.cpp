#include <fstream>

#include "PhysicsFixture.h"

namespace herd::test {
namespace {

// Along +z from the origin: a box on the Crowd layer at z = 5, a trigger box at
// z = 10 and a plain box at z = 15, each 1 m deep.
class RaycastTest : public PhysicsTest {
protected:
    explicit RaycastTest(Project project = GameProject()) : PhysicsTest(std::move(project)) {
        crowd = &Make("Crowd", {0, 0, 5});
        crowd->SetLayer(Layer("Crowd"));
        AddBox(*crowd, {1, 1, 1});
        trigger = &Make("Trigger", {0, 0, 10});
        AddBox(*trigger, {1, 1, 1}, /*trigger=*/true);
        plain = &Make("Plain", {0, 0, 15});
        AddBox(*plain, {1, 1, 1});
    }
    std::string FirstHit(const glm::vec3& origin, LayerMask mask, TriggerHits triggers = TriggerHits::ProjectDefault) {
        auto hit = Raycast(Current(), origin, {0, 0, 1}, INFINITY, mask, triggers);
        return hit ? hit->object->Name() : std::string("nothing");
    }
    LayerMask Only(const char* layer) { return LayerMask{1u << Layer(layer)}; }

    SceneObject* crowd = nullptr;
    SceneObject* trigger = nullptr;
    SceneObject* plain = nullptr;
};

TEST_F(RaycastTest, TheClosestHitWinsAndCarriesWhereAndWhat) {
    SceneObject& mover = Make("Mover", {0, 0, 20});
    RigidBody& body = AddBody(mover);
    AddSphere(mover, 0.5f);
    auto hit = Raycast(Current(), {0, 0, 30}, {0, 0, -2});
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->object, &mover);
    EXPECT_EQ(hit->rigidbody, &body);
    EXPECT_EQ(hit->collider, mover.GetComponent<SphereCollider>());
    EXPECT_NEAR(hit->distance, 9.5f, 1e-3f);
    EXPECT_NEAR(hit->point.z, 20.5f, 1e-3f);
    EXPECT_NEAR(hit->normal.z, 1.0f, 1e-3f);
    EXPECT_EQ(FirstHit({0, 0, 0}, AllLayers), "Crowd");
}

TEST_F(RaycastTest, TheMaskChoosesTheLayersSeen) {
    EXPECT_EQ(FirstHit({0, 0, 0}, Only("Crowd")), "Crowd");
    EXPECT_EQ(FirstHit({0, 0, 0}, Only("Default")), "Trigger");
    EXPECT_EQ(FirstHit({0, 0, 0}, Only("Ground")), "nothing");
}

TEST_F(RaycastTest, TheTriggerSwitchDecidesWhetherTriggersAreHit) {
    EXPECT_EQ(FirstHit({0, 0, 0}, Only("Default"), TriggerHits::Hit), "Trigger");
    EXPECT_EQ(FirstHit({0, 0, 0}, Only("Default"), TriggerHits::Ignore), "Plain");
    EXPECT_EQ(FirstHit({0, 0, 0}, Only("Default"), TriggerHits::ProjectDefault), "Trigger") << "project.json says hit";
}

TEST_F(RaycastTest, LengthLimitsTheRayAndAnUnlimitedOneReachesFarColliders) {
    EXPECT_FALSE(Raycast(Current(), {0, 0, 0}, {0, 0, 1}, 4.0f));
    EXPECT_TRUE(Raycast(Current(), {0, 0, 0}, {0, 0, 1}, 4.6f));
    SceneObject& far = Make("Far", {0, 0, 5000});
    AddBox(far, {1, 1, 1});
    auto hit = Raycast(Current(), {0, 0, 5100}, {0, 0, -1});
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->object, &far);
    EXPECT_NEAR(hit->distance, 99.5f, 1e-2f);
    EXPECT_FALSE(Raycast(Current(), {0, 0, 0}, {0, 0, 0})) << "no direction, no ray";
}

TEST_F(RaycastTest, ARayStartingInsideAColliderDoesNotReportIt) {
    struct Shape {
        const char* name;
        std::function<void(SceneObject&)> add;
    };
    std::vector<Shape> shapes = {
        {"sphere", [&](SceneObject& o) { AddSphere(o, 1.0f); }},
        {"box", [&](SceneObject& o) { AddBox(o, {2, 2, 2}); }},
        {"capsule", [&](SceneObject& o) { AddCapsule(o, 1.0f, 3.0f); }},
    };
    for (const Shape& shape : shapes) {
        SceneObject& around = Make(std::string("Around-") + shape.name, {0, 0, 5});
        shape.add(around);
        EXPECT_EQ(FirstHit({0, 0, 5}, Only("Default"), TriggerHits::Ignore), "Plain") << shape.name;
        EXPECT_EQ(FirstHit({0, 0, 2}, Only("Default"), TriggerHits::Ignore), around.Name()) << shape.name;
        around.Destroy();
    }
}

TEST_F(RaycastTest, RaysSeeChangesMadeSinceTheLastStep) {
    EXPECT_EQ(FirstHit({0, 0, 0}, AllLayers), "Crowd") << "no step ran yet";
    crowd->GetTransform().SetPosition({3, 0, 5});
    EXPECT_EQ(FirstHit({0, 0, 0}, AllLayers), "Trigger");
    crowd->GetTransform().SetPosition({0, 0, 5});
    crowd->GetComponent<BoxCollider>()->SetEnabled(false);
    EXPECT_EQ(FirstHit({0, 0, 0}, AllLayers), "Trigger");
    crowd->GetComponent<BoxCollider>()->SetEnabled(true);
    trigger->SetActive(false);
    EXPECT_EQ(FirstHit({0, 0, 0}, Only("Default")), "Plain");
}

Project ProjectWithRaysIgnoringTriggers(const TempDir& dir) {
    std::ofstream(dir.Path() / "project.json")
        << R"({"layers": {"Default": 0, "Crowd": 9, "Ground": 6}, "physics": {"raysHitTriggers": false}, "scenes": []})";
    std::string error;
    auto project = Project::Load(dir.Path() / "project.json", error);
    if (!project) throw std::runtime_error(error);
    return std::move(*project);
}

class RaycastIgnoringTriggersTest : public RaycastTest {
protected:
    RaycastIgnoringTriggersTest() : RaycastTest(ProjectWithRaysIgnoringTriggers(dir)) {}
    static TempDir dir;
};
TempDir RaycastIgnoringTriggersTest::dir;

TEST_F(RaycastIgnoringTriggersTest, TheProjectDefaultComesFromProjectJson) {
    EXPECT_EQ(FirstHit({0, 0, 0}, Only("Default")), "Plain");
    EXPECT_EQ(FirstHit({0, 0, 0}, Only("Default"), TriggerHits::Hit), "Trigger");
}

}  // namespace
}  // namespace herd::test
