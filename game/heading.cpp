#include "heading.h"

#include <cmath>

#include "creature_list.h"
#include "gamelib.h"

namespace {

// Slightly less than 2 pi; the headings are built on this value, not on pi.
constexpr double kPeriod = 6.28318;
// kPeriod / 3000, worked out in double.
constexpr double kHeadingStep = 0.002094393333333333;
constexpr int kHighestDraw = 3000;
// Added to both components before atan2, so that neither is ever zero.
constexpr double kMirrorOffset = 0.00001;

}  // namespace

void MoveAlong(float& x, float& y, float heading, double distance) {
    const float c = static_cast<float>(std::cos(static_cast<double>(heading)));
    const float s = static_cast<float>(std::sin(static_cast<double>(heading)));
    x = static_cast<float>(x + distance * c);
    y = static_cast<float>(y + distance * s);
}

float RandomHeading() {
    const int r = PickRandom(kHighestDraw);
    return static_cast<float>(r * kHeadingStep);
}

// Each step rounds to float before the next test, so an input just below 0
// can end up just above the period.
float WrapAngle(float angle) {
    while (angle > kPeriod) {
        angle = static_cast<float>(angle - kPeriod);
    }
    while (angle < 0) {
        angle = static_cast<float>(angle + kPeriod);
    }
    return angle;
}

// In both mirrors sin and cos are taken in double (not the float overloads,
// whose last bit can differ) and rounded to float at once; the offset
// components stay in double up to atan2.

// The direction (-cos h, sin h): the horizontal component reversed.
float MirrorHeadingX(float heading) {
    const float s = static_cast<float>(std::sin(static_cast<double>(heading)));
    const float c = static_cast<float>(std::cos(static_cast<double>(heading)));
    const double y = s + kMirrorOffset;
    const double x = kMirrorOffset - c;
    return static_cast<float>(std::atan2(y, x));
}

// The direction (cos h, -sin h): the vertical component reversed.
float MirrorHeadingY(float heading) {
    const float s = static_cast<float>(std::sin(static_cast<double>(heading)));
    const float c = static_cast<float>(std::cos(static_cast<double>(heading)));
    const double y = kMirrorOffset - s;
    const double x = c + kMirrorOffset;
    return static_cast<float>(std::atan2(y, x));
}

// The clamps differ from edge to edge (0 and 799 across, 1 and 599 down);
// the tests are strict, so a creature exactly on an edge is left alone.
void KeepOnScreen(Creature& creature) {
    if (creature.x < 0.0f) {
        creature.x = 0.0f;
        creature.heading = MirrorHeadingX(creature.heading);
    } else if (creature.x > 800.0f) {
        creature.x = 799.0f;
        creature.heading = MirrorHeadingX(creature.heading);
    }
    if (creature.y < 0.0f) {
        creature.y = 1.0f;
        creature.heading = MirrorHeadingY(creature.heading);
    } else if (creature.y > 600.0f) {
        creature.y = 599.0f;
        creature.heading = MirrorHeadingY(creature.heading);
    }
}
