// QueryKeyPressed: keys are read as states. SDL updates them while
// ProcessMessage handles the window's messages, once a frame.
#include "keyboard.h"

#include <array>

#include "gamelib.h"
#include "scan_codes.h"

namespace {

std::array<bool, SDL_NUM_SCANCODES> pressedSinceMessages{};

}  // namespace

void NoteKeyPress(SDL_Scancode scancode) {
    if (scancode > SDL_SCANCODE_UNKNOWN && scancode < SDL_NUM_SCANCODES) {
        pressedSinceMessages[scancode] = true;
    }
}

void ForgetKeyPresses() {
    pressedSinceMessages.fill(false);
}

int QueryKeyPressed(int scanCode) {
    const SDL_Scancode scancode = ScancodeForKey(scanCode);
    if (scancode == SDL_SCANCODE_UNKNOWN) {
        return 0;
    }
    return SDL_GetKeyboardState(nullptr)[scancode] != 0 || pressedSinceMessages[scancode] ? 1 : 0;
}
