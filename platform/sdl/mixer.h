// The software mixer: every playback of every loaded sound, summed into one
// stereo float stream.
//
// Two threads use it. The game's thread loads sounds and starts, stops, pans
// and re-pitches their playbacks; the audio thread calls MixFrames. They share
// only atomics: each playback buffer has a command word the game's thread
// writes and an "ended" word the audio thread writes, and each sound a pan
// and a rate. The audio thread never allocates, locks or waits; the game's
// thread never waits either. A Mixer works as well without any device, so
// tests drive MixFrames themselves.
#pragma once

#include "sound_decode.h"

#include <atomic>
#include <cstdint>
#include <memory>

constexpr int maxPlaybackBuffers = 10;
constexpr int minPlaybackRate = 100;
constexpr int maxPlaybackRate = 200000;
constexpr int maxMixerSounds = 1024;
// Frames mixed per pass over the playbacks; MixFrames takes any count.
constexpr int mixChunkFrames = 512;

// Where a playback is in its sound: frames in 32.32 fixed point, so that a
// loop played for hours keeps its exact rate.
struct Voice {
    std::uint64_t position = 0;
    bool sounding = false;
    bool looping = false;
    int fadeLeft = 0;  // frames of fade-out still to play; 0 when not fading
};

struct PlaybackBuffer {
    // Written by the game's thread, read by the audio thread: the serial of
    // the latest start or stop (bits 8 up) and what it asked for (bits 0-7).
    std::atomic<std::uint64_t> command{0};
    // Written by the audio thread: the serial of the last once-only playback
    // that ran to its end.
    std::atomic<std::uint32_t> endedSerial{0};

    // The game's thread only: the order of its latest start.
    std::uint64_t startOrder = 0;

    // The audio thread only.
    std::uint64_t seenCommand = 0;
    std::uint32_t serial = 0;       // of the playback the voice plays
    Voice voice;
    Voice tail;                     // the previous playback, fading out
    std::uint64_t stoppedAt = 0;    // where the last stop left the voice
    bool canResume = false;
};

struct MixerSound {
    DecodedSound pcm;
    std::int64_t frames = 0;
    int bufferCount = 0;
    std::atomic<int> pan{0};       // hundredths of a decibel, -10000..10000
    std::atomic<int> rate{0};      // playback rate in Hz

    // The audio thread only: the gains and step derived from pan and rate.
    int mixedPan = 0;
    int mixedRate = 0;
    float gainLeft = 1.0f;
    float gainRight = 1.0f;
    std::uint64_t step = 0;

    PlaybackBuffer buffers[maxPlaybackBuffers];
};

// One chunk of the mix, summed in float: the left and the right channel
// apart, so that four frames of one channel add up in one vector operation.
struct MixChunk {
    alignas(16) float left[mixChunkFrames];
    alignas(16) float right[mixChunkFrames];
};

struct ActiveBuffer {
    MixerSound* sound;
    PlaybackBuffer* buffer;
};

struct Mixer {
    Mixer();

    int outputRate = 48000;
    int fadeFrames = 240;  // 5 ms at outputRate

    std::unique_ptr<MixerSound[]> sounds;
    std::atomic<int> soundCount{0};
    std::uint64_t startCounter = 0;  // the game's thread only
    // The game's thread only: how many sounds ClearMixer has dropped in all,
    // so that the handles of later sounds follow theirs.
    int droppedSounds = 0;

    // The audio thread's working space, allocated once.
    std::unique_ptr<ActiveBuffer[]> active;
    std::unique_ptr<MixChunk> chunk;
};

// Game's thread, only while no MixFrames call runs: sets the output rate
// (and with it the 5 ms fade), and drops every sound.
void SetMixerOutputRate(Mixer& mixer, int rate);
void ClearMixer(Mixer& mixer);

// Game's thread. Adds a decoded sound with buffers playback buffers (clamped
// to 1..10); its index, or -1 when the mixer holds maxMixerSounds already.
int AddMixerSound(Mixer& mixer, DecodedSound&& pcm, int buffers);
// The sound's own rate, or -1 for an index that names no sound.
int MixerSoundRate(const Mixer& mixer, int index);
// The total of the samples every sound holds.
std::size_t MixerSampleCount(const Mixer& mixer);

// Game's thread; index must name a sound (see MixerSoundRate).
// A start takes a free buffer: from the start, the one started longest ago;
// with fromStart false, the one started last, whose playback carries on from
// where it was stopped. With every buffer sounding, the playback started
// longest ago restarts (from the start), or, with fromStart false, carries on
// where it is under the new kind.
void StartMixerPlayback(Mixer& mixer, int index, bool looping, bool fromStart);
void StopMixerPlayback(Mixer& mixer, int index);
bool IsMixerSoundPlaying(const Mixer& mixer, int index);
// pan is clamped to -10000..10000; frequency -1 restores the own rate, any
// other is clamped to minPlaybackRate..maxPlaybackRate.
void SetMixerPan(Mixer& mixer, int index, int pan);
void SetMixerFrequency(Mixer& mixer, int index, int frequency);

// Audio thread: takes in the game's latest changes, then mixes frames stereo
// frames (left, right) into out, each sample clamped to -1..1.
void MixFrames(Mixer& mixer, float* out, int frames);

// The mixer the audio device plays and the game library's sound operations use.
Mixer& OutputMixer();
