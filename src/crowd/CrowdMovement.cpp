// The movement side of CrowdController: the player crowd's run along its free
// ray directions, enemy moves on request, the crowd's centre and follow point.
#include <algorithm>
#include <cmath>

#include "core/ConstantContainer.h"
#include "core/EventManager.h"
#include "crowd/CrowdController.h"
#include "platform/physics/ConfigurableJoint.h"
#include "platform/physics/Physics.h"
#include "platform/physics/RigidBody.h"
#include "platform/render/Animator.h"
#include "platform/render/TextLabel.h"
#include "platform/runtime/Runtime.h"
#include "platform/scene/Scene.h"

namespace herd {

namespace {

constexpr float kLabelBand = 3.0f;
constexpr float kTurnRate = 10.0f;
constexpr float kFollowPointRate = 10.0f;

float Clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }

void SetSpeedParameter(SceneObject& person, float speed) {
    if (auto* animator = person.GetComponentInChildren<Animator>())
        animator->SetFloat(ConstantContainer::AnimationParamaterNames::CHARACTER_SPEED, speed);
}

}  // namespace

void CrowdController::SetEvents(bool enable) {
    if (enable) {
        EventManager::OnSceneStart.Subscribe(this, &CrowdController::SceneStart);
        EventManager::OnGameStart.Subscribe(this, &CrowdController::GameStart);
        EventManager::OnWin.Subscribe(this, &CrowdController::GameEnd);
        EventManager::OnLose.Subscribe(this, &CrowdController::GameEnd);
        EventManager::OnPlayingEndLevel.Subscribe(this, &CrowdController::PlayingEndLevel);
    } else {
        EventManager::OnSceneStart.Unsubscribe(this, &CrowdController::SceneStart);
        EventManager::OnGameStart.Unsubscribe(this, &CrowdController::GameStart);
        EventManager::OnWin.Unsubscribe(this, &CrowdController::GameEnd);
        EventManager::OnLose.Unsubscribe(this, &CrowdController::GameEnd);
        EventManager::OnPlayingEndLevel.Unsubscribe(this, &CrowdController::PlayingEndLevel);
    }
}

void CrowdController::InitialRayCalculation() {
    rayDirections.clear();
    // A non-positive angle between rays gives no fan at all: the crowd stands still.
    rayCount = angleBetweenRays > 0 ? static_cast<int>(std::floor(rayAreaAngle / static_cast<float>(angleBetweenRays))) + 1
                                    : 0;
    rayCount = std::max(rayCount, 0);
    for (int i = 0; i < rayCount; ++i) {
        const float theta = glm::radians(static_cast<float>(i * angleBetweenRays));
        rayDirections.emplace_back(std::cos(theta), 0.0f, std::sin(theta));
    }
}

void CrowdController::GameStart() {
    if (crowdType != ECrowdType::Player) return;
    bCanMove = true;
    StartRoutine(MovePlayerCrowd());
    StartRoutine(CalculateCameraFollowOrigin());
}

void CrowdController::GameEnd() {
    bCanMove = false;
    if (RigidBody* follow = FollowBody()) follow->SetVelocity(glm::vec3(0.0f));
    for (const Handle<SceneObject>& person : personList)
        if (SceneObject* p = person.Get()) SetSpeedParameter(*p, 0.0f);
    StopAllRoutines();
}

void CrowdController::PlayingEndLevel() {
    if (crowdType == ECrowdType::Player) bHasReachedEndLevel = true;
}

Routine CrowdController::MovePlayerCrowd() {
    const glm::vec2 infoTextRestrictionMinMax{-kLabelBand, kLabelBand};
    for (;;) {
        if (!bCanMove) co_return;
        if (SceneObject* holder = LabelHolder()) {
            glm::vec3 p = holder->GetTransform().Position();
            p.x = std::clamp(p.x, infoTextRestrictionMinMax.x, infoTextRestrictionMinMax.y);
            holder->GetTransform().SetPosition(p);
        }
        MoveCrowd();
        co_await NextPhysicsStep();
    }
}

Routine CrowdController::CalculateCameraFollowOrigin() {
    for (;;) {
        if (!bCanMove) co_return;
        CalculateCameraFollowCenter();
        co_await EndOfFrame();
    }
}

void CrowdController::MoveCrowd() {
    RigidBody* follow = FollowBody();
    if (glm::distance(cameraFollowOrigin, GetTransform().Position()) >= maxDistanceBetweenOrigins) {
        StopCrowd();
    } else if (follow) {
        follow->SetVelocity(CastRays() * crowdSpeed * GetRuntime()->GetTime().FixedDelta());
        PlaceCrowdUnderFollowBody();
    }
    GlideFollowPoint();
}

void CrowdController::MoveCrowd(const glm::vec3& velocityDirection) {
    const glm::vec3 v = velocityDirection * crowdSpeed * GetRuntime()->GetTime().FixedDelta();
    if (RigidBody* follow = FollowBody()) follow->SetVelocity(v);
    PlaceCrowdUnderFollowBody();
    const bool moving = v != glm::vec3(0.0f);
    for (const Handle<SceneObject>& handle : personList) {
        SceneObject* person = handle.Get();
        if (!person) continue;
        auto* animator = person->GetComponentInChildren<Animator>();
        if (!animator) continue;
        animator->SetFloat(ConstantContainer::AnimationParamaterNames::CHARACTER_SPEED, glm::length(v));
        if (moving) TurnToward(*person, velocityDirection);
    }
}

void CrowdController::StopCrowd() {
    RigidBody* follow = FollowBody();
    if (!follow) return;
    if (crowdType == ECrowdType::Enemy)
        follow->SetKinematic(true);
    else if (crowdType == ECrowdType::Player)
        follow->SetVelocity(glm::vec3(0.0f));
}

glm::vec3 CrowdController::CastRays() const {
    RigidBody* follow = FollowBody();
    if (!follow) return glm::vec3(0.0f);
    const glm::vec3 origin = follow->Position();
    glm::vec3 sum(0.0f);
    for (const glm::vec3& direction : rayDirections)
        if (!Raycast(GetScene(), origin, direction, rayDistance, rayMask)) sum += direction;
    const float length = glm::length(sum);
    return length > 0.00001f ? sum / length : glm::vec3(0.0f);
}

void CrowdController::PlaceCrowdUnderFollowBody() {
    RigidBody* follow = FollowBody();
    if (!follow) return;
    Transform& followTransform = follow->GetTransform();
    const glm::vec3 p = followTransform.Position();
    const float halfHeight = 0.5f * followTransform.LossyScale().y;
    GetTransform().SetPosition({p.x, p.y - halfHeight, p.z});
    // The follow body may sit below the crowd object in the scene data: it must not move with it.
    if (followTransform.Position() != p) followTransform.SetPosition(p);
}

void CrowdController::GlideFollowPoint() {
    SceneObject* point = debugOrigin.Get();
    if (!point) return;
    const glm::vec3 q = point->GetTransform().Position();
    point->GetTransform().SetPosition(q + (cameraFollowOrigin - q) * Clamp01(kFollowPointRate * FrameDelta()));
}

void CrowdController::TurnToward(SceneObject& person, const glm::vec3& direction) const {
    const glm::vec3 f = person.GetTransform().Forward();
    const glm::vec3 facing = f + (direction - f) * Clamp01(kTurnRate * FrameDelta());
    if (glm::length(facing) > 0.0f) person.GetTransform().SetForward(facing);
}

bool CrowdController::IsVectorValid(const glm::vec3& vector) {
    return !std::isnan(vector.x) && !std::isnan(vector.y) && !std::isnan(vector.z);
}

void CrowdController::CalculateCameraFollowCenter() {
    if (personList.empty()) return;
    glm::vec3 sum(0.0f);
    int count = 0;
    RigidBody* follow = FollowBody();
    const glm::vec3 w = follow ? follow->Velocity() : glm::vec3(0.0f);
    for (std::size_t i = 0; i < personList.size(); ++i) {
        SceneObject* t = personList[i].Get();
        if (!t || !t->ActiveSelf()) continue;
        glm::vec3 s(0.0f);
        if (auto* joint = t->GetComponentInParent<ConfigurableJoint>())
            if (RigidBody* slot = joint->ConnectedBody()) s = slot->Position();
        SceneObject* carrier = t->Parent();
        if (s != glm::vec3(0.0f) && carrier && s.z - carrier->GetTransform().Position().z <= closestDistanceToPoint) {
            sum += carrier->GetTransform().Position();
            ++count;
        }
        if (w != glm::vec3(0.0f)) TurnToward(*t, {w.x, 0.0f, w.z});
        SetSpeedParameter(*t, glm::length(w));
    }
    if (count == 0) return;
    const glm::vec3 c = sum / static_cast<float>(count);
    if (IsVectorValid(c)) cameraFollowOrigin = c;
}

}  // namespace herd
