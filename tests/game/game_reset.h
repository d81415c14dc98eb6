// Puts the game's globals and the recording fake back to their start.
#pragma once

// Frees every creature and streak still listed, gives soundTable, enterLatch
// and streakImages the values they have when the program starts, and resets
// the fake (no script, empty log).
void ResetGame();
