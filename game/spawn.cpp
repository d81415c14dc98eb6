// Making a new creature for a sound that no creature plays yet.
#include "spawn.h"

#include "creature_list.h"
#include "gamelib.h"
#include "heading.h"
#include "sound_table.h"
#include "streak.h"

namespace {

constexpr int kBirthStreaks = 5;
constexpr int kBirthStreakKind = 0;

// An ejecting creature still holds its sound until it is freed.
bool SoundInUse(int soundIndex) {
    for (const Creature* c = soundTable.creatures.head; c != nullptr; c = c->next) {
        if (c->soundIndex == soundIndex) return true;
    }
    return false;
}

}  // namespace

bool SpawnCreature() {
    const int soundIndex = PickRandom(soundTable.lastIndex);
    if (SoundInUse(soundIndex)) return false;

    Creature* creature = new Creature{};
    creature->x = static_cast<float>(PickRandom(760) + 20);
    creature->y = static_cast<float>(PickRandom(560) + 20);
    creature->heading = RandomHeading();
    // 0.8 to 1.4 in steps of 0.1; in double, so that 0.9, 1.1 and 1.2 come
    // out as the floats nearest to them.
    const int d = PickRandom(6);
    creature->size = static_cast<float>(d * 0.1 + 1.0 - 0.2);
    creature->alpha = 255;
    creature->state = Play;
    creature->soundIndex = soundIndex;

    soundTable.StepCreature(creature, EnterState);
    AppendCreature(soundTable.creatures, creature);

    for (int i = 0; i < kBirthStreaks; ++i) {
        const float heading = RandomHeading();
        const float speed = static_cast<float>(PickRandom(50) + 10);
        AddStreak(creature->x, creature->y, heading, speed, kBirthStreakKind);
    }
    return true;
}
