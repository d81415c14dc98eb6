// ProcessMessage. A full-screen program that has lost the keyboard focus or
// been minimised stands still, silent, until the user comes back to it; the
// frame clock then starts afresh, so no frames are rushed to catch up.
#include "messages.h"

#include <SDL.h>

#include "audio_device.h"
#include "frame_clock.h"
#include "gamelib.h"
#include "keyboard.h"
#include "screen.h"

namespace {

struct WindowState {
    bool closed = false;
    bool focused = true;
    bool minimised = false;
};

WindowState window;

void HandleEvent(const SDL_Event& event) {
    if (event.type == SDL_QUIT) {
        window.closed = true;
        return;
    }
    if (event.type == SDL_KEYDOWN) {
        NoteKeyPress(event.key.keysym.scancode);
        return;
    }
    if (event.type != SDL_WINDOWEVENT || event.window.windowID != SDL_GetWindowID(screen.window)) {
        return;
    }
    switch (event.window.event) {
        case SDL_WINDOWEVENT_CLOSE:
            window.closed = true;
            break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
            window.focused = false;
            break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            window.focused = true;
            break;
        case SDL_WINDOWEVENT_MINIMIZED:
            window.minimised = true;
            break;
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_MAXIMIZED:
            window.minimised = false;
            break;
        default:
            break;
    }
}

bool Inactive() {
    return !window.closed && (!window.focused || window.minimised);
}

void WaitWhileInactive() {
    PauseAudioDevice(true);
    while (Inactive()) {
        SDL_Event event;
        if (SDL_WaitEvent(&event) != 0) {
            HandleEvent(event);
        } else {
            SDL_Delay(10);
        }
    }
    if (!window.closed) {
        PauseAudioDevice(false);
    }
    // Keys pressed for another program are not the game's.
    ForgetKeyPresses();
    RestartFrameClock();
}

}  // namespace

void ResetMessages() {
    window = WindowState{};
}

int ProcessMessage() {
    if (screen.window == nullptr) {
        return -1;
    }
    ForgetKeyPresses();
    SDL_Event event;
    while (!window.closed && SDL_PollEvent(&event) != 0) {
        HandleEvent(event);
    }
    if (Inactive()) {
        WaitWhileInactive();
    }
    return window.closed ? -1 : 0;
}
