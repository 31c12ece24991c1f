/*
 * Checks that JSON scene and template data turn into the right objects, and that bad data turns
 * into the expected error text. Each test writes templates into a temporary assets folder and
 * starts a TestGame on a Project that points there. Good data goes through LoadScene and is then
 * looked up by path in the current scene. Bad data goes through BuildErrors, which calls the
 * loader directly and returns its messages, or through LoadScene where the game's own reaction is
 * tested. MakeProject creates the templates folder, so it has to run before a test writes a
 * template.
 */
#include <fstream>

#include <gtest/gtest.h>

#include "platform/scene/Scene.h"
#include "support/TestComponents.h"
#include "support/TestGame.h"

namespace herd::test {
namespace {

using nlohmann::json;

class SceneLoaderTest : public GameTest {
protected:
    // A project whose assets folder is a temp folder holding the templates below.
    Project MakeProject() {
        Project project = GameProject();
        project.SetAssetsDir(assets.Path());
        // An ofstream does not create folders, and a failed open goes unnoticed in WriteTemplate,
        // so without this call the templates would silently be missing.
        std::filesystem::create_directories(project.TemplatesDir());
        // The root's Recorder points at the template's own child Tip, so a test can tell whether
        // each instance got references of its own. The label "marker" and the number 1 are the
        // values overrides are measured against.
        WriteTemplate("Marker", {{"name", "Marker"},
                                 {"components", {{{"type", "Recorder"}, {"label", "marker"}, {"number", 1},
                                                  {"target", "Tip"}}}},
                                 {"children", {{{"name", "Tip"}, {"components", {{{"type", "Recorder"},
                                                                                  {"label", "tip"}}}}}}}});
        return project;
    }
    // Replaces a file of the same name. The stream is a temporary, so the file is flushed and
    // closed when the statement ends and is complete before the loader reads it.
    void WriteTemplate(const std::string& name, const json& doc) {
        std::ofstream(assets.Path() / "templates" / (name + ".json")) << doc.dump();
    }
    // Builds `objects` into a scene of its own and returns the loader's messages. The second
    // MakeProject call rewrites Marker alone, so templates a test wrote earlier stay in place.
    // "level.json" is the name the messages use for the scene data; no such file is written.
    std::vector<std::string> BuildErrors(const json& objects) {
        Project project = MakeProject();
        TestGame game(project);
        Scene scene("Check", game.GetProject());
        std::vector<std::string> errors;
        game.GetRuntime().Loader().Build({{"name", "Check"}, {"objects", objects}}, "level.json", scene, errors);
        return errors;
    }

    // MakeProject hands the Project a path into this folder, so the folder has to outlast the
    // games and scenes of a test body. As a fixture member it does: members are destroyed after
    // the body has ended.
    TempDir assets;
};

TEST_F(SceneLoaderTest, EveryFieldKindIsReadFromSceneData) {
    TestGame game(MakeProject());
    // Holder comes before Other in the list yet refers to Other and its child, so references can
    // be resolved only once the later objects exist.
    game.LoadScene({{"name", "Fields"},
                    {"objects",
                     {{{"name", "Holder"},
                       {"tag", "Player"},
                       {"layer", "Crowd"},
                       {"position", {1, 2, 3}},
                       {"components",
                        {{{"type", "Recorder"},
                          {"label", "h"},
                          {"number", -4},
                          {"amount", 2.5},
                          {"flag", true},
                          {"offset", {0.5, 0, -1}},
                          {"tint", {1, 0.5, 0, 0.25}},
                          {"mask", {"Crowd", "WallPiece"}},
                          {"target", "Other/Inner"},
                          {"peer", "Other"},
                          {"targets", {"Other", "Other/Inner"}},
                          {"spawn", "Marker"},
                          {"enabled", false}}}}},
                      {{"name", "Other"},
                       {"components", {{{"type", "Recorder"}, {"label", "o"}}}},
                       {"children", {{{"name", "Inner"}}}}}}}});
    Scene& scene = game.CurrentScene();
    SceneObject& holder = *scene.Find("Holder");
    auto& r = *holder.GetComponent<Recorder>();
    EXPECT_EQ(holder.Tag(), "Player");
    EXPECT_EQ(holder.Layer(), game.GetProject().LayerIndex("Crowd"));
    EXPECT_EQ(holder.GetTransform().LocalPosition(), glm::vec3(1, 2, 3));
    EXPECT_EQ(r.number, -4);
    EXPECT_FLOAT_EQ(r.amount, 2.5f);
    EXPECT_TRUE(r.flag);
    // Fractions such as 0.5 and 0.25 are exact in binary, so comparing for equality works here.
    EXPECT_EQ(r.offset, glm::vec3(0.5f, 0, -1));
    EXPECT_EQ(r.tint, (Color{1, 0.5f, 0, 0.25f}));
    EXPECT_TRUE(r.mask.Contains(game.GetProject().LayerIndex("Crowd")));
    EXPECT_TRUE(r.mask.Contains(game.GetProject().LayerIndex("WallPiece")));
    // Layer 0 is not named in the list, so a mask that came out covering all layers fails here.
    EXPECT_FALSE(r.mask.Contains(0));
    EXPECT_EQ(r.target.Get(), scene.Find("Other/Inner"));
    // The data gives just an object path; the reference must end up at the Recorder on that
    // object.
    EXPECT_EQ(r.peer.Get(), scene.Find("Other")->GetComponent<Recorder>());
    ASSERT_EQ(r.targets.size(), 2u);
    EXPECT_EQ(r.targets[1].Get(), scene.Find("Other/Inner"));
    EXPECT_EQ(r.spawn.name, "Marker");
    EXPECT_FALSE(r.Enabled());
}

// An override key of "Recorder" means the component on the instance's root, and "Tip:Recorder" the
// one on its child Tip. First's number goes from 1 to 7 while Second keeps 1, so an override must
// not leak into the template that both are made from.
TEST_F(SceneLoaderTest, TemplateInstancesTakeOverridesAndKeepTheirOwnReferences) {
    TestGame game(MakeProject());
    game.LoadScene({{"name", "Instances"},
                    {"objects",
                     {{{"template", "Marker"},
                       {"name", "First"},
                       {"position", {5, 0, 0}},
                       {"overrides", {{"Recorder", {{"number", 7}}}, {"Tip:Recorder", {{"label", "changed"}}}}}},
                      {{"template", "Marker"}, {"name", "Second"}}}}});
    Scene& scene = game.CurrentScene();
    auto* first = scene.Find("First")->GetComponent<Recorder>();
    auto* second = scene.Find("Second")->GetComponent<Recorder>();
    EXPECT_EQ(first->number, 7);
    EXPECT_EQ(second->number, 1);
    EXPECT_EQ(scene.Find("First/Tip")->GetComponent<Recorder>()->label, "changed");
    EXPECT_EQ(first->target.Get(), scene.Find("First/Tip")) << "template references stay inside their instance";
    EXPECT_EQ(second->target.Get(), scene.Find("Second/Tip"));
    EXPECT_EQ(scene.Find("First")->GetTransform().Position(), glm::vec3(5, 0, 0));
}

// A level kit is a template of templates; the level still reaches every part.
TEST_F(SceneLoaderTest, TemplatesPlaceTemplatesAndTheSceneOverridesTheirNestedParts) {
    Project project = MakeProject();
    // Both children are Markers. Left gets number 2 on its root; in Right the override reaches
    // down to Tip and aims it at "Left", which lies outside that Marker but inside Pair.
    WriteTemplate("Pair", {{"name", "Pair"},
                           {"components", {{{"type", "Recorder"}, {"label", "pair"}, {"target", "Right/Tip"}}}},
                           {"children",
                            {{{"template", "Marker"}, {"name", "Left"}, {"overrides", {{"Recorder", {{"number", 2}}}}}},
                             {{"template", "Marker"},
                              {"name", "Right"},
                              {"overrides", {{"Tip:Recorder", {{"target", "Left"}}}}}}}}});
    TestGame game(project);
    game.LoadScene({{"name", "Nested"},
                    {"objects",
                     {{{"name", "Outside"}},
                      {{"template", "Pair"},
                       {"name", "Kit"},
                       {"overrides",
                        {{"Left:Recorder", {{"amount", 1.5}}}, {"Left/Tip:Recorder", {{"target", "Outside"}}}}}}}}});
    // Stops before the lookups below, which dereference what Find returns and would crash if the
    // scene had been refused.
    ASSERT_FALSE(game.GetRuntime().Failed()) << game.GetRuntime().Failure();
    Scene& scene = game.CurrentScene();
    auto recorder = [&](const char* path) { return scene.Find(path)->GetComponent<Recorder>(); };
    EXPECT_EQ(recorder("Kit")->target.Get(), scene.Find("Kit/Right/Tip")) << "paths of the outer template";
    EXPECT_EQ(recorder("Kit/Left")->number, 2) << "the outer template's override";
    // Two layers of overrides meet on this component: Pair set number to 2 and the scene set
    // amount to 1.5. An override changes just the fields it names, so both values hold.
    EXPECT_FLOAT_EQ(recorder("Kit/Left")->amount, 1.5f) << "the scene's override of a nested instance";
    EXPECT_EQ(recorder("Kit/Left")->target.Get(), scene.Find("Kit/Left/Tip")) << "the inner template's own paths";
    EXPECT_EQ(recorder("Kit/Right/Tip")->target.Get(), scene.Find("Kit/Left"))
        << "an override in a template reads paths from that template's root";
    EXPECT_EQ(recorder("Kit/Left/Tip")->target.Get(), scene.Find("Outside"))
        << "an override in the scene reads scene paths, also below a nested instance";
}

TEST_F(SceneLoaderTest, ATemplateThatContainsItselfThroughAnotherIsOneErrorNotARecursion) {
    // Called for its side effect of creating the templates folder. The returned Project is
    // dropped, since BuildErrors makes its own.
    MakeProject();
    WriteTemplate("Outer", {{"name", "Outer"}, {"children", {{{"template", "Inner"}}}}});
    WriteTemplate("Inner", {{"name", "Inner"}, {"children", {{{"template", "Outer"}}}}});
    // The scene names its instance of Outer "Loop", that holds Inner, and Inner asks for Outer
    // again, which gives the path Loop/Inner/Outer. The message names Inner.json, the file holding
    // the reference that closes the circle.
    std::vector<std::string> errors = BuildErrors({{{"template", "Outer"}, {"name", "Loop"}}});
    ASSERT_EQ(errors.size(), 1u);
    // Only the end is compared, so the folder in front of the file name may vary.
    EXPECT_TRUE(errors[0].ends_with("Inner.json: Loop/Inner/Outer: template: template \"Outer\" contains itself"))
        << errors[0];
}

TEST_F(SceneLoaderTest, InstantiateAtRunTimeRunsHooksInsideTheCall) {
    TestGame game(MakeProject());
    // An empty list needs json::array(), because empty braces would make a null.
    game.LoadScene({{"name", "Empty"}, {"objects", json::array()}});
    // Drops what was logged so far, so the comparison below sees the hooks of Instantiate alone.
    HookLog().clear();
    SceneObject& parent = game.CurrentScene().CreateObject("Parent");
    parent.GetTransform().SetLocalPosition({0, 0, 10});
    SceneObject* made = game.CurrentScene().Instantiate("Marker", {1, 0, 0}, glm::quat(1, 0, 0, 0), &parent);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->Parent(), &parent);
    // With the parent at z 10, the local position has to come out as (1, 0, -10) to give this
    // world position.
    EXPECT_EQ(made->GetTransform().Position(), glm::vec3(1, 0, 0)) << "the placement is in world space";
    // No frame runs between the call and this check, so the hooks must have finished inside
    // Instantiate. The root goes through both of its hooks before the child's begin.
    EXPECT_EQ(HookLog(), (std::vector<std::string>{"marker:Created", "marker:Activated", "tip:Created",
                                                   "tip:Activated"}));
    EXPECT_EQ(game.CurrentScene().Instantiate("NoSuchThing", {0, 0, 0}), nullptr);
}

TEST_F(SceneLoaderTest, InstantiatingWithItsOwnRotationKeepsTheTemplatesRootRotationInTheWorld) {
    TestGame game(MakeProject());
    WriteTemplate("Tilted", {{"name", "Tilted"}, {"rotation", {0, 90, 0}}});
    game.LoadScene({{"name", "Empty"}, {"objects", json::array()}});
    SceneObject& parent = game.CurrentScene().CreateObject("Parent");
    parent.GetTransform().SetLocalRotation(glm::angleAxis(glm::radians(30.0f), glm::vec3(1, 0, 0)));
    SceneObject* own = game.CurrentScene().InstantiateWithOwnRotation("Tilted", {2, 0, 5}, &parent);
    SceneObject* given = game.CurrentScene().Instantiate("Tilted", {2, 0, 5}, glm::quat(1, 0, 0, 0), &parent);
    ASSERT_NE(own, nullptr);
    ASSERT_NE(given, nullptr);
    // A turn of 90 degrees about y takes +z to +x, so x should be close to 1.
    const glm::vec3 forward = own->GetTransform().Rotation() * glm::vec3(0, 0, 1);
    EXPECT_NEAR(forward.x, 1.0f, 1e-5f) << "turned 90 degrees about y, whatever the parent's rotation";
    EXPECT_NEAR(forward.y, 0.0f, 1e-5f);
    EXPECT_NEAR(glm::length(own->GetTransform().Position() - glm::vec3(2, 0, 5)), 0.0f, 1e-5f);
    // If the identity were taken as a local rotation, the parent's 30 degree tilt would remain and
    // z would be cos 30, about 0.866.
    const glm::vec3 plain = given->GetTransform().Rotation() * glm::vec3(0, 0, 1);
    EXPECT_NEAR(plain.z, 1.0f, 1e-5f) << "a given rotation replaces the template's";
}

// One row of the table below: `what` labels the row when it fails, and `objects` becomes the
// object list of the scene being built.
struct BadData {
    const char* what;
    json objects;
    const char* expected;  // the whole error line
};

TEST_F(SceneLoaderTest, BadDataGivesOneLineNamingFileObjectPathAndField) {
    // Each row holds a single mistake. A component of unknown type is named by its index, as in
    // components[0].type, while a bad field is named through its type, as in Recorder.number.
    const BadData cases[] = {
        {"unknown component type",
         {{{"name", "Level"}, {"children", {{{"name", "Gate"}, {"components", {{{"type", "Nope"}}}}}}}}},
         "level.json: Level/Gate: components[0].type: unknown component type \"Nope\""},
        {"unknown field",
         {{{"name", "A"}, {"components", {{{"type", "Recorder"}, {"colour", 1}}}}}},
         "level.json: A: Recorder.colour: unknown field of Recorder"},
        {"wrong value type",
         {{{"name", "A"}, {"components", {{{"type", "Recorder"}, {"number", "three"}}}}}},
         "level.json: A: Recorder.number: expected an integer, got \"three\""},
        {"missing object",
         {{{"name", "A"}, {"components", {{{"type", "Recorder"}, {"target", "B/C"}}}}}},
         "level.json: A: Recorder.target: no object at \"B/C\""},
        {"object without the component",
         {{{"name", "A"}, {"components", {{{"type", "Recorder"}, {"peer", "B"}}}}}, {{"name", "B"}}},
         "level.json: A: Recorder.peer: object \"B\" has no Recorder"},
        {"unknown layer",
         {{{"name", "A"}, {"layer", "Walls"}}},
         "level.json: A: layer: unknown layer \"Walls\" (layers come from project.json)"},
        {"unknown template",
         {{{"template", "Missing"}, {"name", "M"}}},
         "level.json: M: template: unknown template \"Missing\""},
        {"override of a missing child",
         {{{"template", "Marker"}, {"name", "M"}, {"overrides", {{"Nose:Recorder", {{"number", 1}}}}}}},
         "level.json: M: overrides.Nose:Recorder: the template has no object \"Nose\""},
        {"bad enumeration name",
         {{{"name", "S"}, {"components", {{{"type", "SceneSystem"}, {"sceneType", "Menu"}}}}}},
         "level.json: S: SceneSystem.sceneType: expected one of None, Logo, Loading, Game, got \"Menu\""},
    };
    for (const BadData& c : cases) {
        std::vector<std::string> errors = BuildErrors(c.objects);
        // Guards the read of errors[0], which an empty vector would not allow. It also fails when
        // one mistake sets off a second message, and it ends the test at the first row with a
        // wrong count.
        ASSERT_EQ(errors.size(), 1u) << c.what;
        EXPECT_EQ(errors[0], c.expected) << c.what;
    }
}

TEST_F(SceneLoaderTest, ASceneWithProblemsIsRefusedAndTheGameStops) {
    TestGame game(MakeProject());
    // The second argument is the name under which the data appears in the failure text.
    game.LoadScene({{"name", "Bad"}, {"objects", {{{"name", "A"}, {"components", {{{"type", "Nope"}}}}}}}},
                   "bad.json");
    EXPECT_TRUE(game.GetRuntime().Failed());
    EXPECT_NE(game.GetRuntime().Failure().find("bad.json"), std::string::npos);
    // One bad component is enough to refuse the scene: its object must not turn up in the current
    // scene either.
    EXPECT_EQ(game.CurrentScene().Find("A"), nullptr);
}

}  // namespace
}  // namespace herd::test
