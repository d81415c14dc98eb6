#include "creature_list.h"

#include "sound_table.h"

CreatureList::~CreatureList() { ReleaseCreatures(*this); }

void AppendCreature(CreatureList& list, Creature* creature) {
    if (list.head == nullptr) {
        list.head = creature;
    }
    if (list.tail != nullptr) {
        list.tail->next = creature;
    }
    creature->next = nullptr;
    creature->prev = list.tail;
    list.tail = creature;
}

Creature* UnlinkCreature(Creature* creature, SoundTable& table) {
    Creature* prev = creature->prev;
    Creature* next = creature->next;
    if (prev != nullptr) {
        prev->next = next;
    } else {
        table.creatures.head = next;
    }
    if (next != nullptr) {
        next->prev = prev;
    } else {
        table.creatures.tail = prev;
    }
    delete creature;
    return next;
}

// Frees the records only: no sound is stopped, nothing else of the table is
// touched (at exit the library has already shut down).
void ReleaseCreatures(CreatureList& list) {
    Creature* creature = list.head;
    while (creature != nullptr) {
        Creature* next = creature->next;
        delete creature;
        creature = next;
    }
    list.head = nullptr;
    list.tail = nullptr;
}
