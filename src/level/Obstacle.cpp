/*
 * Slides and spins an obstacle from the start of the game. GameStart resolves the moving part and
 * its model, passes itself to the trigger and starts up to two routines that step once a frame:
 * one moves the part back and forth between its starting point and a marker, turning early at a
 * wall, the other turns the model. Reversals go through ReverseBecause, which can flip the spin as
 * well. Once the obstacle is far enough behind the camera, the movement step stops the routines
 * and switches it off.
 */
#include "level/Obstacle.h"

#include <nlohmann/json.hpp>

#include "core/ConstantContainer.h"
#include "core/EventManager.h"
#include "level/ObstacleCollider.h"
#include "platform/log/RunJournal.h"
#include "platform/physics/Physics.h"
#include "platform/render/Camera.h"
#include "platform/data/Project.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneChecks.h"

namespace herd {

namespace {

constexpr float kArrivedWithin = 0.1f;

// Lands exactly on the target when it is within one step, so the part does not overshoot: with a
// step of 0.5, a target 0.3 away is reached and one 2 away is approached by 0.5. The zero test
// keeps the division defined.
glm::vec3 MoveTowards(const glm::vec3& from, const glm::vec3& to, float maxStep) {
    const glm::vec3 d = to - from;
    const float length = glm::length(d);
    if (length <= maxStep || length == 0.0f) return to;
    return from + d / length * maxStep;
}

SceneObject* TargetMarker(const SceneObject& root) {
    SceneObject* holder = root.Child(1);
    return holder ? holder->Child(0) : nullptr;
}

}  // namespace

void Obstacle::DeclareFields(FieldList<Obstacle>& f) {
    f.Add("bShouldMove", &Obstacle::bShouldMove)
        .Add("movementSpeed", &Obstacle::movementSpeed)
        .Min(0)
        .Add("bShouldRotate", &Obstacle::bShouldRotate)
        .Add("bShouldRotationSychWithMovement", &Obstacle::bShouldRotationSychWithMovement)
        .Add("rotationAngle", &Obstacle::rotationAngle)
        .Add("rotationAxis", &Obstacle::rotationAxis)
        .Add("rayMask", &Obstacle::rayMask)
        .Add("rayDistance", &Obstacle::rayDistance)
        .Min(0)
        .Add("maxDistanceFromCamera", &Obstacle::maxDistanceFromCamera)
        .Add("bVisualizeRay", &Obstacle::bVisualizeRay)
        .Add("movingPartsParent", &Obstacle::movingPartsParent);
    f.Check([](const Obstacle& o, CheckReport& report) {
        const SceneObject& root = o.Object();
        SceneObject* moving = o.movingPartsParent.Get() ? o.movingPartsParent.Get() : root.Child(0);
        if (!moving)
            report.Problem("no child 0 (the moving part) and no movingPartsParent");
        else if (!moving->Child(0))
            report.Problem("the moving part \"" + moving->Path() + "\" has no child 0 (the model that spins)");
        if (o.bShouldMove && !TargetMarker(root))
            report.Problem("no child 0 of child 1 (the target marker of the slide) while bShouldMove is set");
        if (!root.GetComponentInChildren<ObstacleCollider>(true))
            report.Problem("no ObstacleCollider on it or below (the trigger that hits persons)");
    });
}

void Obstacle::EventSetter(bool enable) {
    static constexpr EventBinding<Obstacle> kEvents[] = {
        {EventManager::OnGameStart, &Obstacle::GameStart},
    };
    SetEventBindings(*this, kEvents, enable);
}

void Obstacle::GameStart() {
    if (!movingPartsParent.Get()) movingPartsParent = HandleOf(Object().Child(0));
    SceneObject* moving = movingPartsParent.Get();
    modelChildObject = HandleOf(moving ? moving->Child(0) : nullptr);
    // Without a moving part or a target marker there is nothing to slide (validate names what is missing).
    const bool slides = bShouldMove && moving && TargetMarker(Object());
    // Has to run before MovementLoop, which reads the positions it sets, and only once the moving
    // part and the marker are known to exist, as it uses both untested.
    if (slides) InitialMovementCalculations();
    if (auto* trigger = Object().GetComponentInChildren<ObstacleCollider>()) trigger->owner = HandleOf(*this);
    if (slides) StartRoutine(MovementLoop());
    if (bShouldRotate && modelChildObject.Get()) StartRoutine(RotationLoop());
}

void Obstacle::InitialMovementCalculations() {
    const glm::vec3 root = GetTransform().Position();
    startPosition = movingPartsParent->GetTransform().Position();
    targetPosition = TargetMarker(Object())->GetTransform().Position();
    // The target takes the root's height, so the marker's own height has no effect.
    targetPosition.y = root.y;
    currentTargetPosition = targetPosition;
    // An exact test: an unrotated obstacle looks along +x, whichever side its target lies on.
    if (GetTransform().Rotation().y == 0.0f) return;
    const glm::vec3 along = targetPosition - startPosition;
    // Normalising a zero vector would give NaN, so a target that lies on the start keeps the
    // direction already set.
    if (glm::length(along) > 0.0f) rayDirection = glm::normalize(along);
}

Routine Obstacle::MovementLoop() {
    for (;;) {
        ManageMovement();
        co_await EndOfFrame();
    }
}

Routine Obstacle::RotationLoop() {
    for (;;) {
        ManageRotation();
        co_await EndOfFrame();
    }
}

void Obstacle::ManageMovement() {
    SceneObject* moving = movingPartsParent.Get();
    if (!moving) return;
    const glm::vec3 o = moving->GetTransform().Position();
    if (auto hit = Raycast(GetScene(), o, rayDirection, rayDistance, rayMask))
        if (hit->object &&
            hit->object->Layer() == GetScene().GetProject().LayerIndex(ConstantContainer::LayerNames::WALL_PIECE))
            ReverseBecause("wall");
    moving->GetTransform().SetPosition(MoveTowards(o, currentTargetPosition, movementSpeed * FrameDelta()));
    // Measured from the position before this frame's step, so the turn comes a frame after the
    // part gets within reach of its end.
    if (glm::distance(o, currentTargetPosition) <= kArrivedWithin) ReverseBecause("end");
    if (IsBehindCamera()) {
        StopAllRoutines();
        Journal("off");
        Object().SetActive(false);
    }
}

// Uses the root's z, not the sliding part's: a camera at 30, an obstacle at 18 and a limit of 10
// give 12, which counts as behind. Without a main camera the answer is false.
bool Obstacle::IsBehindCamera() const {
    const Camera* camera = Camera::Main(GetScene());
    return camera && camera->GetTransform().Position().z - GetTransform().Position().z >= maxDistanceFromCamera;
}

void Obstacle::ChangeDirection() { ReverseBecause("reverse"); }

// The flag flips before the target is picked from it. Ray and angle are negated in place, so a
// second call restores both.
void Obstacle::ReverseBecause(const char* what) {
    bShouldGoToStartPosition = !bShouldGoToStartPosition;
    rayDirection = -rayDirection;
    if (bShouldRotationSychWithMovement) rotationAngle = -rotationAngle;
    currentTargetPosition = bShouldGoToStartPosition ? startPosition : targetPosition;
    Journal(what);
}

void Obstacle::ManageRotation() {
    SceneObject* model = modelChildObject.Get();
    if (!model) return;
    Transform& t = model->GetTransform();
    // rotationAngle works as degrees per second: 90 with a frame of 0.02 seconds turns 1.8 degrees
    // about an axis of length one. Multiplying on the right turns the model about its own axes.
    t.SetRotation(t.Rotation() * QuatFromEulerDegrees(rotationAxis * rotationAngle * FrameDelta()));
}

void Obstacle::Journal(const char* what) {
    if (RunJournal::Listened())
        RunJournal::Write("obstacle", {{"name", Object().Name()}, {"what", what}}, &GetScene(), this);
}

}  // namespace herd
