/*
 * Checks what BurstAllOnDelete does to the listed creatures and to streakList while the Delete key
 * is down. Most tests build creatures by hand, script the draws, call it directly and read the
 * outcome from the lists and the fake's log. The last one runs WinMain for 400 frames on seeded
 * draws and counts log lines per frame. Both lists are globals, so ResetGame runs before and after
 * each test, and the files must be scripted after it because it empties the fake's script.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "burst.h"
#include "creature_list.h"
#include "fake_platform.h"
#include "gamelib.h"
#include "game_reset.h"
#include "sound_table.h"
#include "streak.h"

namespace {

using Lines = std::vector<std::string>;

constexpr int kDelete = 211;

class BurstTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetGame();
        for (const char* name : {"a.wav", "b.wav", "c.wav", "d.wav"}) {
            fake::AddFile(name, 22050, 1000);
        }
        ASSERT_EQ(LoadSoundFiles(), 0);
        // Drops the calls made while loading, so that index 0 of the log is the first call of the
        // burst.
        fake::ClearLog();
    }
    void TearDown() override { ResetGame(); }

    // Timer, heading, dash speed and size are all nonzero, so a field the burst clears can be told
    // from one it leaves alone. The list takes the creature over, and ResetGame frees it.
    static Creature* AddCreature(int soundIndex, CreatureState state, float x, float y) {
        Creature* creature = new Creature{};
        creature->soundIndex = soundIndex;
        creature->state = state;
        creature->timer = 40;
        creature->x = x;
        creature->y = y;
        creature->heading = 2.0f;
        creature->dashSpeed = 3.0f;
        creature->size = 1.1f;
        creature->alpha = 255;
        AppendCreature(soundTable.creatures, creature);
        return creature;
    }

    // Collects the streaks from head to tail, oldest first; the pointers stay owned by streakList.
    static std::vector<Streak*> Streaks() {
        std::vector<Streak*> all;
        for (Streak* s = streakList.head; s != nullptr; s = s->next) all.push_back(s);
        return all;
    }
};

// Distinct draws, so that each streak shows which draw went where.
std::vector<int> BurstDraws(int creatures) {
    std::vector<int> draws;
    for (int i = 0; i < 30 * creatures; ++i) {
        // Each streak takes a heading draw in 0..3000 and then a speed draw in 0..80, starting
        // with the pairs (5, 3) and (102, 10). Headings do not repeat within a test; speeds do
        // after 81 pairs.
        draws.push_back((i * 97 + 5) % 3001);  // heading
        draws.push_back((i * 7 + 3) % 81);     // speed
    }
    return draws;
}

TEST_F(BurstTest, DeleteUpTouchesNothing) {
    Creature* creature = AddCreature(0, Play, 100.0f, 200.0f);
    BurstAllOnDelete();
    EXPECT_EQ(fake::Log(), (Lines{"QueryKeyPressed(211) = 0"}));
    EXPECT_EQ(creature->state, Play);
    EXPECT_EQ(creature->heading, 2.0f);
    EXPECT_EQ(streakList.head, nullptr);
}

TEST_F(BurstTest, DeleteDownWithNoCreatureDrawsNothing) {
    // No ProcessMessage has run, so the current frame is 0 and the hold must cover it.
    fake::HoldKey(kDelete, 0, 0);
    BurstAllOnDelete();
    EXPECT_EQ(fake::Log(), (Lines{"QueryKeyPressed(211) = 1"}));
    EXPECT_EQ(streakList.head, nullptr);
}

TEST_F(BurstTest, EveryCreatureBurstsWithThirtyPinkStreaks) {
    const CreatureState states[] = {Play, StepPlay, FastForward, Record};
    std::vector<Creature*> creatures;
    for (int i = 0; i < 4; ++i) {
        creatures.push_back(AddCreature(i, states[i], 100.5f + 50 * i, 200.25f - 30 * i));
    }
    // A streak already in the list must stay at the head, with the new ones linked behind it.
    Streak* older = AddStreak(1.0f, 2.0f, 3.0f, 10.0f, 0);
    fake::HoldKey(kDelete, 0, 0);
    const std::vector<int> draws = BurstDraws(4);
    fake::ScriptRandom(draws);

    BurstAllOnDelete();

    EXPECT_EQ(fake::RandomLeft(), 0);
    const Lines picks = fake::LogOf("PickRandom");
    // Four creatures times thirty streaks times two draws.
    ASSERT_EQ(picks.size(), 240u);
    for (size_t i = 0; i < picks.size(); i += 2) {
        EXPECT_EQ(picks[i], "PickRandom(3000) = " + std::to_string(draws[i]));
        EXPECT_EQ(picks[i + 1], "PickRandom(80) = " + std::to_string(draws[i + 1]));
    }

    // The Eject entry of each creature comes before its draws.
    const Lines& log = fake::Log();
    ASSERT_EQ(log.size(), 1u + 4 * (2 + 60));
    EXPECT_EQ(log[0], "QueryKeyPressed(211) = 1");
    for (int i = 0; i < 4; ++i) {
        const int handle = soundTable.soundHandles[i];
        // Each creature logs two sound calls and 60 draws, so the blocks start at 1, 63, 125 and
        // 187.
        const size_t at = 1 + i * 62;
        EXPECT_EQ(log[at], "StopSoundPlayback(" + std::to_string(handle) + ") = 0");
        EXPECT_EQ(log[at + 1], "SetSoundFrequency(-1, " + std::to_string(handle) + ") = 0");
    }

    const std::vector<Streak*> streaks = Streaks();
    ASSERT_EQ(streaks.size(), 1u + 120);
    EXPECT_EQ(streaks[0], older);
    for (int i = 0; i < 120; ++i) {
        const Streak* s = streaks[1 + i];
        // Streaks come in runs of thirty in creature order: 0 to 29 belong to the first creature,
        // 30 to 59 to the second.
        const Creature* maker = creatures[i / 30];
        EXPECT_EQ(s->x, maker->x);
        EXPECT_EQ(s->y, maker->y);
        // The product is formed in double and narrowed once, which the exact comparison relies on.
        // The largest draw, 3000, gives about 6.28318, a full turn.
        EXPECT_EQ(s->heading, static_cast<float>(draws[2 * i] * 0.002094393333333333)) << "streak " << i;
        // Speeds run from 10 to 90, so no streak stands still.
        EXPECT_EQ(s->speed, static_cast<float>(draws[2 * i + 1] + 10)) << "streak " << i;
        EXPECT_EQ(s->kind, 1);
        EXPECT_EQ(s->life, 150);
    }
    EXPECT_EQ(streakList.tail, streaks.back());
    for (size_t i = 1; i < streaks.size(); ++i) EXPECT_EQ(streaks[i]->prev, streaks[i - 1]);

    for (int i = 0; i < 4; ++i) {
        const Creature* c = creatures[i];
        EXPECT_EQ(c->state, Eject);
        // Of the fields checked here, only state and heading change; the heading was 2 before.
        EXPECT_EQ(c->heading, 0.0f);
        EXPECT_EQ(c->x, 100.5f + 50 * i);
        EXPECT_EQ(c->y, 200.25f - 30 * i);
        EXPECT_EQ(c->alpha, 255);
        EXPECT_EQ(c->timer, 40);
        EXPECT_EQ(c->size, 1.1f);
        EXPECT_EQ(c->dashSpeed, 3.0f);
        EXPECT_EQ(c->soundIndex, i);
    }
}

TEST_F(BurstTest, EjectingCreatureIsSkipped) {
    Creature* first = AddCreature(0, Play, 10.0f, 20.0f);
    Creature* ejecting = AddCreature(1, Eject, 30.0f, 40.0f);
    ejecting->alpha = 99;
    ejecting->heading = 1.5f;
    Creature* last = AddCreature(2, Stop, 50.0f, 60.0f);
    fake::HoldKey(kDelete, 0, 0);
    // Enough draws for two creatures only: if the ejecting one burst as well, the queue would run
    // dry and, with no seed set, the fake would abort.
    fake::ScriptRandom(BurstDraws(2));

    BurstAllOnDelete();

    EXPECT_EQ(fake::RandomLeft(), 0);
    EXPECT_EQ(fake::LogOf("StopSoundPlayback"),
              (Lines{"StopSoundPlayback(" + std::to_string(soundTable.soundHandles[0]) + ") = 0",
                     "StopSoundPlayback(" + std::to_string(soundTable.soundHandles[2]) + ") = 0"}));
    EXPECT_EQ(ejecting->alpha, 99);
    EXPECT_EQ(ejecting->y, 40.0f);
    EXPECT_EQ(ejecting->heading, 1.5f);
    const std::vector<Streak*> streaks = Streaks();
    ASSERT_EQ(streaks.size(), 60u);
    for (int i = 0; i < 60; ++i) {
        const Creature* maker = i < 30 ? first : last;
        EXPECT_EQ(streaks[i]->x, maker->x) << "streak " << i;
        EXPECT_EQ(streaks[i]->y, maker->y) << "streak " << i;
    }
}

// Held for many calls, the key bursts each creature once: only creatures
// that came since are burst again.
TEST_F(BurstTest, HeldKeyBurstsEachCreatureOnce) {
    AddCreature(0, Play, 10.0f, 20.0f);
    fake::HoldKey(kDelete, 0, 0);
    fake::ScriptRandom(BurstDraws(1));
    BurstAllOnDelete();
    // The queue is empty by now, so bursting the same creature again would abort on its first
    // draw.
    BurstAllOnDelete();
    EXPECT_EQ(Streaks().size(), 30u);

    AddCreature(1, Play, 30.0f, 40.0f);
    fake::ScriptRandom(BurstDraws(1));
    fake::ClearLog();
    BurstAllOnDelete();
    EXPECT_EQ(fake::LogOf("PickRandom").size(), 60u);
    const std::vector<Streak*> streaks = Streaks();
    ASSERT_EQ(streaks.size(), 60u);
    // The last streak sits at the newcomer's x, so the second thirty came from it and not from the
    // creature at 10.
    EXPECT_EQ(streaks[59]->x, 30.0f);
}

// What one frame of the whole program did around its Delete burst.
struct FrameCounts {
    int deleteQueries = 0;
    int births = 0;      // spawns before the burst: one x draw each
    int burstDraws = 0;  // speed draws of 80 after the Delete query
};

// Splits the log into frames at each ProcessMessage line, and each frame into the parts before and
// after its Delete query. Comparing with rfind from position 0 tests for a prefix.
std::vector<FrameCounts> CountFrames(const Lines& log) {
    std::vector<FrameCounts> frames(1);  // frame 0: before the first message
    bool afterQuery = false;
    for (const std::string& line : log) {
        if (line.rfind("ProcessMessage(", 0) == 0) {
            frames.emplace_back();
            // Every frame starts before its query again; otherwise births in later frames would go
            // uncounted.
            afterQuery = false;
        } else if (line.rfind("QueryKeyPressed(211)", 0) == 0) {
            ++frames.back().deleteQueries;
            afterQuery = true;
        } else if (line.rfind("PickRandom(760)", 0) == 0 && !afterQuery) {
            ++frames.back().births;
        } else if (line.rfind("PickRandom(80)", 0) == 0 && afterQuery) {
            ++frames.back().burstDraws;
        }
    }
    return frames;
}

// The whole program: two creatures are born, Delete goes down in frame 30
// and stays down. That frame bursts both; every later frame bursts only the
// creatures born in it, Enter's included.
TEST(BurstInTheFrameLoop, HeldDeleteBurstsOnlyTheNewborn) {
    // This test has no fixture, so it resets the globals itself at both ends.
    ResetGame();
    for (const char* name : {"a.wav", "b.wav", "c.wav", "d.wav"}) {
        // Far longer than the 400 frames of the run, so a once-only playback cannot end by itself
        // during it.
        fake::AddFile(name, 22050, 100000);
    }
    constexpr int kFrames = 400;
    fake::SetFrames(kFrames);
    fake::SeedRandom(1);
    // Enter is held for four frames here and three below, yet only two births are expected before
    // frame 30: one for each press, not for each frame.
    fake::HoldKey(28, 5, 8);
    fake::HoldKey(28, 12, 14);
    fake::HoldKey(kDelete, 30, kFrames);
    fake::HoldKey(28, 60, 62);
    fake::HoldKey(28, 100, 103);
    fake::HoldKey(28, 200, 200);

    ASSERT_EQ(WinMain(nullptr, nullptr, nullptr, 0), 0);

    const std::vector<FrameCounts> frames = CountFrames(fake::Log());
    // Frame 0, the 400 scripted frames and the message that ends the loop make 402 entries.
    ASSERT_EQ(frames.size(), static_cast<size_t>(kFrames + 2));  // and the closing message
    int birthsBefore = 0;
    for (int f = 1; f < 30; ++f) birthsBefore += frames[f].births;
    EXPECT_EQ(birthsBefore, 2);
    EXPECT_EQ(frames[30].births, 0);
    EXPECT_EQ(frames[30].burstDraws, 60);

    int birthsHeld = 0;
    for (int f = 1; f <= kFrames; ++f) {
        EXPECT_EQ(frames[f].deleteQueries, 1) << "frame " << f;
        if (f > 30) {
            // A frame without births must show no burst draws at all, though the key is still down
            // and older creatures may be listed.
            EXPECT_EQ(frames[f].burstDraws, 30 * frames[f].births) << "frame " << f;
            birthsHeld += frames[f].births;
        }
    }
    // Frame 60: the timer's first spawn and an Enter spawn, both burst at once.
    EXPECT_EQ(frames[60].births, 2);
    EXPECT_EQ(frames[60].burstDraws, 60);
    // The Enter presses at 60, 100 and 200 and the timer's spawn in frame 60 already make four;
    // later timer spawns may add more.
    EXPECT_GE(birthsHeld, 4);
    for (const Creature* c = soundTable.creatures.head; c != nullptr; c = c->next) {
        EXPECT_EQ(c->state, Eject);
    }
    ResetGame();
}

}  // namespace
