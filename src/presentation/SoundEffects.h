#pragma once

#include <string_view>
#include <vector>

#include "platform/audio/AudioOutput.h"
#include "platform/audio/EffectSynth.h"

namespace herd {

// The names the game plays its effects by.
namespace SoundNames {
inline constexpr const char* GATE_GAIN = "GateGain";      // a gate added persons: rising
inline constexpr const char* GATE_LOSS = "GateLoss";      // a gate took persons: falling
inline constexpr const char* WALL_PLACED = "WallPlaced";  // a wall piece stood up
inline constexpr const char* KNOCKED_OUT = "KnockedOut";  // an obstacle or an enemy took a person
inline constexpr const char* FINISH = "Finish";           // the crowd crossed the finish line
inline constexpr const char* END_MODULE = "EndModule";    // a module of the end-of-level run was reached
inline constexpr const char* WIN = "Win";
inline constexpr const char* LOSE = "Lose";
}  // namespace SoundNames

// One of the game's effects: how it is made, how loud it plays, and how soon it may
// play again (a crowd pours through a gate person by person; one tick per person would
// be a wall of noise).
struct SoundEffect {
    const char* name;
    EffectRecipe recipe;
    float gain;
    float minGap;  // seconds
};

// Every effect, in a fixed order; all made from code, none read from a file.
const std::vector<SoundEffect>& GameSoundEffects();
const SoundEffect* FindSoundEffect(std::string_view name);
// Synthesises and loads each effect that `output` does not hold yet (once per device).
void LoadGameSounds(AudioOutput& output);

}  // namespace herd
