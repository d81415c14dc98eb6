// The file search over a real temporary working folder.
#include "find_file.h"

#include <gtest/gtest.h>

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

using Names = std::vector<std::string>;

// Each test runs in a fresh empty folder of its own, made the working folder.
class FindFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp writes the unique name over the six X's in place, so it needs a writable string
        // and folder_ is taken from it only afterwards.
        std::string pattern = (fs::temp_directory_path() / "find_file_test.XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        folder_ = pattern;
        previous_ = fs::current_path();
        fs::current_path(folder_);
    }

    void TearDown() override {
        // The order matters: the process leaves the folder before it is deleted, and the owner's
        // rights come back first because one test takes them all away and remove_all has to list
        // the folder.
        fs::current_path(previous_);
        fs::permissions(folder_, fs::perms::owner_all);
        fs::remove_all(folder_);
    }

    // The temporary stream is closed at the end of the statement, so the file is complete on disk
    // when this returns.
    static void MakeFile(const std::string& name) { std::ofstream(name) << "x"; }

    // Every name the search reports, in its order; the search is closed.
    static Names Search(const char* pattern) {
        WIN32_FIND_DATAA data;
        Names names;
        const HANDLE search = FindFirstFileA(pattern, &data);
        if (search == INVALID_HANDLE_VALUE) {
            return names;
        }
        // FindFirstFileA has already filled in the first match, so the name is stored before each
        // further step. Asking for the next entry first would lose it.
        do {
            names.emplace_back(data.cFileName);
        } while (FindNextFileA(search, &data) != 0);
        EXPECT_NE(FindClose(search), 0);
        return names;
    }

    // Orders by byte value: "." comes before capitals and capitals before small letters, so
    // ".wav", "Bell.WAV", "Folder.wav", "chime.wav" is the sorted order the expectations are
    // written in.
    static Names Sorted(Names names) {
        std::sort(names.begin(), names.end());
        return names;
    }

    fs::path folder_;
    fs::path previous_;
};

TEST_F(FindFileTest, ExtensionsMatchInAnyLetterCaseAndDirectoriesCount) {
    // The near misses are deliberate: "wav" and "xwav" lack the dot, "x.wavx" runs on past the
    // extension, and "a.wav.txt" counts by its last extension only. The bare ".wav" does match.
    for (const char* name : {"Bell.WAV", "chime.wav", "pad.Wav", ".wav", "note.mp3", "BEAT.MP3",
                             "x.wavx", "wav", "xwav", "a.wav.txt", "readme.txt", "song.ogg"}) {
        MakeFile(name);
    }
    fs::create_directory("Folder.wav");
    fs::create_directory("folder.txt");
    EXPECT_EQ(Sorted(Search("*.wav")), (Names{".wav", "Bell.WAV", "Folder.wav", "chime.wav", "pad.Wav"}));
    EXPECT_EQ(Sorted(Search("*.WAV")), Sorted(Search("*.wav")));
    EXPECT_EQ(Sorted(Search("*.mp3")), (Names{"BEAT.MP3", "note.mp3"}));
    EXPECT_EQ(Search("*.ogg"), (Names{"song.ogg"}));
    EXPECT_EQ(Sorted(Search("*.txt")), (Names{"a.wav.txt", "folder.txt", "readme.txt"}));
}

TEST_F(FindFileTest, EntriesComeInTheDirectorysOwnOrder) {
    // Extensions alternate in case, so all 40 files match and the result can be compared with the
    // whole directory listing.
    for (int i = 0; i < 40; ++i) {
        MakeFile("sound" + std::to_string(i) + (i % 2 == 0 ? ".wav" : ".WAV"));
    }
    Names listed;
    DIR* dir = opendir(".");
    ASSERT_NE(dir, nullptr);
    while (const dirent* entry = readdir(dir)) {
        // The expected list comes from a second pass with readdir and is left unsorted on purpose.
        // Both passes see the same order because nothing changes the folder between them.
        const std::string name = entry->d_name;
        if (name != "." && name != "..") {
            listed.push_back(name);
        }
    }
    closedir(dir);
    EXPECT_EQ(Search("*.wav"), listed);
}

TEST_F(FindFileTest, NothingMatching) {
    EXPECT_EQ(Search("*.wav"), Names{}) << "an empty folder";
    // Read as an extension, the second dot would fit the directory's own ".." entry, so this shows
    // that the entry is left out.
    EXPECT_EQ(Search("*.."), Names{}) << "\"..\" is no entry";
    MakeFile("notes.txt");
    // A file or folder whose whole name is the extension has no dot before it and must not match.
    MakeFile("wav");
    fs::create_directory("mp3");
    for (const char* pattern : {"*.wav", "*.mp3", "*.ogg"}) {
        WIN32_FIND_DATAA data;
        EXPECT_EQ(FindFirstFileA(pattern, &data), INVALID_HANDLE_VALUE) << pattern;
    }
}

TEST_F(FindFileTest, OnlyTheStarDotExtensionFormIsUnderstood) {
    // The folder holds files that a shell would find with several of these patterns, so an empty
    // result means the pattern was refused. The last check shows that the plain form still finds
    // a.wav.
    MakeFile("a.wav");
    fs::create_directory("sub");
    MakeFile("sub/b.wav");
    for (const char* pattern : {"a.wav", "*", "*.*", "*.", "*.wa?", "*.w*", "?.wav", "sub/*.wav",
                                "./*.wav", "**.wav", ""}) {
        WIN32_FIND_DATAA data;
        EXPECT_EQ(FindFirstFileA(pattern, &data), INVALID_HANDLE_VALUE) << pattern;
    }
    EXPECT_EQ(Search("*.wav"), Names{"a.wav"});
}

TEST_F(FindFileTest, AFolderThatCannotBeReadMatchesNothing) {
    MakeFile("a.wav");
    fs::permissions(folder_, fs::perms::none);
    // The superuser reads any folder, so the search runs as nobody.
    const bool asRoot = geteuid() == 0;
    if (asRoot && seteuid(65534) != 0) {
        GTEST_SKIP() << "cannot drop the superuser's rights here";
    }
    WIN32_FIND_DATAA data;
    const HANDLE search = FindFirstFileA("*.wav", &data);
    // The rights come back before the result is checked, so that TearDown can reset the folder's
    // permissions and delete it. The search result was saved above and is not affected.
    if (asRoot) {
        ASSERT_EQ(seteuid(0), 0);
    }
    EXPECT_EQ(search, INVALID_HANDLE_VALUE);
}

TEST_F(FindFileTest, TheThreeSearchesRunIndependently) {
    for (const char* name : {"a.wav", "b.wav", "c.mp3", "d.mp3", "e.ogg", "f.ogg"}) {
        MakeFile(name);
    }
    WIN32_FIND_DATAA wav;
    WIN32_FIND_DATAA mp3;
    WIN32_FIND_DATAA ogg;
    const HANDLE wavSearch = FindFirstFileA("*.wav", &wav);
    const HANDLE mp3Search = FindFirstFileA("*.mp3", &mp3);
    const HANDLE oggSearch = FindFirstFileA("*.ogg", &ogg);
    ASSERT_GT(wavSearch, 0);
    ASSERT_GT(mp3Search, 0);
    ASSERT_GT(oggSearch, 0);
    EXPECT_NE(wavSearch, mp3Search);
    EXPECT_NE(mp3Search, oggSearch);
    EXPECT_NE(wavSearch, oggSearch);
    Names wavNames{wav.cFileName};
    Names mp3Names{mp3.cFileName};
    Names oggNames{ogg.cFileName};

    // The steps are interleaved and the mp3 search is closed between them. The other two must keep
    // their own place and their own extension, which a single shared directory position would not
    // give.
    ASSERT_NE(FindNextFileA(mp3Search, &mp3), 0);
    mp3Names.emplace_back(mp3.cFileName);
    ASSERT_NE(FindClose(mp3Search), 0);
    ASSERT_NE(FindNextFileA(wavSearch, &wav), 0);
    wavNames.emplace_back(wav.cFileName);
    ASSERT_NE(FindNextFileA(oggSearch, &ogg), 0);
    oggNames.emplace_back(ogg.cFileName);

    // Sorted because the order in which a directory lists two files is not fixed.
    EXPECT_EQ(Sorted(wavNames), (Names{"a.wav", "b.wav"}));
    EXPECT_EQ(Sorted(mp3Names), (Names{"c.mp3", "d.mp3"}));
    EXPECT_EQ(Sorted(oggNames), (Names{"e.ogg", "f.ogg"}));
    EXPECT_EQ(FindNextFileA(wavSearch, &wav), 0);
    EXPECT_EQ(FindNextFileA(oggSearch, &ogg), 0);
    EXPECT_NE(FindClose(wavSearch), 0);
    EXPECT_NE(FindClose(oggSearch), 0);
}

TEST_F(FindFileTest, TheEndOfASearchAndHandlesThatNameNone) {
    MakeFile("only.wav");
    WIN32_FIND_DATAA data;
    const HANDLE search = FindFirstFileA("*.wav", &data);
    ASSERT_NE(search, INVALID_HANDLE_VALUE);
    EXPECT_STREQ(data.cFileName, "only.wav");
    // Reaching the end does not close the search: the handle still takes one successful FindClose,
    // and after that both calls return 0 for it.
    EXPECT_EQ(FindNextFileA(search, &data), 0);
    EXPECT_EQ(FindNextFileA(search, &data), 0) << "and stays at the end";
    EXPECT_NE(FindClose(search), 0);
    EXPECT_EQ(FindNextFileA(search, &data), 0) << "a closed search";
    EXPECT_EQ(FindClose(search), 0);
    // Values that stand for no open search are refused with 0 by both calls, including negative
    // ones and one far above the handles in use.
    for (HANDLE never : {INVALID_HANDLE_VALUE, 0, 1000, -5}) {
        EXPECT_EQ(FindNextFileA(never, &data), 0) << never;
        EXPECT_EQ(FindClose(never), 0) << never;
    }
}

TEST_F(FindFileTest, ClosedHandlesAreIssuedAgain) {
    MakeFile("a.wav");
    WIN32_FIND_DATAA data;
    const HANDLE first = FindFirstFileA("*.wav", &data);
    // With one search open at a time, each new search must get the handle just released. A
    // thousand rounds would use up a small fixed table if closing did not free its slot.
    for (int i = 0; i < 1000; ++i) {
        ASSERT_NE(FindClose(first), 0);
        ASSERT_EQ(FindFirstFileA("*.wav", &data), first);
    }
    EXPECT_NE(FindClose(first), 0);
}

}  // namespace
