#include "presentation/SoundEffects.h"

#include <string>

namespace herd {

namespace {

ToneLayer Tone(Waveform wave, float fromHz, float toHz, float start, float length, float volume, Envelope envelope) {
    return ToneLayer{wave, fromHz, toHz, start, length, volume, envelope};
}

constexpr Envelope kPluck{0.004f, 0.06f, 0.5f, 0.06f};
constexpr Envelope kBell{0.003f, 0.12f, 0.35f, 0.3f};
constexpr Envelope kHit{0.002f, 0.05f, 0.2f, 0.08f};
constexpr Envelope kNote{0.01f, 0.08f, 0.7f, 0.08f};

// Two voices an octave apart gliding up an octave.
EffectRecipe GateGain() {
    return {{Tone(Waveform::Triangle, 520, 1040, 0.0f, 0.16f, 0.8f, kPluck),
             Tone(Waveform::Sine, 1040, 2080, 0.03f, 0.13f, 0.35f, kPluck)}};
}

// A buzzier voice sliding down past an octave.
EffectRecipe GateLoss() {
    return {{Tone(Waveform::Saw, 620, 240, 0.0f, 0.22f, 0.55f, kPluck),
             Tone(Waveform::Triangle, 310, 120, 0.0f, 0.22f, 0.6f, kPluck)}};
}

// A short dry tick: bright noise over a low knock.
EffectRecipe WallPlaced() {
    return {{Tone(Waveform::Noise, 7000, 5000, 0.0f, 0.025f, 0.5f, {0.001f, 0.01f, 0.3f, 0.012f}),
             Tone(Waveform::Sine, 320, 220, 0.0f, 0.05f, 0.7f, {0.001f, 0.02f, 0.3f, 0.025f})},
            7};
}

// A thump that drops away, with a dark burst of noise.
EffectRecipe KnockedOut() {
    return {{Tone(Waveform::Sine, 190, 48, 0.0f, 0.2f, 1.0f, kHit),
             Tone(Waveform::Noise, 3200, 700, 0.0f, 0.12f, 0.55f, kHit)},
            11};
}

// A bell on a fifth, left to ring.
EffectRecipe Finish() {
    return {{Tone(Waveform::Sine, 784, 784, 0.0f, 0.6f, 0.7f, kBell),
             Tone(Waveform::Sine, 1175, 1175, 0.05f, 0.55f, 0.45f, kBell),
             Tone(Waveform::Sine, 1568, 1568, 0.05f, 0.4f, 0.2f, kBell)}};
}

// A short square blip; each later module plays it a little higher.
EffectRecipe EndModule() {
    return {{Tone(Waveform::Square, 660, 880, 0.0f, 0.07f, 0.35f, {0.002f, 0.02f, 0.6f, 0.03f})}};
}

// Up a major chord, the last note held.
EffectRecipe Win() {
    EffectRecipe recipe;
    const float notes[] = {523.25f, 659.25f, 783.99f, 1046.5f};
    for (int i = 0; i < 4; ++i) {
        const float at = 0.12f * static_cast<float>(i);
        const float length = i == 3 ? 0.5f : 0.16f;
        recipe.layers.push_back(Tone(Waveform::Triangle, notes[i], notes[i], at, length, 0.7f, kNote));
        recipe.layers.push_back(Tone(Waveform::Sine, notes[i] * 2, notes[i] * 2, at, length, 0.25f, kNote));
    }
    return recipe;
}

// Down three notes, the last one sagging.
EffectRecipe Lose() {
    EffectRecipe recipe;
    const float notes[] = {392.0f, 329.63f, 261.63f};
    for (int i = 0; i < 3; ++i) {
        const float at = 0.2f * static_cast<float>(i);
        const bool last = i == 2;
        const float length = last ? 0.55f : 0.2f;
        recipe.layers.push_back(Tone(Waveform::Saw, notes[i], last ? 196.0f : notes[i], at, length, 0.35f, kNote));
        recipe.layers.push_back(Tone(Waveform::Triangle, notes[i] / 2, last ? 98.0f : notes[i] / 2, at, length, 0.6f, kNote));
    }
    return recipe;
}

}  // namespace

const std::vector<SoundEffect>& GameSoundEffects() {
    static const std::vector<SoundEffect> effects = {
        {SoundNames::GATE_GAIN, GateGain(), 0.6f, 0.08f},
        {SoundNames::GATE_LOSS, GateLoss(), 0.6f, 0.08f},
        {SoundNames::WALL_PLACED, WallPlaced(), 0.25f, 0.07f},
        {SoundNames::KNOCKED_OUT, KnockedOut(), 0.7f, 0.06f},
        {SoundNames::FINISH, Finish(), 0.8f, 0.0f},
        {SoundNames::END_MODULE, EndModule(), 0.5f, 0.04f},
        {SoundNames::WIN, Win(), 0.9f, 0.0f},
        {SoundNames::LOSE, Lose(), 0.9f, 0.0f},
    };
    return effects;
}

const SoundEffect* FindSoundEffect(std::string_view name) {
    for (const SoundEffect& effect : GameSoundEffects())
        if (name == effect.name) return &effect;
    return nullptr;
}

void LoadGameSounds(AudioOutput& output) {
    if (!output.HasDevice()) return;  // nothing would hear them
    for (const SoundEffect& effect : GameSoundEffects())
        if (!output.Has(effect.name)) output.Load(effect.name, Synthesize(effect.recipe));
}

}  // namespace herd
