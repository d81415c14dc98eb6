// The keyboard scan codes the game names keys by (the DirectInput set: the
// PC keyboard's set-1 codes, extended keys with 128 added) and SDL's.
#pragma once

#include <SDL.h>

// The SDL scancode of the key with this scan code, or SDL_SCANCODE_UNKNOWN
// for a code that names no key.
SDL_Scancode ScancodeForKey(int scanCode);
