/*
 * Reduces an RGBA image to a fixed number of colours by median cut, then gives each pixel the
 * index of the nearest one. Both steps share one opacity test, so the pixels that shape the
 * palette are the ones matched against it. Entry 0 is kept black and doubles as the index of
 * transparent pixels.
 */
#include "palette.h"

#include <algorithm>

namespace {

using Colour = std::array<int, 3>;

// The box must not be empty, as both iterators are dereferenced.
int Range(const std::vector<Colour>& box, int channel) {
    auto [low, high] = std::minmax_element(box.begin(), box.end(), [channel](const Colour& a, const Colour& b) {
        return a[channel] < b[channel];
    });
    return (*high)[channel] - (*low)[channel];
}

}  // namespace

// An alpha of 128 is opaque, 127 is not. The image must have 4 channels.
bool IsOpaque(const Image& rgba, int pixel) {
    return rgba.pixels[static_cast<std::size_t>(pixel) * 4 + 3] >= 128;
}

// count must be at least 2 if any pixel is opaque: a count of 16 allows 15 boxes, stored in
// entries 1 to 15. Repeated colours are kept, so common ones weigh more.
std::vector<PaletteColour> MedianCutPalette(const Image& rgba, int count) {
    std::vector<Colour> all;
    for (int i = 0; i < rgba.width * rgba.height; ++i) {
        if (IsOpaque(rgba, i)) {
            const unsigned char* p = &rgba.pixels[static_cast<std::size_t>(i) * 4];
            all.push_back({p[0], p[1], p[2]});
        }
    }
    std::vector<std::vector<Colour>> boxes;
    if (!all.empty()) {
        boxes.push_back(std::move(all));
    }
    // Split the box with the widest spread of one channel at its median in
    // that channel, until there are enough boxes or none has two colours.
    while (static_cast<int>(boxes.size()) < count - 1) {
        int widest = -1;
        int widestChannel = 0;
        // Starting at 0 with a strict comparison passes over boxes of a single colour.
        int widestRange = 0;
        for (std::size_t i = 0; i < boxes.size(); ++i) {
            for (int c = 0; c < 3; ++c) {
                int range = Range(boxes[i], c);
                if (range > widestRange) {
                    widest = static_cast<int>(i);
                    widestChannel = c;
                    widestRange = range;
                }
            }
        }
        if (widest < 0) {
            break;
        }
        std::vector<Colour>& box = boxes[widest];
        int c = widestChannel;
        std::sort(box.begin(), box.end(), [c](const Colour& a, const Colour& b) {
            if (a[c] != b[c]) {
                return a[c] < b[c];
            }
            // Comparing the whole colour makes the split independent of how the sort orders ties.
            return a < b;
        });
        std::size_t middle = box.size() / 2;  // at least 1, as the box holds two colours
        std::vector<Colour> upper(box.begin() + static_cast<std::ptrdiff_t>(middle), box.end());
        // box refers into boxes, so it is shortened before push_back, which may move the elements.
        box.resize(middle);
        boxes.push_back(std::move(upper));
    }

    std::vector<PaletteColour> palette(static_cast<std::size_t>(count), PaletteColour{0, 0, 0});
    for (std::size_t i = 0; i < boxes.size(); ++i) {
        long long sum[3] = {0, 0, 0};
        for (const Colour& colour : boxes[i]) {
            for (int c = 0; c < 3; ++c) {
                sum[c] += colour[c];
            }
        }
        long long n = static_cast<long long>(boxes[i].size());
        for (int c = 0; c < 3; ++c) {
            // Adding n / 2 rounds to nearest: a sum of 7 over 2 pixels gives 4.
            palette[i + 1][c] = static_cast<unsigned char>((sum[c] + n / 2) / n);
        }
    }
    return palette;
}

std::vector<int> MapToPalette(const Image& rgba, const std::vector<PaletteColour>& palette) {
    std::vector<int> indices(static_cast<std::size_t>(rgba.width) * rgba.height, 0);
    for (int i = 0; i < rgba.width * rgba.height; ++i) {
        if (!IsOpaque(rgba, i)) {
            continue;
        }
        const unsigned char* p = &rgba.pixels[static_cast<std::size_t>(i) * 4];
        int best = 0;
        int bestDistance = 1 << 30;
        for (std::size_t k = 0; k < palette.size(); ++k) {
            int distance = 0;
            for (int c = 0; c < 3; ++c) {
                int d = p[c] - palette[k][c];
                distance += d * d;
            }
            // Ties keep the lower index, so an opaque black pixel maps to entry 0.
            if (distance < bestDistance) {
                best = static_cast<int>(k);
                bestDistance = distance;
            }
        }
        indices[i] = best;
    }
    return indices;
}
