// Making a creature for a sound that no creature plays yet.
#pragma once

// True when a creature was made and linked at the tail of the list.
bool SpawnCreature();
