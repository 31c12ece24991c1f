#include <algorithm>
#include <cfloat>
#include <cmath>

#include "PhysicsFixture.h"
#include "platform/log/Log.h"

namespace herd::test {
namespace {

using nlohmann::json;

class PhysicsSceneFileTest : public PhysicsTest {
protected:
    std::vector<std::string> BuildErrors(const json& components) {
        Scene scene("Check", game.GetProject());
        std::vector<std::string> errors;
        json objects = {{{"name", "Anchor"}, {"components", {{{"type", "RigidBody"}}}}},
                        {{"name", "Thing"}, {"components", components}}};
        game.GetRuntime().Loader().Build({{"name", "Check"}, {"objects", objects}}, "level.json", scene, errors);
        return errors;
    }
};

TEST_F(PhysicsSceneFileTest, EveryPhysicsFieldLoadsFromSceneData) {
    game.LoadScene(
        {{"name", "Physics"},
         {"objects",
          {{{"name", "Slot"}, {"components", {{{"type", "RigidBody"}, {"isKinematic", true}}}}},
           {{"name", "Person"},
            {"components",
             {{{"type", "RigidBody"},
               {"mass", 2.5},
               {"useGravity", false},
               {"isKinematic", false},
               {"freezeRotation", true},
               {"lockPositionX", true},
               {"lockPositionY", true},
               {"lockPositionZ", true},
               {"drag", 0.5}},
              {{"type", "CapsuleCollider"},
               {"radius", 0.3},
               {"height", 1.5},
               {"center", {0, 0.8, 0}},
               {"isTrigger", true},
               {"material", {{"friction", 0.2}, {"bounciness", 0.7}}}},
              {{"type", "SphereCollider"}, {"radius", 0.75}, {"enabled", false}},
              {{"type", "BoxCollider"}, {"size", {1, 2, 3}}, {"material", {{"friction", 0.1}}}},
              {{"type", "ConfigurableJoint"},
               {"connectedBody", "Slot"},
               {"xDrive", {{"positionSpring", 10}, {"positionDamper", 1}, {"maximumForce", 40}}},
               {"zDrive", {{"positionSpring", 20}}},
               {"yMotion", "Locked"},
               {"breakForce", 500}}}}}}}});
    ASSERT_FALSE(game.GetRuntime().Failed()) << game.GetRuntime().Failure();
    SceneObject& person = *Current().Find("Person");
    const RigidBody& body = *person.GetComponent<RigidBody>();
    EXPECT_FLOAT_EQ(body.mass, 2.5f);
    EXPECT_FALSE(body.UseGravity());
    EXPECT_FALSE(body.IsKinematic());
    EXPECT_TRUE(body.FreezeRotation());
    EXPECT_TRUE(body.lockPositionX && body.lockPositionY && body.lockPositionZ);
    EXPECT_FLOAT_EQ(body.drag, 0.5f);
    const auto& capsule = *person.GetComponent<CapsuleCollider>();
    EXPECT_FLOAT_EQ(capsule.radius, 0.3f);
    EXPECT_FLOAT_EQ(capsule.height, 1.5f);
    EXPECT_EQ(capsule.center, glm::vec3(0, 0.8f, 0));
    EXPECT_TRUE(capsule.IsTrigger());
    EXPECT_EQ(capsule.material, (PhysicsMaterial{0.2f, 0.7f}));
    const auto& sphere = *person.GetComponent<SphereCollider>();
    EXPECT_FLOAT_EQ(sphere.radius, 0.75f);
    EXPECT_FALSE(sphere.Enabled());
    const auto& box = *person.GetComponent<BoxCollider>();
    EXPECT_EQ(box.size, glm::vec3(1, 2, 3));
    EXPECT_EQ(box.material, (PhysicsMaterial{0.1f, 0.0f})) << "a missing key keeps its default";
    const auto& joint = *person.GetComponent<ConfigurableJoint>();
    EXPECT_EQ(joint.ConnectedBody(), Current().Find("Slot")->GetComponent<RigidBody>());
    EXPECT_EQ(joint.xDrive, (JointDrive{10, 1, 40}));
    EXPECT_EQ(joint.yDrive, JointDrive{});
    EXPECT_EQ(joint.zDrive, (JointDrive{20, 0, FLT_MAX}));
    EXPECT_EQ(joint.xMotion, JointMotion::Free);
    EXPECT_EQ(joint.yMotion, JointMotion::Locked);
    EXPECT_FLOAT_EQ(joint.breakForce, 500.0f);
}

TEST_F(PhysicsSceneFileTest, DefaultsAreTheDocumentedOnes) {
    RigidBody body;
    EXPECT_FLOAT_EQ(body.mass, 1.0f);
    EXPECT_TRUE(body.useGravity);
    EXPECT_FALSE(body.isKinematic || body.freezeRotation || body.lockPositionX || body.lockPositionY || body.lockPositionZ);
    EXPECT_FLOAT_EQ(body.drag, 0.0f);
    CapsuleCollider capsule;
    EXPECT_FLOAT_EQ(capsule.radius, 0.5f);
    EXPECT_FLOAT_EQ(capsule.height, 2.0f);
    EXPECT_FALSE(capsule.isTrigger);
    EXPECT_EQ(capsule.center, glm::vec3(0.0f));
    EXPECT_EQ(capsule.material, (PhysicsMaterial{0.6f, 0.0f}));
    EXPECT_FLOAT_EQ(SphereCollider().radius, 0.5f);
    EXPECT_EQ(BoxCollider().size, glm::vec3(1.0f));
    ConfigurableJoint joint;
    EXPECT_TRUE(std::isinf(joint.breakForce));
    EXPECT_EQ(joint.zMotion, JointMotion::Free);
}

struct BadValue {
    json component;
    std::string error;  // the whole line the loader reports
};

class PhysicsBadValues : public PhysicsSceneFileTest, public ::testing::WithParamInterface<BadValue> {};

TEST_P(PhysicsBadValues, GiveOneLineNamingTheFileObjectAndField) {
    std::vector<std::string> errors = BuildErrors(json::array({GetParam().component}));
    ASSERT_EQ(errors.size(), 1u) << (errors.empty() ? "" : errors[0]);
    EXPECT_EQ(errors[0], GetParam().error);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PhysicsBadValues,
    ::testing::Values(
        BadValue{{{"type", "RigidBody"}, {"mass", "heavy"}},
                 "level.json: Thing: RigidBody.mass: expected a number, got \"heavy\""},
        BadValue{{{"type", "RigidBody"}, {"isKinematic", 1}},
                 "level.json: Thing: RigidBody.isKinematic: expected true or false, got 1"},
        BadValue{{{"type", "RigidBody"}, {"weight", 1}}, "level.json: Thing: RigidBody.weight: unknown field of RigidBody"},
        BadValue{{{"type", "CapsuleCollider"}, {"center", {0, 1}}},
                 "level.json: Thing: CapsuleCollider.center: expected [x, y, z], got [0,1]"},
        BadValue{{{"type", "SphereCollider"}, {"material", 0.5}},
                 "level.json: Thing: SphereCollider.material: expected {\"friction\": f, \"bounciness\": b}, got 0.5"},
        BadValue{{{"type", "BoxCollider"}, {"material", {{"friction", -1}}}},
                 "level.json: Thing: BoxCollider.material: friction: -1 is outside [0.0, any]"},
        BadValue{{{"type", "BoxCollider"}, {"material", {{"bounciness", 2}}}},
                 "level.json: Thing: BoxCollider.material: bounciness: 2 is outside [0.0, 1.0]"},
        BadValue{{{"type", "BoxCollider"}, {"material", {{"grip", 1}}}},
                 "level.json: Thing: BoxCollider.material: unknown key \"grip\" (expected {\"friction\": f, "
                 "\"bounciness\": b})"},
        BadValue{{{"type", "ConfigurableJoint"}, {"xMotion", "Limited"}},
                 "level.json: Thing: ConfigurableJoint.xMotion: expected one of Free, Locked, got \"Limited\""},
        BadValue{{{"type", "ConfigurableJoint"}, {"yDrive", {{"positionSpring", "stiff"}}}},
                 "level.json: Thing: ConfigurableJoint.yDrive: positionSpring: expected a number, got \"stiff\""},
        BadValue{{{"type", "ConfigurableJoint"}, {"zDrive", {{"positionDamper", -2}}}},
                 "level.json: Thing: ConfigurableJoint.zDrive: positionDamper: -2 is outside [0.0, any]"},
        BadValue{{{"type", "ConfigurableJoint"}, {"connectedBody", "Nowhere"}},
                 "level.json: Thing: ConfigurableJoint.connectedBody: no object at \"Nowhere\""},
        BadValue{{{"type", "ConfigurableJoint"}, {"connectedBody", "Thing"}},
                 "level.json: Thing: ConfigurableJoint.connectedBody: object \"Thing\" has no RigidBody"},
        BadValue{{{"type", "ConfigurableJoint"}, {"connectedBody", 3}},
                 "level.json: Thing: ConfigurableJoint.connectedBody: expected an object path or null, got 3"}));

TEST_F(PhysicsSceneFileTest, SizesAndMassesTheWorldCannotUseAreWarnedAboutAndReplaced) {
    std::vector<std::string> warnings;
    int listener = Log::AddListener([&](LogLevel level, const std::string& text) {
        if (level == LogLevel::Warning) warnings.push_back(text);
    });
    SceneObject& odd = Make("Odd", {0, 5, 0});
    RigidBody& body = AddBody(odd, false, true);
    body.mass = 0.0f;
    AddSphere(odd, -1.0f);
    Steps(10);
    Log::RemoveListener(listener);
    EXPECT_NE(std::find(warnings.begin(), warnings.end(),
                        "PHYSICS: Odd: RigidBody.mass 0.0 is not a positive mass; the body uses 1"),
              warnings.end());
    EXPECT_NE(std::find(warnings.begin(), warnings.end(),
                        "PHYSICS: Odd: SphereCollider.radius -1.0 is not a positive size; the world uses its magnitude, at least 0.0001"),
              warnings.end());
    EXPECT_LT(odd.GetTransform().Position().y, 5.0f) << "it falls like a body of 1 kg instead of standing fixed";
    EXPECT_TRUE(std::isfinite(odd.GetTransform().Position().y));
}

}  // namespace
}  // namespace herd::test
