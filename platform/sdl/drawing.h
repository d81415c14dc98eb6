// The drawing settings the game selects.
#pragma once

// Back to the settings after start-up: the front screen as the target.
void ResetDrawTarget();
