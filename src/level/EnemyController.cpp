/*
 * Drives an enemy crowd from game start to its end. GameStart fetches both crowds and hides the
 * enemy; OnPhysicsStep then measures the distance to the player crowd, shows the enemy within one
 * range and starts the chase within a shorter one. The chase start sets off a chain of delayed
 * calls, StopChasing and then GameEnd. Win, defeat and loss lead to GameEnd as well, so it has to
 * tolerate being called repeatedly.
 */
#include "level/EnemyController.h"

#include <nlohmann/json.hpp>

#include "core/Crowd.h"
#include "core/EventManager.h"
#include "core/GameManager.h"
#include "core/VornUtility.h"
#include "platform/log/RunJournal.h"
#include "platform/render/TextLabel.h"
#include "platform/scene/SceneChecks.h"
#include "platform/scene/SceneObject.h"

namespace herd {

namespace {
constexpr float kNearEnoughToStand = 0.1f;
constexpr float kEndAfterStop = 2.0f;
}  // namespace

// Besides the distance ranges, this checks the object's surroundings: GameEnd hides the parent,
// and GameStart expects the crowd on this very object.
void EnemyController::DeclareFields(FieldList<EnemyController>& f) {
    f.Add("minActivationDistance", &EnemyController::minActivationDistance)
        .Min(0)
        .Add("stayActiveDuration", &EnemyController::stayActiveDuration)
        .Min(0)
        .Add("minVisiblityDistance", &EnemyController::minVisiblityDistance)
        .Min(0);
    f.Check([](const EnemyController& c, CheckReport& report) {
        if (!c.Object().Parent())
            report.Problem("its object has no parent (the enemy's group object, which its end hides)");
        Crowd* crowd = c.Object().GetComponent<Crowd>();
        if (!crowd)
            report.Problem("no CrowdController on its object (the enemy crowd it shows, hides and moves)");
        else if (crowd->CrowdType() != ECrowdType::Enemy)
            report.Problem("the CrowdController on its object is not of crowdType Enemy");
    });
}

void EnemyController::EventSetter(bool enable) {
    static constexpr EventBinding<EnemyController> kEvents[] = {
        {EventManager::OnWin, &EnemyController::GameEnd},
        {EventManager::OnLose, &EnemyController::GameEnd},
        {EventManager::OnGameStart, &EnemyController::GameStart},
    };
    SetEventBindings(*this, kEvents, enable);
}

void EnemyController::GameStart() {
    bGameIsStarted = true;
    GameManager* state = GameManager::instance.Get();
    // Both crowds are looked up at game start rather than on creation. If either is missing its
    // handle stays empty, and the steps that need it do nothing.
    playerCrowd = HandleOf(state ? state->PlayerCrowd() : nullptr);
    enemyCrowd = HandleOf(Object().GetComponent<Crowd>());
    ToggleCrowd(bIsCrowdVisible);
}

void EnemyController::ToggleCrowd(bool bIsVisible) {
    Crowd* crowd = enemyCrowd.Get();
    if (!crowd) return;
    // The flag flips on each call, whatever is asked for. Hiding at game start turns it true,
    // which is the state OnPhysicsStep waits for; showing turns it false, so the crowd is shown
    // once and not on each physics step.
    bIsCrowdVisible = !bIsCrowdVisible;
    // The label's parent is switched, not the label itself, so whatever else hangs under that
    // holder goes with it.
    if (TextLabel* label = crowd->CrowdInfoText())
        if (SceneObject* holder = label->Object().Parent()) holder->SetActive(bIsVisible);
    for (const Handle<SceneObject>& person : crowd->PersonList())
        if (SceneObject* p = person.Get()) p->SetActive(bIsVisible);
    if (bIsVisible) Journal("show");
}

// The caller must have checked that the player crowd exists. Distance is measured to the crowd's
// object, direction to its CameraFollowOrigin, so the two may refer to different points.
std::pair<float, glm::vec3> EnemyController::CheckDistanceNDirectionToPlayer() const {
    const Crowd* player = playerCrowd.Get();
    const glm::vec3 own = GetTransform().Position();
    const glm::vec3 v = player->CameraFollowOrigin() - own;
    const float length = glm::length(v);
    // Dividing by a zero length would give NaN components, which would then reach the crowd's
    // movement.
    const glm::vec3 n = length > 0.0f ? v / length : glm::vec3(0.0f);
    const float distance = glm::distance(player->GetTransform().Position(), own);
    if (distance <= kNearEnoughToStand) return {distance, glm::vec3(0.0f)};
    // Height is dropped after normalising, so a height difference shortens the result: an offset
    // of (3, 0, 4) gives (0.6, 0, 0.8), but (0, 3, 4) gives (0, 0, 0.8).
    return {distance, glm::vec3(n.x, 0.0f, n.z)};
}

void EnemyController::OnPhysicsStep() {
    // Without a player crowd there is nobody to show up for or chase.
    if (!bGameIsStarted || !playerCrowd.Get()) return;
    const auto [distance, direction] = CheckDistanceNDirectionToPlayer();
    if (distance <= minVisiblityDistance && bIsCrowdVisible) ToggleCrowd(true);
    // bCanMove makes this a single start: without it, each step within range would queue another
    // StopChasing. With the default 10 seconds, GameEnd follows 12 seconds after the chase began.
    if (distance <= minActivationDistance && !bCanMove) {
        bCanMove = true;
        Journal("chase");
        Later(&EnemyController::StopChasing, stayActiveDuration);
    }
    if (bCanMove)
        if (Crowd* crowd = enemyCrowd.Get()) crowd->MoveCrowd(direction);
}

void EnemyController::StopChasing() {
    if (Crowd* crowd = enemyCrowd.Get()) crowd->StopCrowd();
    // The delayed call still arrives if the enemy was ended in the meantime; a hidden enemy then
    // writes no stop entry.
    if (Object().ActiveInHierarchy()) Journal("stop");
    Later(&EnemyController::GameEnd, kEndAfterStop);
}

void EnemyController::GameEnd() {
    // The flags are cleared before the early return, so the physics step goes idle even when there
    // is no group to hide.
    bGameIsStarted = false;
    bCanMove = false;
    SceneObject* group = Object().Parent();
    if (!group || !group->ActiveInHierarchy()) return;  // ended before: nothing more to hide
    Journal("end");
    group->SetActive(false);
}

void EnemyController::OnDefeat() { GameEnd(); }

void EnemyController::Later(void (EnemyController::*operation)(), float seconds) {
    // Holds a handle instead of this, because the delay can outlast the controller and a raw
    // pointer would then dangle.
    VornUtility::FunctionDelayer(
        [self = HandleOf(*this), operation] {
            if (EnemyController* c = self.Get()) (c->*operation)();
        },
        seconds);
}

void EnemyController::Journal(const char* what) {
    if (RunJournal::Listened())
    {
        const glm::vec3 at = GetTransform().Position();
        // Named after the parent group where there is one, since the group is what disappears at
        // the end.
        RunJournal::Write("enemy",
                          {{"name", Object().Parent() ? Object().Parent()->Name() : Object().Name()},
                           {"what", what},
                           {"position", {at.x, at.y, at.z}}},
                          &GetScene(), this);
    }
}

}  // namespace herd
