// Headings (float radians, clockwise on the screen) and the screen's edges.
#pragma once

struct Creature;

// A step of distance pixels along the heading: x first, then y, both from
// the same heading, whose cos and sin are rounded to float first.
void MoveAlong(float& x, float& y, float heading, double distance);

// One random draw: PickRandom(3000) steps of 6.28318 / 3000.
float RandomHeading();

// Folds a turned heading back into 0..6.28318.
float WrapAngle(float angle);

// The heading after a bounce off the left or right edge.
float MirrorHeadingX(float heading);

// The heading after a bounce off the top or bottom edge.
float MirrorHeadingY(float heading);

// Puts a creature that has left the screen back onto it, mirroring its heading.
void KeepOnScreen(Creature& creature);
