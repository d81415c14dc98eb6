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
#include <climits>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <numbers>
#include <optional>
#include <string>

#include "gamelib.h"
#include "image_cells.h"
#include "sdl_session.h"

namespace {

// Resource numbers for LoadImageCellsFromResource, which also takes the type name. The expected
// pixels and boxes below are worked out from the sizes and colours of these sheets, so a redrawn
// sheet means new numbers in the tests that use it. kNotAnImage serves the load that must fail in
// decoding.
constexpr int kBlock = 900;
constexpr int kStroke = 901;
constexpr int kGrid = 902;
constexpr int kNotAnImage = 903;

// A test starts here with a running session, the stroke and block cells loaded, the back buffer as
// target, filter 1 and a black canvas. It then picks a blend mode, draws, and makes a Picture,
// which reads the canvas at that moment; draws made later need a new Picture.
class Drawing : public LibrarySession {
protected:
    void SetUp() override {
        // Cells are kept as SDL textures, which belong to a renderer, so the session has to be up
        // before a sheet is loaded.
        LibrarySession::SetUp();
        // The order of the two loads matters: HandlesOfLaterLoadsFollowOn expects stroke[0],
        // stroke[1] and block to be consecutive, and other tests take block + 1 as a handle not
        // yet issued.
        ASSERT_EQ(LoadImageCellsFromResource(kStroke, "PNG", 2, 2, 1, 32, 32, stroke), 0);
        ASSERT_EQ(LoadImageCellsFromResource(kBlock, "PNG", 1, 1, 1, 64, 64, &block), 0);
        // -2 is the back buffer: draws gather in the canvas without being shown, unlike those to
        // -1, the front screen.
        ASSERT_EQ(SelectDrawTarget(-2), 0);
        // Filter 1 smooths between texels. Tests that compare exact pixels at the border of two
        // colours go back to 0, since smoothing would mix the colours there.
        SetScalingFilter(1);
        Clear(0, 0, 0);
    }
    void TearDown() override {
        // SetUp's choice is undone while the library is still up, so that no test passes its
        // filter on to the next.
        SetScalingFilter(0);
        LibrarySession::TearDown();
    }
    // Paints the whole picture in one colour. It leaves the blend mode at replacing, because an
    // additive rectangle would add to the old picture instead of covering it; a test that wants
    // another mode must select it after calling this. Right and bottom are exclusive, so 800 and
    // 600 reach pixels 799 and 599.
    static void Clear(int red, int green, int blue) {
        SelectBlendMode(0, 0);
        DrawRectangle(0, 0, 800, 600, PackColor(red, green, blue), 1);
    }
    // Handles from SetUp's loads. They stop naming images once the library shuts down, even if it
    // is started again within the test.
    int stroke[2] = {};
    int block = 0;
};

TEST_F(Drawing, AStreakAtHeadingZeroLiesAlongX) {
    SelectBlendMode(2, 255);
    // The 32x32 cell is centred on (400, 300), so its top left is at (384, 284). The stroke's
    // columns 6..25 land on x 390..409 and its rows 15..16 on y 299..300.
    ASSERT_EQ(DrawImageRotated(400.0f, 300.0f, 1.0, 0.0, stroke[0], 0, 0), 0);
    const Picture picture;
    // From x - 10 to x + 10 and from y - 1 to y + 1, pixel edges.
    EXPECT_EQ(FindLitBox(picture), (LitBox{390, 299, 409, 300}));
    EXPECT_EQ(picture.At(390, 299), (Rgb{200, 200, 200}));
    EXPECT_EQ(picture.At(409, 300), (Rgb{200, 200, 200}));
}

TEST_F(Drawing, AStreakAtHalfPiStandsUpright) {
    SelectBlendMode(2, 255);
    // The quarter turn about the centre swaps the stroke's extents: the 10 pixels to either side
    // of x 400 become 10 above and below y 300, giving 290..309, and its height of 2 becomes the
    // width, 399..400.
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
    // The upright stroke is 20 high and 2 wide; the window of 25 by 7 pixels takes in its edges
    // and some background around them, where a slightly different angle would show first.
    for (int dy = -12; dy <= 12; ++dy) {
        for (int dx = -3; dx <= 3; ++dx) {
            EXPECT_EQ(picture.At(200 + dx, 300 + dy), picture.At(600 + dx, 300 + dy)) << dx << ", " << dy;
        }
    }
}

// extent is the expected side in pixels, 64 times the scale: 64 * 0.8 = 51.2.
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
    // The block is one colour without black, so the lit box is the outline of the drawn cell.
    const LitBox box = FindLitBox(Picture());
    // left and right are both lit pixels, hence the + 1 for a width. A side such as 51.2 cannot be
    // met in whole pixels, so one pixel of difference is allowed.
    EXPECT_NEAR(box.right - box.left + 1, GetParam().extent, 1.0);
    EXPECT_NEAR(box.bottom - box.top + 1, GetParam().extent, 1.0);
    // The + 1 turns pixel numbers into edges: at scale 1.0 the block covers 368..431, and (368 +
    // 431 + 1) / 2 = 400.
    EXPECT_NEAR((box.left + box.right + 1) / 2.0, 400.0, 0.5) << "centred on x";
    EXPECT_NEAR((box.top + box.bottom + 1) / 2.0, 300.0, 0.5) << "centred on y";
}

INSTANTIATE_TEST_SUITE_P(Sizes, CellScale,
                         ::testing::Values(ScaleCase{0.8, 51.2}, ScaleCase{1.0, 64.0}, ScaleCase{1.4, 89.6}));

TEST_F(Drawing, OverlappingAdditiveDrawsAddUpAndSaturate) {
    SelectBlendMode(2, 255);
    DrawImageRotated(400.0f, 300.0f, 1.0, 0.0, block, 1, 0);
    EXPECT_EQ(Picture().At(400, 300), (Rgb{100, 120, 140}));
    // The first block covers x 368..431 and this one 388..451, so 380 lies in the first alone, 420
    // in both and 445 in the second alone. In the overlap blue comes to 140 + 140 = 280 and stops
    // at 255.
    DrawImageRotated(420.0f, 300.0f, 1.0, 0.0, block, 1, 0);
    const Picture picture;
    EXPECT_EQ(picture.At(380, 300), (Rgb{100, 120, 140})) << "one draw";
    EXPECT_EQ(picture.At(420, 300), (Rgb{200, 240, 255})) << "two draws, blue saturated";
    EXPECT_EQ(picture.At(445, 300), (Rgb{100, 120, 140})) << "one draw";
}

class Strength : public Drawing, public ::testing::WithParamInterface<int> {};

TEST_P(Strength, ScalesEachPixelByStrengthOver255) {
    const int requested = GetParam();
    // The test clamps as the library is expected to: 256 and 1000 count as 255, and -5 as 0.
    // Strength 128 then leaves 100 * 128 / 255, about 50.2, of the block's red; the tolerance of
    // one level leaves the rounding to the renderer.
    const int k = std::clamp(requested, 0, 255);
    SelectBlendMode(2, requested);
    DrawImageRotated(400.0f, 300.0f, 1.0, 0.0, block, 1, 0);
    const Rgb pixel = Picture().At(400, 300);
    EXPECT_NEAR(pixel.red, 100.0 * k / 255.0, 1.0);
    EXPECT_NEAR(pixel.green, 120.0 * k / 255.0, 1.0);
    EXPECT_NEAR(pixel.blue, 140.0 * k / 255.0, 1.0);
}

// Both ends of the range with their neighbours, weak strengths where rounding weighs most, and
// values beyond either end, which must neither wrap around nor be refused.
INSTANTIATE_TEST_SUITE_P(Strengths, Strength,
                         ::testing::Values(0, 1, 3, 64, 128, 145, 243, 255, 256, 1000, -5));

TEST_F(Drawing, AdditiveDrawsAddToWhatIsThere) {
    // Clear selects replacing, so it has to come before the additive mode is chosen.
    Clear(50, 0, 250);
    SelectBlendMode(2, 128);
    DrawImageRotated(400.0f, 300.0f, 1.0, 0.0, block, 0, 0);
    const Rgb pixel = Picture().At(400, 300);
    // At strength 128 the block adds about 50.2, 60.2 and 70.3. Red becomes about 100.2 and green
    // 60.2; blue would pass 320 and is held at exactly 255, so it needs no tolerance.
    EXPECT_NEAR(pixel.red, 50 + 100 * 128 / 255.0, 1.0);
    EXPECT_NEAR(pixel.green, 120 * 128 / 255.0, 1.0);
    EXPECT_EQ(pixel.blue, 255);
}

TEST_F(Drawing, BlackIsNotDrawnWhenTransparent) {
    // With smoothing, the white square's edge would blend into the black beside it and the pixels
    // checked here would not be pure colours.
    SetScalingFilter(0);
    Clear(255, 0, 0);
    SelectBlendMode(0, 0);
    ASSERT_EQ(DrawImageRotated(400.0f, 300.0f, 1.0, 0.0, stroke[1], 1, 0), 0);
    const Picture picture;
    EXPECT_EQ(picture.At(390, 290), (Rgb{255, 0, 0})) << "black left the background";
    // The cell starts at (384, 284), so the square's columns and rows 14..17 land on x 398..401
    // and y 298..301. The pixel at x 402 is the first black one to its right.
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
    // The cell's left edge is at x 384, so 370 must keep the background even though black is
    // painted.
    EXPECT_EQ(picture.At(370, 290), (Rgb{255, 0, 0})) << "outside the cell";
}

// Without the transparent flag a replacing draw paints the whole cell, its
// black too: the stroke sheet's second cell is black but for its white
// square, and an 8x8 cell cut from the sheet's black corner is black all
// over.
TEST_F(Drawing, ReplacingWithoutTransparencyPaintsTheWholeCellBlackAndAll) {
    int blackCell = 0;
    // The stroke begins at column 6 but only from row 15 down, so the top left 8x8 pixels of the
    // sheet are black throughout.
    ASSERT_EQ(LoadImageCellsFromResource(kStroke, "PNG", 1, 1, 1, 8, 8, &blackCell), 0);
    Clear(255, 0, 0);
    SelectBlendMode(0, 0);
    ASSERT_EQ(DrawImageRotated(400.0f, 300.0f, 1.0, 0.0, stroke[1], 0, 0), 0);
    ASSERT_EQ(DrawImageRotated(200.0f, 100.0f, 1.0, 0.0, blackCell, 0, 0), 0);
    const Picture picture;
    for (int y = 280; y < 320; ++y) {
        for (int x = 380; x < 420; ++x) {
            // The loops reach 4 pixels beyond the 32x32 cell on each side, so that a cell painted
            // too large fails as well as one with gaps.
            const bool inCell = x >= 384 && x < 416 && y >= 284 && y < 316;
            const bool inSquare = x >= 398 && x < 402 && y >= 298 && y < 302;
            const Rgb expected = !inCell ? Rgb{255, 0, 0} : inSquare ? Rgb{255, 255, 255} : Rgb{0, 0, 0};
            // ASSERT ends the test at the first wrong pixel; EXPECT could report up to 1600 of
            // them.
            ASSERT_EQ(picture.At(x, y), expected) << x << ", " << y;
        }
    }
    for (int y = 94; y < 106; ++y) {
        for (int x = 194; x < 206; ++x) {
            const bool inCell = x >= 196 && x < 204 && y >= 96 && y < 104;
            ASSERT_EQ(picture.At(x, y), (inCell ? Rgb{0, 0, 0} : Rgb{255, 0, 0})) << x << ", " << y;
        }
    }
}

// Where black adds nothing or is not drawn, a cell that is black all over
// leaves the picture as it was.
TEST_F(Drawing, AnAllBlackCellShowsNothingWhereBlackIsNotSeen) {
    int blackCell = 0;
    ASSERT_EQ(LoadImageCellsFromResource(kStroke, "PNG", 1, 1, 1, 8, 8, &blackCell), 0);
    Clear(255, 0, 0);
    SelectBlendMode(2, 255);
    // Nothing visible to draw still counts as success, so 0 is expected, not the -1 given for a
    // bad handle.
    EXPECT_EQ(DrawImageRotated(200.0f, 100.0f, 3.0, 0.5, blackCell, 0, 0), 0);
    EXPECT_EQ(DrawImageRotated(200.0f, 100.0f, 3.0, 0.5, blackCell, 1, 1), 0);
    SelectBlendMode(0, 0);
    EXPECT_EQ(DrawImageRotated(200.0f, 100.0f, 3.0, 0.5, blackCell, 1, 0), 0);
    const Picture picture;
    // At scale 3 the cell is 24 pixels wide and, however it is turned, reaches at most about 17
    // pixels from (200, 100); the window of 20 to each side contains it whole.
    for (int y = 80; y < 120; ++y) {
        for (int x = 180; x < 220; ++x) {
            ASSERT_EQ(picture.At(x, y), (Rgb{255, 0, 0})) << x << ", " << y;
        }
    }
}

// Only the part of a cell that can show is handed to the renderer when black
// adds nothing or is not drawn; the picture is held to the whole cell drawn
// the same way. The cells: a streak, the square, the block (which shows
// whole) and the stroke sheet's top left 48x24, whose lit part lies off its
// centre and reaches its right edge, so that mirroring and the margins at
// the edges count.
enum class TestCell { kStreak, kSquare, kBlock, kOffCentre };

// One draw to be made twice, by DrawImageRotated and by DrawWholeCell. x and y are the cell's
// centre. background is painted before both draws and is also what a pixel must differ from to
// count as lit.
struct PartCase {
    TestCell cell;
    float x;
    float y;
    double scale;
    double angle;
    int mirror;
    int mode;  // 2 additive, 0 replacing with the transparent flag
    // Counts in additive cases alone; DrawWholeCell uses full alpha in mode 0, as replacing
    // ignores the strength.
    int strength;
    Rgb background;
};

void PrintTo(const PartCase& c, std::ostream* out) {
    *out << "cell " << static_cast<int>(c.cell) << " at " << c.x << ", " << c.y << " scale " << c.scale
         << " angle " << c.angle << " mirror " << c.mirror << " mode " << c.mode << " strength " << c.strength;
}

class ShownParts : public Drawing, public ::testing::WithParamInterface<PartCase> {
protected:
    void SetUp() override {
        Drawing::SetUp();
        // This cut holds the whole stroke, columns 6..25, and the first two columns of the white
        // square, which starts at column 32 + 14 = 46. The lit part thus spans columns 6..47 and
        // rows 14..17 of a cell whose middle row edge is 12.
        ASSERT_EQ(LoadImageCellsFromResource(kStroke, "PNG", 1, 1, 1, 48, 24, &offCentre), 0);
        // SDL's software renderer rounds every box to whole pixels, the
        // part's box otherwise than the whole cell's.
        SDL_RendererInfo info{};
        ASSERT_EQ(SDL_GetRendererInfo(screen.renderer, &info), 0);
        if (std::string(info.name) == "software") {
            GTEST_SKIP() << "the software renderer places boxes on whole pixels";
        }
    }
    // Test parameters are built before any session runs, when no handle exists yet, so the cases
    // name a cell by enum and it is looked up here after SetUp has loaded it.
    int Handle(TestCell cell) const {
        switch (cell) {
        case TestCell::kStreak:
            return stroke[0];
        case TestCell::kSquare:
            return stroke[1];
        case TestCell::kBlock:
            return block;
        case TestCell::kOffCentre:
            return offCentre;
        }
        // Reached only by a value outside the enum; 0 names no image, so a draw with it fails
        // instead of showing some other cell.
        return 0;
    }
    // The whole cell handed to the renderer, set up as DrawImageRotated sets
    // it up, centred on (x, y) and turned about its centre.
    void DrawWholeCell(const PartCase& c) const {
        const ImageCell* cell = FindImageCell(Handle(c.cell));
        ASSERT_NE(cell, nullptr);
        // Additive drawing can use the texture that still has its black, since black adds nothing;
        // replacing with the transparent flag needs the keyed one.
        SDL_Texture* texture = c.mode == 2 ? cell->opaque : cell->keyed;
        SDL_SetTextureBlendMode(texture, c.mode == 2 ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND);
        // SDL's additive blend multiplies the source by its alpha before adding, so the alpha mod
        // carries the strength: at 128 a channel of 100 adds about 50. In mode 0 the value 255
        // leaves the texture's own alpha unchanged.
        SDL_SetTextureAlphaMod(texture, static_cast<Uint8>(c.mode == 2 ? c.strength : 255));
        double scale = c.scale;
        double angle = c.angle;
        // A negative scale flips both axes, which is the same as a half turn at the positive
        // scale. It is rewritten that way so that the box below has a positive width and height.
        if (scale < 0.0) {
            scale = -scale;
            angle += std::numbers::pi;
        }
        const double width = cell->source.w * scale;
        const double height = cell->source.h * scale;
        const SDL_FRect box{static_cast<float>(c.x - width / 2.0), static_cast<float>(c.y - height / 2.0),
                            static_cast<float>(width), static_cast<float>(height)};
        // SDL wants degrees, clockwise. The angle is first brought to within half a turn of zero,
        // which keeps precision for large angles: 5.5 becomes about -0.783, or -44.9 degrees. The
        // null centre passed below makes SDL turn the box about its middle.
        const double degrees = std::remainder(angle, 2.0 * std::numbers::pi) * (180.0 / std::numbers::pi);
        ASSERT_EQ(SDL_RenderCopyExF(screen.renderer, texture, &cell->source, &box, degrees, nullptr,
                                    c.mirror != 0 ? SDL_FLIP_HORIZONTAL : SDL_FLIP_NONE),
                  0);
    }
    int offCentre = 0;
};

TEST_P(ShownParts, DrawAsTheWholeCellDoes) {
    const PartCase& c = GetParam();
    const Rgb& b = c.background;
    Clear(b.red, b.green, b.blue);
    SelectBlendMode(c.mode, c.strength);
    ASSERT_EQ(DrawImageRotated(c.x, c.y, c.scale, c.angle, Handle(c.cell), 1, c.mirror), 0);
    // Picture holds its own copy of the pixels, so the canvas can be cleared and drawn on again
    // for the second way without touching this one.
    const Picture part;
    Clear(b.red, b.green, b.blue);
    DrawWholeCell(c);
    const Picture whole;
    // lit counts pixels of the whole-cell draw that differ from the background, differing those
    // where the two pictures disagree at all, and largest keeps the greatest gap found in a single
    // channel.
    int lit = 0;
    int differing = 0;
    int largest = 0;
    for (int y = 0; y < kScreenHeight; ++y) {
        for (int x = 0; x < kScreenWidth; ++x) {
            const Rgb p = part.At(x, y);
            const Rgb w = whole.At(x, y);
            lit += w != b ? 1 : 0;
            differing += p != w ? 1 : 0;
            largest = std::max({largest, std::abs(p.red - w.red), std::abs(p.green - w.green),
                                std::abs(p.blue - w.blue)});
        }
    }
    // Two blank pictures would agree perfectly; this keeps a case that draws nothing from passing.
    EXPECT_GT(lit, 20) << "the cell is seen";
    // The renderer interpolates the texture position across the part's box
    // rather than across the whole cell's; rounded otherwise, the bilinear
    // weights of a pixel here and there come out a level or two apart.
    EXPECT_LE(largest, 2) << differing << " pixels differ";
    EXPECT_LE(differing, 8) << "of " << lit << " lit";
}

// The last case alone sits on whole pixels without a turn; the others have fractional centres and
// angles, so that a part placed slightly off shows. The two cases at (333.3, 222.2) differ only in
// mirroring, one has a negative scale, and several hang over an edge or corner of the screen.
INSTANTIATE_TEST_SUITE_P(
    Cases, ShownParts,
    ::testing::Values(PartCase{TestCell::kStreak, 400.3f, 300.7f, 1.0, 0.7, 0, 2, 255, {0, 0, 0}},
                      PartCase{TestCell::kStreak, 123.45f, 456.78f, 1.0, 2.0, 1, 2, 145, {20, 40, 60}},
                      PartCase{TestCell::kStreak, 250.5f, -3.25f, 1.0, 1.2, 0, 2, 200, {20, 40, 60}},
                      PartCase{TestCell::kSquare, 600.2f, 200.9f, 1.4, 4.0, 0, 0, 0, {255, 0, 0}},
                      PartCase{TestCell::kSquare, 0.6f, 599.2f, 2.5, 0.3, 1, 2, 255, {0, 0, 0}},
                      PartCase{TestCell::kBlock, 0.5f, 0.5f, 0.8, 0.3, 0, 0, 0, {255, 0, 0}},
                      PartCase{TestCell::kOffCentre, 333.3f, 222.2f, 1.3, 0.4, 1, 2, 255, {0, 0, 0}},
                      PartCase{TestCell::kOffCentre, 333.3f, 222.2f, 1.3, 0.4, 0, 2, 255, {0, 0, 0}},
                      PartCase{TestCell::kOffCentre, 500.1f, 400.4f, -0.9, 2.5, 1, 0, 0, {255, 0, 0}},
                      PartCase{TestCell::kOffCentre, 3.2f, 300.4f, 1.0, 5.5, 0, 2, 128, {20, 40, 60}},
                      PartCase{TestCell::kOffCentre, 797.6f, 598.9f, 2.2, 1.1, 1, 2, 255, {0, 0, 0}},
                      PartCase{TestCell::kOffCentre, 420.0f, 310.0f, 1.0, 0.0, 1, 0, 0, {255, 0, 0}}));

TEST_F(Drawing, ReplacingIgnoresTheStrength) {
    Clear(255, 0, 0);
    // If the strength of 40 were applied, the block's red of 100 would contribute only about 16.
    SelectBlendMode(0, 40);
    DrawImageRotated(400.0f, 300.0f, 1.0, 0.0, block, 0, 0);
    EXPECT_EQ(Picture().At(400, 300), (Rgb{100, 120, 140}));
}

TEST_F(Drawing, AnUnknownBlendModeChangesNothing) {
    SelectBlendMode(2, 255);
    EXPECT_EQ(SelectBlendMode(1, 255), -1);
    // The refused call must not leave its strength behind either: had the 0 been taken over, the
    // two draws below would add nothing.
    EXPECT_EQ(SelectBlendMode(3, 0), -1);
    DrawImageRotated(400.0f, 300.0f, 1.0, 0.0, block, 1, 0);
    DrawImageRotated(400.0f, 300.0f, 1.0, 0.0, block, 1, 0);
    EXPECT_EQ(Picture().At(400, 300), (Rgb{200, 240, 255})) << "still additive";
}

// Grid cells: cell i is (30 * (i + 1), 20, 200).
TEST_F(Drawing, CellsAreCutRowByRowFromTheTopLeft) {
    int handles[6] = {};
    // Six cells, three across and two down, each 8x8, use up the 24x16 sheet exactly.
    ASSERT_EQ(LoadImageCellsFromResource(kGrid, "PNG", 6, 3, 2, 8, 8, handles), 0);
    SetScalingFilter(0);
    SelectBlendMode(0, 0);
    for (int i = 0; i < 6; ++i) {
        // The handles of one load are consecutive, so code holding the first can reach cell i by
        // adding i.
        EXPECT_EQ(handles[i], handles[0] + i);
        // Centres are 20 apart and cells 8 wide: cell 0 covers 96..103 and cell 1 starts at 116,
        // which leaves black between them for the width check below.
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
    // These numbers follow from SetUp's order of loading, the two stroke cells first and then the
    // block.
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
    // Red alone tells the six grid cells apart; 180 is cell 5, the bottom right one, which a half
    // turn brings to the top left.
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
    // The corner is looked up, not computed, because scale and turn change the outline: a quarter
    // turn makes the 24x16 cell 16 wide and 24 high. The colour is read one pixel in from both
    // edges, away from rounding at the border.
    const LitBox box = FindLitBox(Picture());
    EXPECT_EQ(Picture().At(box.left + 1, box.top + 1).red, c.topLeftRed);
}

// Scale -1.0 without a turn has to give the same corner as a half turn at scale 1.0.
INSTANTIATE_TEST_SUITE_P(Corners, Turns,
                         ::testing::Values(TurnCase{1.0, 0.0, 0, 30}, TurnCase{1.0, 0.0, 1, 90},
                                           // a quarter turn clockwise brings the bottom left up
                                           TurnCase{1.0, std::numbers::pi / 2.0, 0, 120},
                                           TurnCase{1.0, std::numbers::pi, 0, 180},
                                           TurnCase{-1.0, 0.0, 0, 180}, TurnCase{2.0, 0.0, 0, 30}));

TEST_F(Drawing, AHandleThatNamesNoImageDrawsNothing) {
    SelectBlendMode(2, 255);
    // block is the last handle SetUp received, so block + 1 is the nearest number that has not
    // been issued.
    for (int handle : {-1, 0, block + 1, 1000000}) {
        EXPECT_EQ(DrawImageRotated(400.0f, 300.0f, 1.0, 0.0, handle, 1, 0), -1) << handle;
    }
    // A default LitBox has its left beyond its right, which is what FindLitBox returns when no
    // pixel is lit.
    EXPECT_EQ(FindLitBox(Picture()), LitBox{});
}

TEST_F(Drawing, HandlesNameNothingAfterShutdown) {
    // Ends the session SetUp began; the one started next is closed by TearDown.
    ShutdownLibrary();
    ASSERT_EQ(InitializeLibrary(), 0);
    int again = 0;
    ASSERT_EQ(LoadImageCellsFromResource(kBlock, "PNG", 1, 1, 1, 64, 64, &again), 0);
    // If numbering began again after a restart, the old handle could name the new image, and a
    // stale handle would draw a wrong picture instead of being refused.
    EXPECT_GT(again, block) << "handles are not issued twice";
    SelectBlendMode(2, 255);
    EXPECT_EQ(DrawImageRotated(400.0f, 300.0f, 1.0, 0.0, block, 1, 0), -1);
    EXPECT_EQ(DrawImageRotated(400.0f, 300.0f, 1.0, 0.0, again, 1, 0), 0);
}

TEST_F(Drawing, DrawsPartlyOffTheScreenAreClipped) {
    SelectBlendMode(2, 255);
    // The block is 89.6 wide here, 44.8 to each side, so it spans x -34.8..54.8 and y -64.8..24.8;
    // what remains on the screen starts at its top left corner. The second draw misses the screen
    // entirely and still returns 0.
    EXPECT_EQ(DrawImageRotated(10.0f, -20.0f, 1.4, 0.0, block, 1, 0), 0);
    EXPECT_EQ(DrawImageRotated(5000.0f, 5000.0f, 1.0, 0.0, block, 1, 0), 0);
    const LitBox box = FindLitBox(Picture());
    EXPECT_EQ(box.left, 0);
    EXPECT_EQ(box.top, 0);
}

// A cell turned by a quarter of pi reaches out by half its diagonal, 45.25
// pixels for the 64-pixel block.
TEST_F(Drawing, ACellIsDrawnWhereverItsCornersReachTheScreen) {
    SelectBlendMode(2, 255);
    EXPECT_EQ(DrawImageRotated(-40.0f, 300.0f, 1.0, std::numbers::pi / 4.0, block, 1, 0), 0);
    const LitBox box = FindLitBox(Picture());
    EXPECT_EQ(box.left, 0);
    // The corner reaches 45.25 - 40 = 5.25 pixels into the screen. It narrows to a point there, so
    // how many of its last pixels light up depends on the renderer; hence a range.
    EXPECT_GE(box.right, 3);
    EXPECT_LE(box.right, 5);
}

TEST_F(Drawing, DrawsThatCannotReachTheScreenAreSkipped) {
    SelectBlendMode(2, 255);
    // The first corner ends at -46 + 45.25 = -0.75, just left of the screen, and the next at 647 -
    // 45.25 = 601.75, just below it. The other two are far larger but farther away still: at scale
    // 1e4 the block reaches out about 452,500 pixels from a centre 1,000,000 away.
    EXPECT_EQ(DrawImageRotated(-46.0f, 300.0f, 1.0, std::numbers::pi / 4.0, block, 1, 0), 0);
    EXPECT_EQ(DrawImageRotated(400.0f, 647.0f, -1.0, std::numbers::pi / 4.0, block, 1, 0), 0);
    EXPECT_EQ(DrawImageRotated(-1e30f, 3e38f, 1e20, 0.5, block, 1, 0), 0);
    EXPECT_EQ(DrawImageRotated(1e6f, 1e6f, 1e4, 0.5, block, 1, 1), 0);
    EXPECT_EQ(FindLitBox(Picture()), LitBox{});
    // Presenting carries out whatever was queued, so a skipped draw that had left something
    // unusable behind would show here.
    EXPECT_EQ(PresentFrame(), 0);
}

TEST_F(Drawing, AHugeScaleFromFarAwayStillCoversTheScreen) {
    SelectBlendMode(2, 255);
    // Half the block is 32 * 1e5 = 3.2 million pixels, so from x -1,000,000 it extends to 2.2
    // million. A test on the distance of the centre alone would wrongly skip it.
    EXPECT_EQ(DrawImageRotated(-1e6f, 300.0f, -1e5, 0.0, block, 1, 0), 0);
    EXPECT_EQ(FindLitBox(Picture()), (LitBox{0, 0, 799, 599}));
}

TEST_F(Drawing, AScaleBeyondTheRangeOfAFloatDrawsNothing) {
    SelectBlendMode(2, 255);
    // 1e300 is a finite double but no finite float. The scale of the next draw would itself fit a
    // float; its size, 64 * 1e37 = 6.4e38, does not, as floats end near 3.4e38. Checking the
    // arguments for being finite is therefore not enough.
    EXPECT_EQ(DrawImageRotated(400.0f, 300.0f, 1e300, 0.0, block, 1, 0), -1);
    EXPECT_EQ(DrawImageRotated(400.0f, 300.0f, -1e37, 0.0, block, 1, 0), -1);
    EXPECT_EQ(FindLitBox(Picture()), LitBox{});
}

// Non-finite arguments on the OpenGL renderer and on SDL's software
// renderer, which would crash on them when the frame is shown.
class Renderers : public Drawing, public ::testing::WithParamInterface<const char*> {
protected:
    void SetUp() override {
        // The value is copied into a string because the setenv below may invalidate the pointer
        // from getenv.
        if (const char* driver = std::getenv("SDL_RENDER_DRIVER")) {
            driverBefore_ = driver;
        }
        // SDL reads this variable when it creates the renderer, so it must be set before
        // Drawing::SetUp starts the session.
        setenv("SDL_RENDER_DRIVER", GetParam(), 1);
        Drawing::SetUp();
        SDL_RendererInfo info{};
        ASSERT_EQ(SDL_GetRendererInfo(screen.renderer, &info), 0);
        // SDL takes another renderer when the one asked for is not available, so the name of the
        // one in use decides whether the case applies.
        if (std::string(info.name) != GetParam()) {
            GTEST_SKIP() << "no " << GetParam() << " renderer here";
        }
    }
    void TearDown() override {
        // The session ends first and the variable is put back after it. GoogleTest calls TearDown
        // after a skip or a failure in SetUp too, so later tests find the environment as it was.
        Drawing::TearDown();
        if (driverBefore_) {
            setenv("SDL_RENDER_DRIVER", driverBefore_->c_str(), 1);
        } else {
            unsetenv("SDL_RENDER_DRIVER");
        }
    }

private:
    // Empty if the variable was not set, which is different from being set to an empty string;
    // TearDown then removes it again.
    std::optional<std::string> driverBefore_;
};

TEST_P(Renderers, ArgumentsThatAreNotFiniteDrawNothing) {
    constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
    constexpr double kInfinity = std::numeric_limits<double>::infinity();
    SelectBlendMode(2, 255);
    for (double bad : {kNaN, kInfinity, -kInfinity}) {
        // NaN and the infinities keep their nature when narrowed to float, so one list serves the
        // float and the double parameters.
        const float badFloat = static_cast<float>(bad);
        EXPECT_EQ(DrawImageRotated(badFloat, 300.0f, 1.0, 0.0, block, 1, 0), -1) << "x " << bad;
        EXPECT_EQ(DrawImageRotated(400.0f, badFloat, 1.0, 0.0, block, 1, 0), -1) << "y " << bad;
        EXPECT_EQ(DrawImageRotated(400.0f, 300.0f, bad, 0.0, block, 1, 0), -1) << "scale " << bad;
        EXPECT_EQ(DrawImageRotated(400.0f, 300.0f, 1.0, bad, block, 1, 0), -1) << "angle " << bad;
        EXPECT_EQ(DrawImageRotated(400.0f, 300.0f, 1.0, bad, block, 0, 1), -1) << "angle " << bad;
    }
    EXPECT_EQ(FindLitBox(Picture()), LitBox{});
    EXPECT_EQ(PresentFrame(), 0);
    // A refused draw must not spoil later ones: after the frame has been shown, an ordinary draw
    // still works.
    EXPECT_EQ(DrawImageRotated(400.0f, 300.0f, 1.0, 0.0, block, 1, 0), 0) << "drawing goes on";
    EXPECT_EQ(Picture().At(400, 300), (Rgb{100, 120, 140}));
}

INSTANTIATE_TEST_SUITE_P(Both, Renderers, ::testing::Values("opengl", "software"));

// A cut of the sheet and the expected return value. count may be smaller than across * down, in
// which case the remaining cells are left out; it may not be larger.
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

// The null type has to be replaced by a word, as streaming a null character pointer is undefined.
void PrintTo(const LoadCase& c, std::ostream* out) {
    *out << c.id << " " << (c.type != nullptr ? c.type : "null") << " " << c.count << " cells "
         << c.across << "x" << c.down << " of " << c.width << "x" << c.height;
}

class Loads : public Drawing, public ::testing::WithParamInterface<LoadCase> {};

TEST_P(Loads, AnswerAsTheResourceAndTheCutAllow) {
    const LoadCase& c = GetParam();
    // -7 marks entries not yet written. Eight entries are more than the largest count in the
    // table, 7, so even a load accepted by mistake stays within the array.
    int handles[8] = {-7, -7, -7, -7, -7, -7, -7, -7};
    EXPECT_EQ(LoadImageCellsFromResource(c.id, c.type, c.count, c.across, c.down, c.width, c.height, handles),
              c.result);
    if (c.result == -1) {
        for (int handle : handles) {
            EXPECT_EQ(handle, -7) << "no handle is written";
        }
    }
}

// The grid is 24x16. Three cells of 8x16 fit, while two rows of height 9 need 18 and four columns
// of width 8 need 32. The lower-case type is accepted like the upper-case one, and zero or
// negative counts and sizes are refused.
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
    // 300 is held at 255 and -4 at 0; without clamping their extra bits would spill into the
    // neighbouring channels.
    EXPECT_EQ(PackColor(300, -4, 128), 0xFF0080) << "channels are clamped";
}

TEST_F(Drawing, RectanglesEndBeforeRightAndBottom) {
    // No blend mode is chosen here: the Clear in SetUp left replacing selected, so the colour
    // arrives unchanged.
    DrawRectangle(10, 20, 30, 40, PackColor(9, 8, 7), 1);
    EXPECT_EQ(FindLitBox(Picture()), (LitBox{10, 20, 29, 39}));
    EXPECT_EQ(Picture().At(10, 20), (Rgb{9, 8, 7}));
}

TEST_F(Drawing, AnOutlineLeavesTheInsideAlone) {
    DrawRectangle(10, 20, 30, 40, PackColor(9, 8, 7), 0);
    const Picture picture;
    EXPECT_EQ(FindLitBox(picture), (LitBox{10, 20, 29, 39}));
    // The last pixel before right and bottom belongs to the outline, so it covers the same extent
    // as the filled form.
    EXPECT_EQ(picture.At(29, 39), (Rgb{9, 8, 7}));
    EXPECT_EQ(picture.At(15, 25), (Rgb{0, 0, 0}));
}

TEST_F(Drawing, EmptyRectanglesDrawNothing) {
    EXPECT_EQ(DrawRectangle(30, 20, 30, 40, PackColor(9, 8, 7), 1), 0);
    // Corners given in reverse are not swapped; they make an empty rectangle, which is success and
    // not an error.
    EXPECT_EQ(DrawRectangle(30, 40, 10, 20, PackColor(9, 8, 7), 1), 0);
    EXPECT_EQ(FindLitBox(Picture()), LitBox{});
}

// Corners anywhere in the int range. hollow, for an outline, is a point on
// the screen that an edge lying off the screen would have lit.
struct FarRectangleCase {
    int left;
    int top;
    int right;
    int bottom;
    int filled;
    // The expected box of lit pixels after clipping; LitBox{} means that nothing shows.
    LitBox lit;
    // Looked at for outlines only; -1 means the case has no such point.
    int hollowX;
    int hollowY;
};

void PrintTo(const FarRectangleCase& c, std::ostream* out) {
    *out << (c.filled != 0 ? "filled " : "outline ") << c.left << ", " << c.top << " to " << c.right << ", "
         << c.bottom;
}

class FarRectangles : public Drawing, public ::testing::WithParamInterface<FarRectangleCase> {};

TEST_P(FarRectangles, AreClippedToTheScreen) {
    const FarRectangleCase& c = GetParam();
    // The width of a rectangle from INT_MIN to INT_MAX does not fit an int, so these cases depend
    // on the corners being clipped before any width is taken.
    EXPECT_EQ(DrawRectangle(c.left, c.top, c.right, c.bottom, PackColor(9, 8, 7), c.filled), 0);
    const Picture picture;
    EXPECT_EQ(FindLitBox(picture), c.lit);
    // The lit box cannot tell an outline from one with an extra edge along the screen's border.
    // For the outline from (790, 590) to INT_MAX the top and left edges already give the full box,
    // so only the dark pixel at (799, 599) shows that no right or bottom edge was pulled in.
    if (c.filled == 0 && c.hollowX >= 0) {
        EXPECT_EQ(picture.At(c.hollowX, c.hollowY), (Rgb{0, 0, 0}));
    }
}

// An outline is clipped edge by edge. From (-1, -1) to (801, 601) its edges lie at -1, 800 and
// 600, one pixel outside, so nothing is lit; from (0, 0) to (800, 600) they lie on the outermost
// pixels and the full box is.
INSTANTIATE_TEST_SUITE_P(
    Cases, FarRectangles,
    ::testing::Values(FarRectangleCase{INT_MIN, 0, INT_MAX, 10, 1, {0, 0, 799, 9}, -1, -1},
                      FarRectangleCase{INT_MIN, INT_MIN, INT_MAX, INT_MAX, 1, {0, 0, 799, 599}, -1, -1},
                      FarRectangleCase{INT_MAX - 1, INT_MIN, INT_MAX, INT_MAX, 1, LitBox{}, -1, -1},
                      FarRectangleCase{INT_MIN, INT_MIN, INT_MIN + 1, INT_MAX, 1, LitBox{}, -1, -1},
                      FarRectangleCase{INT_MIN, 5, INT_MAX, 20, 0, {0, 5, 799, 19}, 0, 10},
                      FarRectangleCase{INT_MIN, INT_MIN, INT_MAX, INT_MAX, 0, LitBox{}, -1, -1},
                      FarRectangleCase{-1, -1, 801, 601, 0, LitBox{}, -1, -1},
                      FarRectangleCase{0, 0, 800, 600, 0, {0, 0, 799, 599}, 400, 300},
                      FarRectangleCase{790, 590, INT_MAX, INT_MAX, 0, {790, 590, 799, 599}, 799, 599}));

TEST_F(Drawing, AdditiveRectanglesAddAtTheirStrength) {
    Clear(10, 10, 10);
    // 51 of 255 is one fifth: red gains 50 and green 20 on top of the background's 10, and blue
    // gains nothing.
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
    // Showing the canvas means drawing it to the window, so the render target has to be set back
    // afterwards. Picture reads from the current target and would otherwise see the window.
    EXPECT_EQ(SDL_GetRenderTarget(screen.renderer), screen.canvas);
    EXPECT_EQ(Picture().At(400, 300), (Rgb{100, 120, 140}));
}

// What the back buffer holds survives being shown.
TEST_F(Drawing, PresentingKeepsThePicture) {
    SelectBlendMode(2, 255);
    DrawImageRotated(400.0f, 300.0f, 1.0, 0.0, block, 1, 0);
    // SDL does not keep the window's own back buffer after a present; the picture lasts because it
    // is held in the canvas, and the next frame can build on it.
    ASSERT_EQ(PresentFrame(), 0);
    EXPECT_EQ(Picture().At(400, 300), (Rgb{100, 120, 140}));
}

}  // namespace
