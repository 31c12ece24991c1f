/*
 * Shows a looping pointer that suggests a first stroke toward a helpful gate. Scene start checks
 * the saved level and picks the gate once, then shows the children and starts the trace routine,
 * which moves this object every frame. A win, a loss or the player's first press all end it
 * through GameEnd, which stops the routine and hides the children.
 */
#include "presentation/DrawHint.h"

#include <limits>

#include "core/EventManager.h"
#include "core/GameManager.h"
#include "core/PreferenceManager.h"
#include "crowd/CrowdController.h"
#include "level/Gate.h"
#include "platform/input/Pointer.h"
#include "platform/runtime/Runtime.h"
#include "platform/scene/Scene.h"

namespace herd {

namespace {

SceneObject* CrowdObject() {
    GameManager* gm = GameManager::instance.Get();
    Crowd* crowd = gm ? gm->PlayerCrowd() : nullptr;
    return crowd ? &crowd->Object() : nullptr;
}

}  // namespace

void DrawHint::DeclareFields(FieldList<DrawHint>& f) {
    f.Add("levelNumber", &DrawHint::levelNumber)
        .Add("aheadDistance", &DrawHint::aheadDistance)
        .Add("lineLength", &DrawHint::lineLength).Positive()
        .Add("traceDuration", &DrawHint::traceDuration).Positive()
        .Add("pause", &DrawHint::pause).Min(0);
}

void DrawHint::SetEvents(bool enable) {
    static constexpr EventBinding<DrawHint> kEvents[] = {
        {EventManager::OnSceneStart, &DrawHint::SceneStart},
        {EventManager::OnWin, &DrawHint::GameEnd},
        {EventManager::OnLose, &DrawHint::GameEnd},
    };
    SetEventBindings(*this, kEvents, enable);
}

void DrawHint::Show(bool shown) {
    bShowing = shown;
    SceneObject& self = Object();
    // Only the children are switched; the component's own object stays active so that it can still
    // hear the level start.
    for (int i = 0; i < self.ChildCount(); ++i) self.Child(i)->SetActive(shown);
}

bool DrawHint::FindTarget() {
    SceneObject* crowd = CrowdObject();
    if (!crowd) return false;
    const float from = crowd->GetTransform().Position().z;
    float nearest = std::numeric_limits<float>::max();
    for (Gate* gate : GetScene().FindAllListed<Gate>()) {
        const EGateType type = gate->GateType();
        if (type != EGateType::Add && type != EGateType::Multiply) continue;
        const glm::vec3 at = gate->GetTransform().Position();
        // Gates level with the crowd or behind it on z are skipped; of the rest the smallest z
        // wins, whatever its distance to the side.
        if (at.z > from && at.z < nearest) {
            nearest = at.z;
            target = at;
        }
    }
    // The starting value doubles as the mark for no gate found; target is then unchanged.
    return nearest < std::numeric_limits<float>::max();
}

void DrawHint::SceneStart() {
    // A second scene start while the hint shows would run two traces on the same object.
    if (bShowing) return;
    const PreferenceManager* saved = PreferenceManager::instance.Get();
    // FindTarget comes last, so gates are searched only on the right level, and target is set
    // before the routine reads it.
    if (!saved || saved->CurrentLevel() != levelNumber || !FindTarget()) return;
    Show(true);
    StartRoutine(CO_Trace());
}

void DrawHint::GameEnd() {
    // The trace loops without end while there is a crowd, so it has to be stopped from outside.
    StopAllRoutines();
    Show(false);
}

void DrawHint::OnFrame() {
    // The player's first stroke: a press the screen's buttons did not take.
    Runtime* runtime = GetRuntime();
    if (bShowing && runtime && runtime->GetPointer().WentDown()) GameEnd();
}

Routine DrawHint::CO_Trace() {
    for (;;) {
        for (float t = 0.0f; t <= traceDuration; t += FrameDelta()) {
            SceneObject* crowd = CrowdObject();
            if (!crowd) co_return;
            // From ahead of the crowd, where a finger would start, toward the gate's side.
            const glm::vec3 c = crowd->GetTransform().Position();
            // Worked out anew each frame, so the line travels with a moving crowd while the gate
            // stays fixed. Height is dropped to keep the line on the ground plane.
            const glm::vec3 start(c.x, 0.0f, c.z + aheadDistance);
            glm::vec3 way(target.x - start.x, 0.0f, target.z - start.z);
            // A start almost on the gate gives no usable direction to normalise, so the line then
            // runs straight ahead along z.
            way = glm::length(way) > 0.01f ? glm::normalize(way) : glm::vec3(0, 0, 1);
            // With the defaults, t 0.6 of 1.2 seconds puts the pointer 2.5 of the 5 metres along.
            GetTransform().SetPosition(start + way * (lineLength * (t / traceDuration)));
            co_await NextFrame();
        }
        // The pointer rests near the line's end during the pause, then jumps back to the start.
        co_await WaitSeconds(pause);
    }
}

}  // namespace herd
