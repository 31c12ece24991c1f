#pragma once

#include <glm/glm.hpp>

namespace herd {

struct DrawList;

// The light's view of a frame for its shadow map: an orthographic box along the
// light fitted to the ground the camera sees, up to `distance` metres from it, and
// tall enough for what stands on that ground or between it and the light.
struct ShadowView {
    glm::mat4 viewProjection{1.0f};  // world to the map's clip space
    float texelSize = 0.0f;          // metres one texel of the map covers
};

ShadowView FitShadowView(const DrawList& list, float distance, int resolution);

}  // namespace herd
