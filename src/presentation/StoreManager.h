#pragma once

#include "core/ResetTransform.h"
#include "platform/scene/Component.h"

namespace herd {

// Pins its own object to the world origin with the identity local rotation, every frame.
class StoreManager : public Component {
public:
    void OnFrame() override { ResetTransform(GetTransform()); }
};

}  // namespace herd
