/*
 * Checks how physics components are read from scene JSON, both the values that must arrive and the
 * messages that bad values must give. Good values go through a full scene load in a new game per
 * case, after which a predicate inspects the built component. Bad values go through the loader's
 * Build into a throwaway scene, and the collected error text is compared word for word. A last
 * test loads two scenes in turn and uses a ray to see that the first one's collider is gone.
 */
#include <functional>

#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsFixture.h"

namespace herd::test {
namespace {

using nlohmann::json;

struct FieldCase {
    json component;  // on the object "A"; "Slot" holds a kinematic body
    // Called with object "A" after the load; true when the component holds the value given in the
    // JSON or, for a key left out, its default.
    std::function<bool(SceneObject&)> holds;
};

// The component must exist on the object, because the pointer is dereferenced without a check.
template <class T>
T& On(SceneObject& o) {
    return *o.GetComponent<T>();
}

// Wraps one component in a whole scene. "Slot" is there in every case, though only the joint's
// connectedBody refers to it.
json SceneWith(const json& component) {
    return {{"name", "Fields"},
            {"objects",
             {{{"name", "Slot"}, {"components", {{{"type", "RigidBody"}, {"isKinematic", true}}}}},
              {{"name", "A"}, {"components", {component}}}}}};
}

class PhysicsSceneFileTest : public PhysicsTest {
protected:
    // Builds into a local scene, so the game's current one stays as it is. The file name is only
    // passed along as a label and turns up at the front of each message.
    std::vector<std::string> BuildErrors(const json& objects) {
        Scene check("Check", game.GetProject());
        std::vector<std::string> errors;
        game.GetRuntime().Loader().Build({{"name", "Check"}, {"objects", objects}}, "level.json", check, errors);
        return errors;
    }
};

TEST_F(PhysicsSceneFileTest, EveryPhysicsFieldLoadsFromSceneData) {
    // Several cases also pin down defaults by leaving keys out: a material with only a bounciness
    // must get friction 0.6. Comparisons are exact, since a JSON number narrowed to float should
    // equal the float literal.
    const FieldCase cases[] = {
        {{{"type", "RigidBody"}, {"mass", 2.5}}, [](SceneObject& o) { return On<RigidBody>(o).Mass() == 2.5f; }},
        {{{"type", "RigidBody"}, {"useGravity", false}}, [](SceneObject& o) { return !On<RigidBody>(o).UseGravity(); }},
        {{{"type", "RigidBody"}, {"isKinematic", true}}, [](SceneObject& o) { return On<RigidBody>(o).IsKinematic(); }},
        {{{"type", "RigidBody"}, {"freezeRotation", true}},
         [](SceneObject& o) { return On<RigidBody>(o).FreezeRotation(); }},
        {{{"type", "RigidBody"}, {"lockPositionX", true}, {"lockPositionY", true}, {"lockPositionZ", true}},
         [](SceneObject& o) {
             auto& b = On<RigidBody>(o);
             return glm::all(b.PositionLocks());
         }},
        {{{"type", "RigidBody"}, {"drag", 0.5}}, [](SceneObject& o) { return On<RigidBody>(o).Drag() == 0.5f; }},
        {{{"type", "CapsuleCollider"}, {"radius", 0.3}, {"height", 1.5}, {"center", {0, 0.8, 0}}},
         [](SceneObject& o) {
             auto& c = On<CapsuleCollider>(o);
             return c.Radius() == 0.3f && c.Height() == 1.5f && c.Center() == glm::vec3(0, 0.8f, 0);
         }},
        {{{"type", "SphereCollider"}, {"radius", 2}, {"isTrigger", true}},
         [](SceneObject& o) { return On<SphereCollider>(o).Radius() == 2.0f && On<SphereCollider>(o).IsTrigger(); }},
        {{{"type", "BoxCollider"}, {"size", {4, 2, 1}}, {"enabled", false}},
         [](SceneObject& o) { return On<BoxCollider>(o).Size() == glm::vec3(4, 2, 1) && !On<BoxCollider>(o).Enabled(); }},
        {{{"type", "BoxCollider"}, {"material", {{"friction", 0.2}, {"bounciness", 0.5}}}},
         [](SceneObject& o) { return On<BoxCollider>(o).Material() == PhysicsMaterial{0.2f, 0.5f}; }},
        {{{"type", "BoxCollider"}, {"material", {{"bounciness", 1}}}},
         [](SceneObject& o) { return On<BoxCollider>(o).Material() == PhysicsMaterial{0.6f, 1.0f}; }},
        {{{"type", "ConfigurableJoint"}, {"connectedBody", "Slot"}},
         [](SceneObject& o) {
             // Compares pointers: the name "Slot" must resolve to that very object's body in the
             // same scene.
             return On<ConfigurableJoint>(o).ConnectedBody() == o.GetScene().Find("Slot")->GetComponent<RigidBody>();
         }},
        {{{"type", "ConfigurableJoint"},
          {"xDrive", {{"positionSpring", 10}, {"positionDamper", 1}}},
          {"zDrive", {{"positionSpring", 3}, {"positionDamper", 2}, {"maximumForce", 100}}}},
         [](SceneObject& o) {
             // xDrive leaves out maximumForce and must come out unlimited, as FLT_MAX, while
             // yDrive is absent altogether and must equal a default JointDrive.
             auto& j = On<ConfigurableJoint>(o);
             return j.xDrive == JointDrive{10, 1, FLT_MAX} && j.yDrive == JointDrive{} &&
                    j.zDrive == JointDrive{3, 2, 100};
         }},
        {{{"type", "ConfigurableJoint"}, {"xMotion", "Locked"}, {"zMotion", "Free"}},
         [](SceneObject& o) {
             // yMotion is left out, so Free is expected there as the default.
             auto& j = On<ConfigurableJoint>(o);
             return j.Motion(JointAxis::X) == JointMotion::Locked && j.Motion(JointAxis::Y) == JointMotion::Free &&
                    j.Motion(JointAxis::Z) == JointMotion::Free;
         }},
        {{{"type", "ConfigurableJoint"}, {"breakForce", 500}},
         [](SceneObject& o) { return On<ConfigurableJoint>(o).breakForce == 500.0f; }},
    };
    for (const FieldCase& c : cases) {
        SCOPED_TRACE(c.component.dump());
        // A new game per case keeps objects and failures of one case out of the next.
        TestGame fresh;
        fresh.LoadScene(SceneWith(c.component));
        // Stops the test before the line below dereferences an object that a failed load may not
        // have created.
        ASSERT_FALSE(fresh.GetRuntime().Failed()) << fresh.GetRuntime().Failure();
        EXPECT_TRUE(c.holds(*fresh.CurrentScene().Find("A")));
    }
}

struct BadCase {
    json component;
    // The whole message, in the order file, object, component and field, then the reason. For a
    // bad key inside an object value, the key's name comes before the reason.
    const char* expected;
};

TEST_F(PhysicsSceneFileTest, BadValuesGiveOneLineNamingFileObjectAndField) {
    // Covers wrong JSON types, numbers out of range, an unknown key, an unknown enum name and a
    // reference to an unsuitable object. The offending value is echoed as JSON, so a string
    // appears with its quotes and an array as [1,2].
    const BadCase cases[] = {
        {{{"type", "SphereCollider"}, {"material", 3}},
         "level.json: A: SphereCollider.material: expected {\"friction\": f, \"bounciness\": b}, got 3"},
        {{{"type", "SphereCollider"}, {"material", {{"bounciness", 2}}}},
         "level.json: A: SphereCollider.material: bounciness: expected a number from 0 to 1, got 2"},
        {{{"type", "SphereCollider"}, {"material", {{"grip", 1}}}},
         "level.json: A: SphereCollider.material: unknown key \"grip\" of a physics material (friction, bounciness)"},
        {{{"type", "ConfigurableJoint"}, {"xDrive", {{"positionSpring", -1}}}},
         "level.json: A: ConfigurableJoint.xDrive: positionSpring: expected a number of at least 0, got -1"},
        {{{"type", "ConfigurableJoint"}, {"zDrive", "stiff"}},
         "level.json: A: ConfigurableJoint.zDrive: expected {\"positionSpring\": k, \"positionDamper\": c, "
         "\"maximumForce\": f}, got \"stiff\""},
        {{{"type", "ConfigurableJoint"}, {"yMotion", "Fixed"}},
         "level.json: A: ConfigurableJoint.yMotion: expected one of Free, Locked, got \"Fixed\""},
        {{{"type", "ConfigurableJoint"}, {"connectedBody", "B"}},
         "level.json: A: ConfigurableJoint.connectedBody: object \"B\" has no RigidBody"},
        {{{"type", "RigidBody"}, {"mass", "heavy"}}, "level.json: A: RigidBody.mass: expected a number, got \"heavy\""},
        {{{"type", "BoxCollider"}, {"size", {1, 2}}}, "level.json: A: BoxCollider.size: expected [x, y, z], got [1,2]"},
        {{{"type", "CapsuleCollider"}, {"isTrigger", 1}},
         "level.json: A: CapsuleCollider.isTrigger: expected true or false, got 1"},
    };
    for (const BadCase& c : cases) {
        // "B" exists but has no components, which is what makes a connectedBody of "B" fail for
        // lack of a RigidBody and not for an unknown name.
        std::vector<std::string> errors =
            BuildErrors({{{"name", "A"}, {"components", {c.component}}}, {{"name", "B"}}});
        // Exactly one error also rules out follow-up messages from the same bad value, and it
        // guards the index below.
        ASSERT_EQ(errors.size(), 1u) << c.expected;
        EXPECT_EQ(errors[0], c.expected);
    }
}

TEST_F(PhysicsSceneFileTest, LoadingAnotherSceneLeavesNothingOfTheOldOneInTheWorld) {
    game.LoadScene({{"name", "First"},
                    {"objects", {{{"name", "Wall"}, {"position", {0, 0, 5}}, {"components", {{{"type", "BoxCollider"}}}}}}}});
    Steps(1);
    // Confirms that the wall is in the world and in the ray's path; without this the miss after
    // the second load could pass for the wrong reason.
    ASSERT_TRUE(Raycast(game.CurrentScene(), {0, 0, 0}, {0, 0, 1}).has_value());
    game.LoadScene({{"name", "Second"}, {"objects", json::array()}});
    Steps(1);
    EXPECT_FALSE(Raycast(game.CurrentScene(), {0, 0, 0}, {0, 0, 1}).has_value());
}

}  // namespace
}  // namespace herd::test
