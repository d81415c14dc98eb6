// Drawing into the picture, read back from the canvas before it is shown.
//
// The test sheets (data/):
//   cells_stroke.png 64x32, two 32x32 cells: a stroke of (200, 200, 200) on
//     rows 15..16, columns 6..25, the way streaks are drawn; and black with a
//     white 4x4 square on rows 14..17, columns 14..17.
//   cells_block.png  64x64 of (100, 120, 140), the size of a creature's cell.
//   cells_grid.png   24x16, six 8x8 cells three across: cell i is
//     (30 * (i + 1), 20, 200).
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>

#include "gamelib.h"
#include "sdl_session.h"

namespace {

constexpr int kBlock = 900;
constexpr int kStroke = 901;
constexpr int kGrid = 902;
constexpr int kNotAnImage = 903;

class Drawing : public LibrarySession {
protected:
    void SetUp() override {
        LibrarySession::SetUp();
        ASSERT_EQ(LoadImageCellsFromResource(kStroke, "PNG", 2, 2, 1, 32, 32, stroke), 0);
        ASSERT_EQ(LoadImageCellsFromResource(kBlock, "PNG", 1, 1, 1, 64, 64, &block), 0);
        ASSERT_EQ(SelectDrawTarget(-2), 0);
        SetScalingFilter(1);
        Clear(0, 0, 0);
    }
    void TearDown() override {
        SetScalingFilter(0);
        LibrarySession::TearDown();
    }
    static void Clear(int red, int green, int blue) {
        SelectBlendMode(0, 0);
        DrawRectangle(0, 0, 800, 600, PackColor(red, green, blue), 1);
    }
    int stroke[2] = {};
    int block = 0;
};

TEST_F(Drawing, AStreakAtHeadingZeroLiesAlongX) {
    SelectBlendMode(2, 255);
    ASSERT_EQ(DrawImageRotated(400.0f, 300.0f, 1.0, 0.0, stroke[0], 0, 0), 0);
    const Picture picture;
    // From x - 10 to x + 10 and from y - 1 to y + 1, pixel edges.
    EXPECT_EQ(FindLitBox(picture), (LitBox{390, 299, 409, 300}));
    EXPECT_EQ(picture.At(390, 299), (Rgb{200, 200, 200}));
    EXPECT_EQ(picture.At(409, 300), (Rgb{200, 200, 200}));
}

TEST_F(Drawing, AStreakAtHalfPiStandsUpright) {
    SelectBlendMode(2, 255);
    ASSERT_EQ(DrawImageRotated(400.0f, 300.0f, 1.0, std::numbers::pi / 2.0, stroke[0], 0, 0), 0);
    const Picture picture;
    EXPECT_EQ(FindLitBox(picture), (LitBox{399, 290, 400, 309}));
    EXPECT_EQ(picture.At(399, 290), (Rgb{200, 200, 200}));
    EXPECT_EQ(picture.At(400, 309), (Rgb{200, 200, 200}));
}

// A whole turn more or less draws the same picture.
TEST_F(Drawing, AnglesAWholeTurnApartLookAlike) {
    SelectBlendMode(2, 255);
    DrawImageRotated(200.0f, 300.0f, 1.0, -std::numbers::pi / 2.0, stroke[0], 0, 0);
    DrawImageRotated(600.0f, 300.0f, 1.0, 3.0 * std::numbers::pi / 2.0, stroke[0], 0, 0);
    const Picture picture;
    for (int dy = -12; dy <= 12; ++dy) {
        for (int dx = -3; dx <= 3; ++dx) {
            EXPECT_EQ(picture.At(200 + dx, 300 + dy), picture.At(600 + dx, 300 + dy)) << dx << ", " << dy;
        }
    }
}

struct ScaleCase {
    double scale;
    double extent;
};

void PrintTo(const ScaleCase& c, std::ostream* out) {
    *out << "scale " << c.scale;
}

class CellScale : public Drawing, public ::testing::WithParamInterface<ScaleCase> {};

TEST_P(CellScale, CoversTheScaledWidth) {
    SelectBlendMode(2, 255);
    ASSERT_EQ(DrawImageRotated(400.0f, 300.0f, GetParam().scale, 0.0, block, 1, 0), 0);
    const LitBox box = FindLitBox(Picture());
    EXPECT_NEAR(box.right - box.left + 1, GetParam().extent, 1.0);
    EXPECT_NEAR(box.bottom - box.top + 1, GetParam().extent, 1.0);
    EXPECT_NEAR((box.left + box.right + 1) / 2.0, 400.0, 0.5) << "centred on x";
    EXPECT_NEAR((box.top + box.bottom + 1) / 2.0, 300.0, 0.5) << "centred on y";
}

INSTANTIATE_TEST_SUITE_P(Sizes, CellScale,
                         ::testing::Values(ScaleCase{0.8, 51.2}, ScaleCase{1.0, 64.0}, ScaleCase{1.4, 89.6}));

TEST_F(Drawing, OverlappingAdditiveDrawsAddUpAndSaturate) {
    SelectBlendMode(2, 255);
    DrawImageRotated(400.0f, 300.0f, 1.0, 0.0, block, 1, 0);
    EXPECT_EQ(Picture().At(400, 300), (Rgb{100, 120, 140}));
    DrawImageRotated(420.0f, 300.0f, 1.0, 0.0, block, 1, 0);
    const Picture picture;
    EXPECT_EQ(picture.At(380, 300), (Rgb{100, 120, 140})) << "one draw";
    EXPECT_EQ(picture.At(420, 300), (Rgb{200, 240, 255})) << "two draws, blue saturated";
    EXPECT_EQ(picture.At(445, 300), (Rgb{100, 120, 140})) << "one draw";
}

class Strength : public Drawing, public ::testing::WithParamInterface<int> {};

TEST_P(Strength, ScalesEachPixelByStrengthOver255) {
    const int requested = GetParam();
    const int k = std::clamp(requested, 0, 255);
    SelectBlendMode(2, requested);
    DrawImageRotated(400.0f, 300.0f, 1.0, 0.0, block, 1, 0);
    const Rgb pixel = Picture().At(400, 300);
    EXPECT_NEAR(pixel.red, 100.0 * k / 255.0, 1.0);
    EXPECT_NEAR(pixel.green, 120.0 * k / 255.0, 1.0);
    EXPECT_NEAR(pixel.blue, 140.0 * k / 255.0, 1.0);
}

INSTANTIATE_TEST_SUITE_P(Strengths, Strength,
                         ::testing::Values(0, 1, 3, 64, 128, 145, 243, 255, 256, 1000, -5));

TEST_F(Drawing, AdditiveDrawsAddToWhatIsThere) {
    Clear(50, 0, 250);
    SelectBlendMode(2, 128);
    DrawImageRotated(400.0f, 300.0f, 1.0, 0.0, block, 0, 0);
    const Rgb pixel = Picture().At(400, 300);
    EXPECT_NEAR(pixel.red, 50 + 100 * 128 / 255.0, 1.0);
    EXPECT_NEAR(pixel.green, 120 * 128 / 255.0, 1.0);
    EXPECT_EQ(pixel.blue, 255);
}

TEST_F(Drawing, BlackIsNotDrawnWhenTransparent) {
    SetScalingFilter(0);
    Clear(255, 0, 0);
    SelectBlendMode(0, 0);
    ASSERT_EQ(DrawImageRotated(400.0f, 300.0f, 1.0, 0.0, stroke[1], 1, 0), 0);
    const Picture picture;
    EXPECT_EQ(picture.At(390, 290), (Rgb{255, 0, 0})) << "black left the background";
    EXPECT_EQ(picture.At(399, 299), (Rgb{255, 255, 255}));
    EXPECT_EQ(picture.At(400, 301), (Rgb{255, 255, 255}));
    EXPECT_EQ(picture.At(402, 300), (Rgb{255, 0, 0}));
}

TEST_F(Drawing, BlackIsDrawnWhenNotTransparent) {
    SetScalingFilter(0);
    Clear(255, 0, 0);
    SelectBlendMode(0, 0);
    ASSERT_EQ(DrawImageRotated(400.0f, 300.0f, 1.0, 0.0, stroke[1], 0, 0), 0);
    const Picture picture;
    EXPECT_EQ(picture.At(390, 290), (Rgb{0, 0, 0}));
    EXPECT_EQ(picture.At(399, 299), (Rgb{255, 255, 255}));
    EXPECT_EQ(picture.At(370, 290), (Rgb{255, 0, 0})) << "outside the cell";
}

TEST_F(Drawing, ReplacingIgnoresTheStrength) {
    Clear(255, 0, 0);
    SelectBlendMode(0, 40);
    DrawImageRotated(400.0f, 300.0f, 1.0, 0.0, block, 0, 0);
    EXPECT_EQ(Picture().At(400, 300), (Rgb{100, 120, 140}));
}

TEST_F(Drawing, AnUnknownBlendModeChangesNothing) {
    SelectBlendMode(2, 255);
    EXPECT_EQ(SelectBlendMode(1, 255), -1);
    EXPECT_EQ(SelectBlendMode(3, 0), -1);
    DrawImageRotated(400.0f, 300.0f, 1.0, 0.0, block, 1, 0);
    DrawImageRotated(400.0f, 300.0f, 1.0, 0.0, block, 1, 0);
    EXPECT_EQ(Picture().At(400, 300), (Rgb{200, 240, 255})) << "still additive";
}

// Grid cells: cell i is (30 * (i + 1), 20, 200).
TEST_F(Drawing, CellsAreCutRowByRowFromTheTopLeft) {
    int handles[6] = {};
    ASSERT_EQ(LoadImageCellsFromResource(kGrid, "PNG", 6, 3, 2, 8, 8, handles), 0);
    SetScalingFilter(0);
    SelectBlendMode(0, 0);
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(handles[i], handles[0] + i);
        ASSERT_EQ(DrawImageRotated(100.0f + 20.0f * i, 100.0f, 1.0, 0.0, handles[i], 0, 0), 0);
    }
    const Picture picture;
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(picture.At(100 + 20 * i, 100), (Rgb{30 * (i + 1), 20, 200})) << "cell " << i;
        EXPECT_EQ(picture.At(96 + 20 * i, 96), (Rgb{30 * (i + 1), 20, 200})) << "cell " << i;
        EXPECT_EQ(picture.At(103 + 20 * i, 103), (Rgb{30 * (i + 1), 20, 200})) << "cell " << i;
        EXPECT_EQ(picture.At(104 + 20 * i, 100), (Rgb{0, 0, 0})) << "cell " << i << " is 8 wide";
    }
}

TEST_F(Drawing, HandlesOfLaterLoadsFollowOn) {
    EXPECT_EQ(stroke[1], stroke[0] + 1);
    EXPECT_EQ(block, stroke[1] + 1);
    EXPECT_NE(stroke[0], 0) << "0 names no image";
}

// The grid sheet as one 24x16 cell: its top left is cell 0 (red 30), its top
// right cell 2 (red 90), its bottom left cell 3 (red 120).
struct TurnCase {
    double scale;
    double angle;
    int mirror;
    int topLeftRed;
};

void PrintTo(const TurnCase& c, std::ostream* out) {
    *out << "scale " << c.scale << " angle " << c.angle << " mirror " << c.mirror;
}

class Turns : public Drawing, public ::testing::WithParamInterface<TurnCase> {};

TEST_P(Turns, PutTheCornersWhereTheyBelong) {
    int sheet = 0;
    ASSERT_EQ(LoadImageCellsFromResource(kGrid, "PNG", 1, 1, 1, 24, 16, &sheet), 0);
    SetScalingFilter(0);
    SelectBlendMode(0, 0);
    const TurnCase& c = GetParam();
    ASSERT_EQ(DrawImageRotated(400.0f, 300.0f, c.scale, c.angle, sheet, 0, c.mirror), 0);
    const LitBox box = FindLitBox(Picture());
    EXPECT_EQ(Picture().At(box.left + 1, box.top + 1).red, c.topLeftRed);
}

INSTANTIATE_TEST_SUITE_P(Corners, Turns,
                         ::testing::Values(TurnCase{1.0, 0.0, 0, 30}, TurnCase{1.0, 0.0, 1, 90},
                                           // a quarter turn clockwise brings the bottom left up
                                           TurnCase{1.0, std::numbers::pi / 2.0, 0, 120},
                                           TurnCase{1.0, std::numbers::pi, 0, 180},
                                           TurnCase{-1.0, 0.0, 0, 180}, TurnCase{2.0, 0.0, 0, 30}));

TEST_F(Drawing, AHandleThatNamesNoImageDrawsNothing) {
    SelectBlendMode(2, 255);
    for (int handle : {-1, 0, block + 1, 1000000}) {
        EXPECT_EQ(DrawImageRotated(400.0f, 300.0f, 1.0, 0.0, handle, 1, 0), -1) << handle;
    }
    EXPECT_EQ(FindLitBox(Picture()), LitBox{});
}

TEST_F(Drawing, HandlesNameNothingAfterShutdown) {
    ShutdownLibrary();
    ASSERT_EQ(InitializeLibrary(), 0);
    int again = 0;
    ASSERT_EQ(LoadImageCellsFromResource(kBlock, "PNG", 1, 1, 1, 64, 64, &again), 0);
    EXPECT_GT(again, block) << "handles are not issued twice";
    SelectBlendMode(2, 255);
    EXPECT_EQ(DrawImageRotated(400.0f, 300.0f, 1.0, 0.0, block, 1, 0), -1);
    EXPECT_EQ(DrawImageRotated(400.0f, 300.0f, 1.0, 0.0, again, 1, 0), 0);
}

TEST_F(Drawing, DrawsPartlyOffTheScreenAreClipped) {
    SelectBlendMode(2, 255);
    EXPECT_EQ(DrawImageRotated(10.0f, -20.0f, 1.4, 0.0, block, 1, 0), 0);
    EXPECT_EQ(DrawImageRotated(5000.0f, 5000.0f, 1.0, 0.0, block, 1, 0), 0);
    const LitBox box = FindLitBox(Picture());
    EXPECT_EQ(box.left, 0);
    EXPECT_EQ(box.top, 0);
}

struct LoadCase {
    int id;
    const char* type;
    int count;
    int across;
    int down;
    int width;
    int height;
    int result;
};

void PrintTo(const LoadCase& c, std::ostream* out) {
    *out << c.id << " " << (c.type != nullptr ? c.type : "null") << " " << c.count << " cells "
         << c.across << "x" << c.down << " of " << c.width << "x" << c.height;
}

class Loads : public Drawing, public ::testing::WithParamInterface<LoadCase> {};

TEST_P(Loads, AnswerAsTheResourceAndTheCutAllow) {
    const LoadCase& c = GetParam();
    int handles[8] = {-7, -7, -7, -7, -7, -7, -7, -7};
    EXPECT_EQ(LoadImageCellsFromResource(c.id, c.type, c.count, c.across, c.down, c.width, c.height, handles),
              c.result);
    if (c.result == -1) {
        for (int handle : handles) {
            EXPECT_EQ(handle, -7) << "no handle is written";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Loads,
    ::testing::Values(LoadCase{kGrid, "PNG", 6, 3, 2, 8, 8, 0}, LoadCase{kGrid, "png", 6, 3, 2, 8, 8, 0},
                      LoadCase{kGrid, "PNG", 4, 3, 2, 8, 8, 0}, LoadCase{kGrid, "PNG", 3, 3, 1, 8, 16, 0},
                      LoadCase{999, "PNG", 1, 1, 1, 8, 8, -1},            // no such resource
                      LoadCase{kGrid, "BMP", 1, 1, 1, 8, 8, -1},          // not of that type
                      LoadCase{kGrid, nullptr, 1, 1, 1, 8, 8, -1},
                      LoadCase{kNotAnImage, "PNG", 1, 1, 1, 8, 8, -1},    // cannot be decoded
                      LoadCase{kGrid, "PNG", 6, 3, 2, 8, 9, -1},          // cells too tall
                      LoadCase{kGrid, "PNG", 4, 4, 1, 8, 8, -1},          // too many across
                      LoadCase{kGrid, "PNG", 7, 3, 2, 8, 8, -1},          // more cells than the grid
                      LoadCase{kGrid, "PNG", 0, 3, 2, 8, 8, -1}, LoadCase{kGrid, "PNG", 1, 0, 1, 8, 8, -1},
                      LoadCase{kGrid, "PNG", 1, 1, 0, 8, 8, -1}, LoadCase{kGrid, "PNG", 1, 1, 1, 0, 8, -1},
                      LoadCase{kGrid, "PNG", 1, 1, 1, 8, -8, -1}));

TEST_F(Drawing, LoadingNeedsAnArrayForTheHandles) {
    EXPECT_EQ(LoadImageCellsFromResource(kGrid, "PNG", 1, 1, 1, 8, 8, nullptr), -1);
}

TEST_F(Drawing, PackColorGivesRedGreenBlueBytes) {
    EXPECT_EQ(PackColor(0, 0, 0), 0);
    EXPECT_EQ(PackColor(1, 2, 3), 0x010203);
    EXPECT_EQ(PackColor(255, 255, 255), 0xFFFFFF);
    EXPECT_EQ(PackColor(300, -4, 128), 0xFF0080) << "channels are clamped";
}

TEST_F(Drawing, RectanglesEndBeforeRightAndBottom) {
    DrawRectangle(10, 20, 30, 40, PackColor(9, 8, 7), 1);
    EXPECT_EQ(FindLitBox(Picture()), (LitBox{10, 20, 29, 39}));
    EXPECT_EQ(Picture().At(10, 20), (Rgb{9, 8, 7}));
}

TEST_F(Drawing, AnOutlineLeavesTheInsideAlone) {
    DrawRectangle(10, 20, 30, 40, PackColor(9, 8, 7), 0);
    const Picture picture;
    EXPECT_EQ(FindLitBox(picture), (LitBox{10, 20, 29, 39}));
    EXPECT_EQ(picture.At(29, 39), (Rgb{9, 8, 7}));
    EXPECT_EQ(picture.At(15, 25), (Rgb{0, 0, 0}));
}

TEST_F(Drawing, EmptyRectanglesDrawNothing) {
    EXPECT_EQ(DrawRectangle(30, 20, 30, 40, PackColor(9, 8, 7), 1), 0);
    EXPECT_EQ(DrawRectangle(30, 40, 10, 20, PackColor(9, 8, 7), 1), 0);
    EXPECT_EQ(FindLitBox(Picture()), LitBox{});
}

TEST_F(Drawing, AdditiveRectanglesAddAtTheirStrength) {
    Clear(10, 10, 10);
    SelectBlendMode(2, 51);
    DrawRectangle(0, 0, 800, 600, PackColor(250, 100, 0), 1);
    const Rgb pixel = Picture().At(400, 300);
    EXPECT_NEAR(pixel.red, 60, 1);
    EXPECT_NEAR(pixel.green, 30, 1);
    EXPECT_EQ(pixel.blue, 10);
}

TEST_F(Drawing, OnlyTheFrontScreenAndTheBackBufferAreTargets) {
    EXPECT_EQ(SelectDrawTarget(-1), 0);
    EXPECT_EQ(SelectDrawTarget(-2), 0);
    EXPECT_EQ(SelectDrawTarget(0), -1);
    EXPECT_EQ(SelectDrawTarget(1), -1);
}

// Drawn on the front screen, the picture is shown at once and still lands
// in the canvas.
TEST_F(Drawing, DrawsOnTheFrontScreenLandInThePicture) {
    ASSERT_EQ(SelectDrawTarget(-1), 0);
    SelectBlendMode(2, 255);
    ASSERT_EQ(DrawImageRotated(400.0f, 300.0f, 1.0, 0.0, block, 1, 0), 0);
    EXPECT_EQ(SDL_GetRenderTarget(screen.renderer), screen.canvas);
    EXPECT_EQ(Picture().At(400, 300), (Rgb{100, 120, 140}));
}

// What the back buffer holds survives being shown.
TEST_F(Drawing, PresentingKeepsThePicture) {
    SelectBlendMode(2, 255);
    DrawImageRotated(400.0f, 300.0f, 1.0, 0.0, block, 1, 0);
    ASSERT_EQ(PresentFrame(), 0);
    EXPECT_EQ(Picture().At(400, 300), (Rgb{100, 120, 140}));
}

}  // namespace
