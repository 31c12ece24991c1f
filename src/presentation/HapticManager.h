#pragma once

#include "platform/scene/Component.h"

namespace herd {

// Placeholder for vibration feedback; scenes carry it, it does nothing yet.
class HapticManager : public Component {};

}  // namespace herd
