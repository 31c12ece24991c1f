/*
 * Drops durations of zero or less before both the device and the journal, so neither gets an empty
 * request.
 */
#include "presentation/HapticManager.h"

#include "platform/log/RunJournal.h"
#include "platform/services/Vibration.h"

namespace herd {

void HapticManager::Vibrate(int milliseconds) {
    if (milliseconds <= 0) return;
    RequestVibration(milliseconds);
    if (RunJournal::Listened())
        RunJournal::Write("haptic", {{"milliseconds", milliseconds}}, &GetScene(), this);
}

}  // namespace herd
