#pragma once

#include "platform/scene/Component.h"
#include "platform/scene/Fields.h"

namespace herd {

// The trigger of one module of the end-of-level run: the first body to enter it
// makes this module's multiplier the one earned, then the trigger switches off.
// Reached modules overwrite each other, so the last one reached counts.
class EndGameModuleCollider : public Component {
public:
    static void DeclareFields(FieldList<EndGameModuleCollider>& f);

    void OnTriggerEntry(Collider& other) override;

    float multiplierAmount = 0.0f;  // set when the run is laid out
};

}  // namespace herd
