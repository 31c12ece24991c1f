#pragma once

#include <memory>
#include <string>

#include "platform/render/Display.h"
#include "platform/render/FrameImage.h"
#include "platform/scene/Fields.h"

namespace herd::test {

// A headless display of that size, or null with `why` when this machine cannot
// make a GL context at all (the only reason a drawing test may skip). Any other
// problem (a shader, the font) is a failure: `why` then starts with "FAIL".
std::unique_ptr<Display> OpenHeadless(glm::ivec2 size, std::string& why);

// Whether a drawn pixel shows `expected` lit or shaded: the same hue (direction of
// the RGB vector) at 40% to 110% of its brightness.
bool LooksLike(Color pixel, Color expected);
// How many pixels of the square of half-size `radius` around `center` look like `expected`.
int CountLookingLike(const FrameImage& image, glm::ivec2 center, int radius, Color expected);
// How many distinct colours (to 1/32 per channel) the image has.
int DistinctColors(const FrameImage& image);

}  // namespace herd::test
