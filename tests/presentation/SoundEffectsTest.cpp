/*
 * Synthesizes the game's sound effects from their recipes and judges the samples as numbers,
 * without an audio device. Rendered supplies the full set both to the limits on length and
 * loudness and to the pairwise comparison, where Difference scores two sounds and the full table
 * is printed on failure. The direction test synthesizes its four effects itself and compares the
 * crossing rate at the start and the end. The last test hands the loader a silent output and
 * expects nothing to be stored in it.
 */
#include <cmath>
#include <map>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "platform/audio/AudioOutput.h"
#include "presentation/SoundEffects.h"
#include "support/SoundAnalysis.h"

namespace herd::test {
namespace {

std::map<std::string, PcmSound> Rendered() {
    std::map<std::string, PcmSound> sounds;
    // Keyed by name, so two effects sharing a name would collapse into one entry and the size
    // check on the map would notice.
    for (const SoundEffect& effect : GameSoundEffects()) sounds[effect.name] = Synthesize(effect.recipe);
    return sounds;
}

double Relative(double a, double b) { return std::abs(a - b) / std::max({a, b, 1e-9}); }

// How far apart two sounds are to the ear, roughly: length, the shape of their loudness
// over time, and how high they sound (crossing rate).
double Difference(const PcmSound& a, const PcmSound& b) {
    const std::vector<double> ea = EnergyEnvelope(a, 24), eb = EnergyEnvelope(b, 24);
    double envelope = 0.0;
    // Adds up to the mean gap per step. eb is indexed by the length of ea, so both envelopes must
    // have the same length.
    for (std::size_t i = 0; i < ea.size(); ++i) envelope += std::abs(ea[i] - eb[i]) / static_cast<double>(ea.size());
    const double pitch = Relative(CrossingsPerSecond(a, 0, a.samples.size()), CrossingsPerSecond(b, 0, b.samples.size()));
    return Relative(a.Seconds(), b.Seconds()) + envelope + pitch;
}

TEST(SoundEffects, EveryEffectIsMadeShortAndAudible) {
    const std::map<std::string, PcmSound> sounds = Rendered();
    ASSERT_EQ(sounds.size(), 8u) << "one per moment: gain, loss, wall, knock-out, finish, module, win, lose";
    for (const auto& [name, sound] : sounds) {
        SCOPED_TRACE(name);
        EXPECT_GT(sound.Seconds(), 0.02);
        EXPECT_LT(sound.Seconds(), 1.2) << "an effect, not a tune";
        EXPECT_GT(Rms(sound), 0.05) << "audible";
        EXPECT_LT(Rms(sound, sound.samples.size() - 40), 0.02) << "fades out rather than clicks off";
        const SoundEffect* effect = FindSoundEffect(name);
        ASSERT_NE(effect, nullptr);
        EXPECT_GT(effect->gain, 0.0f);
        EXPECT_LE(effect->gain, 1.0f);
    }
    EXPECT_EQ(FindSoundEffect("NoSuchEffect"), nullptr);
}

TEST(SoundEffects, EveryTwoEffectsSoundApart) {
    const std::map<std::string, PcmSound> sounds = Rendered();
    std::ostringstream table;
    double closest = 1e9;
    // The inner loop starts after a, so no sound meets itself and each pair is scored once: 8
    // effects make 28 pairs.
    for (auto a = sounds.begin(); a != sounds.end(); ++a)
        for (auto b = std::next(a); b != sounds.end(); ++b) {
            const double d = Difference(a->second, b->second);
            table << a->first << " / " << b->first << ": " << d << "\n";
            closest = std::min(closest, d);
        }
    EXPECT_GT(closest, 0.25) << table.str();
}

TEST(SoundEffects, AGainRisesALossFallsTheWinClimbsAndTheLoseSinks) {
    struct Case {
        const char* name;
        bool rising;
    };
    for (const Case c : {Case{SoundNames::GATE_GAIN, true}, Case{SoundNames::GATE_LOSS, false},
                         Case{SoundNames::WIN, true}, Case{SoundNames::LOSE, false}}) {
        SCOPED_TRACE(c.name);
        const std::vector<double> rates = CrossingRateOverTime(Synthesize(FindSoundEffect(c.name)->recipe), 6);
        ASSERT_GE(rates.size(), 3u);
        const double first = rates.front(), last = rates.back();
        // The same factor serves both directions: from a first rate of 1000, a rising sound must
        // end above 1300 and a falling one below about 769.
        if (c.rising)
            EXPECT_GT(last, first * 1.3);
        else
            EXPECT_LT(last, first / 1.3);
    }
}

TEST(SoundEffects, ASilentOutputIsGivenNoneAndPlaysNothing) {
    SilentAudio silent;
    AudioOutput& output = silent;
    LoadGameSounds(output);
    EXPECT_FALSE(output.Has(SoundNames::WIN)) << "nothing is made for an output nobody hears";
    EXPECT_FALSE(output.Play(SoundNames::WIN));
    EXPECT_EQ(output.Playing(), 0);
}

}  // namespace
}  // namespace herd::test
