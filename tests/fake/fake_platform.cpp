// The recording fake of the game library and the file search: every call is
// answered from the test's script and written to the log.
#include "fake_platform.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <string>
#include <vector>

#include "find_file.h"
#include "gamelib.h"

namespace {

// The script's view of one file. An entry with loads false is still found by the file search, but
// LoadSoundFile answers -1 for it; its rate and length are then never read.
struct FileEntry {
    std::string name;
    bool loads;
    int sampleRate;
    long length;  // frames a once-only playback sounds
};

// Both ends are inclusive and count ProcessMessage calls: a hold of 2..4 is down after the second,
// third and fourth call. Count 0 is the time before the first call.
struct KeyHold {
    int scanCode;
    int first;
    int last;
};

// One per successful load, so loading the same file twice gives two handles that start and stop
// independently. The entry belongs to State::files and is only pointed at.
struct Sound {
    const FileEntry* file;
    bool looping;        // a kind-3 playback sounds until it is stopped
    long onceEndsAfter;  // a kind-1 playback sounds while fewer presents have been made
};

// The matches are fixed when the search opens; files added later do not join it. A closed search
// stays in its vector, which keeps later handles in step with their indices and lets a second
// close be noticed.
struct Search {
    std::vector<const FileEntry*> entries;  // the matches, in script order
    std::size_t next;                       // the entry FindNextFileA hands out next
    bool open;
};

// The sheets the program carries, by resource id and type name.
struct Sheet {
    int id;
    const char* type;
    int width;
    int height;
};
// LoadImageCellsFromResource checks a requested grid against these pixel sizes; no image data is
// behind them.
constexpr Sheet kSheets[] = {
    {101, "PNG", 384, 64},  // icon sheet
    {102, "PNG", 64, 32},   // streak sheet
};

// Everything the fake remembers between calls. The test API fills in the script, and the library
// functions read it while they advance the counters and issue handles. Sounds and searches hold
// pointers into files, so these members must be discarded together, as Reset does.
struct State {
    std::vector<std::string> log;

    // Taken from the front, and used up before the seeded generator is asked.
    std::deque<int> draws;
    bool seeded = false;
    std::uint64_t generator = 0;

    // How many ProcessMessage calls answer 0 before the answer turns to -1. At the default of 0
    // the very first call ends the loop.
    int frames = 0;
    int messages = 0;  // ProcessMessage calls so far: the current frame
    // The clock for once-only sounds. It moves with PresentFrame alone, so polling messages does
    // not make a sound run out.
    long presents = 0;
    std::vector<KeyHold> keys;

    std::deque<FileEntry> files;  // a deque keeps the entries where they are as it grows
    bool screenModeFails = false;
    bool initializeFails = false;

    std::vector<Sound> sounds;     // sound handle h is sounds[h - 1]
    int images = 0;                // image handles 1..images have been issued
    std::vector<Search> searches;  // search handle h is searches[h - 1]
};

State state;

// ---- The log ----------------------------------------------------------------

std::string Quoted(const char* text) {
    std::string out = "\"";
    for (const char* p = text; *p != '\0'; ++p) {
        // Without the unsigned cast, a byte above 0x7f could be negative where char is signed, and
        // would not print as two hex digits. A line feed becomes \x0a, so each call stays on one
        // log line.
        const unsigned char c = static_cast<unsigned char>(*p);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c < 0x20 || c >= 0x7f) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\x%02x", c);
            out += escaped;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out + "\"";
}

// One call being answered: its arguments are written as they come, its
// result ends the line and logs it.
class Call {
public:
    explicit Call(const char* name) : text_(name) { text_ += '('; }

    Call& Arg(int value) { return Append(std::to_string(value)); }
    // Nine significant digits tell any two floats apart, and seventeen do so for doubles. Expected
    // log text must therefore carry them: 0.1f is written as 0.100000001.
    Call& Arg(float value) { return Append(Format("%.9g", value)); }
    Call& Arg(double value) { return Append(Format("%.17g", value)); }
    Call& Arg(const char* value) {
        // Checked before Quoted, which reads up to the terminating zero. The failure message shows
        // the arguments before this one.
        if (value == nullptr) Fail("a null string");
        return Append(Quoted(value));
    }

    // Logs "Name(args) = result" with what the call filled in, and answers result.
    int Result(int result, const std::string& filled = "") {
        // The closing parenthesis is added here, not in text_, so a call that ends in Fail never
        // reaches the log. A finished line reads like "PackColor(1, 2, 3) = 0".
        state.log.push_back(text_ + ") = " + std::to_string(result) + filled);
        return result;
    }

    // Aborts the whole test process rather than answering an error, so misuse cannot pass as an
    // ordinary failed call. Because it never returns, the checks that call it need no fallback
    // path.
    [[noreturn]] void Fail(const std::string& why) const {
        std::fprintf(stderr, "fake platform: %s): %s\n", text_.c_str(), why.c_str());
        if (!state.log.empty()) {
            std::fprintf(stderr, "fake platform: the call before it: %s\n", state.log.back().c_str());
        }
        std::fflush(stderr);
        std::abort();
    }

private:
    static std::string Format(const char* format, double value) {
        char buffer[64];
        std::snprintf(buffer, sizeof buffer, format, value);
        return buffer;
    }

    Call& Append(const std::string& arg) {
        // Only the name's own parenthesis can be last here: numbers end in other characters and
        // strings in a quote. So the first argument gets no comma, even after a string argument
        // containing "(".
        if (text_.back() != '(') text_ += ", ";
        text_ += arg;
        return *this;
    }

    std::string text_;
};

// For mistakes in the test's own script, found while no library call is being answered.
[[noreturn]] void FailScript(const std::string& why) {
    std::fprintf(stderr, "fake platform: %s\n", why.c_str());
    std::fflush(stderr);
    std::abort();
}

// A handle other than -1 must be one the fake has issued.
Sound& IssuedSound(const Call& call, int handle) {
    // Callers answer -1 themselves before coming here, because that is what a failed load hands
    // out. The returned reference lasts only until the next load, which may move the vector's
    // elements.
    if (handle < 1 || handle > static_cast<int>(state.sounds.size())) {
        call.Fail("sound handle " + std::to_string(handle) + " was never issued");
    }
    return state.sounds[handle - 1];
}

// INVALID_HANDLE_VALUE must be dealt with by the caller first. Using a search after FindClose
// aborts, and so does closing it twice.
Search& OpenSearch(const Call& call, HANDLE handle) {
    if (handle < 1 || handle > static_cast<int>(state.searches.size())) {
        call.Fail("search handle " + std::to_string(handle) + " was never issued");
    }
    Search& search = state.searches[handle - 1];
    if (!search.open) call.Fail("search " + std::to_string(handle) + " is already closed");
    return search;
}

char LowerCase(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// As on the original platform, "Bell.WAV" is a "*.wav" entry.
bool EndsWithIgnoringCase(const std::string& name, const std::string& ending) {
    // Needed before the subtraction, which would wrap around for a name shorter than the ending.
    // For "Bell.WAV" and ".wav" the comparison starts at 8 - 4 = 4.
    if (name.size() < ending.size()) return false;
    const std::size_t start = name.size() - ending.size();
    for (std::size_t i = 0; i < ending.size(); ++i) {
        if (LowerCase(name[start + i]) != LowerCase(ending[i])) return false;
    }
    return true;
}

std::string Found(WIN32_FIND_DATAA* data, const FileEntry& entry) {
    // The copy includes the terminating zero and checks no size itself; it relies on AddEntry's
    // limit of MAX_PATH - 1 characters.
    std::memcpy(data->cFileName, entry.name.c_str(), entry.name.size() + 1);
    return " -> " + Quoted(entry.name.c_str());
}

// SplitMix64: the state advances by the golden gamma, the output is mixed.
std::uint64_t NextSplitMix64(std::uint64_t& generator) {
    // The caller's state is changed, so successive calls continue one sequence. Unsigned overflow
    // here and in the multiplications wraps modulo 2^64, as the algorithm requires.
    generator += 0x9E3779B97F4A7C15ull;
    std::uint64_t z = generator;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

void AddEntry(FileEntry entry) {
    if (entry.name.empty() || entry.name.size() >= static_cast<std::size_t>(MAX_PATH)) {
        FailScript("a file name must have 1 to " + std::to_string(MAX_PATH - 1) + " characters: \"" +
                   entry.name + "\"");
    }
    for (const FileEntry& file : state.files) {
        // The comparison is exact, so names differing only in case are two files. LoadSoundFile
        // looks names up the same way and thus has one candidate at most.
        if (file.name == entry.name) FailScript("the file \"" + entry.name + "\" is listed twice");
    }
    state.files.push_back(std::move(entry));
}

}  // namespace

// ---- The test API -------------------------------------------------------------

namespace fake {

// Handles count from 1 again and the seed is forgotten, so handles, and log references, from
// before a reset must not be used after it.
void Reset() { state = State{}; }

void ScriptRandom(std::initializer_list<int> draws) { state.draws.insert(state.draws.end(), draws); }

void ScriptRandom(const std::vector<int>& draws) {
    state.draws.insert(state.draws.end(), draws.begin(), draws.end());
}

void SeedRandom(std::uint64_t seed) {
    // A separate flag, so that 0 is a usable seed. Draws already scripted still come first.
    state.seeded = true;
    state.generator = seed;
}

int RandomLeft() { return static_cast<int>(state.draws.size()); }

void SetFrames(int frames) { state.frames = frames; }

void HoldKey(int scanCode, int first, int last) { state.keys.push_back({scanCode, first, last}); }

// The length is counted in PresentFrame calls. With 0 or less, a once-only playback is already
// over when it starts.
void AddFile(const std::string& name, int sampleRate, long length) {
    if (sampleRate < 1 || sampleRate > kHighestSampleRate) {
        FailScript("a sample rate must lie in 1.." + std::to_string(kHighestSampleRate) + ": " +
                   std::to_string(sampleRate));
    }
    AddEntry({name, true, sampleRate, length});
}

void AddFailingFile(const std::string& name) { AddEntry({name, false, -1, 0}); }

void FailScreenMode() { state.screenModeFails = true; }

void FailInitialize() { state.initializeFails = true; }

int Frame() { return state.messages; }

const std::vector<std::string>& Log() { return state.log; }

// Drops the lines only; frame counts, issued handles and running sounds carry on.
void ClearLog() { state.log.clear(); }

std::vector<std::string> LogOf(const std::string& name) {
    std::vector<std::string> lines;
    // The parenthesis makes the whole name match: "LoadSound" does not pick up lines of
    // LoadSoundFile.
    const std::string opening = name + "(";
    for (const std::string& line : state.log) {
        if (line.compare(0, opening.size(), opening) == 0) lines.push_back(line);
    }
    return lines;
}

}  // namespace fake

// ---- Window, screen and frame ------------------------------------------------

int SetWindowTitle(const char* title) { return Call("SetWindowTitle").Arg(title).Result(0); }

int EnableLogFile(int enable) { return Call("EnableLogFile").Arg(enable).Result(0); }

int SetScreenMode(int width, int height, int colorBits, int refreshRate) {
    return Call("SetScreenMode").Arg(width).Arg(height).Arg(colorBits).Arg(refreshRate).Result(
        state.screenModeFails ? 1 : 0);
}

int InitializeLibrary() { return Call("InitializeLibrary").Result(state.initializeFails ? -1 : 0); }

int SetScalingFilter(int filter) { return Call("SetScalingFilter").Arg(filter).Result(0); }

int SelectDrawTarget(int target) { return Call("SelectDrawTarget").Arg(target).Result(0); }

int ProcessMessage() {
    // Counted before answering, so Frame() is 1 during the first frame. With SetFrames(2), calls
    // one and two answer 0 and the third answers -1.
    ++state.messages;
    return Call("ProcessMessage").Result(state.messages > state.frames ? -1 : 0);
}

int PresentFrame() {
    ++state.presents;
    return Call("PresentFrame").Result(0);
}

int ShutdownLibrary() { return Call("ShutdownLibrary").Result(0); }

// ---- Drawing ------------------------------------------------------------------

int SelectBlendMode(int mode, int strength) { return Call("SelectBlendMode").Arg(mode).Arg(strength).Result(0); }

int PackColor(int red, int green, int blue) { return Call("PackColor").Arg(red).Arg(green).Arg(blue).Result(0); }

int DrawRectangle(int left, int top, int right, int bottom, int color, int filled) {
    return Call("DrawRectangle").Arg(left).Arg(top).Arg(right).Arg(bottom).Arg(color).Arg(filled).Result(0);
}

int LoadImageCellsFromResource(int id, const char* type, int count, int across, int down, int width, int height,
                               int* handles) {
    Call call("LoadImageCellsFromResource");
    call.Arg(id).Arg(type).Arg(count).Arg(across).Arg(down).Arg(width).Arg(height);
    if (handles == nullptr) call.Fail("a null handle array");
    const Sheet* sheet = nullptr;
    for (const Sheet& candidate : kSheets) {
        if (candidate.id == id && std::strcmp(candidate.type, type) == 0) sheet = &candidate;
    }
    // The null test comes first because the later terms read the sheet. On the 384x64 sheet, 6
    // across and 1 down at 64x64 just fits, as 6 * 64 = 384; a count of 7 is refused, since the
    // grid has 6 cells. A count below the grid's size is accepted.
    const bool cellsFit = sheet != nullptr && count >= 1 && across >= 1 && down >= 1 && width >= 1 &&
                          height >= 1 && count <= across * down && across * width <= sheet->width &&
                          down * height <= sheet->height;
    // A refused request leaves the caller's array untouched and uses up no handles.
    if (!cellsFit) return call.Result(-1);
    std::string filled = " -> [";
    for (int i = 0; i < count; ++i) {
        // Numbering runs on across loads: after a load of six cells, the next load starts at 7.
        handles[i] = ++state.images;
        filled += (i == 0 ? "" : ", ") + std::to_string(handles[i]);
    }
    return call.Result(0, filled + "]");
}

int DrawImageRotated(float x, float y, double scale, double angle, int handle, int transparent, int mirror) {
    Call call("DrawImageRotated");
    call.Arg(x).Arg(y).Arg(scale).Arg(angle).Arg(handle).Arg(transparent).Arg(mirror);
    // The handle of an image that failed to load may be drawn and merely gets an error; any other
    // unknown handle aborts.
    if (handle == -1) return call.Result(-1);
    if (handle < 1 || handle > state.images) {
        call.Fail("image handle " + std::to_string(handle) + " was never issued");
    }
    return call.Result(0);
}

// ---- Keyboard -----------------------------------------------------------------

int QueryKeyPressed(int scanCode) {
    int down = 0;
    for (const KeyHold& hold : state.keys) {
        // Holds of the same key may overlap or leave gaps; one that covers the current frame is
        // enough.
        if (hold.scanCode == scanCode && hold.first <= state.messages && state.messages <= hold.last) down = 1;
    }
    return Call("QueryKeyPressed").Arg(scanCode).Result(down);
}

// ---- Sounds -------------------------------------------------------------------

int LoadSoundFile(const char* fileName, int buffers, int option) {
    Call call("LoadSoundFile");
    call.Arg(fileName).Arg(buffers).Arg(option);
    const FileEntry* file = nullptr;
    for (const FileEntry& entry : state.files) {
        if (entry.name == fileName) file = &entry;
    }
    // A name the script does not list is taken as a mistake and aborts. To test a failed load,
    // list the name with AddFailingFile.
    if (file == nullptr) call.Fail("the script lists no file of that name");
    if (!file->loads) return call.Result(-1);
    state.sounds.push_back({file, false, 0});
    return call.Result(static_cast<int>(state.sounds.size()));
}

int GetSoundSampleRate(int handle) {
    Call call("GetSoundSampleRate");
    call.Arg(handle);
    if (handle == -1) return call.Result(-1);
    return call.Result(IssuedSound(call, handle).file->sampleRate);
}

int StartSoundPlayback(int handle, int kind, int fromStart) {
    Call call("StartSoundPlayback");
    call.Arg(handle).Arg(kind).Arg(fromStart);
    if (handle == -1) return call.Result(-1);
    Sound& sound = IssuedSound(call, handle);
    if (kind == 1) {
        // Started after 10 presents with length 3, the sound ends at 13: it plays at counts 10, 11
        // and 12. Starting it again replaces the end, whatever fromStart says, and a loop already
        // running stays on.
        sound.onceEndsAfter = state.presents + sound.file->length;
    } else if (kind == 3) {
        sound.looping = true;
    } else {
        return call.Result(-1);  // no such kind of playback: nothing starts
    }
    return call.Result(0);
}

int StopSoundPlayback(int handle) {
    Call call("StopSoundPlayback");
    call.Arg(handle);
    if (handle == -1) return call.Result(-1);
    Sound& sound = IssuedSound(call, handle);
    sound.looping = false;
    // Zero lies in the past at every present count, so the once-only part falls silent at once.
    sound.onceEndsAfter = 0;
    return call.Result(0);
}

int QuerySoundPlaying(int handle) {
    Call call("QuerySoundPlaying");
    call.Arg(handle);
    if (handle == -1) return call.Result(-1);
    const Sound& sound = IssuedSound(call, handle);
    return call.Result(sound.looping || state.presents < sound.onceEndsAfter ? 1 : 0);
}

int SetSoundPan(int pan, int handle) {
    Call call("SetSoundPan");
    call.Arg(pan).Arg(handle);
    if (handle == -1) return call.Result(-1);
    // Called for its check of the handle; the pan itself is kept only in the log.
    IssuedSound(call, handle);
    return call.Result(0);
}

int SetSoundFrequency(int frequency, int handle) {
    Call call("SetSoundFrequency");
    call.Arg(frequency).Arg(handle);
    if (handle == -1) return call.Result(-1);
    // Again only the handle is checked. GetSoundSampleRate goes on answering the file's scripted
    // rate.
    IssuedSound(call, handle);
    return call.Result(0);
}

// ---- Random numbers -----------------------------------------------------------

int PickRandom(int max) {
    Call call("PickRandom");
    call.Arg(max);
    if (max < 0) call.Fail("no value lies in 0.." + std::to_string(max));
    int value;
    if (!state.draws.empty()) {
        value = state.draws.front();
        state.draws.pop_front();
        // A scripted draw must suit the call that takes it, so a script out of step with the code
        // tends to stop here, with the offending call named.
        if (value < 0 || value > max) {
            call.Fail("the scripted draw " + std::to_string(value) + " lies outside 0.." + std::to_string(max));
        }
    } else if (state.seeded) {
        // The addition is done in 64 bits, so the largest int does not overflow. The remainder
        // lies in 0..max and fits an int; a max of 0 gives 0 but still advances the generator.
        value = static_cast<int>(NextSplitMix64(state.generator) % (static_cast<std::uint64_t>(max) + 1));
    } else {
        call.Fail("no draw is scripted and no seed is set");
    }
    return call.Result(value);
}

// ---- The file search ----------------------------------------------------------

HANDLE FindFirstFileA(const char* pattern, WIN32_FIND_DATAA* data) {
    Call call("FindFirstFileA");
    call.Arg(pattern);
    if (data == nullptr) call.Fail("a null find-data record");
    // An empty pattern fails the first test, so the second never reads past its terminator.
    if (pattern[0] != '*' || std::strpbrk(pattern + 1, "*?") != nullptr) {
        call.Fail("the fake searches only patterns of the form \"*.ext\"");
    }
    // "*.wav" leaves ".wav". A bare "*" leaves an empty ending, which matches every file.
    const std::string ending = pattern + 1;
    Search search{{}, 0, true};
    for (const FileEntry& entry : state.files) {
        if (EndsWithIgnoringCase(entry.name, ending)) search.entries.push_back(&entry);
    }
    // No search is recorded, so there is nothing to close and no handle number is used up.
    if (search.entries.empty()) return call.Result(INVALID_HANDLE_VALUE);
    search.next = 1;
    // Must come before the move below, which takes the entries away from search.
    const std::string found = Found(data, *search.entries[0]);
    state.searches.push_back(std::move(search));
    return call.Result(static_cast<HANDLE>(state.searches.size()), found);
}

int FindNextFileA(HANDLE handle, WIN32_FIND_DATAA* data) {
    Call call("FindNextFileA");
    call.Arg(handle);
    if (data == nullptr) call.Fail("a null find-data record");
    if (handle == INVALID_HANDLE_VALUE) return call.Result(0);
    Search& search = OpenSearch(call, handle);
    // The end can be asked for repeatedly: the record stays unchanged and the search stays open
    // until FindClose.
    if (search.next == search.entries.size()) return call.Result(0);
    return call.Result(1, Found(data, *search.entries[search.next++]));
}

int FindClose(HANDLE handle) {
    Call call("FindClose");
    call.Arg(handle);
    if (handle == INVALID_HANDLE_VALUE) return call.Result(0);
    OpenSearch(call, handle).open = false;
    return call.Result(1);
}
