// Draws the program icon into the folder given on the command line: the
// Windows icon brimblet.ico (256, 48, 32 and 16 pixels in 16 colours, then in
// 256 colours, then in true colour with alpha; the 256-pixel images as PNG)
// and, for desktop entries, icons/NxN/brimblet.png in true colour.
#include "ico_file.h"
#include "palette.h"
#include "png_writer.h"
#include "program_icon.h"

#include <cstdio>
#include <filesystem>
#include <string>

namespace {

// This order becomes the order of the images within each colour depth of the icon file, which the
// resource tests compare entry by entry.
constexpr int sizes[] = {256, 48, 32, 16};

// One flag per pixel, in the same row-by-row order as the picture. Both kinds of entry take their
// mask from here, so they agree on which pixels count as transparent.
std::vector<bool> TransparentPixels(const Image& rgba) {
    std::vector<bool> transparent(static_cast<std::size_t>(rgba.width) * rgba.height);
    for (int i = 0; i < rgba.width * rgba.height; ++i) {
        transparent[i] = !IsOpaque(rgba, i);
    }
    return transparent;
}

// The picture as a 16- or 256-colour image: every pixel a palette colour,
// fully opaque or fully transparent.
IconEntry IndexedEntry(const Image& rgba, int bitsPerPixel) {
    // Asks for 1 << 4 = 16 or 1 << 8 = 256 colours. The bitmap header written for the smaller
    // sizes promises a full palette of that length.
    std::vector<PaletteColour> palette = MedianCutPalette(rgba, 1 << bitsPerPixel);
    std::vector<int> indices = MapToPalette(rgba, palette);
    std::vector<bool> transparent = TransparentPixels(rgba);
    int size = rgba.width;
    if (size < 256) {
        return {size, bitsPerPixel, IndexedBitmap(size, bitsPerPixel, palette, indices, transparent)};
    }
    // The 256-pixel image is stored as an RGBA PNG even here, so the palette colours are written
    // back into a copy. The original stays untouched for the other depths.
    Image flat = rgba;
    for (int i = 0; i < size * size; ++i) {
        unsigned char* p = &flat.pixels[static_cast<std::size_t>(i) * 4];
        const PaletteColour& colour = palette[indices[i]];
        // A transparent pixel becomes four zero bytes and any other gets alpha 255, so partial
        // alpha does not survive in these images.
        p[0] = transparent[i] ? 0 : colour[0];
        p[1] = transparent[i] ? 0 : colour[1];
        p[2] = transparent[i] ? 0 : colour[2];
        p[3] = transparent[i] ? 0 : 255;
    }
    return {size, bitsPerPixel, EncodePng(size, size, 4, flat.pixels)};
}

IconEntry TrueColourEntry(const Image& rgba) {
    int size = rgba.width;
    if (size < 256) {
        // The pixels keep their partial alpha; the mask beside them can only say transparent or
        // not.
        return {size, 32, TrueColourBitmap(rgba, TransparentPixels(rgba))};
    }
    return {size, 32, EncodePng(size, size, 4, rgba.pixels)};
}

bool Save(const std::vector<unsigned char>& bytes, const std::filesystem::path& path) {
    // Empty bytes are how a failed encoding shows up, so it is reported like a failed write and
    // leaves no empty file behind.
    if (bytes.empty() || !WriteFileBytes(path.string(), bytes)) {
        std::fprintf(stderr, "draw_program_icon: cannot write %s\n", path.string().c_str());
        return false;
    }
    return true;
}

}  // namespace

// Exits with 0 when everything was written, 1 when an image could not be encoded or saved, and 2
// when the argument count is wrong.
int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: draw_program_icon OUTPUT_FOLDER\n");
        return 2;
    }
    std::filesystem::path folder = argv[1];
    // Each size is drawn once and shared, so the desktop icons hold the same pixels as the
    // true-colour entries.
    std::vector<Image> pictures;
    for (int size : sizes) {
        pictures.push_back(DrawProgramIcon(size));
    }

    std::vector<IconEntry> entries;
    // Depth is the outer loop and size the inner one, giving 256, 48, 32, 16 at 4 bits, then the
    // same at 8 bits; the true-colour entries follow.
    for (int bits : {4, 8}) {
        for (const Image& picture : pictures) {
            entries.push_back(IndexedEntry(picture, bits));
        }
    }
    for (const Image& picture : pictures) {
        entries.push_back(TrueColourEntry(picture));
    }
    // Checked before anything is saved, so an entry that failed to encode leaves the output folder
    // as it was.
    for (const IconEntry& entry : entries) {
        if (entry.data.empty()) {
            std::fprintf(stderr, "draw_program_icon: cannot encode the %d-pixel image\n", entry.size);
            return 1;
        }
    }
    bool saved = Save(IconFile(entries), folder / "brimblet.ico");

    for (const Image& picture : pictures) {
        std::string name = std::to_string(picture.width) + "x" + std::to_string(picture.width);
        std::filesystem::path dir = folder / "icons" / name;
        std::error_code error;
        // The error_code form does not throw. If the folder cannot be made, writing the file into
        // it fails and Save reports that.
        std::filesystem::create_directories(dir, error);
        // Save stands before && so that it still runs after an earlier failure: the remaining
        // icons are written and the exit code remembers the failure.
        saved = Save(EncodePng(picture.width, picture.height, 4, picture.pixels), dir / "brimblet.png") && saved;
    }
    return saved ? 0 : 1;
}
