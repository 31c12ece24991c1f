/*
 * Renders an effect recipe into 16-bit mono samples. Synthesize measures how far the audible
 * layers reach, adds each one into a shared float buffer through MixLayer, then scales the sum to
 * fit and converts it. One noise generator, started from the recipe's seed, runs through the
 * layers in order, so that order is part of the result.
 */
#include "platform/audio/EffectSynth.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace herd {

namespace {

// Effects are short; a recipe that asks for more is cut here rather than filling memory.
constexpr double kMaxSeconds = 10.0;

// Non-finite values are refused here, as they would spoil the buffer size or spread through the
// whole mix. MixLayer relies on the positive length and the start of at least 0.
bool Audible(const ToneLayer& layer) {
    return std::isfinite(layer.start) && std::isfinite(layer.length) && std::isfinite(layer.volume) &&
           std::isfinite(layer.startHz) && std::isfinite(layer.endHz) && layer.length > 0.0f &&
           layer.volume != 0.0f && layer.start >= 0.0f;
}

// With the default envelope and a length of 0.2, the level at 0.175 is the sustain of 0.6 times
// 0.025 / 0.05, so 0.3.
float EnvelopeAt(const Envelope& e, float t, float length) {
    const float attack = std::max(e.attack, 0.0f);
    const float decay = std::max(e.decay, 0.0f);
    const float release = std::clamp(e.release, 0.0f, length);
    const float sustain = std::clamp(e.sustain, 0.0f, 1.0f);
    float level;
    // A zero attack or decay makes its branch unreachable, so neither division can be by zero.
    if (t < attack)
        level = t / attack;
    else if (t < attack + decay)
        level = 1.0f - (1.0f - sustain) * ((t - attack) / decay);
    else
        level = sustain;
    // The release multiplies whatever level was reached, so a layer too short for its attack and
    // decay still fades out.
    const float untilEnd = length - t;
    if (untilEnd < release) level *= untilEnd / release;
    return std::max(level, 0.0f);
}

// A small xorshift: the same noise for the same seed on every machine.
struct Noise {
    std::uint32_t state;
    // Xorshift never leaves a state of zero, so a zero seed is swapped for a fixed non-zero one.
    explicit Noise(std::uint32_t seed) : state(seed ? seed : 0x9e3779b9u) {}
    float Next() {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        // Maps the 32-bit state onto -1 to 1.
        return static_cast<float>(state) / 2147483648.0f - 1.0f;
    }
};

float WaveAt(Waveform wave, double phase) {
    const double p = phase - std::floor(phase);
    switch (wave) {
        case Waveform::Sine: return static_cast<float>(std::sin(2.0 * std::numbers::pi * p));
        case Waveform::Square: return p < 0.5 ? 1.0f : -1.0f;
        // Starts at its peak: phase 0 gives 1, 0.5 gives -1.
        case Waveform::Triangle: return static_cast<float>(4.0 * std::abs(p - 0.5) - 1.0);
        case Waveform::Saw: return static_cast<float>(2.0 * p - 1.0);
        case Waveform::Noise: break;
    }
    return 0.0f;
}

void MixLayer(const ToneLayer& layer, int sampleRate, Noise& noise, std::vector<float>& mix) {
    const std::size_t first = static_cast<std::size_t>(std::llround(layer.start * sampleRate));
    const std::size_t count = static_cast<std::size_t>(std::llround(layer.length * sampleRate));
    // At least 1 Hz at both ends keeps the ratio below finite and above zero.
    const double from = std::max(layer.startHz, 1.0f);
    const double to = std::max(layer.endHz, 1.0f);
    double phase = 0.0;
    // Drawn for tonal layers too, so adding any audible layer before a noise layer changes its
    // noise.
    float held = noise.Next();
    for (std::size_t i = 0; i < count && first + i < mix.size(); ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(sampleRate);
        // Equal times give equal ratios: from 440 to 880 Hz, the halfway point is about 622 Hz,
        // not 660.
        const double hz = from * std::pow(to / from, static_cast<double>(t) / layer.length);
        // Phase is summed sample by sample, so a gliding pitch bends without jumps in the wave.
        const double next = phase + hz / sampleRate;
        float value;
        if (layer.wave == Waveform::Noise) {
            // A new value is drawn when the phase enters a new whole cycle, at most once per
            // sample.
            if (std::floor(next) != std::floor(phase)) held = noise.Next();
            value = held;
        } else {
            value = WaveAt(layer.wave, phase);
        }
        phase = next;
        mix[first + i] += value * layer.volume * EnvelopeAt(layer.envelope, t, layer.length);
    }
}

}  // namespace

PcmSound Synthesize(const EffectRecipe& recipe, int sampleRate) {
    PcmSound sound;
    sound.sampleRate = sampleRate;
    if (sampleRate <= 0) return sound;
    double seconds = 0.0;
    for (const ToneLayer& layer : recipe.layers)
        if (Audible(layer)) seconds = std::max(seconds, static_cast<double>(layer.start) + layer.length);
    seconds = std::min(seconds, kMaxSeconds);
    std::vector<float> mix(static_cast<std::size_t>(std::llround(seconds * sampleRate)), 0.0f);
    Noise noise(recipe.seed);
    for (const ToneLayer& layer : recipe.layers)
        if (Audible(layer)) MixLayer(layer, sampleRate, noise, mix);

    // Quiet mixes keep their level. Two layers that peak together at 2.0 are scaled by 0.5, which
    // also keeps the conversion below within 16 bits.
    float peak = 0.0f;
    for (float v : mix) peak = std::max(peak, std::abs(v));
    const float scale = peak > 1.0f ? 1.0f / peak : 1.0f;
    sound.samples.reserve(mix.size());
    for (float v : mix) sound.samples.push_back(static_cast<std::int16_t>(std::lround(v * scale * 32767.0f)));
    return sound;
}

}  // namespace herd
