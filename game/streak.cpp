#include "streak.h"

#include <cmath>

#include "heading.h"

namespace {

constexpr int kStartLife = 150;
constexpr int kLifePerUpdate = 5;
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
    if (streakList.head == nullptr) {
        streakList.head = streak;
    }
    if (streakList.tail != nullptr) {
        streakList.tail->next = streak;
    }
    streak->next = nullptr;
    streak->prev = streakList.tail;
    streakList.tail = streak;
    return streak;
}

// The position is never clamped: a streak that overshoots an edge far enough
// is mirrored at every update and stays just beyond that edge.
void UpdateStreaks() {
    Streak* streak = streakList.head;
    while (streak != nullptr) {
        Streak* next = streak->next;

        const float c = static_cast<float>(std::cos(static_cast<double>(streak->heading)));
        const float s = static_cast<float>(std::sin(static_cast<double>(streak->heading)));
        streak->x = static_cast<float>(streak->x + static_cast<double>(c) * streak->speed);
        streak->y = static_cast<float>(streak->y + static_cast<double>(s) * streak->speed);
        streak->speed = static_cast<float>(streak->speed * kSlowDown);

        if (streak->x < 0.0f || streak->x > 800.0f) {
            streak->heading = MirrorHeadingX(streak->heading);
        }
        if (streak->y < 0.0f || streak->y > 600.0f) {
            streak->heading = MirrorHeadingY(streak->heading);
        }

        streak->life -= kLifePerUpdate;
        if (streak->life <= 0) {
            if (streak->prev != nullptr) {
                streak->prev->next = next;
            } else {
                streakList.head = next;
            }
            if (next != nullptr) {
                next->prev = streak->prev;
            } else {
                streakList.tail = streak->prev;
            }
            delete streak;
        }

        streak = next;
    }
}

void ReleaseStreaks(StreakList& list) {
    Streak* streak = list.head;
    while (streak != nullptr) {
        Streak* next = streak->next;
        delete streak;
        streak = next;
    }
    list.head = nullptr;
    list.tail = nullptr;
}
