#include "program_icon.h"

#include "shapes.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace {

// The picture is laid out on a 256 x 256 grid, whatever size it is drawn at.
constexpr double gridSize = 256.0;

struct Paint {
    bool hit;
    Rgb colour;
};

Rgb Grey(double level, double blueShift) {
    return {level, level, level + blueShift};
}

Rgb Mix(Rgb a, Rgb b, double t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

// A number in -1..1 that looks random for each whole k, the same everywhere.
double Grain(int k) {
    std::uint32_t h = static_cast<std::uint32_t>(k) * 2654435761u;
    h ^= h >> 15;
    h *= 2246822519u;
    h ^= h >> 13;
    return static_cast<double>(h & 0xffffu) / 32767.5 - 1.0;
}

// Polished metal across a bar that runs up and down the picture: darker at
// its sides, a bright streak a little left of its middle. across is -1 at
// the left side and 1 at the right.
Rgb Silver(double across) {
    double body = 1.0 - across * across;
    double streak = std::max(0.0, 1.0 - ((across + 0.3) / 0.28) * ((across + 0.3) / 0.28));
    return Grey(std::min(250.0, 118.0 + 92.0 * body + 60.0 * streak), 6.0);
}

// A darker outline inside a shape's boundary keeps its edge visible on any
// background and at the small sizes.
Rgb Outlined(Rgb colour, double distance, double pixel) {
    return distance > -(0.5 * pixel + 0.6) ? Mix(colour, Grey(70.0, 6.0), 0.7) : colour;
}

Paint Fork(Vec2 p, double pixel) {
    const double axis = 44.0;
    double handle = CapsuleDistance(p, {axis, 134.0}, {axis, 226.0}, 8.0);
    double neck = CapsuleDistance(p, {axis, 96.0}, {axis, 136.0}, 4.5);
    double head = SignedDistance(ConvexPolygon{{{27.0, 66.0}, {61.0, 66.0}, {57.0, 88.0}, {48.0, 100.0}, {40.0, 100.0}, {31.0, 88.0}}}, p);
    double tines = 1e300;
    for (double x : {30.2, 38.8, 49.2, 57.8}) {
        tines = std::min(tines, CapsuleDistance(p, {x, 26.0}, {x, 72.0}, 3.2));
    }
    double d = std::min({handle, neck, head, tines});
    if (d > 0.0) {
        return {false, {}};
    }
    double halfWidth = handle <= 0.0 ? 8.0 : (neck <= 0.0 ? 4.5 : (head <= 0.0 ? 17.0 : 3.2));
    double centre = axis;
    if (tines <= 0.0 && head > 0.0) {
        centre = p.x < 34.5 ? 30.2 : (p.x < 44.0 ? 38.8 : (p.x < 53.5 ? 49.2 : 57.8));
    }
    return {true, Outlined(Silver(std::clamp((p.x - centre) / halfWidth, -1.0, 1.0)), d, pixel)};
}

Paint Knife(Vec2 p, double pixel) {
    const double axis = 213.0;
    // The blade's cutting edge faces the player on the left; its back is
    // straight and its tip rounds off toward the edge.
    double blade = SignedDistance(ConvexPolygon{{{203.5, 126.0}, {203.5, 50.0}, {206.0, 36.0}, {211.0, 26.0},
                                                 {216.0, 22.0}, {221.5, 22.0}, {221.5, 126.0}}},
                                  p);
    double bolster = RoundedBoxDistance(p, 202.0, 122.0, 224.0, 138.0, 4.0);
    double handle = CapsuleDistance(p, {axis, 138.0}, {axis, 226.0}, 8.0);
    double d = std::min({blade, bolster, handle});
    if (d > 0.0) {
        return {false, {}};
    }
    double halfWidth = handle <= 0.0 && bolster > 0.0 ? 8.0 : 11.0;
    double centre = blade <= 0.0 ? 212.5 : axis;
    Rgb colour = Silver(std::clamp((p.x - centre) / halfWidth, -1.0, 1.0));
    if (blade <= 0.0 && bolster > 0.0) {
        colour = Mix(colour, Grey(235.0, 4.0), 0.25);  // the blade is brighter steel
    }
    return {true, Outlined(colour, d, pixel)};
}

// The note's own shape: head, stem and a curling flag.
double NoteDistance(Vec2 p) {
    double head = EllipseDistance(p, {118.5, 198.0}, 0.9063, -0.4226, 11.5, 8.0);
    double stem = RoundedBoxDistance(p, 126.0, 146.0, 130.5, 197.0, 1.2);
    double flag = 1e300;
    const Vec2 path[] = {{128.5, 148.0}, {136.0, 154.0}, {143.0, 162.0}, {146.5, 172.0}, {144.5, 182.0}, {139.5, 190.0}};
    const double radius[] = {3.6, 3.4, 3.0, 2.6, 2.1, 1.6};
    for (int i = 0; i + 1 < 6; ++i) {
        flag = std::min(flag, CapsuleDistance(p, path[i], path[i + 1], radius[i + 1]));
    }
    return std::min({head, stem, flag});
}

Paint Player(Vec2 p, double pixel) {
    double panel = RoundedBoxDistance(p, 78.0, 20.0, 178.0, 236.0, 22.0);
    if (panel > 0.0) {
        return {false, {}};
    }

    double screen = RoundedBoxDistance(p, 90.0, 134.0, 166.0, 224.0, 9.0);
    if (screen <= 0.0) {
        double note = NoteDistance(p);
        if (note <= 0.0) {
            // Pale at its heart, full yellow toward its edge.
            return {true, Mix({255.0, 214.0, 40.0}, {255.0, 248.0, 178.0}, std::clamp(-note / 3.5, 0.0, 1.0))};
        }
        double falloff = std::max(0.0, 1.0 - note / 22.0);
        double glow = 0.8 * falloff * falloff;
        Rgb black{8.0, 8.0, 10.0};
        return {true, {black.r + (255.0 - black.r) * glow, black.g + (196.0 - black.g) * glow,
                       black.b + (30.0 - black.b) * glow}};
    }

    double dx = p.x - 128.0;
    double dy = p.y - 80.0;
    double r = std::sqrt(dx * dx + dy * dy);
    if (r <= 41.0) {
        if (r > 41.0 - 0.6 * pixel - 0.9) {
            return {true, Grey(96.0, 6.0)};
        }
        if (r <= 13.5) {
            return {true, r > 13.5 - 0.5 * pixel - 0.6 ? Grey(112.0, 6.0) : Grey(168.0 - 0.8 * dy, 6.0)};
        }
        // Brushed in circles: fine rings of slightly different brightness,
        // and a sheen that turns with the angle around the centre.
        double ux = dx / r;
        double uy = dy / r;
        double sheen = 0.5 + 0.5 * ((ux * ux - uy * uy) * 0.6 - 2.0 * ux * uy * 0.8);
        double rings = 9.0 * Grain(static_cast<int>(r * 2.5));
        return {true, Grey(std::clamp(142.0 + 96.0 * sheen * sheen + rings, 0.0, 255.0), 6.0)};
    }

    // The case: lighter at its rim, shading from top to bottom.
    Rgb body = Grey(70.0 - 24.0 * (p.y - 20.0) / 216.0, 6.0);
    if (panel > -0.7 * pixel - 1.2) {
        return {true, Grey(112.0, 6.0)};
    }
    return {true, body};
}

Paint PaintAt(Vec2 p, double pixel) {
    Paint paint = Player(p, pixel);
    if (!paint.hit) {
        paint = Fork(p, pixel);
    }
    if (!paint.hit) {
        paint = Knife(p, pixel);
    }
    return paint;
}

unsigned char ToLevel(double value) {
    return static_cast<unsigned char>(std::clamp(static_cast<int>(value + 0.5), 0, 255));
}

}  // namespace

Image DrawProgramIcon(int size) {
    Image image;
    image.width = size;
    image.height = size;
    image.channels = 4;
    image.pixels.assign(static_cast<std::size_t>(size) * size * 4, 0);
    // About a thousand samples across the whole picture at every size.
    int samples = std::max(4, 1024 / size);
    double pixel = gridSize / size;
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            int hits = 0;
            double r = 0.0;
            double g = 0.0;
            double b = 0.0;
            for (int sy = 0; sy < samples; ++sy) {
                for (int sx = 0; sx < samples; ++sx) {
                    Vec2 p{(x + (sx + 0.5) / samples) * pixel, (y + (sy + 0.5) / samples) * pixel};
                    Paint paint = PaintAt(p, pixel);
                    if (paint.hit) {
                        ++hits;
                        r += paint.colour.r;
                        g += paint.colour.g;
                        b += paint.colour.b;
                    }
                }
            }
            unsigned char* out = &image.pixels[(static_cast<std::size_t>(y) * size + x) * 4];
            if (hits > 0) {
                out[0] = ToLevel(r / hits);
                out[1] = ToLevel(g / hits);
                out[2] = ToLevel(b / hits);
                out[3] = ToLevel(255.0 * hits / (samples * samples));
            }
        }
    }
    return image;
}
