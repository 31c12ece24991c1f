#pragma once

#include <memory>
#include <string>

#include "platform/audio/AudioOutput.h"

namespace herd {

// The machine's sound device through OpenAL (`deviceName` empty: its default), or a
// silent output when none opens, with one information line and no error: a machine
// without sound plays the game as before.
std::unique_ptr<AudioOutput> OpenAudioDevice(const std::string& deviceName = {});

}  // namespace herd
