// The creature state machine against the recording fake: entries, frames,
// moves, pans, exits, timings, swallowing and the end of Eject.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "creature_list.h"
#include "creature_support.h"
#include "fake_platform.h"
#include "game_reset.h"
#include "gamelib.h"
#include "sound_table.h"
#include "streak.h"

using creature_test::AddCreature;
using creature_test::Calls;
using creature_test::CallsOf;
using creature_test::WithHandle;

namespace {

// Slots of the fixture's sound table.
constexpr int kTone = 0;    // 44100 Hz, plays far longer than any test runs
constexpr int kSilent = 1;  // failed to load: handle -1
constexpr int kShort = 2;   // 22050 Hz, a once-only playback lasts 5 frames
constexpr int kOther = 3;   // 48000 Hz

// Drives single creatures through StepCreature and checks their fields, the fake's call log and
// its scripted random draws. A case usually scripts the draws, steps, then compares the calls and
// requires that no draw is left over.
class CreatureStateTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetGame();
        // The files are added in the order of the slot constants above, and the tests rely on that
        // order to pick a sound by its slot.
        fake::AddFile("tone.wav", 44100, 1000000);
        fake::AddFailingFile("broken.wav");
        fake::AddFile("short.wav", 22050, 5);
        fake::AddFile("other.wav", 48000, 1000000);
        ASSERT_EQ(LoadSoundFiles(), 0);
        // The later silent cases need this slot to have failed. ASSERT stops the test here, since
        // they would mean nothing with a real handle.
        ASSERT_EQ(soundTable.soundHandles[kSilent], -1);
        // Loading must not leave calls in the log, because tests compare the whole log with their
        // expected calls.
        fake::ClearLog();
    }

    void TearDown() override { ResetGame(); }

    static int Handle(int slot) { return soundTable.soundHandles[slot]; }

    // StepCreature takes no target state; it dispatches on the creature's own field, so the state
    // has to be stored before the entry step.
    static void Enter(Creature* creature, CreatureState state) {
        creature->state = state;
        soundTable.StepCreature(creature, EnterState);
    }

    // The same pointer is stepped each time, so the creature may free itself in the last of these
    // frames but not earlier.
    static void Advance(Creature* creature, int frames = 1) {
        for (int i = 0; i < frames; ++i) soundTable.StepCreature(creature, AdvanceState);
    }

    // Each case of a table starts from an empty list and log, with the tone
    // sounding as a Play entry would have left it.
    static void StartCase() {
        // SetUp runs once per test, not once per table row. Without this, creatures and streaks of
        // the previous row could be swallowed or counted in the next one.
        ReleaseCreatures(soundTable.creatures);
        ReleaseStreaks(streakList);
        // A Play frame asks whether its sound is still playing and leaves for Stop when it is
        // over, so rows that begin in Play without an entry need the tone running already.
        StartSoundPlayback(Handle(kTone), 1, 1);
        // Clearing comes last because the start call just made is logged too.
        fake::ClearLog();
    }
};

// Fields are compared one at a time so that a failure names the field. The links are included, so
// a creature that moved within the list also fails.
void ExpectSameFields(const Creature& expected, const Creature& actual) {
    EXPECT_EQ(actual.soundIndex, expected.soundIndex);
    EXPECT_EQ(actual.state, expected.state);
    EXPECT_EQ(actual.timer, expected.timer);
    EXPECT_EQ(actual.x, expected.x);
    EXPECT_EQ(actual.y, expected.y);
    EXPECT_EQ(actual.heading, expected.heading);
    EXPECT_EQ(actual.dashSpeed, expected.dashSpeed);
    EXPECT_EQ(actual.size, expected.size);
    EXPECT_EQ(actual.alpha, expected.alpha);
    EXPECT_EQ(actual.prev, expected.prev);
    EXPECT_EQ(actual.next, expected.next);
}

// The first vector is taken by value, so appending to it leaves the caller's vector as it was.
std::vector<int> Concat(std::vector<int> a, const std::vector<int>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

int StreakCount() {
    int count = 0;
    for (const Streak* s = streakList.head; s != nullptr; s = s->next) ++count;
    return count;
}

// ---- Dispatch -----------------------------------------------------------------

TEST_F(CreatureStateTest, StateOutsideTheSixOrUnknownModeDoesNothing) {
    // Plain ints hold values outside the enums, which the loop casts just before the call. Modes 0
    // and 3 are neither EnterState nor AdvanceState.
    struct Case {
        int state;
        int mode;
    };
    const Case cases[] = {
        {6, EnterState}, {6, AdvanceState}, {-1, EnterState}, {-1, AdvanceState},
        {Play, 0},       {Play, 3},         {Record, 0},      {Eject, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("state " + std::to_string(c.state) + ", mode " + std::to_string(c.mode));
        StartCase();
        Creature* creature = AddCreature(kTone, static_cast<CreatureState>(c.state));
        // With a timer of 1, a frame that ran by mistake would count down to 0 and try to leave
        // the state, which would show in the fields or the log.
        creature->timer = 1;
        creature->alpha = 12;  // an Eject frame would free it
        // The copy is taken after the setup above, so any difference comes from the step alone.
        const Creature before = *creature;
        soundTable.StepCreature(creature, static_cast<StepMode>(c.mode));
        ExpectSameFields(before, *creature);
        EXPECT_EQ(soundTable.creatures.head, creature);
        EXPECT_TRUE(fake::Log().empty());
    }
}

// ---- Entries --------------------------------------------------------------------

TEST_F(CreatureStateTest, EachEntryMakesItsSoundCallsAndSetsItsTimer) {
    // One state entry: the draws handed to PickRandom, the calls expected in this order, and the
    // fields afterwards. Timers are a base plus the draw: Stop takes 200 + 37 = 237, StepPlay 120
    // + 5 = 125, FastForward 120 + 480 = 600. Play is fixed at 600 and Eject leaves the timer
    // alone.
    struct Case {
        const char* name;
        CreatureState state;
        int slot;
        std::vector<int> draws;
        std::vector<std::string> calls;  // H: the slot's handle
        int timer;
        float heading;
        float dashSpeed;
    };
    // FastForward scales the slot's rate by 1.4 and Record by 0.7, both truncated. In floating
    // point 44100 * 1.4 falls just short of 61740 and gives 61739, while 48000 gives 67200
    // exactly. The silent rows agree with a rate of -1: -1.4 becomes -1 and -0.7 becomes 0.
    const Case cases[] = {
        {"Play", Play, kTone, {}, {"SetSoundFrequency(-1, H)", "StartSoundPlayback(H, 1, 1)"}, 600, 2.5f, 3.0f},
        {"Stop", Stop, kTone, {37}, {"PickRandom(300)", "StopSoundPlayback(H)"}, 237, 0.0f, 3.0f},
        {"Stop, longest", Stop, kTone, {300}, {"PickRandom(300)", "StopSoundPlayback(H)"}, 500, 0.0f, 3.0f},
        {"StepPlay",
         StepPlay,
         kTone,
         {5},
         {"SetSoundFrequency(-1, H)", "StartSoundPlayback(H, 1, 1)", "PickRandom(480)"},
         125,
         2.5f,
         10.0f},
        {"FastForward at 44100 Hz",
         FastForward,
         kTone,
         {480},
         {"SetSoundFrequency(61739, H)", "StartSoundPlayback(H, 3, 1)", "PickRandom(480)"},
         600,
         2.5f,
         3.0f},
        {"FastForward at 48000 Hz",
         FastForward,
         kOther,
         {0},
         {"SetSoundFrequency(67200, H)", "StartSoundPlayback(H, 3, 1)", "PickRandom(480)"},
         120,
         2.5f,
         3.0f},
        {"Record at 44100 Hz",
         Record,
         kTone,
         {0},
         {"SetSoundFrequency(30869, H)", "StartSoundPlayback(H, 3, 1)", "PickRandom(480)"},
         120,
         2.5f,
         3.0f},
        {"Record at 22050 Hz",
         Record,
         kShort,
         {7},
         {"SetSoundFrequency(15434, H)", "StartSoundPlayback(H, 3, 1)", "PickRandom(480)"},
         127,
         2.5f,
         3.0f},
        {"Eject", Eject, kTone, {}, {"StopSoundPlayback(H)", "SetSoundFrequency(-1, H)"}, 100, 0.0f, 3.0f},
        {"FastForward, silent",
         FastForward,
         kSilent,
         {1},
         {"SetSoundFrequency(-1, -1)", "StartSoundPlayback(-1, 3, 1)", "PickRandom(480)"},
         121,
         2.5f,
         3.0f},
        {"Record, silent",
         Record,
         kSilent,
         {1},
         {"SetSoundFrequency(0, -1)", "StartSoundPlayback(-1, 3, 1)", "PickRandom(480)"},
         121,
         2.5f,
         3.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StartCase();
        // Position, heading and dash speed get unusual values so that a field the entry overwrites
        // stands out. Stop and Eject set the heading to 0, StepPlay sets the dash speed to 10, and
        // the other entries keep both.
        Creature* creature = AddCreature(c.slot, Play, 123.0f, 456.0f, 2.5f);
        creature->dashSpeed = 3.0f;
        fake::ScriptRandom(c.draws);
        Enter(creature, c.state);
        EXPECT_EQ(Calls(), WithHandle(c.calls, Handle(c.slot)));
        // The call log shows the bound of each draw; this shows that the scripted values were used
        // up as well.
        EXPECT_EQ(fake::RandomLeft(), 0);
        EXPECT_EQ(creature->state, c.state);
        EXPECT_EQ(creature->timer, c.timer);
        EXPECT_EQ(creature->heading, c.heading);
        EXPECT_EQ(creature->dashSpeed, c.dashSpeed);
        EXPECT_EQ(creature->x, 123.0f);
        EXPECT_EQ(creature->y, 456.0f);
        EXPECT_EQ(creature->alpha, 255);
    }
}

// ---- One frame of each state ----------------------------------------------------

TEST_F(CreatureStateTest, EachFrameMakesItsCallsInOrder) {
    // One frame from a given timer. The timer counts down first, so 1 means it runs out in this
    // frame and 100 means the state stays. Expected calls also fix the order: StepPlay runs its
    // exit before the pan, whereas Play, FastForward and Record pan first and leave afterwards.
    struct Case {
        const char* name;
        CreatureState state;
        int timer;
        float dashSpeed;  // 0 makes a StepPlay hop at once, without moving
        std::vector<int> draws;
        std::vector<std::string> calls;  // H: the creature's handle
        CreatureState after;
    };
    // The creature stands at (400, 300) heading right; pans follow its new x.
    const Case cases[] = {
        {"Play", Play, 100, 10.0f, {20}, {"PickRandom(40)", "SetSoundPan(4, H)", "QuerySoundPlaying(H)"}, Play},
        {"Play, timer out",
         Play,
         1,
         10.0f,
         {20, 0},
         {"PickRandom(40)", "SetSoundPan(4, H)", "QuerySoundPlaying(H)", "PickRandom(300)", "StopSoundPlayback(H)"},
         Stop},
        {"Stop", Stop, 2, 10.0f, {}, {}, Stop},
        {"Stop to Play",
         Stop,
         1,
         10.0f,
         {0, 0},
         {"PickRandom(100)", "SetSoundFrequency(-1, H)", "StartSoundPlayback(H, 1, 1)", "PickRandom(3000)"},
         Play},
        {"Stop to StepPlay",
         Stop,
         1,
         10.0f,
         {45, 0, 3000},
         {"PickRandom(100)", "SetSoundFrequency(-1, H)", "StartSoundPlayback(H, 1, 1)", "PickRandom(480)",
          "PickRandom(3000)"},
         StepPlay},
        {"Stop to FastForward",
         Stop,
         1,
         10.0f,
         {65, 0, 0},
         {"PickRandom(100)", "SetSoundFrequency(61739, H)", "StartSoundPlayback(H, 3, 1)", "PickRandom(480)",
          "PickRandom(3000)"},
         FastForward},
        {"Stop to Record",
         Stop,
         1,
         10.0f,
         {75, 0, 0},
         {"PickRandom(100)", "SetSoundFrequency(30869, H)", "StartSoundPlayback(H, 3, 1)", "PickRandom(480)",
          "PickRandom(3000)"},
         Record},
        {"Stop to Eject",
         Stop,
         1,
         10.0f,
         {80},
         {"PickRandom(100)", "StopSoundPlayback(H)", "SetSoundFrequency(-1, H)"},
         Eject},
        {"StepPlay dash", StepPlay, 100, 10.0f, {}, {"SetSoundPan(25, H)"}, StepPlay},
        {"StepPlay dash, timer out between hops", StepPlay, 1, 10.0f, {}, {"SetSoundPan(25, H)"}, StepPlay},
        {"StepPlay hop",
         StepPlay,
         100,
         0.0f,
         {15},
         {"StopSoundPlayback(H)", "StartSoundPlayback(H, 1, 1)", "PickRandom(30)", "SetSoundPan(0, H)"},
         StepPlay},
        {"StepPlay hop, timer out",
         StepPlay,
         1,
         0.0f,
         {15, 0, 0},
         {"StopSoundPlayback(H)", "StartSoundPlayback(H, 1, 1)", "PickRandom(30)", "PickRandom(100)",
          "PickRandom(300)", "StopSoundPlayback(H)", "SetSoundPan(0, H)"},
         Stop},
        {"StepPlay hop to Eject",
         StepPlay,
         0,
         0.0f,
         {15, 95},
         {"StopSoundPlayback(H)", "StartSoundPlayback(H, 1, 1)", "PickRandom(30)", "PickRandom(100)",
          "StopSoundPlayback(H)", "SetSoundFrequency(-1, H)", "SetSoundPan(0, H)"},
         Eject},
        {"FastForward", FastForward, 100, 10.0f, {40}, {"PickRandom(80)", "SetSoundPan(10, H)"}, FastForward},
        {"FastForward, timer out",
         FastForward,
         1,
         10.0f,
         {40, 0, 0},
         {"PickRandom(80)", "SetSoundPan(10, H)", "StopSoundPlayback(H)", "PickRandom(100)", "PickRandom(300)",
          "StopSoundPlayback(H)"},
         Stop},
        {"FastForward to Eject",
         FastForward,
         1,
         10.0f,
         {40, 95},
         {"PickRandom(80)", "SetSoundPan(10, H)", "StopSoundPlayback(H)", "PickRandom(100)", "StopSoundPlayback(H)",
          "SetSoundFrequency(-1, H)"},
         Eject},
        {"Record", Record, 100, 10.0f, {2, 2}, {"PickRandom(4)", "PickRandom(4)", "SetSoundPan(7, H)"}, Record},
        {"Record, timer out",
         Record,
         1,
         10.0f,
         {2, 2, 0, 0},
         {"PickRandom(4)", "PickRandom(4)", "SetSoundPan(7, H)", "StopSoundPlayback(H)", "PickRandom(100)",
          "PickRandom(300)", "StopSoundPlayback(H)"},
         Stop},
        {"Eject", Eject, 100, 10.0f, {}, {}, Eject},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StartCase();
        Creature* creature = AddCreature(kTone, c.state);
        // Timer and dash speed are written directly, without an entry step, so the log holds just
        // the calls of the one frame.
        creature->timer = c.timer;
        creature->dashSpeed = c.dashSpeed;
        fake::ScriptRandom(c.draws);
        Advance(creature);
        EXPECT_EQ(Calls(), WithHandle(c.calls, Handle(kTone)));
        EXPECT_EQ(fake::RandomLeft(), 0);
        // A StepPlay creature whose timer runs out in mid-dash keeps its state: it leaves only in
        // a hop.
        EXPECT_EQ(creature->state, c.after);
    }
}

TEST_F(CreatureStateTest, StopDrawsTheNewHeadingAfterTheNewStatesEntry) {
    // Leaving Stop draws the exit, then whatever the new state's entry draws, then a heading. With
    // {45, 0, 3000} the 0 goes to the StepPlay timer and 3000 to the heading; the reverse order
    // would leave heading 0. The heading is draw / 3000 of 6.28318, so 750 gives 1.570795. Eject
    // draws no heading.
    struct Case {
        const char* name;
        std::vector<int> draws;
        CreatureState after;
        float heading;
    };
    const Case cases[] = {
        {"to Play", {44, 750}, Play, 1.57079506f},
        {"to StepPlay", {45, 0, 3000}, StepPlay, 6.28318024f},
        {"to Record", {79, 0, 1500}, Record, 3.14159012f},
        {"to Eject keeps heading 0", {100}, Eject, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StartCase();
        Creature* creature = AddCreature(kTone, Stop);
        creature->timer = 1;
        fake::ScriptRandom(c.draws);
        Advance(creature);
        EXPECT_EQ(creature->state, c.after);
        EXPECT_EQ(creature->heading, c.heading);
        EXPECT_EQ(fake::RandomLeft(), 0);
    }
}

// ---- The exit table at its borders ---------------------------------------------------

TEST_F(CreatureStateTest, ExitDrawsGoWhereTheTableSays) {
    // Each row gives the state being left, the exit draw from 0 to 100, and the state it must lead
    // to. Play has no rows because it goes to Stop without an exit draw.
    struct Case {
        CreatureState leaving;
        int r;
        CreatureState target;
    };
    // Both sides of each border are listed. The 101 possible draws from Stop split into 45 for
    // Play, 20 for StepPlay, 10 for FastForward, 5 for Record and 21 for Eject. StepPlay and
    // FastForward eject from 95 on, Record from 80 on.
    const Case cases[] = {
        {Stop, 0, Play},
        {Stop, 44, Play},
        {Stop, 45, StepPlay},
        {Stop, 64, StepPlay},
        {Stop, 65, FastForward},
        {Stop, 74, FastForward},
        {Stop, 75, Record},
        {Stop, 79, Record},
        {Stop, 80, Eject},
        {Stop, 100, Eject},
        {StepPlay, 0, Stop},
        {StepPlay, 94, Stop},
        {StepPlay, 95, Eject},
        {StepPlay, 100, Eject},
        {FastForward, 0, Stop},
        {FastForward, 94, Stop},
        {FastForward, 95, Eject},
        {FastForward, 100, Eject},
        {Record, 0, Stop},
        {Record, 79, Stop},
        {Record, 80, Eject},
        {Record, 100, Eject},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("leaving " + std::to_string(c.leaving) + " with r " + std::to_string(c.r));
        StartCase();
        Creature* creature = AddCreature(kTone, c.leaving);
        // The timer runs out in the very next frame, so a single Advance reaches the exit draw.
        creature->timer = 1;
        creature->dashSpeed = 0.0f;  // a StepPlay hop in this frame
        // Entering Play or Eject draws nothing, while Stop, StepPlay, FastForward and Record draw
        // once for their timer. The script must match this exactly or the leftover check below
        // fails.
        const std::vector<int> entryDraws = (c.target == Play || c.target == Eject) ? std::vector<int>{}
                                                                                    : std::vector<int>{0};
        std::vector<int> draws;
        switch (c.leaving) {
            case Stop:
                // Stop draws nothing before its exit and adds a heading at the end unless it
                // ejects: r 0 scripts {0, 0}, r 45 scripts {45, 0, 0} and r 80 scripts {80}.
                draws = Concat(Concat({c.r}, entryDraws), c.target == Eject ? std::vector<int>{} : std::vector<int>{0});
                break;
            case StepPlay:
                // The hop's turn is drawn before the exit, and 15 is the middle of 0 to 30,
                // meaning no turn.
                draws = Concat({15, c.r}, entryDraws);
                break;
            case FastForward:
                // 40 is the middle of 0 to 80, so FastForward keeps its heading before the exit
                // draw.
                draws = Concat({40, c.r}, entryDraws);
                break;
            default:  // Record
                // Record draws a jitter for x and one for y before the exit; 2 is the middle of 0
                // to 4 and shifts nothing.
                draws = Concat({2, 2, c.r}, entryDraws);
                break;
        }
        fake::ScriptRandom(draws);
        Advance(creature);
        EXPECT_EQ(creature->state, c.target);
        EXPECT_EQ(fake::RandomLeft(), 0);
    }
}

// ---- Moves, turns, jitter and the screen's edges ----------------------------------------

TEST_F(CreatureStateTest, MovesTurnsAndJittersExactly) {
    // One frame's movement, with expected floats written out so that the arithmetic must match to
    // the last bit. Speeds are 2 for Play, 4 for FastForward and 3 for Record, while StepPlay
    // moves by its dash speed, which then shrinks to nine tenths.
    struct Case {
        const char* name;
        CreatureState state;
        float x, y, heading, dashSpeed;
        std::vector<int> draws;
        float xAfter, yAfter, headingAfter, dashSpeedAfter;
    };
    // Turns are the draw's distance from its middle: Play (40 - 20) / 1000 = 0.02, FastForward (0
    // - 40) / 1000 = -0.04, a hop (30 - 15) / 100 = 0.15. A heading of 0.01 - 0.02 falls below 0
    // and gains 6.28318. Record's draws {0, 4} shift x by -2 and y by +2, so 400 + 3 - 2 = 401. At
    // an edge the position is held inside and the heading turns back.
    const Case cases[] = {
        {"Play moves along the heading it had before the turn", Play, 400, 300, 0, 10, {40}, 402, 300,
         0.0199999996f, 10},
        {"Play", Play, 400, 300, 0.5f, 10, {30}, 401.755157f, 300.958862f, 0.50999999f, 10},
        // cos rounded to float first: the unrounded cosine would give x 120.708504.
        {"Play moves by the float cosine", Play, 122.583f, 544.7276f, 3.4977312f, 10, {20}, 120.708496f,
         544.030273f, 3.4977312f, 10},
        {"Play wraps a turn below 0", Play, 400, 300, 0.01f, 10, {0}, 401.999908f, 300.019989f, 6.27318001f, 10},
        {"Play kept on screen at the top", Play, 400, 1, 4.712389f, 10, {20}, 400, 1, 1.57078636f, 10},
        {"FastForward", FastForward, 100, 200, 2.0f, 10, {0}, 98.3354111f, 203.637192f, 1.96000004f, 10},
        {"StepPlay dash", StepPlay, 300, 300, 1.0f, 10, {}, 305.403015f, 308.414703f, 1.0f, 9},
        {"StepPlay hop turns right", StepPlay, 300, 300, 1.0f, 0, {30}, 300, 300, 1.14999998f, 10},
        {"StepPlay hop turns left", StepPlay, 300, 300, 1.0f, 0, {0}, 300, 300, 0.850000024f, 10},
        {"Record jitters after the move", Record, 400, 300, 0, 10, {0, 4}, 401, 302, 0, 10},
        {"Record kept on screen at the right", Record, 798, 300, 0, 10, {4, 2}, 799, 300, 3.14158273f, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StartCase();
        Creature* creature = AddCreature(kTone, c.state, c.x, c.y, c.heading);
        creature->dashSpeed = c.dashSpeed;
        fake::ScriptRandom(c.draws);
        Advance(creature);
        // EXPECT_EQ on floats demands exact equality, so reordering the sums or changing where a
        // value is rounded to float can break these rows.
        EXPECT_EQ(creature->x, c.xAfter);
        EXPECT_EQ(creature->y, c.yAfter);
        EXPECT_EQ(creature->heading, c.headingAfter);
        EXPECT_EQ(creature->dashSpeed, c.dashSpeedAfter);
        EXPECT_EQ(fake::RandomLeft(), 0);
    }
}

TEST_F(CreatureStateTest, RecordPansFromThePositionKeptOnScreen) {
    Creature* creature = AddCreature(kTone, Record, 798.0f, 300.0f, 0.0f);
    // The move and jitter would reach 798 + 3 + 2 = 803, which is held at 799. The pan is then 799
    // / 800 * 2000 - 1000 = 997.5, truncated to 997; the position before holding would give 1007.
    fake::ScriptRandom({4, 2});
    Advance(creature);
    EXPECT_EQ(CallsOf("SetSoundPan"), WithHandle({"SetSoundPan(997, H)"}, Handle(kTone)));
}

TEST_F(CreatureStateTest, PanFollowsXTruncatedTowardZero) {
    // The pan runs from -1000 at x 0 to 1000 at x 800. Truncation goes toward zero on both sides
    // of the middle: 399.5 gives -1.25 and so -1, 399.9 gives -0.25 and so 0, 400.5 gives 1.25 and
    // so 1.
    struct Case {
        float x;
        int pan;
    };
    const Case cases[] = {
        {0.0f, -1000}, {1.0f, -997}, {399.5f, -1}, {399.9f, 0},  {400.0f, 0},
        {400.5f, 1},   {799.0f, 997}, {800.0f, 1000},
        // 402 / 800 lies just below 0.5025 in double: 4.9999999999999 truncates to 4.
        {402.0f, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("x " + std::to_string(c.x));
        StartCase();
        // A StepPlay hop from a standing start leaves x as it is.
        Creature* creature = AddCreature(kTone, StepPlay, c.x, 300.0f);
        creature->dashSpeed = 0.0f;
        // 15 is the hop's neutral turn; the timer is not running out, so no exit draw follows.
        fake::ScriptRandom({15});
        Advance(creature);
        // The expected pan was worked out from the starting x, so a creature that moved would make
        // the comparison pointless.
        ASSERT_EQ(creature->x, c.x);
        EXPECT_EQ(CallsOf("SetSoundPan"),
                  std::vector<std::string>{"SetSoundPan(" + std::to_string(c.pan) + ", " +
                                           std::to_string(Handle(kTone)) + ")"});
    }
}

// ---- Timings ------------------------------------------------------------------------------

TEST_F(CreatureStateTest, StopWithTimer200LeavesInItsFrame200) {
    Creature* creature = AddCreature(kTone, Play);
    // A draw of 0 gives the shortest Stop, 200 frames.
    fake::ScriptRandom({0});
    Enter(creature, Stop);
    ASSERT_EQ(creature->timer, 200);
    // Stop frames draw nothing until the last one, so these 199 need no script. They bring the
    // timer from 200 down to 1.
    Advance(creature, 199);
    EXPECT_EQ(creature->state, Stop);
    EXPECT_EQ(creature->timer, 1);
    // The first draw picks Play and the second, 750 of 3000, sets a quarter turn as the new
    // heading.
    fake::ScriptRandom({0, 750});
    Advance(creature);
    EXPECT_EQ(creature->state, Play);
    EXPECT_EQ(creature->heading, 1.57079506f);
}

TEST_F(CreatureStateTest, FastForwardWithTimer120LeavesInItsFrame120) {
    Creature* creature = AddCreature(kTone, Play);
    fake::ScriptRandom({0});
    Enter(creature, FastForward);
    ASSERT_EQ(creature->timer, 120);
    // FastForward draws a turn in each frame, so 119 neutral draws are needed to reach a timer of
    // 1.
    fake::ScriptRandom(std::vector<int>(119, 40));
    Advance(creature, 119);
    EXPECT_EQ(creature->state, FastForward);
    // In the last frame the draws are the turn, the exit, where 0 means Stop, and the timer of the
    // Stop entry.
    fake::ScriptRandom({40, 0, 0});
    Advance(creature);
    EXPECT_EQ(creature->state, Stop);
    EXPECT_EQ(fake::RandomLeft(), 0);
}

TEST_F(CreatureStateTest, StepPlayEndsAtTheFirstHopAfterItsTimerRunsOut) {
    // A hop comes every 53 frames: 52 dashes and then the hop itself, which sets the speed back to
    // 10. A timer of 159 reaches 0 exactly at the third hop. A timer of 160 still has 1 left
    // there, so the creature goes on to the fourth hop and ends at 160 - 212 = -52.
    struct Case {
        int timerDraw;  // the timer is this plus 120
        std::vector<int> hopFrames;
        int timerAtEnd;
    };
    const Case cases[] = {
        {39, {53, 106, 159}, 0},
        {40, {53, 106, 159, 212}, -52},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("timer " + std::to_string(c.timerDraw + 120));
        StartCase();
        // Four dashes of about 99.6 each from x 100 end below 500, so the right edge plays no
        // part.
        Creature* creature = AddCreature(kTone, Play, 100.0f, 300.0f);
        fake::ScriptRandom({c.timerDraw});
        Enter(creature, StepPlay);
        // No turn at the hops; the last hop's exit draw goes to Eject, which
        // leaves the timer where it stood.
        fake::ScriptRandom(std::vector<int>(c.hopFrames.size(), 15));
        // These scripts queue up: the 95 is used after the neutral turns, as the exit draw of the
        // last hop.
        fake::ScriptRandom({95});
        std::vector<int> hops;
        int frame = 0;
        // The frame limit turns a StepPlay that never ends into a failed comparison instead of a
        // hang.
        while (creature->state == StepPlay && frame < 1000) {
            ++frame;
            // Clearing the log before each frame lets the check below see that frame's calls
            // alone.
            fake::ClearLog();
            Advance(creature);
            // A StepPlay dash draws no random number, so a PickRandom call marks a hop. The last
            // hop draws twice but is still recorded once.
            if (!CallsOf("PickRandom").empty()) hops.push_back(frame);
            // Each speed is stored as a float before the next is formed.
            if (frame == 52) {
                // This is 10 multiplied by 0.9 fifty-two times. The speed one frame earlier, about
                // 0.0464, still dashed; this one makes the next frame a hop.
                EXPECT_EQ(creature->dashSpeed, 0.0417455882f);
            }
        }
        EXPECT_EQ(hops, c.hopFrames);
        EXPECT_EQ(frame, c.hopFrames.back());
        EXPECT_EQ(creature->state, Eject);
        EXPECT_EQ(creature->timer, c.timerAtEnd);
        EXPECT_EQ(fake::RandomLeft(), 0);
    }
}

TEST_F(CreatureStateTest, PlayOfASilentSlotLastsExactly600Frames) {
    // The creature starts in Stop so that Play is reached through its entry, which sets the timer
    // to 600.
    Creature* creature = AddCreature(kSilent, Stop);
    Enter(creature, Play);
    // With a handle of -1 there is no sound to run out, and Play must not take that for a sound
    // that ended. Each frame draws one turn, with 20 as neutral.
    fake::ScriptRandom(std::vector<int>(599, 20));
    Advance(creature, 599);
    EXPECT_EQ(creature->state, Play);
    EXPECT_EQ(creature->timer, 1);
    // The 600th frame draws its turn and then the timer of the Stop entry; Play itself needs no
    // exit draw.
    fake::ScriptRandom({20, 0});
    Advance(creature);
    EXPECT_EQ(creature->state, Stop);
    EXPECT_EQ(fake::RandomLeft(), 0);
}

TEST_F(CreatureStateTest, PlayEndsInTheFirstFrameThatFindsTheSoundOver) {
    Creature* creature = AddCreature(kShort, Stop);
    Enter(creature, Play);
    // Seeded draws are used because the number of frames, and so of turns, is what the test finds
    // out.
    fake::SeedRandom(5);
    int frame = 0;
    while (creature->state == Play && frame < 1000) {
        ++frame;
        Advance(creature);
        // Presenting moves the fake's playback on by one frame. It comes after the step, so frames
        // 1 to 5 still find the sound playing and frame 6, after five presents, finds it over.
        PresentFrame();
    }
    EXPECT_EQ(frame, 6);  // five frames of sound, presented
}

TEST_F(CreatureStateTest, EjectRisesFadesAndIsFreedInItsFrame22) {
    // The creatures on either side are never stepped; they are there so that the freed one leaves
    // from the middle and both links can be checked.
    Creature* first = AddCreature(kTone, Stop);
    Creature* ejecting = AddCreature(kOther, Play, 400.0f, 10.0f);
    Creature* last = AddCreature(kShort, Stop);
    Enter(ejecting, Eject);
    // The entry's own stop and frequency calls are dropped, so the empty log at the end speaks for
    // the 22 frames only.
    fake::ClearLog();
    for (int frame = 1; frame <= 21; ++frame) {
        Advance(ejecting);
        // ASSERT ends the test at the first wrong frame, because a creature that faded too fast
        // may already be freed and must not be read again.
        ASSERT_EQ(ejecting->alpha, 255 - 12 * frame);
        ASSERT_EQ(ejecting->y, 10.0f - frame);  // not kept on the screen
    }
    EXPECT_EQ(ejecting->alpha, 3);
    EXPECT_EQ(ejecting->y, -11.0f);
    // At alpha 3 the creature is still linked. The next frame would take it to -9, and that is
    // when it is removed.
    EXPECT_EQ(first->next, ejecting);
    // From here on the ejecting pointer is not followed; only its former neighbours and the list's
    // ends are read.
    Advance(ejecting);
    EXPECT_EQ(first->next, last);
    EXPECT_EQ(last->prev, first);
    EXPECT_EQ(soundTable.creatures.head, first);
    EXPECT_EQ(soundTable.creatures.tail, last);
    EXPECT_TRUE(fake::Log().empty());  // the sound was stopped for good at the entry
}

TEST_F(CreatureStateTest, TheOnlyCreatureEjectedLeavesTheListEmpty) {
    Creature* creature = AddCreature(kTone, Eject);
    // Starting from alpha 255, the 22nd step frees the creature, so the loop in Advance must end
    // exactly there.
    Advance(creature, 22);
    EXPECT_EQ(soundTable.creatures.head, nullptr);
    EXPECT_EQ(soundTable.creatures.tail, nullptr);
}

// ---- Swallowing ----------------------------------------------------------------------------

TEST_F(CreatureStateTest, SwallowsWhenTruncatedCentresAreCloserThanTheTruncatedRadii) {
    // Sizes become radii as size * 8 truncated: 0.8 gives 6, 1.1 gives 8, 1.4 gives 11. A swallow
    // needs the distance to be strictly below the sum of the radii, so 16 apart with 8 + 8 is a
    // miss.
    struct Case {
        const char* name;
        float swallowerSize;
        float swallowerX, swallowerY;  // where the frame's move of 3 to the right leaves it
        float otherSize;
        float otherX, otherY;
        bool swallowed;
    };
    // On the diagonal, squares decide: 12 and 12 apart give 288, under 17 * 17 = 289, while 12 and
    // 13 give 313. Centres are truncated too: x 10.9 counts as 10, which is 16 away from 26,
    // whereas rounding to 11 would make it 15 and a hit.
    const Case cases[] = {
        {"radii 8 + 8, 16 apart across", 1.0f, 100, 100, 1.0f, 116, 100, false},
        {"radii 8 + 8, 15 apart across", 1.0f, 100, 100, 1.0f, 115, 100, true},
        {"radii 8 + 8, 16 apart down", 1.0f, 100, 100, 1.0f, 100, 116, false},
        {"radii 8 + 8, 15 apart down", 1.0f, 100, 100, 1.0f, 100, 85, true},
        {"x 10.9 counts as 10", 1.0f, 26, 100, 1.0f, 10.9f, 100, false},
        {"y 84.1 counts as 84", 1.0f, 100, 100, 1.0f, 100, 84.1f, false},
        {"y 115.9 counts as 115", 1.0f, 100, 100, 1.0f, 100, 115.9f, true},
        {"size 1.1 has radius 8", 1.1f, 100, 100, 1.1f, 116, 100, false},
        {"radii 6 + 11, 12 and 12 apart", 0.8f, 200, 200, 1.4f, 212, 212, true},
        {"radii 6 + 11, 12 and 13 apart", 0.8f, 200, 200, 1.4f, 212, 213, false},
        {"radii 7 + 10, 16 apart", 0.9f, 200, 200, 1.3f, 184, 200, true},
        {"radii 7 + 10, 17 apart", 0.9f, 200, 200, 1.3f, 183, 200, false},
        {"radii 9 + 9, 17 apart", 1.2f, 200, 200, 1.2f, 200, 217, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StartCase();
        // Starting 3 to the left makes the frame's move end on the case's position, which is the
        // one the reach is measured from.
        Creature* swallower = AddCreature(kTone, Record, c.swallowerX - 3.0f, c.swallowerY, 0.0f, c.swallowerSize);
        Creature* other = AddCreature(kOther, Stop, c.otherX, c.otherY, 0.0f, c.otherSize);
        fake::ScriptRandom({2, 2});
        // The scripted pair covers the jitter and is used first. A swallow then draws for its ten
        // streaks, and the seed supplies those numbers.
        if (c.swallowed) fake::SeedRandom(1);
        Advance(swallower);
        // The distances in the table hold only if the swallower stands exactly here.
        ASSERT_EQ(swallower->x, c.swallowerX);
        EXPECT_EQ(other->state, c.swallowed ? Eject : Stop);
        EXPECT_EQ(StreakCount(), c.swallowed ? 10 : 0);
        EXPECT_EQ(swallower->state, Record);
    }
}

TEST_F(CreatureStateTest, ASwallowEjectsTheVictimAndThrowsTenStreaksSpeedFirst) {
    Creature* swallower = AddCreature(kTone, Record, 197.0f, 150.0f);
    Creature* victim = AddCreature(kOther, Play, 205.0f, 150.0f, 1.0f);
    // Draws at both ends and in between: speed is the draw plus 10, so 0 and 80 give 10 and 90. A
    // heading is draw / 3000 of 6.28318, so 300 gives 0.628318.
    const std::vector<int> speedDraws = {0, 80, 1, 79, 40, 2, 3, 4, 5, 6};
    const std::vector<int> headingDraws = {0, 3000, 750, 1500, 2250, 300, 600, 900, 1200, 2700};
    const float headings[] = {0.0f,        6.28318024f, 1.57079506f, 3.14159012f, 4.71238518f,
                              0.628318012f, 1.25663602f, 1.88495398f, 2.51327205f, 5.65486193f};
    std::vector<int> draws = {2, 2};
    // Each streak takes its speed draw before its heading draw. Swapping the two would change both
    // fields in nearly every streak.
    for (int i = 0; i < 10; ++i) draws.insert(draws.end(), {speedDraws[i], headingDraws[i]});
    fake::ScriptRandom(draws);
    Advance(swallower);

    // The swallower pans first, from its new x of 200: 200 / 800 * 2000 - 1000 = -500. Then the
    // victim's Eject entry runs on the victim's own handle, and the streak draws come last.
    std::vector<std::string> expected = WithHandle({"PickRandom(4)", "PickRandom(4)", "SetSoundPan(-500, H)"},
                                                   Handle(kTone));
    for (const std::string& call : WithHandle({"StopSoundPlayback(H)", "SetSoundFrequency(-1, H)"}, Handle(kOther))) {
        expected.push_back(call);
    }
    for (int i = 0; i < 10; ++i) expected.insert(expected.end(), {"PickRandom(80)", "PickRandom(3000)"});
    EXPECT_EQ(Calls(), expected);
    EXPECT_EQ(fake::RandomLeft(), 0);

    EXPECT_EQ(victim->state, Eject);
    EXPECT_EQ(victim->heading, 0.0f);
    // The victim has entered Eject but not yet run a frame of it, so it has not begun to fade.
    EXPECT_EQ(victim->alpha, 255);
    EXPECT_EQ(swallower->state, Record);

    int i = 0;
    for (const Streak* s = streakList.head; s != nullptr; s = s->next, ++i) {
        SCOPED_TRACE("streak " + std::to_string(i));
        // ASSERT stops before a surplus streak could index past the ten expected values. The count
        // after the loop catches a list that is too short.
        ASSERT_LT(i, 10);
        // Streaks start at the swallower's position after its move, not at the victim's x of 205.
        EXPECT_EQ(s->x, 200.0f);
        EXPECT_EQ(s->y, 150.0f);
        EXPECT_EQ(s->heading, headings[i]);
        EXPECT_EQ(s->speed, static_cast<float>(speedDraws[i] + 10));
        EXPECT_EQ(s->kind, 1);
        EXPECT_EQ(s->life, 150);
    }
    EXPECT_EQ(i, 10);
}

TEST_F(CreatureStateTest, AnEjectingCreatureIsNeverSwallowed) {
    Creature* swallower = AddCreature(kTone, Record, 397.0f, 300.0f);
    // The swallower's move of 3 lands exactly on this creature, so distance cannot be what spares
    // it; its Eject state is.
    Creature* ejecting = AddCreature(kOther, Eject, 400.0f, 300.0f);
    const Creature before = *ejecting;
    fake::ScriptRandom({2, 2});
    Advance(swallower);
    ExpectSameFields(before, *ejecting);
    EXPECT_EQ(StreakCount(), 0);
    // The log holds the swallower's calls alone, so the Eject entry was not run a second time on
    // the other creature.
    EXPECT_EQ(Calls(), WithHandle({"PickRandom(4)", "PickRandom(4)", "SetSoundPan(0, H)"}, Handle(kTone)));
}

TEST_F(CreatureStateTest, OfTwoTouchingRecordersTheOneNearerTheHeadSwallows) {
    Creature* nearerHead = AddCreature(kTone, Record, 397.0f, 300.0f);
    Creature* nearerTail = AddCreature(kOther, Record, 405.0f, 300.0f);
    // Two jitter draws are enough: by the time the second creature is stepped it is already
    // ejecting, and an Eject frame draws nothing.
    fake::ScriptRandom({2, 2});
    fake::SeedRandom(2);
    // As the frame loop steps them: head first.
    Advance(nearerHead);
    // The first step has changed this creature's state to Eject, so it fades once, 255 - 12 = 243,
    // and never gets to swallow in return.
    Advance(nearerTail);
    EXPECT_EQ(nearerHead->state, Record);
    EXPECT_EQ(nearerTail->state, Eject);
    EXPECT_EQ(nearerTail->alpha, 243);  // its first Eject frame came in the same pass
    EXPECT_EQ(StreakCount(), 10);
}

TEST_F(CreatureStateTest, ThreeSwallowsInOneFrameMakeThirtyStreaks) {
    // In list order: one before the swallower, one out of reach, two after it.
    Creature* a = AddCreature(kTone, Play, 290.0f, 300.0f);
    // At 300 pixels away this one must be passed over without ending the scan, since two victims
    // come after it.
    Creature* outOfReach = AddCreature(kSilent, Stop, 600.0f, 300.0f);
    Creature* s = AddCreature(kShort, Record, 297.0f, 300.0f);
    Creature* b = AddCreature(kOther, StepPlay, 300.0f, 310.0f);
    Creature* c = AddCreature(kSilent, FastForward, 300.0f, 290.0f);
    fake::ScriptRandom({2, 2});
    fake::SeedRandom(3);
    // The swallower lands on (300, 300), with three creatures 10 pixels away. The scan must cover
    // the list from its head, not just from the swallower on, and must not stop at the first hit.
    Advance(s);
    EXPECT_EQ(a->state, Eject);
    EXPECT_EQ(outOfReach->state, Stop);
    EXPECT_EQ(b->state, Eject);
    EXPECT_EQ(c->state, Eject);
    EXPECT_EQ(s->state, Record);
    EXPECT_EQ(StreakCount(), 30);
    // Three swallows throw ten streaks each, and the sets share one starting point because the
    // swallower does not move between them.
    for (const Streak* streak = streakList.head; streak != nullptr; streak = streak->next) {
        EXPECT_EQ(streak->kind, 1);
        EXPECT_EQ(streak->x, 300.0f);
        EXPECT_EQ(streak->y, 300.0f);
    }
}

}  // namespace
