/*
 * Checks the marker that passes a scene object's position to a material parameter, first as data
 * and then in a running level. The data test builds tiny scenes through the loader and the scene
 * checker and gathers the problems of both in one list. The level test opens the real game assets,
 * runs frames and reads the parameter back from the Ground material, also after the level has
 * gone.
 */
#include <gtest/gtest.h>

#include "app/GameHost.h"
#include "core/EventManager.h"
#include "platform/render/FollowMarker.h"
#include "platform/render/MaterialLibrary.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneChecks.h"
#include "platform/scene/SceneLoader.h"
#include "support/TestGame.h"

namespace herd::test {
namespace {

using nlohmann::json;

class FollowMarkerTest : public GameTest {
protected:
    FollowMarkerTest() : project(GameProject()), loader(project, Filled(registry)), checker(loader, project) {}
    // Registers the components and hands the same registry back, so that it is filled inside the
    // constructor's initializer list before the loader gets it.
    static ComponentRegistry& Filled(ComponentRegistry& r) {
        RegisterAllComponents(r);
        return r;
    }
    // Starts from a valid marker and lays the given fields over it. A null replaces the value
    // instead of removing the key, and "{}" leaves the marker valid.
    static json Marker(const char* fields) {
        json component = {{"type", "FollowMarker"}, {"target", "Point"}, {"material", "Ground"},
                          {"parameter", "crowdPoint"}};
        component.update(json::parse(fields));
        return json::array({{{"name", "Point"}, {"position", {1, 0, 4}}},
                            {{"name", "Marker"}, {"components", {component}}}});
    }
    // Returns the loader's errors followed by the checker's problems, so a case cannot pass by
    // being reported in only one place or be counted twice unnoticed. The scene is unloaded before
    // it goes out of scope.
    std::vector<std::string> Problems(const json& objects) {
        Scene scene("Check", project);
        std::vector<std::string> problems;
        loader.Build({{"name", "Check"}, {"objects", objects}}, "level.json", scene, problems);
        for (std::string& p : checker.Check(scene, "level.json", true)) problems.push_back(std::move(p));
        scene.Unload();
        return problems;
    }
    // Looks the material up through the fixture's own project. The level test depends on this
    // being the same Material the running game writes to.
    std::shared_ptr<Material> Ground() {
        std::string error;
        return MaterialLibrary::ForProject(project, error)->Find("Ground");
    }

    // Members are built in this order: the registry has to exist before Filled runs, and the
    // loader before the checker that takes it.
    ComponentRegistry registry;
    Project project;
    SceneLoader loader;
    SceneChecker checker;
};

TEST_F(FollowMarkerTest, ChecksNameWhatItReadsAndAMaterialThatShowsTheParameter) {
    EXPECT_TRUE(Problems(Marker("{}")).empty());
    const struct {
        const char* fields;
        const char* problem;
    } cases[] = {
        {R"({"target": null})", "level.json: Marker: FollowMarker.target: not set"},
        {R"({"material": null})", "level.json: Marker: FollowMarker.material: not set"},
        {R"({"parameter": ""})", "level.json: Marker: FollowMarker.parameter: not set"},
        {R"({"parameter": "elsewhere"})",
         "level.json: Marker: FollowMarker: material \"Ground\" shows no highlight at \"elsewhere\""},
        {R"({"material": "Person"})", "level.json: Marker: FollowMarker: material \"Person\" shows no highlight"},
    };
    for (const auto& c : cases) {
        auto problems = Problems(Marker(c.fields));
        // Exactly one problem per case: a single wrong field must not set off further reports.
        ASSERT_EQ(problems.size(), 1u) << c.fields;
        EXPECT_TRUE(problems[0].starts_with(c.problem)) << problems[0];
    }
}

TEST_F(FollowMarkerTest, TheMarkerFollowsTheCrowdInALevelAndPassesItsPlaceToTheGround) {
    TempDir data;
    std::string error;
    auto host = GameHost::Open(AssetsDir(), data.Path(), error);
    ASSERT_TRUE(host && host->Start({{}, 1}, error)) << error;
    Runtime& runtime = host->GetRuntime();
    // Without the parameter this gives a point far from any expected place, so the comparison with
    // expected() fails instead of reading through null.
    auto place = [&] {
        const glm::vec3* at = Ground()->FindVector("crowdPoint");
        return at ? *at : glm::vec3(-999);
    };
    // Looks everything up again on each call, so the result belongs to the scene and the frame of
    // that moment.
    auto expected = [&] {
        Scene& scene = runtime.CurrentScene();
        auto& marker = *scene.Find("Kit/GroundMarker")->GetComponent<FollowMarker>();
        return scene.Find("Kit/FollowPoint")->GetTransform().Position() + marker.offset;
    };
    runtime.Frame(1.0 / 60);
    EventManager::GameStartEvent();
    glm::vec3 start = place();
    // 180 frames at 1/60 s are three seconds of play, in which the point must move more than 5
    // units along z.
    for (int i = 0; i < 180; ++i) runtime.Frame(1.0 / 60);
    glm::vec3 later = place();
    EXPECT_LT(glm::distance(later, expected()), 1e-4f) << "the ground's point is the follow point plus the offset";
    EXPECT_GT(later.z - start.z, 5.0f) << "it ran along with the crowd";
    glm::vec3 crowd = runtime.CurrentScene().Find("PlayerCrowd")->GetTransform().Position();
    // Leaves height out: only the distance on the ground matters for the patch.
    EXPECT_LT(glm::distance(glm::vec2(later.x, later.z), glm::vec2(crowd.x, crowd.z)), 4.0f)
        << "the patch stays around the crowd";

    // Closes the game and its level. The material outlives them, so the marker has to clear its
    // parameter on the way out or the patch would stay on the ground of the next level.
    host.reset();
    EXPECT_EQ(Ground()->FindVector("crowdPoint"), nullptr) << "a level that is gone leaves no patch behind";
}

}  // namespace
}  // namespace herd::test
