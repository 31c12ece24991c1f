#pragma once

#include <string>

#include <nlohmann/json_fwd.hpp>

#include "platform/data/Color.h"

namespace herd {

// Dark lines drawn over the finished opaque picture.
struct OutlineSettings {
    bool enabled = true;
    // Pixels on a 1920-pixel-high frame, scaled with the frame's height (at least one pixel); 0 draws none.
    float width = 2.0f;
    // Multiplies the surface under a line; alpha is the line's strength.
    Color color{0.3f, 0.3f, 0.35f, 0.9f};
    // Where a line starts to show; it is full at 3x (depth), 2x (normal), 5/3x (colour).
    float depthThreshold = 0.04f;   // the fold of 1/depth relative to the depth
    float normalThreshold = 0.25f;  // 1 - cos of the angle between neighbouring normals
    float colorThreshold = 0.3f;    // distance between neighbouring colours (rgb, 0..1.73)
};

// Shadow maps from the scene's directional light. Persons keep their blob shadows either way.
struct ShadowSettings {
    bool enabled = false;
    int resolution = 1024;   // texels along each side of the map
    float distance = 60.0f;  // how far from the camera the map reaches, in metres
};

// How frames are drawn (project.json's "render").
struct RenderSettings {
    OutlineSettings outline;
    // The pass writing normals beside depth for the outline; off, lines come from colours only.
    bool depthNormals = true;
    ShadowSettings shadows;

    bool ShadowMapsOn() const { return shadows.enabled && shadows.resolution > 0; }
};

inline constexpr int kMinShadowResolution = 64;
inline constexpr int kMaxShadowResolution = 8192;

// Reads a "render" object over `out` (keys left out keep their value). On a bad value returns
// "render.key.path: what" and leaves `out` as it was; "" when all was read.
std::string ReadRenderSettings(const nlohmann::json& value, RenderSettings& out);

}  // namespace herd
