#include "platform/services/Vibration.h"

#if defined(__EMSCRIPTEN__)
#include <emscripten/html5.h>
#endif

namespace herd {

void RequestVibration(int milliseconds) {
#if defined(__EMSCRIPTEN__)
    emscripten_vibrate(milliseconds);
#else
    (void)milliseconds;  // a desktop has nothing to shake
#endif
}

}  // namespace herd
