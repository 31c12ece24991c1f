/*
 * Plays a recorded input script into the drawing sample, then checks single pixels of the rendered
 * picture against what the scene holds. SetUp leaves the game at the moment to be drawn. The test
 * captures one frame, projects world positions to pixels, and counts the pixels near them that
 * match a material's colour. A second capture with the label hidden shows which pixels the count
 * text covers.
 */
#include <gtest/gtest.h>

#include "crowd/CrowdController.h"
#include "drawing/WallPiece.h"
#include "platform/physics/RigidBody.h"
#include "platform/render/Camera.h"
#include "platform/render/MaterialLibrary.h"
#include "platform/render/Renderer.h"
#include "platform/render/TextLabel.h"
#include "platform/data/JsonFile.h"
#include "platform/scene/Scene.h"
#include "support/PictureTest.h"
#include "support/TestGame.h"
#include "tools/InputScript.h"

namespace herd::test {
namespace {

// The drawing sample 2 s in, with its input script, rendered headless at 540 x 960.
class DrawingFrameTest : public PictureTest {
protected:
    void SetUp() override {
        PictureTest::SetUp();
        // A skip or fatal failure in the base SetUp only returns from that function, so it has to
        // be checked again here.
        if (IsSkipped() || HasFatalFailure()) return;
        nlohmann::json doc;
        std::string error;
        ASSERT_TRUE(ReadJsonFile(AssetsDir() / "scenes/samples/drawing.json", doc, error)) << error;
        auto script = InputScript::Load(AssetsDir() / "scenes/samples/drawing_input.json", error);
        ASSERT_TRUE(script) << error;
        game.GetRuntime().LoadSceneData(doc, "drawing.json");
        // Input is fed before the frame that consumes it; frames 0 to 119 make the 2 s.
        for (long long frame = 0; frame < 120; ++frame) {
            ASSERT_TRUE(script->Feed(game.GetRuntime(), frame, error)) << error;
            game.Frame();
        }
    }
    glm::ivec2 OnScreen(glm::vec3 world) {
        glm::vec3 p = Camera::Main(game.CurrentScene())->WorldToScreenPoint(world, screen);
        return glm::ivec2(glm::round(glm::vec2(p)));
    }
    Color MaterialColor(const char* name) {
        std::string error;
        return MaterialLibrary::ForProject(game.GetProject(), error)->Find(name)->color;
    }
};

TEST_F(DrawingFrameTest, ShowsGroundCrowdDrawnWallAndCountWithWorldXOnTheRight) {
    Scene& scene = game.CurrentScene();
    display->Draw(scene);
    FrameImage image = display->Capture();

    // A reach of 40 gives a square of 81 x 81 = 6561 pixels, of which more than 5904 must match.
    EXPECT_GT(CountLookingLike(image, {270, 120}, 40, MaterialColor("Ground")), 81 * 81 * 9 / 10)
        << "the ground fills the lower middle";

    auto& crowd = *scene.Find("PlayerCrowd")->GetComponent<CrowdController>();
    glm::ivec2 centre = OnScreen(crowd.cameraFollowOrigin + glm::vec3(0, 0.5f, 0));
    EXPECT_GT(CountLookingLike(image, centre, 40, MaterialColor("Person")), 81 * 81 / 8)
        << "persons around " << centre.x << ", " << centre.y;

    WallPiece* standing = nullptr;
    // With several pieces standing, the last one found is used.
    for (WallPiece* piece : scene.FindAll<WallPiece>())
        if (piece->IsStanding()) standing = piece;
    ASSERT_NE(standing, nullptr) << "the script's wall still stands 2 s in";
    const glm::vec3 wallBase = standing->GetTransform().Position();
    glm::ivec2 wall = OnScreen(wallBase + glm::vec3(0, 0.6f, 0));
    EXPECT_GT(wallBase.x, 0.5f);
    EXPECT_GT(wall.x, centre.x) << "a wall at larger world x lies further right on the screen";
    const Color wallColour = standing->Object().GetComponentInChildren<MeshRenderer>()->MaterialColor();
    EXPECT_GT(CountLookingLike(image, wall, 4, wallColour), 9 * 9 / 3) << "drawn where the script drew it";

    auto& label = *crowd.CrowdInfoText();
    glm::ivec2 text = OnScreen(label.GetTransform().Position());
    // No game frame runs between the two captures, so the label's opacity is the only thing the
    // test changes. The window compared is 61 x 41 = 2501 pixels.
    label.SetOpacity(0.0f);
    display->Draw(scene);
    FrameImage without = display->Capture();
    int changed = 0;
    for (int y = text.y - 20; y <= text.y + 20; ++y)
        for (int x = text.x - 30; x <= text.x + 30; ++x) changed += image.At({x, y}) == without.At({x, y}) ? 0 : 1;
    EXPECT_GT(changed, 200) << "the count is drawn";
}

}  // namespace
}  // namespace herd::test
