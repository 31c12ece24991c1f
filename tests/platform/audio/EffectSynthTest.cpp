/*
 * Checks the effect synthesizer on the samples it returns, with zero crossings as the measure of
 * pitch and RMS as that of loudness. Layer builds a tone at full level from start to end, so pitch
 * can be tested apart from the envelope, and the later tests change its envelope, start or volume.
 * At 10000 samples per second an index reads directly as time: 1000 is 0.1 s.
 */
#include <cmath>

#include <gtest/gtest.h>

#include "platform/audio/EffectSynth.h"
#include "support/SoundAnalysis.h"

namespace herd::test {
namespace {

ToneLayer Layer(Waveform wave, float fromHz, float toHz, float length) {
    ToneLayer layer;
    layer.wave = wave;
    layer.startHz = fromHz;
    layer.endHz = toHz;
    layer.length = length;
    layer.envelope = {0.0f, 0.0f, 1.0f, 0.0f};  // full level throughout
    return layer;
}

TEST(EffectSynth, EachWaveformAtAFixedPitchCrossesZeroTwiceACycle) {
    for (Waveform wave : {Waveform::Sine, Waveform::Square, Waveform::Triangle, Waveform::Saw}) {
        SCOPED_TRACE(static_cast<int>(wave));
        // At 44100 samples per second a cycle of 441 Hz is exactly 100 samples long. Half a second
        // gives 22050 samples, and two crossings a cycle give 882 a second.
        const PcmSound s = Synthesize({{Layer(wave, 441, 441, 0.5f)}}, 44100);
        ASSERT_EQ(s.samples.size(), 22050u);
        EXPECT_NEAR(s.Seconds(), 0.5, 1e-9);
        EXPECT_NEAR(CrossingsPerSecond(s, 0, s.samples.size()), 882.0, 8.0);
        EXPECT_GT(Rms(s), 0.3);
    }
}

TEST(EffectSynth, ASweepGlidesFromItsStartPitchToItsEndPitch) {
    const PcmSound up = Synthesize({{Layer(Waveform::Sine, 200, 1600, 1.0f)}}, 44100);
    const std::size_t tenth = up.samples.size() / 10;
    // The pitch at fraction t is 200 * 8^t, as 1600 / 200 = 8. The middle of the first tenth is t
    // = 0.05, about 222 Hz or 444 crossings a second, and that of the last is t = 0.95, about 1442
    // Hz or 2884 crossings.
    EXPECT_NEAR(CrossingsPerSecond(up, 0, tenth), 2 * 200 * std::pow(8.0, 0.05), 40.0);
    EXPECT_NEAR(CrossingsPerSecond(up, 9 * tenth, 10 * tenth), 2 * 200 * std::pow(8.0, 0.95), 120.0);
    // Halfway on a musical curve is the geometric middle (566 Hz), not the arithmetic one (900 Hz).
    EXPECT_NEAR(CrossingsPerSecond(up, 5 * tenth - tenth / 4, 5 * tenth + tenth / 4), 2 * 565.7, 40.0);
}

TEST(EffectSynth, TheEnvelopeShapesLoudnessAndNoiseIsTheSameForTheSameSeed) {
    ToneLayer layer = Layer(Waveform::Sine, 440, 440, 1.0f);
    // The attack ends at sample 1000, the decay at 2000, and the release starts at 7000, so
    // samples 3000 to 6000 lie in the hold. A sine's RMS is 0.707 of its level, here about 0.177.
    layer.envelope = {0.1f, 0.1f, 0.25f, 0.3f};
    const PcmSound s = Synthesize({{layer}}, 10000);
    EXPECT_LT(Rms(s, 0, 100), 0.1) << "rising from silence";
    EXPECT_GT(Rms(s, 900, 1000), 0.6) << "near the top of the attack";
    EXPECT_NEAR(Rms(s, 3000, 6000), 0.707 * 0.25, 0.02) << "held at the sustain level";
    EXPECT_LT(Rms(s, 9900, 10000), 0.02) << "released to silence by the end";

    ToneLayer noise = Layer(Waveform::Noise, 8000, 8000, 0.2f);
    const PcmSound a = Synthesize({{noise}, 5}), b = Synthesize({{noise}, 5}), c = Synthesize({{noise}, 6});
    EXPECT_EQ(a.samples, b.samples);
    EXPECT_NE(a.samples, c.samples);
    EXPECT_GT(Rms(a), 0.3);
}

TEST(EffectSynth, LayersMixAtTheirStartsALoudMixIsScaledToFitAndEmptyLayersAddNothing) {
    ToneLayer late = Layer(Waveform::Square, 300, 300, 0.1f);
    late.start = 0.4f;
    ToneLayer loud = Layer(Waveform::Square, 300, 300, 0.1f);
    loud.volume = 3.0f;
    ToneLayer nothing = Layer(Waveform::Sine, 300, 300, 0.0f);
    ToneLayer broken = Layer(Waveform::Sine, 300, 300, 0.1f);
    broken.volume = std::nanf("");
    // The loud layer fills samples 0 to 1000 and the late one 4000 to 5000. The layers with no
    // length or a NaN volume add neither sound nor length.
    const PcmSound s = Synthesize({{loud, late, nothing, broken}}, 10000);
    ASSERT_EQ(s.samples.size(), 5000u) << "as long as the last layer reaches";
    EXPECT_EQ(Rms(s, 1000, 4000), 0.0) << "silence between the layers";
    int peak = 0;
    for (auto v : s.samples) peak = std::max(peak, std::abs(static_cast<int>(v)));
    EXPECT_EQ(peak, 32767) << "scaled to the top, not wrapped round";
    // A square wave's RMS equals its level. Volume 3 is scaled down to 1, so the layer of volume 1
    // comes out at 1/3.
    EXPECT_NEAR(Rms(s, 4000, 5000), 1.0 / 3.0, 0.01) << "the quiet layer scaled with the loud one";

    EXPECT_TRUE(Synthesize({{nothing, broken}}).samples.empty());
    EXPECT_TRUE(Synthesize({{loud}}, 0).samples.empty());
}

}  // namespace
}  // namespace herd::test
