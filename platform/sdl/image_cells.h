// The image cells the game draws, cut from sheets that each live in one
// texture, so that thousands of draws a frame share a few textures.
#pragma once

#include <SDL.h>

struct ImageCell {
    SDL_Texture* opaque;  // the sheet as stored, every pixel drawn
    SDL_Texture* keyed;   // the same sheet with its black pixels transparent
    SDL_Rect source;      // the cell within the sheet
    // The part of the cell that can show where black adds nothing or is not
    // drawn: the box around its pixels that are not black, grown by one black
    // pixel on every side, so that bilinear sampling fades out towards black
    // within it as it does across the whole cell, and kept within the cell.
    // Empty (no width, no height) when the whole cell is black.
    SDL_Rect lit;
};

// The cell this handle names, or null.
const ImageCell* FindImageCell(int handle);

// Destroys every sheet; the handles issued so far name nothing any more and
// are never issued again.
void ReleaseImages();
