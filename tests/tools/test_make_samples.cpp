// make_samples run again gives the committed samples/ byte for byte, and
// those are what the program's users are promised: eight to twelve sounds,
// WAV, MP3 and Ogg Vorbis among them, a few hundred kilobytes in all.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>

namespace {

namespace fs = std::filesystem;

using Folder = std::map<std::string, std::string>;  // name -> bytes

// Reads the files as binary, keyed by name without the folder, so two folders can be compared
// directly. The map sorts them, which makes the unspecified order of directory_iterator
// irrelevant.
Folder ReadFolder(const fs::path& folder) {
    Folder files;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
        std::ifstream in(entry.path(), std::ios::binary);
        files[entry.path().filename().string()] = {std::istreambuf_iterator<char>(in),
                                                   std::istreambuf_iterator<char>()};
    }
    return files;
}

class MakeSamplesTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "make_samples_test.XXXXXX").string();
        // mkdtemp replaces the six X characters in place and creates the folder, so it needs the
        // string's own writable buffer. Only after it succeeds does pattern hold a real path.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        folder_ = pattern;
    }

    void TearDown() override { fs::remove_all(folder_); }

    fs::path folder_;
};

TEST_F(MakeSamplesTest, ARunGivesTheCommittedBytes) {
    // This subfolder does not exist yet, so the tool has to create it.
    const fs::path made = folder_ / "samples";
    // The single quotes keep paths with spaces together as one argument in the shell.
    const std::string command = std::string("'") + MAKE_SAMPLES + "' '" + made.string() + "'";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    const Folder committed = ReadFolder(SAMPLES_DIR);
    const Folder fresh = ReadFolder(made);
    // With equal counts, finding every committed name among the fresh files below also proves that
    // the tool made no extra ones.
    ASSERT_EQ(fresh.size(), committed.size());
    for (const auto& [name, bytes] : committed) {
        SCOPED_TRACE(name);
        const auto found = fresh.find(name);
        ASSERT_NE(found, fresh.end()) << "not made again";
        EXPECT_TRUE(found->second == bytes) << "differs: " << bytes.size() << " bytes committed, "
                                            << found->second.size() << " made";
    }
}

TEST(Samples, EightToTwelveSmallSoundsInAllThreeFormats) {
    const Folder samples = ReadFolder(SAMPLES_DIR);
    EXPECT_GE(samples.size(), 8u);
    EXPECT_LE(samples.size(), 12u);
    std::map<std::string, int> kinds;
    std::size_t total = 0;
    for (const auto& [name, bytes] : samples) {
        SCOPED_TRACE(name);
        total += bytes.size();
        const std::string extension = fs::path(name).extension().string();
        ++kinds[extension];
        // each file is what its name says, by content
        if (extension == ".wav") {
            // A WAV file starts with "RIFF", four bytes of length and then "WAVE", hence position
            // 8.
            EXPECT_EQ(bytes.substr(0, 4), "RIFF");
            EXPECT_EQ(bytes.substr(8, 4), "WAVE");
        } else if (extension == ".mp3") {
            ASSERT_GE(bytes.size(), 2u);
            EXPECT_EQ(static_cast<unsigned char>(bytes[0]), 0xff);
            // The mask keeps the last three sync bits and the two layer bits, where 01 means layer
            // III: 0xfb & 0xe6 = 0xe2. The file must start with a frame, so one with an ID3 tag in
            // front fails.
            EXPECT_EQ(static_cast<unsigned char>(bytes[1]) & 0xe6, 0xe2) << "an MPEG layer III frame";
        } else if (extension == ".ogg") {
            EXPECT_EQ(bytes.substr(0, 4), "OggS");
            // "OggS" marks only the container, which can hold other codecs. A packet with byte 1
            // and "vorbis" is the Vorbis identification header.
            EXPECT_NE(bytes.find("\x01vorbis"), std::string::npos);
        } else {
            ADD_FAILURE() << "not a sound file";
        }
    }
    // A format with no files reads as 0 here and fails.
    EXPECT_GE(kinds[".wav"], 1);
    EXPECT_GE(kinds[".mp3"], 1);
    EXPECT_GE(kinds[".ogg"], 1);
    EXPECT_LT(total, 512u * 1024u);
}

}  // namespace
