/*
 * Passes a module's multiplier to the EndLevelManager when its trigger is entered, and checks that
 * the object really carries a trigger collider.
 */
#include "level/EndGameModuleCollider.h"

#include "level/EndLevelManager.h"
#include "platform/physics/Collider.h"
#include "platform/scene/SceneObject.h"

namespace herd {

void EndGameModuleCollider::DeclareFields(FieldList<EndGameModuleCollider>& f) {
    f.Add("multiplierAmount", &EndGameModuleCollider::multiplierAmount);
    f.Check([](const EndGameModuleCollider& module, CheckReport& report) {
        const auto* trigger = module.Object().GetComponent<Collider>();
        if (!trigger || !trigger->IsTrigger())
            report.Problem("needs a trigger collider on its object (the volume the crowd reaches)");
    });
}

void EndGameModuleCollider::OnTriggerEntry(Collider& /*other*/) {
    // Whatever entered: the module answers its first entry only.
    if (auto* own = Object().GetComponent<Collider>()) own->SetEnabled(false);
    // The amount is 0 until EndLevelManager writes it while laying out the module, so it must be
    // set before anything can enter.
    if (EndLevelManager* manager = EndLevelManager::Instance.Get()) manager->SetTotalMultiplierEarned(multiplierAmount);
}

}  // namespace herd
