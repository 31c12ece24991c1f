#pragma once

#include "core/GameEnums.h"
#include "platform/scene/Component.h"

namespace herd {

// What the game state knows of a crowd: its kind. The crowd itself
// (crowd/CrowdController) derives from this, so core can hold and find the
// player crowd without including a higher folder.
class Crowd : public Component {
public:
    virtual ECrowdType CrowdType() const = 0;
};

}  // namespace herd
