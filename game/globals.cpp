// The two program-lifetime objects whose order matters.
//
// Both are initialised at compile time, so no code runs to set them up. C++
// destroys them in the reverse order of their definitions, after WinMain has
// returned: soundTable first (freeing the creatures still listed), then
// streakList (freeing the streaks). Keep streakList defined first.
#include "sound_table.h"
#include "streak.h"

constinit StreakList streakList = {nullptr, nullptr};

constinit SoundTable soundTable = {
    .soundHandles = {},
    .baseFrequencies = {},
    .lastIndex = 0,
    .iconImages = {},
    .spawnTimer = 60,
    .creatures = {nullptr, nullptr},
};
