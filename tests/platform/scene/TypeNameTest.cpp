/*
 * Checks that a component's TypeName() gives the name its type is registered under, whichever way
 * the component came into being. The tests cover a scene loaded by the game, AddComponent from
 * code before and after a load, and a scene filled through the loader alone. NamedScene supplies
 * the same object A each time, with one component of each of three registered types.
 */
#include <gtest/gtest.h>

#include "crowd/CrowdController.h"
#include "platform/physics/RigidBody.h"
#include "platform/scene/Scene.h"
#include "support/TestComponents.h"
#include "support/TestGame.h"

namespace herd::test {
namespace {

using nlohmann::json;

// Registered under no name, so TypeName() is expected to fall back to "Component".
class Unregistered : public Component {};

using TypeNameTest = GameTest;

json NamedScene() {
    return {{"name", "Names"},
            {"objects",
             {{{"name", "A"},
               {"components", {{{"type", "Recorder"}}, {{"type", "RigidBody"}}, {{"type", "CrowdController"}}}}}}}};
}

TEST_F(TypeNameTest, ComponentsFromASceneFileAnswerTheirRegisteredNames) {
    TestGame game;
    game.LoadScene(NamedScene());
    SceneObject& a = *game.CurrentScene().Find("A");
    EXPECT_EQ(a.GetComponent<Recorder>()->TypeName(), "Recorder");
    EXPECT_EQ(a.GetComponent<RigidBody>()->TypeName(), "RigidBody");
    EXPECT_EQ(a.GetComponent<CrowdController>()->TypeName(), "CrowdController");
}

TEST_F(TypeNameTest, ComponentsAddedInCodeAnswerTheirRegisteredNames) {
    TestGame game;
    // Before any load: the runtime's first, empty scene.
    SceneObject& early = game.CurrentScene().CreateObject("Early");
    EXPECT_EQ(early.AddComponent<RigidBody>().TypeName(), "RigidBody");
    game.LoadScene(NamedScene());
    SceneObject& late = game.CurrentScene().CreateObject("Late");
    EXPECT_EQ(late.AddComponent<Recorder>().TypeName(), "Recorder");
    EXPECT_EQ(late.AddComponent<CrowdController>().TypeName(), "CrowdController");
    EXPECT_EQ(late.AddComponent<Unregistered>().TypeName(), "Component");
}

TEST_F(TypeNameTest, ASceneBuiltOnlyToBeCheckedKnowsItsNamesToo) {
    TestGame game;
    // Filled by the loader directly and not made the game's current scene; a component added to it
    // afterwards must still know its name.
    Scene scene("Check", game.GetProject());
    std::vector<std::string> errors;
    ASSERT_TRUE(game.GetRuntime().Loader().Build(NamedScene(), "names.json", scene, errors));
    EXPECT_EQ(scene.Find("A")->GetComponent<Recorder>()->TypeName(), "Recorder");
    EXPECT_EQ(scene.CreateObject("B").AddComponent<RigidBody>().TypeName(), "RigidBody");
}

}  // namespace
}  // namespace herd::test
