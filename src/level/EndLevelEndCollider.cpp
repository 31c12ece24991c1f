/*
 * Empties player carriers that reach the closing volume and ends a run that has stalled. Trigger
 * entries only collect carriers; the removal happens in OnFrame, which then lets
 * GiveUpStalledPersons watch the crowd's size and foremost z.
 */
#include "level/EndLevelEndCollider.h"

#include <algorithm>
#include <limits>

#include "core/ConstantContainer.h"
#include "core/Crowd.h"
#include "core/GameManager.h"
#include "platform/physics/Collider.h"
#include "platform/runtime/Runtime.h"
#include "platform/scene/SceneObject.h"

namespace herd {

void EndLevelEndCollider::DeclareFields(FieldList<EndLevelEndCollider>& f) {
    f.Check([](const EndLevelEndCollider& catcher, CheckReport& report) {
        const auto* trigger = catcher.Object().GetComponent<Collider>();
        if (!trigger || !trigger->IsTrigger())
            report.Problem("needs a trigger collider on its object (the volume that takes the last persons)");
    });
}

void EndLevelEndCollider::OnTriggerEntry(Collider& other) {
    SceneObject& carrier = other.Object();
    if (carrier.Tag() != ConstantContainer::TagNames::PLAYER) return;
    Handle<SceneObject> handle = HandleOf(&carrier);
    // A carrier can enter more than once but is kept once. Entries stay in the list after being
    // emptied, so a carrier that receives another person is emptied again.
    if (std::find(carriers.begin(), carriers.end(), handle) == carriers.end()) carriers.push_back(handle);
}

void EndLevelEndCollider::OnFrame() {
    GameManager* game = GameManager::instance.Get();
    Crowd* crowd = game ? game->PlayerCrowd() : nullptr;
    if (!crowd) return;
    for (const Handle<SceneObject>& held : std::vector(carriers)) {
        SceneObject* carrier = held.Get();
        if (carrier && carrier->ChildCount() > 0) crowd->RemoveFromCrowd(*carrier->Child(0));
    }
    GiveUpStalledPersons(*crowd);
}

void EndLevelEndCollider::GiveUpStalledPersons(Crowd& crowd) {
    float farthest = -std::numeric_limits<float>::infinity();
    for (const Handle<SceneObject>& person : crowd.PersonList())
        if (const SceneObject* p = person.Get()) farthest = std::max(farthest, p->GetTransform().Position().z);
    const int size = crowd.CrowdSize();
    // The initial lastSize of -1 makes the first call start the clock afresh. farthestZ moves only
    // on a reset, so slow progress adds up: from 40.0, reaching 40.2 lets the clock run on, while
    // 40.3 restarts it.
    if (size != lastSize || farthest > farthestZ + kStallDistance) {
        lastSize = size;
        farthestZ = farthest;
        stalledFor = 0.0f;
        return;
    }
    stalledFor += GetRuntime() ? GetRuntime()->GetTime().FrameDelta() : 0.0f;
    if (stalledFor < kStallSeconds || size == 0) return;
    // Walks a copy, because removing persons may change the crowd's own list.
    for (const Handle<SceneObject>& person : std::vector(crowd.PersonList()))
        if (SceneObject* p = person.Get()) crowd.RemoveFromCrowd(*p);
}

}  // namespace herd
