/*
 * Turns each crowd hit into a camera shake and, when enough time has passed since the last one, a
 * vibration. A hit only sets timers; `Shake`, run after each frame, moves the camera and starts a
 * routine that takes the offset back once the frame ends. `applied` and `shakenAt` carry that
 * offset between the two, and a zero `applied` means there is nothing to take back.
 */
#include "presentation/HitFeedback.h"

#include <cmath>

#include "core/CrowdHit.h"
#include "platform/scene/Scene.h"
#include "presentation/HapticManager.h"

namespace herd {

void HitFeedback::DeclareFields(FieldList<HitFeedback>& f) {
    f.Add("playCamera", &HitFeedback::playCamera).Required()
        .Add("shakeDuration", &HitFeedback::shakeDuration).Min(0)
        .Add("shakeAmplitude", &HitFeedback::shakeAmplitude).Min(0)
        .Add("vibrationMilliseconds", &HitFeedback::vibrationMilliseconds).Min(0)
        .Add("vibrationGap", &HitFeedback::vibrationGap).Min(0);
}

void HitFeedback::OnActivated() {
    CrowdHit::Listen(*this, [this](glm::vec3) { Hit(); });
}

void HitFeedback::OnDeactivated() {
    CrowdHit::StopListening(*this);
    TakeOffsetBack();
}

void HitFeedback::Hit() {
    // A hit during a shake restarts it at full length; shakes don't add up.
    shakeLeft = shakeDuration;
    if (sinceVibration < vibrationGap) return;  // a crowd running into a bar loses many at once
    if (!haptics.Get())
        if (auto all = GetScene().FindAll<HapticManager>(); !all.empty()) haptics = HandleOf(all.front());
    if (HapticManager* h = haptics.Get()) h->Vibrate(vibrationMilliseconds);
    // Reset even when no manager was found, so the scene search above is held to the same gap.
    sinceVibration = 0.0f;
}

void HitFeedback::TakeOffsetBack() {
    if (applied == glm::vec3(0.0f)) return;
    // Only from where the shake put it: a camera moved since (the closing blend) keeps its place.
    if (SceneObject* camera = playCamera.Get(); camera && camera->GetTransform().Position() == shakenAt)
        camera->GetTransform().SetPosition(shakenAt - applied);
    // Cleared even if the camera has moved or is gone, so a second call, such as on deactivation,
    // does nothing.
    applied = glm::vec3(0.0f);
}

void HitFeedback::Shake() {
    const float dt = FrameDelta();
    // Counted before the early returns, so the gap also runs out while nothing shakes.
    sinceVibration += dt;
    if (shakeLeft <= 0.0f || shakeDuration <= 0.0f) return;
    SceneObject* camera = playCamera.Get();
    if (!camera) return;
    shakeLeft -= dt;
    // Fades in a straight line: with the defaults, 0.125 s left gives 0.25 * 0.125 / 0.25 = 0.125
    // metres. The clamp makes the last step, which may overshoot zero, a zero offset.
    const float strength = shakeAmplitude * std::max(shakeLeft, 0.0f) / shakeDuration;
    // Two unrelated wobbles, quick enough to read as a jolt.
    const float t = shakeLeft * 60.0f;
    applied = strength * glm::vec3(std::sin(t * 1.7f), std::sin(t * 2.3f + 1.0f), 0.0f);
    shakenAt = camera->GetTransform().Position() + applied;
    camera->GetTransform().SetPosition(shakenAt);
    StartRoutine(CO_TakeBackAfterDrawing());
}

Routine HitFeedback::CO_TakeBackAfterDrawing() {
    co_await EndOfFrame();
    TakeOffsetBack();
}

}  // namespace herd
