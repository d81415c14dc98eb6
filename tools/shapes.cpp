/*
 * Measures how far a point lies from simple shapes, negative inside. DistanceToSegment is the
 * base: a capsule subtracts its radius from it, and a polygon uses it for outside points. The
 * functions keep no state.
 */
#include "shapes.h"

#include <algorithm>
#include <cmath>

double DistanceToSegment(Vec2 p, Vec2 a, Vec2 b) {
    double ex = b.x - a.x;
    double ey = b.y - a.y;
    double px = p.x - a.x;
    double py = p.y - a.y;
    double lengthSquared = ex * ex + ey * ey;
    // The clamp keeps the nearest point between a (0) and b (1); a segment of zero length counts
    // as the point a.
    double t = lengthSquared > 0.0 ? std::clamp((px * ex + py * ey) / lengthSquared, 0.0, 1.0) : 0.0;
    double dx = px - t * ex;
    double dy = py - t * ey;
    return std::sqrt(dx * dx + dy * dy);
}

double SignedDistance(const ConvexPolygon& polygon, Vec2 p) {
    const std::vector<Vec2>& c = polygon.corners;
    std::size_t n = c.size();
    double twiceArea = 0.0;
    for (std::size_t i = 0; i < n; ++i) {
        const Vec2& a = c[i];
        const Vec2& b = c[(i + 1) % n];
        twiceArea += a.x * b.y - b.x * a.y;
    }
    // The sign of the area says on which side of each edge the inside lies.
    double orientation = twiceArea > 0.0 ? 1.0 : -1.0;
    double deepest = -1e300;
    double nearest = 1e300;
    for (std::size_t i = 0; i < n; ++i) {
        const Vec2& a = c[i];
        const Vec2& b = c[(i + 1) % n];
        double ex = b.x - a.x;
        double ey = b.y - a.y;
        double length = std::sqrt(ex * ex + ey * ey);
        // Distance to the edge's infinite line, positive on the outer side for either turning
        // order.
        double outside = orientation * ((p.x - a.x) * ey - (p.y - a.y) * ex) / length;
        deepest = std::max(deepest, outside);
        nearest = std::min(nearest, DistanceToSegment(p, a, b));
    }
    // Inside, the largest value belongs to the closest edge. Outside, lines fall short near
    // corners: for a unit square at the origin, (2, 2) gives 1 by lines but about 1.41 by
    // segments.
    return deepest <= 0.0 ? deepest : nearest;
}

double SignedDistance(const Disc& disc, Vec2 p) {
    double dx = p.x - disc.centre.x;
    double dy = p.y - disc.centre.y;
    return std::sqrt(dx * dx + dy * dy) - disc.radius;
}

double RoundedBoxDistance(Vec2 p, double left, double top, double right, double bottom, double radius) {
    double cx = (left + right) * 0.5;
    double cy = (top + bottom) * 0.5;
    // qx and qy are measured from the box shrunk by the radius. The centre of a 10 x 10 box with
    // radius 2 gives -3 for both, hence -5.
    double qx = std::abs(p.x - cx) - ((right - left) * 0.5 - radius);
    double qy = std::abs(p.y - cy) - ((bottom - top) * 0.5 - radius);
    double ox = std::max(qx, 0.0);
    double oy = std::max(qy, 0.0);
    return std::sqrt(ox * ox + oy * oy) + std::min(std::max(qx, qy), 0.0) - radius;
}

double CapsuleDistance(Vec2 p, Vec2 a, Vec2 b, double radius) {
    return DistanceToSegment(p, a, b) - radius;
}

double EllipseDistance(Vec2 p, Vec2 centre, double ux, double uy, double a, double b) {
    double dx = p.x - centre.x;
    double dy = p.y - centre.y;
    double along = (dx * ux + dy * uy) / a;
    double across = (dy * ux - dx * uy) / b;
    // Scaling by the shorter semi-axis turns the unit-circle result back into a length: with axes
    // 11.5 and 8, a point 23 along the long axis gives 8, not 11.5.
    return (std::sqrt(along * along + across * across) - 1.0) * std::min(a, b);
}
