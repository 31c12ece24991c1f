/*
 * Opens headless displays for drawing tests and counts the pixels of a captured frame that match a
 * colour. OpenHeadless sorts display errors into a missing GL context and real failures, which
 * fixtures turn into a skip or a failed test; the counters work on the finished image alone.
 */
#include "support/Pictures.h"

#include <cmath>
#include <set>

namespace herd::test {

std::unique_ptr<Display> OpenHeadless(glm::ivec2 size, std::string& why) {
    auto display = Display::Open(DisplayOptions{size, true, false, "test"}, why);
    if (display) return display;
    bool noContext = why.starts_with("RENDER: no display") || why.starts_with("RENDER: cannot open a window") ||
                     why.starts_with("RENDER: cannot make an OpenGL");
    if (!noContext) why = "FAIL: " + why;
    return nullptr;
}

bool LooksLike(Color pixel, Color expected) {
    glm::vec3 p(pixel.r, pixel.g, pixel.b), e(expected.r, expected.g, expected.b);
    float lp = glm::length(p), le = glm::length(e);
    // Near black has no usable direction, and dividing by its length would blow up, so it matches
    // nothing.
    if (lp < 1e-3f || le < 1e-3f) return false;
    // The cosine between the two colours: for expected (1, 0.5, 0), the pixel (0.5, 0.25, 0) gives
    // hue 1 and brightness 0.5 and matches, while (0.3, 0.15, 0) has the same hue but fails at
    // 0.3.
    float hue = glm::dot(p, e) / (lp * le);
    float brightness = lp / le;
    return hue > 0.995f && brightness > 0.4f && brightness < 1.1f;
}

int CountLookingLike(const FrameImage& image, glm::ivec2 center, int radius, Color expected) {
    int count = 0;
    for (int y = center.y - radius; y <= center.y + radius; ++y)
        for (int x = center.x - radius; x <= center.x + radius; ++x)
            if (x >= 0 && y >= 0 && x < image.width && y < image.height && LooksLike(image.At({x, y}), expected))
                ++count;
    return count;
}

int CountWhite(const FrameImage& image, glm::ivec2 center, int radius) {
    int count = 0;
    for (int y = center.y - radius; y <= center.y + radius; ++y)
        for (int x = center.x - radius; x <= center.x + radius; ++x) {
            Color c = image.At({x, y});
            count += c.r > 0.85f && c.g > 0.85f && c.b > 0.85f;
        }
    return count;
}

int CountNear(const FrameImage& image, const ScreenRect& rect, Color color) {
    int count = 0;
    // Both edges are cut to whole pixels and the upper one is left out: 10.7 to 20.2 covers 10 to
    // 19.
    for (int y = int(rect.min.y); y < int(rect.max.y); ++y)
        for (int x = int(rect.min.x); x < int(rect.max.x); ++x) {
            Color c = image.At({x, y});
            count += std::abs(c.r - color.r) < 0.1f && std::abs(c.g - color.g) < 0.1f && std::abs(c.b - color.b) < 0.1f;
        }
    return count;
}

int DistinctColors(const FrameImage& image) {
    std::set<int> colors;
    // Packs the top five bits of red, green and blue into one key and ignores alpha: (255, 128, 7)
    // becomes 31, 16, 0.
    for (std::size_t i = 0; i + 3 < image.rgba.size(); i += 4)
        colors.insert((image.rgba[i] >> 3) << 10 | (image.rgba[i + 1] >> 3) << 5 | (image.rgba[i + 2] >> 3));
    return static_cast<int>(colors.size());
}

}  // namespace herd::test
