#pragma once

#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "platform/render/Display.h"
#include "platform/render/FrameImage.h"
#include "platform/scene/Fields.h"
#include "platform/ui/ScreenElement.h"

namespace herd::test {

// A headless display of that size, or null with `why` when this machine cannot
// make a GL context at all (the only reason a drawing test may skip). Any other
// problem (a shader, the font) is a failure: `why` then starts with "FAIL".
std::unique_ptr<Display> OpenHeadless(glm::ivec2 size, std::string& why);

// A test that runs the game's executable to draw: it skips where no GL context can be
// made here, and fails on any other display problem, as OpenHeadless says.
class NeedsHeadlessGL : public ::testing::Test {
protected:
    void SetUp() override {
        std::string why;
        if (!OpenHeadless({64, 64}, why)) {
            if (why.starts_with("FAIL")) FAIL() << why;
            GTEST_SKIP() << "no GL context can be made here: " << why;
        }
    }
};

// Whether a drawn pixel shows `expected` lit or shaded: the same hue (direction of
// the RGB vector) at 40% to 110% of its brightness.
bool LooksLike(Color pixel, Color expected);
// How many pixels of the square of half-size `radius` around `center` look like `expected`.
int CountLookingLike(const FrameImage& image, glm::ivec2 center, int radius, Color expected);
// How many pixels of the square of half-size `radius` around `center` are near white
// (every channel above 0.85): digits and signs drawn white.
int CountWhite(const FrameImage& image, glm::ivec2 center, int radius);
// How many pixels of the screen rectangle are within 0.1 per channel of `color`: the
// fill of letters drawn in that colour (their rim is dark, backdrops are other colours).
int CountNear(const FrameImage& image, const ScreenRect& rect, Color color);
// How many distinct colours (to 1/32 per channel) the image has.
int DistinctColors(const FrameImage& image);

}  // namespace herd::test
