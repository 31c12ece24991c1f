#pragma once

#include "platform/scene/Component.h"

namespace herd {

// The haptics of a level: other components ask it for a vibration, which it passes
// to the device (the phone's vibration in the browser build) and records in the run
// journal (kind `haptic`), so tools and tests see every request.
class HapticManager : public Component {
public:
    void Vibrate(int milliseconds);
};

}  // namespace herd
