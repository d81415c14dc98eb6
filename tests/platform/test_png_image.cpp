// DecodePng: every PNG form to RGBA8 with the stored values, and a refusal
// of anything that is not a whole, valid PNG.
#include "png_image.h"

#include <gtest/gtest.h>
#include <png.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace {

using Bytes = std::vector<unsigned char>;

// What the test writes: raw rows as libpng takes them (packed below 8 bits,
// big-endian at 16 bits), and the optional chunks.
struct PngSpec {
    // The constructor takes only what every image needs, so a braced list of five values builds a
    // spec and the optional fields keep their defaults until a test sets them.
    PngSpec(int width, int height, int bitDepth, int colorType, Bytes rows)
        : width(width), height(height), bitDepth(bitDepth), colorType(colorType),
          rows(std::move(rows)) {}

    int width;
    int height;
    int bitDepth;
    int colorType;
    // Rows from the top with no padding between them. All rows must have the same byte count,
    // because Encode finds the stride by dividing the size by the height.
    Bytes rows;
    bool interlaced = false;
    std::vector<png_color> palette;
    // One alpha per palette entry, counted from index 0. The list may be shorter than the palette,
    // and an empty list writes no tRNS chunk.
    Bytes paletteAlpha;
    // Read only while hasTransparentColor is true, since an all-zero colour is itself a valid key.
    png_color_16 transparentColor{};
    bool hasTransparentColor = false;
    // Zero means that no gAMA chunk is written.
    double gamma = 0.0;
    bool srgb = false;
};

// libpng hands over the file in many pieces, so each one is appended to the Bytes that WritePng
// registered as the io pointer.
void AppendToBytes(png_structp png, png_bytep data, std::size_t length) {
    auto* out = static_cast<Bytes*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}

// Passed explicitly because libpng replaces a null flush function with its own, which treats the
// io pointer as a FILE*.
void FlushNothing(png_structp) {}

// Returns false when libpng reports an error, and out may then hold the part written so far. The
// output and the row pointers belong to the caller because longjmp runs no destructors, so no
// local with a destructor may be alive in this function.
bool WritePng(const PngSpec& spec, Bytes& out, std::vector<png_bytep>& rowPointers) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // setjmp gives 0 on the first pass. An error in a libpng call below jumps back here with a
    // nonzero value, so this must come before those calls.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_set_write_fn(png, &out, AppendToBytes, FlushNothing);
    // The header goes first because png_set_PLTE checks the palette against the colour type and
    // bit depth stored here.
    png_set_IHDR(png, info, spec.width, spec.height, spec.bitDepth, spec.colorType,
                 spec.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    if (!spec.palette.empty()) {
        png_set_PLTE(png, info, spec.palette.data(), static_cast<int>(spec.palette.size()));
    }
    if (!spec.paletteAlpha.empty()) {
        png_set_tRNS(png, info, spec.paletteAlpha.data(), static_cast<int>(spec.paletteAlpha.size()),
                     nullptr);
    }
    // The other use of tRNS: a single colour value for gray or RGB images, in place of the list of
    // alphas by palette index.
    if (spec.hasTransparentColor) {
        png_set_tRNS(png, info, nullptr, 0, &spec.transparentColor);
    }
    if (spec.gamma != 0.0) {
        png_set_gAMA(png, info, spec.gamma);
    }
    if (spec.srgb) {
        png_set_sRGB(png, info, PNG_sRGB_INTENT_PERCEPTUAL);
    }
    png_write_info(png, info);
    // png_write_image runs all Adam7 passes itself from the full-size rows, so interlaced and
    // plain images use the same row pointers.
    png_write_image(png, rowPointers.data());
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return true;
}

// Takes its own copy of the spec because libpng wants non-const row pointers, and the copy must
// outlive the write. The height must not be zero. For SmallRgb, 18 bytes over 2 rows give a stride
// of 9.
Bytes Encode(PngSpec spec) {
    const std::size_t rowBytes = spec.rows.size() / static_cast<std::size_t>(spec.height);
    std::vector<png_bytep> rowPointers;
    for (int y = 0; y < spec.height; ++y) {
        rowPointers.push_back(spec.rows.data() + static_cast<std::size_t>(y) * rowBytes);
    }
    Bytes out;
    EXPECT_TRUE(WritePng(spec, out, rowPointers));
    return out;
}

// A failed decode is recorded but does not stop the test, as gtest's ASSERT macros cannot be used
// in a function that returns a value. The caller then compares whatever DecodePng left in the
// image.
RgbaImage Decode(const Bytes& bytes) {
    RgbaImage image;
    EXPECT_TRUE(DecodePng(bytes.data(), bytes.size(), image));
    return image;
}

// Presets a width that no image in these tests has, so a refusal that had already written the
// width would show up.
bool Refuses(const Bytes& bytes) {
    RgbaImage image;
    image.width = 77;
    const bool refused = !DecodePng(bytes.data(), bytes.size(), image);
    EXPECT_EQ(image.width, 77) << "a refused image leaves the output alone";
    return refused;
}

// The checksum PNG stores after each chunk, computed bit by bit from the low end. The register
// starts as all ones and is inverted at the end.
uint32_t Crc32(const unsigned char* data, std::size_t size) {
    uint32_t crc = 0xffffffffu;
    for (std::size_t i = 0; i < size; ++i) {
        crc ^= data[i];
        for (int bit = 0; bit < 8; ++bit) {
            // The subtraction gives all ones when the low bit is set and zero otherwise, so the
            // polynomial is mixed in only for a 1 bit.
            crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
        }
    }
    return crc ^ 0xffffffffu;
}

// Overwrites four existing bytes and never grows the vector, so at + 4 must not exceed its size.
// 0x12345678 is stored as 12 34 56 78.
void PutBigEndian(Bytes& bytes, std::size_t at, uint32_t value) {
    bytes[at] = static_cast<unsigned char>(value >> 24);
    bytes[at + 1] = static_cast<unsigned char>(value >> 16);
    bytes[at + 2] = static_cast<unsigned char>(value >> 8);
    bytes[at + 3] = static_cast<unsigned char>(value);
}

// Each byte is widened to uint32_t before the shift, as a plain int could not hold a top byte of
// 0x80 or more shifted by 24.
uint32_t GetBigEndian(const Bytes& bytes, std::size_t at) {
    return uint32_t{bytes[at]} << 24 | uint32_t{bytes[at + 1]} << 16 |
           uint32_t{bytes[at + 2]} << 8 | uint32_t{bytes[at + 3]};
}

// Offset of the first chunk of this type (its length field).
std::size_t FindChunk(const Bytes& png, const std::string& type) {
    // Chunks start after the 8-byte signature.
    std::size_t at = 8;
    while (at + 8 <= png.size()) {
        if (std::string(png.begin() + at + 4, png.begin() + at + 8) == type) {
            return at;
        }
        // Length, type and checksum take 12 bytes besides the data. IHDR at 8 has 13 data bytes,
        // so the next chunk is at 8 + 12 + 13 = 33.
        at += 12 + GetBigEndian(png, at);
    }
    ADD_FAILURE() << "no " << type << " chunk";
    return 0;
}

// The checksum covers the type and the data but not the length field. For IHDR at 8 that is 17
// bytes from offset 12, with the result stored at 29. Call it after the last change to the chunk.
void FixCrc(Bytes& png, std::size_t chunk) {
    const uint32_t length = GetBigEndian(png, chunk);
    PutBigEndian(png, chunk + 8 + length, Crc32(png.data() + chunk + 4, length + 4));
}

// A 3x2 RGB image with a different value in every channel.
PngSpec SmallRgb() {
    return {3, 2, 8, PNG_COLOR_TYPE_RGB,
            {10, 20, 30, 40, 50, 60, 255, 0, 128,  //
             1, 2, 3, 0, 0, 0, 200, 201, 202}};
}

const Bytes smallRgbPixels = {10, 20, 30, 255, 40, 50, 60, 255, 255, 0, 128, 255,
                              1, 2, 3, 255, 0, 0, 0, 255, 200, 201, 202, 255};

struct FormCase {
    const char* name;
    PngSpec spec;
    Bytes pixels;  // expected RGBA, rows from the top
};

std::vector<FormCase> FormCases() {
    std::vector<FormCase> cases;
    cases.push_back({"rgb8", SmallRgb(), smallRgbPixels});
    cases.push_back({"rgba8",
                     {2, 1, 8, PNG_COLOR_TYPE_RGB_ALPHA, {9, 8, 7, 0, 250, 251, 252, 128}},
                     {9, 8, 7, 0, 250, 251, 252, 128}});
    // The highest bit is the leftmost pixel: 0xa5 is 10100101, and 1 becomes 255.
    cases.push_back({"gray1", {8, 1, 1, PNG_COLOR_TYPE_GRAY, {0xa5}},
                     {255, 255, 255, 255, 0, 0, 0, 255, 255, 255, 255, 255, 0, 0, 0, 255,
                      0, 0, 0, 255, 255, 255, 255, 255, 0, 0, 0, 255, 255, 255, 255, 255}});
    // 0x1b holds the values 0, 1, 2, 3, and each step is worth 255 / 3 = 85.
    cases.push_back({"gray2", {4, 1, 2, PNG_COLOR_TYPE_GRAY, {0x1b}},
                     {0, 0, 0, 255, 85, 85, 85, 255, 170, 170, 170, 255, 255, 255, 255, 255}});
    // Four-bit values scale by 255 / 15 = 17, so 3 gives 51 and 12 gives 204.
    cases.push_back({"gray4", {2, 1, 4, PNG_COLOR_TYPE_GRAY, {0x3c}},
                     {51, 51, 51, 255, 204, 204, 204, 255}});
    cases.push_back({"gray8", {3, 1, 8, PNG_COLOR_TYPE_GRAY, {0, 77, 255}},
                     {0, 0, 0, 255, 77, 77, 77, 255, 255, 255, 255, 255}});
    cases.push_back({"gray8_alpha", {2, 1, 8, PNG_COLOR_TYPE_GRAY_ALPHA, {5, 6, 250, 0}},
                     {5, 5, 5, 6, 250, 250, 250, 0}});
    // Pixels equal to the key get alpha 0 but keep their gray value of 7.
    PngSpec grayKey{3, 1, 8, PNG_COLOR_TYPE_GRAY, {7, 8, 7}};
    grayKey.hasTransparentColor = true;
    grayKey.transparentColor.gray = 7;
    cases.push_back({"gray8_transparent_value", grayKey,
                     {7, 7, 7, 0, 8, 8, 8, 255, 7, 7, 7, 0}});
    // Two indexes per byte, high half first: 0, 1, 2, 3, 4. The last half byte only fills the row.
    PngSpec palette{5, 1, 4, PNG_COLOR_TYPE_PALETTE, {0x01, 0x23, 0x40}};
    palette.palette = {{0, 0, 0}, {255, 10, 20}, {1, 2, 3}, {90, 91, 92}, {33, 66, 99}};
    palette.paletteAlpha = {255, 128, 0};  // entries past the list are opaque
    cases.push_back({"palette4_with_alpha", palette,
                     {0, 0, 0, 255, 255, 10, 20, 128, 1, 2, 3, 0, 90, 91, 92, 255, 33, 66, 99, 255}});
    PngSpec palette8{2, 1, 8, PNG_COLOR_TYPE_PALETTE, {1, 0}};
    palette8.palette = {{12, 34, 56}, {200, 100, 50}};
    cases.push_back({"palette8", palette8, {200, 100, 50, 255, 12, 34, 56, 255}});
    // 16-bit values are rounded to the nearest 8-bit one: 0x12f0 is 18.86.
    cases.push_back({"rgb16",
                     {2, 1, 16, PNG_COLOR_TYPE_RGB,
                      {0x00, 0x00, 0xff, 0xff, 0x12, 0xf0, 0x80, 0x80, 0x01, 0x00, 0xfe, 0xff}},
                     {0, 255, 19, 255, 128, 1, 254, 255}});
    // A 16-bit value v becomes v / 257, rounded: 0x5678 is 22136, which gives 86.13 and so 0x56.
    cases.push_back({"rgba16",
                     {1, 1, 16, PNG_COLOR_TYPE_RGB_ALPHA, {0x12, 0x34, 0x56, 0x78, 0x9a, 0xbc, 0x7f, 0x7f}},
                     {0x12, 0x56, 0x9a, 0x7f}});
    // 0x4010 / 257 is 63.81, which rounds up to 64.
    cases.push_back({"gray16", {2, 1, 16, PNG_COLOR_TYPE_GRAY, {0xff, 0xff, 0x40, 0x10}},
                     {255, 255, 255, 255, 64, 64, 64, 255}});
    cases.push_back({"gray16_alpha", {1, 1, 16, PNG_COLOR_TYPE_GRAY_ALPHA, {0x20, 0x00, 0xff, 0xff}},
                     {32, 32, 32, 255}});
    return cases;
}

TEST(DecodePng, EveryFormGivesRgba8WithTheStoredValues) {
    for (const FormCase& form : FormCases()) {
        SCOPED_TRACE(form.name);
        const RgbaImage image = Decode(Encode(form.spec));
        EXPECT_EQ(image.width, form.spec.width);
        EXPECT_EQ(image.height, form.spec.height);
        EXPECT_EQ(image.pixels, form.pixels);
    }
}

// A 9x7 picture (not a multiple of Adam7's 8x8 block) with a value of its own
// in every channel of every pixel.
PngSpec Gradient(int colorType, bool interlaced) {
    const int channels = colorType == PNG_COLOR_TYPE_RGB_ALPHA ? 4 : 3;
    PngSpec spec{9, 7, 8, colorType, {}};
    spec.interlaced = interlaced;
    for (int y = 0; y < spec.height; ++y) {
        for (int x = 0; x < spec.width; ++x) {
            for (int c = 0; c < channels; ++c) {
                // The largest value is 6 * 29 + 8 * 7 + 3 * 3 = 239, so the cast never wraps and
                // the test can compare with the plain sum.
                spec.rows.push_back(static_cast<unsigned char>(y * 29 + x * 7 + c * 3));
            }
        }
    }
    return spec;
}

TEST(DecodePng, InterlacedImagesComeOutWhole) {
    for (int colorType : {PNG_COLOR_TYPE_RGB, PNG_COLOR_TYPE_RGB_ALPHA}) {
        SCOPED_TRACE(colorType);
        const RgbaImage plain = Decode(Encode(Gradient(colorType, false)));
        const RgbaImage interlaced = Decode(Encode(Gradient(colorType, true)));
        ASSERT_EQ(interlaced.width, 9);
        ASSERT_EQ(interlaced.height, 7);
        EXPECT_EQ(interlaced.pixels, plain.pixels);
        // the last pixel: row 6, column 8
        EXPECT_EQ(interlaced.pixels[(6 * 9 + 8) * 4 + 0], 6 * 29 + 8 * 7);
        EXPECT_EQ(interlaced.pixels[(6 * 9 + 8) * 4 + 2], 6 * 29 + 8 * 7 + 6);
    }
}

TEST(DecodePng, GammaAndSrgbChunksChangeNothing) {
    PngSpec withGamma = SmallRgb();
    withGamma.gamma = 1.0;
    PngSpec withSmallGamma = SmallRgb();
    withSmallGamma.gamma = 0.2;
    PngSpec withSrgb = SmallRgb();
    withSrgb.srgb = true;
    // libpng corrects gamma in the palette entries rather than in the rows, so palette images need
    // a case of their own.
    PngSpec paletteWithGamma{2, 1, 8, PNG_COLOR_TYPE_PALETTE, {0, 1}};
    paletteWithGamma.palette = {{100, 150, 200}, {3, 4, 5}};
    paletteWithGamma.gamma = 1.0;
    for (const PngSpec& spec : {withGamma, withSmallGamma, withSrgb}) {
        SCOPED_TRACE(spec.gamma);
        EXPECT_EQ(Decode(Encode(spec)).pixels, smallRgbPixels);
    }
    EXPECT_EQ(Decode(Encode(paletteWithGamma)).pixels,
              (Bytes{100, 150, 200, 255, 3, 4, 5, 255}));
}

TEST(DecodePng, EveryShortenedFileIsRefused) {
    const Bytes whole = Encode(SmallRgb());
    for (std::size_t size = 0; size < whole.size(); ++size) {
        SCOPED_TRACE(size);
        EXPECT_TRUE(Refuses(Bytes(whole.begin(), whole.begin() + static_cast<long>(size))));
    }
    RgbaImage image;
    // An empty vector's data pointer may or may not be null, so both forms of empty input are
    // tried directly.
    EXPECT_FALSE(DecodePng(nullptr, 0, image));
    EXPECT_FALSE(DecodePng(whole.data(), 0, image));
}

TEST(DecodePng, BytesAfterTheEndAreIgnored) {
    Bytes png = Encode(SmallRgb());
    png.insert(png.end(), {1, 2, 3, 4, 5});
    EXPECT_EQ(Decode(png).pixels, smallRgbPixels);
}

TEST(DecodePng, DamagedFilesAreRefused) {
    const Bytes whole = Encode(SmallRgb());
    PngSpec withGamma = SmallRgb();
    withGamma.gamma = 1.0;
    const Bytes wholeWithGamma = Encode(withGamma);

    Bytes badSignature = whole;
    badSignature[1] = 'Q';
    EXPECT_TRUE(Refuses(badSignature));

    Bytes badIhdrCrc = whole;
    // Changes the first data byte, the top byte of the width, and leaves the old checksum in
    // place.
    badIhdrCrc[FindChunk(whole, "IHDR") + 8] ^= 0x01;
    EXPECT_TRUE(Refuses(badIhdrCrc));

    Bytes badIdatCrc = whole;
    // Offset 10 passes the 8 bytes of length and type and the 2-byte zlib header, so the flipped
    // bit lies in the compressed data.
    badIdatCrc[FindChunk(whole, "IDAT") + 10] ^= 0x40;
    EXPECT_TRUE(Refuses(badIdatCrc));

    Bytes badGammaCrc = wholeWithGamma;
    // By default libpng only warns about a bad checksum in an optional chunk such as gAMA, so this
    // refusal is stricter than its default.
    badGammaCrc[FindChunk(wholeWithGamma, "gAMA") + 9] ^= 0x01;
    EXPECT_TRUE(Refuses(badGammaCrc));

    // Compressed data that is wrong though its chunk's checksum is right.
    Bytes badDeflate = whole;
    const std::size_t idat = FindChunk(whole, "IDAT");
    // The zlib header stays intact. The first 0xff after it announces a deflate block of the
    // reserved type, which is invalid.
    for (std::size_t i = idat + 10; i < idat + 8 + GetBigEndian(whole, idat); ++i) {
        badDeflate[i] = 0xff;
    }
    // With the checksum made right again, only the decompression can reject the file.
    FixCrc(badDeflate, idat);
    EXPECT_TRUE(Refuses(badDeflate));

    // All pixel data is still there; just the closing chunk is gone.
    Bytes noEnd(whole.begin(), whole.begin() + static_cast<long>(FindChunk(whole, "IEND")));
    EXPECT_TRUE(Refuses(noEnd));

    Bytes noise = whole;
    // The signature is kept so that the chunk parser has to reject the rest. The first length
    // field starts with 21, far more bytes than the file has.
    for (std::size_t i = 8; i < noise.size(); ++i) {
        noise[i] = static_cast<unsigned char>(i * 97 + 13);
    }
    EXPECT_TRUE(Refuses(noise));
}

TEST(DecodePng, ImpossibleDimensionsAreRefused) {
    const Bytes whole = Encode(SmallRgb());
    const std::size_t ihdr = FindChunk(whole, "IHDR");
    struct Dimensions {
        uint32_t width;
        uint32_t height;
    };
    // Zero is not allowed on either side, and PNG limits both to 2^31 - 1, which 0x80000000 just
    // exceeds.
    for (Dimensions d : {Dimensions{0, 2}, Dimensions{3, 0}, Dimensions{0x80000000u, 2},
                         Dimensions{2, 0xffffffffu}}) {
        SCOPED_TRACE(std::to_string(d.width) + "x" + std::to_string(d.height));
        Bytes png = whole;
        PutBigEndian(png, ihdr + 8, d.width);
        PutBigEndian(png, ihdr + 12, d.height);
        // Without this the checksum would reject the file before its dimensions mattered.
        FixCrc(png, ihdr);
        EXPECT_TRUE(Refuses(png));
    }
}

// A black 1-bit image: a few kilobytes for millions of pixels.
Bytes BlackImage(int width, int height) {
    // Rounds up to whole bytes: 16385 pixels need 2049.
    const std::size_t rowBytes = (static_cast<std::size_t>(width) + 7) / 8;
    return Encode({width, height, 1, PNG_COLOR_TYPE_GRAY, Bytes(rowBytes * height, 0)});
}

// Whole, valid files up to 16384 pixels a side and 16 Mi pixels in all
// decode; beyond that they are refused rather than taking the memory.
TEST(DecodePng, HugeImagesAreRefused) {
    struct Limit {
        int width;
        int height;
        bool decodes;
    };
    // 4096 x 4096 is exactly 16 Mi pixels. 16384 x 1025 keeps to the side limit and breaks only
    // the total, while 16385 x 1 breaks only the side limit.
    for (Limit limit : {Limit{16384, 1, true}, Limit{1, 16384, true}, Limit{16385, 1, false},
                        Limit{1, 16385, false}, Limit{4096, 4096, true}, Limit{4097, 4097, false},
                        Limit{16384, 1025, false}}) {
        SCOPED_TRACE(std::to_string(limit.width) + "x" + std::to_string(limit.height));
        const Bytes png = BlackImage(limit.width, limit.height);
        if (limit.decodes) {
            const RgbaImage image = Decode(png);
            EXPECT_EQ(image.width, limit.width);
            EXPECT_EQ(image.height, limit.height);
            EXPECT_EQ(image.pixels.size(), static_cast<std::size_t>(limit.width) * limit.height * 4);
            // The last byte is the alpha of the last pixel, so the output was filled to its end.
            EXPECT_EQ(image.pixels.back(), 255);
        } else {
            EXPECT_TRUE(Refuses(png));
        }
    }
}

}  // namespace
