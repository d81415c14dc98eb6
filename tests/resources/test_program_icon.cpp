// The program icon file and the desktop icons drawn from the same picture.
#include "resource_files.h"

#include <gtest/gtest.h>

#include <array>
#include <set>
#include <string>

namespace {

struct EntryCase {
    int size;
    int bits;
};

// Largest first in 16 colours, then in 256 colours, then in true colour.
constexpr EntryCase entryOrder[12] = {
    {256, 4}, {48, 4}, {32, 4}, {16, 4},  {256, 8},  {48, 8},
    {32, 8},  {16, 8}, {256, 32}, {48, 32}, {32, 32}, {16, 32},
};

struct Entry {
    int size;
    int colourCount;
    int planes;
    int bits;
    Bytes data;
};

class ProgramIcon : public testing::Test {
protected:
    // Checks the directory while reading it. A fatal failure here makes GoogleTest skip the test
    // body, so the tests can index entries_ from 0 to 11 without checking its size.
    void SetUp() override {
        file_ = ReadBytes(ResourcesFolder() / "brimblet.ico");
        ASSERT_GE(file_.size(), 6u);
        ASSERT_EQ(Read16(file_, 0), 0);
        ASSERT_EQ(Read16(file_, 2), 1);  // an icon
        ASSERT_EQ(Read16(file_, 4), 12);
        // The header takes 6 bytes and twelve directory entries of 16 bytes take 192, so the loop
        // below needs at least 198 bytes before it may read an entry.
        ASSERT_GE(file_.size(), 6u + 16u * 12u);
        // The position where the next image has to start. It begins at 198, right behind the
        // directory, and moves on by each image's length, so a gap, an overlap or a changed order
        // fails.
        std::size_t end = 6 + 16 * 12;
        for (int i = 0; i < 12; ++i) {
            std::size_t at = 6 + 16 * static_cast<std::size_t>(i);
            ASSERT_EQ(file_[at], file_[at + 1]) << "entry " << i << " is square";
            ASSERT_EQ(file_[at + 3], 0);
            std::uint32_t length = Read32(file_, at + 8);
            std::uint32_t offset = Read32(file_, at + 12);
            ASSERT_EQ(offset, end) << "entry " << i << " follows the one before";
            // The sum is formed as std::size_t, so where that is 64 bits wide a large offset and
            // length cannot wrap round and pass. The copy below relies on this range.
            ASSERT_LE(static_cast<std::size_t>(offset) + length, file_.size());
            end = offset + length;
            // Width and height have one byte each, which cannot hold 256, so 0 stands for it. The
            // image's bytes are copied out, which lets the tests count positions from the start of
            // the image.
            entries_.push_back({file_[at] == 0 ? 256 : file_[at], file_[at + 2], Read16(file_, at + 4),
                                Read16(file_, at + 6), Bytes(file_.begin() + offset, file_.begin() + offset + length)});
        }
        // The last image has to end exactly with the file, so stray bytes behind it fail too.
        ASSERT_EQ(end, file_.size());
    }

    Bytes file_;
    std::vector<Entry> entries_;
};

TEST_F(ProgramIcon, ListsTwelveImagesInOrder) {
    for (int i = 0; i < 12; ++i) {
        EXPECT_EQ(entries_[i].size, entryOrder[i].size) << "entry " << i;
        EXPECT_EQ(entries_[i].bits, entryOrder[i].bits) << "entry " << i;
        // The count is also a single byte: 16 fits, while 256 colours and true colour are both
        // written as 0.
        EXPECT_EQ(entries_[i].colourCount, entryOrder[i].bits == 4 ? 16 : 0) << "entry " << i;
        EXPECT_EQ(entries_[i].planes, 1) << "entry " << i;
    }
}

TEST_F(ProgramIcon, LargestImagesArePngWithAlpha) {
    for (int i = 0; i < 12; ++i) {
        if (entries_[i].size != 256) {
            continue;
        }
        PngFile png = DecodePng(entries_[i].data);
        ASSERT_TRUE(png.decoded) << "entry " << i;
        EXPECT_EQ(png.width, 256u);
        EXPECT_EQ(png.height, 256u);
        EXPECT_EQ(png.colorType, 6);  // RGBA
        // Collects the colours of opaque pixels only; a fully transparent pixel shows no colour
        // and must not use up one of the 16 or 256.
        std::set<std::array<unsigned char, 3>> colours;
        int transparent = 0;
        for (std::size_t p = 0; p < png.pixels.size(); p += 4) {
            unsigned char alpha = png.pixels[p + 3];
            transparent += alpha == 0 ? 1 : 0;
            if (entries_[i].bits < 32) {
                // A palette image has no half-transparent pixels, so its smooth edges must have
                // been cut to fully clear or fully solid.
                ASSERT_TRUE(alpha == 0 || alpha == 255) << "entry " << i << " pixel " << p / 4;
                if (alpha == 255) {
                    colours.insert({png.pixels[p], png.pixels[p + 1], png.pixels[p + 2]});
                }
            }
        }
        if (entries_[i].bits < 32) {
            // An upper limit of 1 << 4 = 16 or 1 << 8 = 256, since the picture may use fewer
            // colours than the palette offers.
            EXPECT_LE(colours.size(), 1u << entries_[i].bits) << "entry " << i;
        }
        // More than 16384 of the 65536 pixels have to be fully clear.
        EXPECT_GT(transparent, 256 * 256 / 4) << "entry " << i << ": the background is transparent";
        EXPECT_EQ(png.pixels[3], 0) << "entry " << i << ": the corner is transparent";
        // Row 128, column 128 is pixel 32896, and its alpha is the last of its four bytes, at
        // 131587.
        EXPECT_EQ(png.pixels[(128 * 256 + 128) * 4 + 3], 255) << "entry " << i << ": the player is opaque";
    }
}

// The colour image, then the AND mask, both bottom-up, rows padded to four
// bytes; the header counts both in its height.
TEST_F(ProgramIcon, SmallerImagesAreBitmapsWithAndMask) {
    for (int i = 0; i < 12; ++i) {
        const Entry& e = entries_[i];
        if (e.size == 256) {
            continue;
        }
        const Bytes& d = e.data;
        ASSERT_GE(d.size(), 40u);
        EXPECT_EQ(Read32(d, 0), 40u) << "entry " << i;
        EXPECT_EQ(Read32(d, 4), static_cast<std::uint32_t>(e.size));
        EXPECT_EQ(Read32(d, 8), static_cast<std::uint32_t>(2 * e.size));
        EXPECT_EQ(Read16(d, 12), 1);
        EXPECT_EQ(Read16(d, 14), e.bits);
        EXPECT_EQ(Read32(d, 16), 0u) << "uncompressed";
        // Each palette entry takes four bytes: 4 << 4 = 64 bytes for 16 colours, 4 << 8 = 1024 for
        // 256, and none in true colour.
        std::size_t paletteBytes = e.bits == 32 ? 0 : 4u << e.bits;
        // Bits are rounded up to whole 32-bit groups. At 16 pixels and 4 bits a row has 64 bits,
        // so 8 bytes; its mask row has 16 bits, padded to 4 bytes.
        std::size_t colourRow = (e.size * e.bits + 31) / 32 * 4;
        std::size_t maskRow = (e.size + 31) / 32 * 4;
        // For 16 pixels at 4 bits this is 40 + 64 + (8 + 4) * 16 = 296. The exact size has to hold
        // before the loops below, which index the data unchecked.
        ASSERT_EQ(d.size(), 40 + paletteBytes + (colourRow + maskRow) * e.size) << "entry " << i;

        // The mask is set exactly where the pixel shows nothing: a
        // transparent corner, an opaque middle; true colour agrees with it.
        std::size_t mask = 40 + paletteBytes + colourRow * e.size;
        // Takes y from the top and turns it into the stored row. The leftmost pixel is the highest
        // bit: x = 10 is byte 1, bit 0x80 >> 2 = 0x20.
        auto masked = [&](int x, int y) {
            return (d[mask + (e.size - 1 - y) * maskRow + x / 8] & (0x80 >> (x % 8))) != 0;
        };
        EXPECT_TRUE(masked(0, 0)) << "entry " << i;
        EXPECT_FALSE(masked(e.size / 2, e.size / 2)) << "entry " << i;
        for (int y = 0; y < e.size; ++y) {
            for (int x = 0; x < e.size; ++x) {
                std::size_t colour = 40 + paletteBytes + (e.size - 1 - y) * colourRow;
                if (e.bits == 32) {
                    // Alpha is the fourth byte of a pixel. Partial values are allowed here, and
                    // the mask splits them in the middle: 127 is masked, 128 is not.
                    unsigned char alpha = d[colour + x * 4 + 3];
                    ASSERT_EQ(masked(x, y), alpha < 128) << "entry " << i << " at " << x << ", " << y;
                } else if (masked(x, y)) {
                    // At 4 bits two pixels share a byte, the even one in the high half: x = 4 and
                    // x = 5 are both in byte 2, high half first.
                    int index = e.bits == 8 ? d[colour + x] : (d[colour + x / 2] >> (x % 2 == 0 ? 4 : 0)) & 15;
                    // Classic icon drawing keeps the background where the mask is set and then
                    // XORs the colour onto it, so anything but black would tint the background.
                    // The read covers the entry's fourth byte as well.
                    ASSERT_EQ(Read32(d, 40 + index * 4u), 0u) << "a transparent pixel adds black";
                }
            }
        }
    }
}

// The desktop icons are the true-colour images of the icon file.
TEST_F(ProgramIcon, DesktopIconsShowTheSamePicture) {
    // Entries 8 to 11 are the 32-bit ones in the order that entryOrder lays down.
    for (int i = 8; i < 12; ++i) {
        const Entry& e = entries_[i];
        std::string name = std::to_string(e.size) + "x" + std::to_string(e.size);
        PngFile png = DecodePng(ReadBytes(ResourcesFolder() / "icons" / name / "brimblet.png"));
        ASSERT_TRUE(png.decoded) << name;
        ASSERT_EQ(png.width, static_cast<std::uint32_t>(e.size));
        ASSERT_EQ(png.height, static_cast<std::uint32_t>(e.size));
        ASSERT_EQ(png.colorType, 6);
        if (e.size == 256) {
            // This image is a PNG in both places, so the decoded pixels are compared and the two
            // encodings may differ.
            EXPECT_EQ(png.pixels, DecodePng(e.data).pixels);
            continue;
        }
        Bytes fromIcon;
        for (int y = 0; y < e.size; ++y) {
            for (int x = 0; x < e.size; ++x) {
                // With no palette the pixels start at byte 40, and four bytes per pixel leave no
                // row padding. Rows are turned top-down and blue, green, red, alpha is reordered
                // to the PNG's red, green, blue, alpha.
                std::size_t at = 40 + (static_cast<std::size_t>(e.size - 1 - y) * e.size + x) * 4;
                fromIcon.insert(fromIcon.end(), {e.data[at + 2], e.data[at + 1], e.data[at], e.data[at + 3]});
            }
        }
        EXPECT_EQ(png.pixels, fromIcon) << name;
    }
}

}  // namespace
