#pragma once

#include "core/GameEnums.h"
#include "platform/scene/Component.h"
#include "platform/scene/Fields.h"

namespace herd {

// A crowd of persons. So far only its kind, which the game state reads to find
// the player crowd; formation and movement come with the crowd subsystem.
class CrowdController : public Component {
public:
    static void DeclareFields(FieldList<CrowdController>& f) { f.Add("crowdType", &CrowdController::crowdType); }

    ECrowdType crowdType = ECrowdType::None;
};

}  // namespace herd
