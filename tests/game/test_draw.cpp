/*
 * Checks what DrawStreaks and DrawCreatures send to the platform by comparing the fake's logged
 * call text with expected lines. The fixture loads both image sheets, so tests can put records
 * straight into the global lists and draw them without running the program. Two tests also step
 * the records between draws to follow how strength fades over the frames. The last one runs
 * WinMain and sorts the logged blend calls by frame, which ties those strengths to the order of
 * updating and drawing in the loop.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "burst.h"
#include "creature_list.h"
#include "draw.h"
#include "fake_platform.h"
#include "game_reset.h"
#include "gamelib.h"
#include "sound_table.h"
#include "streak.h"

namespace {

using Lines = std::vector<std::string>;

// The sheets are loaded as the frame loop loads them, so the handles are ones
// the fake issued: 1 and 2 for the streak cells, 3 to 8 for the icons.
class DrawTest : public ::testing::Test {
protected:
    // The load order matters: handles are issued in sequence, so the streak sheet must come first
    // to get 1 and 2. The two assertions stop a test before its body if that numbering shifts,
    // since the expected lines hold the handles as literals.
    void SetUp() override {
        ResetGame();
        LoadImageCellsFromResource(102, "PNG", 2, 2, 1, 32, 32, streakImages);
        LoadImageCellsFromResource(101, "PNG", 6, 6, 1, 64, 64, soundTable.iconImages);
        ASSERT_EQ(streakImages[0], 1);
        ASSERT_EQ(soundTable.iconImages[0], 3);
        fake::ClearLog();
    }
    void TearDown() override { ResetGame(); }

    // The braces zero the fields not set here, so soundIndex is 0, the first loaded sound. The
    // list links the creature in, and the returned pointer is good only while the creature stays
    // listed.
    static Creature* AddCreature(CreatureState state, float x, float y, float heading, float size, int alpha) {
        Creature* creature = new Creature{};
        creature->state = state;
        creature->x = x;
        creature->y = y;
        creature->heading = heading;
        creature->size = size;
        creature->alpha = alpha;
        AppendCreature(soundTable.creatures, creature);
        return creature;
    }

    // Clearing first limits the log to this one draw. Nothing is moved or aged here; a test that
    // needs that does it before the call.
    static void Draw() {
        fake::ClearLog();
        DrawStreaks();
        DrawCreatures();
    }
};

// With both lists empty not even a blend mode is selected.
TEST_F(DrawTest, NoRecordNoCall) {
    Draw();
    EXPECT_TRUE(fake::Log().empty());
}

TEST_F(DrawTest, StreaksOldestFirstEachWithItsOwnStrength) {
    AddStreak(790.0f, 300.0f, 0.3f, 40.0f, 0);
    // Setting life by hand shows that the blend strength is the life itself: 35 here, against 150
    // for the untouched streak above. The last AddStreak argument picks the cell, 0 giving handle
    // 1 and 1 giving handle 2. Floats are logged with double digits, so 0.3f appears as
    // 0.30000001192092896.
    AddStreak(12.5f, -3.25f, -1.5707864f, 10.0f, 1)->life = 35;
    AddStreak(400.0f, 600.5f, 2.5f, 90.0f, 1)->life = 35;
    Draw();
    EXPECT_EQ(fake::Log(), (Lines{
                               "SelectBlendMode(2, 150) = 0",
                               "DrawImageRotated(790, 300, 1, 0.30000001192092896, 1, 0, 0) = 0",
                               "SelectBlendMode(2, 35) = 0",
                               "DrawImageRotated(12.5, -3.25, 1, -1.5707863569259644, 2, 0, 0) = 0",
                               "SelectBlendMode(2, 35) = 0",
                               "DrawImageRotated(400, 600.5, 1, 2.5, 2, 0, 0) = 0",
                           }));
}

// Size is passed on as the scale, where streaks are drawn at 1. The states choose handles 3, 8 and
// 7 from the icon sheet.
TEST_F(DrawTest, CreaturesScaledByTheirSizeWithTheirStateIcon) {
    AddCreature(Play, 20.25f, 580.5f, -1.5707864f, 1.4f, 255);
    AddCreature(Eject, 400.0f, -12.0f, 0.0f, 0.8f, 3);
    AddCreature(Record, 0.0f, 0.0f, 2.5f, 1.2f, 255);
    Draw();
    EXPECT_EQ(fake::Log(), (Lines{
                               "SelectBlendMode(2, 255) = 0",
                               "DrawImageRotated(20.25, 580.5, 1.3999999761581421, -1.5707863569259644, 3, 1, 0) = 0",
                               "SelectBlendMode(2, 3) = 0",
                               "DrawImageRotated(400, -12, 0.80000001192092896, 0, 8, 1, 0) = 0",
                               "SelectBlendMode(2, 255) = 0",
                               "DrawImageRotated(0, 0, 1.2000000476837158, 2.5, 7, 1, 0) = 0",
                           }));
}

TEST_F(DrawTest, StreaksBeforeCreatures) {
    // The creature is added before the streak, so the expected order can come only from the
    // drawing order, not from the order of creation.
    AddCreature(Stop, 100.0f, 100.0f, 0.0f, 1.0f, 255);
    AddStreak(50.0f, 60.0f, 0.0f, 10.0f, 0);
    Draw();
    EXPECT_EQ(fake::Log(), (Lines{
                               "SelectBlendMode(2, 150) = 0",
                               "DrawImageRotated(50, 60, 1, 0, 1, 0, 0) = 0",
                               "SelectBlendMode(2, 255) = 0",
                               "DrawImageRotated(100, 100, 1, 0, 4, 1, 0) = 0",
                           }));
}

// A streak made before the update (birth, burst) is first drawn at 145, one
// made after it (swallow) at 150; none is ever drawn at 0.
TEST_F(DrawTest, StreakStrengthFollowsItsLife) {
    AddStreak(400.0f, 300.0f, 1.0f, 10.0f, 0);
    std::vector<int> strengths;
    for (int frame = 1; frame <= 30; ++frame) {
        UpdateStreaks();
        // Added after this frame's update, the second streak misses one step and stays 5 stronger
        // than the first: 150 against 145 in frame 1.
        if (frame == 1) {
            AddStreak(400.0f, 300.0f, 1.0f, 10.0f, 1);
        }
        Draw();
        for (const std::string& line : fake::LogOf("SelectBlendMode")) {
            // Skips the fixed prefix, and stoi stops at the closing bracket: "SelectBlendMode(2,
            // 145) = 0" gives 145.
            strengths.push_back(std::stoi(line.substr(std::string("SelectBlendMode(2, ").size())));
        }
    }
    std::vector<int> want;
    for (int frame = 1; frame <= 30; ++frame) {
        // In frame 30 the first streak would reach 150 - 150 = 0 and is no longer drawn, while the
        // second is at 5. The update after the loop ends that one too.
        if (frame <= 29) want.push_back(150 - 5 * frame);
        want.push_back(155 - 5 * frame);
    }
    EXPECT_EQ(strengths, want);
    UpdateStreaks();
    Draw();
    EXPECT_TRUE(fake::Log().empty());
}

// A creature burst by Delete is first drawn at 243 after its first eject
// step, last at 3, and then it is gone.
TEST_F(DrawTest, EjectingCreatureFadesFrom243To3) {
    fake::AddFile("a.wav", 22050, 1000);
    ASSERT_EQ(LoadSoundFiles(), 0);
    Creature* creature = AddCreature(Play, 300.0f, 200.0f, 1.0f, 1.0f, 255);
    // No ProcessMessage call is made in this test, so the key is held for frame 0.
    fake::HoldKey(211, 0, 0);
    fake::SeedRandom(7);
    BurstAllOnDelete();
    // The burst leaves streaks of its own; their blend calls would mix with the creature's
    // strengths and shift the log index checked below.
    ReleaseStreaks(streakList);

    std::vector<int> strengths;
    // Steps 1 to 21 take alpha from 243 down to 3, and step 22 removes the creature. One more pass
    // would hand StepCreature a null head.
    for (int frame = 1; frame <= 22; ++frame) {
        soundTable.StepCreature(soundTable.creatures.head, AdvanceState);
        Draw();
        for (const std::string& line : fake::LogOf("SelectBlendMode")) {
            strengths.push_back(std::stoi(line.substr(std::string("SelectBlendMode(2, ").size())));
        }
        if (frame == 1) {
            EXPECT_EQ(fake::Log()[1], "DrawImageRotated(300, 199, 1, 0, 8, 1, 0) = 0");
            EXPECT_EQ(creature->alpha, 243);
        }
    }
    std::vector<int> want;
    for (int alpha = 243; alpha >= 3; alpha -= 12) want.push_back(alpha);
    EXPECT_EQ(strengths, want);
    EXPECT_EQ(soundTable.creatures.head, nullptr);
}

// The whole program: a creature born by Enter in frame 1 and burst by Delete
// in frame 2. Birth and burst streaks are moved once before they are first
// drawn; the burst creature takes its first eject step before it is drawn.
TEST(DrawInTheFrameLoop, StrengthsOfNewStreaksAndABurstCreature) {
    ResetGame();
    fake::AddFile("a.wav", 22050, 100000);
    fake::SetFrames(2);
    fake::SeedRandom(3);
    fake::HoldKey(28, 1, 1);
    fake::HoldKey(211, 2, 2);

    ASSERT_EQ(WinMain(nullptr, nullptr, nullptr, 0), 0);

    // The first group collects calls made before the loop. Two frames and the final ProcessMessage
    // that ends the loop open three more, hence 4 groups, with frame 1 at index 1.
    std::vector<Lines> blends(1);
    for (const std::string& line : fake::Log()) {
        if (line.rfind("ProcessMessage(", 0) == 0) blends.emplace_back();
        if (line.rfind("SelectBlendMode(", 0) == 0) blends.back().push_back(line);
    }
    ASSERT_EQ(blends.size(), 4u);
    Lines frame1{"SelectBlendMode(0, 0) = 0"};
    frame1.insert(frame1.end(), 5, "SelectBlendMode(2, 145) = 0");
    frame1.push_back("SelectBlendMode(2, 255) = 0");
    EXPECT_EQ(blends[1], frame1);
    Lines frame2{"SelectBlendMode(0, 0) = 0"};
    // The five birth streaks are older, so they come first and have had two steps: 150 - 10 = 140.
    // The 30 burst streaks have had one, and the creature is at 255 - 12 = 243.
    frame2.insert(frame2.end(), 5, "SelectBlendMode(2, 140) = 0");
    frame2.insert(frame2.end(), 30, "SelectBlendMode(2, 145) = 0");
    frame2.push_back("SelectBlendMode(2, 243) = 0");
    EXPECT_EQ(blends[2], frame2);
    ResetGame();
}

}  // namespace
