// Persons near the camera get the near figure, distant ones the far figure, near ones that
// stand small on the screen the mid figure, and the shadow map always the coarser shadow
// figure; drawn headless on the software rasteriser.
#include <gtest/gtest.h>

#include "platform/render/Camera.h"
#include "platform/render/DrawList.h"
#include "platform/render/MeshBuilder.h"
#include "platform/scene/Scene.h"
#include "support/Pictures.h"
#include "support/TestGame.h"

namespace herd::test {
namespace {

using nlohmann::json;

json CameraObject(float fieldOfView = 60.0f) {
    return {{"name", "Camera"}, {"position", {0, 2, 0}}, {"components", {{{"type", "Camera"}, {"fieldOfView", fieldOfView}}}}};
}

json Person(glm::vec3 at, float scale) {
    return {{"name", "Person"},
            {"position", {at.x, at.y, at.z}},
            {"scale", {scale, scale, scale}},
            {"components", {{{"type", "Animator"}}, {{"type", "SkinnedMeshRenderer"}, {"material", "Person"}, {"blobShadow", false}}}}};
}

// A lit ground before the camera with the given persons on it.
json PersonsScene(const std::vector<json>& persons, float fieldOfView = 60.0f) {
    json objects = json::array({CameraObject(fieldOfView),
                                {{"name", "Sun"}, {"rotation", {50, 30, 0}}, {"components", {{{"type", "DirectionalLight"}}}}},
                                {{"name", "Ground"},
                                 {"position", {0, 0, 40}},
                                 {"scale", {2, 1, 10}},
                                 {"components", {{{"type", "MeshRenderer"}, {"mesh", "Plane"}, {"material", "Ground"}}}}}});
    for (const json& p : persons) objects.push_back(p);
    return {{"name", "Persons"}, {"objects", objects}};
}

// `count` persons of size 0.6 in rows of 25, from 5 m to 140 m before the camera.
json Crowd(int count) {
    std::vector<json> persons;
    int rows = (count + 24) / 25;
    for (int i = 0; i < count; ++i) {
        float z = rows > 1 ? 5.0f + 135.0f * static_cast<float>(i / 25) / static_cast<float>(rows - 1)
                           : 5.0f + 15.0f * static_cast<float>(i);
        persons.push_back(Person({(i % 25) * 0.5f - 6.0f, 0, z}, 0.6f));
    }
    return PersonsScene(persons);
}

int CountIn(const DrawList& list, MeshKind kind) {
    int n = 0;
    for (const MeshBatch& b : list.opaque)
        if (b.mesh == kind) n += static_cast<int>(b.instances.size());
    return n;
}

class PersonDetailTest : public GameTest {
protected:
    void SetUp() override {
        std::string why;
        display = OpenHeadless({270, 480}, why);
        if (!display && why.starts_with("FAIL")) FAIL() << why;
        if (!display) GTEST_SKIP() << "no GL context can be made here: " << why;
        game.GetRuntime().SetScreenSize({270, 480});
    }
    RenderStats Render(const json& scene, bool shadowMaps) {
        game.LoadScene(scene);
        RenderSettings settings;
        settings.shadows.enabled = shadowMaps;
        settings.shadows.resolution = 512;
        display->SetRenderSettings(settings);
        return display->Draw(game.CurrentScene());
    }
    // What one person adds to a frame of the ground alone.
    long long TrianglesOfOnePerson(glm::vec3 at, bool shadowMaps) {
        long long ground = Render(PersonsScene({}), shadowMaps).triangles;
        return Render(PersonsScene({Person(at, 0.6f)}), shadowMaps).triangles - ground;
    }

    TestGame game;
    std::unique_ptr<Display> display;
};

// On the 1920-pixel-high screen the game lays out for, the figure follows the distance in
// the person's own size; a lower screen or a wider view makes a person smaller on the
// screen, and a near one that is as small as a far one there takes the mid figure.
TEST_F(PersonDetailTest, ThePersonsDetailFollowsItsHeightOnTheScreen) {
    struct Case {
        float screenHeight, fieldOfView, distance, scale;
        MeshKind expected;
    };
    const Case cases[] = {
        {1920, 60, 20, 1.0f, MeshKind::Person},
        {1920, 60, kPersonFarDistance - 5, 1.0f, MeshKind::Person},
        {1920, 60, kPersonFarDistance + 5, 1.0f, MeshKind::PersonFar},
        {1920, 60, 40, 0.5f, MeshKind::PersonFar},
        {1920, 60, 100, 2.0f, MeshKind::Person},
        {960, 60, 25, 1.0f, MeshKind::Person},    // half the screen: mid beyond 30 m
        {960, 60, 35, 1.0f, MeshKind::PersonMid},
        {960, 60, 14, 0.5f, MeshKind::Person},
        {960, 60, 20, 0.5f, MeshKind::PersonMid},
        {960, 60, kPersonFarDistance + 5, 1.0f, MeshKind::PersonFar},
        {480, 60, 12, 1.0f, MeshKind::Person},    // a quarter: mid beyond 15 m
        {480, 60, 20, 1.0f, MeshKind::PersonMid},
        {960, 30, 55, 1.0f, MeshKind::Person},    // a narrow view makes the person tall again
        {1920, 90, 30, 1.0f, MeshKind::Person},   // a wide one: mid beyond 34.6 m
        {1920, 90, 40, 1.0f, MeshKind::PersonMid},
    };
    for (const Case& c : cases) {
        game.LoadScene(PersonsScene({Person({0, 2, c.distance}, c.scale)}, c.fieldOfView));
        DrawList list = GatherDrawList(game.CurrentScene(), {c.screenHeight * 9.0f / 16.0f, c.screenHeight});
        EXPECT_EQ(CountIn(list, c.expected), 1) << "a person of size " << c.scale << " at " << c.distance << " m, "
                                                << c.fieldOfView << " degrees, " << c.screenHeight << " pixels high";
    }
}

// On this 480-pixel-high screen a person of size 0.6 is near within 9 m, mid to 36 m.
TEST_F(PersonDetailTest, ANearPersonHasAtMost250TrianglesAndAFarOneFewer) {
    long long near = TrianglesOfOnePerson({0, 0, 6}, false);
    long long mid = TrianglesOfOnePerson({0, 0, 20}, false);
    long long far = TrianglesOfOnePerson({0, 0, 80}, false);
    EXPECT_EQ(near, BuildPerson(PersonDetail::Near).TriangleCount());
    EXPECT_LE(near, 250);
    EXPECT_GT(near, 100) << "the near figure keeps its round shapes";
    EXPECT_EQ(mid, BuildPerson(PersonDetail::Mid).TriangleCount());
    EXPECT_LE(mid * 10, near * 7) << "the mid figure saves a third of the near one's triangles";
    EXPECT_GT(mid, far) << "the mid figure keeps the near one's limbs";
    EXPECT_EQ(far, BuildPerson(PersonDetail::Far).TriangleCount());
    EXPECT_LE(far * 10, near * 6) << "the far figure has well under the near one's triangles";
}

TEST_F(PersonDetailTest, TheShadowMapDrawsNearAndFarPersonsWithTheShadowFigure) {
    const int shadowFigure = BuildPerson(PersonDetail::Shadow).TriangleCount();
    EXPECT_LT(shadowFigure, BuildPerson(PersonDetail::Far).TriangleCount());
    for (float distance : {6.0f, 20.0f, 80.0f}) {
        long long withoutMaps = TrianglesOfOnePerson({0, 0, distance}, false);
        long long withMaps = TrianglesOfOnePerson({0, 0, distance}, true);
        EXPECT_EQ(withMaps - withoutMaps, shadowFigure) << "a person at " << distance << " m";
    }
}

TEST_F(PersonDetailTest, ACrowdOf10AndOneOf500TakeTheSameDrawCallsWithEveryFigure) {
    for (bool shadowMaps : {false, true}) {
        RenderStats ten = Render(Crowd(10), shadowMaps);
        DrawList tenList = GatherDrawList(game.CurrentScene(), {270, 480});
        RenderStats fiveHundred = Render(Crowd(500), shadowMaps);
        DrawList fiveHundredList = GatherDrawList(game.CurrentScene(), {270, 480});
        for (const DrawList* list : {&tenList, &fiveHundredList}) {
            EXPECT_GT(CountIn(*list, MeshKind::Person), 0);
            EXPECT_GT(CountIn(*list, MeshKind::PersonMid), 0) << "the crowd stands small on this screen beyond 9 m";
            EXPECT_GT(CountIn(*list, MeshKind::PersonFar), 0) << "the crowd reaches past the far distance";
        }
        EXPECT_EQ(CountIn(fiveHundredList, MeshKind::Person) + CountIn(fiveHundredList, MeshKind::PersonMid) +
                      CountIn(fiveHundredList, MeshKind::PersonFar),
                  500);
        EXPECT_EQ(ten.drawCalls, fiveHundred.drawCalls) << (shadowMaps ? "with" : "without") << " shadow maps";
    }
}

// The sun shines from behind the camera onto the person's front and onto a box of the
// person's material beside it: the torso's middle, seen head on, is lit as the box's face
// is, mirrored or not. Were the wrong side of the closed figure skipped, its unlit inside
// would show.
TEST_F(PersonDetailTest, ANearPersonShowsItsLitFrontAsABoxOfItsMaterialDoes) {
    for (float mirror : {1.0f, -1.0f}) {
        json scene = json::parse(R"({"name": "Front", "objects": [
            {"name": "Camera", "position": [0, 1.14, -3], "components": [{"type": "Camera", "fieldOfView": 40}]},
            {"name": "Sun", "components": [{"type": "DirectionalLight"}]},
            {"name": "Person", "position": [-0.6, 0, 0], "components": [{"type": "Animator"},
                {"type": "SkinnedMeshRenderer", "material": "Person", "blobShadow": false}]},
            {"name": "Box", "position": [0.6, 1.14, 0], "scale": [0.4, 0.4, 0.4],
             "components": [{"type": "MeshRenderer", "material": "Person"}]}
        ]})");
        scene["objects"][2]["scale"] = {mirror, 1, 1};
        game.LoadScene(scene);
        display->SetRenderSettings(RenderSettings{});
        display->Draw(game.CurrentScene());
        FrameImage image = display->Capture();
        auto at = [&](glm::vec3 world) {
            glm::vec3 p = herd::Camera::Main(game.CurrentScene())->WorldToScreenPoint(world, {270, 480});
            return image.At(glm::ivec2(glm::round(glm::vec2(p))));
        };
        Color torso = at({-0.6f, 1.14f, -0.23f});
        Color box = at({0.6f, 1.14f, -0.2f});
        EXPECT_NEAR(torso.r, box.r, 0.08f) << (mirror < 0 ? "mirrored" : "as built");
        EXPECT_NEAR(torso.g, box.g, 0.08f) << (mirror < 0 ? "mirrored" : "as built");
        EXPECT_NEAR(torso.b, box.b, 0.08f) << (mirror < 0 ? "mirrored" : "as built");
    }
}

}  // namespace
}  // namespace herd::test
