#include "mixer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

namespace {

// The command word: the serial above bit 8, what was asked in the low bits.
constexpr std::uint64_t commandPlaying = 1;
constexpr std::uint64_t commandLooping = 2;
constexpr std::uint64_t commandResume = 4;

std::uint32_t SerialOf(std::uint64_t command) {
    return static_cast<std::uint32_t>(command >> 8);
}

std::uint64_t MakeCommand(std::uint32_t serial, std::uint64_t flags) {
    return (static_cast<std::uint64_t>(serial) << 8) | flags;
}

// Seen from the game's thread: started, not stopped since, and (once-only)
// not yet run to its end.
bool IsSounding(const PlaybackBuffer& buffer) {
    const std::uint64_t command = buffer.command.load(std::memory_order_relaxed);
    return (command & commandPlaying) != 0 &&
           buffer.endedSerial.load(std::memory_order_acquire) != SerialOf(command);
}

void ResetBuffer(PlaybackBuffer& buffer) {
    buffer.command.store(0, std::memory_order_relaxed);
    buffer.endedSerial.store(0, std::memory_order_relaxed);
    buffer.startOrder = 0;
    buffer.seenCommand = 0;
    buffer.serial = 0;
    buffer.voice = Voice{};
    buffer.tail = Voice{};
    buffer.stoppedAt = 0;
    buffer.canResume = false;
}

void ResetSound(MixerSound& sound) {
    sound.pcm = DecodedSound{};
    sound.frames = 0;
    sound.bufferCount = 0;
    sound.pan.store(0, std::memory_order_relaxed);
    sound.rate.store(0, std::memory_order_relaxed);
    sound.mixedPan = 0;
    sound.mixedRate = 0;
    sound.gainLeft = 1.0f;
    sound.gainRight = 1.0f;
    sound.step = 0;
    for (PlaybackBuffer& buffer : sound.buffers) {
        ResetBuffer(buffer);
    }
}

// ---- The audio thread ----------------------------------------------------

// Takes in the pan and rate the game's thread set last.
void TakeSoundSettings(const Mixer& mixer, MixerSound& sound) {
    const int pan = sound.pan.load(std::memory_order_relaxed);
    if (pan != sound.mixedPan) {
        sound.mixedPan = pan;
        sound.gainLeft = static_cast<float>(pan > 0 ? std::pow(10.0, -pan / 2000.0) : 1.0);
        sound.gainRight = static_cast<float>(pan < 0 ? std::pow(10.0, pan / 2000.0) : 1.0);
    }
    const int rate = sound.rate.load(std::memory_order_relaxed);
    if (rate != sound.mixedRate) {
        sound.mixedRate = rate;
        const std::uint64_t step =
            (static_cast<std::uint64_t>(rate) << 32) / static_cast<std::uint64_t>(mixer.outputRate);
        sound.step = std::max<std::uint64_t>(step, 1);
    }
}

void FadeOut(const Mixer& mixer, PlaybackBuffer& buffer) {
    buffer.tail = buffer.voice;
    buffer.tail.fadeLeft = mixer.fadeFrames;
    buffer.voice.sounding = false;
}

void TakeCommand(const Mixer& mixer, PlaybackBuffer& buffer, std::uint64_t command) {
    buffer.seenCommand = command;
    if ((command & commandPlaying) == 0) {
        if (buffer.voice.sounding) {
            buffer.stoppedAt = buffer.voice.position;
            buffer.canResume = true;
            FadeOut(mixer, buffer);
        }
        return;
    }
    const bool looping = (command & commandLooping) != 0;
    buffer.serial = SerialOf(command);
    std::uint64_t position = 0;
    if ((command & commandResume) != 0) {
        if (buffer.voice.sounding) {
            buffer.voice.looping = looping;
            return;
        }
        if (buffer.canResume) {
            position = buffer.stoppedAt;
        }
    } else if (buffer.voice.sounding) {
        FadeOut(mixer, buffer);
    }
    buffer.canResume = false;
    buffer.voice.position = position;
    buffer.voice.looping = looping;
    buffer.voice.sounding = true;
    buffer.voice.fadeLeft = 0;
}

// ---- Rendering: four frames at a time --------------------------------------
//
// A voice's frames are added up four at a time in 128-bit vectors (SSE on
// x86, NEON on ARM): the four positions are stepped in 32.32 fixed point as
// ever, only the arithmetic on the samples is done side by side. Frames that
// do not fill a group of four, and the frame that interpolates across a
// loop's wrap or into the silence after a once-only end, go one at a time
// through the same formulas, so that every frame sums to the same float
// whichever way it went.

using Float2 = float __attribute__((vector_size(8)));
using Float4 = float __attribute__((vector_size(16)));
using Int4 = std::int32_t __attribute__((vector_size(16)));
using Uint4 = std::uint32_t __attribute__((vector_size(16)));

inline Float2 Load2(const float* at) {
    Float2 value;
    std::memcpy(&value, at, sizeof value);
    return value;
}

inline Float4 Load4(const float* at) {
    Float4 value;
    std::memcpy(&value, at, sizeof value);
    return value;
}

inline void Store4(float* at, Float4 value) {
    std::memcpy(at, &value, sizeof value);
}

// The fraction of a frame a position lies past its frame, as the weight of
// the next frame. A float holds 24 bits of it; dropping the others rather
// than rounding keeps the weight below 1 and leaves a number that the plain
// (signed) int-to-float conversion takes exactly, in SSE2 as well.
inline float Weight(std::uint32_t fraction) {
    return static_cast<float>(static_cast<std::int32_t>(fraction >> 8)) * 0x1p-24f;
}

inline Float4 Weight(Uint4 fraction) {
    return __builtin_convertvector(__builtin_convertvector(fraction >> 8, Int4), Float4) * 0x1p-24f;
}

// The level of a fading voice with fadeLeft of fadeFrames frames to go.
inline float FadeLevel(int fadeLeft, float fadeFrames) {
    return static_cast<float>(fadeLeft) / fadeFrames;
}

inline Float4 FadeLevel(Int4 fadeLeft, float fadeFrames) {
    return __builtin_convertvector(fadeLeft, Float4) / fadeFrames;
}

// A frame and the one after it, per channel; a mono sound's one channel
// stands for both. T is float for one frame, Float4 for four.
template <typename T>
struct Neighbours {
    T fromLeft;
    T toLeft;
    T fromRight;
    T toRight;
};

template <int Channels>
inline Neighbours<float> NeighboursAt(const float* from, const float* to) {
    if constexpr (Channels == 1) {
        return {from[0], to[0], from[0], to[0]};
    } else {
        return {from[0], to[0], from[1], to[1]};
    }
}

// Four frames, each with the frame after it in the sound: one load per
// frame and its neighbour, then a transpose into one vector per channel and
// side.
template <int Channels>
inline Neighbours<Float4> NeighboursAt(const float* a, const float* b, const float* c,
                                       const float* d) {
    if constexpr (Channels == 1) {
        const Float4 ab = __builtin_shufflevector(Load2(a), Load2(b), 0, 1, 2, 3);
        const Float4 cd = __builtin_shufflevector(Load2(c), Load2(d), 0, 1, 2, 3);
        const Float4 from = __builtin_shufflevector(ab, cd, 0, 2, 4, 6);
        const Float4 to = __builtin_shufflevector(ab, cd, 1, 3, 5, 7);
        return {from, to, from, to};
    } else {
        const Float4 first = Load4(a);  // left, right, next left, next right
        const Float4 second = Load4(b);
        const Float4 third = Load4(c);
        const Float4 fourth = Load4(d);
        const Float4 fromAB = __builtin_shufflevector(first, second, 0, 4, 1, 5);
        const Float4 fromCD = __builtin_shufflevector(third, fourth, 0, 4, 1, 5);
        const Float4 toAB = __builtin_shufflevector(first, second, 2, 6, 3, 7);
        const Float4 toCD = __builtin_shufflevector(third, fourth, 2, 6, 3, 7);
        return {__builtin_shufflevector(fromAB, fromCD, 0, 1, 4, 5),
                __builtin_shufflevector(toAB, toCD, 0, 1, 4, 5),
                __builtin_shufflevector(fromAB, fromCD, 2, 3, 6, 7),
                __builtin_shufflevector(toAB, toCD, 2, 3, 6, 7)};
    }
}

// The interpolated frame, faded when Fading, panned and added to the sums.
template <bool Fading, typename T>
inline void AddFrame(const Neighbours<T>& frames, T weight, T fade, float gainLeft,
                     float gainRight, T& left, T& right) {
    T valueLeft = frames.fromLeft + (frames.toLeft - frames.fromLeft) * weight;
    T valueRight = frames.fromRight + (frames.toRight - frames.fromRight) * weight;
    if constexpr (Fading) {
        valueLeft *= fade;
        valueRight *= fade;
    }
    left += valueLeft * gainLeft;
    right += valueRight * gainRight;
}

// What stays the same while one voice is mixed into one chunk.
struct VoiceMix {
    const float* samples;
    std::uint64_t step;
    float gainLeft;
    float gainRight;
    float fadeFrames;
    MixChunk* chunk;
};

// Where the voice is: its position, and the frames of fade it has to go.
struct Cursor {
    std::uint64_t position;
    int fadeLeft;
};

// Mixes one frame, interpolating from the frame at from to the one at to.
template <int Channels, bool Fading>
inline void MixOneFrame(const VoiceMix& mix, Cursor& cursor, const float* from, const float* to,
                        int i) {
    const float fade = Fading ? FadeLevel(cursor.fadeLeft, mix.fadeFrames) : 1.0f;
    AddFrame<Fading>(NeighboursAt<Channels>(from, to),
                     Weight(static_cast<std::uint32_t>(cursor.position)), fade, mix.gainLeft,
                     mix.gainRight, mix.chunk->left[i], mix.chunk->right[i]);
    cursor.position += mix.step;
    if constexpr (Fading) {
        --cursor.fadeLeft;
    }
}

// The frame at the cursor, which then steps on to the next position.
template <int Channels>
inline const float* FrameAt(const VoiceMix& mix, Cursor& cursor) {
    const float* frame = mix.samples + (cursor.position >> 32) * Channels;
    cursor.position += mix.step;
    return frame;
}

// Asks for the samples a voice reads a little later. Hundreds of voices each
// streaming through a sound of their own outrun the processor's own
// prefetching; this keeps the loads of the samples from waiting on memory.
// A prefetch never faults, so its address may lie past the sound's end; it
// is worked out as an integer for that reason.
constexpr std::uintptr_t prefetchBytes = 1024;
constexpr std::uintptr_t cacheLineBytes = 64;

inline void Prefetch(const float* base, std::uintptr_t offset) {
    const std::uintptr_t address = reinterpret_cast<std::uintptr_t>(base) + offset;
    __builtin_prefetch(reinterpret_cast<const void*>(address));
}

// The first samples a voice reads when it is mixed next, asked for while the
// voice before it is mixed. Always inlined, because GCC takes a function that
// does nothing but prefetch for one without effect and drops its calls.
[[gnu::always_inline]] inline void PrefetchVoiceStart(const MixerSound& sound, const Voice& voice) {
    const std::uintptr_t start = (voice.position >> 32) * sound.pcm.channels * sizeof(float);
    for (std::uintptr_t offset = 0; offset < prefetchBytes; offset += cacheLineBytes) {
        Prefetch(sound.pcm.samples.data(), start + offset);
    }
}

// Mixes the chunk's frames begin..end, every one of which has the frame after
// it inside the sound.
template <int Channels, bool Fading>
inline void MixInside(const VoiceMix& mix, Cursor& cursor, int begin, int end) {
    const std::uint32_t step = static_cast<std::uint32_t>(mix.step);
    const std::uint32_t first = static_cast<std::uint32_t>(cursor.position);
    // The fractions of four frames in a row: low halves of the positions,
    // which wrap round exactly as the positions' low halves do.
    Uint4 fractions{first, first + step, first + 2 * step, first + 3 * step};
    Int4 fadeLeft = cursor.fadeLeft - Int4{0, 1, 2, 3};
    const int groupsEnd = begin + (end - begin) / 4 * 4;
    for (int i = begin; i < groupsEnd; i += 4) {
        const float* a = FrameAt<Channels>(mix, cursor);
        const float* b = FrameAt<Channels>(mix, cursor);
        const float* c = FrameAt<Channels>(mix, cursor);
        const float* d = FrameAt<Channels>(mix, cursor);
        Prefetch(d, prefetchBytes);
        Float4 sumLeft = Load4(mix.chunk->left + i);
        Float4 sumRight = Load4(mix.chunk->right + i);
        const Float4 fade = Fading ? FadeLevel(fadeLeft, mix.fadeFrames) : Float4{};
        AddFrame<Fading>(NeighboursAt<Channels>(a, b, c, d), Weight(fractions), fade, mix.gainLeft,
                         mix.gainRight, sumLeft, sumRight);
        Store4(mix.chunk->left + i, sumLeft);
        Store4(mix.chunk->right + i, sumRight);
        fractions += 4 * step;
        fadeLeft -= 4;
    }
    if constexpr (Fading) {
        cursor.fadeLeft -= groupsEnd - begin;
    }
    for (int i = groupsEnd; i < end; ++i) {
        const float* from = mix.samples + (cursor.position >> 32) * Channels;
        MixOneFrame<Channels, Fading>(mix, cursor, from, from + Channels, i);
    }
}

constexpr float silence[2] = {0.0f, 0.0f};

// Adds up to frames frames of the voice into the chunk, interpolating
// linearly between neighbouring frames; past the last frame a loop goes on
// with the first, a once-only playback with silence. A fading voice is scaled
// from fadeLeft/fadeFrames down to 1/fadeFrames and plays at most fadeLeft
// frames. true when a once-only voice has mixed its last frame.
template <int Channels, bool Fading>
bool RenderVoice(const VoiceMix& mix, std::int64_t soundFrames, Voice& voice, int frames) {
    const std::uint64_t count = static_cast<std::uint64_t>(soundFrames);
    const std::uint64_t end = count << 32;
    const std::uint64_t lastFrame = (count - 1) << 32;
    const float* last = mix.samples + (count - 1) * Channels;
    if constexpr (Fading) {
        frames = std::min(frames, voice.fadeLeft);
    }
    Cursor cursor{voice.position, voice.fadeLeft};
    int i = 0;
    while (i < frames) {
        if (cursor.position >= end) {
            if (!voice.looping) {
                break;
            }
            cursor.position %= end;
        }
        if (cursor.position < lastFrame) {
            const std::uint64_t run = (lastFrame - 1 - cursor.position) / mix.step + 1;
            const int stop = i + static_cast<int>(std::min<std::uint64_t>(run, frames - i));
            MixInside<Channels, Fading>(mix, cursor, i, stop);
            i = stop;
        } else {
            const float* next = voice.looping ? mix.samples : silence;
            MixOneFrame<Channels, Fading>(mix, cursor, last, next, i);
            ++i;
        }
    }
    voice.position = cursor.position;
    voice.fadeLeft = cursor.fadeLeft;
    if (!voice.looping && cursor.position >= end) {
        voice.sounding = false;
        voice.fadeLeft = 0;
        return true;
    }
    return false;
}

bool Render(const Mixer& mixer, const MixerSound& sound, Voice& voice, bool fading, MixChunk& chunk,
            int frames) {
    const VoiceMix mix{sound.pcm.samples.data(), sound.step,
                       sound.gainLeft,           sound.gainRight,
                       static_cast<float>(mixer.fadeFrames), &chunk};
    if (sound.pcm.channels == 1) {
        return fading ? RenderVoice<1, true>(mix, sound.frames, voice, frames)
                      : RenderVoice<1, false>(mix, sound.frames, voice, frames);
    }
    return fading ? RenderVoice<2, true>(mix, sound.frames, voice, frames)
                  : RenderVoice<2, false>(mix, sound.frames, voice, frames);
}

}  // namespace

Mixer::Mixer()
    : sounds(std::make_unique<MixerSound[]>(maxMixerSounds)),
      active(std::make_unique<ActiveBuffer[]>(maxMixerSounds * maxPlaybackBuffers)),
      chunk(std::make_unique<MixChunk>()) {}

void SetMixerOutputRate(Mixer& mixer, int rate) {
    mixer.outputRate = rate;
    mixer.fadeFrames = std::max(1, rate / 200);
    const int count = mixer.soundCount.load(std::memory_order_relaxed);
    for (int i = 0; i < count; ++i) {
        mixer.sounds[i].mixedRate = 0;
    }
}

void ClearMixer(Mixer& mixer) {
    const int count = mixer.soundCount.load(std::memory_order_relaxed);
    for (int i = 0; i < count; ++i) {
        ResetSound(mixer.sounds[i]);
    }
    mixer.soundCount.store(0, std::memory_order_release);
    mixer.startCounter = 0;
    mixer.droppedSounds += count;
}

int AddMixerSound(Mixer& mixer, DecodedSound&& pcm, int buffers) {
    const int index = mixer.soundCount.load(std::memory_order_relaxed);
    if (index >= maxMixerSounds) {
        return -1;
    }
    MixerSound& sound = mixer.sounds[index];
    ResetSound(sound);
    sound.pcm = std::move(pcm);
    sound.frames = static_cast<std::int64_t>(sound.pcm.samples.size()) / sound.pcm.channels;
    sound.bufferCount = std::clamp(buffers, 1, maxPlaybackBuffers);
    sound.rate.store(sound.pcm.rate, std::memory_order_relaxed);
    mixer.soundCount.store(index + 1, std::memory_order_release);
    return index;
}

int MixerSoundRate(const Mixer& mixer, int index) {
    if (index < 0 || index >= mixer.soundCount.load(std::memory_order_relaxed)) {
        return -1;
    }
    return mixer.sounds[index].pcm.rate;
}

std::size_t MixerSampleCount(const Mixer& mixer) {
    std::size_t total = 0;
    const int count = mixer.soundCount.load(std::memory_order_relaxed);
    for (int i = 0; i < count; ++i) {
        total += mixer.sounds[i].pcm.samples.size();
    }
    return total;
}

void StartMixerPlayback(Mixer& mixer, int index, bool looping, bool fromStart) {
    MixerSound& sound = mixer.sounds[index];
    PlaybackBuffer* chosen = nullptr;
    for (int i = 0; i < sound.bufferCount; ++i) {
        PlaybackBuffer& buffer = sound.buffers[i];
        if (IsSounding(buffer)) {
            continue;
        }
        if (chosen == nullptr || (fromStart ? buffer.startOrder < chosen->startOrder
                                            : buffer.startOrder > chosen->startOrder)) {
            chosen = &buffer;
        }
    }
    if (chosen == nullptr) {
        chosen = &sound.buffers[0];
        for (int i = 1; i < sound.bufferCount; ++i) {
            if (sound.buffers[i].startOrder < chosen->startOrder) {
                chosen = &sound.buffers[i];
            }
        }
    }
    const std::uint64_t command = chosen->command.load(std::memory_order_relaxed);
    std::uint64_t flags = commandPlaying;
    if (looping) {
        flags |= commandLooping;
    }
    if (!fromStart) {
        flags |= commandResume;
    }
    chosen->startOrder = ++mixer.startCounter;
    chosen->command.store(MakeCommand(SerialOf(command) + 1, flags), std::memory_order_release);
}

void StopMixerPlayback(Mixer& mixer, int index) {
    MixerSound& sound = mixer.sounds[index];
    for (int i = 0; i < sound.bufferCount; ++i) {
        PlaybackBuffer& buffer = sound.buffers[i];
        const std::uint64_t command = buffer.command.load(std::memory_order_relaxed);
        if ((command & commandPlaying) != 0) {
            buffer.command.store(MakeCommand(SerialOf(command) + 1, 0), std::memory_order_release);
        }
    }
}

bool IsMixerSoundPlaying(const Mixer& mixer, int index) {
    const MixerSound& sound = mixer.sounds[index];
    for (int i = 0; i < sound.bufferCount; ++i) {
        if (IsSounding(sound.buffers[i])) {
            return true;
        }
    }
    return false;
}

void SetMixerPan(Mixer& mixer, int index, int pan) {
    mixer.sounds[index].pan.store(std::clamp(pan, -10000, 10000), std::memory_order_relaxed);
}

void SetMixerFrequency(Mixer& mixer, int index, int frequency) {
    MixerSound& sound = mixer.sounds[index];
    const int rate = frequency == -1 ? sound.pcm.rate
                                     : std::clamp(frequency, minPlaybackRate, maxPlaybackRate);
    sound.rate.store(rate, std::memory_order_relaxed);
}

void MixFrames(Mixer& mixer, float* out, int frames) {
    const int count = mixer.soundCount.load(std::memory_order_acquire);
    int activeCount = 0;
    for (int s = 0; s < count; ++s) {
        MixerSound& sound = mixer.sounds[s];
        TakeSoundSettings(mixer, sound);
        for (int b = 0; b < sound.bufferCount; ++b) {
            PlaybackBuffer& buffer = sound.buffers[b];
            const std::uint64_t command = buffer.command.load(std::memory_order_acquire);
            if (command != buffer.seenCommand) {
                TakeCommand(mixer, buffer, command);
            }
            if (buffer.voice.sounding || buffer.tail.fadeLeft > 0) {
                mixer.active[activeCount++] = ActiveBuffer{&sound, &buffer};
            }
        }
    }
    MixChunk& sums = *mixer.chunk;
    for (int done = 0; done < frames; done += mixChunkFrames) {
        const int chunk = std::min(mixChunkFrames, frames - done);
        std::fill(sums.left, sums.left + chunk, 0.0f);
        std::fill(sums.right, sums.right + chunk, 0.0f);
        for (int a = 0; a < activeCount; ++a) {
            MixerSound& sound = *mixer.active[a].sound;
            PlaybackBuffer& buffer = *mixer.active[a].buffer;
            if (a + 1 < activeCount) {
                PrefetchVoiceStart(*mixer.active[a + 1].sound, mixer.active[a + 1].buffer->voice);
            }
            if (buffer.voice.sounding && Render(mixer, sound, buffer.voice, false, sums, chunk)) {
                buffer.endedSerial.store(buffer.serial, std::memory_order_release);
            }
            if (buffer.tail.fadeLeft > 0) {
                Render(mixer, sound, buffer.tail, true, sums, chunk);
            }
        }
        float* target = out + 2 * done;
        for (int i = 0; i < chunk; ++i) {
            target[2 * i] = std::clamp(sums.left[i], -1.0f, 1.0f);
            target[2 * i + 1] = std::clamp(sums.right[i], -1.0f, 1.0f);
        }
    }
}

Mixer& OutputMixer() {
    static Mixer mixer;
    return mixer;
}
