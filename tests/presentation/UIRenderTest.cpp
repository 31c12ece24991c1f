#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/EventManager.h"
#include "level/EndLevelManager.h"
#include "platform/ui/Canvas.h"
#include "presentation/UIFixture.h"
#include "support/PictureTest.h"

namespace herd::test {
namespace {

// A text the screen should show: its element (a screen text, or a button's label)
// and what it reads.
struct Reading {
    std::string path;
    std::string text;
};

class UIRenderTest : public PictureTest {
protected:
    void SetUp() override {
        PictureTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        game.Settings().SetInt("Coins", 100);
        game.LoadScene(ScreensLevel(12));
        ASSERT_FALSE(game.GetRuntime().Failed()) << game.GetRuntime().Failure();
    }

    FrameImage Picture(const std::string& name) {
        display->Draw(game.CurrentScene());
        FrameImage image = display->Capture();
        if (const char* keep = std::getenv("HERDLINE_KEEP_PICTURES")) {
            std::string error;
            EXPECT_TRUE(WritePng(image, std::string(keep) + "/" + name + ".png", error)) << error;
        }
        return image;
    }

    // The element's text, its colour and its rectangle on the screen.
    struct Element {
        std::string text;
        Color color;
        ScreenRect rect;
    };
    Element ElementAt(const std::string& path) {
        SceneObject& object = *game.CurrentScene().Find(path);
        if (auto* text = object.GetComponent<ScreenText>()) return {text->Text(), text->GetColor(), text->Rect(screen)};
        // A button's label: one line across its middle.
        auto* button = object.GetComponent<Button>();
        ScreenRect band = button->Rect(screen);
        const float half = button->fontSize * button->GetCanvas()->Scale(screen) * 0.5f;
        band.min.y = band.Center().y - half;
        band.max.y = band.min.y + 2.0f * half;
        return {button->label, button->labelColor, band};
    }
    void ExpectShows(const FrameImage& image, const std::vector<Reading>& readings,
                     const std::vector<std::string>& absent) {
        for (const Reading& r : readings) {
            SCOPED_TRACE(r.path);
            Element e = ElementAt(r.path);
            EXPECT_EQ(e.text, r.text);
            EXPECT_GT(CountNear(image, e.rect, e.color), 60) << "letters in its colour";
        }
        // The texts of screens that are not up leave no letters in their place.
        for (const std::string& path : absent) {
            Element hidden = ElementAt(path);
            EXPECT_LT(CountNear(image, hidden.rect, hidden.color), 10) << path << " is not shown";
        }
    }
};

TEST_F(UIRenderTest, ThePreGameScreenSaysHowToStart) {
    game.Frame();
    FrameImage image = Picture("pre_game");
    ExpectShows(image,
                {{kStartButton, "TAP TO START"},
                 {kPreGame + "/Tutorial", "DRAW LINES TO GUIDE THE CROWD"},
                 {kRestartButton, "RESTART"}},
                {kWinScreen + "/Title"});
}

TEST_F(UIRenderTest, TheWinScreenShowsTheCoinsItPays) {
    ClickOn(game, kStartButton);
    EndLevelManager::Instance->SetTotalMultiplierEarned(1.5f);
    EventManager::EndLevelPreparationsEndEvent();
    EventManager::WinEvent();
    game.Frames(130);  // the camera has reached the closing view and the total has counted up
    FrameImage image = Picture("win");
    ExpectShows(image,
                {{kWinScreen + "/Title", "LEVEL COMPLETE"},
                 {kResultPanel + "/EarnedCoins", "12"},
                 {kResultPanel + "/Multiplier", "x1.5"},
                 {kResultPanel + "/Result", "18"},
                 {kTotalCoinText, "118"},
                 {kNextLevelButton, "NEXT LEVEL"}},
                {kLoseScreen + "/Title", kStartButton});
}

TEST_F(UIRenderTest, TheLoseScreenOffersARetry) {
    ClickOn(game, kStartButton);
    EventManager::LoseEvent();
    game.Frames(70);
    FrameImage image = Picture("lose");
    ExpectShows(image, {{kLoseScreen + "/Title", "LEVEL FAILED"}, {kRetryButton, "RETRY"}, {kRestartButton, "RESTART"}},
                {kWinScreen + "/Title", kStartButton});
}

// The mean brightness of a row of points across the top band, between the restart
// button and the coins panel, and of one across the middle of the picture.
float Brightness(const FrameImage& image, int y) {
    float sum = 0.0f;
    int n = 0;
    for (int x = 170; x <= 350; x += 10, ++n) {
        const Color c = image.At({x, y});
        sum += (c.r + c.g + c.b) / 3.0f;
    }
    return sum / static_cast<float>(n);
}

TEST_F(UIRenderTest, TheEndScreensShadeTheWholePictureButNotTheTopBar) {
    struct Case {
        const char* what;
        std::function<void()> end;
        float most;  // of the brightness before, after the shade
    };
    const Case cases[] = {
        {"win", [] { EventManager::WinEvent(); }, 0.5f},
        {"lose", [] { EventManager::LoseEvent(); }, 0.6f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        game.LoadScene(ScreensLevel(12));
        ClickOn(game, kStartButton);
        game.Frames(5);
        const FrameImage before = Picture(std::string(c.what) + "_before");
        c.end();
        game.Frames(2);
        const FrameImage after = Picture(std::string(c.what) + "_shaded");
        for (int y : {948, 875, 200, 40}) {
            SCOPED_TRACE(::testing::Message() << "row " << y);
            EXPECT_LT(Brightness(after, y), Brightness(before, y) * c.most) << "dimmed";
        }
        // The top bar stays readable over the shade: its restart label keeps its white.
        Element restart = ElementAt(kRestartButton);
        EXPECT_GT(CountNear(after, restart.rect, restart.color), 60);
    }
}

}  // namespace
}  // namespace herd::test
