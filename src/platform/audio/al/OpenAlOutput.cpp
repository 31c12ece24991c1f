/*
 * Plays loaded sounds through OpenAL on a fixed pool of voices. Open makes the device and context
 * and passes them to the object, which owns them until its destructor. Load turns samples into a
 * named buffer; Play attaches that buffer to a free or the oldest voice and records the play count
 * that decides age. OpenAudioDevice falls back to the silent output when Open returns null.
 */
#include "platform/audio/al/OpenAlOutput.h"

#include <AL/al.h>
#include <AL/alc.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include <fcntl.h>
#include <unistd.h>

#include "platform/audio/AudioDevice.h"
#include "platform/log/Log.h"

namespace herd {

namespace {

// The libraries under OpenAL (ALSA above all) print their own error lines when a machine
// has no sound card. Missing sound is not an error for the game, so their chatter is held
// back while the device opens; the game says it once, in its own line.
class QuietStderr {
public:
    // Redirects the descriptor itself, so C libraries are covered as well. It holds for the whole
    // process: other threads' error output is dropped meanwhile too.
    QuietStderr() {
        // Text buffered earlier still belongs on the real stderr, so it goes out before the
        // switch.
        std::fflush(stderr);
        saved_ = ::dup(STDERR_FILENO);
        const int null = ::open("/dev/null", O_WRONLY);
        // Without a saved copy there would be no way back, so stderr is then left alone.
        if (saved_ >= 0 && null >= 0) ::dup2(null, STDERR_FILENO);
        if (null >= 0) ::close(null);
    }
    ~QuietStderr() {
        // Flushed while still redirected, so held-back text does not surface after the restore.
        std::fflush(stderr);
        if (saved_ < 0) return;
        ::dup2(saved_, STDERR_FILENO);
        ::close(saved_);
    }
    QuietStderr(const QuietStderr&) = delete;
    QuietStderr& operator=(const QuietStderr&) = delete;

private:
    int saved_ = -1;
};

// std::clamp would pass NaN through, so non-finite values take the fallback instead.
float Clamped(float value, float low, float high, float otherwise) {
    return std::isfinite(value) ? std::clamp(value, low, high) : otherwise;
}

}  // namespace

std::unique_ptr<OpenAlOutput> OpenAlOutput::Open(const std::string& deviceName) {
    QuietStderr quiet;
    ALCdevice* device = alcOpenDevice(deviceName.empty() ? nullptr : deviceName.c_str());
    if (!device) return nullptr;
    ALCcontext* context = alcCreateContext(device, nullptr);
    // From here each failure must give back what was already opened, as no object owns it yet.
    if (!context || !alcMakeContextCurrent(context)) {
        if (context) alcDestroyContext(context);
        alcCloseDevice(device);
        return nullptr;
    }
    return std::unique_ptr<OpenAlOutput>(new OpenAlOutput(device, context));
}

OpenAlOutput::OpenAlOutput(ALCdevice* device, ALCcontext* context) : device_(device), context_(context) {
    voices_.resize(kVoices);
    alGenSources(kVoices, voices_.data());
    // With the list empty, Play returns false, while loading and Has go on working.
    if (alGetError() != AL_NO_ERROR) voices_.clear();  // a device with no voices stays silent
    startedAt_.assign(voices_.size(), 0);
}

// The order matters: sources go before the buffers they hold, and the context is released and
// destroyed before its device is closed.
OpenAlOutput::~OpenAlOutput() {
    if (!voices_.empty()) {
        StopAll();
        alDeleteSources(static_cast<ALsizei>(voices_.size()), voices_.data());
    }
    for (const auto& [name, buffer] : buffers_) alDeleteBuffers(1, &buffer);
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(context_);
    alcCloseDevice(device_);
}

void OpenAlOutput::Load(const std::string& name, const PcmSound& sound) {
    // An empty sound is ignored, so one already stored under that name stays.
    if (sound.samples.empty() || sound.sampleRate <= 0) return;
    if (auto old = buffers_.find(name); old != buffers_.end()) {
        // A buffer still queued on a voice cannot be deleted: free the voices first.
        StopAll();
        // Stopping alone leaves a buffer attached; setting buffer 0 detaches it.
        for (ALuint voice : voices_) alSourcei(voice, AL_BUFFER, 0);
        alDeleteBuffers(1, &old->second);
        buffers_.erase(old);
    }
    ALuint buffer = 0;
    alGenBuffers(1, &buffer);
    alBufferData(buffer, AL_FORMAT_MONO16, sound.samples.data(),
                 static_cast<ALsizei>(sound.samples.size() * sizeof(sound.samples[0])), sound.sampleRate);
    // One check covers both calls, since OpenAL keeps an error until it is read. After a failed
    // replacement the name is unknown, because the old buffer is already gone.
    if (alGetError() != AL_NO_ERROR) {
        alDeleteBuffers(1, &buffer);
        Log::Warning("AUDIO: the sound '" + name + "' could not be loaded; it stays silent");
        return;
    }
    buffers_[name] = buffer;
}

bool OpenAlOutput::IsPlaying(unsigned source) const {
    // Preset so that a failed query counts as not playing.
    ALint state = AL_STOPPED;
    alGetSourcei(source, AL_SOURCE_STATE, &state);
    return state == AL_PLAYING;
}

// If all voices play and three of them started at counts 14, 9 and 11, the one with 9 is taken
// before the other two. Needs at least one voice, which Play checks first.
std::size_t OpenAlOutput::FreeOrOldestVoice() const {
    std::size_t oldest = 0;
    for (std::size_t i = 0; i < voices_.size(); ++i) {
        if (!IsPlaying(voices_[i])) return i;
        if (startedAt_[i] < startedAt_[oldest]) oldest = i;
    }
    return oldest;
}

bool OpenAlOutput::Play(const std::string& name, float pitch, float gain) {
    if (Muted() || voices_.empty()) return false;
    auto buffer = buffers_.find(name);
    if (buffer == buffers_.end()) return false;
    const std::size_t i = FreeOrOldestVoice();
    const ALuint voice = voices_[i];
    // OpenAL refuses a new buffer on a playing source, so a voice that is taken over must stop
    // first.
    alSourceStop(voice);
    alSourcei(voice, AL_BUFFER, static_cast<ALint>(buffer->second));
    // Pitch stays within two octaves either way, so 8 becomes 4. A non-finite pitch plays as made,
    // a non-finite gain plays at zero.
    alSourcef(voice, AL_PITCH, Clamped(pitch, 0.25f, 4.0f, 1.0f));
    alSourcef(voice, AL_GAIN, Clamped(gain, 0.0f, 1.0f, 0.0f));
    alSourcePlay(voice);
    // Counting plays instead of reading a clock gives each start its own number, so ages never
    // tie.
    startedAt_[i] = ++plays_;
    return alGetError() == AL_NO_ERROR;
}

int OpenAlOutput::Playing() const {
    return static_cast<int>(std::count_if(voices_.begin(), voices_.end(), [this](unsigned v) { return IsPlaying(v); }));
}

void OpenAlOutput::StopAll() {
    for (ALuint voice : voices_) alSourceStop(voice);
}

std::unique_ptr<AudioOutput> OpenAudioDevice(const std::string& deviceName) {
    if (std::unique_ptr<OpenAlOutput> output = OpenAlOutput::Open(deviceName)) return output;
    // Open has returned by now, so stderr is restored before this line is logged.
    Log::Info("AUDIO: no sound device; the game plays silent");
    return std::make_unique<SilentAudio>();
}

}  // namespace herd
