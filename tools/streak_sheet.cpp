#include "sheets.h"

#include <array>

namespace {

constexpr int cellSize = 32;
constexpr int strokeLeft = 6;
constexpr int strokeTop = 15;  // the stroke fills rows 15 and 16

// The stroke's brightness from its left end to its right: rising smoothly to
// the peak of 190 a little left of the middle and fading out again.
constexpr std::array<int, 20> profile = {1,   1,   16,  49,  99,  128, 151, 170, 182, 189,
                                         190, 185, 173, 156, 134, 106, 62,  23,  2,   1};

// The pink of kind 1 at its peak; green, (0, 190, 0), is kind 0's.
constexpr int peak = 190;
constexpr int pinkGreen = 125;
constexpr int pinkBlue = 149;

unsigned char Scaled(int v, int share) {
    return static_cast<unsigned char>((v * share + peak / 2) / peak);
}

}  // namespace

Image DrawStreakSheet() {
    Image sheet;
    sheet.width = cellSize * 2;
    sheet.height = cellSize;
    sheet.channels = 3;
    sheet.pixels.assign(static_cast<std::size_t>(sheet.width) * sheet.height * 3, 0);
    for (int row = strokeTop; row < strokeTop + 2; ++row) {
        for (std::size_t i = 0; i < profile.size(); ++i) {
            int v = profile[i];
            int x = strokeLeft + static_cast<int>(i);
            unsigned char* green = &sheet.pixels[(static_cast<std::size_t>(row) * sheet.width + x) * 3];
            green[1] = static_cast<unsigned char>(v);
            unsigned char* pink =
                &sheet.pixels[(static_cast<std::size_t>(row) * sheet.width + cellSize + x) * 3];
            pink[0] = static_cast<unsigned char>(v);
            pink[1] = Scaled(v, pinkGreen);
            pink[2] = Scaled(v, pinkBlue);
        }
    }
    return sheet;
}
