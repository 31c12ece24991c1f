#pragma once

namespace herd {

class Runtime;
class SettingsStore;

// The player's sound choice, kept in the stored settings beside the level and the coins:
// "SoundMuted" is 1 once the player turned sound off; missing reads as sound on.
inline constexpr const char* kSoundMutedKey = "SoundMuted";

bool SoundMuted(const SettingsStore& settings);
// Stores the choice and applies it to the runtime's audio output at once.
void SetSoundMuted(Runtime& runtime, bool muted);
// Applies the stored choice to the audio output (a new level, a new start of the game).
void ApplySoundSetting(Runtime& runtime);

}  // namespace herd
