// What the end-to-end scripts cannot see for themselves:
//
//   e2e_probe picture SHOT.png   what a screenshot shows, as NAME=VALUE lines
//   e2e_probe sound RAW OFFSET   loudness of the mixed sound from byte OFFSET on
//   e2e_probe close WINDOW       asks a window to close, as a window manager does
//
// The picture is classified by colour. Streaks are pure green (0, v, 0) or
// pink (v, v*125/190, v*149/190); the Play icon is green with some red and
// blue in it (its fill and glow); every other icon has a hue of its own.
#include "png_image.h"

#include <X11/Xlib.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

struct Rgb {
    int r;
    int g;
    int b;
};

bool IsPlayIcon(Rgb p) {
    return p.g >= 100 && p.b >= 12 && p.g > 2 * p.r && p.g > 2 * p.b;
}

bool IsGreenStreak(Rgb p) {
    return p.g >= 24 && p.r <= 10 && p.b <= 10;
}

bool IsPinkStreak(Rgb p) {
    if (p.r < 24 || p.r < p.g || p.r < p.b) {
        return false;
    }
    const double tolerance = 10.0 + 0.05 * p.r;
    return std::fabs(p.g - p.r * 125.0 / 190.0) <= tolerance &&
           std::fabs(p.b - p.r * 149.0 / 190.0) <= tolerance;
}

// Bright enough to be part of an icon and not a streak's colour.
bool IsCreature(Rgb p) {
    const int brightest = std::max({p.r, p.g, p.b});
    return brightest >= 64 && !IsGreenStreak(p) && !IsPinkStreak(p);
}

struct Blob {
    long area = 0;
    double sumX = 0.0;
    double sumY = 0.0;
};

// The 8-connected areas of Play-icon pixels of at least minArea pixels.
std::vector<Blob> PlayIcons(const RgbaImage& image, const std::vector<Rgb>& pixels, long minArea) {
    std::vector<char> seen(pixels.size(), 0);
    std::vector<Blob> blobs;
    std::vector<int> stack;
    for (int start = 0; start < static_cast<int>(pixels.size()); ++start) {
        if (seen[start] || !IsPlayIcon(pixels[start])) {
            continue;
        }
        Blob blob;
        seen[start] = 1;
        stack.push_back(start);
        while (!stack.empty()) {
            const int at = stack.back();
            stack.pop_back();
            const int x = at % image.width;
            const int y = at / image.width;
            ++blob.area;
            blob.sumX += x;
            blob.sumY += y;
            for (int dy = -1; dy <= 1; ++dy) {
                for (int dx = -1; dx <= 1; ++dx) {
                    const int nx = x + dx;
                    const int ny = y + dy;
                    if (nx < 0 || ny < 0 || nx >= image.width || ny >= image.height) {
                        continue;
                    }
                    const int next = ny * image.width + nx;
                    if (!seen[next] && IsPlayIcon(pixels[next])) {
                        seen[next] = 1;
                        stack.push_back(next);
                    }
                }
            }
        }
        if (blob.area >= minArea) {
            blobs.push_back(blob);
        }
    }
    return blobs;
}

std::string ReadAll(const char* path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

int Picture(const char* path) {
    const std::string bytes = ReadAll(path);
    RgbaImage image;
    if (!DecodePng(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), image)) {
        std::fprintf(stderr, "e2e_probe: %s is no PNG\n", path);
        return 1;
    }
    std::vector<Rgb> pixels;
    long green = 0;
    long pink = 0;
    long creature = 0;
    long lit = 0;
    for (std::size_t i = 0; i + 3 < image.pixels.size(); i += 4) {
        const Rgb p{image.pixels[i], image.pixels[i + 1], image.pixels[i + 2]};
        pixels.push_back(p);
        green += IsGreenStreak(p);
        pink += IsPinkStreak(p);
        creature += IsCreature(p);
        lit += std::max({p.r, p.g, p.b}) > 8;
    }
    const std::vector<Blob> icons = PlayIcons(image, pixels, 40);
    std::printf("width=%d\nheight=%d\nlit=%ld\ngreen_streak=%ld\npink_streak=%ld\ncreature=%ld\nplay_icons=%zu\n",
                image.width, image.height, lit, green, pink, creature, icons.size());
    for (std::size_t i = 0; i < icons.size(); ++i) {
        std::printf("play_icon_%zu=%d,%d,%ld\n", i, static_cast<int>(icons[i].sumX / icons[i].area),
                    static_cast<int>(icons[i].sumY / icons[i].area), icons[i].area);
    }
    return 0;
}

// The program mixes to 32-bit float stereo; SDL's disk driver writes it as it is.
int Sound(const char* path, long offset) {
    const std::string bytes = ReadAll(path);
    const std::size_t frameBytes = 2 * sizeof(float);
    std::size_t at = static_cast<std::size_t>(std::max(0L, offset));
    at -= at % frameBytes;
    double energy[2] = {0.0, 0.0};
    double peak = 0.0;
    std::size_t frames = 0;
    for (; at + frameBytes <= bytes.size(); at += frameBytes, ++frames) {
        float samples[2];
        std::memcpy(samples, bytes.data() + at, frameBytes);
        for (int c = 0; c < 2; ++c) {
            energy[c] += static_cast<double>(samples[c]) * samples[c];
            peak = std::max(peak, std::fabs(static_cast<double>(samples[c])));
        }
    }
    const double n = frames > 0 ? static_cast<double>(frames) : 1.0;
    std::printf("frames=%zu\npeak=%.6f\nleft_rms=%.6f\nright_rms=%.6f\n", frames, peak,
                std::sqrt(energy[0] / n), std::sqrt(energy[1] / n));
    return 0;
}

int Close(const char* windowText) {
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        std::fprintf(stderr, "e2e_probe: no display\n");
        return 1;
    }
    const Window window = std::strtoul(windowText, nullptr, 0);
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    const Status sent = XSendEvent(display, window, False, NoEventMask, &event);
    XSync(display, False);
    XCloseDisplay(display);
    return sent != 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string command = argc > 1 ? argv[1] : "";
    if (command == "picture" && argc == 3) {
        return Picture(argv[2]);
    }
    if (command == "sound" && argc == 4) {
        return Sound(argv[2], std::atol(argv[3]));
    }
    if (command == "close" && argc == 3) {
        return Close(argv[2]);
    }
    std::fprintf(stderr, "usage: e2e_probe picture SHOT.png | sound RAW OFFSET | close WINDOW\n");
    return 2;
}
