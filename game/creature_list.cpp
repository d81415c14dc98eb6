#include "creature_list.h"

#include "intrusive_list.h"
#include "sound_table.h"

CreatureList::~CreatureList() { ReleaseCreatures(*this); }

void AppendCreature(CreatureList& list, Creature* creature) { LinkAtTail(list, creature); }

Creature* UnlinkCreature(Creature* creature, SoundTable& table) {
    return UnlinkAndFree(table.creatures, creature);
}

// Frees the records only: no sound is stopped, nothing else of the table is
// touched (at exit the library has already shut down).
void ReleaseCreatures(CreatureList& list) { FreeAll(list); }
