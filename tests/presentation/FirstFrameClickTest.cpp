#include <gtest/gtest.h>

#include "level/EndLevelFixture.h"
#include "platform/input/Pointer.h"
#include "presentation/UIFixture.h"

namespace herd::test {
namespace {

// A slow first frame (a window under a sanitizer) can sample a whole click, press and
// release, in the frame that makes the level current. The level's start connects the
// start button's listener; the click must find it.
TEST(FirstFrameClick, AClickSampledInTheLevelsFirstFrameStartsPlay) {
    TestGame game;
    EventNames events;
    game.GetRuntime().LoadSceneData(ScreensLevel(12), "level.json");
    // The start button's middle on the default 1080 x 1920 screen (offset 0, -560).
    Pointer& pointer = game.GetRuntime().GetPointer();
    pointer.QueueDown({540, 400});
    pointer.QueueUp();
    game.Frame();
    EXPECT_EQ(events.Count("OnSceneStart"), 1);
    EXPECT_EQ(events.Count("OnGameStart"), 1) << "the click reached the start button's game listener";
}

}  // namespace
}  // namespace herd::test
