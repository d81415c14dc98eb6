#include "sound_table.h"

#include "find_file.h"
#include "gamelib.h"

namespace {

constexpr const char* kPatterns[] = {"*.wav", "*.mp3", "*.ogg"};
constexpr int kPlaybackBuffers = 3;
constexpr int kNoLoadOption = -1;

bool TableFull() { return soundTable.lastIndex == kSoundSlots - 1; }

// An entry that cannot be loaded (a broken file, a directory) still takes its
// slot, with -1 as handle and as base frequency.
void FillNextSlot(const char* fileName) {
    ++soundTable.lastIndex;
    soundTable.soundHandles[soundTable.lastIndex] = LoadSoundFile(fileName, kPlaybackBuffers, kNoLoadOption);
    soundTable.baseFrequencies[soundTable.lastIndex] =
        GetSoundSampleRate(soundTable.soundHandles[soundTable.lastIndex]);
}

}  // namespace

int LoadSoundFiles() {
    soundTable.lastIndex = -1;
    for (const char* pattern : kPatterns) {
        if (TableFull()) break;
        WIN32_FIND_DATAA found;
        const HANDLE search = FindFirstFileA(pattern, &found);
        if (search == INVALID_HANDLE_VALUE) continue;
        do {
            FillNextSlot(found.cFileName);
        } while (FindNextFileA(search, &found) != 0 && !TableFull());
        FindClose(search);
    }
    return soundTable.lastIndex >= 0 ? 0 : -1;
}
