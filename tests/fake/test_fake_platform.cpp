// The recording fake itself: its answers, its log format and its loud failures.
#include "fake_platform.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "find_file.h"
#include "gamelib.h"

namespace {

using Lines = std::vector<std::string>;

// The script, the log and the handle counters are shared by the whole program, so they are reset
// before each test; the handle numbers expected below count from 1 for that reason.
class FakePlatform : public ::testing::Test {
protected:
    void SetUp() override { fake::Reset(); }
};

using FakePlatformDeathTest = FakePlatform;

TEST_F(FakePlatform, LogsEachCallWithItsArgumentsAndResult) {
    SetWindowTitle("BRIMBLET  ver1.0");
    SetScreenMode(800, 600, 16, 60);
    // Handle -1 lets a draw be logged with no sheet loaded; an unissued handle such as 0 would
    // abort instead.
    DrawImageRotated(-0.5f, 300.25f, 1.0, 0.30000001192092896, -1, 0, 0);
    // Nine significant digits tell any two floats apart and seventeen any two doubles, so a logged
    // value identifies its argument exactly: 0.1f shows as 0.100000001, and 1.3999999761581421 is
    // 1.4f widened to double.
    DrawImageRotated(0.1f, 1e-10f, 1.3999999761581421, -3.1415927410125732, -1, 1, 0);
    // Quotes and backslashes gain a backslash and the newline becomes \x0a, which keeps one call
    // on one log line.
    SetWindowTitle("say \"hi\"\\\n");
    EXPECT_EQ(fake::Log(), (Lines{
                               "SetWindowTitle(\"BRIMBLET  ver1.0\") = 0",
                               "SetScreenMode(800, 600, 16, 60) = 0",
                               "DrawImageRotated(-0.5, 300.25, 1, 0.30000001192092896, -1, 0, 0) = -1",
                               "DrawImageRotated(0.100000001, 1.00000001e-10, 1.3999999761581421, "
                               "-3.1415927410125732, -1, 1, 0) = -1",
                               "SetWindowTitle(\"say \\\"hi\\\"\\\\\\x0a\") = 0",
                           }));
}

TEST_F(FakePlatform, ClearLogAndLogOfSelectLines) {
    PackColor(1, 2, 3);
    fake::ClearLog();
    SelectBlendMode(2, 145);
    PackColor(0, 0, 0);
    SelectBlendMode(0, 0);
    EXPECT_EQ(fake::Log().size(), 3u);
    EXPECT_EQ(fake::LogOf("SelectBlendMode"), (Lines{"SelectBlendMode(2, 145) = 0", "SelectBlendMode(0, 0) = 0"}));
    // LogOf compares the whole operation name, so a mere prefix such as "Select" finds nothing.
    EXPECT_EQ(fake::LogOf("Select"), Lines{});
}

TEST_F(FakePlatform, StartUpCallsAnswerAsScripted) {
    EXPECT_EQ(SetScreenMode(800, 600, 16, 60), 0);
    EXPECT_EQ(InitializeLibrary(), 0);
    // The failures can be switched on after successful calls and apply from the next call on.
    fake::FailScreenMode();
    fake::FailInitialize();
    EXPECT_EQ(SetScreenMode(800, 600, 16, 60), 1);
    EXPECT_EQ(InitializeLibrary(), -1);
}

TEST_F(FakePlatform, ScriptedDrawsComeInOrderThenTheSeed) {
    fake::ScriptRandom({3, 0});
    // A second ScriptRandom appends to the queue, giving 3, 0, 120. These sit on the edges of
    // their ranges, which shows that both 0 and n are accepted.
    fake::ScriptRandom(std::vector<int>{120});
    // A seed set while values are queued does not displace them; it serves only once the queue is
    // empty.
    fake::SeedRandom(1234567);
    EXPECT_EQ(fake::RandomLeft(), 3);
    EXPECT_EQ(PickRandom(3), 3);
    EXPECT_EQ(PickRandom(0), 0);
    EXPECT_EQ(PickRandom(120), 120);
    EXPECT_EQ(fake::RandomLeft(), 0);
    // The reference SplitMix64 outputs for state 1234567 are 6457827717110365317,
    // 3203168211198807973, 9817491932198370423, ... taken modulo n + 1.
    EXPECT_EQ(PickRandom(2147483646), 776379574);
    // The second output modulo 121 is 44 and the third modulo 3001 is 895, so the three queued
    // draws did not advance the seeded sequence.
    EXPECT_EQ(PickRandom(120), 44);
    EXPECT_EQ(PickRandom(3000), 895);
    EXPECT_EQ(fake::LogOf("PickRandom").back(), "PickRandom(3000) = 895");
}

TEST_F(FakePlatform, ProcessMessageEndsAfterTheScriptedFrames) {
    fake::SetFrames(2);
    EXPECT_EQ(fake::Frame(), 0);
    EXPECT_EQ(ProcessMessage(), 0);
    EXPECT_EQ(ProcessMessage(), 0);
    // With two scripted frames the third call ends the loop, and that ending call is counted too,
    // so Frame() is then 3.
    EXPECT_EQ(ProcessMessage(), -1);
    EXPECT_EQ(fake::Frame(), 3);

    fake::Reset();
    EXPECT_EQ(ProcessMessage(), -1);
}

TEST_F(FakePlatform, KeysAreDownInTheirFrames) {
    fake::HoldKey(28, 2, 3);
    // Holds of the same key add up: 2..3 together with 5..5 gives down in frames 2, 3 and 5, hence
    // "011010".
    fake::HoldKey(28, 5, 5);
    fake::HoldKey(1, 4, 4);
    fake::SetFrames(10);
    std::string enter;
    std::string escape;
    for (int frame = 1; frame <= 6; ++frame) {
        // The frame number moves on before the keys are read, so the first character belongs to
        // frame 1, not frame 0.
        ProcessMessage();
        enter += std::to_string(QueryKeyPressed(28));
        escape += std::to_string(QueryKeyPressed(1));
    }
    EXPECT_EQ(enter, "011010");
    EXPECT_EQ(escape, "000100");
    EXPECT_EQ(QueryKeyPressed(211), 0);
}

TEST_F(FakePlatform, SearchMatchesNameEndingsInScriptOrder) {
    fake::AddFile("b.wav", 22050, 10);
    fake::AddFile("tune.mp3", 44100, 10);
    // A failing entry is still found by a search; it fails only when loaded. Its upper-case ending
    // also shows that matching ignores case.
    fake::AddFailingFile("Bell.WAV");
    // Only the end of the name counts, so this entry must not turn up in the "*.wav" search.
    fake::AddFile("a.wav.ogg", 8000, 10);
    WIN32_FIND_DATAA data;
    EXPECT_EQ(FindFirstFileA("*.mp3", &data), 1);
    EXPECT_STREQ(data.cFileName, "tune.mp3");
    EXPECT_EQ(FindFirstFileA("*.flac", &data), INVALID_HANDLE_VALUE);
    const HANDLE wav = FindFirstFileA("*.wav", &data);
    // The "*.flac" search found nothing and used up no handle, so this third search gets 2.
    EXPECT_EQ(wav, 2);
    EXPECT_EQ(FindNextFileA(wav, &data), 1);
    EXPECT_STREQ(data.cFileName, "Bell.WAV");
    EXPECT_EQ(FindNextFileA(wav, &data), 0);
    // An exhausted search stays open and keeps answering 0 until it is closed.
    EXPECT_EQ(FindNextFileA(wav, &data), 0);
    EXPECT_EQ(FindClose(wav), 1);
    EXPECT_EQ(FindNextFileA(INVALID_HANDLE_VALUE, &data), 0);
    EXPECT_EQ(FindClose(INVALID_HANDLE_VALUE), 0);
    EXPECT_EQ(fake::Log(), (Lines{
                               "FindFirstFileA(\"*.mp3\") = 1 -> \"tune.mp3\"",
                               "FindFirstFileA(\"*.flac\") = -1",
                               "FindFirstFileA(\"*.wav\") = 2 -> \"b.wav\"",
                               "FindNextFileA(2) = 1 -> \"Bell.WAV\"",
                               "FindNextFileA(2) = 0",
                               "FindNextFileA(2) = 0",
                               "FindClose(2) = 1",
                               "FindNextFileA(-1) = 0",
                               "FindClose(-1) = 0",
                           }));
}

TEST_F(FakePlatform, SoundHandlesFollowTheSuccessfulLoads) {
    fake::AddFile("a.wav", 22050, 10);
    fake::AddFailingFile("dir.ogg");
    fake::AddFile("b.mp3", 48000, 10);
    // The loads run in another order than the entries were added. The failing one takes no number,
    // so b.mp3 gets 1 and a.wav gets 2.
    EXPECT_EQ(LoadSoundFile("dir.ogg", 3, -1), -1);
    EXPECT_EQ(LoadSoundFile("b.mp3", 3, -1), 1);
    EXPECT_EQ(LoadSoundFile("a.wav", 3, -1), 2);
    EXPECT_EQ(GetSoundSampleRate(1), 48000);
    EXPECT_EQ(GetSoundSampleRate(2), 22050);
    EXPECT_EQ(GetSoundSampleRate(-1), -1);
    EXPECT_EQ(fake::Log()[0], "LoadSoundFile(\"dir.ogg\", 3, -1) = -1");
    EXPECT_EQ(fake::Log()[1], "LoadSoundFile(\"b.mp3\", 3, -1) = 1");
}

TEST_F(FakePlatform, OnceOnlyPlaybackSoundsForItsLengthInPresents) {
    fake::AddFile("a.wav", 22050, 3);
    const int sound = LoadSoundFile("a.wav", 3, -1);
    EXPECT_EQ(QuerySoundPlaying(sound), 0);  // before any start
    StartSoundPlayback(sound, 1, 1);
    std::string playing;
    for (int present = 0; present < 5; ++present) {
        // The query comes before the present, so the characters stand for 0, 1, 2, 3 and 4
        // presents since the start; a length of 3 sounds for the first three.
        playing += std::to_string(QuerySoundPlaying(sound));
        PresentFrame();
    }
    EXPECT_EQ(playing, "11100");

    StartSoundPlayback(sound, 1, 1);  // a restart counts from its own start
    PresentFrame();
    StartSoundPlayback(sound, 1, 1);
    PresentFrame();
    PresentFrame();
    // Three presents have passed since the first start but only two since the restart, so a length
    // of 3 still sounds.
    EXPECT_EQ(QuerySoundPlaying(sound), 1);
    StopSoundPlayback(sound);
    EXPECT_EQ(QuerySoundPlaying(sound), 0);
}

TEST_F(FakePlatform, LoopedPlaybackSoundsUntilStopped) {
    fake::AddFile("a.wav", 22050, 1);
    const int sound = LoadSoundFile("a.wav", 3, -1);
    EXPECT_EQ(StartSoundPlayback(sound, 3, 1), 0);
    // The length is a single frame, so a once-only playback would have ended after the first of
    // these presents.
    for (int present = 0; present < 100; ++present) PresentFrame();
    EXPECT_EQ(QuerySoundPlaying(sound), 1);
    EXPECT_EQ(StopSoundPlayback(sound), 0);
    EXPECT_EQ(QuerySoundPlaying(sound), 0);
    EXPECT_EQ(StartSoundPlayback(sound, 2, 1), -1);  // not a kind of playback
    EXPECT_EQ(QuerySoundPlaying(sound), 0);
}

TEST_F(FakePlatform, HandleMinusOneDoesNothingAndAnswersMinusOne) {
    EXPECT_EQ(StartSoundPlayback(-1, 1, 1), -1);
    EXPECT_EQ(StopSoundPlayback(-1), -1);
    EXPECT_EQ(QuerySoundPlaying(-1), -1);
    // The handle is the second argument here, after the pan value, so the -1000 is not taken for a
    // handle.
    EXPECT_EQ(SetSoundPan(-1000, -1), -1);
    EXPECT_EQ(SetSoundFrequency(-1, -1), -1);
    EXPECT_EQ(DrawImageRotated(0.0f, 0.0f, 1.0, 0.0, -1, 0, 0), -1);
    // Calls on handle -1 are logged like others; this was the fourth, at index 3.
    EXPECT_EQ(fake::Log()[3], "SetSoundPan(-1000, -1) = -1");
}

TEST_F(FakePlatform, ImageHandlesRunOnAcrossBothSheets) {
    int streaks[2] = {0, 0};
    int icons[6] = {0, 0, 0, 0, 0, 0};
    // Loading sheet 102 first shows that numbers follow the order of loads, not of sheets: its two
    // cells take 1 and 2, and the six of sheet 101 take 3 to 8.
    EXPECT_EQ(LoadImageCellsFromResource(102, "PNG", 2, 2, 1, 32, 32, streaks), 0);
    EXPECT_EQ(LoadImageCellsFromResource(101, "PNG", 6, 6, 1, 64, 64, icons), 0);
    EXPECT_EQ(streaks[1], 2);
    EXPECT_EQ(icons[0], 3);
    EXPECT_EQ(icons[5], 8);
    EXPECT_EQ(fake::Log(), (Lines{
                               "LoadImageCellsFromResource(102, \"PNG\", 2, 2, 1, 32, 32) = 0 -> [1, 2]",
                               "LoadImageCellsFromResource(101, \"PNG\", 6, 6, 1, 64, 64) = 0 -> [3, 4, 5, 6, 7, 8]",
                           }));
    EXPECT_EQ(DrawImageRotated(400.0f, 300.0f, 1.0, 0.0, 8, 1, 0), 0);
}

TEST_F(FakePlatform, SheetsThatDoNotExistOrDoNotHoldTheCellsFail) {
    int handles[12] = {};
    EXPECT_EQ(LoadImageCellsFromResource(103, "PNG", 1, 1, 1, 32, 32, handles), -1);
    EXPECT_EQ(LoadImageCellsFromResource(101, "BMP", 6, 6, 1, 64, 64, handles), -1);
    // Seven cells of 64 need a width of 448, but the sheet is 384 wide.
    EXPECT_EQ(LoadImageCellsFromResource(101, "PNG", 7, 7, 1, 64, 64, handles), -1);
    EXPECT_EQ(LoadImageCellsFromResource(102, "PNG", 2, 2, 1, 64, 32, handles), -1);
    // A grid of 1 by 2 holds two cells, fewer than the three asked for.
    EXPECT_EQ(LoadImageCellsFromResource(102, "PNG", 3, 1, 2, 32, 16, handles), -1);
    // A failed load leaves the array unwritten and issues no handles, so the successful load below
    // starts at 1 and its fourth cell is 4.
    EXPECT_EQ(handles[0], 0);
    EXPECT_EQ(LoadImageCellsFromResource(102, "PNG", 4, 2, 2, 32, 16, handles), 0);
    EXPECT_EQ(handles[3], 4);
}

TEST_F(FakePlatform, ResetForgetsTheScriptAndTheHandles) {
    fake::AddFile("a.wav", 22050, 10);
    fake::ScriptRandom({1});
    fake::SetFrames(3);
    fake::HoldKey(1, 0, 9);
    ProcessMessage();
    LoadSoundFile("a.wav", 3, -1);
    fake::Reset();
    EXPECT_TRUE(fake::Log().empty());
    EXPECT_EQ(fake::RandomLeft(), 0);
    EXPECT_EQ(fake::Frame(), 0);
    // The hold covered frame 0, the current frame after the reset, so a 0 here means that the hold
    // itself was forgotten.
    EXPECT_EQ(QueryKeyPressed(1), 0);
    WIN32_FIND_DATAA data;
    EXPECT_EQ(FindFirstFileA("*.wav", &data), INVALID_HANDLE_VALUE);
    // Adding the same name again would abort if the old entry were still listed.
    fake::AddFile("a.wav", 22050, 10);
    EXPECT_EQ(LoadSoundFile("a.wav", 3, -1), 1);
}

// ---- Loud failures ------------------------------------------------------------

TEST_F(FakePlatformDeathTest, DrawWithNothingScripted) {
    // The expected text is a regular expression, hence the escaped parentheses.
    EXPECT_DEATH(PickRandom(120), "PickRandom\\(120\\): no draw is scripted and no seed is set");
}

TEST_F(FakePlatformDeathTest, ScriptedDrawOutsideItsRange) {
    fake::ScriptRandom({121});
    EXPECT_DEATH(PickRandom(120), "the scripted draw 121 lies outside 0..120");
    // EXPECT_DEATH runs its statement in a child process, so the queue here still holds 121;
    // without this reset it would be drawn ahead of the -1.
    fake::Reset();
    fake::ScriptRandom({-1});
    EXPECT_DEATH(PickRandom(120), "the scripted draw -1 lies outside 0..120");
}

TEST_F(FakePlatformDeathTest, DrawWithANegativeMaximum) {
    fake::SeedRandom(1);
    // The range is checked even when a seed is set, since a maximum of -1 would mean a modulo by
    // 0.
    EXPECT_DEATH(PickRandom(-1), "no value lies in 0..-1");
}

TEST_F(FakePlatformDeathTest, FileTheScriptDoesNotList) {
    fake::AddFile("a.wav", 22050, 10);
    // An unlisted name aborts, unlike a listed failing entry, which answers -1.
    EXPECT_DEATH(LoadSoundFile("b.wav", 3, -1), "LoadSoundFile\\(\"b.wav\", 3, -1\\): the script lists no file");
}

TEST_F(FakePlatformDeathTest, SoundHandleNeverIssued) {
    fake::AddFile("a.wav", 22050, 10);
    LoadSoundFile("a.wav", 3, -1);
    // One handle was issued, so 2 lies past the end, 0 below the start, and -2 shows that -1 is
    // the only negative handle let through.
    EXPECT_DEATH(QuerySoundPlaying(2), "sound handle 2 was never issued");
    EXPECT_DEATH(SetSoundPan(0, 0), "sound handle 0 was never issued");
    EXPECT_DEATH(GetSoundSampleRate(-2), "sound handle -2 was never issued");
}

TEST_F(FakePlatformDeathTest, ImageHandleNeverIssued) {
    EXPECT_DEATH(DrawImageRotated(0.0f, 0.0f, 1.0, 0.0, 0, 1, 0), "image handle 0 was never issued");
}

TEST_F(FakePlatformDeathTest, SearchHandleNeverIssuedOrClosed) {
    fake::AddFile("a.wav", 22050, 10);
    WIN32_FIND_DATAA data;
    EXPECT_DEATH(FindNextFileA(1, &data), "search handle 1 was never issued");
    const HANDLE search = FindFirstFileA("*.wav", &data);
    FindClose(search);
    // The first close ran in this process, so the child inherits a closed search and reports it
    // differently from an unissued one.
    EXPECT_DEATH(FindClose(search), "search 1 is already closed");
}

TEST_F(FakePlatformDeathTest, PatternsOtherThanStarDotExt) {
    WIN32_FIND_DATAA data;
    EXPECT_DEATH(FindFirstFileA("a?.wav", &data), "only patterns of the form");
    EXPECT_DEATH(FindFirstFileA("", &data), "only patterns of the form");
}

TEST_F(FakePlatformDeathTest, TheSameNameListedTwice) {
    fake::AddFile("a.wav", 22050, 10);
    // Names must be unique across loading and failing entries alike.
    EXPECT_DEATH(fake::AddFailingFile("a.wav"), "the file \"a.wav\" is listed twice");
}

}  // namespace
