#pragma once

#include <AL/alc.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/AudioOutput.h"

namespace herd {

// Sound through OpenAL (OpenAL Soft on the desktop, the browser's own in the page): one
// buffer per loaded sound and a fixed set of voices, so a burst of effects never makes
// more sources than the device can mix. With every voice busy, a new effect takes the
// voice that has played longest: what just happened matters more than an old tail.
class OpenAlOutput final : public AudioOutput {
public:
    static constexpr int kVoices = 12;

    // Null when the device does not open (the caller falls back to silence).
    static std::unique_ptr<OpenAlOutput> Open(const std::string& deviceName);
    ~OpenAlOutput() override;
    OpenAlOutput(const OpenAlOutput&) = delete;
    OpenAlOutput& operator=(const OpenAlOutput&) = delete;

    bool HasDevice() const override { return true; }
    void Load(const std::string& name, const PcmSound& sound) override;
    bool Has(const std::string& name) const override { return buffers_.contains(name); }
    bool Play(const std::string& name, float pitch, float gain) override;
    int Playing() const override;

protected:
    void StopAll() override;

private:
    OpenAlOutput(ALCdevice* device, ALCcontext* context);
    bool IsPlaying(unsigned source) const;
    std::size_t FreeOrOldestVoice() const;

    ALCdevice* device_;
    ALCcontext* context_;
    std::vector<unsigned> voices_;
    std::vector<unsigned long long> startedAt_;  // per voice: the count of plays when it last started
    unsigned long long plays_ = 0;
    std::map<std::string, unsigned> buffers_;
};

}  // namespace herd
