// PNG files whose bytes depend on nothing but the pixels: one fixed row
// filter and fixed zlib settings, and no chunk but the image header, the
// image data and the end (no gamma, colour profile, time or text).
#pragma once

#include <string>
#include <vector>

// channels is 3 (RGB) or 4 (RGBA), 8 bits a channel, rows from the top.
// Empty on failure.
std::vector<unsigned char> EncodePng(int width, int height, int channels,
                                     const std::vector<unsigned char>& pixels);

// Writes the bytes to the file, replacing it; false when that fails.
bool WriteFileBytes(const std::string& path, const std::vector<unsigned char>& bytes);
