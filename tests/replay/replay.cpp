// replay SCRIPT: runs the game's WinMain against the recording fake, set up
// as the script says, and prints every platform call the game made, one line
// each, then "WinMain = R" with WinMain's result.
//
// The script has one directive a line; "#" starts a comment:
//   seed S                  random draws from SplitMix64 seeded with S
//   frames N                the (N+1)-th ProcessMessage returns -1
//   key CODE FIRST LAST     the key is down in frames FIRST..LAST
//   file NAME RATE LENGTH   a sound file that loads, LENGTH frames long
//   file NAME fail          an entry that does not load (a broken file, a directory)
//   screen fail             SetScreenMode refuses the mode
//   init fail               InitializeLibrary fails
// A bad line ends the program with a message and exit status 2.
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "fake_platform.h"
#include "find_file.h"
#include "gamelib.h"
#include "gamelib.h"

namespace {

struct ScriptError {
    std::string message;
};

template <typename Number>
Number ParseNumber(const std::string& word, Number lowest, const char* what) {
    Number value{};
    const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value);
    if (error != std::errc() || end != word.data() + word.size() || word[0] == '-' || value < lowest) {
        throw ScriptError{std::string(what) + " must be a whole number of at least " + std::to_string(lowest) +
                          ", not \"" + word + "\""};
    }
    return value;
}

void ExpectWords(const std::vector<std::string>& words, std::size_t count, const char* form) {
    if (words.size() != count) throw ScriptError{std::string("expected \"") + form + "\""};
}

void ExpectFail(const std::vector<std::string>& words, const char* form) {
    if (words.size() != 2 || words[1] != "fail") throw ScriptError{std::string("expected \"") + form + "\""};
}

class ScriptReader {
public:
    void Read(const std::vector<std::string>& words) {
        const std::string& directive = words[0];
        if (directive == "seed") {
            ExpectWords(words, 2, "seed S");
            Once(seedGiven_, "seed");
            fake::SeedRandom(ParseNumber<std::uint64_t>(words[1], 0, "the seed"));
        } else if (directive == "frames") {
            ExpectWords(words, 2, "frames N");
            Once(framesGiven_, "frames");
            fake::SetFrames(ParseNumber<int>(words[1], 0, "the number of frames"));
        } else if (directive == "key") {
            ExpectWords(words, 4, "key CODE FIRST LAST");
            const int code = ParseNumber<int>(words[1], 0, "the scan code");
            const int first = ParseNumber<int>(words[2], 1, "the first frame");
            const int last = ParseNumber<int>(words[3], first, "the last frame");
            fake::HoldKey(code, first, last);
        } else if (directive == "file") {
            ReadFile(words);
        } else if (directive == "screen") {
            ExpectFail(words, "screen fail");
            Once(screenGiven_, "screen");
            fake::FailScreenMode();
        } else if (directive == "init") {
            ExpectFail(words, "init fail");
            Once(initGiven_, "init");
            fake::FailInitialize();
        } else {
            throw ScriptError{"unknown directive \"" + directive + "\""};
        }
    }

private:
    static void Once(bool& given, const char* directive) {
        if (given) throw ScriptError{std::string("\"") + directive + "\" is given twice"};
        given = true;
    }

    void ReadFile(const std::vector<std::string>& words) {
        if (words.size() != 3 && words.size() != 4) throw ScriptError{"expected \"file NAME RATE LENGTH\" or \"file NAME fail\""};
        const std::string& name = words[1];
        if (name.size() >= static_cast<std::size_t>(MAX_PATH)) {
            throw ScriptError{"a file name has at most " + std::to_string(MAX_PATH - 1) + " characters"};
        }
        if (!names_.insert(name).second) throw ScriptError{"the file \"" + name + "\" is listed twice"};
        if (words.size() == 3) {
            if (words[2] != "fail") throw ScriptError{"expected \"file NAME RATE LENGTH\" or \"file NAME fail\""};
            fake::AddFailingFile(name);
        } else {
            const int rate = ParseNumber<int>(words[2], 1, "the sample rate");
            if (rate > kHighestSampleRate) {
                throw ScriptError{"the sample rate is at most " + std::to_string(kHighestSampleRate)};
            }
            fake::AddFile(name, rate, ParseNumber<long>(words[3], 0, "the length"));
        }
    }

    bool seedGiven_ = false;
    bool framesGiven_ = false;
    bool screenGiven_ = false;
    bool initGiven_ = false;
    std::set<std::string> names_;
};

std::vector<std::string> Words(const std::string& line) {
    std::istringstream stream(line.substr(0, line.find('#')));
    std::vector<std::string> words;
    for (std::string word; stream >> word;) words.push_back(word);
    return words;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: replay SCRIPT\n");
        return 2;
    }
    std::ifstream script(argv[1]);
    if (!script) {
        std::fprintf(stderr, "replay: cannot read %s\n", argv[1]);
        return 2;
    }
    ScriptReader reader;
    int lineNumber = 0;
    for (std::string line; std::getline(script, line);) {
        ++lineNumber;
        const std::vector<std::string> words = Words(line);
        if (words.empty()) continue;
        try {
            reader.Read(words);
        } catch (const ScriptError& error) {
            std::fprintf(stderr, "replay: %s:%d: %s\n", argv[1], lineNumber, error.message.c_str());
            return 2;
        }
    }

    char commandLine[] = "";
    const int result = WinMain(nullptr, nullptr, commandLine, 0);
    for (const std::string& call : fake::Log()) std::printf("%s\n", call.c_str());
    std::printf("WinMain = %d\n", result);
    return 0;
}
