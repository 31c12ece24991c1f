/*
 * Chooses the scene's main camera and converts between world space and screen pixels. The view
 * matrix comes from the object's placement and the projection from the clamped lens fields;
 * drawing, picking rays and projected points all go through these two matrices, so they agree with
 * each other. Pixels count from the bottom left.
 */
#include "platform/render/Camera.h"

#include <algorithm>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/scene/Scene.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/Transform.h"

namespace herd {

namespace {
// A screen of zero height counts as square, which avoids a division by zero.
float Aspect(glm::vec2 screen) { return screen.y > 0.0f ? screen.x / screen.y : 1.0f; }
}  // namespace

void Camera::DeclareFields(FieldList<Camera>& f) {
    // The projection takes 1 to 179 degrees; anything else would be drawn as another angle.
    f.Add("fieldOfView", &Camera::fieldOfView).Range(1, 179)
        .Add("nearClip", &Camera::nearClip).Positive()
        .Add("farClip", &Camera::farClip).Positive()
        .Add("isMain", &Camera::isMain)
        .Add("background", &Camera::background)
        .Add("horizonColor", &Camera::horizonColor);
}

namespace {

// Two full passes, so a camera with isMain wins over a tagged one that comes earlier in the list.
Camera* PickMain(const std::vector<Camera*>& cameras) {
    for (Camera* camera : cameras)
        if (camera->isMain) return camera;
    for (Camera* camera : cameras)
        if (camera->Object().CompareTag("MainCamera")) return camera;
    return cameras.empty() ? nullptr : cameras.front();
}

}  // namespace

Camera* Camera::Main(Scene& scene) {
    std::vector<Camera*> cameras;
    for (Camera* camera : scene.FindAllListed<Camera>())
        if (camera->Enabled() && camera->IsActive()) cameras.push_back(camera);
    return PickMain(cameras);
}

Camera* Camera::MainOnceCreated(Scene& scene) {
    std::vector<Camera*> cameras;
    for (Camera* camera : scene.FindAllListed<Camera>())
        if (camera->Enabled()) cameras.push_back(camera);  // FindAll keeps objects active in the hierarchy
    return PickMain(cameras);
}

Camera* Camera::MainOnceCreated(CheckReport& report) {
    return report.SceneFact<Camera*>("main camera once created", [&] { return MainOnceCreated(report.GetScene()); });
}

glm::mat4 Camera::ViewMatrix() const {
    // The camera's placement without scale; its inverse maps the world into the view.
    const Transform& t = GetTransform();
    // Built from position and rotation alone: scale on the object would otherwise stretch the
    // view.
    glm::mat4 placement = glm::translate(glm::mat4(1.0f), t.Position()) * glm::mat4_cast(t.Rotation());
    return glm::inverse(placement);
}

glm::mat4 Camera::ProjectionMatrix(float aspect) const {
    float nearPlane = std::max(nearClip, 1e-4f);
    // Keeps the far plane beyond the near one: nearClip 0.1 with farClip 0.05 gives a far plane of
    // 0.1001, not an inverted depth range.
    float farPlane = std::max(farClip, nearPlane * 1.001f);
    float fov = std::clamp(fieldOfView, 1.0f, 179.0f);
    // The NO form maps depth to -1..1; ScreenPointToRay unprojects at exactly those two depths.
    return glm::perspectiveLH_NO(glm::radians(fov), aspect, nearPlane, farPlane);
}

glm::mat4 Camera::ViewProjection(glm::vec2 screenSize) const {
    return ProjectionMatrix(Aspect(screenSize)) * ViewMatrix();
}

Ray Camera::ScreenPointToRay(glm::vec2 pixel, glm::vec2 screenSize) const {
    // On a 540 by 960 screen, pixel (270, 960) becomes (0, 1), the middle of the top edge.
    glm::vec2 ndc = pixel / glm::max(screenSize, glm::vec2(1.0f)) * 2.0f - 1.0f;
    glm::mat4 inverse = glm::inverse(ViewProjection(screenSize));
    glm::vec4 nearPoint = inverse * glm::vec4(ndc, -1.0f, 1.0f);
    glm::vec4 farPoint = inverse * glm::vec4(ndc, 1.0f, 1.0f);
    glm::vec3 a = glm::vec3(nearPoint) / nearPoint.w;
    glm::vec3 b = glm::vec3(farPoint) / farPoint.w;
    return Ray{a, glm::normalize(b - a)};
}

glm::vec3 Camera::WorldToScreenPoint(const glm::vec3& world, glm::vec2 screenSize) const {
    glm::vec4 view = ViewMatrix() * glm::vec4(world, 1.0f);
    glm::vec4 clip = ProjectionMatrix(Aspect(screenSize)) * view;
    // w equals the view depth, so it is 0 for a point level with the camera. Behind the camera it
    // is negative and the pixel comes out mirrored; callers must look at the returned z to tell.
    float w = std::abs(clip.w) > 1e-8f ? clip.w : 1e-8f;
    glm::vec2 ndc = glm::vec2(clip) / w;
    return glm::vec3((ndc * 0.5f + 0.5f) * screenSize, view.z);
}

}  // namespace herd
