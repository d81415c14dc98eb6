// Decoding a sound file's bytes into PCM held in memory.
#pragma once

#include <cstddef>
#include <vector>

struct DecodedSound {
    std::vector<float> samples;  // interleaved frames, -1..1
    int channels = 0;            // 1 or 2: more are mixed down to two (WAV) or one (Ogg)
    int rate = 0;                // frames a second
};

// Recognises the bytes by their content: a RIFF/WAVE file (every encoding
// SDL's loader takes), an Ogg Vorbis stream, or MPEG audio (layer I, II or
// III, with or without an ID3v2 tag), whatever the file's name says. A file
// cut short inside its sample data gives the frames before the cut. false for
// anything else, for a sound without a single frame, and for one that would
// hold more than maxSamples samples; then sound is left empty.
bool DecodeSound(const unsigned char* bytes, std::size_t size, std::size_t maxSamples,
                 DecodedSound& sound);
