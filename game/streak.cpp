/*
 * Keeps the moving streaks in one global list that owns them. A new streak joins at the tail, each
 * update moves, slows and ages it, and the update that brings its life to 0 frees it. Whatever
 * remains is freed by the list's destructor.
 */
#include "streak.h"

#include "heading.h"
#include "intrusive_list.h"

namespace {

constexpr int kStartLife = 150;
constexpr int kLifePerUpdate = 5;
// A life of 150 at 5 per update gives 30 moves; shrinking by this factor, they add up to about
// 8.15 times the starting speed, some 489 pixels for speed 60.
constexpr double kSlowDown = 0.88;

}  // namespace

StreakList::~StreakList() { ReleaseStreaks(*this); }

Streak* AddStreak(float x, float y, float heading, float speed, int kind) {
    Streak* streak = new Streak;
    streak->x = x;
    streak->y = y;
    streak->heading = heading;
    streak->speed = speed;
    streak->kind = kind;
    streak->life = kStartLife;
    LinkAtTail(streakList, streak);
    return streak;
}

// The position is never clamped: a streak that overshoots an edge far enough
// is mirrored at every update and stays just beyond that edge.
void UpdateStreaks() {
    Streak* streak = streakList.head;
    while (streak != nullptr) {
        // Read first, because the streak may be freed below.
        Streak* next = streak->next;

        MoveAlong(streak->x, streak->y, streak->heading, streak->speed);
        streak->speed = static_cast<float>(streak->speed * kSlowDown);

        if (streak->x < 0.0f || streak->x > 800.0f) {
            streak->heading = MirrorHeadingX(streak->heading);
        }
        if (streak->y < 0.0f || streak->y > 600.0f) {
            streak->heading = MirrorHeadingY(streak->heading);
        }

        streak->life -= kLifePerUpdate;
        if (streak->life <= 0) {
            UnlinkAndFree(streakList, streak);
        }

        streak = next;
    }
}

void ReleaseStreaks(StreakList& list) { FreeAll(list); }
