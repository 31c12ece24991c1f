#pragma once

#include <memory>
#include <string>

#include <glm/glm.hpp>

#include "support/Pictures.h"
#include "support/TestGame.h"

namespace herd::test {

// A drawing test's game on a headless 540x960 display. SetUp skips only where this
// machine cannot make a GL context at all; any other display problem fails. A
// fixture that does more in its SetUp calls this one first and returns when it
// skipped or failed.
class PictureTest : public GameTest {
protected:
    void SetUp() override {
        std::string why;
        display = OpenHeadless({540, 960}, why);
        if (!display && why.starts_with("FAIL")) FAIL() << why;
        if (!display) GTEST_SKIP() << "no GL context can be made here: " << why;
        game.GetRuntime().SetScreenSize(screen);
    }

    TestGame game;
    std::unique_ptr<Display> display;
    const glm::vec2 screen{540, 960};
};

}  // namespace herd::test
