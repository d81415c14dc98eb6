// SelectDrawTarget, SelectBlendMode, PackColor, DrawRectangle and
// DrawImageRotated, all drawing into the canvas.
//
// Additive drawing uses SDL's add mode with the strength as alpha: each
// pixel adds colour * strength / 255 and the frame buffer saturates. Black
// adds nothing, so additive draws need no transparency; only replacing draws
// with the transparent flag use the sheet whose black pixels are see-through.
#include "drawing.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

#include "gamelib.h"
#include "image_cells.h"
#include "screen.h"

namespace {

constexpr int kFrontScreen = -1;
constexpr int kBackBuffer = -2;
constexpr int kReplace = 0;
constexpr int kAdditive = 2;

struct DrawSettings {
    int target = kFrontScreen;
    int blendMode = kReplace;
    int strength = 0;
};

DrawSettings settings;

// What is drawn on the front screen is seen at once.
void ShowIfFront() {
    if (settings.target == kFrontScreen) {
        ShowCanvas();
    }
}

}  // namespace

void ResetDrawTarget() {
    settings.target = kFrontScreen;
}

int SelectDrawTarget(int target) {
    if (target != kFrontScreen && target != kBackBuffer) {
        return -1;
    }
    settings.target = target;
    return 0;
}

int SelectBlendMode(int mode, int strength) {
    if (mode != kReplace && mode != kAdditive) {
        return -1;
    }
    settings.blendMode = mode;
    settings.strength = std::clamp(strength, 0, 255);
    return 0;
}

int PackColor(int red, int green, int blue) {
    return std::clamp(red, 0, 255) << 16 | std::clamp(green, 0, 255) << 8 | std::clamp(blue, 0, 255);
}

int DrawRectangle(int left, int top, int right, int bottom, int color, int filled) {
    if (screen.renderer == nullptr) {
        return -1;
    }
    // One pixel beyond the canvas on every side is far enough: the edges of
    // an outline that lie off the screen stay off it, and the sizes below
    // cannot overflow.
    left = std::clamp(left, -1, kScreenWidth + 1);
    right = std::clamp(right, -1, kScreenWidth + 1);
    top = std::clamp(top, -1, kScreenHeight + 1);
    bottom = std::clamp(bottom, -1, kScreenHeight + 1);
    if (right <= left || bottom <= top) {
        return 0;
    }
    const bool additive = settings.blendMode == kAdditive;
    SDL_SetRenderDrawBlendMode(screen.renderer, additive ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(screen.renderer, color >> 16 & 255, color >> 8 & 255, color & 255,
                           additive ? settings.strength : 255);
    const SDL_Rect box{left, top, right - left, bottom - top};
    if (filled != 0) {
        SDL_RenderFillRect(screen.renderer, &box);
    } else {
        SDL_RenderDrawRect(screen.renderer, &box);
    }
    ShowIfFront();
    return 0;
}

int DrawImageRotated(float x, float y, double scale, double angle, int handle, int transparent,
                     int mirror) {
    const ImageCell* cell = FindImageCell(handle);
    if (screen.renderer == nullptr || cell == nullptr) {
        return -1;
    }
    // SDL's software renderer crashes on a box or angle that is not finite.
    if (!std::isfinite(x) || !std::isfinite(y) || !std::isfinite(scale) || !std::isfinite(angle)) {
        return -1;
    }
    // However the cell is turned, it lies within this circle about its
    // centre; a draw that cannot reach the canvas is not handed to the
    // renderer at all, which would otherwise scale and turn it in full.
    const double reach = std::hypot(cell->source.w / 2.0, cell->source.h / 2.0) * std::abs(scale);
    const double outsideX = std::max({0.0 - x, 0.0, x - static_cast<double>(kScreenWidth)});
    const double outsideY = std::max({0.0 - y, 0.0, y - static_cast<double>(kScreenHeight)});
    if (std::hypot(outsideX, outsideY) > reach) {
        return 0;
    }
    // A negative scale turns the cell half round, as the scaling of its
    // offsets does.
    if (scale < 0.0) {
        scale = -scale;
        angle += std::numbers::pi;
    }
    const SDL_Rect& source = cell->source;
    const double width = source.w * scale;
    const double height = source.h * scale;
    const double left = x - width / 2.0;
    const double top = y - height / 2.0;
    // A box beyond the range of the renderer's float coordinates has no
    // sensible picture.
    constexpr double kLargestFloat = std::numeric_limits<float>::max();
    if (std::max({width, height, std::abs(left), std::abs(top), std::abs(left + width),
                  std::abs(top + height)}) > kLargestFloat) {
        return -1;
    }
    // The renderer fills every pixel of the box it is given, black or not.
    // Where black adds nothing or is not drawn, only the part of the cell
    // that can show is handed over, placed where it lies in the whole cell.
    const bool blackIsDrawn = settings.blendMode == kReplace && transparent == 0;
    const SDL_Rect& part = blackIsDrawn ? source : cell->lit;
    if (part.w == 0 || part.h == 0) {
        return 0;
    }
    SDL_Texture* texture = cell->opaque;
    if (settings.blendMode == kAdditive) {
        SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_ADD);
        SDL_SetTextureAlphaMod(texture, static_cast<Uint8>(settings.strength));
    } else if (transparent != 0) {
        texture = cell->keyed;
        SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
        SDL_SetTextureAlphaMod(texture, 255);
    } else {
        SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_NONE);
    }
    // SDL mirrors the part within its own box and then turns that box about
    // the given point; so a mirrored part's box starts as far from the
    // cell's left edge as the part ends from its right edge. The point is
    // the cell's centre, measured from the box's top left corner.
    const int partLeft = mirror != 0 ? source.x + source.w - (part.x + part.w) : part.x - source.x;
    const int partTop = part.y - source.y;
    const double centreX = (source.w / 2.0 - partLeft) * scale;
    const double centreY = (source.h / 2.0 - partTop) * scale;
    const SDL_FRect box{static_cast<float>(x - centreX), static_cast<float>(y - centreY),
                        static_cast<float>(part.w * scale), static_cast<float>(part.h * scale)};
    const SDL_FPoint centre{static_cast<float>(centreX), static_cast<float>(centreY)};
    // SDL turns clockwise on the screen by degrees about that point; whole
    // turns are taken off first, so that large angles keep their precision.
    const double degrees = std::remainder(angle, 2.0 * std::numbers::pi) * (180.0 / std::numbers::pi);
    SDL_RenderCopyExF(screen.renderer, texture, &part, &box, degrees, &centre,
                      mirror != 0 ? SDL_FLIP_HORIZONTAL : SDL_FLIP_NONE);
    ShowIfFront();
    return 0;
}
