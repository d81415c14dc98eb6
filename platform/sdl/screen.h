// The window and the picture the game draws on, shared by the parts of the
// real layer that open, draw and show it.
#pragma once

#include <SDL.h>

constexpr int kScreenWidth = 800;
constexpr int kScreenHeight = 600;

struct Screen {
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    // The 800x600 picture, in the format PackColor gives. It is the render
    // target whenever no call of the layer is under way, so every drawing
    // call lands in it at its own resolution whatever the desktop's size.
    SDL_Texture* canvas = nullptr;
};

// Null pointers while the library is not initialised.
extern Screen screen;

// Copies the canvas onto the whole window, scaled to fit and letterboxed with
// black, and shows it without waiting; the canvas stays the render target.
void ShowCanvas();

// ShowCanvas in two steps, so that the renderer can do the frame's work
// while the frame clock waits: ComposeCanvas hands the window's picture to
// the renderer, ShowComposedCanvas shows it and makes the canvas the render
// target again.
void ComposeCanvas();
void ShowComposedCanvas();
