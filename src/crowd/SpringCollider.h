#pragma once

#include "platform/scene/Component.h"

namespace herd {

// Marks a player carrier; the person-contact rules live here once they exist.
class SpringCollider : public Component {};

}  // namespace herd
