// Filling the sound table from the working folder's sound files.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fake_platform.h"
#include "game_reset.h"
#include "sound_table.h"

namespace {

using Lines = std::vector<std::string>;

// Resets before and after each test because soundTable and the fake's files and log are shared.
// Anything left over would change the slots and exact logs the next test expects.
class LoadSoundFilesTest : public ::testing::Test {
protected:
    void SetUp() override { ResetGame(); }
    void TearDown() override { ResetGame(); }

    // count entries named <stem>0<ext>, <stem>1<ext>, ... with the rates
    // firstRate, firstRate + 1, ... so that each slot shows which entry filled it.
    static void AddFiles(const std::string& stem, const std::string& ext, int count, int firstRate) {
        // The rates serve as labels: with firstRate 20000, entry 11 gets 20011, so a value read
        // back from baseFrequencies names both group and entry. Keep the ranges of the groups
        // apart.
        for (int i = 0; i < count; ++i) fake::AddFile(stem + std::to_string(i) + ext, firstRate + i, 100);
    }

    static int Count(const std::string& operation) { return static_cast<int>(fake::LogOf(operation).size()); }
};

// All three searches answer -1, so there is no search to close and the log holds no FindClose.
// Slot 0 keeps its zeros, which differ from the -1 that a failed load stores.
TEST_F(LoadSoundFilesTest, NoMatchingEntryFillsNothing) {
    fake::AddFile("notes.txt", 44100, 10);
    EXPECT_EQ(LoadSoundFiles(), -1);
    EXPECT_EQ(soundTable.lastIndex, -1);
    EXPECT_EQ(soundTable.soundHandles[0], 0);
    EXPECT_EQ(soundTable.baseFrequencies[0], 0);
    EXPECT_EQ(fake::Log(), (Lines{
                               "FindFirstFileA(\"*.wav\") = -1",
                               "FindFirstFileA(\"*.mp3\") = -1",
                               "FindFirstFileA(\"*.ogg\") = -1",
                           }));
}

// A failed load is stored, not skipped: the handle -1 goes into slot 0, the sample rate is still
// asked for with it, and that answer, -1, becomes the base frequency. The return value 0 therefore
// tells that an entry was found, not that a sound can play.
TEST_F(LoadSoundFilesTest, ABrokenWavKeepsItsSlot) {
    fake::AddFailingFile("broken.wav");
    EXPECT_EQ(LoadSoundFiles(), 0);
    EXPECT_EQ(soundTable.lastIndex, 0);
    EXPECT_EQ(soundTable.soundHandles[0], -1);
    EXPECT_EQ(soundTable.baseFrequencies[0], -1);
    EXPECT_EQ(fake::Log(), (Lines{
                               "FindFirstFileA(\"*.wav\") = 1 -> \"broken.wav\"",
                               "LoadSoundFile(\"broken.wav\", 3, -1) = -1",
                               "GetSoundSampleRate(-1) = -1",
                               "FindNextFileA(1) = 0",
                               "FindClose(1) = 1",
                               "FindFirstFileA(\"*.mp3\") = -1",
                               "FindFirstFileA(\"*.ogg\") = -1",
                           }));
}

// A directory cannot be read as a sound: the platform answers -1 for it.
TEST_F(LoadSoundFilesTest, ADirectoryNamedLikeASoundTakesASlot) {
    fake::AddFailingFile("music.ogg");
    EXPECT_EQ(LoadSoundFiles(), 0);
    EXPECT_EQ(soundTable.lastIndex, 0);
    EXPECT_EQ(soundTable.soundHandles[0], -1);
    EXPECT_EQ(soundTable.baseFrequencies[0], -1);
}

// Slots count entries, while the fake numbers only the loads that work, which gives 1, -1, 2, -1,
// 3. A handle therefore cannot be worked out from its slot.
TEST_F(LoadSoundFilesTest, FailedLoadsLeaveNoGap) {
    fake::AddFile("a.wav", 11025, 10);
    fake::AddFailingFile("b.wav");
    fake::AddFile("c.wav", 22050, 10);
    fake::AddFailingFile("d.mp3");
    fake::AddFile("e.ogg", 48000, 10);
    EXPECT_EQ(LoadSoundFiles(), 0);
    EXPECT_EQ(soundTable.lastIndex, 4);
    EXPECT_EQ(std::vector<int>(soundTable.soundHandles, soundTable.soundHandles + 5),
              (std::vector<int>{1, -1, 2, -1, 3}));
    EXPECT_EQ(std::vector<int>(soundTable.baseFrequencies, soundTable.baseFrequencies + 5),
              (std::vector<int>{11025, -1, 22050, -1, 48000}));
    EXPECT_EQ(soundTable.soundHandles[5], 0);
}

// Slot order is pattern order, whatever order the folder lists the entries in.
class OneOfEachKind : public LoadSoundFilesTest, public ::testing::WithParamInterface<std::vector<std::string>> {};

TEST_P(OneOfEachKind, TakeSlotsInPatternOrder) {
    for (const std::string& name : GetParam()) {
        // The rate depends on the extension alone, so 11025, 22050, 44100 in slots 0 to 2 shows
        // the order wav, mp3, ogg. Sorting by name would put a.mp3 first and fail.
        const int rate = name.ends_with(".wav") ? 11025 : name.ends_with(".mp3") ? 22050 : 44100;
        fake::AddFile(name, rate, 10);
    }
    EXPECT_EQ(LoadSoundFiles(), 0);
    EXPECT_EQ(soundTable.lastIndex, 2);
    EXPECT_EQ(std::vector<int>(soundTable.soundHandles, soundTable.soundHandles + 3), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(std::vector<int>(soundTable.baseFrequencies, soundTable.baseFrequencies + 3),
              (std::vector<int>{11025, 22050, 44100}));
    EXPECT_EQ(fake::LogOf("LoadSoundFile"), (Lines{
                                                "LoadSoundFile(\"z.wav\", 3, -1) = 1",
                                                "LoadSoundFile(\"a.mp3\", 3, -1) = 2",
                                                "LoadSoundFile(\"m.ogg\", 3, -1) = 3",
                                            }));
}

INSTANTIATE_TEST_SUITE_P(AnyFolderOrder, OneOfEachKind,
                         ::testing::Values(std::vector<std::string>{"z.wav", "a.mp3", "m.ogg"},
                                           std::vector<std::string>{"m.ogg", "a.mp3", "z.wav"},
                                           std::vector<std::string>{"a.mp3", "m.ogg", "z.wav"}));

// 200 + 200 + 112 entries make 512, so the last index is 511. Slot 199 holds the last wav, 200 the
// first mp3, 400 the first ogg, and 511 holds o111.ogg with rate 30111.
TEST_F(LoadSoundFilesTest, Exactly512EntriesFillEverySlot) {
    AddFiles("w", ".wav", 200, 10000);
    AddFiles("m", ".mp3", 200, 20000);
    AddFiles("o", ".ogg", 112, 30000);
    EXPECT_EQ(LoadSoundFiles(), 0);
    EXPECT_EQ(soundTable.lastIndex, 511);
    EXPECT_EQ(soundTable.baseFrequencies[199], 10199);
    EXPECT_EQ(soundTable.baseFrequencies[200], 20000);
    EXPECT_EQ(soundTable.baseFrequencies[400], 30000);
    EXPECT_EQ(soundTable.baseFrequencies[511], 30111);
    EXPECT_EQ(soundTable.soundHandles[511], 512);
    // The last search is asked once more, finds nothing and is closed.
    EXPECT_EQ(Lines(fake::Log().end() - 2, fake::Log().end()), (Lines{"FindNextFileA(3) = 0", "FindClose(3) = 1"}));
}

// The wavs leave 12 places, so m0 to m11 fill slots 500 to 511. The loader asks for the next entry
// before it stops at the full table: m12.mp3 is found but not loaded, and the search is closed. No
// ogg search is started.
TEST_F(LoadSoundFilesTest, A500Wav100Mp3FolderLoadsTheFirst12Mp3) {
    AddFiles("w", ".wav", 500, 10000);
    AddFiles("m", ".mp3", 100, 20000);
    AddFiles("o", ".ogg", 3, 30000);
    EXPECT_EQ(LoadSoundFiles(), 0);
    EXPECT_EQ(soundTable.lastIndex, 511);
    EXPECT_EQ(soundTable.baseFrequencies[499], 10499);
    EXPECT_EQ(soundTable.baseFrequencies[500], 20000);
    EXPECT_EQ(soundTable.baseFrequencies[511], 20011);
    EXPECT_EQ(Count("LoadSoundFile"), 512);
    EXPECT_EQ(fake::LogOf("FindFirstFileA"),
              (Lines{"FindFirstFileA(\"*.wav\") = 1 -> \"w0.wav\"", "FindFirstFileA(\"*.mp3\") = 2 -> \"m0.mp3\""}));
    EXPECT_EQ(Lines(fake::Log().end() - 4, fake::Log().end()), (Lines{
                                                                   "LoadSoundFile(\"m11.mp3\", 3, -1) = 512",
                                                                   "GetSoundSampleRate(512) = 20011",
                                                                   "FindNextFileA(2) = 1 -> \"m12.mp3\"",
                                                                   "FindClose(2) = 1",
                                                               }));
}

// The limit can also be reached within the first pattern: w511 takes slot 511 and w512 is found
// but dropped. The single FindFirstFileA shows that a full table ends the pattern loop too, not
// just the current search.
TEST_F(LoadSoundFilesTest, A600WavFolderSearchesNoOtherPattern) {
    AddFiles("w", ".wav", 600, 10000);
    AddFiles("o", ".ogg", 3, 30000);
    EXPECT_EQ(LoadSoundFiles(), 0);
    EXPECT_EQ(soundTable.lastIndex, 511);
    EXPECT_EQ(soundTable.baseFrequencies[511], 10511);
    EXPECT_EQ(Count("LoadSoundFile"), 512);
    EXPECT_EQ(Count("FindFirstFileA"), 1);
    EXPECT_EQ(Lines(fake::Log().end() - 2, fake::Log().end()),
              (Lines{"FindNextFileA(1) = 1 -> \"w512.wav\"", "FindClose(1) = 1"}));
}

}  // namespace
