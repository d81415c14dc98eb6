// Drawing the streaks and the creatures.
#pragma once

// The two cells of the streak sheet, indexed by a streak's kind.
extern int streakImages[2];

void DrawStreaks();
void DrawCreatures();
