// Decoding the embedded PNG images.
#pragma once

#include <cstddef>
#include <vector>

struct RgbaImage {
    int width = 0;
    int height = 0;
    std::vector<unsigned char> pixels;  // RGBA, 8 bits a channel, rows from the top
};

// Decodes any PNG (gray, palette, RGB, with or without alpha or tRNS, 1 to
// 16 bits, interlaced or not) to RGBA8 with its colour values exactly as
// stored: no gamma or colour-profile change; 16-bit values rounded to the
// nearest 8-bit one; opaque where the file has no alpha. false, leaving image
// as it was, for bytes that are not a whole, valid PNG (cut short, any chunk's
// checksum wrong, broken compressed data) and for an image over 16384 pixels
// a side or 16 Mi pixels in all.
bool DecodePng(const unsigned char* bytes, std::size_t size, RgbaImage& image);
