#pragma once

namespace herd {

// Asks the device to vibrate for about `milliseconds`: the phone's vibration in the
// browser build (where the page's device has one); nothing on the desktop.
void RequestVibration(int milliseconds);

}  // namespace herd
