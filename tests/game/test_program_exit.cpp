// The release of both lists at program exit, after WinMain has returned:
// every creature first, then every streak, each record freed once.
//
// This test program replaces the global operator new and delete so that,
// once armed, each freeing of a record it watches is written to stderr; a
// death test runs the program's end in a child process and reads that trace.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <new>
#include <string>
#include <vector>

#include "creature_list.h"
#include "fake_platform.h"
#include "gamelib.h"
#include "sound_table.h"
#include "streak.h"

namespace {

constexpr int kWatchedLimit = 64;
const void* watched[kWatchedLimit];
char watchedKind[kWatchedLimit];
int watchedCount = 0;

void Watch(const void* record, char kind) {
    watched[watchedCount] = record;
    watchedKind[watchedCount] = kind;
    ++watchedCount;
}

// Writes "C0" for the first creature watched, "S0" for the first streak, ...
void ReportFree(const void* pointer) {
    int creatures = 0;
    int streaks = 0;
    for (int i = 0; i < watchedCount; ++i) {
        const int index = watchedKind[i] == 'C' ? creatures++ : streaks++;
        if (watched[i] == pointer) {
            const std::string text = watchedKind[i] + std::to_string(index);
            (void)!write(STDERR_FILENO, text.data(), text.size());
        }
    }
}

}  // namespace

void* operator new(std::size_t size) {
    if (void* memory = std::malloc(size == 0 ? 1 : size)) return memory;
    throw std::bad_alloc();
}

void operator delete(void* pointer) noexcept {
    ReportFree(pointer);
    std::free(pointer);
}

void operator delete(void* pointer, std::size_t) noexcept {
    ReportFree(pointer);
    std::free(pointer);
}

namespace {

Creature* AddCreature(int soundIndex, CreatureState state, int alpha) {
    Creature* creature = new Creature{};
    creature->soundIndex = soundIndex;
    creature->state = state;
    creature->alpha = alpha;
    creature->size = 1.0f;
    AppendCreature(soundTable.creatures, creature);
    return creature;
}

// Runs the program through WinMain (one creature spawned by Enter, with its
// five streaks), lists two more creatures, one of them half-way through Eject,
// watches every listed record and ends the process as the runtime does after
// WinMain.
[[noreturn]] void RunProgramAndExit() {
    fake::AddFile("a.wav", 22050, 1000);
    fake::SetFrames(2);
    fake::HoldKey(28, 1, 1);
    fake::SeedRandom(99);
    const int exitCode = WinMain(nullptr, nullptr, nullptr, 0);
    AddCreature(0, Eject, 111);
    AddCreature(0, Stop, 255);
    AddStreak(1.0f, 2.0f, 0.0f, 10.0f, 1);
    for (Creature* c = soundTable.creatures.head; c != nullptr; c = c->next) Watch(c, 'C');
    for (Streak* s = streakList.head; s != nullptr; s = s->next) Watch(s, 'S');
    std::exit(exitCode);
}

TEST(ProgramExitDeathTest, CreaturesAreFreedBeforeStreaksAfterWinMain) {
    EXPECT_EXIT(RunProgramAndExit(), ::testing::ExitedWithCode(0), "^C0C1C2S0S1S2S3S4S5$");
}

}  // namespace
