// WinMain's start-up and shutdown, and the frame loop's steps and their order.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "creature_list.h"
#include "fake_platform.h"
#include "frame_loop.h"
#include "game_reset.h"
#include "gamelib.h"
#include "sound_table.h"
#include "streak.h"

namespace {

using Lines = std::vector<std::string>;

const Lines kStartUp = {
    "SetWindowTitle(\"BRIMBLET  ver1.0\") = 0",
    "EnableLogFile(0) = 0",
    "SetScreenMode(800, 600, 16, 60) = 0",
    "InitializeLibrary() = 0",
    "SetScalingFilter(1) = 0",
};

// The loop's preparation with the one sound "a.wav".
const Lines kPreparation = {
    "FindFirstFileA(\"*.wav\") = 1 -> \"a.wav\"",
    "LoadSoundFile(\"a.wav\", 3, -1) = 1",
    "GetSoundSampleRate(1) = 22050",
    "FindNextFileA(1) = 0",
    "FindClose(1) = 1",
    "FindFirstFileA(\"*.mp3\") = -1",
    "FindFirstFileA(\"*.ogg\") = -1",
    "LoadImageCellsFromResource(102, \"PNG\", 2, 2, 1, 32, 32) = 0 -> [1, 2]",
    "LoadImageCellsFromResource(101, \"PNG\", 6, 6, 1, 64, 64) = 0 -> [3, 4, 5, 6, 7, 8]",
    "SelectDrawTarget(-2) = 0",
};

// A frame in which nothing is listed and no key is down, with the message
// call that follows it.
const Lines kEmptyFrame = {
    "QueryKeyPressed(1) = 0",
    "SelectBlendMode(0, 0) = 0",
    "PackColor(0, 0, 0) = 0",
    "DrawRectangle(0, 0, 800, 600, 0, 1) = 0",
    "QueryKeyPressed(28) = 0",
    "QueryKeyPressed(211) = 0",
    "PresentFrame() = 0",
};

Lines Join(std::initializer_list<Lines> parts) {
    Lines all;
    for (const Lines& part : parts) all.insert(all.end(), part.begin(), part.end());
    return all;
}

int RunWinMain() { return WinMain(nullptr, nullptr, nullptr, 0); }

// The frame each logged line belongs to (the number of ProcessMessage calls
// before it), for the lines that start with the given text.
std::vector<int> FramesOf(const std::string& start) {
    std::vector<int> frames;
    int frame = 0;
    for (const std::string& line : fake::Log()) {
        if (line.starts_with("ProcessMessage(")) ++frame;
        if (line.starts_with(start)) frames.push_back(frame);
    }
    return frames;
}

// The lines after the loop's preparation (its SelectDrawTarget call).
Lines LogAfterPreparation() {
    const Lines& log = fake::Log();
    for (auto line = log.begin(); line != log.end(); ++line) {
        if (*line == "SelectDrawTarget(-2) = 0") return Lines(line + 1, log.end());
    }
    return {};
}

Creature* AddListed(int soundIndex, CreatureState state, int alpha, float y) {
    Creature* creature = new Creature{};
    creature->soundIndex = soundIndex;
    creature->state = state;
    creature->timer = 100000;
    creature->x = 400.0f;
    creature->y = y;
    creature->size = 1.0f;
    creature->alpha = alpha;
    AppendCreature(soundTable.creatures, creature);
    return creature;
}

class FrameLoopTest : public ::testing::Test {
protected:
    void SetUp() override { ResetGame(); }
    void TearDown() override { ResetGame(); }
};

// ---- Start-up and its early returns ----------------------------------------

struct StartUpCase {
    const char* name;
    std::function<void()> script;
    int exitCode;
    Lines log;
};

void PrintTo(const StartUpCase& c, std::ostream* out) { *out << c.name; }

class StartUpTest : public FrameLoopTest, public ::testing::WithParamInterface<StartUpCase> {};

TEST_P(StartUpTest, CallsInOrderAndEndsWhereItShould) {
    GetParam().script();
    EXPECT_EQ(RunWinMain(), GetParam().exitCode);
    EXPECT_EQ(fake::Log(), GetParam().log);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, StartUpTest,
    ::testing::Values(
        // Nothing further: the library is neither initialised nor shut down.
        StartUpCase{"ScreenModeRefused",
                    [] { fake::FailScreenMode(); },
                    -1,
                    {"SetWindowTitle(\"BRIMBLET  ver1.0\") = 0", "EnableLogFile(0) = 0",
                     "SetScreenMode(800, 600, 16, 60) = 1"}},
        // The library has undone its own set-up: no shutdown.
        StartUpCase{"InitializationRefused",
                    [] { fake::FailInitialize(); },
                    -1,
                    {"SetWindowTitle(\"BRIMBLET  ver1.0\") = 0", "EnableLogFile(0) = 0",
                     "SetScreenMode(800, 600, 16, 60) = 0", "InitializeLibrary() = -1"}},
        // No sheet, no draw target, no frame.
        StartUpCase{"NoSoundFile",
                    [] { fake::AddFile("notes.txt", 22050, 10); },
                    0,
                    Join({kStartUp,
                          {"FindFirstFileA(\"*.wav\") = -1", "FindFirstFileA(\"*.mp3\") = -1",
                           "FindFirstFileA(\"*.ogg\") = -1", "ShutdownLibrary() = 0"}})},
        // A quit that is already pending: the preparation, no frame.
        StartUpCase{"QuitBeforeTheFirstFrame",
                    [] { fake::AddFile("a.wav", 22050, 10); },
                    0,
                    Join({kStartUp, kPreparation, {"ProcessMessage() = -1", "ShutdownLibrary() = 0"}})},
        StartUpCase{"OneEmptyFrame",
                    [] {
                        fake::AddFile("a.wav", 22050, 10);
                        fake::SetFrames(1);
                    },
                    0,
                    Join({kStartUp, kPreparation, {"ProcessMessage() = 0"}, kEmptyFrame,
                          {"ProcessMessage() = -1", "ShutdownLibrary() = 0"}})}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- The loop's ends ---------------------------------------------------------

TEST_F(FrameLoopTest, ProcessMessageMinusOneEndsTheLoopAfterTheFrameUnderWay) {
    fake::AddFile("a.wav", 22050, 10);
    fake::SetFrames(3);
    EXPECT_EQ(RunWinMain(), 0);
    EXPECT_EQ(FramesOf("PresentFrame"), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(FramesOf("QueryKeyPressed(1)"), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(Lines(fake::Log().end() - 3, fake::Log().end()),
              (Lines{"PresentFrame() = 0", "ProcessMessage() = -1", "ShutdownLibrary() = 0"}));
}

TEST_F(FrameLoopTest, EscapeHeldFromTheStartDrawsAndPresentsNothing) {
    fake::AddFile("a.wav", 22050, 10);
    fake::SetFrames(5);
    fake::HoldKey(1, 1, 5);
    EXPECT_EQ(RunWinMain(), 0);
    EXPECT_EQ(LogAfterPreparation(), (Lines{"ProcessMessage() = 0", "QueryKeyPressed(1) = 1", "ShutdownLibrary() = 0"}));
}

// Escape and Enter down in frame 2: Enter is not even looked at, and no
// spawn is tried (the fake holds no draw for one).
TEST_F(FrameLoopTest, EscapeWinsOverEnter) {
    fake::AddFile("a.wav", 22050, 10);
    fake::SetFrames(5);
    fake::HoldKey(1, 2, 2);
    fake::HoldKey(28, 2, 4);
    EXPECT_EQ(RunWinMain(), 0);
    EXPECT_EQ(LogAfterPreparation(), Join({{"ProcessMessage() = 0"}, kEmptyFrame,
                                           {"ProcessMessage() = 0", "QueryKeyPressed(1) = 1", "ShutdownLibrary() = 0"}}));
}

// ---- One frame's steps in their order ------------------------------------------

// Expected lines; one ending in "..." only gives the line's start.
void ExpectLines(const Lines& actual, const Lines& expected) {
    ASSERT_EQ(actual.size(), expected.size()) << ::testing::PrintToString(actual);
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const std::string& want = expected[i];
        if (want.ends_with("...")) {
            EXPECT_TRUE(actual[i].starts_with(want.substr(0, want.size() - 3))) << "line " << i << ": " << actual[i];
        } else {
            EXPECT_EQ(actual[i], want) << "line " << i;
        }
    }
}

// The timer's attempt spawns a creature at (400, 300), heading 0, size 1.0,
// with five streaks of speed 10; the Enter attempt then draws the same sound
// and is refused.
TEST_F(FrameLoopTest, AFrameRunsItsStepsInOrder) {
    fake::AddFile("a.wav", 22050, 1000);
    fake::AddFile("b.wav", 44100, 1000);
    fake::SetFrames(1);
    fake::HoldKey(28, 1, 1);
    soundTable.spawnTimer = 1;
    fake::ScriptRandom({0, 380, 280, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 37, 0, 20});
    EXPECT_EQ(RunWinMain(), 0);

    Lines expected = {
        "ProcessMessage() = 0",
        // 1. Escape
        "QueryKeyPressed(1) = 0",
        // 2. clear
        "SelectBlendMode(0, 0) = 0",
        "PackColor(0, 0, 0) = 0",
        "DrawRectangle(0, 0, 800, 600, 0, 1) = 0",
        // 3. the timer's spawn, then the next timer's spread
        "PickRandom(1) = 0",
        "PickRandom(760) = 380",
        "PickRandom(560) = 280",
        "PickRandom(3000) = 0",
        "PickRandom(6) = 2",
        "SetSoundFrequency(-1, 1) = 0",
        "StartSoundPlayback(1, 1, 1) = 0",
    };
    for (int i = 0; i < 5; ++i) expected.insert(expected.end(), {"PickRandom(3000) = 0", "PickRandom(50) = 0"});
    expected.insert(expected.end(), {
                                        "PickRandom(120) = 37",
                                        // 4. Enter: a refused spawn is one draw
                                        "QueryKeyPressed(28) = 1",
                                        "PickRandom(1) = 0",
                                        // 5. the Delete burst looks at its key
                                        "QueryKeyPressed(211) = 0",
                                        // 6. streaks (no platform call); 7. the creature's Play frame
                                        "PickRandom(40) = 20",
                                        // 402 / 800 x 2000 - 1000 is 4.99999999999989 in double
                                        "SetSoundPan(4, 1) = 0",
                                        "QuerySoundPlaying(1) = 1",
                                    });
    // 8. streaks, moved once before they are drawn
    for (int i = 0; i < 5; ++i) {
        expected.insert(expected.end(), {"SelectBlendMode(2, 145) = 0", "DrawImageRotated(410, 300, 1, 0, 1, 0, 0) = 0"});
    }
    expected.insert(expected.end(), {
                                        // 9. creatures
                                        "SelectBlendMode(2, 255) = 0",
                                        "DrawImageRotated(402, 300, 1, ...",
                                        // 10. present
                                        "PresentFrame() = 0",
                                        "ProcessMessage() = -1",
                                        "ShutdownLibrary() = 0",
                                    });
    ExpectLines(LogAfterPreparation(), expected);
    EXPECT_EQ(soundTable.spawnTimer, 457);
    EXPECT_FALSE(enterLatch);
    EXPECT_EQ(fake::RandomLeft(), 0);
}

// ---- The spawn timer and the Enter latch ---------------------------------------

// The one sound is held by a creature standing in Stop, so every attempt is
// refused with its one draw, PickRandom(0).
TEST_F(FrameLoopTest, RefusedAttemptsComeEvery60FramesAndEveryFrameOfEnter) {
    fake::AddFile("a.wav", 22050, 10);
    fake::SetFrames(130);
    fake::HoldKey(28, 100, 102);
    fake::ScriptRandom(std::vector<int>(5, 0));
    AddListed(0, Stop, 255, 300.0f);
    EXPECT_EQ(RunWinMain(), 0);
    EXPECT_EQ(FramesOf("PickRandom(0)"), (std::vector<int>{60, 100, 101, 102, 120}));
    EXPECT_EQ(soundTable.spawnTimer, 50);
    EXPECT_FALSE(enterLatch);
}

// With 100 sounds (PickRandom(99) is the spawn's first draw and no other) a
// held Enter spawns once, and again only after a frame has seen it up.
TEST_F(FrameLoopTest, EnterSpawnsOncePerPress) {
    for (int i = 0; i < 100; ++i) fake::AddFile("s" + std::to_string(i) + ".wav", 22050, 1000);
    fake::SetFrames(7);
    fake::HoldKey(28, 1, 3);
    fake::HoldKey(28, 5, 7);
    fake::SeedRandom(2024);
    EXPECT_EQ(RunWinMain(), 0);
    EXPECT_EQ(FramesOf("PickRandom(99)"), (std::vector<int>{1, 5}));
    EXPECT_TRUE(enterLatch);
    EXPECT_EQ(soundTable.spawnTimer, 60 - 7);  // an Enter spawn leaves the timer alone
    ASSERT_NE(soundTable.creatures.head, nullptr);
    EXPECT_EQ(soundTable.creatures.head->next, soundTable.creatures.tail);
}

// ---- The creature walk -----------------------------------------------------------

struct WalkCase {
    const char* name;
    std::vector<int> alphas;    // of the three listed Eject creatures, head first
    std::vector<int> survivors;  // indexes of the creatures left listed
};

void PrintTo(const WalkCase& c, std::ostream* out) { *out << c.name; }

class CreatureWalkTest : public FrameLoopTest, public ::testing::WithParamInterface<WalkCase> {};

// Every listed creature steps once, in list order, though one frees itself
// during its step; the survivors are drawn after one Eject frame.
TEST_P(CreatureWalkTest, CreaturesThatFreeThemselvesDoNotDisturbTheWalk) {
    for (const char* name : {"a.wav", "b.wav", "c.wav"}) fake::AddFile(name, 22050, 10);
    fake::SetFrames(1);
    std::vector<Creature*> creatures;
    for (int i = 0; i < 3; ++i) creatures.push_back(AddListed(i, Eject, GetParam().alphas[i], 100.0f * (i + 1)));
    EXPECT_EQ(RunWinMain(), 0);

    std::vector<Creature*> listed;
    for (Creature* c = soundTable.creatures.head; c != nullptr; c = c->next) listed.push_back(c);
    std::vector<Creature*> expected;
    Lines drawn;
    for (int i : GetParam().survivors) {
        expected.push_back(creatures[i]);
        EXPECT_EQ(creatures[i]->alpha, GetParam().alphas[i] - 12);
        drawn.push_back("DrawImageRotated(400, " + std::to_string(100 * (i + 1) - 1) + ", 1, 0, 8, 1, 0) = 0");
    }
    EXPECT_EQ(listed, expected);
    EXPECT_EQ(soundTable.creatures.tail, expected.back());
    EXPECT_EQ(expected.back()->next, nullptr);
    EXPECT_EQ(expected.front()->prev, nullptr);
    EXPECT_EQ(expected.back()->prev, expected.front());
    EXPECT_EQ(fake::LogOf("DrawImageRotated"), drawn);
}

INSTANTIATE_TEST_SUITE_P(Cases, CreatureWalkTest,
                         ::testing::Values(WalkCase{"MiddleFinishes", {255, 12, 100}, {0, 2}},
                                           WalkCase{"TailFinishes", {255, 100, 3}, {0, 1}}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
