// Decoding the embedded PNG images.
#pragma once

#include <cstddef>
#include <vector>

struct RgbaImage {
    int width = 0;
    int height = 0;
    std::vector<unsigned char> pixels;  // RGBA, 8 bits a channel, rows from the top
};

// Decodes any PNG to RGBA8 with its colour values exactly as stored (no gamma
// or colour-profile change); opaque where the file has no alpha. false for
// bytes that are not a whole, valid PNG.
bool DecodePng(const unsigned char* bytes, std::size_t size, RgbaImage& image);
