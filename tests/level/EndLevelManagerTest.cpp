/*
 * Plays the run after the finish line in a loaded crowd level and checks what EndLevelManager lays
 * out. A test loads a level from EndLevel(), raises PlayingEndLevelEvent by hand instead of
 * sending a crowd over a line, and steps frames while modules go down one by one. It then reads
 * the modules and signs from their holders and counts the closing event through EventNames, which
 * has to exist before the raise because it records just what happens during its lifetime.
 */
#include <gtest/gtest.h>

#include "core/EventManager.h"
#include "level/EndGameModuleCollider.h"
#include "level/EndLevelFixture.h"
#include "platform/physics/Collider.h"
#include "platform/render/Renderer.h"
#include "platform/render/TextLabel.h"
#include "platform/scene/Scene.h"

namespace herd::test {
namespace {

using nlohmann::json;

// A null holder yields an empty list, so a path that finds nothing shows up as a wrong count
// instead of a crash.
std::vector<SceneObject*> ChildrenOf(SceneObject* holder) {
    std::vector<SceneObject*> children;
    for (int i = 0; holder && i < holder->ChildCount(); ++i) children.push_back(holder->Child(i));
    return children;
}

// Compares axis by axis, so a failure tells which coordinate is off; `what` names the object in
// the message.
void ExpectNear(const glm::vec3& actual, const glm::vec3& expected, const std::string& what) {
    const float tol = 1e-4f;
    EXPECT_NEAR(actual.x, expected.x, tol) << what;
    EXPECT_NEAR(actual.y, expected.y, tol) << what;
    EXPECT_NEAR(actual.z, expected.z, tol) << what;
}

class EndLevelManagerTest : public GameTest {};

TEST_F(EndLevelManagerTest, TheRunHasAModuleAndASignPerPersonAndTheClosingPieceBeyond) {
    struct Case {
        int crowd;
        std::vector<const char*> signs;
        std::vector<float> gradient;  // position each sign was coloured at
    };
    // The first two signs share gradient position 0, and from then on sign i is coloured at (i -
    // 1) / crowd. With 5 persons sign 4 reads x1.8 and sits at 3/5.
    const Case cases[] = {
        {5, {"x1.0", "x1.2", "x1.4", "x1.6", "x1.8"}, {0, 0, 1 / 5.0f, 2 / 5.0f, 3 / 5.0f}},
        {1, {"x1.0"}, {0}},
        {0, {}, {}},
    };
    // Different and nonzero on each axis, so a swapped or ignored coordinate shows up in the
    // positions below.
    const glm::vec3 start{1.5f, 0.25f, 20.0f};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "a crowd of " << c.crowd);
        TestGame game;
        game.LoadScene(EndLevel(c.crowd, start));
        Scene& scene = game.CurrentScene();
        ASSERT_FALSE(game.GetRuntime().Failed()) << game.GetRuntime().Failure();
        ASSERT_EQ(CrowdIn(scene).CrowdSize(), c.crowd);
        EventNames events;
        EventManager::PlayingEndLevelEvent();
        // The first module comes with the raise, the others take a frame each and the closing
        // piece one more. For 5 persons that is done after 5 frames, which leaves 2 spare to
        // reveal a module or event too many.
        game.Frames(c.crowd + 2);

        const std::vector<SceneObject*> modules = ChildrenOf(scene.Find("EndLevel/Modules"));
        const std::vector<SceneObject*> signs = ChildrenOf(scene.Find("EndLevel/Signs"));
        // Both sizes are asserted because the loop below uses one index for modules, signs and the
        // expected values.
        ASSERT_EQ(modules.size(), c.signs.size());
        ASSERT_EQ(signs.size(), c.signs.size());
        for (std::size_t i = 0; i < modules.size(); ++i) {
            // Modules lie 1 m apart along z: number 3 of a run starting at 20 is at 23, with its
            // sign at the same z and 2.35 m to the side.
            const float z = start.z + static_cast<float>(i);
            ExpectNear(modules[i]->GetTransform().Position(), {start.x, start.y, z}, "module " + std::to_string(i));
            ExpectNear(signs[i]->GetTransform().Position(), {start.x + 2.35f, start.y, z}, "sign " + std::to_string(i));
            EXPECT_EQ(signs[i]->GetComponentInChildren<TextLabel>()->Text(), c.signs[i]);
            auto* mesh = signs[i]->GetComponentInChildren<MeshRenderer>();
            ASSERT_TRUE(mesh->HasOwnMaterial()) << "the colour goes on the sign's own copy";
            EXPECT_NEAR(mesh->MaterialColor().r, c.gradient[i], 1e-5f) << "sign " << i;
            // Child 2 of the module template holds the trigger. Its amount grows by 0.2 per module
            // from 1.0, so module 4 carries 1.8 and must agree with the text on sign 4.
            auto* trigger = modules[i]->Child(2)->GetComponentInChildren<EndGameModuleCollider>();
            EXPECT_NEAR(trigger->multiplierAmount, 1.0f + 0.2f * static_cast<float>(i), 1e-5f)
                << "the module carries what its sign shows";
        }
        // The closing piece goes half a metre beyond the last module: 5 persons put that module at
        // 24 and the piece at 24.5. An empty run has no last module and counts from 0, not from
        // the start point, so the piece lands at 0.5. Its x is 0 even though the run starts at
        // 1.5.
        const float lastZ = c.crowd > 0 ? start.z + static_cast<float>(c.crowd - 1) : 0.0f;
        SceneObject* closing = scene.Find("EndLevelEnd");
        ASSERT_NE(closing, nullptr) << "the closing piece is a root object";
        ExpectNear(closing->GetTransform().Position(), {0, 0.112f, lastZ + 0.5f}, "closing piece");
        EXPECT_EQ(events.Count("OnEndLevelPreperationsEnd"), 1);
    }
}

TEST_F(EndLevelManagerTest, ModulesGoDownOnePerFrameAndAnEmptyRunEndsAtOnce) {
    struct Case {
        int crowd;
    };
    for (const Case c : {Case{4}, Case{0}}) {
        SCOPED_TRACE(::testing::Message() << "a crowd of " << c.crowd);
        TestGame game;
        game.LoadScene(EndLevel(c.crowd, {0, 0, 10}));
        SceneObject* holder = game.CurrentScene().Find("EndLevel/Modules");
        EventNames events;
        EventManager::PlayingEndLevelEvent();
        EXPECT_EQ(holder->ChildCount(), std::min(c.crowd, 1)) << "the first module goes down inside the raise";
        EXPECT_EQ(events.Count("OnEndLevelPreperationsEnd"), c.crowd == 0 ? 1 : 0)
            << "with nobody left the closing piece and the event come without waiting a frame";
        // For a crowd of 4, frames 1 to 3 bring the count to 2, 3 and 4, and the event must still
        // be missing after the last of them. For an empty crowd the loop body does not run.
        for (int frame = 1; frame < c.crowd; ++frame) {
            game.Frame();
            EXPECT_EQ(holder->ChildCount(), frame + 1);
            EXPECT_EQ(events.Count("OnEndLevelPreperationsEnd"), 0);
        }
        // With 4 persons this is the frame that brings the event. With none the event has already
        // come, and the extra frame must not raise it a second time.
        game.Frame();
        EXPECT_EQ(holder->ChildCount(), c.crowd);
        EXPECT_EQ(events.Count("OnEndLevelPreperationsEnd"), 1);
    }
}

TEST_F(EndLevelManagerTest, ASecondCrossingLaysASecondRunThatCountsOn) {
    TestGame game;
    game.LoadScene(EndLevel(2, {0, 0, 10}));
    Scene& scene = game.CurrentScene();
    EventManager::PlayingEndLevelEvent();
    // Two persons need 2 frames after the raise, so the first run is finished before the second
    // one begins.
    game.Frames(3);
    EventManager::PlayingEndLevelEvent();
    game.Frames(3);
    std::vector<std::string> texts;
    for (SceneObject* sign : ChildrenOf(scene.Find("EndLevel/Signs")))
        texts.push_back(sign->GetComponentInChildren<TextLabel>()->Text());
    EXPECT_EQ(texts, (std::vector<std::string>{"x1.0", "x1.2", "x1.4", "x1.6"}));
    // The amount carries over between runs instead of starting again at 1.0: four signs at 0.2
    // each leave it at 1.0 + 4 * 0.2 = 1.8, ready for a fifth.
    EXPECT_NEAR(EndLevelManager::Instance->SignStartAmount(), 1.8f, 1e-5f);
}

TEST_F(EndLevelManagerTest, ASecondManagerInTheSceneRemovesItselfAndOneRunIsLaid) {
    TestGame game;
    json level = EndLevel(2, {0, 0, 10});
    json second;
    // Looked up by name, so the test does not depend on where CrowdLevel puts the extra objects
    // among its own.
    for (const json& o : level["objects"])
        if (o["name"] == "EndLevel") second = o;
    ASSERT_FALSE(second.is_null());
    second["name"] = "EndLevelAgain";
    second["components"][0]["moduleHolder"] = "EndLevelAgain/Modules";
    second["children"] = {{{"name", "Modules"}}, {{"name", "Signs"}}};
    level["objects"].push_back(second);
    game.LoadScene(level);
    Scene& scene = game.CurrentScene();
    // Checked before a frame is stepped, so the later manager has to be gone by the end of
    // loading.
    EXPECT_EQ(scene.Find("EndLevelAgain"), nullptr) << "the later one destroyed its own object";
    // Asserted first because the next line dereferences the instance.
    ASSERT_TRUE(EndLevelManager::Instance.Get());
    EXPECT_EQ(&EndLevelManager::Instance->Object(), scene.Find("EndLevel"));
    EventNames events;
    EventManager::PlayingEndLevelEvent();
    game.Frames(3);
    // A second manager still listening would lay modules or raise the closing event on its own
    // account; 2 modules and one event show that a single manager answered.
    EXPECT_EQ(scene.Find("EndLevel/Modules")->ChildCount(), 2);
    EXPECT_EQ(events.Count("OnEndLevelPreperationsEnd"), 1);
}

TEST_F(EndLevelManagerTest, ASignWithoutALabelStaysBlankAndTheAmountWaits) {
    TestGame game;
    // A block for a sign: no label, so nothing is written or coloured and the next module repeats the amount.
    game.LoadScene(EndLevel(3, {0, 0, 10}, {{"multiplierSingTemplate", "Block"}}));
    EventManager::PlayingEndLevelEvent();
    game.Frames(4);
    // The amount moves on when a sign's label is written. Without labels the three modules carry
    // 1.0, 1.0 and 1.0 instead of 1.0, 1.2 and 1.4.
    for (SceneObject* module : ChildrenOf(game.CurrentScene().Find("EndLevel/Modules")))
        EXPECT_FLOAT_EQ(module->Child(2)->GetComponentInChildren<EndGameModuleCollider>()->multiplierAmount, 1.0f);
    for (SceneObject* sign : ChildrenOf(game.CurrentScene().Find("EndLevel/Signs")))
        EXPECT_FALSE(sign->GetComponentInChildren<MeshRenderer>()->HasOwnMaterial());
}

TEST_F(EndLevelManagerTest, EndLevelObjectsStartHiddenAndMeetOnlyCarriersWithPersons) {
    TestGame game;
    game.LoadScene(EndLevel(1, {0, 0, 10}));
    EventManager::PlayingEndLevelEvent();
    game.Frame();
    const Project& project = game.GetProject();
    SceneObject* module = game.CurrentScene().Find("EndLevel/Modules")->Child(0);
    std::vector<SceneObject*> found;
    // Collects the tagged objects at whatever depth of the module they sit, so the template may
    // nest them differently without breaking the test.
    module->VisitSubtree(true, [&](const SceneObject& o) {
        if (o.CompareTag("EndLevel")) found.push_back(const_cast<SceneObject*>(&o));
        return true;
    });
    // Without a match the loop below would check nothing and the test would pass emptily.
    ASSERT_FALSE(found.empty());
    for (SceneObject* object : found) {
        SCOPED_TRACE(object->Path());
        auto* collider = object->GetComponent<Collider>();
        ASSERT_NE(collider, nullptr);
        EXPECT_FALSE(collider->IsTrigger()) << "a person touches it";
        ASSERT_NE(object->GetComponent<MeshRenderer>(), nullptr);
        EXPECT_FALSE(object->GetComponent<MeshRenderer>()->Enabled()) << "hidden until touched";
        const int layer = object->Layer();
        // The object's layer decides who is stopped by it: it must meet carriers that hold persons
        // and let the follow body and empty carriers through. Changing the project's layer table
        // can break this without any change to the template.
        EXPECT_TRUE(project.LayersCollide(layer, project.LayerIndex("Crowd")));
        EXPECT_FALSE(project.LayersCollide(layer, project.LayerIndex("FollowObject"))) << "the follow body runs on";
        EXPECT_FALSE(project.LayersCollide(layer, project.LayerIndex("CrowdHollow"))) << "empty carriers run on";
        EXPECT_FALSE(CrowdIn(game.CurrentScene()).rayMask.Contains(layer)) << "the crowd's rays do not steer from it";
    }
    EXPECT_FALSE(CrowdIn(game.CurrentScene()).rayMask.Contains(module->Child(2)->Layer()))
        << "nor from the module's trigger";
}

}  // namespace
}  // namespace herd::test
