// The program's entry, its start-up and shutdown, and the frame loop.
#include "frame_loop.h"

#include "burst.h"
#include "creature_list.h"
#include "draw.h"
#include "gamelib.h"
#include "sound_table.h"
#include "spawn.h"
#include "streak.h"

bool enterLatch = false;

namespace {

constexpr int kEscapeKey = 1;
constexpr int kEnterKey = 28;
constexpr int kScreenWidth = 800;
constexpr int kScreenHeight = 600;
constexpr int kBackBuffer = -2;
constexpr int kRetrySpawnFrames = 60;
constexpr int kNextSpawnFrames = 420;
constexpr int kNextSpawnSpread = 120;

void ClearScreen() {
    SelectBlendMode(0, 0);
    DrawRectangle(0, 0, kScreenWidth, kScreenHeight, PackColor(0, 0, 0), 1);
}

void CountDownSpawnTimer() {
    soundTable.spawnTimer -= 1;
    if (soundTable.spawnTimer > 0) return;
    if (SpawnCreature()) {
        // The spread is drawn after the spawn's own draws.
        soundTable.spawnTimer = kNextSpawnFrames + PickRandom(kNextSpawnSpread);
    } else {
        soundTable.spawnTimer = kRetrySpawnFrames;
    }
}

// One creature per press of Enter: a held key keeps trying until a spawn
// succeeds, and tries again only after a frame has seen it up.
void SpawnOnEnter() {
    if (QueryKeyPressed(kEnterKey) == 0) {
        enterLatch = false;
    } else if (!enterLatch) {
        enterLatch = SpawnCreature();
    }
}

// A creature may free itself in its step, so its next is read first.
void AdvanceCreatures() {
    Creature* creature = soundTable.creatures.head;
    while (creature != nullptr) {
        Creature* next = creature->next;
        soundTable.StepCreature(creature, AdvanceState);
        creature = next;
    }
}

// One pass of the game; false when Escape ends the loop before anything of
// the frame is done.
bool RunFrame() {
    if (QueryKeyPressed(kEscapeKey) != 0) return false;
    ClearScreen();
    CountDownSpawnTimer();
    SpawnOnEnter();
    BurstAllOnDelete();
    UpdateStreaks();
    AdvanceCreatures();
    DrawStreaks();
    DrawCreatures();
    PresentFrame();
    return true;
}

}  // namespace

void RunFrameLoop() {
    if (LoadSoundFiles() == -1) return;
    LoadImageCellsFromResource(102, "PNG", 2, 2, 1, 32, 32, streakImages);
    LoadImageCellsFromResource(101, "PNG", 6, 6, 1, 64, 64, soundTable.iconImages);
    SelectDrawTarget(kBackBuffer);
    while (ProcessMessage() != -1) {
        if (!RunFrame()) return;
    }
}

// The four arguments are ignored: the program takes no option.
int WinMain(void*, void*, char*, int) {
    SetWindowTitle("BRIMBLET  ver1.0");
    EnableLogFile(0);
    if (SetScreenMode(kScreenWidth, kScreenHeight, 16, 60) != 0) return -1;
    if (InitializeLibrary() == -1) return -1;
    SetScalingFilter(1);
    RunFrameLoop();
    ShutdownLibrary();
    return 0;
}
