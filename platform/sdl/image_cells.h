// The image cells the game draws, cut from sheets that each live in one
// texture, so that thousands of draws a frame share a few textures.
#pragma once

#include <SDL.h>

struct ImageCell {
    SDL_Texture* opaque;  // the sheet as stored, every pixel drawn
    SDL_Texture* keyed;   // the same sheet with its black pixels transparent
    SDL_Rect source;      // the cell within the sheet
};

// The cell this handle names, or null.
const ImageCell* FindImageCell(int handle);

// Destroys every sheet; the handles issued so far name nothing any more and
// are never issued again.
void ReleaseImages();
