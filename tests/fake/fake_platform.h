// The recording fake of the game library and the file search.
//
// Tests link it in place of the real layer. A test scripts what the platform
// answers (random draws, keys per frame, the working folder's entries, failing
// start-up calls) and reads back the log of every call the game made, one
// line per call:  Name(arg, arg, ...) = result
// Integers print in decimal, strings in double quotes, float arguments with
// %.9g and double arguments with %.17g; a filled handle array follows as
// " -> [1, 2]" and a found name as " -> \"a.wav\"".
//
// The fake fails loudly (a message on stderr and abort) when the game asks
// for something the script does not give: a draw the queue does not hold, a
// draw outside 0..n, a file it does not list, a handle it never issued.
//
// Its answers: sound handles 1, 2, 3 ... in the order of successful loads
// (-1 for a failing entry), GetSoundSampleRate the entry's rate;
// image handles 1, 2, 3 ... across all sheet loads, in cell order (the sheets
// 101 and 102 of type "PNG", 384x64 and 64x32); search handles 1, 2, 3 ... in
// the order of successful FindFirstFileA calls. The handle -1 does nothing
// and answers -1 (FindNextFileA and FindClose answer 0, "no entry" and
// "failed"). Every other call answers 0, but SetScreenMode and
// InitializeLibrary when told to fail (1 and -1), ProcessMessage (-1 after
// the scripted frames), QueryKeyPressed (1 while down), FindNextFileA and
// FindClose (1 on success), and QuerySoundPlaying (below).
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

namespace fake {

// Forgets the whole script and the log: no files, no keys, no draws, the
// frame count back to 0, handles issued from 1 again.
void Reset();

// Random draws: a queue of values handed out in order (each must lie in
// 0..n of its PickRandom(n)), or, once the queue is empty and a seed is set,
// SplitMix64 draws: draw k is splitmix64 of the seed advanced k+1 times,
// modulo n+1.
void ScriptRandom(std::initializer_list<int> draws);
void ScriptRandom(const std::vector<int>& draws);
void SeedRandom(std::uint64_t seed);
// How many values of the queue are still unused.
int RandomLeft();

// The (frames+1)-th ProcessMessage returns -1; after Reset, frames is 0, so
// the first ProcessMessage already ends the loop. Frame k is the pass that
// follows the k-th ProcessMessage.
void SetFrames(int frames);

// The key with this scan code is down in frames first..last inclusive.
void HoldKey(int scanCode, int first, int last);

// Working-folder entries, matched to "*.wav", "*.mp3", "*.ogg" by the end of
// their name, returned in the order they were added. A loading entry has a
// sample rate and a length in frames: a once-only playback of it sounds until
// that many PresentFrame calls have followed its start. A failing entry (a
// broken file, a directory) loads as -1.
void AddFile(const std::string& name, int sampleRate, long length);
void AddFailingFile(const std::string& name);

// SetScreenMode answers 1, InitializeLibrary answers -1.
void FailScreenMode();
void FailInitialize();

// The number of ProcessMessage calls so far: the current frame.
int Frame();

// Every call so far, in order.
const std::vector<std::string>& Log();
void ClearLog();

// The log lines of the calls of one operation ("PickRandom"), in order.
std::vector<std::string> LogOf(const std::string& name);

}  // namespace fake
