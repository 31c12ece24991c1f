#pragma once

// Measures of a rendered sound, for tests that listen without a device.

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>

#include "platform/audio/PcmSound.h"

namespace herd::test {

// Root mean square of samples [from, to), on a 0..1 scale.
inline double Rms(const PcmSound& s, std::size_t from = 0, std::size_t to = static_cast<std::size_t>(-1)) {
    to = std::min(to, s.samples.size());
    if (from >= to) return 0.0;
    double sum = 0.0;
    for (std::size_t i = from; i < to; ++i) sum += (s.samples[i] / 32768.0) * (s.samples[i] / 32768.0);
    return std::sqrt(sum / static_cast<double>(to - from));
}

// Sign changes per second over [from, to): twice the frequency of a plain tone.
inline double CrossingsPerSecond(const PcmSound& s, std::size_t from, std::size_t to) {
    to = std::min(to, s.samples.size());
    if (to <= from + 1) return 0.0;
    int crossings = 0;
    for (std::size_t i = from + 1; i < to; ++i)
        crossings += (s.samples[i - 1] < 0) != (s.samples[i] < 0);
    return crossings * static_cast<double>(s.sampleRate) / static_cast<double>(to - from);
}

// Crossing rate in `parts` equal stretches of the audible part (where the RMS of the
// stretch is above a tenth of the loudest stretch's), in order.
inline std::vector<double> CrossingRateOverTime(const PcmSound& s, int parts) {
    std::vector<double> rates;
    const std::size_t n = s.samples.size() / static_cast<std::size_t>(parts);
    double loudest = 0.0;
    for (int p = 0; p < parts; ++p) loudest = std::max(loudest, Rms(s, p * n, (p + 1) * n));
    for (int p = 0; p < parts; ++p)
        if (Rms(s, p * n, (p + 1) * n) > loudest * 0.1) rates.push_back(CrossingsPerSecond(s, p * n, (p + 1) * n));
    return rates;
}

// The loudness over `parts` equal stretches, scaled so the loudest is 1.
inline std::vector<double> EnergyEnvelope(const PcmSound& s, int parts) {
    std::vector<double> envelope;
    const std::size_t n = s.samples.size() / static_cast<std::size_t>(parts);
    for (int p = 0; p < parts; ++p) envelope.push_back(Rms(s, p * n, (p + 1) * n));
    const double top = *std::max_element(envelope.begin(), envelope.end());
    if (top > 0.0)
        for (double& e : envelope) e /= top;
    return envelope;
}

}  // namespace herd::test
