// The game library: everything the game asks of the machine it runs on.
//
// Every operation is called from the game's one thread. Handles are int and
// -1 means failure; an operation given the handle -1, or a handle it never
// issued, does nothing and returns -1. Results the game ignores are still
// given, so that the real layer and the recording fake agree on them.
#pragma once

// ---- The game's entry ---------------------------------------------------

// Defined by the game. The process entry calls it once and exits with its
// result (-1 becomes exit status 255). All four arguments are ignored.
int WinMain(void* instance, void* previousInstance, char* commandLine, int showCommand);

// ---- Window, screen and frame --------------------------------------------

// Sets the window caption; called before InitializeLibrary, the title also
// names the program for the detection of a copy that is already running.
int SetWindowTitle(const char* title);

// 0 turns the library's own log file off, so nothing is written to disk.
int EnableLogFile(int enable);

// Before InitializeLibrary: records the mode to set up and returns 0, or -1
// for a mode that cannot be shown (the real layer takes 800x600 at 16 or 32
// colour bits). The picture is shown full-screen, scaled to fit the desktop.
int SetScreenMode(int width, int height, int colorBits, int refreshRate);

// Opens the full-screen window in the recorded mode, starts drawing, the
// keyboard and sound, and seeds the random generator. 0 on success; -1 when
// it cannot (no display, or a copy of the program with the same title is
// running), having undone its own partial set-up.
int InitializeLibrary();

// 1: scaled and rotated images are sampled bilinearly; 0: nearest neighbour
// (the default).
int SetScalingFilter(int filter);

// -2 selects the back buffer, which PresentFrame shows; after start-up the
// target is the front screen.
int SelectDrawTarget(int target);

// Handles the window's pending messages: -1 once the window is closed or a
// quit has arrived, else 0. While the window is inactive or minimised it does
// not return (and sound output pauses) until it is active again or closed.
int ProcessMessage();

// Shows the back buffer after waiting for the next 1/60 s tick, whatever the
// display's own refresh rate; this is the frame loop's only pacing.
int PresentFrame();

// Ends sound, keyboard, drawing and the window; every sound and image the
// game loaded is released with them.
int ShutdownLibrary();

// ---- Drawing ------------------------------------------------------------

// mode 0: no blending (pixels are replaced); mode 2: additive, each drawn
// pixel adds its colour times strength/255, saturating. strength is clamped
// to 0..255. The setting holds until the next call. Always returns 0.
int SelectBlendMode(int mode, int strength);

// A colour as a pixel value of the screen's format, for DrawRectangle.
int PackColor(int red, int green, int blue);

// A box from (left, top) to (right, bottom), right and bottom exclusive, in
// the current blend mode; filled 1 fills it, 0 draws its outline.
int DrawRectangle(int left, int top, int right, int bottom, int color, int filled);

// Finds the embedded resource of this id and type name, decodes it (PNG, no
// gamma or colour-profile change) and cuts count cells of width x height,
// across x down, row by row from the top left; handles[i] receives cell i.
// 0 on success, -1 when the resource is missing, cannot be decoded or is too
// small for the cells (then no handle is left naming a cell).
int LoadImageCellsFromResource(int id, const char* type, int count, int across, int down,
                               int width, int height, int* handles);

// Draws an image cell with its centre at (x, y), scaled by scale and turned
// clockwise on the screen by angle radians, in the current blend mode.
// transparent 1: black pixels are not drawn; mirror 1 flips it across.
// -1 (and nothing drawn) for a handle that names no image.
int DrawImageRotated(float x, float y, double scale, double angle, int handle, int transparent,
                     int mirror);

// ---- Keyboard -----------------------------------------------------------

// 1 while the key with this DirectInput scan code is down, else 0
// (1 Escape, 28 Enter, 156 keypad Enter, 211 Delete, ...).
int QueryKeyPressed(int scanCode);

// ---- Sounds -------------------------------------------------------------

// Reads the file whole and decodes it into memory; WAV, MP3 and Ogg Vorbis,
// recognised by content. buffers (at most 10) is how many playbacks of the
// sound may sound at once; option has no effect. A sound handle, or -1 for
// anything that cannot be opened or decoded (a directory, a broken file).
int LoadSoundFile(const char* fileName, int buffers, int option);

// The decoded sound's own sampling rate in Hz.
int GetSoundSampleRate(int handle);

// Starts a playback and returns at once: kind 1 plays once, kind 3 loops
// until stopped; fromStart 1 starts at the first sample.
int StartSoundPlayback(int handle, int kind, int fromStart);

// Stops every playback of the sound.
int StopSoundPlayback(int handle);

// 1 while any playback of the sound sounds, 0 when all have ended or been
// stopped (from the moment of the stop).
int QuerySoundPlaying(int handle);

// pan in hundredths of a decibel, clamped to -10000..10000: positive lowers
// the left channel by pan/100 dB, negative the right. Applies to the
// playbacks sounding now and to later ones until it is set again.
int SetSoundPan(int pan, int handle);

// Playback rate in Hz; -1 restores the sound's own rate. Applies at once and
// to later playbacks until it is set again.
int SetSoundFrequency(int frequency, int handle);

// ---- Random numbers -----------------------------------------------------

// A uniform integer from 0 up to and including max, from the one generator.
int PickRandom(int max);
