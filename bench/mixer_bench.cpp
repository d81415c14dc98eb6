// What mixing and loading sounds cost. Mixes 512 looping playbacks, half at
// 1.4 and half at 0.7 times their rates, in device-sized calls, and prints
// the mixer's CPU time as a share of one core in real time; then times
// LoadSoundFile on a WAV, an MP3 and an Ogg file of a few seconds.
#include "audio_device.h"
#include "gamelib.h"
#include "mixer.h"
#include "wav_writer.h"

#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <numbers>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr int outputRate = 48000;
constexpr int callFrames = 512;
constexpr int playbacks = 512;

double ThreadSeconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return now.tv_sec + now.tv_nsec * 1e-9;
}

DecodedSound Noise(std::mt19937& generator, int channels, int rate, int frames) {
    std::uniform_real_distribution<float> level(-0.01f, 0.01f);
    DecodedSound sound;
    sound.channels = channels;
    sound.rate = rate;
    sound.samples.resize(static_cast<std::size_t>(frames) * channels);
    for (float& sample : sound.samples) {
        sample = level(generator);
    }
    return sound;
}

// The one-minute load average: the shares below are only as good as the
// machine was quiet while they were measured.
double LoadAverage() {
    double load = 0.0;
    return getloadavg(&load, 1) == 1 ? load : -1.0;
}

struct Share {
    double best;
    double median;
};

// The share of one core that mixing takes, for playbacks of sounds with the
// given number of channels (0: half mono, half stereo): the best and the
// median of five rounds of four seconds, since other work on the machine
// only ever adds to a round.
Share MixingShare(int channels) {
    Mixer mixer;
    SetMixerOutputRate(mixer, outputRate);
    std::mt19937 generator(512);
    for (int i = 0; i < playbacks; ++i) {
        const int soundChannels = channels != 0 ? channels : 1 + i % 2;
        const int index = AddMixerSound(mixer, Noise(generator, soundChannels, 44100, 88200), 3);
        SetMixerPan(mixer, index, i * 37 % 2001 - 1000);
        SetMixerFrequency(mixer, index, static_cast<int>(44100 * (i % 2 == 0 ? 1.4 : 0.7)));
        StartMixerPlayback(mixer, index, true, true);
    }
    std::vector<float> out(2 * callFrames);
    constexpr int seconds = 4;
    constexpr int calls = seconds * outputRate / callFrames;
    MixFrames(mixer, out.data(), callFrames);
    std::vector<double> shares;
    for (int round = 0; round < 5; ++round) {
        const double start = ThreadSeconds();
        for (int call = 0; call < calls; ++call) {
            MixFrames(mixer, out.data(), callFrames);
        }
        const double spent = ThreadSeconds() - start;
        shares.push_back(spent / (static_cast<double>(calls) * callFrames / outputRate));
    }
    std::sort(shares.begin(), shares.end());
    return Share{shares.front(), shares[shares.size() / 2]};
}

void PrintShare(const char* label, int channels) {
    const Share share = MixingShare(channels);
    std::printf("  %-24s best %5.2f %%, median %5.2f %%\n", label, 100.0 * share.best,
                100.0 * share.median);
}

std::vector<double> Song(int frames, int rate) {
    std::vector<double> samples;
    for (int i = 0; i < frames; ++i) {
        const double t = static_cast<double>(i) / rate;
        const double left = 0.4 * std::sin(2.0 * std::numbers::pi * 440.0 * t);
        samples.push_back(left + 0.1 * std::sin(2.0 * std::numbers::pi * 3000.0 * t));
        samples.push_back(0.4 * std::sin(2.0 * std::numbers::pi * 660.0 * t));
    }
    return samples;
}

void TimeLoading(const std::string& label, const std::string& path, double audioSeconds) {
    constexpr int runs = 10;
    const double start = ThreadSeconds();
    int loaded = 0;
    for (int run = 0; run < runs; ++run) {
        loaded += LoadSoundFile(path.c_str(), 3, -1) > 0 ? 1 : 0;
        CloseAudioDevice();  // releases the sound again
    }
    const double each = (ThreadSeconds() - start) / runs;
    std::printf("loading %-4s %4.1f s stereo 44100 Hz: %7.2f ms (%5.2f ms a second of sound)%s\n",
                label.c_str(), audioSeconds, each * 1e3, each * 1e3 / audioSeconds,
                loaded == runs ? "" : "  FAILED TO LOAD");
}

}  // namespace

int main() {
    std::printf("mixing %d looping playbacks (half at 1.4x, half at 0.7x their 44100 Hz)\n"
                "to %d Hz stereo, in calls of %d frames; CPU time as a share of one core\n"
                "in real time:\n",
                playbacks, outputRate, callFrames);
    const double loadBefore = LoadAverage();
    PrintShare("mono sounds:", 1);
    PrintShare("stereo sounds:", 2);
    PrintShare("half mono, half stereo:", 0);
    std::printf("  (target: under 5 %%)\n");
    std::printf("  machine load while mixing: %.2f before, %.2f after, on %ld cores\n", loadBefore,
                LoadAverage(), sysconf(_SC_NPROCESSORS_ONLN));

    char pattern[] = "/tmp/brimblet-bench-XXXXXX";
    if (mkdtemp(pattern) == nullptr) {
        return 1;
    }
    const std::string folder = pattern;
    constexpr int rate = 44100;
    constexpr double seconds = 5.0;
    const std::string wav = folder + "/song.wav";
    const std::vector<double> song = Song(static_cast<int>(seconds * rate), rate);
    WriteBytes(wav, MakeWav(WavFormat{16, false, 2, rate}, song));
    TimeLoading("WAV", wav, seconds);
    const std::string mp3 = folder + "/song.mp3";
    const std::string ogg = folder + "/song.ogg";
    const std::string lame = std::string(LAME_PROGRAM) + " --quiet '" + wav + "' '" + mp3 + "'";
    const std::string oggenc = std::string(OGGENC_PROGRAM) + " -Q -o '" + ogg + "' '" + wav + "'";
    if (std::string(LAME_PROGRAM).empty() || std::system(lame.c_str()) != 0) {
        std::printf("loading MP3: lame not available\n");
    } else {
        TimeLoading("MP3", mp3, seconds);
    }
    if (std::string(OGGENC_PROGRAM).empty() || std::system(oggenc.c_str()) != 0) {
        std::printf("loading Ogg: oggenc not available\n");
    } else {
        TimeLoading("Ogg", ogg, seconds);
    }
    std::filesystem::remove_all(folder);
    return 0;
}
