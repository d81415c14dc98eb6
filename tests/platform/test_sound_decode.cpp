// Sound loading: WAV in its encodings, MP3 and Ogg Vorbis made by the
// encoders from a WAV of our own, recognised by content; and every kind of
// file that must give -1 without harm.
#include "audio_device.h"
#include "gamelib.h"
#include "sound_decode.h"
#include "wav_writer.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <numbers>
#include <random>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// n/128 for n cycling through -128..127: exact in every integer format.
std::vector<double> Pattern(int frames, int channels) {
    std::vector<double> samples;
    for (int i = 0; i < frames * channels; ++i) {
        // 37 shares no factor with 256, so all 256 values appear before the pattern repeats. It
        // starts with -1.0 and then (37 - 128) / 128 = -0.7109375.
        samples.push_back(((i * 37) % 256 - 128) / 128.0);
    }
    return samples;
}

// Interleaved sine waves. The first channel is twice as loud as the other and has its own pitch,
// so a loudness check can tell the two apart.
std::vector<double> Sines(int frames, int channels, int rate) {
    std::vector<double> samples;
    for (int i = 0; i < frames; ++i) {
        for (int c = 0; c < channels; ++c) {
            const double frequency = c == 0 ? 440.0 : 660.0;
            const double amplitude = c == 0 ? 0.5 : 0.25;
            samples.push_back(amplitude * std::sin(2.0 * std::numbers::pi * frequency * i / rate));
        }
    }
    return samples;
}

// Root mean square of one channel of interleaved samples; a sine of amplitude A gives about A /
// sqrt(2). The sound must have at least one channel and one frame, as both are divisors.
double ChannelRms(const DecodedSound& sound, int channel) {
    double sum = 0.0;
    const std::size_t frames = sound.samples.size() / sound.channels;
    for (std::size_t i = 0; i < frames; ++i) {
        const double value = sound.samples[i * sound.channels + channel];
        sum += value * value;
    }
    return std::sqrt(sum / frames);
}

// The default limit of 2^30 samples is far above any sound made here, so only the test of the
// limit passes its own.
bool Decode(const std::vector<unsigned char>& bytes, DecodedSound& sound,
            std::size_t maxSamples = std::size_t{1} << 30) {
    return DecodeSound(bytes.data(), bytes.size(), maxSamples, sound);
}

// Gives each test an empty folder of its own and closes the audio device afterwards, so neither
// files nor loaded sounds reach the next test.
class SoundFiles : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp writes the final name over the X's, so this must be a writable array and not a
        // pointer to a literal.
        char pattern[] = "/tmp/brimblet-sounds-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        folder = pattern;
    }
    void TearDown() override {
        CloseAudioDevice();  // releases every loaded sound
        // A test may leave a file or the folder without permissions, even when it stops halfway.
        // The folder comes first because it must be readable before its entries can be listed.
        fs::permissions(folder, fs::perms::owner_all, fs::perm_options::add);
        for (const auto& entry : fs::recursive_directory_iterator(folder)) {
            fs::permissions(entry.path(), fs::perms::owner_all, fs::perm_options::add);
        }
        fs::remove_all(folder);
    }

    std::string Path(const std::string& name) const { return folder + "/" + name; }

    // Returns the full path, so that the call can stand directly inside LoadSoundFile.
    std::string Write(const std::string& name, const std::vector<unsigned char>& bytes) {
        const std::string path = Path(name);
        EXPECT_TRUE(WriteBytes(path, bytes));
        return path;
    }

    // Runs an encoder found at configure time on a WAV of ours; arguments
    // holds {in} and {out} for the two file names.
    std::vector<unsigned char> Encode(const std::string& program, std::string arguments,
                                      const WavFormat& format, const std::vector<double>& samples,
                                      const std::string& outName) {
        EXPECT_FALSE(program.empty()) << "encoder missing: apt-get install lame vorbis-tools";
        const std::string input = Write(outName + ".source.wav", MakeWav(format, samples));
        const std::string output = Path(outName);
        // Each marker is found by name, so the arguments may hold them in either order, but both
        // must be there: replace throws when find comes back with npos. The quotes keep the shell
        // from splitting the path.
        arguments.replace(arguments.find("{in}"), 4, "'" + input + "'");
        arguments.replace(arguments.find("{out}"), 5, "'" + output + "'");
        const std::string command = program + " " + arguments;
        // system waits for the encoder to finish, so the output is complete when it is read below.
        EXPECT_EQ(std::system(command.c_str()), 0) << command;
        return ReadBytes(output);
    }

    // lame would otherwise pick a lower rate for a low bit rate.
    std::vector<unsigned char> Mp3(const WavFormat& format, const std::vector<double>& samples) {
        // lame takes the rate in kHz: 22050 becomes "22.050000".
        const std::string rate = std::to_string(format.rate / 1000.0);
        return Encode(LAME_PROGRAM, "--quiet -b 64 --resample " + rate + " {in} {out}", format,
                      samples, "made.mp3");
    }

    std::vector<unsigned char> Ogg(const WavFormat& format, const std::vector<double>& samples) {
        return Encode(OGGENC_PROGRAM, "-Q -o {out} {in}", format, samples, "made.ogg");
    }

    std::string folder;
};

// ---- WAV --------------------------------------------------------------------

struct WavCase {
    const char* name;
    WavFormat format;
    int frames;
    bool exact;  // 24 and 32 bits are scaled by SDL with 1/(2^23 - 1)
};

// TEST_P needs a parameter, which the plain fixture lacks, so it is added here and SoundFiles
// stays usable with TEST_F.
class WavEncodings : public SoundFiles, public ::testing::WithParamInterface<WavCase> {};

TEST_P(WavEncodings, DecodeToTheirSamplesAndRate) {
    const WavCase& c = GetParam();
    const std::vector<double> samples = Pattern(c.frames, c.format.channels);
    const std::vector<unsigned char> bytes = MakeWav(c.format, samples);

    DecodedSound sound;
    ASSERT_TRUE(Decode(bytes, sound));
    EXPECT_EQ(sound.rate, c.format.rate);
    ASSERT_EQ(sound.channels, c.format.channels);
    // An assertion that stops the test, because the loop below indexes both vectors by the same
    // count.
    ASSERT_EQ(sound.samples.size(), samples.size());
    for (std::size_t i = 0; i < samples.size(); ++i) {
        if (c.exact) {
            ASSERT_EQ(sound.samples[i], static_cast<float>(samples[i])) << i;
        } else {
            // Scaling by 1 / (2^23 - 1) instead of 1 / 2^23 shifts a full-scale sample by about
            // 1.2e-7, well within this tolerance.
            ASSERT_NEAR(sound.samples[i], samples[i], 1e-6) << i;
        }
    }

    // The same bytes again, this time through a file and the game's own call, which returns a
    // handle instead of the samples.
    const int handle = LoadSoundFile(Write(std::string(c.name) + ".wav", bytes).c_str(), 3, -1);
    ASSERT_GE(handle, 1);
    EXPECT_EQ(GetSoundSampleRate(handle), c.format.rate);
}

// The function at the end names each test after its case instead of its index, so the names must
// be unique and hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Formats, WavEncodings,
    ::testing::Values(WavCase{"u8_mono", {8, false, 1, 8000}, 300, true},
                      WavCase{"u8_stereo", {8, false, 2, 11025}, 301, true},
                      WavCase{"s16_mono", {16, false, 1, 22050}, 302, true},
                      WavCase{"s16_stereo", {16, false, 2, 44100}, 303, true},
                      WavCase{"s24_stereo", {24, false, 2, 48000}, 304, false},
                      WavCase{"s32_mono", {32, false, 1, 96000}, 305, false},
                      WavCase{"f32_mono", {32, true, 1, 44100}, 306, true},
                      WavCase{"f32_stereo", {32, true, 2, 32000}, 307, true}),
    [](const ::testing::TestParamInfo<WavCase>& info) { return std::string(info.param.name); });

TEST_F(SoundFiles, WavOfMoreThanTwoChannelsIsMixedDownToStereo) {
    const WavFormat format{16, false, 6, 44100};
    DecodedSound sound;
    ASSERT_TRUE(Decode(MakeWav(format, Pattern(200, 6)), sound));
    EXPECT_EQ(sound.channels, 2);
    // 200 frames of 6 channels become 200 frames of 2.
    EXPECT_EQ(sound.samples.size(), 400u);
}

TEST_F(SoundFiles, SamplesThatAreNoNumbersBecomeSilence) {
    const double inf = std::numeric_limits<double>::infinity();
    // Infinities become zero as well and are not clamped to full scale; the ordinary samples on
    // either side must come through unchanged.
    const std::vector<double> samples{0.5, std::nan(""), -inf, inf, -0.25};
    DecodedSound sound;
    ASSERT_TRUE(Decode(MakeWav(WavFormat{32, true, 1, 44100}, samples), sound));
    EXPECT_EQ(sound.samples, (std::vector<float>{0.5f, 0.0f, 0.0f, 0.0f, -0.25f}));
}

TEST_F(SoundFiles, WavCutInsideItsDataGivesTheFramesBeforeTheCut) {
    const WavFormat format{16, false, 2, 44100};
    std::vector<unsigned char> bytes = MakeWav(format, Pattern(1000, 2));
    // 44 bytes of header, 400 frames of 4 bytes and 3 more make 1647 bytes, while the header was
    // made for 1000 frames.
    bytes.resize(44 + 400 * 4 + 3);  // 400 whole frames and part of one
    DecodedSound sound;
    ASSERT_TRUE(Decode(bytes, sound));
    EXPECT_EQ(sound.samples.size(), 800u);
    EXPECT_GE(LoadSoundFile(Write("cut.wav", bytes).c_str(), 3, -1), 1);
}

// ---- MP3 and Ogg Vorbis ---------------------------------------------------------

struct EncodedCase {
    const char* name;
    bool mp3;
    WavFormat format;
};

class EncodedFiles : public SoundFiles, public ::testing::WithParamInterface<EncodedCase> {};

TEST_P(EncodedFiles, DecodeToTheirChannelsRateLengthAndLoudness) {
    const EncodedCase& c = GetParam();
    // Half a second of sound, whatever the rate.
    const int frames = c.format.rate / 2;
    const std::vector<double> source = Sines(frames, c.format.channels, c.format.rate);
    const std::vector<unsigned char> bytes = c.mp3 ? Mp3(c.format, source) : Ogg(c.format, source);
    ASSERT_FALSE(bytes.empty());

    DecodedSound sound;
    ASSERT_TRUE(Decode(bytes, sound));
    EXPECT_EQ(sound.rate, c.format.rate);
    ASSERT_EQ(sound.channels, c.format.channels);
    const long decodedFrames = static_cast<long>(sound.samples.size()) / sound.channels;
    // The codecs may add or drop some frames at the ends, so the length may differ by 1152 frames,
    // the size of one MPEG-1 Layer III frame.
    EXPECT_NEAR(decodedFrames, frames, 1152);
    // The first channel must lie near 0.354 and the second near 0.177. The two tolerances do not
    // overlap, so swapped channels fail.
    EXPECT_NEAR(ChannelRms(sound, 0), 0.5 / std::sqrt(2.0), 0.05);
    if (c.format.channels == 2) {
        EXPECT_NEAR(ChannelRms(sound, 1), 0.25 / std::sqrt(2.0), 0.03);
    }

    const std::string path = Write(std::string(c.name) + (c.mp3 ? ".mp3" : ".ogg"), bytes);
    const int handle = LoadSoundFile(path.c_str(), 3, -1);
    ASSERT_GE(handle, 1);
    EXPECT_EQ(GetSoundSampleRate(handle), c.format.rate);
}

INSTANTIATE_TEST_SUITE_P(
    Encoders, EncodedFiles,
    ::testing::Values(EncodedCase{"mp3_stereo", true, {16, false, 2, 44100}},
                      EncodedCase{"mp3_mono", true, {16, false, 1, 22050}},
                      EncodedCase{"ogg_stereo", false, {16, false, 2, 44100}},
                      EncodedCase{"ogg_mono", false, {16, false, 1, 22050}}),
    [](const ::testing::TestParamInfo<EncodedCase>& info) { return std::string(info.param.name); });

TEST_F(SoundFiles, Mp3BytesNamedWavLoadAsMp3) {
    const WavFormat format{16, false, 2, 32000};
    const std::vector<unsigned char> bytes = Mp3(format, Sines(16000, 2, 32000));
    const int handle = LoadSoundFile(Write("disguised.wav", bytes).c_str(), 3, -1);
    ASSERT_GE(handle, 1);
    EXPECT_EQ(GetSoundSampleRate(handle), 32000);
}

TEST_F(SoundFiles, OggBytesNamedMp3LoadAsOgg) {
    const WavFormat format{16, false, 1, 24000};
    const std::vector<unsigned char> bytes = Ogg(format, Sines(12000, 1, 24000));
    const int handle = LoadSoundFile(Write("disguised.mp3", bytes).c_str(), 3, -1);
    ASSERT_GE(handle, 1);
    EXPECT_EQ(GetSoundSampleRate(handle), 24000);
}

TEST_F(SoundFiles, Mp3AfterAnId3TagIsFound) {
    const WavFormat format{16, false, 1, 44100};
    std::vector<unsigned char> bytes = Mp3(format, Sines(22050, 1, 44100));
    // An ID3v2.3 tag of 100 bytes of padding: a sync-safe size, then zeros.
    std::vector<unsigned char> tagged{'I', 'D', '3', 3, 0, 0, 0, 0, 0, 100};
    // The tag's size field does not count its own 10-byte header, so 10 + 100 = 110 bytes come
    // before the MP3 data. A sync-safe size holds 7 bits per byte, and 100 fits in the last one.
    tagged.resize(110, 0);
    tagged.insert(tagged.end(), bytes.begin(), bytes.end());
    DecodedSound sound;
    ASSERT_TRUE(Decode(tagged, sound));
    EXPECT_EQ(sound.rate, 44100);
}

// Past the limit a sound is refused whole, in every format.
TEST_F(SoundFiles, SoundsLongerThanTheLimitAreRefused) {
    const WavFormat format{16, false, 1, 22050};
    const std::vector<double> source = Sines(11025, 1, 22050);
    const std::vector<std::vector<unsigned char>> files{MakeWav(format, source), Mp3(format, source),
                                                        Ogg(format, source)};
    for (const auto& bytes : files) {
        DecodedSound whole;
        // Decoded once without a tight limit to learn the true sample count, which for an encoded
        // file need not equal the source's 11025.
        ASSERT_TRUE(Decode(bytes, whole));
        DecodedSound sound;
        EXPECT_TRUE(Decode(bytes, sound, whole.samples.size()));
        // A limit equal to the length is accepted and one sample less is refused.
        EXPECT_FALSE(Decode(bytes, sound, whole.samples.size() - 1));
        // sound still held the samples of the successful call before, so this shows that a refusal
        // empties it.
        EXPECT_TRUE(sound.samples.empty());
    }
}

// ---- What gives -1 ------------------------------------------------------------

TEST_F(SoundFiles, BrokenAndForeignFilesGiveMinusOne) {
    const WavFormat format{16, false, 1, 22050};
    const std::vector<double> source = Sines(11025, 1, 22050);
    const std::vector<unsigned char> wav = MakeWav(format, source);
    const std::vector<unsigned char> mp3 = Mp3(format, source);
    const std::vector<unsigned char> ogg = Ogg(format, source);
    // The cut files below copy the first 100 bytes, so both encoded files must be longer than
    // that.
    ASSERT_GT(mp3.size(), 100u);
    ASSERT_GT(ogg.size(), 100u);
    // A fixed seed gives the same noise on every run, so a failure can be repeated.
    std::mt19937 generator(20240611);
    std::vector<unsigned char> noise(8192);
    for (unsigned char& byte : noise) {
        byte = static_cast<unsigned char>(generator());
    }
    const std::string text = "Just some words, not a sound at all.\n";

    struct Broken {
        const char* name;
        std::vector<unsigned char> bytes;
    };
    // Each file fails at a different point: 30 bytes end inside the 44-byte WAV header, no_frames
    // has a header without samples, and absurd_rate is well formed apart from its rate of 1.5 MHz.
    const std::vector<Broken> files{
        {"empty.wav", {}},
        {"header_only.wav", std::vector<unsigned char>(wav.begin(), wav.begin() + 30)},
        {"no_frames.wav", MakeWav(format, {})},
        {"riff_without_chunks.wav", {'R', 'I', 'F', 'F', 4, 0, 0, 0, 'W', 'A', 'V', 'E'}},
        {"noise.wav", noise},
        {"noise.mp3", noise},
        {"noise.ogg", noise},
        {"text.ogg", std::vector<unsigned char>(text.begin(), text.end())},
        {"oggs_and_noise.ogg", [&] {
             // The real Ogg capture pattern in front of noise: recognising the first bytes is not
             // enough, the decoder must also find the rest wrong.
             std::vector<unsigned char> bytes{'O', 'g', 'g', 'S'};
             bytes.insert(bytes.end(), noise.begin(), noise.end());
             return bytes;
         }()},
        {"cut_mp3.mp3", std::vector<unsigned char>(mp3.begin(), mp3.begin() + 100)},
        {"cut_ogg.ogg", std::vector<unsigned char>(ogg.begin(), ogg.begin() + 100)},
        {"absurd_rate.wav", MakeWav(WavFormat{16, false, 1, 1500000}, Pattern(100, 1))},
    };
    for (const Broken& file : files) {
        EXPECT_EQ(LoadSoundFile(Write(file.name, file.bytes).c_str(), 3, -1), -1) << file.name;
    }
}

TEST_F(SoundFiles, WhatIsNoFileGivesMinusOne) {
    fs::create_directory(Path("folder.wav"));
    // Opening a pipe for reading normally blocks until something opens it for writing, and nothing
    // does here, so a load that just opened it would hang the test.
    ASSERT_EQ(mkfifo(Path("pipe.wav").c_str(), 0600), 0);
    EXPECT_EQ(LoadSoundFile(Path("folder.wav").c_str(), 3, -1), -1);
    EXPECT_EQ(LoadSoundFile(Path("pipe.wav").c_str(), 3, -1), -1);
    EXPECT_EQ(LoadSoundFile(Path("missing.wav").c_str(), 3, -1), -1);
    EXPECT_EQ(LoadSoundFile("", 3, -1), -1);
    EXPECT_EQ(LoadSoundFile(nullptr, 3, -1), -1);
}

// Root reads any file whatever its permissions, so as root the load is made
// by a child process that has given up root for the "nobody" user.
TEST_F(SoundFiles, UnreadableFileGivesMinusOne) {
    const std::string path =
        Write("locked.wav", MakeWav(WavFormat{16, false, 1, 22050}, Pattern(100, 1)));
    // mkdtemp makes the folder accessible to its owner alone. Opened up like this, the other user
    // can reach the file, so the refusal comes from the file's own mode.
    ASSERT_EQ(chmod(folder.c_str(), 0755), 0);
    ASSERT_EQ(chmod(path.c_str(), 0), 0);
    if (geteuid() != 0) {
        EXPECT_EQ(LoadSoundFile(path.c_str(), 3, -1), -1);
        return;
    }
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        const uid_t nobody = 65534;
        // The group must be changed first, because after setuid the process no longer has the
        // right to change it.
        if (setgid(nobody) != 0 || setuid(nobody) != 0) {
            _exit(2);
        }
        // _exit ends the child at once. Returning would run the rest of the tests and TearDown a
        // second time, deleting the folder under the parent. The exit code carries the result, as
        // a failed expectation in the child would not reach the parent.
        _exit(LoadSoundFile(path.c_str(), 3, -1) == -1 ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // False if a signal ended the child, so a crash while loading is not taken for a refusal.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "1: the locked file loaded; 2: could not become nobody";
}

TEST_F(SoundFiles, HandlesCountUpAndOnlyIssuedOnesHaveARate) {
    const std::string path = Write("a.wav", MakeWav(WavFormat{16, false, 1, 22050}, Pattern(100, 1)));
    const int first = LoadSoundFile(path.c_str(), 3, -1);
    // The same path again: every load gets its own handle, even for a file already loaded.
    const int second = LoadSoundFile(path.c_str(), 3, -1);
    EXPECT_GE(first, 1);
    EXPECT_EQ(second, first + 1);
    EXPECT_EQ(GetSoundSampleRate(second), 22050);
    EXPECT_EQ(LoadSoundFile(Path("missing.wav").c_str(), 3, -1), -1);
    // first - 1 is either 0 or a handle from an earlier test in this process, which TearDown has
    // already released.
    for (int handle : {-1, 0, first - 1, second + 1, 1000, -2}) {
        EXPECT_EQ(GetSoundSampleRate(handle), -1) << handle;
    }
    // The next session's sounds never take the handles of this one's.
    CloseAudioDevice();
    EXPECT_EQ(GetSoundSampleRate(first), -1);
    EXPECT_EQ(GetSoundSampleRate(second), -1);
    // Counting goes on from second even though a load failed in between, so a failed load uses up
    // no handle.
    EXPECT_EQ(LoadSoundFile(path.c_str(), 3, -1), second + 1);
}

}  // namespace
