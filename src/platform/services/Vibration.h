#pragma once

#include <functional>

namespace herd {

// Asks the device to vibrate for about `milliseconds`. The front end that has a
// vibrating device installs how (the browser build: the page's vibration); with none
// installed (the desktop, headless runs) a request does nothing.
void RequestVibration(int milliseconds);
void SetVibrationHandler(std::function<void(int milliseconds)> handler);

}  // namespace herd
