// The two image sheets as committed: their format and the measures of their
// cells that the drawing relies on.
#include "resource_files.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <ostream>

namespace {

struct SheetCase {
    const char* file;
    std::uint32_t width;
    std::uint32_t height;
};

// GoogleTest finds this overload by argument lookup and prints the file name for a parameter
// instead of its raw bytes.
void PrintTo(const SheetCase& c, std::ostream* out) {
    *out << c.file;
}

class SheetFormat : public testing::TestWithParam<SheetCase> {};

TEST_P(SheetFormat, IsPlainRgbWithColoursAsStored) {
    const SheetCase& c = GetParam();
    Bytes bytes = ReadBytes(ResourcesFolder() / c.file);
    ASSERT_FALSE(bytes.empty()) << c.file;
    PngFile png = DecodePng(bytes);
    // Fatal, because the fields checked below keep their defaults or partial values when decoding
    // fails.
    ASSERT_TRUE(png.decoded) << c.file;
    EXPECT_EQ(png.width, c.width);
    EXPECT_EQ(png.height, c.height);
    EXPECT_EQ(png.bitDepth, 8);
    EXPECT_EQ(png.colorType, 2);  // RGB: no alpha, no palette
    EXPECT_EQ(png.interlace, 0);
    // Nothing that would change the colours on decoding (gAMA, sRGB, iCCP,
    // cHRM), nor a palette or transparency.
    std::vector<std::string> plain = {"IHDR", "IDAT", "IEND"};
    // A list of allowed chunks also catches kinds not thought of here, such as text or timestamps.
    // Repeated IDAT chunks pass.
    for (const std::string& chunk : png.chunks) {
        EXPECT_NE(std::find(plain.begin(), plain.end(), chunk), plain.end()) << c.file << " holds " << chunk;
    }
}

INSTANTIATE_TEST_SUITE_P(BothSheets, SheetFormat,
                         testing::Values(SheetCase{"icon_sheet.png", 384, 64},
                                         SheetCase{"streak_sheet.png", 64, 32}),
                         [](const testing::TestParamInfo<SheetCase>& info) {
                             // The names follow the order of the values above, so a third sheet
                             // would need its own name here: test names must be unique.
                             return info.index == 0 ? "IconSheet" : "StreakSheet";
                         });

class IconSheet : public testing::Test {
protected:
    // A fatal failure here keeps the test body from running, so Pixel can index without checking
    // the size.
    void SetUp() override {
        png_ = DecodePng(ReadBytes(ResourcesFolder() / "icon_sheet.png"));
        ASSERT_TRUE(png_.decoded);
        ASSERT_EQ(png_.width, 384u);
        ASSERT_EQ(png_.height, 64u);
    }

    std::array<int, 3> Pixel(int cell, int x, int y) const {
        // The cells lie side by side in rows of 384 pixels of 3 bytes. Cell 1 at 23, 31 starts at
        // byte (31 * 384 + 64 + 23) * 3 = 35973.
        const unsigned char* p = &png_.pixels[(static_cast<std::size_t>(y) * 384 + cell * 64 + x) * 3];
        return {p[0], p[1], p[2]};
    }

    int Brightness(int cell, int x, int y) const {
        std::array<int, 3> p = Pixel(cell, x, y);
        // The strongest channel counts, so shapes of different colours can be measured against the
        // same threshold.
        return std::max({p[0], p[1], p[2]});
    }

    PngFile png_;
};

// Both ends are inclusive and relative to the cell: Stop's columns 23 to 40 are 18 pixels wide.
struct Extent {
    int cell;
    int left;
    int right;
    int top;
    int bottom;
};

// The columns and rows of each cell lit to half brightness or more.
constexpr Extent extents[] = {
    {0, 22, 40, 21, 42},  // Play
    {1, 23, 40, 23, 40},  // Stop
    {2, 19, 44, 23, 40},  // StepPlay
    {3, 21, 42, 23, 40},  // FastForward
    {4, 26, 38, 25, 37},  // Record
    {5, 23, 40, 23, 41},  // Eject
};

// A column or row counts as lit when at least one of its pixels reaches 128. Comparing all 64
// flags checks both that the shape fills its extent without a gap and that it does not go beyond
// it.
TEST_F(IconSheet, EachCellIsLitToHalfBrightnessOverItsExtent) {
    for (const Extent& e : extents) {
        std::vector<bool> column(64, false);
        std::vector<bool> row(64, false);
        for (int y = 0; y < 64; ++y) {
            for (int x = 0; x < 64; ++x) {
                if (Brightness(e.cell, x, y) >= 128) {
                    column[x] = true;
                    row[y] = true;
                }
            }
        }
        for (int i = 0; i < 64; ++i) {
            EXPECT_EQ(column[i], i >= e.left && i <= e.right) << "cell " << e.cell << " column " << i;
            EXPECT_EQ(row[i], i >= e.top && i <= e.bottom) << "cell " << e.cell << " row " << i;
        }
    }
}

// The inner area is columns 8 to 53 and rows 11 to 52. Outside it even a brightness of 1 fails, so
// the glow has to end before the cell's border.
TEST_F(IconSheet, NothingIsLitOutsideTheInnerAreaOfACell) {
    for (int cell = 0; cell < 6; ++cell) {
        for (int y = 0; y < 64; ++y) {
            for (int x = 0; x < 64; ++x) {
                if (x < 8 || x > 53 || y < 11 || y > 52) {
                    ASSERT_EQ(Brightness(cell, x, y), 0) << "cell " << cell << " at " << x << ", " << y;
                }
            }
        }
    }
}

// Beside the middle of each side of the Stop square, 1 to 11 pixels out.
TEST_F(IconSheet, GlowFallsOffBesideAStraightEdgeAsItsTable) {
    constexpr int falloff[11] = {112, 89, 68, 50, 34, 22, 14, 8, 4, 2, 1};
    for (int k = 1; k <= 11; ++k) {
        const int expected = falloff[k - 1];
        // The square covers 23 to 40 in both directions, so k = 1 looks at 22 and 41 and k = 11 at
        // 12 and 51. The four points are left, right, above and below.
        const std::array<std::array<int, 2>, 4> beside = {{{22 - (k - 1), 31}, {40 + k, 32}, {31, 22 - (k - 1)}, {32, 40 + k}}};
        for (const auto& at : beside) {
            std::array<int, 3> p = Pixel(1, at[0], at[1]);
            // Stop is blue, so its blue channel carries the glow's strength. It may differ by 5
            // from the table.
            EXPECT_LE(std::abs(p[2] - expected), 5) << "at " << at[0] << ", " << at[1];
            EXPECT_LE(p[0], p[2]) << "the glow's hue is blue";
            EXPECT_LE(p[1], p[2]) << "the glow's hue is blue";
        }
    }
    // Column 11 is 12 pixels out from the square's edge at 23, one step past the table's end,
    // where the glow must be gone.
    EXPECT_EQ(Brightness(1, 11, 31), 0);
}

// One sampled pixel of a cell and the colour expected there. The test allows each channel to be
// off by 1.
struct FillCase {
    int cell;
    int x;
    int y;
    std::array<int, 3> colour;
};

// The fill at an edge of each shape and at its middle.
constexpr FillCase fills[] = {
    {0, 23, 31, {40, 255, 73}},   {0, 28, 31, {54, 255, 97}},   // Play
    {1, 23, 31, {42, 45, 255}},   {1, 31, 31, {57, 61, 255}},   // Stop
    {2, 19, 31, {117, 233, 255}}, {2, 21, 31, {143, 245, 255}}, // StepPlay's first bar
    {3, 21, 31, {241, 255, 67}},  {3, 24, 31, {248, 255, 83}},  // FastForward
    {4, 32, 31, {255, 38, 30}},                                 // Record
    {5, 32, 30, {255, 255, 255}}, {5, 30, 38, {255, 255, 255}}, // Eject
};

TEST_F(IconSheet, FillLightensFromEdgeToMiddle) {
    for (const FillCase& f : fills) {
        std::array<int, 3> p = Pixel(f.cell, f.x, f.y);
        for (int c = 0; c < 3; ++c) {
            EXPECT_LE(std::abs(p[c] - f.colour[c]), 1) << "cell " << f.cell << " at " << f.x << ", " << f.y;
        }
    }
}

// StepPlay's channels between its parts and Eject's gap between triangle and
// bar are lit by the glow alone.
TEST_F(IconSheet, GapsBetweenPartsAreDarkerChannelsFilledByTheGlow) {
    // Columns 24 and 25 are one channel and 31 to 33 the other. Row 31 is near the middle of the
    // shape and row 23 is its top row, where less glow reaches the gap.
    for (int x : {24, 25, 31, 32, 33}) {
        int middle = Brightness(2, x, 31);
        // Whole-number division: the bounds are 153 and 229 at the middle, and 63 at the top.
        EXPECT_GE(middle, 255 * 3 / 5) << "column " << x;
        EXPECT_LE(middle, 255 * 9 / 10) << "column " << x;
        EXPECT_GE(Brightness(2, x, 23), 255 / 4) << "column " << x;
        EXPECT_LT(Brightness(2, x, 23), middle) << "column " << x;
    }
    for (int y : {34, 35}) {
        int gap = Brightness(5, 32, y);
        EXPECT_GE(gap, 255 * 3 / 5) << "row " << y;
        // The upper bound is 216, as 4335 / 20 is cut down. Staying below it keeps the gap visible
        // between the two parts.
        EXPECT_LE(gap, 255 * 17 / 20) << "row " << y;
    }
}

class StreakSheet : public testing::Test {
protected:
    void SetUp() override {
        png_ = DecodePng(ReadBytes(ResourcesFolder() / "streak_sheet.png"));
        ASSERT_TRUE(png_.decoded);
        ASSERT_EQ(png_.width, 64u);
        ASSERT_EQ(png_.height, 32u);
    }

    std::array<int, 3> Pixel(int cell, int x, int y) const {
        // Two cells of 32 pixels in rows of 64: cell 1 at 16, 16 starts at byte (16 * 64 + 32 +
        // 16) * 3 = 3216.
        const unsigned char* p = &png_.pixels[(static_cast<std::size_t>(y) * 64 + cell * 32 + x) * 3];
        return {p[0], p[1], p[2]};
    }

    PngFile png_;
};

// Brightness along a stroke from column 6 to 25. The peak of 190 has index 10, which is column 16.
constexpr int profile[20] = {1, 1, 16, 49, 99, 128, 151, 170, 182, 189, 190, 185, 173, 156, 134, 106, 62, 23, 2, 1};

// The channel that carries the brightness: green in cell 0, red in cell 1.
int Brightness(const std::array<int, 3>& p, int cell) {
    return cell == 0 ? p[1] : p[0];
}

// Compares row 16 with the profile and row 15 with row 16, so the upper row may be up to 10 away
// from the profile.
TEST_F(StreakSheet, StrokesFollowTheProfileOnTwoRows) {
    for (int cell = 0; cell < 2; ++cell) {
        int halfOrMore = 0;
        for (int i = 0; i < 20; ++i) {
            int lower = Brightness(Pixel(cell, 6 + i, 16), cell);
            int upper = Brightness(Pixel(cell, 6 + i, 15), cell);
            EXPECT_LE(std::abs(lower - profile[i]), 5) << "cell " << cell << " column " << 6 + i;
            EXPECT_LE(std::abs(upper - lower), 5) << "cell " << cell << " column " << 6 + i;
            // Counts columns at half the peak, 95, or more. Twelve profile values qualify, from 99
            // to 106, and this is stricter than the tolerance above: 99 could drop to 94 there but
            // would then be missed here.
            halfOrMore += lower * 2 >= 190 ? 1 : 0;
        }
        EXPECT_EQ(halfOrMore, 12) << "cell " << cell;
    }
    // The peak is checked exactly in both cells, without a tolerance.
    EXPECT_EQ(Pixel(0, 16, 16), (std::array<int, 3>{0, 190, 0}));
    EXPECT_EQ(Pixel(1, 16, 16), (std::array<int, 3>{190, 125, 149}));
}

TEST_F(StreakSheet, EveryOtherPixelIsBlack) {
    for (int cell = 0; cell < 2; ++cell) {
        for (int y = 0; y < 32; ++y) {
            for (int x = 0; x < 32; ++x) {
                // The strokes take up rows 15 and 16 and columns 6 to 25. Anything outside that
                // rectangle must be black in all three channels.
                if ((y != 15 && y != 16) || x < 6 || x > 25) {
                    ASSERT_EQ(Pixel(cell, x, y), (std::array<int, 3>{0, 0, 0}))
                        << "cell " << cell << " at " << x << ", " << y;
                }
            }
        }
    }
}

TEST_F(StreakSheet, GreenIsPureAndPinkKeepsItsRatio) {
    for (int y : {15, 16}) {
        for (int x = 6; x <= 25; ++x) {
            std::array<int, 3> green = Pixel(0, x, y);
            EXPECT_EQ(green[0], 0);
            EXPECT_EQ(green[2], 0);
            std::array<int, 3> pink = Pixel(1, x, y);
            int v = pink[0];
            // Pink keeps the peak's ratio 190 : 125 : 149, checked by cross-multiplying to avoid
            // division. The limit of 190 equals one step of the channel: for red 95 the exact
            // green is 62.5, and 62 gives |11780 - 11875| = 95, which passes.
            EXPECT_LE(std::abs(pink[1] * 190 - v * 125), 190) << "column " << x << " row " << y;
            EXPECT_LE(std::abs(pink[2] * 190 - v * 149), 190) << "column " << x << " row " << y;
        }
    }
}

}  // namespace
