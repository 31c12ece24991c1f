#pragma once

#include <cstdint>
#include <vector>

namespace herd {

// A mono sound as 16-bit samples, the form every audio device takes.
struct PcmSound {
    int sampleRate = 44100;
    std::vector<std::int16_t> samples;

    double Seconds() const { return sampleRate > 0 ? static_cast<double>(samples.size()) / sampleRate : 0.0; }
};

}  // namespace herd
