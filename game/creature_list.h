// The creature record and the intrusive list that owns every live creature.
#pragma once

#include "creature_state.h"

struct SoundTable;

struct Creature {
    int soundIndex;  // slot of the sound table; never changes
    CreatureState state;
    int timer;        // frames left in the current state
    float x;          // centre of the icon, pixels from the left
    float y;          // centre of the icon, pixels from the top
    float heading;    // radians, growing clockwise on the screen
    float dashSpeed;  // pixels per frame of the current step-play dash
    float size;       // drawing scale; 8 x size is the swallow radius
    int alpha;        // drawing strength; the creature goes at 0 or less
    Creature* prev;
    Creature* next;
};

// Oldest creature at the head, newest at the tail. Its destructor is the
// release at exit.
struct CreatureList {
    Creature* head;
    Creature* tail;

    ~CreatureList();
};

// Links a creature at the tail; the list owns it from here on.
void AppendCreature(CreatureList& list, Creature* creature);

// Unlinks a listed creature from the table's list and frees it. Returns the
// creature that followed it (null for the tail).
Creature* UnlinkCreature(Creature* creature, SoundTable& table);

// Frees every listed creature and clears head and tail.
void ReleaseCreatures(CreatureList& list);
