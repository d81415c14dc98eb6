// Colour palettes for the 16- and 256-colour icon images.
#pragma once

#include "image.h"

#include <array>
#include <vector>

using PaletteColour = std::array<unsigned char, 3>;

// A pixel of an RGBA image counts as opaque from half coverage on.
bool IsOpaque(const Image& rgba, int pixel);

// count colours for the opaque pixels of the RGBA image by median cut,
// entry 0 always black (transparent pixels use it); integer arithmetic only.
std::vector<PaletteColour> MedianCutPalette(const Image& rgba, int count);

// The nearest palette entry for every pixel (0 where transparent).
std::vector<int> MapToPalette(const Image& rgba, const std::vector<PaletteColour>& palette);
