// Signed distances to the flat shapes the resources are drawn from: negative
// inside, positive outside, in the units of the coordinates. Only
// +, -, *, / and sqrt are used, so the drawings come out bit for bit the
// same with any C library.
#pragma once

#include <vector>

struct Vec2 {
    double x;
    double y;
};

// A convex polygon, its corners in either turning order.
struct ConvexPolygon {
    std::vector<Vec2> corners;
};

struct Disc {
    Vec2 centre;
    double radius;
};

double SignedDistance(const ConvexPolygon& polygon, Vec2 p);
double SignedDistance(const Disc& disc, Vec2 p);

// The rectangle from (left, top) to (right, bottom) with its corners rounded
// to the radius.
double RoundedBoxDistance(Vec2 p, double left, double top, double right, double bottom, double radius);

// The points within radius of the segment from a to b.
double CapsuleDistance(Vec2 p, Vec2 a, Vec2 b, double radius);

// The ellipse about centre with the semi-axes a along (ux, uy), a unit
// vector, and b across it; a close estimate away from the boundary, exact in
// sign.
double EllipseDistance(Vec2 p, Vec2 centre, double ux, double uy, double a, double b);

double DistanceToSegment(Vec2 p, Vec2 a, Vec2 b);
