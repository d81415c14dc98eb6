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
    // A negative scale turns the cell half round, as the scaling of its
    // offsets does.
    if (scale < 0.0) {
        scale = -scale;
        angle += std::numbers::pi;
    }
    const double width = cell->source.w * scale;
    const double height = cell->source.h * scale;
    const SDL_FRect box{static_cast<float>(x - width / 2.0), static_cast<float>(y - height / 2.0),
                        static_cast<float>(width), static_cast<float>(height)};
    // SDL turns clockwise on the screen by degrees about the box's centre;
    // whole turns are taken off first, so that large angles keep their
    // precision.
    const double degrees = std::remainder(angle, 2.0 * std::numbers::pi) * (180.0 / std::numbers::pi);
    SDL_RenderCopyExF(screen.renderer, texture, &cell->source, &box, degrees, nullptr,
                      mirror != 0 ? SDL_FLIP_HORIZONTAL : SDL_FLIP_NONE);
    ShowIfFront();
    return 0;
}
