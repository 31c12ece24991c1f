#include <fstream>

#include <gtest/gtest.h>

#include "platform/render/Camera.h"
#include "platform/render/Display.h"
#include "platform/runtime/JsonFile.h"
#include "platform/scene/Scene.h"
#include "support/TestGame.h"

namespace herd::test {
namespace {

class HeadlessRenderTest : public GameTest {
protected:
    void SetUp() override {
        std::string error;
        display = Display::Open(DisplayOptions{{540, 960}, true, false, "test"}, error);
        if (!display) GTEST_SKIP() << "no GL context can be made here: " << error;
        game.GetRuntime().SetScreenSize(glm::vec2(display->Size()));
    }
    void LoadShowcase() {
        nlohmann::json doc;
        std::string error;
        ASSERT_TRUE(ReadJsonFile(AssetsDir() / "scenes/samples/render_showcase.json", doc, error)) << error;
        game.LoadScene(doc, "render_showcase.json");
    }
    FrameImage RenderFrame() {
        last = display->Draw(game.CurrentScene());
        return display->Capture();
    }

    TestGame game;
    std::unique_ptr<Display> display;
    RenderStats last;
};

TEST_F(HeadlessRenderTest, ShowcaseFrame) {
    LoadShowcase();
    game.Frames(5);
    FrameImage image = RenderFrame();
    ASSERT_EQ(image.width, 540);
    std::string error;
    WritePng(image, "/tmp/showcase.png", error);
    std::printf("draws %d tris %lld renderer %s\n", last.drawCalls, last.triangles, display->RendererName().c_str());
}

}  // namespace
}  // namespace herd::test
