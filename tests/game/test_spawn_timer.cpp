// The frame loop's spawning, run through WinMain with the fake: the spawn
// timer, the Enter latch, both in one frame, and the creature walk.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "creature_list.h"
#include "creature_support.h"
#include "fake_platform.h"
#include "game_reset.h"
#include "gamelib.h"
#include "sound_table.h"

using creature_test::AddCreature;
using creature_test::CallOf;
using creature_test::CallsOf;
using creature_test::ListLength;

namespace {

constexpr int kEnterKey = 28;
constexpr long kLongSound = 1000000;  // frames: a Play state that lasts its full 600

// One call of SpawnCreature as the log shows it.
struct Attempt {
    int frame;
    bool byEnter;  // made after the frame's Enter key query, not by the timer
    int sound;     // the drawn slot
    bool made;
    int spread;  // the timer's PickRandom(120) after a timed success, else -1
};

bool StartsWith(const std::string& text, const std::string& start) { return text.compare(0, start.size(), start) == 0; }

// Takes the number after the call, such as 20 from "PickRandom(40) = 20"; std::stoi stops at the
// first character that cannot belong to it. The line must carry a result.
int ResultOf(const std::string& line) { return std::stoi(line.substr(line.find(") = ") + 4)); }

// Attempts are found by their first draw, PickRandom(lastIndex); the tests
// keep lastIndex apart from every other draw's maximum.
std::vector<Attempt> SpawnAttempts() {
    // Built from lastIndex as the run left it, so collect the attempts before the next ResetGame.
    // With three sounds the draw to look for is PickRandom(2).
    const std::string soundDraw = "PickRandom(" + std::to_string(soundTable.lastIndex) + ")";
    std::vector<Attempt> attempts;
    const std::vector<std::string>& log = fake::Log();
    int frame = 0;
    bool enterQueried = false;
    for (std::size_t i = 0; i < log.size(); ++i) {
        const std::string call = CallOf(log[i]);
        // A ProcessMessage line opens a frame, so frames count from 1. Within a frame the timer
        // acts before the Enter query, so a sound draw logged before that query is the timer's and
        // a later one is Enter's.
        if (StartsWith(call, "ProcessMessage(")) {
            ++frame;
            enterQueried = false;
        } else if (call == "QueryKeyPressed(28)") {
            enterQueried = true;
        } else if (call == soundDraw) {
            Attempt attempt{frame, enterQueried, ResultOf(log[i]), false, -1};
            // Looks ahead to the next draw. A spawn that goes on draws x with PickRandom(760);
            // after a refusal the next draw is a turn or another attempt, or there is none, and
            // made stays false.
            for (std::size_t j = i + 1; j < log.size(); ++j) {
                if (StartsWith(log[j], "PickRandom(")) {
                    attempt.made = StartsWith(log[j], "PickRandom(760)");
                    break;
                }
            }
            attempts.push_back(attempt);
        } else if (call == "PickRandom(120)") {
            // The spread is drawn right after a timed success, so it belongs to the newest
            // attempt. Refusals and Enter's successes keep -1.
            attempts.back().spread = ResultOf(log[i]);
        }
    }
    return attempts;
}

bool operator==(const Attempt& a, const Attempt& b) {
    return a.frame == b.frame && a.byEnter == b.byEnter && a.sound == b.sound && a.made == b.made &&
           a.spread == b.spread;
}

void PrintTo(const Attempt& a, std::ostream* out) {
    *out << "{frame " << a.frame << (a.byEnter ? ", Enter" : ", timer") << ", sound " << a.sound
         << (a.made ? ", made" : ", refused") << ", spread " << a.spread << "}";
}

// The fifteen draws of a successful spawn of this slot.
std::vector<int> SpawnDraws(int sound) { return {sound, 380, 280, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}; }

// Draws of a turn of 0 for each of so many creatures in Play, for frames.
std::vector<int> PlayFrames(int creatures, int frames) { return std::vector<int>(creatures * frames, 20); }

std::vector<int> Concat(std::initializer_list<std::vector<int>> parts) {
    std::vector<int> all;
    for (const std::vector<int>& part : parts) all.insert(all.end(), part.begin(), part.end());
    return all;
}

class SpawnTimerTest : public ::testing::Test {
protected:
    void SetUp() override { ResetGame(); }
    void TearDown() override { ResetGame(); }

    static void AddFiles(int count, long length = kLongSound) {
        for (int i = 0; i < count; ++i) fake::AddFile("sound" + std::to_string(i) + ".wav", 44100, length);
    }

    // The creature list outlives WinMain, so tests can inspect it after this returns. A failed
    // ASSERT_EQ here leaves only Run, not the test that called it.
    static void Run(int frames) {
        fake::SetFrames(frames);
        ASSERT_EQ(WinMain(nullptr, nullptr, nullptr, 0), 0);
    }
};

TEST_F(SpawnTimerTest, TheFirstTimedAttemptComesInFrame60) {
    struct Case {
        int frames;
        std::vector<Attempt> attempts;
    };
    const Case cases[] = {
        {59, {}},
        {60, {{60, false, 0, true, 7}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.frames) + " frames");
        ResetGame();
        AddFiles(1);
        // Seventeen draws: fifteen for the spawn, the spread 7, and one turn for the newborn. The
        // 59-frame case needs no script, because nothing draws before the first attempt.
        if (c.frames >= 60) fake::ScriptRandom(Concat({SpawnDraws(0), {7}, PlayFrames(1, 1)}));
        Run(c.frames);
        EXPECT_EQ(SpawnAttempts(), c.attempts);
        EXPECT_EQ(fake::RandomLeft(), 0);
    }
    // Left by the 60-frame case: 420 + 7 = 427, not yet counted down in the frame that sets it.
    EXPECT_EQ(soundTable.spawnTimer, 427);
    // The spread follows all of the spawn's draws; the newborn then takes its
    // first step in the same frame.
    const std::vector<std::string> draws = CallsOf("PickRandom");
    const std::vector<std::string> expected = {
        "PickRandom(0)",    "PickRandom(760)", "PickRandom(560)",  "PickRandom(3000)", "PickRandom(6)",
        "PickRandom(3000)", "PickRandom(50)",  "PickRandom(3000)", "PickRandom(50)",   "PickRandom(3000)",
        "PickRandom(50)",   "PickRandom(3000)", "PickRandom(50)",  "PickRandom(3000)", "PickRandom(50)",
        "PickRandom(120)",  "PickRandom(40)"};
    EXPECT_EQ(draws, expected);
}

// After the success in frame 60 the next attempt comes 420 + spread frames later, in frame 480 or
// 600, and a refusal then waits 60 more, to 540 or 660. Each run ends on a refusal, which leaves
// the timer at a fresh 60.
TEST_F(SpawnTimerTest, After420To540FramesOnSuccessAnd60OnFailure) {
    struct Case {
        int spread;
        std::vector<Attempt> attempts;
    };
    // The one sound is in use from frame 60 on, so the later attempts fail.
    const Case cases[] = {
        {0, {{60, false, 0, true, 0}, {480, false, 0, false, -1}, {540, false, 0, false, -1}}},
        {120, {{60, false, 0, true, 120}, {600, false, 0, false, -1}, {660, false, 0, false, -1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("spread " + std::to_string(c.spread));
        ResetGame();
        AddFiles(1);
        fake::ScriptRandom(Concat({SpawnDraws(0), {c.spread}}));
        // The script covers only the spawn and its spread; the seeded generator supplies the rest.
        // The turns do not matter here, and the later sound draws can only be 0.
        fake::SeedRandom(11);
        Run(c.attempts.back().frame);
        EXPECT_EQ(SpawnAttempts(), c.attempts);
        EXPECT_EQ(soundTable.spawnTimer, 60);
    }
}

// Compares each attempt with the one before it. No key is held, so an attempt by Enter would be an
// error. The closing counts make sure that both kinds of gap were really tested.
TEST_F(SpawnTimerTest, OverALongRunEveryTimedAttemptFollowsTheRule) {
    AddFiles(3, 100);  // short sounds: the creatures come and go
    fake::SeedRandom(20240601);
    Run(6000);
    const std::vector<Attempt> attempts = SpawnAttempts();
    ASSERT_FALSE(attempts.empty());
    EXPECT_EQ(attempts.front().frame, 60);
    int made = 0;
    int refused = 0;
    for (std::size_t i = 1; i < attempts.size(); ++i) {
        const Attempt& previous = attempts[i - 1];
        SCOPED_TRACE(::testing::PrintToString(previous));
        EXPECT_FALSE(attempts[i].byEnter);
        if (previous.made) {
            ++made;
            EXPECT_GE(previous.spread, 0);
            EXPECT_EQ(attempts[i].frame - previous.frame, 420 + previous.spread);
        } else {
            ++refused;
            EXPECT_EQ(attempts[i].frame - previous.frame, 60);
        }
    }
    EXPECT_GE(made, 3);
    EXPECT_GE(refused, 3);
}

// The success in frame 1 latches Enter until the key is up in frame 11, and frame 12 spawns again.
// A newborn steps in its birth frame, so the script holds 11 turns for frames 1 to 11 and 2 x 4 =
// 8 for frames 12 to 15.
TEST_F(SpawnTimerTest, AHeldEnterMakesOneCreatureAndAnotherAfterARelease) {
    AddFiles(2);
    fake::HoldKey(kEnterKey, 1, 10);
    fake::HoldKey(kEnterKey, 12, 15);
    fake::ScriptRandom(Concat({SpawnDraws(0), PlayFrames(1, 11), SpawnDraws(1), PlayFrames(2, 4)}));
    Run(15);
    const std::vector<Attempt> expected = {{1, true, 0, true, -1}, {12, true, 1, true, -1}};
    EXPECT_EQ(SpawnAttempts(), expected);
    EXPECT_EQ(fake::RandomLeft(), 0);
    ASSERT_EQ(ListLength(), 2);
    EXPECT_EQ(soundTable.creatures.head->soundIndex, 0);
    EXPECT_EQ(soundTable.creatures.tail->soundIndex, 1);
}

// A refusal does not set the latch: frames 1 and 2 each spend one draw on sound 0, frame 3 draws
// sound 1 and succeeds, and frames 4 to 6 try nothing. The creature in Stop draws no turns, so the
// four turns are the newborn's.
TEST_F(SpawnTimerTest, AHeldEnterTriesEveryFrameUntilASpawnSucceeds) {
    AddFiles(2);
    Creature* user = AddCreature(0, Stop);  // sound 0 is in use
    user->timer = 1000;
    fake::HoldKey(kEnterKey, 1, 6);
    fake::ScriptRandom(Concat({{0}, {0}, SpawnDraws(1), PlayFrames(1, 4)}));
    Run(6);
    const std::vector<Attempt> expected = {
        {1, true, 0, false, -1}, {2, true, 0, false, -1}, {3, true, 1, true, -1}};
    EXPECT_EQ(SpawnAttempts(), expected);
    EXPECT_EQ(fake::RandomLeft(), 0);
    EXPECT_EQ(ListLength(), 2);
}

// The timer's spawn and its spread are drawn before Enter's spawn begins, and then both newborns
// step. Enter's success leaves the timer alone, at 420 + 30 = 450.
TEST_F(SpawnTimerTest, TimerAndEnterInOneFrameMakeTwoCreaturesTheTimersFirst) {
    AddFiles(2);
    fake::HoldKey(kEnterKey, 60, 60);
    fake::ScriptRandom(Concat({SpawnDraws(1), {30}, SpawnDraws(0), PlayFrames(2, 1)}));
    Run(60);
    const std::vector<Attempt> expected = {{60, false, 1, true, 30}, {60, true, 0, true, -1}};
    EXPECT_EQ(SpawnAttempts(), expected);
    EXPECT_EQ(fake::RandomLeft(), 0);
    ASSERT_EQ(ListLength(), 2);
    EXPECT_EQ(soundTable.creatures.head->soundIndex, 1);
    EXPECT_EQ(soundTable.creatures.tail->soundIndex, 0);
    EXPECT_EQ(soundTable.spawnTimer, 450);
}

// In frame 60 the timer has just taken sound 0, so Enter's draw of 0 is refused and the latch
// stays open. One creature steps in frame 60 and two in frames 61 and 62, hence 1 + 4 turns.
TEST_F(SpawnTimerTest, AnEnterAttemptThatDrawsTheTimersSoundTriesAgainNextFrame) {
    AddFiles(2);
    fake::HoldKey(kEnterKey, 60, 62);
    fake::ScriptRandom(Concat({SpawnDraws(0), {0}, {0}, PlayFrames(1, 1), SpawnDraws(1), PlayFrames(2, 2)}));
    Run(62);
    const std::vector<Attempt> expected = {
        {60, false, 0, true, 0}, {60, true, 0, false, -1}, {61, true, 1, true, -1}};
    EXPECT_EQ(SpawnAttempts(), expected);
    EXPECT_EQ(fake::RandomLeft(), 0);
}

// Enter tries in each of the 200 frames and the timer three times, which makes 203. The refusal in
// frame 180 sets the timer to 60, and 20 frames later it stands at 40.
TEST_F(SpawnTimerTest, WithEverySoundInUseNoAttemptSucceeds) {
    AddFiles(1);
    Creature* user = AddCreature(0, Stop);
    user->timer = 100000;
    fake::HoldKey(kEnterKey, 1, 200);
    fake::SeedRandom(3);  // every draw is PickRandom(0)
    Run(200);
    const std::vector<Attempt> attempts = SpawnAttempts();
    ASSERT_EQ(attempts.size(), 203u);
    std::vector<int> timed;
    for (const Attempt& attempt : attempts) {
        EXPECT_FALSE(attempt.made);
        if (!attempt.byEnter) timed.push_back(attempt.frame);
    }
    EXPECT_EQ(timed, (std::vector<int>{60, 120, 180}));
    EXPECT_EQ(soundTable.spawnTimer, 40);
    EXPECT_EQ(ListLength(), 1);
}

// A step can free the creature it is given, so the walk must have the next one in hand beforehand.
// Timers going from 1000 to 999 show one step each for first and third. The pointers middle and
// tail are dead after Run and must not be read.
TEST_F(SpawnTimerTest, TheWalkStepsEveryCreatureOnceWhenTheMiddleAndTheTailAreFreed) {
    AddFiles(4);
    Creature* first = AddCreature(0, Stop);
    Creature* middle = AddCreature(1, Eject);
    Creature* third = AddCreature(2, Stop);
    Creature* tail = AddCreature(3, Eject);
    first->timer = 1000;
    third->timer = 1000;
    middle->alpha = 12;  // both free themselves in this frame
    tail->alpha = 12;
    Run(1);
    EXPECT_EQ(first->timer, 999);
    EXPECT_EQ(third->timer, 999);
    EXPECT_EQ(soundTable.creatures.head, first);
    EXPECT_EQ(first->prev, nullptr);
    EXPECT_EQ(first->next, third);
    EXPECT_EQ(third->prev, first);
    EXPECT_EQ(third->next, nullptr);
    EXPECT_EQ(soundTable.creatures.tail, third);
    EXPECT_EQ(CallsOf("DrawImageRotated").size(), 2u);  // drawn after the walk
}

}  // namespace
