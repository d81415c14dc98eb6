// Key presses between two passes of ProcessMessage.
#pragma once

#include <SDL.h>

// A key that went down counts as down until the next ProcessMessage, even
// when it is up again already: a tap shorter than a frame (or a remote
// desktop that sends press and release together) is not lost.
void NoteKeyPress(SDL_Scancode scancode);
void ForgetKeyPresses();
