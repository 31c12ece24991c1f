#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "platform/scene/Fields.h"

namespace herd {

// A captured frame: RGBA8 pixels, rows from the top of the screen down (as PNG
// files store them). Pixel lookups take screen points, (0, 0) at the bottom left.
struct FrameImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;

    bool Empty() const { return width <= 0 || height <= 0; }
    // The colour at a screen point (clamped to the image), channels 0..1.
    Color At(glm::ivec2 screenPoint) const;
};

// Writes the image as a PNG file; false with `error` naming the file when it cannot.
bool WritePng(const FrameImage& image, const std::filesystem::path& file, std::string& error);
// Reads a PNG (or any image stb_image knows) as RGBA8; false with `error` naming the file.
bool ReadImage(const std::filesystem::path& file, FrameImage& image, std::string& error);

}  // namespace herd
