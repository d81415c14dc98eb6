// The game library's sound operations over the output mixer. A sound handle
// is its index in the mixer plus one, after the handles of the sounds that
// earlier sessions released: a handle kept past ShutdownLibrary names nothing.
#include "gamelib.h"
#include "mixer.h"
#include "sound_decode.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <new>
#include <utility>
#include <vector>

namespace {

constexpr off_t maxFileBytes = off_t{1} << 30;

bool ReadWholeFile(const char* fileName, std::vector<unsigned char>& bytes) {
    // Non-blocking, so that a FIFO named like a sound is refused rather than
    // waited on; regular files read the same either way.
    const int file = open(fileName, O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (file < 0) {
        return false;
    }
    struct stat status {};
    bool read = fstat(file, &status) == 0 && S_ISREG(status.st_mode) && status.st_size > 0 &&
                status.st_size <= maxFileBytes;
    if (read) {
        bytes.resize(static_cast<std::size_t>(status.st_size));
        std::size_t done = 0;
        while (done < bytes.size()) {
            const ssize_t got = ::read(file, bytes.data() + done, bytes.size() - done);
            if (got < 0 && errno == EINTR) {
                continue;
            }
            if (got <= 0) {
                break;
            }
            done += static_cast<std::size_t>(got);
        }
        read = done == bytes.size();
    }
    close(file);
    return read;
}

// Decoded sounds may take up to half of the machine's memory together.
std::size_t SampleBudget() {
    const long pages = sysconf(_SC_PHYS_PAGES);
    const long pageSize = sysconf(_SC_PAGESIZE);
    if (pages <= 0 || pageSize <= 0) {
        return 0;
    }
    const std::size_t budget =
        static_cast<std::size_t>(pages) / 2 * static_cast<std::size_t>(pageSize) / sizeof(float);
    const std::size_t used = MixerSampleCount(OutputMixer());
    return budget > used ? budget - used : 0;
}

// The mixer's index for a handle, or -1 for one that names no sound.
int SoundIndex(int handle) {
    const Mixer& mixer = OutputMixer();
    if (handle < 1 || handle - 1 < mixer.droppedSounds) {
        return -1;
    }
    const int index = handle - 1 - mixer.droppedSounds;
    return MixerSoundRate(mixer, index) < 0 ? -1 : index;
}

}  // namespace

int LoadSoundFile(const char* fileName, int buffers, int) {
    if (fileName == nullptr) {
        return -1;
    }
    try {
        DecodedSound sound;
        {
            std::vector<unsigned char> bytes;
            if (!ReadWholeFile(fileName, bytes) ||
                !DecodeSound(bytes.data(), bytes.size(), SampleBudget(), sound)) {
                return -1;
            }
        }
        Mixer& mixer = OutputMixer();
        const int index = AddMixerSound(mixer, std::move(sound), buffers);
        return index < 0 ? -1 : mixer.droppedSounds + index + 1;
    } catch (const std::bad_alloc&) {
        return -1;
    }
}

int GetSoundSampleRate(int handle) {
    const int index = SoundIndex(handle);
    return index < 0 ? -1 : MixerSoundRate(OutputMixer(), index);
}

int StartSoundPlayback(int handle, int kind, int fromStart) {
    const int index = SoundIndex(handle);
    if (index < 0 || (kind != 1 && kind != 3)) {
        return -1;
    }
    StartMixerPlayback(OutputMixer(), index, kind == 3, fromStart != 0);
    return 0;
}

int StopSoundPlayback(int handle) {
    const int index = SoundIndex(handle);
    if (index < 0) {
        return -1;
    }
    StopMixerPlayback(OutputMixer(), index);
    return 0;
}

int QuerySoundPlaying(int handle) {
    const int index = SoundIndex(handle);
    if (index < 0) {
        return -1;
    }
    return IsMixerSoundPlaying(OutputMixer(), index) ? 1 : 0;
}

int SetSoundPan(int pan, int handle) {
    const int index = SoundIndex(handle);
    if (index < 0) {
        return -1;
    }
    SetMixerPan(OutputMixer(), index, pan);
    return 0;
}

int SetSoundFrequency(int frequency, int handle) {
    const int index = SoundIndex(handle);
    if (index < 0) {
        return -1;
    }
    SetMixerFrequency(OutputMixer(), index, frequency);
    return 0;
}
