// Writes WAV files for the sound tests and benchmarks: integer PCM of 8, 16,
// 24 or 32 bits, or 32-bit float, from samples in -1..1.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

// bits is 8, 16, 24 or 32, and must be 32 when isFloat is set: the header's sizes come from bits,
// while float samples are always written as 4 bytes.
struct WavFormat {
    int bits = 16;
    bool isFloat = false;
    int channels = 1;
    int rate = 44100;
};

// Writes the lowest size bytes of value, lowest first, whatever the machine's own order: 44100 in
// 4 bytes becomes 44 AC 00 00 in hexadecimal.
inline void PutLittleEndian(std::vector<unsigned char>& bytes, std::uint64_t value, int size) {
    for (int i = 0; i < size; ++i) {
        bytes.push_back(static_cast<unsigned char>(value >> (8 * i)));
    }
}

// samples are interleaved frames; integer formats round and saturate.
inline std::vector<unsigned char> MakeWav(const WavFormat& format, const std::vector<double>& samples) {
    const int sampleBytes = format.bits / 8;
    std::vector<unsigned char> data;
    for (double value : samples) {
        if (format.isFloat) {
            const float single = static_cast<float>(value);
            std::uint32_t bits = 0;
            std::memcpy(&bits, &single, sizeof bits);
            PutLittleEndian(data, bits, 4);
            continue;
        }
        // At 16 bits the scale is 32768 and the top 32767, so 1.0 is held at 32767 while -1.0
        // reaches -32768.
        const double scale = std::ldexp(1.0, format.bits - 1);
        const double top = scale - 1.0;
        const double level = std::fmax(-scale, std::fmin(top, std::round(value * scale)));
        const auto integer = static_cast<std::int64_t>(level);
        if (format.bits == 8) {
            // 8-bit WAV samples are unsigned with silence at 128, so 0.5 becomes 64 + 128 = 192.
            PutLittleEndian(data, static_cast<std::uint64_t>(integer + 128), 1);
        } else {
            // The conversion keeps the two's complement bits, so -1 at 24 bits is written as FF FF
            // FF.
            PutLittleEndian(data, static_cast<std::uint64_t>(integer), sampleBytes);
        }
    }
    std::vector<unsigned char> bytes{'R', 'I', 'F', 'F'};
    // The size leaves out the first 8 bytes: 4 for WAVE, 24 for the format chunk and 8 for the
    // data header make 36.
    PutLittleEndian(bytes, 36 + data.size(), 4);
    for (char c : std::string("WAVEfmt ")) {
        bytes.push_back(static_cast<unsigned char>(c));
    }
    PutLittleEndian(bytes, 16, 4);
    // The format tag is 1 for integer PCM and 3 for float.
    PutLittleEndian(bytes, format.isFloat ? 3 : 1, 2);
    PutLittleEndian(bytes, static_cast<std::uint64_t>(format.channels), 2);
    PutLittleEndian(bytes, static_cast<std::uint64_t>(format.rate), 4);
    // Bytes in a second, then bytes in a frame: 16-bit stereo at 44100 Hz gives 176400 and 4.
    PutLittleEndian(bytes, static_cast<std::uint64_t>(format.rate * format.channels * sampleBytes), 4);
    PutLittleEndian(bytes, static_cast<std::uint64_t>(format.channels * sampleBytes), 2);
    PutLittleEndian(bytes, static_cast<std::uint64_t>(format.bits), 2);
    for (char c : std::string("data")) {
        bytes.push_back(static_cast<unsigned char>(c));
    }
    PutLittleEndian(bytes, data.size(), 4);
    bytes.insert(bytes.end(), data.begin(), data.end());
    return bytes;
}

inline bool WriteBytes(const std::string& path, const std::vector<unsigned char>& bytes) {
    std::ofstream file(path, std::ios::binary);
    file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // A file that could not be opened leaves the stream failed, so the write does nothing and the
    // result is false.
    return static_cast<bool>(file);
}

// A file that cannot be opened gives an empty vector and no error. The iterators read raw bytes
// and skip no white space.
inline std::vector<unsigned char> ReadBytes(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return std::vector<unsigned char>(std::istreambuf_iterator<char>(file),
                                      std::istreambuf_iterator<char>());
}
