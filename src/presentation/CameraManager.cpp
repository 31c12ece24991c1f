/*
 * Drives the play camera through two phases split by one flag. Scene start picks the camera, game
 * start sets the flag, and from then on each after-frame step places the camera relative to the
 * crowd's follow point. A win or a loss clears the flag and starts a routine that blends the same
 * camera to the second camera object's pose.
 */
#include "presentation/CameraManager.h"

#include <algorithm>

#include <glm/gtc/quaternion.hpp>

#include "core/EventManager.h"
#include "core/GameManager.h"
#include "crowd/CrowdController.h"
#include "platform/render/Camera.h"
#include "platform/log/QuotedText.h"

namespace herd {

void CameraManager::DeclareFields(FieldList<CameraManager>& f) {
    f.Add("cameras", &CameraManager::cameras)
        .Expect([](const CameraManager& manager, CheckReport& report) {
            // The first one is the camera that follows the crowd.
            SceneObject* play = manager.cameras.empty() ? nullptr : manager.cameras[0].Get();
            // An empty list or a handle that leads to no object is not reported here, only an
            // object without a Camera.
            if (play && !play->GetComponent<Camera>())
                report.Problem("the play camera " + QuoteText(play->Path(), 200) + " carries no Camera");
        })
        .Add("followTarget", &CameraManager::followTarget)
        .Add("followOffset", &CameraManager::followOffset)
        .Add("animationCurve", &CameraManager::animationCurve)
        .Add("transitionDuration", &CameraManager::transitionDuration).Min(0);
}

void CameraManager::EventSetter(bool enable) {
    static constexpr EventBinding<CameraManager> kEvents[] = {
        {EventManager::OnSceneStart, &CameraManager::SceneStart},
        {EventManager::OnGameStart, &CameraManager::GameStart},
        {EventManager::OnWin, &CameraManager::GameEnd},
        {EventManager::OnLose, &CameraManager::GameEnd},
    };
    SetEventBindings(*this, kEvents, enable);
}

void CameraManager::SceneStart() {
    // Until this runs mainCamera is empty, and both Follow and BlendCamera return early.
    if (!cameras.empty()) mainCamera = cameras[0];
}

void CameraManager::Follow() {
    if (!bIsGameStarted) return;
    SceneObject* camera = mainCamera.Get();
    GameManager* gm = GameManager::instance.Get();
    auto* crowd = gm ? dynamic_cast<CrowdController*>(gm->PlayerCrowd()) : nullptr;
    SceneObject* point = crowd ? crowd->DebugOrigin() : nullptr;
    if (!camera || !point) return;
    const glm::vec3 p = point->GetTransform().Position();
    const glm::vec3 current = camera->GetTransform().Position();
    // The offset is subtracted and x is left alone: with followOffset (0, -7, 9) and the point at
    // y 0, z 40, the camera goes to y 7, z 31.
    camera->GetTransform().SetPosition({current.x, p.y - followOffset.y, p.z - followOffset.z});
}

void CameraManager::GameEnd() {
    // Cleared before the blend starts, or Follow would keep pulling the camera back to the crowd.
    bIsGameStarted = false;
    StartRoutine(BlendCamera());
}

Routine CameraManager::BlendCamera() {
    SceneObject* camera = mainCamera.Get();
    SceneObject* closing = cameras.size() > 1 ? cameras[1].Get() : nullptr;
    if (!camera || !closing) co_return;
    float t = 0.0f;
    const glm::vec3 startPosition = camera->GetTransform().Position();
    const glm::quat startRotation = camera->GetTransform().Rotation();
    // The closing pose is read once, so moving that object later does not bend a running blend.
    const glm::vec3 endPosition = closing->GetTransform().Position();
    const glm::quat endRotation = closing->GetTransform().Rotation();
    Handle<SceneObject> handle = mainCamera;
    // With a duration of 0 the loop never runs, so the division below never sees it.
    while (t < transitionDuration) {
        // The camera object may go away between frames, so the handle is resolved again after each
        // wait.
        if (!handle.Get()) co_return;
        t += FrameDelta();
        // The last step can pass the duration, and a curve may leave 0..1; the clamp keeps the
        // camera between the two poses.
        const float e = std::clamp(animationCurve.Evaluate(t / transitionDuration), 0.0f, 1.0f);
        // Normalised linear interpolation along the shorter arc.
        glm::quat end = glm::dot(startRotation, endRotation) < 0.0f ? -endRotation : endRotation;
        // A quaternion and its negative are the same rotation, so the sign flip changes only the
        // path. The weighted sum is not of unit length until normalised.
        glm::quat rotation = glm::normalize(startRotation * (1.0f - e) + end * e);
        handle->GetTransform().SetPositionAndRotation(startPosition + (endPosition - startPosition) * e, rotation);
        co_await EndOfFrame();
    }
}

}  // namespace herd
