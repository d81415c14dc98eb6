// Windows icon files: a directory of images, each a PNG file or a
// device-independent bitmap (the colour image, then a 1-bit AND mask that
// is set where the pixel is transparent).
#pragma once

#include "image.h"
#include "palette.h"

#include <vector>

struct IconEntry {
    int size;          // width and height in pixels, 1..256
    int bitsPerPixel;  // 4, 8 or 32
    std::vector<unsigned char> data;
};

// A 4- or 8-bit bitmap: indices into the palette (16 or 256 entries).
std::vector<unsigned char> IndexedBitmap(int size, int bitsPerPixel, const std::vector<PaletteColour>& palette,
                                         const std::vector<int>& indices, const std::vector<bool>& transparent);

// A 32-bit bitmap of the RGBA image, alpha kept.
std::vector<unsigned char> TrueColourBitmap(const Image& rgba, const std::vector<bool>& transparent);

// The icon file with the entries in the order given.
std::vector<unsigned char> IconFile(const std::vector<IconEntry>& entries);
