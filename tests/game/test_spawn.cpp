// Spawning a creature: its draws and their order, its fields, its Play entry,
// its place at the tail, its five streaks, and the refusals.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "creature_list.h"
#include "creature_support.h"
#include "fake_platform.h"
#include "game_reset.h"
#include "sound_table.h"
#include "spawn.h"
#include "streak.h"

using creature_test::AddCreature;
using creature_test::Calls;
using creature_test::CallsOf;
using creature_test::ListLength;
using creature_test::WithHandle;

namespace {

constexpr int kBroken = 2;  // the fixture's slot whose file failed to load

// Slots 0 and 1 hold playable sounds and slot 2 the failed one, so the sound draw is
// PickRandom(2). The log is cleared last, or the loading calls would stand before the spawn's own
// in the exact comparisons.
class SpawnTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetGame();
        fake::AddFile("a.wav", 44100, 1000);
        fake::AddFile("b.wav", 22050, 1000);
        fake::AddFailingFile("broken.wav");
        ASSERT_EQ(LoadSoundFiles(), 0);
        ASSERT_EQ(soundTable.lastIndex, 2);
        fake::ClearLog();
    }

    void TearDown() override { ResetGame(); }
};

// The fifteen draws of a successful spawn: sound, x, y, heading, size, then
// a heading and a speed for each of the five streaks.
std::vector<int> SpawnDraws(int sound, int x, int y, int heading, int size) {
    return {sound, x, y, heading, size, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
}

// The script gives x = 20 + 100 = 120, y = 20 + 200 = 220, a quarter turn from 750 of 3000, and
// size 0.8 + 2 x 0.1 = 1.0. The sound starts between the fifth and sixth draws, so Play is entered
// before the streaks are drawn.
TEST_F(SpawnTest, MakesFifteenDrawsInOrderAndEntersPlayBeforeTheStreaks) {
    fake::ScriptRandom({1, 100, 200, 750, 2, 0, 0, 3000, 50, 750, 10, 1500, 25, 2250, 40});
    ASSERT_TRUE(SpawnCreature());
    EXPECT_EQ(fake::RandomLeft(), 0);
    const std::vector<std::string> expected = WithHandle(
        {"PickRandom(2)", "PickRandom(760)", "PickRandom(560)", "PickRandom(3000)", "PickRandom(6)",
         "SetSoundFrequency(-1, H)", "StartSoundPlayback(H, 1, 1)", "PickRandom(3000)", "PickRandom(50)",
         "PickRandom(3000)", "PickRandom(50)", "PickRandom(3000)", "PickRandom(50)", "PickRandom(3000)",
         "PickRandom(50)", "PickRandom(3000)", "PickRandom(50)"},
        soundTable.soundHandles[1]);
    EXPECT_EQ(Calls(), expected);

    const Creature* c = soundTable.creatures.head;
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(soundTable.creatures.tail, c);
    EXPECT_EQ(c->prev, nullptr);
    EXPECT_EQ(c->next, nullptr);
    EXPECT_EQ(c->soundIndex, 1);
    EXPECT_EQ(c->state, Play);
    EXPECT_EQ(c->timer, 600);
    EXPECT_EQ(c->x, 120.0f);
    EXPECT_EQ(c->y, 220.0f);
    EXPECT_EQ(c->heading, 1.57079506f);
    EXPECT_EQ(c->size, 1.0f);
    EXPECT_EQ(c->alpha, 255);
}

// After the creature's five draws come pairs of heading and speed: 3000, 50 gives a full turn and
// speed 10 + 50 = 60. Reading a pair the other way round would send 3000 to the speed, so the
// arrays also fix the draw order.
TEST_F(SpawnTest, ThrowsFiveGreenStreaksFromItsBirthPlaceHeadingDrawnFirst) {
    fake::ScriptRandom({0, 0, 560, 0, 0, 0, 0, 3000, 50, 750, 10, 1500, 25, 2250, 40});
    ASSERT_TRUE(SpawnCreature());
    const float headings[] = {0.0f, 6.28318024f, 1.57079506f, 3.14159012f, 4.71238518f};
    const float speeds[] = {10.0f, 60.0f, 20.0f, 35.0f, 50.0f};
    int i = 0;
    const Streak* previous = nullptr;
    for (const Streak* s = streakList.head; s != nullptr; previous = s, s = s->next, ++i) {
        SCOPED_TRACE("streak " + std::to_string(i));
        // Stops the walk before a sixth streak would read past the end of headings and speeds, and
        // also if the links form a ring.
        ASSERT_LT(i, 5);
        EXPECT_EQ(s->prev, previous);
        EXPECT_EQ(s->x, 20.0f);
        EXPECT_EQ(s->y, 580.0f);
        EXPECT_EQ(s->heading, headings[i]);
        EXPECT_EQ(s->speed, speeds[i]);
        EXPECT_EQ(s->kind, 0);
        EXPECT_EQ(s->life, 150);
    }
    EXPECT_EQ(i, 5);
    EXPECT_EQ(streakList.tail, previous);
}

// Positions are 20 + draw, so x runs from 20 to 780 and y from 20 to 580. Truncation makes two
// sizes share a radius: 8 x 1.0 is 8, and 8 x 1.1 = 8.8 also becomes 8.
TEST_F(SpawnTest, TakesOnlyTheSevenSizesAndWholeBirthPositions) {
    struct Case {
        int xDraw, yDraw, sizeDraw;
        float x, y, size;
        int radius;  // 8 x size, truncated, as the swallow test takes it
    };
    const Case cases[] = {
        {0, 0, 0, 20, 20, 0.800000012f, 6},       {760, 560, 1, 780, 580, 0.899999976f, 7},
        {1, 559, 2, 21, 579, 1.0f, 8},            {380, 280, 3, 400, 300, 1.10000002f, 8},
        {759, 1, 4, 779, 21, 1.20000005f, 9},     {5, 5, 5, 25, 25, 1.29999995f, 10},
        {700, 500, 6, 720, 520, 1.39999998f, 11},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("size draw " + std::to_string(c.sizeDraw));
        // The only sound would still be in use after the previous case's spawn and the next spawn
        // would be refused, so each case starts over.
        ResetGame();
        fake::AddFile("a.wav", 44100, 1000);
        ASSERT_EQ(LoadSoundFiles(), 0);
        fake::ScriptRandom(SpawnDraws(0, c.xDraw, c.yDraw, 0, c.sizeDraw));
        ASSERT_TRUE(SpawnCreature());
        const Creature* creature = soundTable.creatures.tail;
        EXPECT_EQ(creature->x, c.x);
        EXPECT_EQ(creature->y, c.y);
        EXPECT_EQ(creature->size, c.size);
        EXPECT_EQ(static_cast<int>(8.0 * creature->size), c.radius);
    }
}

TEST_F(SpawnTest, LinksTheNewCreatureAtTheTail) {
    Creature* older = AddCreature(0, Stop);
    fake::ScriptRandom(SpawnDraws(1, 0, 0, 0, 0));
    ASSERT_TRUE(SpawnCreature());
    Creature* newer = soundTable.creatures.tail;
    EXPECT_EQ(soundTable.creatures.head, older);
    EXPECT_NE(newer, older);
    EXPECT_EQ(older->next, newer);
    EXPECT_EQ(newer->prev, older);
    EXPECT_EQ(newer->next, nullptr);
    EXPECT_EQ(newer->soundIndex, 1);
}

// The sound's user stands second, so the search has to go past the head. A sound counts as in use
// in each of the six states, Eject included, and the refusal comes before the second draw.
TEST_F(SpawnTest, RefusesASoundInUseWithOneDrawAndNoOtherEffect) {
    for (CreatureState state : {Play, Stop, StepPlay, FastForward, Record, Eject}) {
        SCOPED_TRACE("the sound's creature in state " + std::to_string(state));
        ReleaseCreatures(soundTable.creatures);
        AddCreature(0, Stop);
        Creature* user = AddCreature(2, state);
        fake::ClearLog();
        fake::ScriptRandom({2});
        EXPECT_FALSE(SpawnCreature());
        EXPECT_EQ(Calls(), std::vector<std::string>{"PickRandom(2)"});
        EXPECT_EQ(ListLength(), 2);
        EXPECT_EQ(soundTable.creatures.tail, user);
        EXPECT_EQ(streakList.head, nullptr);
    }
}

// The sound draw can reach lastIndex itself, and a slot with handle -1 is not filtered out: the -1
// is passed on to both sound calls, and the creature still gets its timer of 600.
TEST_F(SpawnTest, TheLastSlotAndABrokenOneGetCreaturesToo) {
    fake::ScriptRandom(SpawnDraws(kBroken, 0, 0, 0, 0));
    ASSERT_TRUE(SpawnCreature());
    EXPECT_EQ(soundTable.creatures.tail->soundIndex, kBroken);
    EXPECT_EQ(CallsOf("SetSoundFrequency"), std::vector<std::string>{"SetSoundFrequency(-1, -1)"});
    EXPECT_EQ(CallsOf("StartSoundPlayback"), std::vector<std::string>{"StartSoundPlayback(-1, 1, 1)"});
    EXPECT_EQ(soundTable.creatures.tail->timer, 600);
}

// There is no fixture here, so the test resets the game itself. With lastIndex 0 the sound draw is
// PickRandom(0), which still uses up one scripted number, so each refused attempt scripts a single
// 0.
TEST(SpawnOneSoundTest, RefusedUntilTheOnlyCreatureHasBeenFreed) {
    ResetGame();
    fake::AddFile("only.wav", 44100, 1000);
    ASSERT_EQ(LoadSoundFiles(), 0);
    ASSERT_EQ(soundTable.lastIndex, 0);
    fake::ScriptRandom(SpawnDraws(0, 0, 0, 0, 0));
    ASSERT_TRUE(SpawnCreature());
    Creature* only = soundTable.creatures.head;
    fake::ScriptRandom({0});
    EXPECT_FALSE(SpawnCreature());

    only->state = Eject;
    soundTable.StepCreature(only, EnterState);
    // The fade from alpha 255 takes 22 steps: 21 steps of 12 leave 3, and the next one runs it
    // out. The sound must stay in use through all 21 steps of this loop.
    for (int frame = 1; frame < 22; ++frame) {
        soundTable.StepCreature(only, AdvanceState);
        fake::ScriptRandom({0});
        EXPECT_FALSE(SpawnCreature()) << "ejecting, frame " << frame;
    }
    soundTable.StepCreature(only, AdvanceState);  // frees it
    // The pointer named only refers to freed memory by now, so the checks go through the list.
    ASSERT_EQ(soundTable.creatures.head, nullptr);
    fake::ClearLog();
    fake::ScriptRandom(SpawnDraws(0, 0, 0, 0, 0));
    EXPECT_TRUE(SpawnCreature());
    EXPECT_EQ(CallsOf("PickRandom").front(), "PickRandom(0)");
    EXPECT_EQ(fake::RandomLeft(), 0);
    ResetGame();
}

}  // namespace
