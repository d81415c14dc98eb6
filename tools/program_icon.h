// The program icon's picture: a dark grey pocket music player with a
// brushed-silver wheel and a glowing yellow eighth note on its black screen,
// between a silver fork and a silver knife, on a transparent background.
#pragma once

#include "image.h"

// The picture drawn at size x size pixels, RGBA with straight (not
// premultiplied) colour.
Image DrawProgramIcon(int size);
