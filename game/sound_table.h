// The program's one long-lived object: the loaded sounds, the icon images,
// the spawn timer and the creature list.
#pragma once

#include "creature_list.h"
#include "creature_state.h"

constexpr int kSoundSlots = 512;
constexpr int kIconCount = 6;

struct SoundTable {
    int soundHandles[kSoundSlots];     // -1 for a file that failed to load
    int baseFrequencies[kSoundSlots];  // each sound's own rate in Hz; -1 on failure
    int lastIndex;                     // last filled slot; -1 when none is
    int iconImages[kIconCount];        // indexed by CreatureState
    int spawnTimer;                    // frames until the next timed spawn attempt
    CreatureList creatures;

    // Runs one creature's state machine: its entry actions or one frame.
    // An AdvanceState step of an ejecting creature may free it.
    void StepCreature(Creature* creature, StepMode mode);
};

extern SoundTable soundTable;

// Fills the sound slots from the working folder's "*.wav", "*.mp3" and
// "*.ogg" entries, in that order. 0 when a slot was filled, else -1.
int LoadSoundFiles();
