/*
 * Keeps the mute choice as an integer setting, where anything but 0 reads as muted, and passes it
 * to the audio output.
 */
#include "presentation/SoundSettings.h"

#include "platform/runtime/Runtime.h"

namespace herd {

bool SoundMuted(const SettingsStore& settings) { return settings.GetInt(kSoundMutedKey, 0) != 0; }

void SetSoundMuted(Runtime& runtime, bool muted) {
    runtime.Settings().SetInt(kSoundMutedKey, muted ? 1 : 0);
    runtime.Audio().SetMuted(muted);
}

void ApplySoundSetting(Runtime& runtime) { runtime.Audio().SetMuted(SoundMuted(runtime.Settings())); }

}  // namespace herd
