// The 60 Hz clock that paces the frames.
#pragma once

// Sleeps until the next 1/60 s tick of the schedule. A frame that has fallen
// behind by a whole tick or more starts the schedule anew from now: the game
// runs slower then, and nothing is caught up.
void WaitForFrameTick();

// Forgets the schedule, so that the next frame is shown at once (after
// start-up, and after the window was inactive).
void RestartFrameClock();
