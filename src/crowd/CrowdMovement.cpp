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

// World x range, 3 to either side of 0, in which MovePlayerCrowd holds the label's parent.
constexpr float kLabelBand = 3.0f;
// Both rates are shares per second: a frame of 0.02 s closes 10 * 0.02 = 0.2 of the remaining gap,
// and one of 0.1 s or longer closes all of it.
constexpr float kTurnRate = 10.0f;
constexpr float kFollowPointRate = 10.0f;

// Turns below this (radians, about float noise on a settled facing) leave the
// rotation as it is: rewriting it would dirty the person's whole subtree.
constexpr float kLeastTurn = 1e-5f;

// Keeps a long frame from overshooting its target: 0.15 s at a rate of 10 would give 1.5.
float Clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }

}  // namespace

void CrowdController::SetEvents(bool enable) {
    // One table serves both enabling and disabling, so a handler added here is unbound as well.
    static constexpr EventBinding<CrowdController> kEvents[] = {
        {EventManager::OnSceneStart, &CrowdController::SceneStart},
        {EventManager::OnGameStart, &CrowdController::GameStart},
        {EventManager::OnWin, &CrowdController::GameEnd},
        {EventManager::OnLose, &CrowdController::GameEnd},
        {EventManager::OnPlayingEndLevel, &CrowdController::PlayingEndLevel},
    };
    SetEventBindings(*this, kEvents, enable);
}

// The fan starts at +x and turns toward +z, in degrees. An area of 180 with 30 between rays gives
// 180 / 30 + 1 = 7 rays, symmetrical about +z; an area of 90 spans just +x to +z.
void CrowdController::InitialRayCalculation() {
    rayDirections.clear();
    // A non-positive angle between rays gives no fan at all: the crowd stands still.
    rayCount = angleBetweenRays > 0 ? static_cast<int>(std::floor(rayAreaAngle / static_cast<float>(angleBetweenRays))) + 1
                                    : 0;
    // A negative area can make the count negative: -90 over 30 gives -2.
    rayCount = std::max(rayCount, 0);
    for (int i = 0; i < rayCount; ++i) {
        const float theta = glm::radians(static_cast<float>(i * angleBetweenRays));
        rayDirections.emplace_back(std::cos(theta), 0.0f, std::sin(theta));
    }
}

void CrowdController::GameStart() {
    if (crowdType != ECrowdType::Player) return;
    // Set before the routines start, since both end as soon as they find it false.
    bCanMove = true;
    StartRoutine(MovePlayerCrowd());
    StartRoutine(CalculateCameraFollowOrigin());
}

void CrowdController::GameEnd() {
    bCanMove = false;
    if (RigidBody* follow = FollowBody()) follow->SetVelocity(glm::vec3(0.0f));
    for (std::size_t i = 0; i < personList.size(); ++i)
        if (SceneObject* p = personList[i].Get()) SetSpeedParameter(*p, personParts[i], 0.0f);
    // Also ends arrivals under way: a person in flight stays where it is and does not get its
    // carrier as parent.
    StopAllRoutines();
}

void CrowdController::PlayingEndLevel() {
    if (crowdType == ECrowdType::Player) bHasReachedEndLevel = true;
}

// Keeps step with physics because MoveCrowd sets a body's velocity; the camera centre has its own
// routine at frame rate.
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
    // cameraFollowOrigin is the centre of the carriers that keep up, so this halts the follow body
    // when it has run too far ahead. The run resumes once the persons have closed the gap.
    if (glm::distance(cameraFollowOrigin, GetTransform().Position()) >= maxDistanceBetweenOrigins) {
        StopCrowd();
    } else if (follow) {
        // The fixed step scales the velocity itself, so crowdSpeed is not in units per second: 500
        // with a step of 0.02 s gives a speed of 10.
        follow->SetVelocity(CastRays() * crowdSpeed * GetRuntime()->GetTime().FixedDelta());
        PlaceCrowdUnderFollowBody();
    }
    GlideFollowPoint();
}

// The length of velocityDirection scales the speed. A zero vector stops the crowd and sets the
// animators' speed to 0 without turning anyone.
void CrowdController::MoveCrowd(const glm::vec3& velocityDirection) {
    const glm::vec3 v = velocityDirection * crowdSpeed * GetRuntime()->GetTime().FixedDelta();
    if (RigidBody* follow = FollowBody()) follow->SetVelocity(v);
    PlaceCrowdUnderFollowBody();
    const bool moving = v != glm::vec3(0.0f);
    for (std::size_t i = 0; i < personList.size(); ++i) {
        SceneObject* person = personList[i].Get();
        if (!person) continue;
        PersonParts& parts = personParts[i];
        Animator* animator = AnimatorOf(*person, parts);
        if (!animator) continue;
        animator->SetFloat(parts.speedId, glm::length(v));
        if (moving) TurnToward(*person, velocityDirection);
    }
}

// An enemy's body turns kinematic and no longer answers to velocity. The player's stays as it is,
// so the next MoveCrowd can drive it again.
void CrowdController::StopCrowd() {
    RigidBody* follow = FollowBody();
    if (!follow) return;
    if (crowdType == ECrowdType::Enemy)
        follow->SetKinematic(true);
    else if (crowdType == ECrowdType::Player)
        follow->SetVelocity(glm::vec3(0.0f));
}

// Adds up the directions whose ray hit nothing and returns the sum at unit length. With seven rays
// 30 degrees apart, all clear gives +z. With those at 0 and 30 blocked, the rest centre on 120
// degrees and give about (-0.5, 0, 0.87), away from the obstacle.
glm::vec3 CrowdController::CastRays() const {
    RigidBody* follow = FollowBody();
    if (!follow) return glm::vec3(0.0f);
    const glm::vec3 origin = follow->Position();
    glm::vec3 sum(0.0f);
    for (const glm::vec3& direction : rayDirections)
        if (!Raycast(GetScene(), origin, direction, rayDistance, rayMask)) sum += direction;
    // All rays may be blocked, or the free ones may cancel out. The threshold then yields zero, a
    // standstill, where a division would give a meaningless direction.
    const float length = glm::length(sum);
    return length > 0.00001f ? sum / length : glm::vec3(0.0f);
}

void CrowdController::PlaceCrowdUnderFollowBody() {
    RigidBody* follow = FollowBody();
    if (!follow) return;
    Transform& followTransform = follow->GetTransform();
    const glm::vec3 p = followTransform.Position();
    // Takes the body as one unit tall before scaling: a centre at y 1 with a scale of 2 puts the
    // crowd object at y 0.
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
    // The direction is not normalised, so a longer one outweighs the present facing and turns the
    // person faster.
    const glm::vec3 facing = f + (direction - f) * Clamp01(kTurnRate * FrameDelta());
    const float length = glm::length(facing);
    // The blend can cancel to zero, and a NaN length fails this test too; neither gives a usable
    // facing.
    if (!(length > 0.0f)) return;
    const glm::vec3 unit = facing / length;
    // The cross product is also near zero for an about-face, so the dot product limits the skip to
    // facings that already agree.
    if (glm::dot(unit, f) > 0.0f && glm::length(glm::cross(unit, f)) < kLeastTurn) return;
    person.GetTransform().SetForward(facing);
}

Animator* CrowdController::AnimatorOf(SceneObject& person, PersonParts& parts) const {
    // The kept one while it still is what a search from the person would find.
    if (Animator* kept = parts.animator.Get()) {
        const SceneObject& holder = kept->Object();
        if (holder.ActiveInHierarchy() &&
            (&holder == &person || holder.GetTransform().IsDescendantOf(person.GetTransform())))
            return kept;
    }
    Animator* found = person.GetComponentInChildren<Animator>();
    parts.animator = HandleOf(found);
    // The id goes with this animator and is renewed with it. When none is found the old id stays,
    // so callers test the pointer first.
    if (found) parts.speedId = found->ParameterId(ConstantContainer::AnimationParamaterNames::CHARACTER_SPEED);
    return found;
}

// Reuses the kept joint while the person still has the same carrier as parent. A joint found
// higher up is returned but not kept, because the parent alone would not show that it had changed.
ConfigurableJoint* CrowdController::JointAbove(SceneObject& person, PersonParts& parts) const {
    SceneObject* carrier = person.Parent();
    if (ConfigurableJoint* kept = parts.joint.Get(); kept && carrier && parts.jointCarrier.Get() == carrier)
        return kept;
    ConfigurableJoint* found = person.GetComponentInParent<ConfigurableJoint>();
    // Only a joint on the carrier itself is kept: it holds while the person rides it.
    const bool onCarrier = found && &found->Object() == carrier;
    parts.joint = HandleOf(onCarrier ? found : nullptr);
    parts.jointCarrier = HandleOf(onCarrier ? carrier : nullptr);
    return found;
}

void CrowdController::SetSpeedParameter(SceneObject& person, PersonParts& parts, float speed) const {
    if (Animator* animator = AnimatorOf(person, parts)) animator->SetFloat(parts.speedId, speed);
}

// Tests for NaN alone; infinite components pass.
bool CrowdController::IsVectorValid(const glm::vec3& vector) {
    return !std::isnan(vector.x) && !std::isnan(vector.y) && !std::isnan(vector.z);
}

// Averages the carriers that keep up with their slots into cameraFollowOrigin, and in the same
// pass turns the persons and sets their run speed. A person without a carrier is still turned and
// animated but does not count toward the centre.
void CrowdController::CalculateCameraFollowCenter() {
    if (personList.empty()) return;
    glm::vec3 sum(0.0f);
    int count = 0;
    RigidBody* follow = FollowBody();
    const glm::vec3 w = follow ? follow->Velocity() : glm::vec3(0.0f);
    const bool turning = w != glm::vec3(0.0f);
    const glm::vec3 heading{w.x, 0.0f, w.z};
    const float speed = glm::length(w);
    for (std::size_t i = 0; i < personList.size(); ++i) {
        SceneObject* t = personList[i].Get();
        if (!t || !t->ActiveSelf()) continue;
        PersonParts& parts = personParts[i];
        // Zero stands for no slot found, and the test below leaves such a person out of the
        // average.
        glm::vec3 s(0.0f);
        if (ConfigurableJoint* joint = JointAbove(*t, parts))
            if (RigidBody* slot = joint->ConnectedBody()) s = slot->Position();
        SceneObject* carrier = t->Parent();
        if (s != glm::vec3(0.0f) && carrier) {
            const glm::vec3 at = carrier->GetTransform().Position();
            // The difference is signed: with a limit of 2, a slot at z 10 takes in a carrier at
            // 8.5 and leaves out one at 7, while a carrier ahead of its slot counts.
            if (s.z - at.z <= closestDistanceToPoint) {
                sum += at;
                ++count;
            }
        }
        if (turning) TurnToward(*t, heading);
        SetSpeedParameter(*t, parts, speed);
    }
    // With nobody counted the last centre stays in force, and the division by zero is avoided.
    if (count == 0) return;
    const glm::vec3 c = sum / static_cast<float>(count);
    if (IsVectorValid(c)) cameraFollowOrigin = c;
}

}  // namespace herd
