#pragma once

#include <set>
#include <string>

#include "platform/audio/PcmSound.h"

namespace herd {

// Where the game's sounds go: loaded once by name, then started as often as the game
// asks. A muted output plays nothing and stops what plays. Main thread only.
class AudioOutput {
public:
    virtual ~AudioOutput() = default;

    // Whether sound reaches a device; false for the silent output.
    virtual bool HasDevice() const = 0;
    // Keeps `sound` under `name` for later plays, replacing a sound of that name.
    virtual void Load(const std::string& name, const PcmSound& sound) = 0;
    virtual bool Has(const std::string& name) const = 0;
    // Starts the named sound at `pitch` (1: as made) and `gain` (0 to 1). False when
    // nothing starts: no device, muted or an unknown name.
    virtual bool Play(const std::string& name, float pitch = 1.0f, float gain = 1.0f) = 0;
    // Sounds playing now.
    virtual int Playing() const = 0;

    void SetMuted(bool muted);
    bool Muted() const { return muted_; }

protected:
    virtual void StopAll() = 0;

private:
    bool muted_ = false;
};

// No device (sim, tests, a machine without sound): keeps the names, plays nothing.
class SilentAudio final : public AudioOutput {
public:
    bool HasDevice() const override { return false; }
    void Load(const std::string& name, const PcmSound&) override { names_.insert(name); }
    bool Has(const std::string& name) const override { return names_.contains(name); }
    bool Play(const std::string&, float, float) override { return false; }
    int Playing() const override { return 0; }

protected:
    void StopAll() override {}

private:
    std::set<std::string> names_;
};

}  // namespace herd
