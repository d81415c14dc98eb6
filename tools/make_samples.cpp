// Makes the sample sounds of samples/: short plucks, chimes, chirps and pads,
// synthesised here and written as WAV, or handed as WAV to Debian's
// encoders (lame for MP3, oggenc for Ogg Vorbis, with a fixed stream serial
// so that a second run gives the same bytes).
//
//   make_samples OUTPUT_FOLDER
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Each recipe names a function that synthesises doubles at whatever level its sum happens to
// reach. MakeSound passes them through ToPcm, which sets loudness and fades, then WavFile, and
// then either WriteFile or RunEncoder's pipe. main walks the table in order and stops at the first
// failure, so the place in the table also fixes the stream serial. SIGPIPE has to be ignored
// before the first encoder is fed.
constexpr double pi = 3.14159265358979323846;

using Samples = std::vector<double>;  // in -1..1, channels interleaved

// xorshift64: the noise of the plucks, the same on every run.
struct Noise {
    // The seed must not be 0: shifts and exclusive-ors of 0 give 0, and the noise would be a
    // constant -1.
    uint64_t state;

    // The top 53 bits of the advanced state, 0 to 2^53 - 1, divided by 2^52 give 0 to just under
    // 2, hence -1 to just under 1.
    double Next() {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        return static_cast<double>(state >> 11) / 4503599627370496.0 - 1.0;  // 2^52
    }
};

double Seconds(int frame, int rate) {
    return static_cast<double>(frame) / rate;
}

// A plucked string (Karplus-Strong): a burst of softened noise circulating in
// a delay line one period long, averaged on every pass so that the high
// partials die first.
void AddPluck(Samples& out, int rate, int startFrame, double frequency, double loss, uint64_t seed,
              double gain) {
    // The line holds a whole number of frames, so the pitch is approximate: 22050 / 196 is 112.5,
    // rounded to 113. At least 2 keeps two different neighbours to average.
    const int period = std::max(2, static_cast<int>(std::lround(rate / frequency)));
    Noise noise{seed};
    std::vector<double> line(static_cast<std::size_t>(period));
    double previous = 0.0;
    for (double& value : line) {
        // The weights sum to 1, so the softened noise stays within -1..1.
        previous = 0.6 * previous + 0.4 * noise.Next();
        value = previous;
    }
    std::size_t at = 0;
    // Adds to what is there and rings to the end of the buffer, so notes overlap; a start past the
    // end adds nothing. startFrame must not be negative, as it is cast to an unsigned type.
    for (std::size_t frame = static_cast<std::size_t>(startFrame); frame < out.size(); ++frame) {
        const std::size_t next = (at + 1) % line.size();
        out[frame] += gain * line[at];
        // Replaced after it was played, ready for the next pass. Neighbours of opposite sign
        // cancel, which is what dulls the tone, and a loss below 1 makes even the lowest partial
        // fade.
        line[at] = loss * 0.5 * (line[at] + line[next]);
        at = next;
    }
}

// A struck bar or bell: sine partials, each with its own exponential decay,
// after a 3 ms onset that keeps the strike from clicking.
struct Partial {
    double ratio;
    double amplitude;
    double decay;  // seconds to fall to 1/e
};

// Time runs from startFrame, so a later strike begins at phase 0 with its own onset while earlier
// ones ring on beneath it. The amplitudes need not sum to 1, as ToPcm scales the finished sound.
void AddStrike(Samples& out, int rate, int startFrame, double frequency,
               const std::vector<Partial>& partials, double gain) {
    for (std::size_t frame = static_cast<std::size_t>(startFrame); frame < out.size(); ++frame) {
        const double t = Seconds(static_cast<int>(frame) - startFrame, rate);
        const double onset = std::min(1.0, t / 0.003);
        double value = 0.0;
        for (const Partial& p : partials) {
            value += p.amplitude * std::exp(-t / p.decay) * std::sin(2.0 * pi * frequency * p.ratio * t);
        }
        out[frame] += gain * onset * value;
    }
}

// A raised-cosine swell: 0 at both ends of the span, 1 in the middle.
double Swell(double t, double length) {
    return t <= 0.0 || t >= length ? 0.0 : 0.5 - 0.5 * std::cos(2.0 * pi * t / length);
}

Samples Pluck(int rate, int frames) {
    Samples out(static_cast<std::size_t>(frames));
    AddPluck(out, rate, 0, 196.0, 0.996, 0x9e3779b97f4a7c15u, 1.0);
    return out;
}

Samples Chime(int rate, int frames) {
    Samples out(static_cast<std::size_t>(frames));
    // The upper partials are shorter, from 0.9 s down to 0.2 s, so the strike starts bright and
    // ends close to a plain sine; ratios such as 2.76 are not harmonics and give the metallic
    // colour.
    AddStrike(out, rate, 0, 880.0,
              {{1.0, 1.0, 0.9}, {2.0, 0.45, 0.6}, {2.76, 0.3, 0.45}, {4.07, 0.15, 0.3}, {5.4, 0.08, 0.2}},
              1.0);
    return out;
}

Samples Marimba(int rate, int frames) {
    Samples out(static_cast<std::size_t>(frames));
    AddStrike(out, rate, 0, 261.63, {{1.0, 1.0, 0.35}, {3.93, 0.25, 0.08}, {9.2, 0.05, 0.03}}, 1.0);
    return out;
}

// Three short bird-like chirps, the last falling.
Samples Chirp(int rate, int frames) {
    Samples out(static_cast<std::size_t>(frames));
    struct Call {
        double start;
        double from;
        double to;
    };
    constexpr double length = 0.09;
    for (const Call& call : {Call{0.05, 2200.0, 3600.0}, Call{0.27, 2400.0, 3800.0},
                             Call{0.55, 3600.0, 2000.0}}) {
        // The phase is summed frame by frame because the frequency changes; sin(2 pi f t) with a
        // moving f would sweep at the wrong rate.
        double phase = 0.0;
        const int first = static_cast<int>(call.start * rate);
        const int last = std::min(frames, first + static_cast<int>(length * rate));
        for (int frame = first; frame < last; ++frame) {
            const double t = Seconds(frame - first, rate);
            // Equal times give equal musical intervals: halfway from 2200 to 3600 Hz the pitch is
            // about 2814 Hz, the geometric mean, not 2900.
            const double frequency = call.from * std::pow(call.to / call.from, t / length);
            phase += 2.0 * pi * frequency / rate;
            out[static_cast<std::size_t>(frame)] += Swell(t, length) * std::sin(phase);
        }
    }
    return out;
}

// A soft A minor chord of slightly detuned sine pairs, spread across the
// two channels, swelling in and fading out.
Samples Pad(int rate, int frames) {
    // Two values a frame, so a recipe using this must have 2 channels.
    Samples out(static_cast<std::size_t>(frames) * 2);
    struct Voice {
        double frequency;
        double pan;  // 0 left .. 1 right
    };
    const double length = Seconds(frames, rate);
    for (const Voice& voice : {Voice{220.0, 0.5}, Voice{261.63, 0.2}, Voice{329.63, 0.8},
                               Voice{493.88, 0.35}, Voice{587.33, 0.65}}) {
        // Square roots keep the power of a voice the same wherever it is placed: the squares of
        // left and right sum to 1.
        const double left = std::sqrt(1.0 - voice.pan);
        const double right = std::sqrt(voice.pan);
        for (int frame = 0; frame < frames; ++frame) {
            const double t = Seconds(frame, rate);
            // Over 3 s this rises until 0.8 s, holds, and falls from 2 s to the end.
            const double envelope = std::min({1.0, t / 0.8, (length - t) / 1.0});
            // The pair beats at 0.006 of the frequency, about 1.3 times a second for 220 Hz; a
            // weak octave is added on top.
            const double value =
                envelope * (std::sin(2.0 * pi * voice.frequency * 0.997 * t) +
                            std::sin(2.0 * pi * voice.frequency * 1.003 * t) +
                            0.15 * std::sin(2.0 * pi * voice.frequency * 2.0 * t));
            out[static_cast<std::size_t>(frame) * 2] += left * value;
            out[static_cast<std::size_t>(frame) * 2 + 1] += right * value;
        }
    }
    return out;
}

Samples Kalimba(int rate, int frames) {
    Samples out(static_cast<std::size_t>(frames));
    AddStrike(out, rate, 0, 523.25, {{1.0, 1.0, 0.5}, {5.4, 0.3, 0.05}, {2.0, 0.1, 0.2}}, 1.0);
    AddStrike(out, rate, static_cast<int>(0.35 * rate), 659.25,
              {{1.0, 1.0, 0.45}, {5.4, 0.3, 0.05}, {2.0, 0.1, 0.2}}, 0.7);
    return out;
}

// Bubbles: sines gliding quickly upward as they fade.
Samples Bubbles(int rate, int frames) {
    Samples out(static_cast<std::size_t>(frames));
    struct Bubble {
        double start;
        double frequency;
    };
    constexpr double length = 0.16;
    for (const Bubble& bubble : {Bubble{0.02, 320.0}, Bubble{0.3, 420.0}, Bubble{0.5, 360.0},
                                 Bubble{0.75, 520.0}}) {
        double phase = 0.0;
        const int first = static_cast<int>(bubble.start * rate);
        const int last = std::min(frames, first + static_cast<int>(length * rate));
        for (int frame = first; frame < last; ++frame) {
            const double t = Seconds(frame - first, rate);
            // Rises in a straight line to three times the start, so 320 Hz ends near 960 Hz.
            const double frequency = bubble.frequency * (1.0 + 2.0 * t / length);
            phase += 2.0 * pi * frequency / rate;
            // The exponential alone would still be at about 0.018 after 0.16 s; the last factor
            // takes it to 0, so the bubble does not end with a step.
            const double envelope = std::min(1.0, t / 0.004) * std::exp(-t / 0.04) * (1.0 - t / length);
            out[static_cast<std::size_t>(frame)] += envelope * std::sin(phase);
        }
    }
    return out;
}

// A rising arpeggio of plucked strings.
Samples Harp(int rate, int frames) {
    Samples out(static_cast<std::size_t>(frames));
    const double notes[] = {261.63, 329.63, 392.0, 523.25, 659.25};
    for (int i = 0; i < 5; ++i) {
        // Notes start 0.15 s apart, and a different seed gives each string its own noise burst.
        AddPluck(out, rate, static_cast<int>(0.15 * i * rate), notes[i], 0.997,
                 0x2545f4914f6cdd1du + static_cast<uint64_t>(i), 1.0);
    }
    return out;
}

// A glassy bell by frequency modulation: the modulation, and with it the
// brightness, dies away faster than the tone.
Samples Glass(int rate, int frames) {
    Samples out(static_cast<std::size_t>(frames));
    constexpr double carrier = 659.25;
    constexpr double ratio = 3.5;
    for (int frame = 0; frame < frames; ++frame) {
        const double t = Seconds(frame, rate);
        // After 0.5 s the index has fallen from 2.5 to about 0.34 while the tone is still at about
        // 0.43. With a ratio of 3.5 the first sidebands lie at 2.5 and 4.5 times the carrier,
        // which are not harmonics.
        const double index = 2.5 * std::exp(-t / 0.25);
        const double modulator = std::sin(2.0 * pi * carrier * ratio * t);
        out[static_cast<std::size_t>(frame)] =
            std::exp(-t / 0.6) * std::sin(2.0 * pi * carrier * t + index * modulator);
    }
    return out;
}

// A whistle gliding up a fourth, with a gentle vibrato.
Samples Whistle(int rate, int frames) {
    Samples out(static_cast<std::size_t>(frames));
    const double length = Seconds(frames, rate);
    double phase = 0.0;
    for (int frame = 0; frame < frames; ++frame) {
        const double t = Seconds(frame, rate);
        const double glide = std::min(1.0, std::max(0.0, (t - 0.3) / 0.25));
        // The smoothed glide starts and stops without a jerk, from 0.3 s to 0.55 s. It acts on the
        // exponent, so at 0.425 s the pitch is about 906 Hz, the geometric mean of the two notes.
        const double base = 783.99 * std::pow(1046.5 / 783.99, glide * glide * (3.0 - 2.0 * glide));
        const double frequency = base * (1.0 + 0.006 * std::sin(2.0 * pi * 5.5 * t));
        phase += 2.0 * pi * frequency / rate;
        const double envelope = std::min({1.0, t / 0.1, (length - t) / 0.3});
        // Doubling the summed phase keeps the overtone locked to the glide and the vibrato.
        out[static_cast<std::size_t>(frame)] = envelope * (std::sin(phase) + 0.12 * std::sin(2.0 * phase));
    }
    return out;
}

enum class Format { Wav, Mp3, Ogg };

// synthesise must return frames times channels values, or ToPcm and the WAV header would misread
// the layout.
struct Recipe {
    const char* name;
    Format format;
    int rate;
    int channels;
    double seconds;
    Samples (*synthesise)(int rate, int frames);
};

// The serial counts every row, so harp.ogg gets 8, glass.ogg 9 and whistle.ogg 10. A row inserted
// before them changes the bytes of those files.
const Recipe recipes[] = {
    {"pluck.wav", Format::Wav, 22050, 1, 1.6, Pluck},
    {"chime.wav", Format::Wav, 22050, 1, 2.5, Chime},
    {"marimba.wav", Format::Wav, 22050, 1, 1.2, Marimba},
    {"chirp.wav", Format::Wav, 22050, 1, 1.0, Chirp},
    {"pad.mp3", Format::Mp3, 44100, 2, 3.0, Pad},
    {"kalimba.mp3", Format::Mp3, 44100, 1, 1.5, Kalimba},
    {"bubbles.mp3", Format::Mp3, 22050, 1, 1.2, Bubbles},
    {"harp.ogg", Format::Ogg, 32000, 1, 2.5, Harp},
    {"glass.ogg", Format::Ogg, 32000, 1, 2.0, Glass},
    {"whistle.ogg", Format::Ogg, 32000, 1, 1.8, Whistle},
};

// Scaled to an RMS level of -20 dBFS, so that the sounds are about equally
// loud, but never above a peak of half of full scale (room for several at
// once); with a short fade at both ends so that no sound starts or stops
// with a click; as 16-bit little-endian PCM.
std::vector<unsigned char> ToPcm(const Samples& samples, int rate, int channels) {
    double peak = 0.0;
    double energy = 0.0;
    for (double value : samples) {
        peak = std::max(peak, std::fabs(value));
        energy += value * value;
    }
    const double rms = std::sqrt(energy / static_cast<double>(samples.size()));
    // The peak limit decides when the peak is over 5 times the RMS. A sine of amplitude 1 has an
    // RMS of 0.707, so its gain is 0.141. Silence gets 0 instead of a division by zero.
    const double gain = peak > 0.0 ? std::min(0.5 / peak, 0.1 / rms) : 0.0;
    const std::size_t frames = samples.size() / static_cast<std::size_t>(channels);
    const double fadeIn = 0.002 * rate;
    const double fadeOut = 0.03 * rate;
    std::vector<unsigned char> pcm;
    pcm.reserve(samples.size() * 2);
    for (std::size_t i = 0; i < samples.size(); ++i) {
        // Whole-number division gives both channels of a frame the same fade.
        const double frame = static_cast<double>(i / static_cast<std::size_t>(channels));
        // At 22050 Hz the first frame is scaled by 1 / 44.1, and the last frame is exactly 0.
        const double fade = std::min({1.0, (frame + 1.0) / fadeIn, (static_cast<double>(frames) - frame - 1.0) / fadeOut});
        const double value = gain * samples[i] * fade;
        // Scaling by 32767 keeps +1 within 16 bits; 32768 would not fit.
        const auto sample = static_cast<int16_t>(std::lround(std::clamp(value, -1.0, 1.0) * 32767.0));
        // The unsigned copy holds the two's complement bits: -2 becomes 0xfffe, stored as fe ff.
        const auto bits = static_cast<uint16_t>(sample);
        pcm.push_back(static_cast<unsigned char>(bits & 0xff));
        pcm.push_back(static_cast<unsigned char>(bits >> 8));
    }
    return pcm;
}

// Low byte first: 22050 in 4 bytes is 22 56 00 00 in hexadecimal. Bits above the requested bytes
// are dropped, and bytes must not exceed 4.
void PutLittleEndian(std::vector<unsigned char>& out, uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) {
        out.push_back(static_cast<unsigned char>(value >> (8 * i)));
    }
}

std::vector<unsigned char> WavFile(const std::vector<unsigned char>& pcm, int rate, int channels) {
    std::vector<unsigned char> out;
    const auto dataSize = static_cast<uint32_t>(pcm.size());
    const auto blockAlign = static_cast<uint32_t>(channels * 2);
    out.insert(out.end(), {'R', 'I', 'F', 'F'});
    // Counts what follows this field: the remaining 36 header bytes and the data. Samples of two
    // bytes keep the data even, so no padding byte is needed.
    PutLittleEndian(out, 36 + dataSize, 4);
    out.insert(out.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    PutLittleEndian(out, 16, 4);
    PutLittleEndian(out, 1, 2);  // integer PCM
    PutLittleEndian(out, static_cast<uint32_t>(channels), 2);
    PutLittleEndian(out, static_cast<uint32_t>(rate), 4);
    PutLittleEndian(out, static_cast<uint32_t>(rate) * blockAlign, 4);
    PutLittleEndian(out, blockAlign, 2);
    PutLittleEndian(out, 16, 2);
    out.insert(out.end(), {'d', 'a', 't', 'a'});
    PutLittleEndian(out, dataSize, 4);
    out.insert(out.end(), pcm.begin(), pcm.end());
    return out;
}

bool WriteFile(const std::string& path, const std::vector<unsigned char>& bytes) {
    FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) {
        return false;
    }
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    // fclose comes first so that the file is closed even after a short write; it also flushes, and
    // a full disk may show only then.
    return std::fclose(file) == 0 && written;
}

// Runs an encoder with the WAV file on its standard input; true when it took
// all of it and ended with status 0.
bool RunEncoder(const std::vector<std::string>& arguments, const std::vector<unsigned char>& wav) {
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0) {
        return false;
    }
    const pid_t child = fork();
    if (child < 0) {
        close(pipeEnds[0]);
        close(pipeEnds[1]);
        return false;
    }
    if (child == 0) {
        // The encoder reads the pipe as its standard input. Both original ends are closed, since a
        // write end left open in the child would keep it from ever seeing the end of input.
        dup2(pipeEnds[0], STDIN_FILENO);
        close(pipeEnds[0]);
        close(pipeEnds[1]);
        std::vector<char*> argv;
        for (const std::string& argument : arguments) {
            argv.push_back(const_cast<char*>(argument.c_str()));
        }
        argv.push_back(nullptr);
        execvp(argv[0], argv.data());
        std::fprintf(stderr, "make_samples: cannot run %s: %s\n", argv[0], std::strerror(errno));
        // Reached only when execvp failed. _exit leaves the parent's copied stdio buffers
        // unflushed, and the status makes the parent return false.
        _exit(127);
    }
    // With the parent's read end open, a dead encoder would not cause a write error, and the loop
    // below could block on a full pipe.
    close(pipeEnds[0]);
    bool ok = true;
    // A write may take part of the data or be interrupted, so it resumes from done.
    for (std::size_t done = 0; ok && done < wav.size();) {
        const ssize_t n = write(pipeEnds[1], wav.data() + done, wav.size() - done);
        if (n > 0) {
            done += static_cast<std::size_t>(n);
        } else if (n < 0 && errno != EINTR) {
            ok = false;
        }
    }
    // Closing marks the end of input and must come before the wait, or both processes would wait
    // for each other. The wait happens after a failed write too, so the child is reaped.
    close(pipeEnds[1]);
    int status = 0;
    while (waitpid(child, &status, 0) < 0) {
        if (errno != EINTR) {
            return false;
        }
    }
    return ok && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// %g drops trailing zeros: 44100 gives 44.1, 22050 gives 22.05 and 32000 gives 32.
std::string KiloHertz(int rate) {
    char text[16];
    std::snprintf(text, sizeof text, "%g", rate / 1000.0);
    return text;
}

bool MakeSound(const Recipe& recipe, const std::string& folder, uint32_t serial) {
    const int frames = static_cast<int>(recipe.seconds * recipe.rate);
    const std::vector<unsigned char> pcm =
        ToPcm(recipe.synthesise(recipe.rate, frames), recipe.rate, recipe.channels);
    const std::vector<unsigned char> wav = WavFile(pcm, recipe.rate, recipe.channels);
    const std::string path = folder + "/" + recipe.name;
    switch (recipe.format) {
        case Format::Wav:
            return WriteFile(path, wav);
        case Format::Mp3: {
            // Stereo gets 96 kbit/s, mono 64 from 32000 Hz up and 40 below, so pad, kalimba and
            // bubbles get 96, 64 and 40.
            const int bitRate = recipe.channels == 2 ? 96 : recipe.rate >= 32000 ? 64 : 40;
            return RunEncoder({"lame", "--quiet", "-m", recipe.channels == 2 ? "j" : "m", "-b",
                               std::to_string(bitRate), "--resample", KiloHertz(recipe.rate), "-", path},
                              wav);
        }
        case Format::Ogg:
            return RunEncoder({"oggenc", "-Q", "-q", "3", "--serial", std::to_string(serial), "-o", path, "-"},
                              wav);
    }
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_samples OUTPUT_FOLDER\n");
        return 2;
    }
    const std::string folder = argv[1];
    // A folder that already exists is accepted, so a second run writes over the same names.
    if (mkdir(folder.c_str(), 0777) != 0 && errno != EEXIST) {
        std::fprintf(stderr, "make_samples: cannot make %s: %s\n", folder.c_str(), std::strerror(errno));
        return 1;
    }
    std::signal(SIGPIPE, SIG_IGN);  // an encoder that dies shows as a failed write
    uint32_t serial = 1;
    for (const Recipe& recipe : recipes) {
        if (!MakeSound(recipe, folder, serial++)) {
            std::fprintf(stderr, "make_samples: cannot make %s/%s\n", folder.c_str(), recipe.name);
            return 1;
        }
    }
    return 0;
}
