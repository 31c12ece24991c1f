#include "platform/render/ShadowFit.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/render/DrawList.h"

namespace herd {

namespace {

// Heights above the ground the box keeps for casters: persons, walls, gates and blocks stand lower.
constexpr float kCasterHeight = 4.0f;
// Casters outside the view can still throw shadows into it: the box reaches this far towards the light.
constexpr float kReachTowardsLight = 60.0f;
// The box's sides grow in whole steps, so its texels keep their size while the camera glides.
constexpr float kExtentStep = 2.0f;

// Where a ray from the camera meets the ground plane y = 0, at most `distance` away.
glm::vec3 GroundPoint(glm::vec3 origin, glm::vec3 direction, float distance) {
    float t = distance;
    if (direction.y < -1e-4f) t = std::min(t, -origin.y / direction.y);
    glm::vec3 p = origin + direction * std::max(t, 0.0f);
    p.y = std::clamp(p.y, 0.0f, kCasterHeight);
    return p;
}

}  // namespace

ShadowView FitShadowView(const DrawList& list, float distance, int resolution) {
    glm::mat4 inverse = glm::inverse(list.projection * list.view);
    std::vector<glm::vec3> points;
    for (float x : {-1.0f, 1.0f})
        for (float y : {-1.0f, 1.0f}) {
            glm::vec4 nearPoint = inverse * glm::vec4(x, y, -1.0f, 1.0f);
            glm::vec4 farPoint = inverse * glm::vec4(x, y, 1.0f, 1.0f);
            glm::vec3 a = glm::vec3(nearPoint) / nearPoint.w;
            glm::vec3 b = glm::vec3(farPoint) / farPoint.w;
            glm::vec3 ground = GroundPoint(a, glm::normalize(b - a), distance);
            points.push_back(ground);
            points.push_back(ground + glm::vec3(0.0f, kCasterHeight, 0.0f));
        }

    glm::vec3 direction = glm::normalize(list.lightDirection);
    glm::vec3 up = std::abs(direction.y) > 0.99f ? glm::vec3(0, 0, 1) : glm::vec3(0, 1, 0);
    // The light's frame is anchored at the world origin, so snapping to texels below is stable.
    glm::mat4 view = glm::lookAt(glm::vec3(0.0f), direction, up);
    glm::vec3 low(1e30f), high(-1e30f);
    for (const glm::vec3& p : points) {
        glm::vec3 q = glm::vec3(view * glm::vec4(p, 1.0f));
        low = glm::min(low, q);
        high = glm::max(high, q);
    }
    float extent = std::max(high.x - low.x, high.y - low.y);
    extent = std::max(kExtentStep, std::ceil(extent / kExtentStep) * kExtentStep);
    float texel = extent / static_cast<float>(std::max(resolution, 1));
    glm::vec2 center = (glm::vec2(low) + glm::vec2(high)) * 0.5f;
    glm::vec2 corner = glm::floor((center - extent * 0.5f) / texel) * texel;
    // View space looks along -z: depth in front of the light is -z.
    float nearDepth = -high.z - kReachTowardsLight;
    float farDepth = -low.z + 1.0f;
    glm::mat4 projection = glm::ortho(corner.x, corner.x + extent, corner.y, corner.y + extent, nearDepth, farDepth);
    return {projection * view, texel};
}

}  // namespace herd
