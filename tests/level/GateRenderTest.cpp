/*
 * Renders the gates sample and samples pixels to check that the four gates show white numbers and
 * signs on a green or red panel. LoadFourGates edits the scene's json before loading it, and the
 * picture is captured only after the fade has run, since the gates start transparent.
 * ScreenPointOf turns a spot on an object into the pixel to test, using the main camera of the
 * loaded scene.
 */
#include <gtest/gtest.h>

#include "platform/render/Camera.h"
#include "platform/data/JsonFile.h"
#include "platform/scene/Scene.h"
#include "support/PictureTest.h"
#include "support/TestGame.h"

namespace herd::test {
namespace {

using nlohmann::json;

class GateRenderTest : public PictureTest {
protected:
    // The gates sample with its four gates drawn up close behind one another and
    // shown from the start, so one picture holds them all.
    void LoadFourGates() {
        json doc;
        std::string error;
        ASSERT_TRUE(ReadJsonFile(AssetsDir() / "scenes/samples/gates.json", doc, error)) << error;
        float z = 12.0f;
        for (json& o : doc["objects"]) {
            // Objects without a template yield an empty string and are skipped.
            if (!o.value("template", "").ends_with("Gate")) continue;
            o["position"] = {0, 0, z};
            // The four gates stand at z 12, 20, 28 and 36; a distance of 200 reaches them all, so
            // their fades begin together at the start.
            o["overrides"]["Gate"]["minTextVisibilityDistance"] = 200;
            z += 8.0f;
        }
        game.LoadScene(doc, "gates.json");
        ASSERT_FALSE(game.GetRuntime().Failed()) << game.GetRuntime().Failure();
    }
    glm::ivec2 ScreenPointOf(const std::string& path, glm::vec3 localPoint = glm::vec3(0)) {
        SceneObject* object = game.CurrentScene().Find(path);
        glm::vec3 world = object->GetTransform().TransformPoint(localPoint);
        glm::vec3 p = Camera::Main(game.CurrentScene())->WorldToScreenPoint(world, screen);
        return glm::ivec2(glm::round(glm::vec2(p)));
    }
};

struct Shown {
    const char* gate;
    const char* sign;
    bool positive;  // green panel, else red
};

TEST_F(GateRenderTest, TheFourGatesShowTheirSignsNumbersAndColours) {
    LoadFourGates();
    game.Frames(75);  // the fade is over
    display->Draw(game.CurrentScene());
    FrameImage image = display->Capture();
    ASSERT_EQ(image.width, 540);
    // With the variable unset getenv returns null and no file is written; otherwise its value is
    // the directory for the picture.
    if (const char* keep = std::getenv("HERDLINE_KEEP_PICTURES")) {
        std::string error;
        EXPECT_TRUE(WritePng(image, std::string(keep) + "/four_gates.png", error)) << error;
    }
    const Shown gates[] = {{"AddGate", "Add", true},
                           {"MultiplyGate", "Multiply", true},
                           {"SubtractGate", "Subtract", false},
                           {"DivideGate", "Divide", false}};
    for (const Shown& g : gates) {
        SCOPED_TRACE(g.gate);
        const std::string gate = g.gate;
        EXPECT_GT(CountWhite(image, ScreenPointOf(gate + "/Label"), 14), 40) << "white digits";
        EXPECT_GT(CountWhite(image, ScreenPointOf(gate + "/Signs/" + g.sign), 8), 15) << "a white sign";
        // The panel away from sign and number, over the track.
        const Color panel = image.At(ScreenPointOf(gate + "/Panel", {-4.0f, 0.0f, 0.0f}));
        if (g.positive)
            EXPECT_GT(panel.g, panel.r + 0.1f);
        else
            EXPECT_GT(panel.r, panel.g + 0.1f);
    }
}

}  // namespace
}  // namespace herd::test
