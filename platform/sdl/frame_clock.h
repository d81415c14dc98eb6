// The 60 Hz clock that paces the frames.
#pragma once

// Forgets the schedule, so that the next frame is shown at once (after
// start-up, and after the window was inactive).
void RestartFrameClock();

// Whether showing a frame may wait for the display's vertical blank: only
// when the display refreshes at a whole multiple of the 60 Hz ticks (within
// 1 Hz, so 59.94 Hz counts), where the wait falls in step with the ticks.
// At any other rate, or one that is not known (0), the wait would come on
// top of the tick's and the frames would stutter or slow down.
bool VsyncSuitsFrameClock(int refreshRate);
