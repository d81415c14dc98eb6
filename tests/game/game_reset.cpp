/*
 * Returns the program's globals to their starting values in one call; the fake is reset last, so
 * whatever the earlier steps may have logged is gone too.
 */
#include "game_reset.h"

#include "draw.h"
#include "fake_platform.h"
#include "frame_loop.h"
#include "sound_table.h"
#include "streak.h"

void ResetGame() {
    ReleaseCreatures(soundTable.creatures);
    ReleaseStreaks(streakList);
    for (int& handle : soundTable.soundHandles) handle = 0;
    for (int& frequency : soundTable.baseFrequencies) frequency = 0;
    soundTable.lastIndex = 0;
    for (int& image : soundTable.iconImages) image = 0;
    soundTable.spawnTimer = 60;
    enterLatch = false;
    streakImages[0] = 0;
    streakImages[1] = 0;
    fake::Reset();
}
