// The two image sheets the program carries.
#pragma once

#include "image.h"

// Six 64x64 cells in one row, the glowing icon of each creature state.
Image DrawIconSheet();

// Two 32x32 cells in one row, the green and the pink streak stroke.
Image DrawStreakSheet();
