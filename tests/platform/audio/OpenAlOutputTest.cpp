// The OpenAL output on OpenAL Soft's "null" device, which mixes in real time and sends the
// result nowhere: real voices, buffers and states, no sound card needed.
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "platform/audio/AudioDevice.h"
#include "platform/audio/al/OpenAlOutput.h"
#include "platform/log/Log.h"
#include "presentation/SoundEffects.h"

namespace herd::test {
namespace {

// OpenAL Soft reads its drivers once, at its first call in the process: every test here
// asks for the same one.
std::unique_ptr<AudioOutput> Open(const std::string& device = {}) {
    ::setenv("ALSOFT_DRIVERS", "null", 1);
    return OpenAudioDevice(device);
}

bool WaitUntilQuiet(const AudioOutput& output) {
    for (int i = 0; i < 300 && output.Playing() > 0; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return output.Playing() == 0;
}

// What the process wrote on stderr: the game's one line at most, and nothing of the libraries'.
class QuietStderr : public testing::MatcherInterface<const std::string&> {
public:
    bool MatchAndExplain(const std::string& err, testing::MatchResultListener*) const override {
        return std::count(err.begin(), err.end(), '\n') <= 1 && err.find("ALSA") == std::string::npos &&
               err.find("AL lib") == std::string::npos && err.find("[error]") == std::string::npos &&
               err.find("[warning]") == std::string::npos;
    }
    void DescribeTo(std::ostream* os) const override { *os << "at most one line, none from ALSA or OpenAL"; }
};

struct LogLines {
    LogLines() : id(Log::AddListener([this](LogLevel level, const std::string& text) { lines.push_back({level, text}); })) {}
    ~LogLines() { Log::RemoveListener(id); }
    std::vector<std::pair<LogLevel, std::string>> lines;
    int id;
};

TEST(OpenAlOutput, LoadedEffectsPlayOnAVoiceAndEndByThemselves) {
    std::unique_ptr<AudioOutput> output = Open();
    ASSERT_TRUE(output->HasDevice());
    LoadGameSounds(*output);
    for (const SoundEffect& effect : GameSoundEffects()) EXPECT_TRUE(output->Has(effect.name)) << effect.name;

    EXPECT_TRUE(output->Play(SoundNames::GATE_GAIN, 1.0f, 0.5f));
    EXPECT_EQ(output->Playing(), 1);
    EXPECT_FALSE(output->Play("NoSuchSound")) << "an unknown name starts nothing";
    EXPECT_TRUE(output->Play(SoundNames::KNOCKED_OUT, 1e9f, -3.0f)) << "pitch and gain out of range are clamped";
    EXPECT_EQ(output->Playing(), 2);
    EXPECT_TRUE(WaitUntilQuiet(*output)) << "both end within a few seconds";

    // Loading a sound again under a name in use replaces it, also while voices play it.
    EXPECT_TRUE(output->Play(SoundNames::WIN));
    output->Load(SoundNames::WIN, Synthesize(FindSoundEffect(SoundNames::LOSE)->recipe));
    EXPECT_TRUE(output->Play(SoundNames::WIN));
}

TEST(OpenAlOutput, ABurstBeyondTheVoicesTakesTheVoiceThatPlayedLongest) {
    std::unique_ptr<AudioOutput> output = Open();
    ASSERT_TRUE(output->HasDevice());
    LoadGameSounds(*output);
    for (int i = 0; i < OpenAlOutput::kVoices; ++i) EXPECT_TRUE(output->Play(SoundNames::WIN)) << i;
    EXPECT_EQ(output->Playing(), OpenAlOutput::kVoices);
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(output->Play(SoundNames::LOSE)) << "the newest effect always sounds";
    EXPECT_EQ(output->Playing(), OpenAlOutput::kVoices) << "never more voices than the set";
}

TEST(OpenAlOutput, MutedPlaysNothingAndSilencesWhatPlays) {
    std::unique_ptr<AudioOutput> output = Open();
    ASSERT_TRUE(output->HasDevice());
    LoadGameSounds(*output);
    ASSERT_TRUE(output->Play(SoundNames::WIN));
    output->SetMuted(true);
    EXPECT_EQ(output->Playing(), 0) << "stopped at once";
    EXPECT_FALSE(output->Play(SoundNames::GATE_GAIN));
    EXPECT_EQ(output->Playing(), 0);
    output->SetMuted(false);
    EXPECT_TRUE(output->Play(SoundNames::GATE_GAIN));
}

TEST(OpenAlOutput, NoSuchDeviceGivesASilentOutputAndOneInformationLine) {
    LogLines log;
    std::unique_ptr<AudioOutput> output = Open("herdline test: no such device");
    EXPECT_FALSE(output->HasDevice());
    LoadGameSounds(*output);
    EXPECT_FALSE(output->Play(SoundNames::WIN));
    EXPECT_EQ(output->Playing(), 0);
    output->SetMuted(true);
    output->SetMuted(false);
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_EQ(log.lines[0].first, LogLevel::Info);
    EXPECT_EQ(log.lines[0].second.rfind("AUDIO: ", 0), 0u) << log.lines[0].second;
}

// The machine's own default device, in a fresh process (OpenAL starts with its usual
// drivers there). Without a sound card (CI) ALSA and OpenAL Soft print error lines of
// their own while the device opens; none of that may reach the terminal: at most the
// game's one line.
TEST(OpenAlOutputDeathTest, TheDefaultDeviceOpensOrFallsSilentWithoutChatter) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            ::unsetenv("ALSOFT_DRIVERS");
            std::unique_ptr<AudioOutput> output = OpenAudioDevice();
            LoadGameSounds(*output);
            const bool played = output->Play(SoundNames::WALL_PLACED, 1.0f, 0.0f);
            std::exit(played == output->HasDevice() ? 0 : 3);
        },
        testing::ExitedWithCode(0), testing::MakeMatcher(new QuietStderr));
}

}  // namespace
}  // namespace herd::test
