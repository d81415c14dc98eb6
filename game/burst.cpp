#include "burst.h"

#include "gamelib.h"
#include "heading.h"
#include "sound_table.h"
#include "streak.h"

namespace {

constexpr int kDeleteKey = 211;
constexpr int kStreaksPerBurst = 30;
constexpr int kBurstStreakKind = 1;

}  // namespace

// No latch on the key: a creature that has burst is in Eject and is skipped,
// so each bursts once however long Delete is held.
void BurstAllOnDelete() {
    if (QueryKeyPressed(kDeleteKey) == 0) {
        return;
    }
    Creature* creature = soundTable.creatures.head;
    while (creature != nullptr) {
        Creature* next = creature->next;
        if (creature->state != Eject) {
            creature->state = Eject;
            soundTable.StepCreature(creature, EnterState);
            for (int i = 0; i < kStreaksPerBurst; ++i) {
                // Heading before speed, as separate draws.
                const float heading = RandomHeading();
                const float speed = static_cast<float>(PickRandom(80) + 10);
                AddStreak(creature->x, creature->y, heading, speed, kBurstStreakKind);
            }
        }
        creature = next;
    }
}
