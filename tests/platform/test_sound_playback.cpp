// The game library's sound operations: their handles and results, and what
// reaches the output, mixed by hand and through SDL's disk and dummy drivers.
#include "audio_device.h"
#include "gamelib.h"
#include "mixer.h"
#include "wav_writer.h"

#include <SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// SetUp gives each test a fresh folder and fixes the mixer at 48000 Hz, so that the frame counts
// in tests that mix by hand can be worked out on paper.
class SoundOperations : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/brimblet-playback-XXXXXX";
        // mkdtemp writes the chosen name over the X's, so the pattern has to be a writable array
        // and not a literal.
        ASSERT_NE(mkdtemp(pattern), nullptr);
        folder = pattern;
        SetMixerOutputRate(OutputMixer(), 48000);
    }
    void TearDown() override {
        // The device goes first: the disk driver's output file lies in the folder, and closing
        // also releases the sounds, so no handle lives on into the next test.
        CloseAudioDevice();
        fs::remove_all(folder);
    }

    // A constant 0.5 of frames frames, mono 16-bit.
    int LoadConstant(int frames, int rate) {
        const std::string path = folder + "/constant.wav";
        // At 16 bits 0.5 is stored as 16384 of 32768, which a float holds exactly, so tests can
        // compare with 0.5f for equality.
        WriteBytes(path, MakeWav(WavFormat{16, false, 1, rate}, std::vector<double>(frames, 0.5)));
        const int handle = LoadSoundFile(path.c_str(), 3, -1);
        // ASSERT_GE cannot be used in a function that returns a value, so a failed load is
        // reported and its handle still returned.
        EXPECT_GE(handle, 1);
        return handle;
    }

    // Mixes by hand, as the device would, while no device is open.
    std::vector<float> Mix(int frames) {
        // Two floats for each frame, left then right: frame i lies at 2 * i and 2 * i + 1.
        std::vector<float> out(2 * static_cast<std::size_t>(frames));
        MixFrames(OutputMixer(), out.data(), frames);
        return out;
    }

    // Polls, for at most five seconds, until the sound is no longer playing.
    static bool EndsSoon(int handle) {
        for (int i = 0; i < 1000 && QuerySoundPlaying(handle) == 1; ++i) {
            SDL_Delay(5);
        }
        // A last query tells an ended sound (0) from one still playing (1) and from a bad handle
        // (-1), which also leaves the loop.
        return QuerySoundPlaying(handle) == 0;
    }

    std::string folder;
};

TEST_F(SoundOperations, HandlesThatNameNoSoundDoNothingAndGiveMinusOne) {
    const int loaded = LoadConstant(100, 48000);
    for (int handle : {-1, 0, loaded + 1, 1000, -1000}) {
        EXPECT_EQ(StartSoundPlayback(handle, 1, 1), -1) << handle;
        EXPECT_EQ(StopSoundPlayback(handle), -1) << handle;
        EXPECT_EQ(QuerySoundPlaying(handle), -1) << handle;
        EXPECT_EQ(SetSoundPan(0, handle), -1) << handle;
        EXPECT_EQ(SetSoundFrequency(-1, handle), -1) << handle;
        EXPECT_EQ(GetSoundSampleRate(handle), -1) << handle;
    }
    // The one real sound must not have been started by the calls with bad handles.
    EXPECT_EQ(QuerySoundPlaying(loaded), 0);
}

TEST_F(SoundOperations, OnlyKindsOneAndThreeStart) {
    const int handle = LoadConstant(100, 48000);
    for (int kind : {-1, 0, 2, 4}) {
        EXPECT_EQ(StartSoundPlayback(handle, kind, 1), -1) << kind;
        EXPECT_EQ(QuerySoundPlaying(handle), 0) << kind;
    }
    EXPECT_EQ(StartSoundPlayback(handle, 3, 1), 0);
    EXPECT_EQ(QuerySoundPlaying(handle), 1);
}

TEST_F(SoundOperations, ReachTheMixer) {
    const int handle = LoadConstant(4800, 48000);
    EXPECT_EQ(SetSoundPan(1000, handle), 0);
    // Half the mixer's 48000 Hz: each frame of the file lasts two output frames, so the 4800
    // frames fill 9600.
    EXPECT_EQ(SetSoundFrequency(24000, handle), 0);
    EXPECT_EQ(StartSoundPlayback(handle, 1, 1), 0);
    EXPECT_EQ(QuerySoundPlaying(handle), 1);
    std::vector<float> out = Mix(9599);
    // The pan counts hundredths of a decibel and lowers the far side: 1000 is 10 dB, a factor of
    // 10^(-10/20) = 0.316 on the left, while the right keeps its full 0.5.
    EXPECT_EQ(out[0], static_cast<float>(0.5 * 0.31622776601683794));
    EXPECT_EQ(out[1], 0.5f);
    EXPECT_EQ(QuerySoundPlaying(handle), 1);
    // Frame 9600 is the last one, so the sound ends exactly here and not a frame earlier.
    Mix(1);
    EXPECT_EQ(QuerySoundPlaying(handle), 0);

    EXPECT_EQ(SetSoundFrequency(-1, handle), 0);
    EXPECT_EQ(StartSoundPlayback(handle, 3, 1), 0);
    // Even at half speed the sound would be over after 9600 frames, so after 10000 only a
    // repeating playback can still be on.
    Mix(10000);
    EXPECT_EQ(QuerySoundPlaying(handle), 1);
    EXPECT_EQ(StopSoundPlayback(handle), 0);
    EXPECT_EQ(QuerySoundPlaying(handle), 0);
}

TEST_F(SoundOperations, DeviceOpensOnceAndClosingReleasesTheSounds) {
    // SDL reads the driver's name when audio is started, so it has to be set before
    // OpenAudioDevice.
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    const int handle = LoadConstant(100, 22050);
    ASSERT_TRUE(OpenAudioDevice());
    EXPECT_TRUE(OpenAudioDevice());
    EXPECT_EQ(GetSoundSampleRate(handle), 22050);
    CloseAudioDevice();
    // The handle was good a moment ago; after closing it is answered like one that never named a
    // sound.
    EXPECT_EQ(GetSoundSampleRate(handle), -1);
    EXPECT_EQ(StartSoundPlayback(handle, 1, 1), -1);
}

// The disk driver writes what the device would play into a file.
TEST_F(SoundOperations, DiskDriverHearsAPlaybackPannedHardRightAndItsStop) {
    const std::string output = folder + "/output.raw";
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", output.c_str(), 1);
    const int handle = LoadConstant(44100, 44100);
    ASSERT_TRUE(OpenAudioDevice());
    // Both are read once the device is open, so the limits below follow the rate really in use and
    // not the 48000 of SetUp.
    const int rate = OutputMixer().outputRate;
    const int fade = OutputMixer().fadeFrames;
    SetSoundPan(10000, handle);
    StartSoundPlayback(handle, 3, 1);
    SDL_Delay(400);
    StopSoundPlayback(handle);
    // The sound counts as stopped at once, although its fade may still be on the way to the
    // output.
    EXPECT_EQ(QuerySoundPlaying(handle), 0);
    // Leaves time for the fade and for some silence after it to be written.
    SDL_Delay(300);
    // The file is read only after closing, when the driver has finished with it.
    CloseAudioDevice();

    const std::vector<unsigned char> bytes = ReadBytes(output);
    std::vector<float> samples(bytes.size() / sizeof(float));
    std::memcpy(samples.data(), bytes.data(), samples.size() * sizeof(float));
    const long frames = static_cast<long>(samples.size() / 2);
    long firstHeard = -1;
    long lastFull = -1;
    long lastHeard = -1;
    long full = 0;
    for (long i = 0; i < frames; ++i) {
        const float left = samples[2 * i];
        const float right = samples[2 * i + 1];
        if (right != 0.0f) {
            if (firstHeard < 0) {
                firstHeard = i;
            }
            lastHeard = i;
        }
        // Exactly 0.5 marks a frame at full level. The left side is then 100 dB down, a factor of
        // 1e-5.
        if (right == 0.5f) {
            ++full;
            lastFull = i;
            ASSERT_EQ(left, static_cast<float>(0.5e-5)) << i;
        } else {
            // Other frames are silence or part of the fade, so they stay below full level on both
            // sides.
            ASSERT_LT(std::abs(right), 0.5f) << i;
            ASSERT_LE(std::abs(left), static_cast<float>(0.5e-5)) << i;
        }
    }
    ASSERT_GE(firstHeard, 0) << "nothing was heard";
    EXPECT_GE(full, rate / 10) << "heard for less than 100 ms";
    // Holds only if the sound starts at full level and stays there: first heard at 100 and last
    // full at 299 needs 200 full frames.
    EXPECT_EQ(full, lastFull - firstHeard + 1) << "the playback had a gap";
    EXPECT_LE(lastHeard - lastFull, fade) << "the stop's fade lasted too long";
    EXPECT_GE(frames - 1 - lastHeard, rate / 20) << "not silent after the stop";
}

// With no device to be had, the dummy driver still runs the playbacks in
// real time, and pausing the output holds them.
TEST_F(SoundOperations, WithoutADevicePlaybacksStillEndAndPauseHoldsThem) {
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    // 2205 frames at 22050 Hz last 100 ms.
    const int handle = LoadConstant(2205, 22050);
    ASSERT_TRUE(OpenAudioDevice());
    EXPECT_EQ(StartSoundPlayback(handle, 1, 1), 0);
    EXPECT_EQ(QuerySoundPlaying(handle), 1);
    EXPECT_TRUE(EndsSoon(handle));

    PauseAudioDevice(true);
    StartSoundPlayback(handle, 1, 1);
    // Three times the length of the sound, so one that is still playing afterwards was held by the
    // pause.
    SDL_Delay(300);
    EXPECT_EQ(QuerySoundPlaying(handle), 1);
    PauseAudioDevice(false);
    EXPECT_TRUE(EndsSoon(handle));
}

}  // namespace
