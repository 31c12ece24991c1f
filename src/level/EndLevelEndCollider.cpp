#include "level/EndLevelEndCollider.h"

#include <algorithm>

#include "core/ConstantContainer.h"
#include "core/Crowd.h"
#include "core/GameManager.h"
#include "platform/physics/Collider.h"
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
}

}  // namespace herd
