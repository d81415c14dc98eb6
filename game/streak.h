// The streak particles thrown off at births, swallowings and bursts.
#pragma once

struct Streak {
    float x;
    float y;
    float heading;  // radians; also the angle the stroke is drawn at
    float speed;    // length of the next move, pixels
    int kind;       // 0 green, 1 pink: the cell of the streak sheet
    int life;       // drawing strength; the streak goes at 0 or less
    Streak* prev;
    Streak* next;
};

// Oldest streak at the head, newest at the tail. Its destructor is the
// release at exit.
struct StreakList {
    Streak* head;
    Streak* tail;

    ~StreakList();
};

extern StreakList streakList;

// Makes one streak with life 150 at the tail of streakList.
Streak* AddStreak(float x, float y, float heading, float speed, int kind);

// Moves, slows, turns back at the edges and ages every streak once, freeing
// the ones whose life has run out.
void UpdateStreaks();

// Frees every listed streak and clears head and tail.
void ReleaseStreaks(StreakList& list);
