#include "draw.h"

#include "gamelib.h"
#include "sound_table.h"
#include "streak.h"

int streakImages[2] = {0, 0};

// Every record selects its own strength right before it is drawn, so a faded
// record never leaks its strength into the next one.
void DrawStreaks() {
    Streak* streak = streakList.head;
    while (streak != nullptr) {
        Streak* next = streak->next;
        SelectBlendMode(2, streak->life);
        DrawImageRotated(streak->x, streak->y, 1.0, streak->heading, streakImages[streak->kind], 0, 0);
        streak = next;
    }
}

void DrawCreatures() {
    Creature* creature = soundTable.creatures.head;
    while (creature != nullptr) {
        Creature* next = creature->next;
        SelectBlendMode(2, creature->alpha);
        DrawImageRotated(creature->x, creature->y, creature->size, creature->heading,
                         soundTable.iconImages[creature->state], 1, 0);
        creature = next;
    }
}
