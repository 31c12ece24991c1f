/*
 * Checks how a camera maps world points to the screen and back, which camera counts as the main
 * one, and how a scene keeps its list of cameras in order. The tests load small scenes from JSON
 * through TestGame and look objects up by name or path. The projection tests pass a fixed 540 by
 * 960 screen into the camera. The last test builds its hierarchy partly in code, changes it step
 * by step and compares the list with a full walk after each change.
 */
#include <gtest/gtest.h>

#include "platform/render/Camera.h"
#include "platform/scene/Scene.h"
#include "support/TestGame.h"

namespace herd::test {
namespace {

using nlohmann::json;

class CameraTest : public GameTest {
protected:
    // Loads a scene whose one object carries the camera and returns the component inside the
    // current scene. Position and rotation come as JSON arrays, the rotation in degrees.
    Camera& LoadCamera(const json& position, const json& rotation) {
        game.LoadScene({{"name", "Cam"},
                        {"objects",
                         {{{"name", "Camera"},
                           {"position", position},
                           {"rotation", rotation},
                           {"components", {{{"type", "Camera"}, {"fieldOfView", 60}}}}}}}});
        return *game.CurrentScene().Find("Camera")->GetComponent<Camera>();
    }

    TestGame game;
    const glm::vec2 screen{540.0f, 960.0f};
};

TEST_F(CameraTest, WorldXIsOnTheRightAndYOnTopWithTheOriginBottomLeft) {
    // Without rotation the camera looks along +z, so a point straight ahead lands on the middle of
    // the screen: 540 / 2 = 270 and 960 / 2 = 480.
    Camera& camera = LoadCamera({0, 0, 0}, {0, 0, 0});
    glm::vec3 ahead = camera.WorldToScreenPoint({0, 0, 10}, screen);
    EXPECT_NEAR(ahead.x, 270.0f, 1e-3f);
    EXPECT_NEAR(ahead.y, 480.0f, 1e-3f);
    EXPECT_NEAR(ahead.z, 10.0f, 1e-4f) << "depth along the view axis";
    EXPECT_GT(camera.WorldToScreenPoint({2, 0, 10}, screen).x, 270.0f);
    EXPECT_GT(camera.WorldToScreenPoint({0, 2, 10}, screen).y, 480.0f);
    EXPECT_LT(camera.WorldToScreenPoint({-2, -2, 10}, screen).x, 270.0f);
    // The top of the 60-degree view at distance 10 is tan(30) * 10 above the axis.
    EXPECT_NEAR(camera.WorldToScreenPoint({0, std::tan(glm::radians(30.0f)) * 10.0f, 10}, screen).y, 960.0f, 0.01f);
}

TEST_F(CameraTest, ScreenPointToRayAndWorldToScreenPointRoundTrip) {
    // The camera stands 8 above the ground and is pitched 30 degrees down. The middle ray
    // therefore meets the ground after 8 / sin(30) = 16 units, at about z = -10 + 13.86 = 3.86.
    Camera& camera = LoadCamera({0, 8, -10}, {30, 0, 0});
    for (glm::vec2 pixel : {glm::vec2(0, 0), glm::vec2(270, 480), glm::vec2(500, 100), glm::vec2(40, 900)}) {
        Ray ray = camera.ScreenPointToRay(pixel, screen);
        // A direction of length one makes the distances below plain world units along the ray.
        EXPECT_NEAR(glm::length(ray.direction), 1.0f, 1e-5f);
        // Points near and far on one ray must land on the same pixel. A single distance would not
        // notice a ray that starts or points slightly wrong.
        for (float distance : {1.0f, 20.0f}) {
            glm::vec3 back = camera.WorldToScreenPoint(ray.origin + ray.direction * distance, screen);
            EXPECT_NEAR(back.x, pixel.x, 0.05f) << distance;
            EXPECT_NEAR(back.y, pixel.y, 0.05f) << distance;
        }
    }
    // Looking down the track: the bottom of the screen meets the ground nearer than the middle.
    auto groundHit = [&](glm::vec2 p) {
        Ray r = camera.ScreenPointToRay(p, screen);
        // Solves origin.y + t * direction.y = 0 for t. The ray must point down: with a 60-degree
        // view pitched by 30, the top edge of the screen looks level and has no hit, so the pixels
        // below stay at or under the middle.
        return r.origin + r.direction * (-r.origin.y / r.direction.y);
    };
    EXPECT_LT(groundHit({270, 100}).z, groundHit({270, 480}).z);
    EXPECT_GT(groundHit({500, 480}).x, 0.0f) << "the right of the screen is world +x";
}

TEST_F(CameraTest, MainCameraPrefersIsMainThenTheTagThenTheFirst) {
    struct Case {
        const char* what;
        json objects;
        const char* expected;
    };
    // Describes one camera object. The defaults give an active object with a tag that does not
    // mark it as main, so each case spells out only what matters to it.
    auto cam = [](const char* name, bool isMain, const char* tag = "Untagged", bool active = true) {
        return json{{"name", name},
                    {"tag", tag},
                    {"active", active},
                    {"components", {{{"type", "Camera"}, {"isMain", isMain}}}}};
    };
    // In the third case A has isMain but is inactive, so it must be passed over. B and C are then
    // equal and the earlier one wins.
    const Case cases[] = {
        {"isMain wins", {cam("A", false, "MainCamera"), cam("B", true)}, "B"},
        {"then the tag", {cam("A", false), cam("B", false, "MainCamera")}, "B"},
        {"then the first active", {cam("A", true, "Untagged", false), cam("B", false), cam("C", false)}, "B"},
    };
    for (const Case& c : cases) {
        game.LoadScene({{"name", "Cams"}, {"objects", c.objects}});
        Camera* main = Camera::Main(game.CurrentScene());
        ASSERT_NE(main, nullptr) << c.what;
        EXPECT_EQ(main->Object().Name(), c.expected) << c.what;
    }
    // A scene without cameras gives null rather than an error, so callers have to check.
    game.LoadScene({{"name", "None"}, {"objects", json::array()}});
    EXPECT_EQ(Camera::Main(game.CurrentScene()), nullptr);
}

// The scene lists its cameras instead of walking every object each frame: the list must
// give what the walk gives, in the walk's order, through every change of the hierarchy.
TEST_F(CameraTest, ListedCamerasFollowTheSceneWalkThroughHierarchyChanges) {
    // json::array spells the lists out, so that a single child or component stays an array of one.
    const json first = {{"name", "First"}, {"children", json::array({json{{"name", "Holder"}}})}};
    const json second = {{"name", "Second"}, {"components", json::array({json{{"type", "Camera"}}})}};
    game.LoadScene({{"name", "Cams"}, {"objects", json::array({first, second})}});
    Scene& scene = game.CurrentScene();
    SceneObject& firstObject = *scene.Find("First");
    SceneObject& holder = *scene.Find("First/Holder");
    // Made after Second's camera but placed before it in the walk.
    SceneObject& early = scene.CreateObject("Early", &holder);
    early.Attach(std::make_unique<Camera>());
    SceneObject& late = scene.CreateObject("Late");
    Camera& lateCamera = static_cast<Camera&>(late.Attach(std::make_unique<Camera>()));
    SceneObject& twin = scene.CreateObject("Twin", &firstObject);
    // Two cameras on one object: the list must hold both, next to each other, as the walk does.
    twin.Attach(std::make_unique<Camera>());
    twin.Attach(std::make_unique<Camera>());

    auto names = [](const std::vector<Camera*>& cameras) {
        std::vector<std::string> out;
        for (Camera* c : cameras) out.push_back(c->Object().Name());
        return out;
    };
    auto expectSameAsWalk = [&](const char* after) {
        // Compares the pointers, so both the same cameras and the same order are required.
        EXPECT_EQ(scene.FindAllListed<Camera>(), scene.FindAll<Camera>()) << after;
        // Works out the main camera by the last rule only, the first that is enabled and active.
        // This matches Camera::Main only while no usable camera has isMain or the main tag.
        Camera* walked = nullptr;
        for (Camera* c : scene.FindAll<Camera>())
            if (c->Enabled() && c->IsActive() && !walked) walked = c;
        EXPECT_EQ(Camera::Main(scene), walked) << after;
    };
    expectSameAsWalk("made out of order");
    // The order of creation was Second, Early, Late, Twin. The walk goes through First and all
    // below it before it reaches Second, and that order must come out.
    EXPECT_EQ(names(scene.FindAllListed<Camera>()),
              (std::vector<std::string>{"Early", "Twin", "Twin", "Second", "Late"}));
    late.GetTransform().SetParent(&holder.GetTransform());
    expectSameAsWalk("a root moved under another");
    holder.SetActive(false);
    expectSameAsWalk("a parent deactivated");
    holder.SetActive(true);
    scene.Find("Second")->GetComponent<Camera>()->SetEnabled(false);
    expectSameAsWalk("one disabled");
    // List and walk are compared right after Destroy and again after the next frame, because the
    // object is freed only in between.
    early.Destroy();
    expectSameAsWalk("one destroyed");
    game.Frame();
    expectSameAsWalk("the destroyed one freed");
    // From here the rule in expectSameAsWalk no longer covers this camera. It sits below First by
    // now and goes with it, so lateCamera must not be used after that.
    lateCamera.isMain = true;
    EXPECT_EQ(Camera::Main(scene), &lateCamera);
    firstObject.Destroy();
    game.Frame();
    // Second is the one camera left and was disabled above. It stays listed, but both ways of
    // finding a main camera give null.
    expectSameAsWalk("a subtree destroyed");
    EXPECT_EQ(names(scene.FindAllListed<Camera>()), (std::vector<std::string>{"Second"}));
}

}  // namespace
}  // namespace herd::test
