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
// -1 for a null title.
int SetWindowTitle(const char* title);

// 0 turns the library's own log file off, so nothing is written to disk.
int EnableLogFile(int enable);

// Before InitializeLibrary: records the mode to set up and returns 0, or -1
// for a mode that cannot be shown (the real layer takes 800x600 at 16 or 32
// colour bits, and any refresh rate: frames are always paced at 60 Hz). The
// picture is shown full-screen, scaled to fit the desktop and letterboxed;
// the monitor's own mode is never switched.
int SetScreenMode(int width, int height, int colorBits, int refreshRate);

// Opens the full-screen window in the recorded mode, starts drawing, the
// keyboard and sound, and seeds the random generator; the picture starts
// black. 0 on success; -1 when it cannot (no display, a copy of the program
// with the same title is running for the same user, or the library is
// already initialised), having undone its own partial set-up.
int InitializeLibrary();

// 1: scaled and rotated images are sampled bilinearly; 0: nearest neighbour
// (the default). The setting holds until the next call; -1 for any other
// value, which changes nothing.
int SetScalingFilter(int filter);

// -2 selects the back buffer, which PresentFrame shows; -1 the front screen,
// where what is drawn is seen at once (the target after start-up). -1 for any
// other target, which changes nothing.
int SelectDrawTarget(int target);

// Handles the window's pending messages: -1 once the window is closed or a
// quit has arrived (and from then on, and before InitializeLibrary), else 0.
// While the window is inactive or minimised it does not return (and sound
// output pauses) until it is active again or closed.
int ProcessMessage();

// Shows the back buffer after waiting for the next 1/60 s tick, whatever the
// display's own refresh rate; this is the frame loop's only pacing. A frame
// late by a whole tick or more is not caught up: the ticks start anew. The
// back buffer keeps its picture. -1 before InitializeLibrary.
int PresentFrame();

// Ends sound, keyboard, drawing and the window; every sound and image the
// game loaded is released with them, and their handles are never issued
// again. -1 when the library is not initialised.
int ShutdownLibrary();

// ---- Drawing ------------------------------------------------------------

// mode 0: no blending (pixels are replaced); mode 2: additive, each drawn
// pixel adds its colour times strength/255, saturating. strength is clamped
// to 0..255. The setting holds until the next call. 0 for modes 0 and 2; -1
// for any other mode, which changes nothing.
int SelectBlendMode(int mode, int strength);

// A colour as a pixel value of the screen's format, for DrawRectangle: in
// the real layer 0xRRGGBB, each channel clamped to 0..255.
int PackColor(int red, int green, int blue);

// A box from (left, top) to (right, bottom), right and bottom exclusive, in
// the current blend mode (additive: the colour times strength/255 is added);
// filled 1 fills it, 0 draws its outline. An empty box draws nothing. The
// corners may lie anywhere in the int range: what lies off the screen is
// clipped, and so are the edges of an outline that lie off it.
int DrawRectangle(int left, int top, int right, int bottom, int color, int filled);

// Finds the embedded resource of this id and type name, decodes it (PNG, no
// gamma or colour-profile change) and cuts count cells of width x height,
// across x down, row by row from the top left; handles[i] receives cell i.
// 0 on success, -1 when the resource is missing, cannot be decoded or is too
// small for the cells, or the cut makes no sense (then the array is left as
// it was). Handles follow on from 1 across loads; 0 never names an image.
int LoadImageCellsFromResource(int id, const char* type, int count, int across, int down,
                               int width, int height, int* handles);

// Draws an image cell with its centre at (x, y), scaled by scale and turned
// clockwise on the screen by angle radians, in the current blend mode: the
// cell's point (dx, dy) from its centre lands on (x + s(dx cos a - dy sin a),
// y + s(dx sin a + dy cos a)). transparent 1: black pixels are not drawn;
// mirror 1 flips it left to right before it is turned. What lies off the
// screen is clipped; a draw whose cell, however turned, cannot reach the
// screen (its centre farther from the 800x600 screen than half the cell's
// diagonal times |scale|) is skipped at no cost and returns 0. -1 (and
// nothing drawn) for a handle that names no image, for an x, y, scale or
// angle that is not finite, and for a scale so large that the cell's box
// leaves the range of a float.
int DrawImageRotated(float x, float y, double scale, double angle, int handle, int transparent,
                     int mirror);

// ---- Keyboard -----------------------------------------------------------

// 1 while the key with this DirectInput scan code is down, else 0
// (1 Escape, 28 Enter, 156 keypad Enter, 211 Delete, ...). A key pressed and
// released again since the last ProcessMessage counts as down until the
// next, so that a tap shorter than a frame is not lost.
int QueryKeyPressed(int scanCode);

// ---- Sounds -------------------------------------------------------------
//
// Sounds are decoded whole into memory and mixed in software into the stereo
// output at the device's own rate; with no audio device they are mixed
// silently in real time all the same. A handle names its sound until
// ShutdownLibrary, which releases every sound.

// Reads the file whole and decodes it into memory: WAV (every encoding SDL's
// loader takes), MP3 (MPEG audio layers I to III) and Ogg Vorbis, recognised
// by content, not by name. buffers, clamped to 1..10, is how many playbacks
// of the sound may sound at once; option has no effect. A sound handle (1, 2,
// 3 ... in the order of the successful loads, counting on after the sounds of
// an earlier session), or -1 for anything that cannot
// be opened or decoded: a directory or other non-file, an empty, unreadable,
// foreign or broken file, a file over 1 GiB or one whose samples would take
// the loaded sounds past half the machine's memory, a 1025th sound. A file
// cut short inside its sample data loads with the frames before the cut.
int LoadSoundFile(const char* fileName, int buffers, int option);

// The highest sampling rate a sound may have: a file that claims more loads
// as -1, so that the rates the game derives from it stay within an int.
constexpr int kHighestSampleRate = 1000000;

// The decoded sound's own sampling rate in Hz, 1 to kHighestSampleRate.
int GetSoundSampleRate(int handle);

// Starts a playback and returns 0 at once: kind 1 plays once, kind 3 loops
// until stopped; another kind gives -1. The playback takes a free buffer of
// the sound and sounds together with those already sounding; with every
// buffer busy, the playback started longest ago restarts. fromStart 1 starts
// at the first frame. fromStart 0 takes the free buffer started last and carries
// on where its playback was stopped (from the first frame if that one ran to
// its end); with every buffer busy, the oldest playback carries on where it
// is, under the new kind.
int StartSoundPlayback(int handle, int kind, int fromStart);

// Stops every playback of the sound at once (each fades out over 5 ms, so
// that the stop does not click). 0.
int StopSoundPlayback(int handle);

// 1 while any playback of the sound sounds, 0 once all have ended or been
// stopped: from the moment of the stop; for a once-only playback, from the
// moment its last frame has been mixed, which is within one audio buffer
// (about 10 ms) of its being heard.
int QuerySoundPlaying(int handle);

// pan in hundredths of a decibel, clamped to -10000..10000: positive lowers
// the left channel by pan/100 dB, negative the right; the other channel
// stays at full level, and a mono sound feeds both before the pan. Applies
// to the playbacks sounding now and to later ones until it is set again. 0.
int SetSoundPan(int pan, int handle);

// Playback rate in Hz; -1 restores the sound's own rate, any other value is
// clamped to 100..200000 Hz. Applies at once to the playbacks sounding now
// and to later ones until it is set again. 0.
int SetSoundFrequency(int frequency, int handle);

// ---- Random numbers -----------------------------------------------------

// A uniform integer from 0 up to and including max, from the one generator;
// -1 for a negative max.
int PickRandom(int max);
