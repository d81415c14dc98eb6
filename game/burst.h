// The Delete key's burst of every creature.
#pragma once

// While Delete is held, sends every creature not yet ejecting to Eject with
// thirty streaks.
void BurstAllOnDelete();
