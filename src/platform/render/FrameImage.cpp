/*
 * Looks up pixels of a captured frame and moves frames to and from image files, always as four
 * tightly packed bytes per pixel.
 */
#include "platform/render/FrameImage.h"

#include <algorithm>

#include <stb_image.h>
#include <stb_image_write.h>

namespace herd {

Color FrameImage::At(glm::ivec2 p) const {
    // Must come first: the clamps below need an upper bound of at least 0.
    if (Empty()) return Color{0, 0, 0, 0};
    int x = std::clamp(p.x, 0, width - 1);
    // Screen y counts up while rows count down: at height 100, y = 0 reads row 99 and y = 99 reads
    // row 0.
    int row = height - 1 - std::clamp(p.y, 0, height - 1);
    const std::uint8_t* px = &rgba[(static_cast<std::size_t>(row) * width + x) * 4];
    return {px[0] / 255.0f, px[1] / 255.0f, px[2] / 255.0f, px[3] / 255.0f};
}

bool WritePng(const FrameImage& image, const std::filesystem::path& file, std::string& error) {
    if (image.Empty()) {
        error = file.string() + ": no frame to write";
        return false;
    }
    if (!stbi_write_png(file.string().c_str(), image.width, image.height, 4, image.rgba.data(), image.width * 4)) {
        error = file.string() + ": cannot be written";
        return false;
    }
    return true;
}

bool ReadImage(const std::filesystem::path& file, FrameImage& image, std::string& error) {
    int w = 0, h = 0, channels = 0;
    unsigned char* pixels = stbi_load(file.string().c_str(), &w, &h, &channels, 4);
    if (!pixels) {
        error = file.string() + ": cannot be read as an image (" + stbi_failure_reason() + ")";
        return false;
    }
    image.width = w;
    image.height = h;
    // The decoder was asked for four channels, so this size holds even for a grey or RGB file.
    image.rgba.assign(pixels, pixels + static_cast<std::size_t>(w) * h * 4);
    stbi_image_free(pixels);
    return true;
}

}  // namespace herd
