// What drawing one frame costs in the real layer. Sets up the library as the
// game does (bilinear filtering, the streak sheet 102 and then the icon sheet
// 101 from the embedded resources, the back buffer as the target) and draws
// frames as the game's drawing does: the clearing box, then every streak and
// then every creature, each with its own SelectBlendMode right before it.
//
// A frame is timed from its first drawing call to the return of ShowCanvas,
// which is PresentFrame without its wait for the 60 Hz tick: the picture is
// handed to the renderer and shown. The renderer may still be working on it
// then (an OpenGL driver queues the work), so each scene is also timed with a
// one-pixel read-back of the canvas after ShowCanvas, which returns only
// once the canvas has been drawn. The game's own per-frame logic is not timed
// here; only the real layer's drawing is.
//
// Runs on SDL's offscreen video and dummy audio drivers unless the
// environment names others (SDL_RENDER_DRIVER chooses the renderer).
#include <SDL.h>
#include <SDL_opengl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <numbers>
#include <random>
#include <string>
#include <vector>

#include "gamelib.h"
#include "screen.h"

namespace {

constexpr int warmUpFrames = 10;
constexpr int timedFrames = 300;

// One DrawImageRotated call with the strength selected before it.
struct Sprite {
    float x;
    float y;
    double scale;
    double angle;
    int handle;
    int strength;
    int transparent;
};

struct Scene {
    int streaks;
    int creatures;
    const char* note;
};

// The last scene is a Delete burst of 512 creatures: 30 streaks each.
constexpr Scene scenes[] = {
    {0, 0, "empty screen"},
    {150, 5, ""},
    {1000, 33, ""},
    {5000, 166, ""},
    {15360, 512, "Delete burst of 512 creatures"},
};

// Streaks first, then creatures, as the game draws them, at random spots,
// headings and strengths (a streak's life 5..150 in steps of 5, a creature's
// alpha 3..255 and size 0.8..1.4).
std::vector<Sprite> MakeSprites(const Scene& scene, const int streakImages[2],
                                const int iconImages[6], std::mt19937& generator) {
    std::uniform_real_distribution<float> x(0.0f, 800.0f);
    std::uniform_real_distribution<float> y(0.0f, 600.0f);
    std::uniform_real_distribution<float> heading(0.0f, static_cast<float>(2.0 * std::numbers::pi));
    std::uniform_real_distribution<float> size(0.8f, 1.4f);
    std::uniform_int_distribution<int> life(1, 30);
    std::uniform_int_distribution<int> alpha(3, 255);
    std::uniform_int_distribution<int> kind(0, 1);
    std::uniform_int_distribution<int> state(0, 5);
    std::vector<Sprite> sprites;
    for (int i = 0; i < scene.streaks; ++i) {
        sprites.push_back(
            Sprite{x(generator), y(generator), 1.0, heading(generator), streakImages[kind(generator)],
                   5 * life(generator), 0});
    }
    for (int i = 0; i < scene.creatures; ++i) {
        sprites.push_back(Sprite{x(generator), y(generator), size(generator), heading(generator),
                                 iconImages[state(generator)], alpha(generator), 1});
    }
    return sprites;
}

using Milliseconds = std::chrono::duration<double, std::milli>;

// The milliseconds one frame takes: in the drawing calls, and up to the
// picture shown and, with finished, until the renderer has drawn the canvas.
struct FrameTime {
    double calls;
    double total;
};

FrameTime DrawFrame(const std::vector<Sprite>& sprites, bool finished) {
    const auto start = std::chrono::steady_clock::now();
    SelectBlendMode(0, 0);
    DrawRectangle(0, 0, 800, 600, PackColor(0, 0, 0), 1);
    for (const Sprite& s : sprites) {
        SelectBlendMode(2, s.strength);
        DrawImageRotated(s.x, s.y, s.scale, s.angle, s.handle, s.transparent, 0);
    }
    const auto drawn = std::chrono::steady_clock::now();
    ShowCanvas();
    if (finished) {
        const SDL_Rect corner{0, 0, 1, 1};
        Uint32 pixel = 0;
        SDL_RenderReadPixels(screen.renderer, &corner, SDL_PIXELFORMAT_RGB888, &pixel, 4);
    }
    const auto end = std::chrono::steady_clock::now();
    return FrameTime{Milliseconds(drawn - start).count(), Milliseconds(end - start).count()};
}

struct Figures {
    double callsMean;
    double mean;
    double p95;
};

Figures TimeFrames(const std::vector<Sprite>& sprites, bool finished) {
    for (int i = 0; i < warmUpFrames; ++i) {
        DrawFrame(sprites, finished);
    }
    double callsSum = 0.0;
    double sum = 0.0;
    std::vector<double> totals;
    for (int i = 0; i < timedFrames; ++i) {
        const FrameTime t = DrawFrame(sprites, finished);
        callsSum += t.calls;
        sum += t.total;
        totals.push_back(t.total);
    }
    std::sort(totals.begin(), totals.end());
    return Figures{callsSum / timedFrames, sum / timedFrames, totals[timedFrames * 95 / 100]};
}

// The renderer, and for OpenGL the driver behind it (llvmpipe is Mesa's
// software rasteriser).
std::string RendererName() {
    SDL_RendererInfo info{};
    SDL_GetRendererInfo(screen.renderer, &info);
    std::string name = info.name;
    if (std::strcmp(info.name, "opengl") == 0) {
        using GetString = const GLubyte*(APIENTRY*)(GLenum);
        const auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
        const GLubyte* driver = getString != nullptr ? getString(GL_RENDERER) : nullptr;
        if (driver != nullptr) {
            name += std::string(" (") + reinterpret_cast<const char*>(driver) + ")";
        }
    }
    return name;
}

void PrintLoad(const char* when) {
    double load[3] = {0.0, 0.0, 0.0};
    if (getloadavg(load, 3) == 3) {
        std::printf("load average %s: %.2f %.2f %.2f (%ld processors)\n", when, load[0], load[1],
                    load[2], sysconf(_SC_NPROCESSORS_ONLN));
    }
}

}  // namespace

int main() {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    // A title of its own, so that a running game or test is not taken for a
    // second copy.
    SetWindowTitle(("BRIMBLET frame bench " + std::to_string(getpid())).c_str());
    if (SetScreenMode(800, 600, 16, 60) != 0 || InitializeLibrary() != 0) {
        std::fprintf(stderr, "frame_bench: the library cannot start: %s\n", SDL_GetError());
        return 1;
    }
    SetScalingFilter(1);
    int streakImages[2] = {0, 0};
    int iconImages[6] = {0, 0, 0, 0, 0, 0};
    const bool loaded = LoadImageCellsFromResource(102, "PNG", 2, 2, 1, 32, 32, streakImages) == 0 &&
                        LoadImageCellsFromResource(101, "PNG", 6, 6, 1, 64, 64, iconImages) == 0;
    SelectDrawTarget(-2);
    if (!loaded) {
        std::fprintf(stderr, "frame_bench: the image sheets do not load\n");
        ShutdownLibrary();
        return 1;
    }

    int windowWidth = 0;
    int windowHeight = 0;
    SDL_GetWindowSize(screen.window, &windowWidth, &windowHeight);
    std::printf("video driver %s, renderer %s, window %dx%d\n", SDL_GetCurrentVideoDriver(),
                RendererName().c_str(), windowWidth, windowHeight);
    std::printf("ms per frame, mean and 95th percentile over %d frames (a frame has 16.67 ms):\n"
                "  calls:    in the drawing calls, clearing box to last creature\n"
                "  shown:    from the clearing to the picture shown (PresentFrame without\n"
                "            its wait for the 60 Hz tick)\n"
                "  finished: the same, timed separately, with a one-pixel read-back of the\n"
                "            canvas after it, which waits until the renderer has drawn it\n",
                timedFrames);
    PrintLoad("before");
    std::printf("%7s %9s | %6s | %6s %6s | %8s %6s |\n", "streaks", "creatures", "calls", "shown",
                "p95", "finished", "p95");
    std::mt19937 generator(2024);
    for (const Scene& scene : scenes) {
        const std::vector<Sprite> sprites = MakeSprites(scene, streakImages, iconImages, generator);
        const Figures shown = TimeFrames(sprites, false);
        const Figures finished = TimeFrames(sprites, true);
        std::printf("%7d %9d | %6.2f | %6.2f %6.2f | %8.2f %6.2f | %s\n", scene.streaks,
                    scene.creatures, shown.callsMean, shown.mean, shown.p95, finished.mean,
                    finished.p95, scene.note);
    }
    PrintLoad("after");
    ShutdownLibrary();
    return 0;
}
