// The window's life: SetWindowTitle, EnableLogFile, SetScreenMode,
// InitializeLibrary, ShutdownLibrary, and the showing of the canvas.
//
// The window covers the desktop in its own mode (the monitor's mode is never
// switched) and the 800x600 canvas is scaled to fit, letterboxed with black.
// Drawing goes through SDL's accelerated renderer, OpenGL where there is one
// (Mesa's llvmpipe on a machine without a GPU), with SDL's software renderer
// only as the last resort: it is several times slower.
#include <SDL.h>

#include <cstdlib>
#include <string>

#include "audio_device.h"
#include "drawing.h"
#include "frame_clock.h"
#include "gamelib.h"
#include "image_cells.h"
#include "messages.h"
#include "random.h"
#include "screen.h"
#include "single_instance.h"

Screen screen;

namespace {

std::string windowTitle;

// The program writes no file, but OpenGL drivers keep the shaders they
// compile in a cache on disk: Mesa's in ~/.cache/mesa_shader_cache, NVIDIA's
// in a folder of its own. Both take these switches from the environment when
// the renderer starts, so they are set before the video subsystem is. The
// renderer's few shaders compile in moments without a cache. A setting the
// user made is kept.
void KeepShaderCachesOffDisk() {
    setenv("MESA_SHADER_CACHE_DISABLE", "true", 0);
    setenv("__GL_SHADER_DISK_CACHE", "0", 0);
}

// The refresh rate of the display the window is on, 0 when unknown.
int DisplayRefreshRate(SDL_Window* window) {
    SDL_DisplayMode mode{};
    const int display = SDL_GetWindowDisplayIndex(window);
    if (display < 0 || SDL_GetCurrentDisplayMode(display, &mode) != 0) {
        return 0;
    }
    return mode.refresh_rate;
}

SDL_Renderer* CreateRenderer(SDL_Window* window) {
    // Environment variables of the same names still choose otherwise.
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, "opengl");
    SDL_SetHint(SDL_HINT_RENDER_BATCHING, "1");
    SDL_SetHint(SDL_HINT_RENDER_VSYNC, VsyncSuitsFrameClock(DisplayRefreshRate(window)) ? "1" : "0");
    SDL_Renderer* renderer =
        SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE);
    if (renderer == nullptr) {
        renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE | SDL_RENDERER_TARGETTEXTURE);
    }
    return renderer;
}

void CloseScreen() {
    if (screen.canvas != nullptr) {
        SDL_DestroyTexture(screen.canvas);
    }
    if (screen.renderer != nullptr) {
        SDL_DestroyRenderer(screen.renderer);
    }
    if (screen.window != nullptr) {
        SDL_DestroyWindow(screen.window);
    }
    screen = Screen{};
}

// The window is made as large as the desktop from the start: where no window
// manager carries out the full-screen request (a bare X server, Xvfb), SDL
// still takes the window for full-screen, and a smaller one would show only
// part of the picture.
bool OpenScreen() {
    SDL_Rect desktop{SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, kScreenWidth, kScreenHeight};
    SDL_GetDisplayBounds(0, &desktop);
    screen.window = SDL_CreateWindow(windowTitle.c_str(), desktop.x, desktop.y, desktop.w, desktop.h,
                                     SDL_WINDOW_FULLSCREEN_DESKTOP);
    if (screen.window == nullptr) {
        return false;
    }
    screen.renderer = CreateRenderer(screen.window);
    if (screen.renderer == nullptr ||
        SDL_RenderSetLogicalSize(screen.renderer, kScreenWidth, kScreenHeight) != 0) {
        return false;
    }
    screen.canvas = SDL_CreateTexture(screen.renderer, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_TARGET,
                                      kScreenWidth, kScreenHeight);
    if (screen.canvas == nullptr || SDL_SetRenderTarget(screen.renderer, screen.canvas) != 0) {
        return false;
    }
    SDL_SetTextureBlendMode(screen.canvas, SDL_BLENDMODE_NONE);
    SDL_SetTextureScaleMode(screen.canvas, SDL_ScaleModeLinear);
    SDL_SetRenderDrawBlendMode(screen.renderer, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(screen.renderer, 0, 0, 0, 255);
    SDL_RenderClear(screen.renderer);
    return true;
}

// Undoes a start-up that got as far as the video subsystem.
void AbandonStartUp() {
    CloseScreen();
    SDL_Quit();
    ReleaseSingleInstance();
}

}  // namespace

void ComposeCanvas() {
    SDL_SetRenderTarget(screen.renderer, nullptr);
    SDL_SetRenderDrawBlendMode(screen.renderer, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(screen.renderer, 0, 0, 0, 255);
    SDL_RenderClear(screen.renderer);
    SDL_RenderCopy(screen.renderer, screen.canvas, nullptr, nullptr);
    SDL_RenderFlush(screen.renderer);
}

void ShowComposedCanvas() {
    SDL_RenderPresent(screen.renderer);
    SDL_SetRenderTarget(screen.renderer, screen.canvas);
}

void ShowCanvas() {
    ComposeCanvas();
    ShowComposedCanvas();
}

int SetWindowTitle(const char* title) {
    if (title == nullptr) {
        return -1;
    }
    windowTitle = title;
    if (screen.window != nullptr) {
        SDL_SetWindowTitle(screen.window, title);
    }
    return 0;
}

int EnableLogFile(int) {
    return 0;
}

int SetScreenMode(int width, int height, int colorBits, int) {
    const bool gamePicture = width == kScreenWidth && height == kScreenHeight;
    return gamePicture && (colorBits == 16 || colorBits == 32) ? 0 : -1;
}

int InitializeLibrary() {
    if (screen.window != nullptr || !ClaimSingleInstance(windowTitle)) {
        return -1;
    }
    KeepShaderCachesOffDisk();
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        ReleaseSingleInstance();
        return -1;
    }
    if (!OpenScreen() || !OpenAudioDevice()) {
        AbandonStartUp();
        return -1;
    }
    SDL_ShowCursor(SDL_DISABLE);
    SeedRandom();
    ResetDrawTarget();
    ResetMessages();
    RestartFrameClock();
    ShowCanvas();
    return 0;
}

int ShutdownLibrary() {
    if (screen.window == nullptr) {
        return -1;
    }
    CloseAudioDevice();
    ReleaseImages();
    CloseScreen();
    SDL_Quit();
    ReleaseSingleInstance();
    return 0;
}
