/*
 * Keeps the mute flag and stops running sounds when it is set; unmuting restarts nothing.
 */
#include "platform/audio/AudioOutput.h"

namespace herd {

void AudioOutput::SetMuted(bool muted) {
    muted_ = muted;
    if (muted) StopAll();
}

}  // namespace herd
