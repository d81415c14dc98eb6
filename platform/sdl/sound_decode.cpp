/*
 * Turns a WAV, Ogg Vorbis or MPEG audio file held in memory into interleaved float samples, mono
 * or stereo, at the file's own rate. DecodeSound picks a decoder by the leading bytes; what it
 * does not recognise goes to the MPEG path, which looks for a run of frame headers before it
 * starts libmpg123. A decoder fills a sound that DecodeSound has emptied, keeps it within
 * maxSamples (single floats, so a stereo frame counts as two) and ends in Finish, which sets
 * channels and rate. A false result leaves the sound empty. vorbisfile and libmpg123 read through
 * callbacks over a MemoryFile.
 */
#include "sound_decode.h"

#include "gamelib.h"

#include <SDL.h>
#include <mpg123.h>
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace {

bool StartsWith(const unsigned char* bytes, std::size_t size, std::size_t offset, const char* text) {
    const std::size_t length = std::strlen(text);
    // The length test comes first, so a file shorter than the text is a plain mismatch and memcmp
    // never reads past the end.
    return offset + length <= size && std::memcmp(bytes + offset, text, length) == 0;
}

// The mixer counts a playback's position in frames with 32 bits of whole
// frames; this keeps a sound well inside that.
constexpr std::size_t kMostFrames = std::size_t{1} << 31;

// The last step of the three decoders. A sound without samples is a failure too, so a file with a
// good header but no audio is refused.
bool Finish(DecodedSound& sound, int channels, int rate) {
    if (sound.samples.empty() || sound.samples.size() / channels > kMostFrames || rate <= 0 ||
        rate > kHighestSampleRate) {
        sound = DecodedSound{};
        return false;
    }
    // A float WAV may hold NaN or infinite samples, which would poison every
    // sum they take part in; they are silence instead.
    for (float& sample : sound.samples) {
        if (!std::isfinite(sample)) {
            sample = 0.0f;
        }
    }
    sound.channels = channels;
    sound.rate = rate;
    return true;
}

// ---- WAV ----------------------------------------------------------------

bool DecodeWav(const unsigned char* bytes, std::size_t size, std::size_t maxSamples,
               DecodedSound& sound) {
    if (size > static_cast<std::size_t>(INT_MAX)) {
        return false;
    }
    SDL_RWops* stream = SDL_RWFromConstMem(bytes, static_cast<int>(size));
    if (stream == nullptr) {
        return false;
    }
    SDL_AudioSpec spec{};
    Uint8* data = nullptr;
    Uint32 length = 0;
    // The 1 makes SDL close the stream, on failure as well; only data is left to free here.
    if (SDL_LoadWAV_RW(stream, 1, &spec, &data, &length) == nullptr) {
        return false;
    }
    const int channels = spec.channels >= 2 ? 2 : 1;
    // Bytes of one frame over all the file's channels: 16-bit stereo gives 16 / 8 * 2 = 4. The
    // division below then drops an incomplete last frame.
    const std::size_t frameBytes = SDL_AUDIO_BITSIZE(spec.format) / 8 * spec.channels;
    const std::size_t frames = frameBytes == 0 ? 0 : length / frameBytes;
    bool decoded = false;
    SDL_AudioCVT conversion;
    // Dividing maxSamples instead of multiplying frames keeps the test from overflowing. The
    // target rate equals the source rate, so SDL changes only the sample format and the channel
    // count.
    if (frames > 0 && frames <= maxSamples / channels &&
        SDL_BuildAudioCVT(&conversion, spec.format, spec.channels, spec.freq, AUDIO_F32SYS,
                          static_cast<Uint8>(channels), spec.freq) >= 0) {
        const std::size_t whole = frames * frameBytes;
        // SDL converts in place and may need len_mult times the input size while it works, so the
        // buffer is made that large before the source bytes are copied in. Rounding up to whole
        // floats keeps the last bytes inside it.
        const std::size_t room = whole * static_cast<std::size_t>(std::max(conversion.len_mult, 1));
        if (room <= static_cast<std::size_t>(INT_MAX)) {
            sound.samples.resize((room + sizeof(float) - 1) / sizeof(float));
            std::memcpy(sound.samples.data(), data, whole);
            conversion.buf = reinterpret_cast<Uint8*>(sound.samples.data());
            conversion.len = static_cast<int>(whole);
            if (SDL_ConvertAudio(&conversion) == 0) {
                // len_cvt is the converted size in bytes. 1000 frames of 16-bit mono go in as 2000
                // bytes and come out as 4000, which is 1000 floats.
                sound.samples.resize(static_cast<std::size_t>(conversion.len_cvt) / sizeof(float));
                sound.samples.shrink_to_fit();
                decoded = true;
            }
        }
    }
    SDL_FreeWAV(data);
    if (!decoded) {
        sound = DecodedSound{};
        return false;
    }
    return Finish(sound, channels, spec.freq);
}

// ---- Ogg Vorbis -----------------------------------------------------------

struct MemoryFile {
    const unsigned char* bytes;
    std::size_t size;
    std::size_t offset;
};

// Follows fread: counts in items of size bytes and copies whole items only. With 10 bytes left and
// size 4, a request for 5 items gets 2 and moves the offset by 8.
std::size_t ReadMemory(void* target, std::size_t size, std::size_t count, void* source) {
    auto* file = static_cast<MemoryFile*>(source);
    if (size == 0) {
        return 0;
    }
    const std::size_t items = std::min(count, (file->size - file->offset) / size);
    std::memcpy(target, file->bytes + file->offset, items * size);
    file->offset += items * size;
    return items;
}

int SeekMemory(void* source, ogg_int64_t offset, int whence) {
    auto* file = static_cast<MemoryFile*>(source);
    ogg_int64_t base = 0;
    if (whence == SEEK_CUR) {
        base = static_cast<ogg_int64_t>(file->offset);
    } else if (whence == SEEK_END) {
        base = static_cast<ogg_int64_t>(file->size);
    } else if (whence != SEEK_SET) {
        return -1;
    }
    const ogg_int64_t target = base + offset;
    // The end itself is a valid position. A target outside the file leaves the offset untouched,
    // which keeps size - offset in the read callbacks from wrapping round.
    if (target < 0 || target > static_cast<ogg_int64_t>(file->size)) {
        return -1;
    }
    file->offset = static_cast<std::size_t>(target);
    return 0;
}

long TellMemory(void* source) {
    return static_cast<long>(static_cast<MemoryFile*>(source)->offset);
}

bool DecodeOgg(const unsigned char* bytes, std::size_t size, std::size_t maxSamples,
               DecodedSound& sound) {
    MemoryFile file{bytes, size, 0};
    // There is no close callback because the bytes belong to the caller.
    const ov_callbacks callbacks{ReadMemory, SeekMemory, nullptr, TellMemory};
    OggVorbis_File vorbis;
    if (ov_open_callbacks(&file, &vorbis, nullptr, 0, callbacks) != 0) {
        return false;
    }
    const vorbis_info* info = ov_info(&vorbis, -1);
    const int sourceChannels = info->channels;
    const long rate = info->rate;
    // A stereo stream stays stereo; anything wider is heard as its mono sum.
    const int channels = sourceChannels == 2 ? 2 : 1;
    const ogg_int64_t total = ov_pcm_total(&vorbis, -1);
    // total counts frames and maxSamples single floats: a limit of 1000 lets through 500 stereo
    // frames. When the total is unknown (negative), nothing is reserved and the check inside the
    // loop sets the limit.
    bool tooLarge = total > 0 && static_cast<std::uint64_t>(total) > maxSamples / channels;
    if (!tooLarge && total > 0) {
        sound.samples.reserve(static_cast<std::size_t>(total) * channels);
    }
    while (!tooLarge) {
        float** planes = nullptr;
        int link = 0;
        const long frames = ov_read_float(&vorbis, &planes, 4096, &link);
        // A hole is a gap in the data, after which decoding can go on. The end of the stream or
        // another error leaves the loop, and what was decoded so far is kept.
        if (frames == OV_HOLE) {
            continue;
        }
        if (frames <= 0) {
            break;
        }
        const vorbis_info* linkInfo = ov_info(&vorbis, link);
        // A chained stream may change its format from one link to the next. A sound has a single
        // channel count and rate, so decoding ends before the first link that differs.
        if (linkInfo->channels != sourceChannels || linkInfo->rate != rate) {
            break;
        }
        if (sound.samples.size() / channels + static_cast<std::size_t>(frames) > maxSamples / channels) {
            tooLarge = true;
            break;
        }
        for (long i = 0; i < frames; ++i) {
            if (channels == 2) {
                sound.samples.push_back(planes[0][i]);
                sound.samples.push_back(planes[1][i]);
            } else {
                // The average, not the bare sum, so the result stays in the range of its inputs:
                // channels at 0.9, 0.3 and 0.0 give 0.4.
                double sum = 0.0;
                for (int c = 0; c < sourceChannels; ++c) {
                    sum += planes[c][i];
                }
                sound.samples.push_back(static_cast<float>(sum / sourceChannels));
            }
        }
    }
    ov_clear(&vorbis);
    // The rate is checked as a long, before the cast to int below could change its value.
    if (tooLarge || rate > INT_MAX) {
        sound = DecodedSound{};
        return false;
    }
    sound.samples.shrink_to_fit();
    return Finish(sound, channels, static_cast<int>(rate));
}

// ---- MPEG audio -------------------------------------------------------------

struct FrameHeader {
    int version;  // 3 MPEG-1, 2 MPEG-2, 0 MPEG-2.5
    int layer;    // 1, 2 or 3
    int rate;
    std::size_t length;
};

// The frame header at offset, or false when the four bytes there are not one.
bool ReadFrameHeader(const unsigned char* bytes, std::size_t size, std::size_t offset,
                     FrameHeader& header) {
    static const int bitrates[5][15] = {
        {0, 32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448},  // MPEG-1 layer I
        {0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384},     // MPEG-1 layer II
        {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320},      // MPEG-1 layer III
        {0, 32, 48, 56, 64, 80, 96, 112, 128, 144, 160, 176, 192, 224, 256},     // MPEG-2/2.5 layer I
        {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160},          // MPEG-2/2.5 II, III
    };
    static const int rates[3] = {44100, 48000, 32000};
    if (offset + 4 > size) {
        return false;
    }
    const unsigned char* at = bytes + offset;
    if (at[0] != 0xFF || (at[1] & 0xE0) != 0xE0) {
        return false;
    }
    const int version = (at[1] >> 3) & 3;
    const int layerBits = (at[1] >> 1) & 3;
    const int bitrateIndex = at[2] >> 4;
    const int rateIndex = (at[2] >> 2) & 3;
    const int padding = (at[2] >> 1) & 1;
    const int emphasis = at[3] & 3;
    // Rejects reserved field values, and bitrate index 0 (free format), whose frame length cannot
    // be worked out from the header alone.
    if (version == 1 || layerBits == 0 || bitrateIndex == 0 || bitrateIndex == 15 ||
        rateIndex == 3 || emphasis == 2) {
        return false;
    }
    header.version = version;
    header.layer = 4 - layerBits;
    // MPEG-2 halves the MPEG-1 rates and MPEG-2.5 quarters them: 44100 becomes 22050 or 11025.
    header.rate = rates[rateIndex] >> (version == 3 ? 0 : version == 2 ? 1 : 2);
    const int table = version == 3 ? header.layer - 1 : header.layer == 1 ? 3 : 4;
    const long bitrate = bitrates[table][bitrateIndex] * 1000L;
    if (header.layer == 1) {
        header.length = static_cast<std::size_t>((12 * bitrate / header.rate + padding) * 4);
    } else {
        // A layer III frame of MPEG-2 or 2.5 holds 576 samples instead of 1152, hence half the
        // factor. MPEG-1 layer III at 128 kbit/s and 44100 Hz gives 144 * 128000 / 44100 = 417
        // bytes, or 418 with padding.
        const long factor = header.layer == 3 && version != 3 ? 72 : 144;
        header.length = static_cast<std::size_t>(factor * bitrate / header.rate + padding);
    }
    return true;
}

// Three frames in a row with one version, layer and rate (two, when the
// stream ends inside or right after the second) start an MPEG audio stream:
// random bytes almost never look like that.
bool IsFrameChain(const unsigned char* bytes, std::size_t size, std::size_t offset) {
    FrameHeader first;
    if (!ReadFrameHeader(bytes, size, offset, first)) {
        return false;
    }
    std::size_t next = offset + first.length;
    for (int frame = 2; frame <= 3; ++frame) {
        // An ID3v1 tag, which starts with "TAG", ends the audio just as the end of the bytes does.
        // With frames of 417 bytes, a stream of 834 bytes passes when the third header is due,
        // while one of 417 fails when the second is.
        const bool streamEnds = next + 4 > size || StartsWith(bytes, size, next, "TAG");
        if (streamEnds) {
            return frame == 3;
        }
        FrameHeader header;
        if (!ReadFrameHeader(bytes, size, next, header) || header.version != first.version ||
            header.layer != first.layer || header.rate != first.rate) {
            return false;
        }
        next += header.length;
    }
    return true;
}

// Where the MPEG audio stream begins: after an ID3v2 tag, if there is one,
// and past a little junk at most.
bool FindMpegStart(const unsigned char* bytes, std::size_t size, std::size_t& start) {
    std::size_t offset = 0;
    if (StartsWith(bytes, size, 0, "ID3") && size >= 10) {
        // The four size bytes carry 7 bits each, so a set top bit means this is no valid tag.
        if ((bytes[6] | bytes[7] | bytes[8] | bytes[9]) & 0x80) {
            return false;
        }
        // Bytes 0, 0, 2, 1 mean 2 * 128 + 1 = 257. The size leaves out the 10-byte header and the
        // optional 10-byte footer, which flag 0x10 announces, so the search would start at 267 or
        // 277.
        const std::size_t tagSize = (static_cast<std::size_t>(bytes[6]) << 21) |
                                    (static_cast<std::size_t>(bytes[7]) << 14) |
                                    (static_cast<std::size_t>(bytes[8]) << 7) | bytes[9];
        offset = 10 + tagSize + ((bytes[5] & 0x10) != 0 ? 10 : 0);
    }
    constexpr std::size_t searchLimit = 64 * 1024;
    // A tag that claims to reach past the end puts offset beyond last, so the loop does not run
    // and the file is refused.
    const std::size_t last = std::min(size, offset + searchLimit);
    for (std::size_t at = offset; at < last; ++at) {
        if (IsFrameChain(bytes, size, at)) {
            start = at;
            return true;
        }
    }
    return false;
}

// Counts in bytes, unlike ReadMemory; a return of 0 tells libmpg123 that the data has ended.
mpg123_ssize_t ReadMpeg(void* source, void* target, std::size_t count) {
    auto* file = static_cast<MemoryFile*>(source);
    const std::size_t length = std::min(count, file->size - file->offset);
    std::memcpy(target, file->bytes + file->offset, length);
    file->offset += length;
    return static_cast<mpg123_ssize_t>(length);
}

// Returns the new position as lseek does, where SeekMemory returns 0 for success.
off_t SeekMpeg(void* source, off_t offset, int whence) {
    if (SeekMemory(source, offset, whence) != 0) {
        return -1;
    }
    return static_cast<off_t>(static_cast<MemoryFile*>(source)->offset);
}

bool DecodeMpeg(const unsigned char* bytes, std::size_t size, std::size_t maxSamples,
                DecodedSound& sound) {
    std::size_t start = 0;
    if (!FindMpegStart(bytes, size, start)) {
        return false;
    }
    mpg123_handle* decoder = mpg123_new(nullptr, nullptr);
    if (decoder == nullptr) {
        return false;
    }
    mpg123_param(decoder, MPG123_ADD_FLAGS, MPG123_QUIET, 0.0);
    // Clears the accepted output formats, then allows only float, mono or stereo, at each rate the
    // library lists. The decoder therefore delivers 32-bit floats, which block and the sample
    // counts below rely on.
    mpg123_format_none(decoder);
    const long* rates = nullptr;
    std::size_t rateCount = 0;
    mpg123_rates(&rates, &rateCount);
    for (std::size_t i = 0; i < rateCount; ++i) {
        mpg123_format(decoder, rates[i], MPG123_MONO | MPG123_STEREO, MPG123_ENC_FLOAT_32);
    }
    // Begins at the first frame found, so the decoder does not see the tag or junk before it. The
    // decoder keeps a pointer to file, which must live until mpg123_close.
    MemoryFile file{bytes + start, size - start, 0};
    long rate = 0;
    int channels = 0;
    bool tooLarge = false;
    if (mpg123_replace_reader_handle(decoder, ReadMpeg, SeekMpeg, nullptr) == MPG123_OK &&
        mpg123_open_handle(decoder, &file) == MPG123_OK) {
        float block[4608];
        for (;;) {
            std::size_t done = 0;
            const int result = mpg123_read(decoder, block, sizeof block, &done);
            if (result == MPG123_NEW_FORMAT) {
                long newRate = 0;
                int newChannels = 0;
                int encoding = 0;
                mpg123_getformat(decoder, &newRate, &newChannels, &encoding);
                // The first format report sets rate and channels. A later one that differs ends
                // decoding, and the samples gathered up to there are kept.
                if (channels != 0 && (newRate != rate || newChannels != channels)) {
                    break;
                }
                rate = newRate;
                channels = newChannels;
            }
            const std::size_t samples = done / sizeof(float);
            if (samples > 0) {
                if (sound.samples.size() + samples > maxSamples) {
                    tooLarge = true;
                    break;
                }
                sound.samples.insert(sound.samples.end(), block, block + samples);
            }
            // Tested only after the samples are stored, because a call that reports the end or an
            // error may still have delivered some.
            if (result != MPG123_OK && result != MPG123_NEW_FORMAT) {
                break;
            }
        }
        mpg123_close(decoder);
    }
    mpg123_delete(decoder);
    // channels is still 0 when the reader could not be opened or no format was reported, so this
    // test also catches those failures and keeps the division below from dividing by zero.
    if (tooLarge || channels < 1 || channels > 2) {
        sound = DecodedSound{};
        return false;
    }
    // Drops a left sample without its right one, so that the sound holds whole frames.
    sound.samples.resize(sound.samples.size() - sound.samples.size() % channels);
    sound.samples.shrink_to_fit();
    return Finish(sound, channels, static_cast<int>(rate));
}

}  // namespace

bool DecodeSound(const unsigned char* bytes, std::size_t size, std::size_t maxSamples,
                 DecodedSound& sound) {
    // Emptied first because the Ogg and MPEG decoders append, and because some early returns leave
    // the sound as they found it.
    sound = DecodedSound{};
    // Bytes 4 to 7 hold a size, so the two words are compared apart. A RIFF file of another kind
    // falls through to the MPEG search.
    if ((StartsWith(bytes, size, 0, "RIFF") || StartsWith(bytes, size, 0, "RF64")) &&
        StartsWith(bytes, size, 8, "WAVE")) {
        return DecodeWav(bytes, size, maxSamples, sound);
    }
    if (StartsWith(bytes, size, 0, "OggS")) {
        return DecodeOgg(bytes, size, maxSamples, sound);
    }
    // MPEG audio has no fixed signature at its start, so FindMpegStart decides whether the bytes
    // are a sound at all.
    return DecodeMpeg(bytes, size, maxSamples, sound);
}
