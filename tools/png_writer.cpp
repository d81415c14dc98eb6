/*
 * Encodes raw 8-bit pixels as a PNG in memory and saves byte buffers to disk. EncodePng checks the
 * sizes, points libpng at the rows and calls WriteImage, where a write callback appends the
 * encoded bytes to the result vector. A libpng error jumps back into WriteImage, which reports
 * false, so freeing the libpng structs and emptying the result stay with EncodePng.
 */
#include "png_writer.h"

#include <png.h>

#include <cstdio>

namespace {

void AppendToVector(png_structp png, png_bytep data, std::size_t length) {
    auto* out = static_cast<std::vector<unsigned char>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}

void NoFlush(png_structp) {}

// The part libpng may leave by longjmp; every object with a destructor
// belongs to the caller.
bool WriteImage(png_structp png, png_infop info, int width, int height, int channels,
                std::vector<png_bytep>& rows, std::vector<unsigned char>& out) {
    // setjmp returns 0 at first; a later libpng error comes back here with a nonzero value, so
    // this must precede the calls below.
    if (setjmp(png_jmpbuf(png))) {
        return false;
    }
    png_set_write_fn(png, &out, AppendToVector, NoFlush);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
                 channels == 4 ? PNG_COLOR_TYPE_RGBA : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    // A single filter rather than libpng's adaptive choice, whose heuristics
    // may change between versions.
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_PAETH);
    png_set_compression_level(png, 9);
    png_set_compression_mem_level(png, 9);
    png_set_compression_strategy(png, 0);  // zlib's default strategy
    png_set_compression_window_bits(png, 15);
    png_write_info(png, info);
    png_write_image(png, rows.data());
    png_write_end(png, nullptr);
    return true;
}

}  // namespace

std::vector<unsigned char> EncodePng(int width, int height, int channels,
                                     const std::vector<unsigned char>& pixels) {
    std::vector<unsigned char> out;
    // The cast makes the product size_t, so it isn't computed in int. A 2 x 2 RGBA image needs
    // exactly 16 bytes.
    if (width <= 0 || height <= 0 || (channels != 3 && channels != 4) ||
        pixels.size() != static_cast<std::size_t>(width) * height * channels) {
        return out;
    }
    std::vector<png_bytep> rows(static_cast<std::size_t>(height));
    for (int y = 0; y < height; ++y) {
        rows[y] = const_cast<png_bytep>(pixels.data()) + static_cast<std::size_t>(y) * width * channels;
    }
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (png == nullptr) {
        return out;
    }
    png_infop info = png_create_info_struct(png);
    bool written = info != nullptr && WriteImage(png, info, width, height, channels, rows, out);
    png_destroy_write_struct(&png, &info);
    if (!written) {
        // The callback may have appended part of a PNG before the error.
        out.clear();
    }
    return out;
}

bool WriteFileBytes(const std::string& path, const std::vector<unsigned char>& bytes) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) {
        return false;
    }
    bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    // fclose runs first so the file is closed even after a short write, and its result reveals
    // failures in flushing buffered bytes.
    return std::fclose(file) == 0 && written;
}
