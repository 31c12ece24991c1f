/*
 * Runs the real scene loader and checker over small JSON scenes and compares the full list of
 * problem lines. A test component declares field ranges, required references, template contents
 * and expected children. The tests start from a scene that satisfies them, break or change
 * something, and expect exact lines: the loader reports bad values while building, then the
 * checker inspects the built scene. A scene file and a single template file differ in where
 * references resolve and in whether whole-scene checks run.
 */
#include <functional>

#include <gtest/gtest.h>

#include "app/GameHost.h"
#include "platform/physics/RigidBody.h"
#include "platform/render/Camera.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/Renderer.h"
#include "platform/render/TextLabel.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneChecks.h"
#include "platform/scene/SceneLoader.h"
#include "support/TestGame.h"

namespace herd::test {
namespace {

using nlohmann::json;

// A component that declares one of each kind of range and check.
class Checked : public Component {
public:
    static void DeclareFields(FieldList<Checked>& f) {
        // Min and Max include their bound, Positive shuts out 0, and free has no range, so it
        // shows what is refused without one.
        f.Add("count", &Checked::count).Min(0)
            .Add("speed", &Checked::speed).Positive()
            .Add("share", &Checked::share).Range(0, 1)
            .Add("extent", &Checked::extent).Min(0)
            .Add("free", &Checked::free)
            .Add("limit", &Checked::limit).Max(10)
            .Add("target", &Checked::target).Required().OnLayer("Ground")
            .Add("spare", &Checked::spare).RequiredWhen([](const Checked& c) { return c.count > 0; }, "while count is above 0")
            .Add("spawn", &Checked::spawn).TemplateCarries<ParticleSystem>()
            .Add("figure", &Checked::figure).TemplateCarriesBelow<SkinnedMeshRenderer>();
        // The index selects the child; the lower-case word beside it merely names the part in
        // messages, which quote the object's real name after it, as in child 0 (body) "Body".
        f.Check(expect::Child(0, "body").Carries<RigidBody>().OnLayer("FollowObject").Tagged("Player"))
            .Check(expect::Child(1, "holder").Child(0, "label").CarriesBelow<TextLabel>())
            .Check([](const Checked&, CheckReport& report) {
                // A template file on its own need not hold a camera, so the question is asked only
                // when a whole scene is checked.
                if (report.ChecksWholeScene() && !Camera::MainOnceCreated(report.GetScene())) report.Problem("no camera");
            });
    }

    // With the default of 1 the spare reference is required; a test has to set 0 to lift that.
    int count = 1;
    float speed = 1.0f;
    float share = 0.5f;
    glm::vec3 extent{1.0f};
    float free = 0.0f;
    float limit = 0.0f;
    Handle<SceneObject> target;
    Handle<SceneObject> spare;
    TemplateRef spawn;
    TemplateRef figure;
};

// The real loader and checker over every component type plus Checked.
class SceneChecksTest : public GameTest {
protected:
    // Members are initialised in the order they are declared, so the registry exists before Filled
    // runs, and it is filled before the loader gets it. Moving registry below loader would break
    // this.
    SceneChecksTest() : project(GameProject()), loader(project, Filled(registry)), checker(loader, project) {}

    static ComponentRegistry& Filled(ComponentRegistry& registry) {
        RegisterAllComponents(registry);
        registry.Register<Checked>("Checked");
        return registry;
    }

    // A thing whose every check and range holds, with a ground floor and a camera beside it.
    static json SoundScene() {
        // The children are checked by index: Body must stay first and Holder second. The TextLabel
        // sits one level below Label, so the search below is exercised too.
        json thing = {{"name", "Thing"},
                      {"components",
                       {{{"type", "Checked"}, {"target", "Floor"}, {"spare", "Floor"}, {"spawn", "HitParticle"},
                         {"figure", "Person"}}}},
                      {"children",
                       {{{"name", "Body"}, {"layer", "FollowObject"}, {"tag", "Player"},
                         {"components", {{{"type", "RigidBody"}}}}},
                        {{"name", "Holder"},
                         {"children",
                          {{{"name", "Label"},
                            {"children", {{{"name", "Text"}, {"components", {{{"type", "TextLabel"}}}}}}}}}}}}}};
        // The tests edit this array by position: 0 is Thing, 1 Floor, 2 Cam.
        return {thing,
                {{"name", "Floor"}, {"layer", "Ground"}},
                {{"name", "Cam"}, {"components", {{{"type", "Camera"}}}}}};
    }

    // Loader problems, then check problems, of a scene holding `objects`.
    std::vector<std::string> Problems(const json& objects) {
        Scene scene("Check", project);
        std::vector<std::string> problems;
        loader.Build({{"name", "Check"}, {"objects", objects}}, "level.json", scene, problems);
        for (std::string& p : checker.Check(scene, "level.json", true)) problems.push_back(std::move(p));
        scene.Unload();
        return problems;
    }

    Project project;
    ComponentRegistry registry;
    SceneLoader loader;
    SceneChecker checker;
};

TEST_F(SceneChecksTest, ASoundSceneHasNoProblems) { EXPECT_TRUE(Problems(SoundScene()).empty()); }

TEST_F(SceneChecksTest, EachBrokenExpectationIsOneLineAtItsPlace) {
    struct Case {
        const char* what;
        std::function<void(json& objects)> breakIt;
        const char* line;
    };
    // The explicit reference return type matters: a deduced one would copy the component, and the
    // edits would miss the scene.
    auto checked = [](json& o) -> json& { return o[0]["components"][0]; };
    // Each defect upsets one rule alone. Cam, for example, exists and resolves as target but lies
    // on another layer, and Person is a real template that merely lacks a ParticleSystem on its
    // root.
    const Case cases[] = {
        {"missing child", [](json& o) { o[0]["children"].erase(1); },
         "level.json: Thing: Checked: the object has no child 1 (holder); it has 1 child"},
        {"child without its component", [](json& o) { o[0]["children"][0].erase("components"); },
         "level.json: Thing: Checked: child 0 (body) \"Body\" has no RigidBody"},
        {"child on another layer", [](json& o) { o[0]["children"][0]["layer"] = "Default"; },
         "level.json: Thing: Checked: child 0 (body) \"Body\" is on layer \"Default\", expected \"FollowObject\""},
        {"child with another tag", [](json& o) { o[0]["children"][0]["tag"] = "Untagged"; },
         "level.json: Thing: Checked: child 0 (body) \"Body\" is tagged \"Untagged\", expected \"Player\""},
        {"nothing below a grandchild", [](json& o) { o[0]["children"][1]["children"][0].erase("children"); },
         "level.json: Thing: Checked: child 0 (label) \"Label\" has no TextLabel on it or below"},
        {"reference not set", [&](json& o) { checked(o)["target"] = nullptr; },
         "level.json: Thing: Checked.target: not set"},
        {"reference on another layer", [&](json& o) { checked(o)["target"] = "Cam"; },
         "level.json: Thing: Checked.target: \"Cam\" is on layer \"Default\", expected \"Ground\""},
        {"reference needed by another field", [&](json& o) { checked(o)["spare"] = nullptr; },
         "level.json: Thing: Checked.spare: not set (needed while count is above 0)"},
        {"template without the component on its root", [&](json& o) { checked(o)["spawn"] = "Person"; },
         "level.json: Thing: Checked.spawn: template \"Person\" has no ParticleSystem on its root"},
        {"template without the component below", [&](json& o) { checked(o)["figure"] = "HitParticle"; },
         "level.json: Thing: Checked.figure: template \"HitParticle\" has no SkinnedMeshRenderer on its root or below"},
        {"free-form scene check", [](json& o) { o.erase(2); }, "level.json: Thing: Checked: no camera"},
    };
    for (const Case& c : cases) {
        json objects = SoundScene();
        c.breakIt(objects);
        // Compares the whole list, so a follow-up line caused by the same defect fails the case.
        EXPECT_EQ(Problems(objects), std::vector<std::string>{c.line}) << c.what;
    }
}

TEST_F(SceneChecksTest, LookupsBelowSeeInactiveObjectsOnlyWhereTheComponentDoes) {
    // The crowd's label is looked up among active objects; a wall piece finds its parts also when inactive.
    json objects = SoundScene();
    objects[0]["children"][1]["children"][0]["children"][0]["active"] = false;
    // Its inactive Block carries both parts, and no line about Piece is expected.
    objects.push_back({{"name", "Piece"},
                       {"components", {{{"type", "WallPiece"}}}},
                       {"children",
                        {{{"name", "Block"},
                          {"active", false},
                          {"components", {{{"type", "BoxCollider"}}, {{"type", "MeshRenderer"}}}}}}}});
    EXPECT_EQ(Problems(objects),
              std::vector<std::string>{"level.json: Thing: Checked: child 0 (label) \"Label\" has no TextLabel on it or below"});
}

TEST_F(SceneChecksTest, ANeedThatDoesNotApplyIsNotReported) {
    json objects = SoundScene();
    // 0 is within the range and turns the condition for spare false, so the null reference passes.
    objects[0]["components"][0]["count"] = 0;
    objects[0]["components"][0]["spare"] = nullptr;
    EXPECT_TRUE(Problems(objects).empty());
}

TEST_F(SceneChecksTest, RangesAndNonFiniteNumbersAreLoaderErrorsAtTheField) {
    struct Case {
        const char* field;
        json value;
        const char* problem;  // "" when the value is accepted
    };
    // count 0 and share 1 are accepted because the bounds belong to the range. extent is tested
    // per component, so the one bad number out of three is named. 1e39 is finite as a double but
    // exceeds the largest float, about 3.4e38, and therefore arrives in the field as inf.
    const Case cases[] = {
        {"count", -3, "must be at least 0, got -3"},
        {"count", 0, ""},
        {"speed", 0, "must be above 0, got 0"},
        {"speed", 0.25, ""},
        {"share", 1.5, "must be 0 to 1, got 1.5"},
        {"share", -0.5, "must be 0 to 1, got -0.5"},
        {"share", 1, ""},
        {"extent", {1, -2, 0}, "must be at least 0, got -2"},
        {"free", -5, ""},
        {"limit", 11, "must be at most 10, got 11"},
        {"limit", -1e30, ""},
        {"free", 1e39, "expected a finite number, got inf"},
    };
    for (const Case& c : cases) {
        json objects = SoundScene();
        objects[0]["components"][0][c.field] = c.value;
        std::vector<std::string> expected;
        if (*c.problem) expected.push_back(std::string("level.json: Thing: Checked.") + c.field + ": " + c.problem);
        EXPECT_EQ(Problems(objects), expected) << c.field << " = " << c.value.dump();
    }
}

TEST_F(SceneChecksTest, NonFinitePlacementsAndSurfacesAreRefused) {
    json objects = SoundScene();
    objects[1]["position"] = {0, 1e39, 0};
    // Two defects on one object give two lines: the first does not stop the loader.
    objects[1]["components"] = {{{"type", "BoxCollider"}, {"material", {{"friction", 1e39}}}}};
    EXPECT_EQ(Problems(objects),
              (std::vector<std::string>{"level.json: Floor: position: expected numbers from -100000 to 100000, got 1e+39",
                                        "level.json: Floor: BoxCollider.material: friction: expected a finite number, "
                                        "got 1e+39"}));
}

// Finite but far beyond any track: the physics and the camera would break on them.
TEST_F(SceneChecksTest, PlacementsBeyondAnyTrackAreRefused) {
    struct Case {
        const char* key;
        json value;
        const char* problem;
    };
    // The limits are tighter than mere finiteness: -3e38 would still fit a float, and 2000000 is
    // an ordinary number, yet both are refused.
    const Case cases[] = {
        {"position", {0, 0, 1e308}, "position: expected numbers from -100000 to 100000, got 1e+308"},
        {"position", {-3e38, 0, 0}, "position: expected numbers from -100000 to 100000, got -3e+38"},
        {"scale", {1, 2000000, 1}, "scale: expected numbers from -10000 to 10000, got 2000000"},
        {"rotation", {0, 1e20, 0}, "rotation: expected numbers from -36000 to 36000, got 1e+20"},
    };
    for (const Case& c : cases) {
        json objects = SoundScene();
        objects[1][c.key] = c.value;
        EXPECT_EQ(Problems(objects), std::vector<std::string>{std::string("level.json: Floor: ") + c.problem}) << c.key;
    }
    json objects = SoundScene();
    objects[1]["position"] = {-99999, 0, 99999};
    EXPECT_EQ(Problems(objects), std::vector<std::string>{}) << "the edge of the range is sound";
}

TEST_F(SceneChecksTest, ChecksRunOnObjectsMadeFromTemplatesInTheScene) {
    json objects = SoundScene();
    // The override blanks one reference and fills debugOrigin, leaving a single line. It is
    // reported under the name the object has in the scene, Herd, not under the template's.
    objects.push_back({{"template", "Crowd"},
                       {"name", "Herd"},
                       {"overrides", {{"CrowdController", {{"crowdFollowObject", nullptr}, {"debugOrigin", "Floor"}}}}}});
    EXPECT_EQ(Problems(objects), std::vector<std::string>{"level.json: Herd: CrowdController.crowdFollowObject: not set"});
}

TEST_F(SceneChecksTest, ATemplateFileResolvesFromItsRootAndSkipsWholeSceneChecks) {
    // The floor is the thing's own child here, and there is no camera at all.
    json thing = SoundScene()[0];
    // Appended as the third child, so Body and Holder keep the indices that the checks use.
    thing["children"].push_back({{"name", "Floor"}, {"layer", "Ground"}});
    thing["components"][0]["target"] = "Floor";
    // A dot means the root itself. It can serve as spare, which asks for no particular layer.
    thing["components"][0]["spare"] = ".";
    Scene scene("Thing", project);
    std::vector<std::string> problems;
    EXPECT_TRUE(loader.BuildTemplateFile(thing, "Thing.json", scene, problems));
    // False leaves out the whole-scene checks, so the absent camera is no problem.
    for (std::string& p : checker.Check(scene, "Thing.json", false)) problems.push_back(std::move(p));
    scene.Unload();
    EXPECT_EQ(problems, std::vector<std::string>{});

    // In a level, paths start at the top of the scene, so the same objects need the name of Thing
    // in front.
    thing["components"][0]["target"] = "Thing/Floor";
    thing["components"][0]["spare"] = "Thing";
    EXPECT_EQ(Problems(json::array({thing})), std::vector<std::string>{"level.json: Thing: Checked: no camera"});
}

}  // namespace
}  // namespace herd::test
