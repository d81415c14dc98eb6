#include "sheets.h"

#include "shapes.h"

#include <algorithm>
#include <array>
#include <initializer_list>

namespace {

constexpr int cellSize = 64;
constexpr int cellCount = 6;
constexpr int samplesPerSide = 16;  // coverage is sampled on a 16x16 grid in each pixel

// A solid part of an icon: a convex polygon, or a disc when it has no corners.
struct IconPart {
    ConvexPolygon polygon;
    Disc disc;
};

struct IconDesign {
    std::vector<IconPart> parts;
    Rgb edgeFill;
    Rgb middleFill;
    Rgb glowHue;
};

IconPart Polygon(std::initializer_list<Vec2> corners) {
    return {ConvexPolygon{corners}, Disc{{0.0, 0.0}, 0.0}};
}

IconPart Round(Vec2 centre, double radius) {
    return {ConvexPolygon{}, Disc{centre, radius}};
}

double PartDistance(const IconPart& part, Vec2 p) {
    return part.polygon.corners.empty() ? SignedDistance(part.disc, p) : SignedDistance(part.polygon, p);
}

// In cell coordinates: pixel (x, y) covers x..x+1 across and y..y+1 down, and
// the cell's centre is (32, 32). The cell order is the creature states' order.
// An edge that stops inside a pixel leaves it partly covered; with the glow
// under its uncovered share such a pixel reaches half brightness from about
// a third covered, so the apexes reach a little into the next column and
// Eject's outline sits half a pixel off the grid on its left, right and
// bottom, which puts each icon's half-brightness extent where it belongs.
std::vector<IconDesign> Designs() {
    return {
        // Play: a triangle pointing right.
        {{Polygon({{22.5, 21.0}, {41.3, 32.0}, {22.5, 43.0}})},
         {40.0, 255.0, 73.0}, {54.0, 255.0, 97.0}, {31.0, 255.0, 58.0}},
        // Stop: a square.
        {{Polygon({{23.0, 23.0}, {41.0, 23.0}, {41.0, 41.0}, {23.0, 41.0}})},
         {42.0, 45.0, 255.0}, {57.0, 61.0, 255.0}, {31.0, 33.0, 255.0}},
        // StepPlay: two bars, then a triangle pointing right.
        {{Polygon({{19.0, 23.0}, {24.0, 23.0}, {24.0, 41.0}, {19.0, 41.0}}),
          Polygon({{26.0, 23.0}, {31.0, 23.0}, {31.0, 41.0}, {26.0, 41.0}}),
          Polygon({{34.0, 24.0}, {45.2, 32.0}, {34.0, 40.0}})},
         {117.0, 233.0, 255.0}, {143.0, 245.0, 255.0}, {95.0, 223.0, 255.0}},
        // FastForward: two triangles, the second standing at the first's apex.
        {{Polygon({{21.0, 23.0}, {32.0, 32.0}, {21.0, 41.0}}),
          Polygon({{32.0, 23.0}, {43.0, 32.0}, {32.0, 41.0}})},
         {241.0, 255.0, 67.0}, {248.0, 255.0, 83.0}, {235.0, 255.0, 53.0}},
        // Record: a disc.
        {{Round({32.5, 31.5}, 6.5)},
         {255.0, 32.0, 26.0}, {255.0, 38.0, 30.0}, {255.0, 23.0, 18.0}},
        // Eject: a triangle pointing up over a bar.
        {{Polygon({{32.0, 23.0}, {40.0, 33.5}, {24.0, 33.5}}),
          Polygon({{23.5, 36.0}, {40.5, 36.0}, {40.5, 41.5}, {23.5, 41.5}})},
         {255.0, 255.0, 255.0}, {255.0, 255.0, 255.0}, {255.0, 255.0, 255.0}},
    };
}

// Each part glows with its coverage blurred by this separable kernel
// (weights in 255ths, centre first, summing to 255 both ways), tinted with
// the glow hue. Beside a long straight edge of a thick part the kernel's
// tails leave 112, 89, 68, 50, 34, 22, 14, 8, 4, 2 and 1 of the hue's 255 at
// 1 to 11 pixels outside. The glow is weaker around corners and curves,
// parts close together add up, and nothing lies further than 11 pixels from
// the shape.
constexpr int glowRadius = 11;
constexpr std::array<int, glowRadius + 1> glowKernel = {31, 23, 21, 18, 16, 12, 8, 6, 4, 2, 1, 1};

using CellField = std::array<double, cellSize * cellSize>;

CellField Blur(const CellField& field) {
    CellField across{};
    CellField both{};
    for (int y = 0; y < cellSize; ++y) {
        for (int x = 0; x < cellSize; ++x) {
            double sum = 0.0;
            for (int k = -glowRadius; k <= glowRadius; ++k) {
                int from = x + k;
                if (from >= 0 && from < cellSize) {
                    sum += glowKernel[k < 0 ? -k : k] * field[y * cellSize + from];
                }
            }
            across[y * cellSize + x] = sum / 255.0;
        }
    }
    for (int y = 0; y < cellSize; ++y) {
        for (int x = 0; x < cellSize; ++x) {
            double sum = 0.0;
            for (int k = -glowRadius; k <= glowRadius; ++k) {
                int from = y + k;
                if (from >= 0 && from < cellSize) {
                    sum += glowKernel[k < 0 ? -k : k] * across[from * cellSize + x];
                }
            }
            both[y * cellSize + x] = sum / 255.0;
        }
    }
    return both;
}

// The field between pixel centres, interpolated bilinearly.
double Sample(const CellField& field, Vec2 p) {
    double fx = p.x - 0.5;
    double fy = p.y - 0.5;
    int x0 = static_cast<int>(fx);
    int y0 = static_cast<int>(fy);
    double tx = fx - x0;
    double ty = fy - y0;
    auto at = [&](int x, int y) { return field[y * cellSize + x]; };
    double top = at(x0, y0) + (at(x0 + 1, y0) - at(x0, y0)) * tx;
    double bottom = at(x0, y0 + 1) + (at(x0 + 1, y0 + 1) - at(x0, y0 + 1)) * tx;
    return top + (bottom - top) * ty;
}

// A point on the part's boundary where the glow should be as beside a long
// straight edge: the middle of its longest side, or the leftmost point of a
// disc.
Vec2 ReferenceEdgePoint(const IconPart& part) {
    const std::vector<Vec2>& c = part.polygon.corners;
    if (c.empty()) {
        return {part.disc.centre.x - part.disc.radius, part.disc.centre.y};
    }
    std::size_t longest = 0;
    double longestSquared = 0.0;
    for (std::size_t i = 0; i < c.size(); ++i) {
        const Vec2& a = c[i];
        const Vec2& b = c[(i + 1) % c.size()];
        double squared = (b.x - a.x) * (b.x - a.x) + (b.y - a.y) * (b.y - a.y);
        if (squared > longestSquared) {
            longest = i;
            longestSquared = squared;
        }
    }
    const Vec2& a = c[longest];
    const Vec2& b = c[(longest + 1) % c.size()];
    return {(a.x + b.x) * 0.5, (a.y + b.y) * 0.5};
}

unsigned char ToLevel(double value) {
    return static_cast<unsigned char>(std::clamp(static_cast<int>(value + 0.5), 0, 255));
}

void DrawCell(const IconDesign& design, int cell, Image& sheet) {
    // The share of each pixel that each part covers; the parts do not overlap.
    std::vector<CellField> partCoverage(design.parts.size(), CellField{});
    CellField coverage{};
    for (int y = 0; y < cellSize; ++y) {
        for (int x = 0; x < cellSize; ++x) {
            for (std::size_t i = 0; i < design.parts.size(); ++i) {
                int inside = 0;
                for (int sy = 0; sy < samplesPerSide; ++sy) {
                    for (int sx = 0; sx < samplesPerSide; ++sx) {
                        Vec2 p{x + (sx + 0.5) / samplesPerSide, y + (sy + 0.5) / samplesPerSide};
                        inside += PartDistance(design.parts[i], p) <= 0.0 ? 1 : 0;
                    }
                }
                double share = static_cast<double>(inside) / (samplesPerSide * samplesPerSide);
                partCoverage[i][y * cellSize + x] = share;
                coverage[y * cellSize + x] = std::min(1.0, coverage[y * cellSize + x] + share);
            }
        }
    }

    // A thin part, blurred, glows less beside its edges than a thick one, as
    // the kernel reaches past its far side; each part's glow is scaled so
    // that it is half the hue on its reference edge, as on the edge of a
    // half-plane. Two thin parts close together then light the channel
    // between them to about four-fifths of the hue.
    CellField glow{};
    for (std::size_t i = 0; i < design.parts.size(); ++i) {
        CellField blurred = Blur(partCoverage[i]);
        double gain = 0.5 / Sample(blurred, ReferenceEdgePoint(design.parts[i]));
        for (int j = 0; j < cellSize * cellSize; ++j) {
            glow[j] = std::min(1.0, glow[j] + gain * blurred[j]);
        }
    }

    // How deep each pixel's centre lies in its part, and the deepest centre
    // of each part, for the fill that lightens toward the middle: the pixels
    // within one pixel of the edge carry the edge colour, the deepest the
    // middle colour.
    CellField depth{};
    std::array<int, cellSize * cellSize> partAt{};
    std::vector<double> deepest(design.parts.size(), 0.0);
    for (int y = 0; y < cellSize; ++y) {
        for (int x = 0; x < cellSize; ++x) {
            Vec2 centre{x + 0.5, y + 0.5};
            partAt[y * cellSize + x] = -1;
            for (std::size_t i = 0; i < design.parts.size(); ++i) {
                double d = PartDistance(design.parts[i], centre);
                if (d <= 0.0) {
                    partAt[y * cellSize + x] = static_cast<int>(i);
                    depth[y * cellSize + x] = -d;
                    deepest[i] = std::max(deepest[i], -d);
                }
            }
        }
    }

    const double edge[3] = {design.edgeFill.r, design.edgeFill.g, design.edgeFill.b};
    const double middle[3] = {design.middleFill.r, design.middleFill.g, design.middleFill.b};
    const double hue[3] = {design.glowHue.r, design.glowHue.g, design.glowHue.b};
    for (int y = 0; y < cellSize; ++y) {
        for (int x = 0; x < cellSize; ++x) {
            int i = y * cellSize + x;
            double t = 0.0;
            if (partAt[i] >= 0 && deepest[partAt[i]] > 1.0) {
                t = std::clamp((depth[i] - 1.0) / (deepest[partAt[i]] - 1.0), 0.0, 1.0);
            }
            unsigned char* out =
                &sheet.pixels[(static_cast<std::size_t>(y) * sheet.width + cell * cellSize + x) * 3];
            for (int c = 0; c < 3; ++c) {
                double fill = edge[c] + (middle[c] - edge[c]) * t;
                out[c] = ToLevel(coverage[i] * fill + (1.0 - coverage[i]) * hue[c] * glow[i]);
            }
        }
    }
}

}  // namespace

Image DrawIconSheet() {
    Image sheet;
    sheet.width = cellSize * cellCount;
    sheet.height = cellSize;
    sheet.channels = 3;
    sheet.pixels.assign(static_cast<std::size_t>(sheet.width) * sheet.height * 3, 0);
    std::vector<IconDesign> designs = Designs();
    for (int cell = 0; cell < cellCount; ++cell) {
        DrawCell(designs[cell], cell, sheet);
    }
    return sheet;
}
