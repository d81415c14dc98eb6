// LoadImageCellsFromResource and SetScalingFilter.
#include "image_cells.h"

#include <algorithm>
#include <cstddef>
#include <vector>

#include "embedded_resources.h"
#include "gamelib.h"
#include "png_image.h"
#include "screen.h"

namespace {

// Both textures hold the same picture and belong to the entry in images.sheets. The cells cut from
// it only copy the two pointers, so sheets and cells have to be dropped together.
struct Sheet {
    SDL_Texture* opaque;
    SDL_Texture* keyed;
};

struct ImageTable {
    std::vector<Sheet> sheets;
    std::vector<ImageCell> cells;  // the handle firstHandle + i names cells[i]
    int firstHandle = 1;           // 0 is the game's "no image yet"
    // Kept here so that sheets loaded after a call of SetScalingFilter get the chosen filter too.
    SDL_ScaleMode scaleMode = SDL_ScaleModeNearest;
};

ImageTable images;

SDL_Texture* CreateSheetTexture(const RgbaImage& image) {
    SDL_Texture* texture = SDL_CreateTexture(screen.renderer, SDL_PIXELFORMAT_RGBA32,
                                             SDL_TEXTUREACCESS_STATIC, image.width, image.height);
    if (texture == nullptr) {
        return nullptr;
    }
    // The pixels are four bytes each with no padding between rows, hence a pitch of width * 4.
    if (SDL_UpdateTexture(texture, nullptr, image.pixels.data(), image.width * 4) != 0) {
        SDL_DestroyTexture(texture);
        return nullptr;
    }
    SDL_SetTextureScaleMode(texture, images.scaleMode);
    return texture;
}

void DestroySheet(const Sheet& sheet) {
    SDL_DestroyTexture(sheet.opaque);
    SDL_DestroyTexture(sheet.keyed);
}

// Both textures, or neither: the opaque one ignores the file's alpha, the
// keyed one makes exactly the black pixels transparent.
bool CreateSheet(RgbaImage& image, Sheet& sheet) {
    const std::size_t pixelCount = image.pixels.size() / 4;
    for (std::size_t i = 0; i < pixelCount; ++i) {
        image.pixels[i * 4 + 3] = 255;
    }
    // The upload has to come before the next loop, which clears alpha in the same pixel buffer.
    // The image is left in its keyed form, which does not matter to FindLitPart, as it reads only
    // the colours.
    sheet.opaque = CreateSheetTexture(image);
    for (std::size_t i = 0; i < pixelCount; ++i) {
        const unsigned char* p = &image.pixels[i * 4];
        if (p[0] == 0 && p[1] == 0 && p[2] == 0) {
            image.pixels[i * 4 + 3] = 0;
        }
    }
    sheet.keyed = CreateSheetTexture(image);
    if (sheet.opaque == nullptr || sheet.keyed == nullptr) {
        DestroySheet(sheet);
        return false;
    }
    return true;
}

// Outside this box bilinear sampling reads only black; see ImageCell::lit.
SDL_Rect FindLitPart(const RgbaImage& image, const SDL_Rect& cell) {
    // The box starts inside out, so the first lit pixel sets all four sides; in a wholly black
    // cell right stays below left.
    int left = cell.x + cell.w;
    int right = cell.x - 1;
    int top = cell.y + cell.h;
    int bottom = cell.y - 1;
    for (int y = cell.y; y < cell.y + cell.h; ++y) {
        const unsigned char* row = &image.pixels[(static_cast<std::size_t>(y) * image.width + cell.x) * 4];
        for (int x = cell.x; x < cell.x + cell.w; ++x, row += 4) {
            if ((row[0] | row[1] | row[2]) != 0) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
        }
    }
    if (right < left) {
        return SDL_Rect{cell.x, cell.y, 0, 0};
    }
    // For a cell with x 32 and width 32 whose lit columns are 40 to 50, this gives 39 to 51, a
    // width of 13. A lit column 32 has no room to grow and stays the left edge.
    left = std::max(left - 1, cell.x);
    top = std::max(top - 1, cell.y);
    right = std::min(right + 1, cell.x + cell.w - 1);
    bottom = std::min(bottom + 1, cell.y + cell.h - 1);
    return SDL_Rect{left, top, right - left + 1, bottom - top + 1};
}

bool ValidCut(int count, int across, int down, int width, int height) {
    // The grid may have more places than count, but not fewer. The product is widened because two
    // large ints could overflow.
    return count > 0 && across > 0 && down > 0 && width > 0 && height > 0 &&
           static_cast<long long>(across) * down >= count;
}

}  // namespace

int LoadImageCellsFromResource(int id, const char* type, int count, int across, int down,
                               int width, int height, int* handles) {
    if (screen.renderer == nullptr || handles == nullptr ||
        !ValidCut(count, across, down, width, height)) {
        return -1;
    }
    const EmbeddedResource* resource = FindEmbeddedResource(id, type);
    RgbaImage image;
    if (resource == nullptr || !DecodePng(resource->bytes, resource->size, image)) {
        return -1;
    }
    // Only the cells asked for have to lie within the image.
    const int rows = (count - 1) / across + 1;
    // With count 10 and across 4 this makes 3 rows of 4 columns; with count 3 and across 8, one
    // row of 3.
    const int columns = std::min(count, across);
    if (static_cast<long long>(columns) * width > image.width ||
        static_cast<long long>(rows) * height > image.height) {
        return -1;
    }
    Sheet sheet{};
    if (!CreateSheet(image, sheet)) {
        return -1;
    }
    // Nothing can be refused from here on, so a call that returns -1 has changed neither the table
    // nor the caller's handles.
    images.sheets.push_back(sheet);
    for (int i = 0; i < count; ++i) {
        // Cells are numbered row by row: with across 4 and cells of 32 by 32, cell 5 is at x 32, y
        // 32.
        const SDL_Rect source{i % across * width, i / across * height, width, height};
        // Taken before the push_back, while the size is still the new cell's index.
        handles[i] = images.firstHandle + static_cast<int>(images.cells.size());
        images.cells.push_back(ImageCell{sheet.opaque, sheet.keyed, source, FindLitPart(image, source)});
    }
    return 0;
}

int SetScalingFilter(int filter) {
    if (filter != 0 && filter != 1) {
        return -1;
    }
    images.scaleMode = filter == 1 ? SDL_ScaleModeLinear : SDL_ScaleModeNearest;
    for (const Sheet& sheet : images.sheets) {
        SDL_SetTextureScaleMode(sheet.opaque, images.scaleMode);
        SDL_SetTextureScaleMode(sheet.keyed, images.scaleMode);
    }
    return 0;
}

const ImageCell* FindImageCell(int handle) {
    // Widened first, since a very negative handle would overflow an int here.
    const long long index = static_cast<long long>(handle) - images.firstHandle;
    if (index < 0 || index >= static_cast<long long>(images.cells.size())) {
        return nullptr;
    }
    // The pointer goes into the vector, so it holds only until the next load or ReleaseImages.
    return &images.cells[static_cast<std::size_t>(index)];
}

void ReleaseImages() {
    for (const Sheet& sheet : images.sheets) {
        DestroySheet(sheet);
    }
    // Must run before the clear, which loses the size. After 5 cells firstHandle goes from 1 to 6,
    // and old handle 3 gives index -3, which FindImageCell turns down.
    images.firstHandle += static_cast<int>(images.cells.size());
    images.sheets.clear();
    images.cells.clear();
}
