#pragma once

#include <cstdint>
#include <vector>

#include "platform/audio/PcmSound.h"

namespace herd {

enum class Waveform { Sine, Square, Triangle, Saw, Noise };

// Loudness over a layer's length: up to 1 in `attack` seconds, down to `sustain` in
// `decay`, held, then to silence over the last `release` seconds.
struct Envelope {
    float attack = 0.005f;
    float decay = 0.05f;
    float sustain = 0.6f;
    float release = 0.05f;
};

// One voice of an effect, `start` seconds in and `length` long. Its pitch glides from
// `startHz` to `endHz` on a musical (exponential) curve; for noise the two set how
// often a new random value is drawn, so a lower rate sounds darker.
struct ToneLayer {
    Waveform wave = Waveform::Sine;
    float startHz = 440.0f;
    float endHz = 440.0f;
    float start = 0.0f;
    float length = 0.2f;
    float volume = 1.0f;
    Envelope envelope;
};

// An effect as the layers it is mixed from; `seed` makes its noise the same every run.
struct EffectRecipe {
    std::vector<ToneLayer> layers;
    std::uint32_t seed = 1;
};

// Mixes the layers into one sound as long as the last layer reaches. A mix that would
// clip is scaled down to fit; layers with no length or no volume add nothing.
PcmSound Synthesize(const EffectRecipe& recipe, int sampleRate = 44100);

}  // namespace herd
