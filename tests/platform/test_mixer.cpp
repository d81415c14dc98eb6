// The mixing core, driven without a device: pan gains, playback rates, loops,
// once-only ends, playback buffers, stops and their fade, the output clamp.
#include "mixer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

namespace {

constexpr int outputRate = 48000;
// 48000 / 200 = 240 frames, which is 5 ms. Tests that mix this many frames after a stop have
// passed the whole fade.
constexpr int fadeFrames = outputRate / 200;

// Samples are interleaved, so a stereo sound holds left and right in turn and has half as many
// frames as samples.
DecodedSound Sound(std::vector<float> samples, int channels, int rate) {
    DecodedSound sound;
    sound.samples = std::move(samples);
    sound.channels = channels;
    sound.rate = rate;
    return sound;
}

DecodedSound Constant(float value, int frames, int rate) {
    return Sound(std::vector<float>(frames, value), 1, rate);
}

// Sample k is (k + offset) * scale: a playback's position can be read off
// its output.
DecodedSound Ramp(int frames, double scale, int rate, int offset = 0) {
    std::vector<float> samples;
    for (int k = 0; k < frames; ++k) {
        // The value is worked out in double and rounded to float once. Scales that are powers of
        // two keep these small whole numbers exact, so tests can compare with ASSERT_EQ.
        samples.push_back(static_cast<float>((k + offset) * scale));
    }
    return Sound(std::move(samples), 1, rate);
}

// 441 Hz at 44100 Hz: 100 frames a period, 44 whole periods, so it loops
// seamlessly.
DecodedSound Sine441() {
    std::vector<float> samples;
    for (int k = 0; k < 4400; ++k) {
        samples.push_back(static_cast<float>(0.5 * std::sin(2.0 * std::numbers::pi * k / 100.0)));
    }
    return Sound(std::move(samples), 1, 44100);
}

class MixerTest : public ::testing::Test {
protected:
    // The output rate is set before a test adds or starts anything, because the step through a
    // sound depends on the ratio of the two rates.
    void SetUp() override { SetMixerOutputRate(mixer, outputRate); }

    std::vector<float> Mix(int frames) {
        // Two floats a frame, left then right. The 99 filler is outside the output range, so a
        // frame that the mixer failed to write would show up, also in the silence tests.
        std::vector<float> out(2 * static_cast<std::size_t>(frames), 99.0f);
        MixFrames(mixer, out.data(), frames);
        return out;
    }

    // Takes the sound by value and moves it on. A negative index means that the table is full,
    // which fails the test here instead of in a later call.
    int Add(DecodedSound sound, int buffers = 3) {
        const int index = AddMixerSound(mixer, std::move(sound), buffers);
        EXPECT_GE(index, 0);
        return index;
    }

    Mixer mixer;
};

// The tone's frequency in Hz from the rising zero crossings of its left
// channel, each placed between its two frames by linear interpolation.
double MeasureFrequency(const std::vector<float>& out) {
    // -1 marks that no crossing has been seen yet; real positions are 0 or more.
    double first = -1.0;
    double last = -1.0;
    int crossings = 0;
    for (std::size_t i = 1; i < out.size() / 2; ++i) {
        const double before = out[2 * (i - 1)];
        const double after = out[2 * i];
        if (before < 0.0 && after >= 0.0) {
            // With -0.2 before and 0.6 after, the crossing lies 0.2 / 0.8 = 0.25 of the way from
            // frame i - 1 to frame i.
            const double at = (i - 1) + before / (before - after);
            if (first < 0.0) {
                first = at;
            }
            last = at;
            ++crossings;
        }
    }
    // n crossings enclose n - 1 periods, so the tone must give at least two crossings for the
    // division to mean anything.
    return (crossings - 1) / (last - first) * outputRate;
}

// ---- Pan ----------------------------------------------------------------------

struct PanCase {
    int pan;
    double left;
    double right;
};

class PanGains : public MixerTest, public ::testing::WithParamInterface<PanCase> {};

TEST_P(PanGains, LowerOneChannelByHundredthsOfADecibel) {
    // A positive pan lowers the left channel and a negative one the right; the other stays at full
    // level. The gain is 10^(-|pan| / 2000): 1000 is 10 dB, so 10^-0.5 = 0.3162.
    const PanCase& c = GetParam();
    const int sound = Add(Constant(0.5f, 1000, outputRate));
    SetMixerPan(mixer, sound, c.pan);
    StartMixerPlayback(mixer, sound, true, true);
    const std::vector<float> out = Mix(64);
    for (int i = 0; i < 64; ++i) {
        // An exact comparison holds only if gain and sample are multiplied in double and rounded
        // to float once.
        ASSERT_EQ(out[2 * i], static_cast<float>(0.5 * c.left)) << i;
        ASSERT_EQ(out[2 * i + 1], static_cast<float>(0.5 * c.right)) << i;
    }
}

// Past 10000 either way the gain stays at 1e-5, the value for 100 dB. The largest int checks that
// the clamp comes before any arithmetic that could overflow.
INSTANTIATE_TEST_SUITE_P(Pans, PanGains,
                         ::testing::Values(PanCase{0, 1.0, 1.0}, PanCase{1, 0.9988493699365052, 1.0},
                                           PanCase{-1, 1.0, 0.9988493699365052},
                                           PanCase{1000, 0.31622776601683794, 1.0},
                                           PanCase{-1000, 1.0, 0.31622776601683794},
                                           PanCase{10000, 1e-5, 1.0}, PanCase{-10000, 1.0, 1e-5},
                                           PanCase{10001, 1e-5, 1.0}, PanCase{-25000, 1.0, 1e-5},
                                           PanCase{2147483647, 1e-5, 1.0}));

TEST_F(MixerTest, PanAppliesToSoundingAndLaterPlaybacks) {
    const int sound = Add(Constant(0.5f, 1000, outputRate));
    StartMixerPlayback(mixer, sound, true, true);
    EXPECT_EQ(Mix(10)[0], 0.5f);
    // The looped playback is already sounding, so the next frames must show the new pan without a
    // restart.
    SetMixerPan(mixer, sound, -10000);
    std::vector<float> out = Mix(10);
    EXPECT_EQ(out[0], 0.5f);
    EXPECT_EQ(out[1], static_cast<float>(0.5e-5));
    StopMixerPlayback(mixer, sound);
    // Mixes past the fade of the stopped playback, which would otherwise add to the samples read
    // after the next start.
    Mix(2 * fadeFrames);
    StartMixerPlayback(mixer, sound, true, true);
    out = Mix(10);
    EXPECT_EQ(out[0], 0.5f);
    EXPECT_EQ(out[1], static_cast<float>(0.5e-5));
}

TEST_F(MixerTest, StereoKeepsItsChannelsAndMonoFeedsBoth) {
    // Two stereo frames of 0.25 left and -0.5 right. After 8 mixed frames the loop has gone round
    // four times, and out[14] and out[15] are the left and right of the last frame.
    const int stereo = Add(Sound({0.25f, -0.5f, 0.25f, -0.5f}, 2, outputRate));
    SetMixerPan(mixer, stereo, -1000);
    StartMixerPlayback(mixer, stereo, true, true);
    std::vector<float> out = Mix(8);
    EXPECT_EQ(out[14], 0.25f);
    EXPECT_EQ(out[15], static_cast<float>(-0.5 * 0.31622776601683794));
    StopMixerPlayback(mixer, stereo);
    Mix(2 * fadeFrames);

    // The pan set on the stereo sound belongs to that sound alone, so this one plays at full level
    // in both channels.
    const int mono = Add(Constant(-0.125f, 4, outputRate));
    StartMixerPlayback(mixer, mono, true, true);
    out = Mix(8);
    EXPECT_EQ(out[14], -0.125f);
    EXPECT_EQ(out[15], -0.125f);
}

// ---- Rates ----------------------------------------------------------------------

TEST_F(MixerTest, FrequencyChangesTheToneAtOnceAndMinusOneRestoresIt) {
    const int sound = Add(Sine441());
    StartMixerPlayback(mixer, sound, true, true);
    Mix(4800);
    EXPECT_NEAR(MeasureFrequency(Mix(outputRate)), 441.0, 0.01);
    // 1.4 and 0.7 have no exact double, and both products land just below a whole number. The cast
    // cuts them to 61739 and 30869, so the expected tones use those rates and not 61740 and 30870.
    SetMixerFrequency(mixer, sound, static_cast<int>(44100 * 1.4));  // 61739 Hz
    EXPECT_NEAR(MeasureFrequency(Mix(outputRate)), 441.0 * 61739 / 44100, 0.01);
    SetMixerFrequency(mixer, sound, static_cast<int>(44100 * 0.7));  // 30869 Hz
    EXPECT_NEAR(MeasureFrequency(Mix(outputRate)), 441.0 * 30869 / 44100, 0.01);
    SetMixerFrequency(mixer, sound, -1);
    EXPECT_NEAR(MeasureFrequency(Mix(outputRate)), 441.0, 0.01);
    EXPECT_TRUE(IsMixerSoundPlaying(mixer, sound));
}

TEST_F(MixerTest, FrequencyHoldsForLaterPlaybacks) {
    const int sound = Add(Sine441());
    // Set before any playback exists, so the rate has to be kept with the sound. 88200 is twice
    // the sound's own 44100, which doubles 441 Hz to 882 Hz.
    SetMixerFrequency(mixer, sound, 88200);
    StartMixerPlayback(mixer, sound, true, true);
    EXPECT_NEAR(MeasureFrequency(Mix(outputRate)), 882.0, 0.01);
}

struct RateCase {
    int frequency;
    int played;
};

class RateClamp : public MixerTest, public ::testing::WithParamInterface<RateCase> {};

// A ramp of 2^-20 a frame shows how far a playback has gone in 479 frames.
TEST_P(RateClamp, PlaysRatesOutsideTheRangeAtItsEdge) {
    const RateCase& c = GetParam();
    // The ramp has over a million frames. Even at 200000 Hz only about 1996 of them pass in 479
    // output frames, so the once-only playback does not end early.
    const int sound = Add(Ramp(1 << 20, std::ldexp(1.0, -20), 44100));
    SetMixerFrequency(mixer, sound, c.frequency);
    StartMixerPlayback(mixer, sound, false, true);
    const std::vector<float> out = Mix(480);
    // The last of the 480 frames has index 479 and the first sits at position 0, so 479 steps have
    // been taken. At 100 Hz that is 479 * 100 / 48000, just under one source frame.
    const double position = out[2 * 479] * std::ldexp(1.0, 20);
    EXPECT_NEAR(position, 479.0 * c.played / outputRate, 1e-3);
}

// -1 is the one negative value with a meaning of its own, the sound's own rate. -5 and 0 are
// ordinary values below the range and play at 100.
INSTANTIATE_TEST_SUITE_P(Rates, RateClamp,
                         ::testing::Values(RateCase{-1, 44100}, RateCase{-5, 100}, RateCase{0, 100},
                                           RateCase{1, 100}, RateCase{99, 100}, RateCase{100, 100},
                                           RateCase{12345, 12345}, RateCase{200000, 200000},
                                           RateCase{200001, 200000}, RateCase{2147483647, 200000}));

// ---- Loops ----------------------------------------------------------------------

TEST_F(MixerTest, LoopWrapsWithoutAGap) {
    // The offset of 1 keeps the first frame off zero, so a silent frame at the wrap cannot pass
    // for it. Frame 1000 must be 1/1024 again, straight after 1000/1024.
    const int sound = Add(Ramp(1000, 1.0 / 1024, outputRate, 1));
    StartMixerPlayback(mixer, sound, true, true);
    const std::vector<float> out = Mix(2500);
    for (int t = 0; t < 2500; ++t) {
        ASSERT_EQ(out[2 * t], static_cast<float>((t % 1000 + 1) / 1024.0)) << t;
    }
}

// Interpolating across the wrap takes the loop's first frame as the next
// one, so a constant stays constant at every rate.
TEST_F(MixerTest, LoopWrapsWithoutAGapAtOtherRates) {
    // With 37 frames the wrap comes often: at 199999 Hz a step is about 4.17 source frames, so the
    // loop goes round roughly every 9 output frames and a step seldom lands exactly on its end.
    for (int frequency : {30869, 61739, 12000, 199999}) {
        Mixer local;
        SetMixerOutputRate(local, outputRate);
        const int sound = AddMixerSound(local, Constant(0.5f, 37, 44100), 3);
        SetMixerFrequency(local, sound, frequency);
        StartMixerPlayback(local, sound, true, true);
        std::vector<float> out(2 * 20000);
        MixFrames(local, out.data(), 20000);
        for (float value : out) {
            ASSERT_EQ(value, 0.5f) << frequency;
        }
    }
}

TEST_F(MixerTest, LoopSoundsUntilStopped) {
    const int sound = Add(Constant(0.5f, 100, outputRate));
    StartMixerPlayback(mixer, sound, true, true);
    // A playback counts as playing from the start call on, before any frame is mixed.
    EXPECT_TRUE(IsMixerSoundPlaying(mixer, sound));
    Mix(1000);
    EXPECT_TRUE(IsMixerSoundPlaying(mixer, sound));
    // A looped sound does not end by itself; after 1000 frames, ten times its length, only the
    // stop turns the report to false.
    StopMixerPlayback(mixer, sound);
    EXPECT_FALSE(IsMixerSoundPlaying(mixer, sound));
}

// ---- Once-only playbacks ------------------------------------------------------------

struct EndCase {
    int rate;
    int frames;
    int outputFrames;  // the frames its playback lasts at the output rate
};

class OnceOnlyEnd : public MixerTest, public ::testing::WithParamInterface<EndCase> {};

TEST_P(OnceOnlyEnd, EndsWhenItsLastFrameIsMixedAndThenReportsZero) {
    const EndCase& c = GetParam();
    const int sound = Add(Constant(0.5f, c.frames, c.rate));
    EXPECT_FALSE(IsMixerSoundPlaying(mixer, sound));
    StartMixerPlayback(mixer, sound, false, true);
    EXPECT_TRUE(IsMixerSoundPlaying(mixer, sound));
    // Mixes up to one frame before the end, so that the single frame mixed below is the one that
    // must switch the report to not playing.
    const std::vector<float> out = Mix(c.outputFrames - 1);
    for (int t = 0; t < c.outputFrames - 1; ++t) {
        ASSERT_GT(out[2 * t], 0.0f) << t;
    }
    EXPECT_TRUE(IsMixerSoundPlaying(mixer, sound));
    // Between the last frame and the silence after it when slowed down.
    EXPECT_GT(Mix(1)[0], 0.0f);
    EXPECT_FALSE(IsMixerSoundPlaying(mixer, sound));
    for (float value : Mix(1000)) {
        ASSERT_EQ(value, 0.0f);
    }
    EXPECT_FALSE(IsMixerSoundPlaying(mixer, sound));
}

// outputFrames is frames * 48000 / rate, so 2400 frames at 24000 Hz last 4800. The last of those
// sits at source position 2399.5, half a frame past the final sample. The one-frame sound covers
// an end on the very first mixed frame.
INSTANTIATE_TEST_SUITE_P(Lengths, OnceOnlyEnd,
                         ::testing::Values(EndCase{48000, 4800, 4800}, EndCase{48000, 1, 1},
                                           EndCase{24000, 2400, 4800}, EndCase{96000, 9600, 4800},
                                           EndCase{12000, 12000, 48000}));

// One second at 44100 Hz lasts one second at 48000 Hz, give or take a frame
// of the fixed-point step.
TEST_F(MixerTest, OneSecondAtAnotherRateEndsAfterOneSecond) {
    const int sound = Add(Constant(0.5f, 44100, 44100));
    StartMixerPlayback(mixer, sound, false, true);
    // 44100 / 48000 = 0.91875 has no exact binary form, so the rounded step may move the end
    // slightly. The test therefore allows a window, from still playing after 47998 frames to ended
    // after 48001.
    Mix(outputRate - 2);
    EXPECT_TRUE(IsMixerSoundPlaying(mixer, sound));
    Mix(3);
    EXPECT_FALSE(IsMixerSoundPlaying(mixer, sound));
}

TEST_F(MixerTest, OnceOnlyThatEndsMidCallIsSilentAfterwards) {
    const int sound = Add(Constant(0.5f, 300, outputRate));
    StartMixerPlayback(mixer, sound, false, true);
    const std::vector<float> out = Mix(1000);
    // Frame 299 is the last of the 300, and the rest of the same call must be written as silence.
    EXPECT_EQ(out[2 * 299], 0.5f);
    EXPECT_EQ(out[2 * 300], 0.0f);
    EXPECT_FALSE(IsMixerSoundPlaying(mixer, sound));
}

// ---- Playback buffers ------------------------------------------------------------

// Positions are read off a ramp of 2^-18 a frame at the output's own rate.
double Scaled(int position) {
    // 100000 frames at 2^-18 stay below 0.4, and the few positions summed in these tests keep the
    // total under 1. The output clamp therefore does not hide a wrong position.
    return position * std::ldexp(1.0, -18);
}

TEST_F(MixerTest, ThreeOverlapAndAFourthRestartsTheOldest) {
    const int sound = Add(Ramp(100000, std::ldexp(1.0, -18), outputRate));
    for (int i = 0; i < 3; ++i) {
        StartMixerPlayback(mixer, sound, true, true);
        Mix(1000);
    }
    // Now at 3000, 2000 and 1000.
    StartMixerPlayback(mixer, sound, true, true);
    EXPECT_TRUE(IsMixerSoundPlaying(mixer, sound));
    // Covers the fade and 100 frames more, so one call shows both the changeover and the three
    // playbacks left after it.
    const std::vector<float> out = Mix(fadeFrames + 100);
    // The oldest fades out from 3000 over the new playback from 0.
    EXPECT_EQ(out[0], static_cast<float>(Scaled(2000) + Scaled(1000) + Scaled(0) + Scaled(3000)));
    // From this frame on the fade is over and the restarted buffer contributes its new position t
    // alone.
    for (int t = fadeFrames; t < fadeFrames + 100; ++t) {
        ASSERT_EQ(out[2 * t], static_cast<float>(Scaled(2000 + t) + Scaled(1000 + t) + Scaled(t))) << t;
    }
}

TEST_F(MixerTest, AStartTakesAFreeBufferWhileOthersSound) {
    const int sound = Add(Ramp(100000, std::ldexp(1.0, -18), outputRate));
    StartMixerPlayback(mixer, sound, true, true);
    Mix(500);
    StartMixerPlayback(mixer, sound, true, true);
    const std::vector<float> out = Mix(10);
    // Two of the three buffers sound. The first has gone on from 500 to 509 undisturbed while the
    // second is at 9.
    EXPECT_EQ(out[2 * 9], static_cast<float>(Scaled(509) + Scaled(9)));
}

struct BufferCase {
    int asked;
    int kept;
};

class BufferCount : public MixerTest, public ::testing::WithParamInterface<BufferCase> {};

// Twelve looped starts, 100 frames apart: only the last `kept` still sound.
TEST_P(BufferCount, IsClampedToOneToTen) {
    const BufferCase& c = GetParam();
    const int sound = Add(Ramp(100000, std::ldexp(1.0, -18), outputRate), c.asked);
    for (int i = 0; i < 12; ++i) {
        StartMixerPlayback(mixer, sound, true, true);
        Mix(100);
    }
    // The latest displaced playback started fading 100 frames ago, so this is more than enough to
    // silence the leftovers before the sum is read.
    Mix(fadeFrames);
    const std::vector<float> out = Mix(1);
    double expected = 0.0;
    for (int i = 0; i < c.kept; ++i) {
        // The newest playback has run 100 + 240 = 340 frames and each older one 100 more. With
        // three kept, the sum is 340 + 440 + 540 = 1320 ramp steps.
        expected += Scaled(100 * (i + 1) + fadeFrames);
    }
    EXPECT_EQ(out[0], static_cast<float>(expected));
}

// A count below 1 still gives one buffer, so that the sound can play at all, and 11 is cut to 10.
INSTANTIATE_TEST_SUITE_P(Counts, BufferCount,
                         ::testing::Values(BufferCase{-3, 1}, BufferCase{0, 1}, BufferCase{1, 1},
                                           BufferCase{3, 3}, BufferCase{10, 10}, BufferCase{11, 10}));

TEST_F(MixerTest, OnceOnlyPlaybacksEndOneByOne) {
    const int sound = Add(Constant(0.25f, 1000, outputRate));
    StartMixerPlayback(mixer, sound, false, true);
    Mix(400);
    StartMixerPlayback(mixer, sound, false, true);
    // Frame 599 is the last frame of the first playback, 400 + 600 = 1000, so both still add up to
    // 0.5. The second is then at 600 and keeps the sound playing for 400 frames more.
    EXPECT_EQ(Mix(600)[2 * 599], 0.5f);
    EXPECT_TRUE(IsMixerSoundPlaying(mixer, sound));
    EXPECT_EQ(Mix(400)[0], 0.25f);
    EXPECT_FALSE(IsMixerSoundPlaying(mixer, sound));
}

// ---- Stops -------------------------------------------------------------------------

TEST_F(MixerTest, StopReportsZeroAtOnceAndSilencesWithinTheFade) {
    const int sound = Add(Constant(0.5f, 1000, outputRate));
    StartMixerPlayback(mixer, sound, true, true);
    // Two playbacks of 0.5 add up to exactly 1.0, the most that passes the clamp unchanged, so the
    // fade is seen from its first frame. The one stop must end both.
    StartMixerPlayback(mixer, sound, true, true);
    Mix(100);
    StopMixerPlayback(mixer, sound);
    EXPECT_FALSE(IsMixerSoundPlaying(mixer, sound));
    const std::vector<float> out = Mix(fadeFrames + 200);
    EXPECT_EQ(out[0], 1.0f);  // no step down: the fade starts at full level
    for (int t = 1; t < fadeFrames; ++t) {
        // The level must fall on each frame and reach zero exactly at fadeFrames, not before. The
        // report above was already false while these frames still sounded.
        ASSERT_LT(out[2 * t], out[2 * (t - 1)]) << t;
        ASSERT_GT(out[2 * t], 0.0f) << t;
    }
    for (int t = fadeFrames; t < fadeFrames + 200; ++t) {
        ASSERT_EQ(out[2 * t], 0.0f) << t;
        ASSERT_EQ(out[2 * t + 1], 0.0f) << t;
    }
    EXPECT_FALSE(IsMixerSoundPlaying(mixer, sound));
}

// A step-play hop stops and restarts in one frame: the new playback sounds at
// once at full level while the old one fades out over it.
TEST_F(MixerTest, StopAndRestartInOneGoLeavesNoGap) {
    const int sound = Add(Constant(0.5f, 1000, outputRate));
    StartMixerPlayback(mixer, sound, false, true);
    Mix(100);
    StopMixerPlayback(mixer, sound);
    StartMixerPlayback(mixer, sound, false, true);
    EXPECT_TRUE(IsMixerSoundPlaying(mixer, sound));
    const std::vector<float> out = Mix(fadeFrames + 100);
    for (int t = 0; t < fadeFrames + 100; ++t) {
        // The new playback gives 0.5 by itself and the fading one can only add to it, so a value
        // below 0.5 would mean a gap. By the last frame the fade is gone and 0.5 remains.
        ASSERT_GE(out[2 * t], 0.5f) << t;
    }
    EXPECT_EQ(out[2 * (fadeFrames + 99)], 0.5f);
}

TEST_F(MixerTest, StopOfASoundThatIsNotPlayingChangesNothing) {
    const int sound = Add(Constant(0.5f, 1000, outputRate));
    // A stop with nothing playing must not be remembered, or it would mute or fade the start that
    // follows.
    StopMixerPlayback(mixer, sound);
    EXPECT_FALSE(IsMixerSoundPlaying(mixer, sound));
    StartMixerPlayback(mixer, sound, true, true);
    EXPECT_EQ(Mix(1)[0], 0.5f);
}

// ---- Starting where a playback was stopped --------------------------------------------

TEST_F(MixerTest, StartNotFromTheStartResumesWhereTheStopLeftIt) {
    // With the offset of 1, source frame k reads as k + 1, so a value of 1 is the sound's start
    // and not silence.
    const int sound = Add(Ramp(100000, std::ldexp(1.0, -18), outputRate, 1));
    StartMixerPlayback(mixer, sound, true, true);
    Mix(100);
    StopMixerPlayback(mixer, sound);
    Mix(2 * fadeFrames);
    StartMixerPlayback(mixer, sound, true, false);
    // The resume point is where the stop was called, frame 100, which reads 101. The frames mixed
    // during the fade do not move it on.
    EXPECT_EQ(Mix(1)[0], static_cast<float>(Scaled(101)));
    StopMixerPlayback(mixer, sound);
    Mix(2 * fadeFrames);
    // Asking for the start discards the kept position, so the first value is 1 again.
    StartMixerPlayback(mixer, sound, true, true);
    EXPECT_EQ(Mix(1)[0], static_cast<float>(Scaled(1)));
}

TEST_F(MixerTest, StartNotFromTheStartWithEveryBufferBusyCarriesOn) {
    const int sound = Add(Ramp(100000, std::ldexp(1.0, -18), outputRate), 1);
    StartMixerPlayback(mixer, sound, false, true);
    Mix(100);
    StartMixerPlayback(mixer, sound, true, false);
    // The one buffer goes on at frame 100 with no second copy fading over it; a restart would read
    // the sum of both. The call still changes the playback from once-only to looped.
    EXPECT_EQ(Mix(1)[0], static_cast<float>(Scaled(100)));
    // Now looping: it sounds past its end.
    Mix(100000);
    EXPECT_TRUE(IsMixerSoundPlaying(mixer, sound));
}

// ---- Output --------------------------------------------------------------------------

TEST_F(MixerTest, SumsAreClampedOnceAtTheOutput) {
    const int a = Add(Constant(0.75f, 100, outputRate));
    const int b = Add(Constant(0.75f, 100, outputRate));
    const int c = Add(Constant(-0.75f, 100, outputRate));
    StartMixerPlayback(mixer, a, true, true);
    StartMixerPlayback(mixer, b, true, true);
    // 0.75 + 0.75 = 1.5 is cut to 1.0 at the output.
    EXPECT_EQ(Mix(1)[0], 1.0f);
    StartMixerPlayback(mixer, c, true, true);
    // 1.5 - 0.75 = 0.75 shows that the clamp comes after the full sum. Clamping after each
    // playback would give 1.0 - 0.75 = 0.25.
    EXPECT_EQ(Mix(1)[0], 0.75f);
    StopMixerPlayback(mixer, a);
    StopMixerPlayback(mixer, b);
    // A second playback of c makes -1.5 once a and b have faded out, which checks the lower limit
    // as well.
    StartMixerPlayback(mixer, c, true, true);
    Mix(fadeFrames);
    EXPECT_EQ(Mix(1)[0], -1.0f);
}

TEST_F(MixerTest, SilenceWithoutPlaybacks) {
    // The sound is added but not started, so it must not be heard.
    Add(Constant(0.5f, 100, outputRate));
    for (float value : Mix(1000)) {
        ASSERT_EQ(value, 0.0f);
    }
}

TEST_F(MixerTest, ClearDropsEverySound) {
    const int sound = Add(Constant(0.5f, 100, outputRate));
    StartMixerPlayback(mixer, sound, true, true);
    ClearMixer(mixer);
    // A rate of -1 is the answer for an index that holds no sound.
    EXPECT_EQ(MixerSoundRate(mixer, sound), -1);
    EXPECT_EQ(MixerSampleCount(mixer), 0u);
    for (float value : Mix(100)) {
        ASSERT_EQ(value, 0.0f);
    }
    // Indexes begin at 0 again after a clear, so one kept from before may now name a different
    // sound.
    EXPECT_EQ(Add(Constant(0.25f, 100, 22050)), 0);
    EXPECT_EQ(MixerSoundRate(mixer, 0), 22050);
}

TEST_F(MixerTest, TableHoldsAFixedNumberOfSounds) {
    for (int i = 0; i < maxMixerSounds; ++i) {
        // Calls AddMixerSound directly because Add would report the expected refusal as a failure.
        // Indexes are given out in order from 0, and a full table answers -1.
        ASSERT_EQ(AddMixerSound(mixer, Constant(0.5f, 1, 8000), 3), i);
    }
    EXPECT_EQ(AddMixerSound(mixer, Constant(0.5f, 1, 8000), 3), -1);
}

}  // namespace
