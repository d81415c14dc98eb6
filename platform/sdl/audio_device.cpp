/*
 * Connects the mixer to an SDL output that calls back for stereo float frames. Opening tries the
 * regular audio subsystem first and the dummy driver second, and records which one succeeded,
 * because each has to be shut down by its own SDL call. Closing undoes that choice and then clears
 * the mixer, so a later open starts afresh.
 */
#include "audio_device.h"

#include "mixer.h"

#include <SDL.h>

#include <cstring>

namespace {

enum class AudioDriver { None, Subsystem, Dummy };

// The dummy and disk drivers wait a whole number of milliseconds per buffer,
// so 256 frames at 32000 Hz (8 ms) keep their playbacks in step with real
// time.
constexpr int timerRate = 32000;
constexpr Uint16 timerFrames = 256;

AudioDriver driver = AudioDriver::None;
SDL_AudioDeviceID device = 0;

// SDL calls this on its audio thread. length is in bytes and a stereo float frame takes 8, so 4096
// bytes ask for 512 frames.
void FillOutput(void* userData, Uint8* stream, int length) {
    MixFrames(*static_cast<Mixer*>(userData), reinterpret_cast<float*>(stream),
              length / static_cast<int>(2 * sizeof(float)));
}

// About 10 ms a buffer at the device's own rate: short enough that a
// once-only playback is reported ended soon after it is heard to end.
Uint16 BufferFrames(int rate) {
    Uint16 frames = 128;
    // At 48000 Hz, 128 and 256 frames fall short and 512 * 100 = 51200 ends the doubling, which
    // gives 10.7 ms.
    while (frames < 4096 && frames * 100 < rate) {
        frames = static_cast<Uint16>(frames * 2);
    }
    return frames;
}

bool OpenOutput(int rate, Uint16 frames, int allowedChanges) {
    SDL_AudioSpec wanted{};
    wanted.freq = rate;
    wanted.format = AUDIO_F32SYS;
    wanted.channels = 2;
    wanted.samples = frames;
    wanted.callback = FillOutput;
    wanted.userdata = &OutputMixer();
    SDL_AudioSpec obtained{};
    device = SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, allowedChanges);
    if (device == 0) {
        return false;
    }
    // The device opens paused, so the mixer learns the obtained rate, which may differ from the
    // wanted one, before the first callback runs.
    SetMixerOutputRate(OutputMixer(), obtained.freq);
    SDL_PauseAudioDevice(device, 0);
    return true;
}

bool OpenDeviceOutput() {
    const char* name = SDL_GetCurrentAudioDriver();
    if (name != nullptr && (std::strcmp(name, "dummy") == 0 || std::strcmp(name, "disk") == 0)) {
        return OpenOutput(timerRate, timerFrames, 0);
    }
    SDL_AudioSpec preferred{};
    int rate = 48000;
    if (SDL_GetDefaultAudioInfo(nullptr, &preferred, 0) == 0 && preferred.freq > 0) {
        rate = preferred.freq;
    }
    return OpenOutput(rate, BufferFrames(rate), SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
}

}  // namespace

bool OpenAudioDevice() {
    if (driver != AudioDriver::None) {
        return true;
    }
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) == 0) {
        if (OpenDeviceOutput()) {
            driver = AudioDriver::Subsystem;
            return true;
        }
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    if (SDL_AudioInit("dummy") == 0) {
        if (OpenOutput(timerRate, timerFrames, 0)) {
            driver = AudioDriver::Dummy;
            return true;
        }
        SDL_AudioQuit();
    }
    return false;
}

void CloseAudioDevice() {
    if (device != 0) {
        // SDL waits here for a running callback to finish, so no callback is reading the mixer
        // when it is cleared below.
        SDL_CloseAudioDevice(device);
        device = 0;
    }
    if (driver == AudioDriver::Subsystem) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    } else if (driver == AudioDriver::Dummy) {
        SDL_AudioQuit();
    }
    driver = AudioDriver::None;
    ClearMixer(OutputMixer());
}

void PauseAudioDevice(bool paused) {
    if (device != 0) {
        SDL_PauseAudioDevice(device, paused ? 1 : 0);
    }
}
