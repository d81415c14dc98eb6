#include "png_image.h"

#include <png.h>

#include <cstring>
#include <utility>

namespace {

constexpr png_uint_32 maxSide = 16384;
constexpr png_uint_32 maxPixels = 16u * 1024u * 1024u;

struct MemoryReader {
    const unsigned char* bytes;
    std::size_t size;
    std::size_t offset;
};

void ReadFromMemory(png_structp png, png_bytep out, std::size_t length) {
    auto* reader = static_cast<MemoryReader*>(png_get_io_ptr(png));
    if (length > reader->size - reader->offset) {
        png_error(png, "truncated");
    }
    std::memcpy(out, reader->bytes + reader->offset, length);
    reader->offset += length;
}

// A broken image is an ordinary outcome here (the caller reports -1), so
// libpng is kept from printing anything.
[[noreturn]] void StopDecoding(png_structp png, png_const_charp) {
    png_longjmp(png, 1);
}

void IgnoreWarning(png_structp, png_const_charp) {}

// The part libpng may leave by longjmp. No object with a destructor is
// created here after setjmp, and the buffers it fills belong to the caller,
// so a jump back skips nothing that needs cleaning up.
bool ReadRgba(png_structp png, png_infop info, RgbaImage& image, std::vector<png_bytep>& rows) {
    if (setjmp(png_jmpbuf(png))) {
        return false;
    }
    png_read_info(png, info);
    png_uint_32 width = 0;
    png_uint_32 height = 0;
    int bitDepth = 0;
    int colorType = 0;
    png_get_IHDR(png, info, &width, &height, &bitDepth, &colorType, nullptr, nullptr, nullptr);
    if (static_cast<unsigned long long>(width) * height > maxPixels) {
        return false;
    }

    // Only the conversions to 8-bit RGBA; no gamma, background or colour
    // profile handling is asked for, so the stored values come out as they are.
    png_set_expand(png);  // palette to RGB, gray below 8 bits to 8, tRNS to alpha
    if (bitDepth == 16) {
        png_set_scale_16(png);  // round to the nearest 8-bit value
    }
    if (colorType == PNG_COLOR_TYPE_GRAY || colorType == PNG_COLOR_TYPE_GRAY_ALPHA) {
        png_set_gray_to_rgb(png);
    }
    png_set_add_alpha(png, 0xff, PNG_FILLER_AFTER);  // no effect where alpha exists
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
    if (png_get_rowbytes(png, info) != static_cast<std::size_t>(width) * 4) {
        return false;
    }

    image.width = static_cast<int>(width);
    image.height = static_cast<int>(height);
    image.pixels.assign(static_cast<std::size_t>(width) * height * 4, 0);
    rows.resize(height);
    for (png_uint_32 y = 0; y < height; ++y) {
        rows[y] = image.pixels.data() + static_cast<std::size_t>(y) * width * 4;
    }
    png_read_image(png, rows.data());
    png_read_end(png, nullptr);  // the rest of the file must be whole too
    return true;
}

}  // namespace

bool DecodePng(const unsigned char* bytes, std::size_t size, RgbaImage& image) {
    constexpr std::size_t signatureSize = 8;
    if (bytes == nullptr || size < signatureSize || png_sig_cmp(bytes, 0, signatureSize) != 0) {
        return false;
    }
    png_structp png =
        png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, StopDecoding, IgnoreWarning);
    if (png == nullptr) {
        return false;
    }
    png_infop info = png_create_info_struct(png);
    if (info == nullptr) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        return false;
    }
    MemoryReader reader{bytes, size, 0};
    png_set_read_fn(png, &reader, ReadFromMemory);
    png_set_user_limits(png, maxSide, maxSide);
    png_set_crc_action(png, PNG_CRC_ERROR_QUIT, PNG_CRC_ERROR_QUIT);

    RgbaImage decoded;
    std::vector<png_bytep> rows;
    const bool ok = ReadRgba(png, info, decoded, rows);
    png_destroy_read_struct(&png, &info, nullptr);
    if (ok) {
        image = std::move(decoded);
    }
    return ok;
}
