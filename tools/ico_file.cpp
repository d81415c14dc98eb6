/*
 * Builds Windows icon files in memory, byte by byte and little-endian. The two bitmap functions
 * turn a square picture into the form an icon holds: a header, a palette if the depth needs one,
 * the colour rows and a one-bit mask of the transparent pixels. IconFile then puts a directory in
 * front of such images, or of PNG data, whose bytes it copies unchanged. Pixels come in row by row
 * from the top and are stored from the bottom row up, and colours are written blue first.
 */
#include "ico_file.h"

#include <cstdint>

namespace {

// Low byte first: 296 is 0x0128 and is written as 28 01. Bits above the lowest 16 are dropped.
void Put16(std::vector<unsigned char>& out, unsigned value) {
    out.push_back(static_cast<unsigned char>(value & 0xff));
    out.push_back(static_cast<unsigned char>((value >> 8) & 0xff));
}

void Put32(std::vector<unsigned char>& out, std::uint32_t value) {
    Put16(out, value & 0xffff);
    Put16(out, value >> 16);
}

// Rounds a row up to a multiple of four bytes. The division must come before the multiplication:
// 48 mask bits give 79 / 32 = 2, so 8 bytes.
int RowBytes(int size, int bitsPerPixel) {
    return (size * bitsPerPixel + 31) / 32 * 4;
}

// The header of a bitmap inside an icon: its height counts the colour image
// and the mask together.
void PutBitmapHeader(std::vector<unsigned char>& out, int size, int bitsPerPixel) {
    // Covers colour rows and mask rows but not the header or palette: 16 pixels at 4 bits give (8
    // + 4) * 16 = 192.
    std::uint32_t imageBytes =
        static_cast<std::uint32_t>((RowBytes(size, bitsPerPixel) + RowBytes(size, 1)) * size);
    Put32(out, 40);
    Put32(out, static_cast<std::uint32_t>(size));
    Put32(out, static_cast<std::uint32_t>(size * 2));
    Put16(out, 1);
    Put16(out, static_cast<unsigned>(bitsPerPixel));
    Put32(out, 0);  // uncompressed
    Put32(out, imageBytes);
    Put32(out, 0);
    Put32(out, 0);
    Put32(out, 0);  // every palette entry the bit depth allows
    Put32(out, 0);
}

// Rows are stored from the bottom up.
void PutMask(std::vector<unsigned char>& out, int size, const std::vector<bool>& transparent) {
    for (int y = size - 1; y >= 0; --y) {
        // Each row starts as zeros, so the padding bits at its end stay clear.
        std::vector<unsigned char> row(static_cast<std::size_t>(RowBytes(size, 1)), 0);
        for (int x = 0; x < size; ++x) {
            if (transparent[static_cast<std::size_t>(y) * size + x]) {
                // The leftmost pixel is the highest bit: x = 10 sets 0x20 in byte 1.
                row[x / 8] |= static_cast<unsigned char>(0x80 >> (x % 8));
            }
        }
        out.insert(out.end(), row.begin(), row.end());
    }
}

}  // namespace

// Works for 4 and 8 bits. The palette needs exactly 16 or 256 entries, because the header declares
// a full one and the colour rows are expected right behind it. An index above 15 at 4 bits would
// spill into the neighbouring pixel.
std::vector<unsigned char> IndexedBitmap(int size, int bitsPerPixel, const std::vector<PaletteColour>& palette,
                                         const std::vector<int>& indices, const std::vector<bool>& transparent) {
    std::vector<unsigned char> out;
    PutBitmapHeader(out, size, bitsPerPixel);
    for (const PaletteColour& colour : palette) {
        out.push_back(colour[2]);
        out.push_back(colour[1]);
        out.push_back(colour[0]);
        out.push_back(0);
    }
    for (int y = size - 1; y >= 0; --y) {
        std::vector<unsigned char> row(static_cast<std::size_t>(RowBytes(size, bitsPerPixel)), 0);
        for (int x = 0; x < size; ++x) {
            int index = indices[static_cast<std::size_t>(y) * size + x];
            if (bitsPerPixel == 8) {
                row[x] = static_cast<unsigned char>(index);
            } else {
                // Two pixels share a byte, the left one in the high half: indices 3 and 10 give
                // 0x3A. The |= keeps the left pixel when the right one is added.
                row[x / 2] |= static_cast<unsigned char>(x % 2 == 0 ? index << 4 : index);
            }
        }
        out.insert(out.end(), row.begin(), row.end());
    }
    PutMask(out, size, transparent);
    return out;
}

// Needs no palette and no row padding, since four bytes per pixel always end on a multiple of
// four. Alpha is stored as it is, with the mask added behind the colour rows.
std::vector<unsigned char> TrueColourBitmap(const Image& rgba, const std::vector<bool>& transparent) {
    std::vector<unsigned char> out;
    int size = rgba.width;
    PutBitmapHeader(out, size, 32);
    for (int y = size - 1; y >= 0; --y) {
        for (int x = 0; x < size; ++x) {
            const unsigned char* p = &rgba.pixels[(static_cast<std::size_t>(y) * size + x) * 4];
            out.push_back(p[2]);
            out.push_back(p[1]);
            out.push_back(p[0]);
            out.push_back(p[3]);
        }
    }
    PutMask(out, size, transparent);
    return out;
}

std::vector<unsigned char> IconFile(const std::vector<IconEntry>& entries) {
    std::vector<unsigned char> out;
    Put16(out, 0);
    Put16(out, 1);  // an icon, not a cursor
    Put16(out, static_cast<unsigned>(entries.size()));
    // The first image lies right behind the directory, at 6 + 16 * 12 = 198 for twelve entries.
    // Offsets are worked out from the data sizes before any image is written.
    std::uint32_t offset = static_cast<std::uint32_t>(6 + 16 * entries.size());
    for (const IconEntry& entry : entries) {
        out.push_back(static_cast<unsigned char>(entry.size & 0xff));  // 256 is written as 0
        out.push_back(static_cast<unsigned char>(entry.size & 0xff));
        // 256 does not fit into this byte, so 8-bit images get 0 just as true colour does.
        out.push_back(static_cast<unsigned char>(entry.bitsPerPixel == 4 ? 16 : 0));
        out.push_back(0);
        Put16(out, 1);
        Put16(out, static_cast<unsigned>(entry.bitsPerPixel));
        Put32(out, static_cast<std::uint32_t>(entry.data.size()));
        Put32(out, offset);
        offset += static_cast<std::uint32_t>(entry.data.size());
    }
    // Has to go through the entries in the same order as the loop above, or the offsets written
    // there would point at the wrong images.
    for (const IconEntry& entry : entries) {
        out.insert(out.end(), entry.data.begin(), entry.data.end());
    }
    return out;
}
