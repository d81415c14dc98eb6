/*
 * Checks the list of streaks and what one UpdateStreaks does to each: it moves along its heading,
 * is mirrored beyond a screen edge, slows to 0.88 of its speed and loses 5 life, and goes when
 * none is left. The tests fill the global streakList through AddStreak, run updates, and compare
 * fields or the whole chain of links. The list is shared, so it has to be released between tests
 * and between the cases of a loop. A pointer from AddStreak is good only until its streak is
 * removed or released.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "fake_platform.h"
#include "game_reset.h"
#include "heading.h"
#include "streak.h"

namespace {

class StreakTest : public ::testing::Test {
protected:
    void SetUp() override { ResetGame(); }
    void TearDown() override { ReleaseStreaks(streakList); }
};

// Checks head, tail and every prev and next against the expected chain.
void ExpectChain(const std::vector<Streak*>& want) {
    // The checks below call front() and back(), which need at least one element, so the empty
    // chain is settled first.
    if (want.empty()) {
        EXPECT_EQ(streakList.head, nullptr);
        EXPECT_EQ(streakList.tail, nullptr);
        return;
    }
    EXPECT_EQ(streakList.head, want.front());
    EXPECT_EQ(streakList.tail, want.back());
    EXPECT_EQ(want.front()->prev, nullptr);
    EXPECT_EQ(want.back()->next, nullptr);
    for (size_t i = 0; i + 1 < want.size(); ++i) {
        EXPECT_EQ(want[i]->next, want[i + 1]) << "next of " << i;
        EXPECT_EQ(want[i + 1]->prev, want[i]) << "prev of " << i + 1;
    }
}

std::vector<Streak*> Chain() {
    std::vector<Streak*> chain;
    for (Streak* s = streakList.head; s != nullptr; s = s->next) {
        chain.push_back(s);
    }
    return chain;
}

TEST_F(StreakTest, AddStreakLinksAtTheTailWithFullLife) {
    Streak* first = AddStreak(10.5f, 20.25f, 1.5f, 40.0f, 1);
    ExpectChain({first});
    EXPECT_EQ(first->x, 10.5f);
    EXPECT_EQ(first->y, 20.25f);
    EXPECT_EQ(first->heading, 1.5f);
    EXPECT_EQ(first->speed, 40.0f);
    EXPECT_EQ(first->kind, 1);
    EXPECT_EQ(first->life, 150);

    Streak* second = AddStreak(1.0f, 2.0f, 3.0f, 10.0f, 0);
    Streak* third = AddStreak(1.0f, 2.0f, 3.0f, 10.0f, 0);
    ExpectChain({first, second, third});
    EXPECT_TRUE(fake::Log().empty());
}

TEST_F(StreakTest, UpdateWithNoStreaksDoesNothing) {
    UpdateStreaks();
    ExpectChain({});
    EXPECT_TRUE(fake::Log().empty());
}

// The first move uses the speed before slowing: 400 + 40 = 440. Then 40 x 0.88 = 35.2 serves the
// second move, 440 + 35.2 = 475.2.
TEST_F(StreakTest, MoveUsesTheStartHeadingAndSpeedThenSlows) {
    Streak* s = AddStreak(400.0f, 300.0f, 0.0f, 40.0f, 0);
    UpdateStreaks();
    EXPECT_EQ(s->x, 440.0f);
    EXPECT_EQ(s->y, 300.0f);
    EXPECT_EQ(s->speed, 35.2f);
    EXPECT_EQ(s->heading, 0.0f);
    EXPECT_EQ(s->life, 145);
    UpdateStreaks();
    EXPECT_EQ(s->x, 475.2f);
    EXPECT_EQ(s->speed, static_cast<float>(35.2f * 0.88));
    EXPECT_EQ(s->life, 140);
}

// cos and sin rounded to float at once, each product and sum in double,
// rounded where it is stored.
TEST_F(StreakTest, MoveRoundsWhereItStores) {
    // Steps 0 to 3000 cover a full turn in the spacing of a spawn's heading draw, with speeds from
    // 10 to 90. The start points keep each move on the screen (y starts at 100.7 or more), so no
    // mirror disturbs the comparison.
    for (int step = 0; step <= 3000; ++step) {
        ResetGame();
        const float heading = static_cast<float>(step * 0.002094393333333333);
        const float speed = static_cast<float>(10 + step % 81);
        const float x = static_cast<float>(400.3 + step * 0.037);
        const float y = static_cast<float>(100.7 + step * 0.113);
        Streak* s = AddStreak(x, y, heading, speed, 0);
        UpdateStreaks();
        // The cast cuts the cosine to float precision, and keeping it in a double makes the
        // product and sum below run in double. Without the cast the last bit of a result could
        // differ.
        const double c = static_cast<float>(std::cos(static_cast<double>(heading)));
        const double sn = static_cast<float>(std::sin(static_cast<double>(heading)));
        ASSERT_EQ(s->x, static_cast<float>(x + c * speed)) << "step " << step;
        ASSERT_EQ(s->y, static_cast<float>(y + sn * speed)) << "step " << step;
        ASSERT_EQ(s->speed, static_cast<float>(speed * 0.88)) << "step " << step;
        ReleaseStreaks(streakList);
    }
}

// From x 790 the overshoot is small: one mirror and back on the screen.
TEST_F(StreakTest, SmallOvershootBouncesOnce) {
    // cos 0.3 is about 0.955, so the first move adds 38.2. The mirrored second move is 33.6 long
    // and ends inside, at 794.6, so the heading is left alone from then on.
    Streak* s = AddStreak(790.0f, 300.0f, 0.3f, 40.0f, 0);
    UpdateStreaks();
    EXPECT_NEAR(s->x, 828.2f, 0.05f);
    EXPECT_EQ(s->heading, MirrorHeadingX(0.3f));
    const float bounced = s->heading;
    UpdateStreaks();
    EXPECT_NEAR(s->x, 794.6f, 0.05f);
    EXPECT_EQ(s->heading, bounced);
    for (int update = 3; update <= 29; ++update) {
        UpdateStreaks();
        EXPECT_GE(s->x, 0.0f);
        EXPECT_LE(s->x, 800.0f);
        EXPECT_EQ(s->heading, bounced) << "update " << update;
    }
}

// From x 799 the move back still ends beyond the edge: the streak flips its
// heading at every update and never returns.
TEST_F(StreakTest, LargeOvershootStaysBeyondTheRightEdge) {
    // Here 837.2 - 33.6 = 803.6 is still beyond 800, so the heading flips again and the next move
    // goes outwards by 29.6. The moves shrink each time, and the streak settles near 819.
    Streak* s = AddStreak(799.0f, 300.0f, 0.3f, 40.0f, 0);
    const float path[] = {837.2f, 803.6f, 833.2f, 807.1f, 830.1f};
    for (float want : path) {
        const float before = s->heading;
        UpdateStreaks();
        EXPECT_NEAR(s->x, want, 0.05f);
        EXPECT_EQ(s->heading, MirrorHeadingX(before));
    }
    for (int update = 6; update <= 29; ++update) {
        UpdateStreaks();
        EXPECT_GT(s->x, 800.0f) << "update " << update;
    }
    EXPECT_NEAR(s->x, 819.0f, 1.0f);
    EXPECT_EQ(s->life, 5);
}

// Made at x 0 heading left: off the screen in the first move, for good.
TEST_F(StreakTest, StreakHeadingLeftFromTheEdgeStaysBeyondIt) {
    // Each move is 12 percent shorter than the one before, so the way back never makes up for the
    // first step out. With heading 1.8 that is 2.3 out and only 2.0 back, to -0.3.
    for (float heading : {1.8f, 2.5f}) {
        ResetGame();
        Streak* s = AddStreak(0.0f, 300.0f, heading, 10.0f, 0);
        for (int update = 1; update <= 29; ++update) {
            UpdateStreaks();
            EXPECT_LT(s->x, 0.0f) << "heading " << heading << " update " << update;
        }
        ReleaseStreaks(streakList);
    }

    Streak* s = AddStreak(0.0f, 300.0f, 1.8f, 10.0f, 0);
    UpdateStreaks();
    EXPECT_NEAR(s->x, -2.3f, 0.05f);
    UpdateStreaks();
    EXPECT_NEAR(s->x, -0.3f, 0.05f);
    for (int update = 3; update <= 29; ++update) {
        UpdateStreaks();
    }
    EXPECT_NEAR(s->x, -1.2f, 0.05f);
    // The horizontal flips leave the vertical direction alone, so y grows at each update: about
    // 9.74 at first, and 79 over the 29 shrinking moves.
    EXPECT_NEAR(s->y - 300.0f, 79.0f, 0.5f);
}

// The move ends near 807.8, -3.8, beyond two edges at once. The two mirror orders give different
// floats for this heading, as the last check shows, so the order is part of the result.
TEST_F(StreakTest, CornerCrossingMirrorsHorizontallyThenVertically) {
    const float heading = -0.5f;  // up and to the right
    Streak* s = AddStreak(799.0f, 1.0f, heading, 10.0f, 0);
    UpdateStreaks();
    ASSERT_GT(s->x, 800.0f);
    ASSERT_LT(s->y, 0.0f);
    EXPECT_EQ(s->heading, MirrorHeadingY(MirrorHeadingX(heading)));
    EXPECT_NE(s->heading, MirrorHeadingX(MirrorHeadingY(heading)));
}

struct EdgeCase {
    float x, y, heading;
    float edgeX, edgeY;  // where the move ends, exactly on an edge
};

// cos and sin of these headings round to exactly 1 or -1, so the move ends
// exactly on the edge, which is not beyond it.
const EdgeCase kEdgeCases[] = {
    {790.0f, 300.0f, 0.0f, 800.0f, 300.0f},
    {10.0f, 300.0f, 3.1415927f, 0.0f, 300.0f},
    {400.0f, 10.0f, 4.712389f, 400.0f, 0.0f},
    {400.0f, 590.0f, 1.5707964f, 400.0f, 600.0f},
};

// Coordinates of exactly 0, 800 and 600 still count as on the screen, so the edge comparisons have
// to be strict. The table has one case for each edge.
TEST_F(StreakTest, MoveEndingExactlyOnAnEdgeIsNotMirrored) {
    for (const EdgeCase& c : kEdgeCases) {
        ResetGame();
        Streak* s = AddStreak(c.x, c.y, c.heading, 10.0f, 0);
        UpdateStreaks();
        EXPECT_EQ(s->x, c.edgeX) << "heading " << c.heading;
        EXPECT_EQ(s->y, c.edgeY) << "heading " << c.heading;
        EXPECT_EQ(s->heading, c.heading);
        ReleaseStreaks(streakList);
    }
}

TEST_F(StreakTest, LivesThirtyUpdates) {
    Streak* s = AddStreak(400.0f, 300.0f, 1.0f, 10.0f, 0);
    for (int update = 1; update <= 29; ++update) {
        UpdateStreaks();
        ASSERT_EQ(streakList.head, s);
        EXPECT_EQ(s->life, 150 - 5 * update);
    }
    // Life is 5 after 29 updates, and this one takes it to 0 and frees the streak. The pointer s
    // is dead from here on, so only the list is checked.
    UpdateStreaks();
    ExpectChain({});
}

// Removal from any place: the streaks at life 5 go in this update.
struct RemovalCase {
    std::vector<int> lives;
};

// Removal relinks different neighbours at the head, in the middle and at the tail, so the cases
// cover each place, adjacent pairs, both ends, the whole list and alternate places.
const RemovalCase kRemovalCases[] = {
    {{5}},
    {{5, 150, 150}},
    {{150, 5, 150}},
    {{150, 150, 5}},
    {{5, 5, 150}},
    {{5, 150, 5}},
    {{150, 5, 5}},
    {{5, 5, 5}},
    {{150, 5, 150, 5, 150}},
};

TEST_F(StreakTest, RemovalKeepsTheLinksBothWays) {
    for (const RemovalCase& c : kRemovalCases) {
        ResetGame();
        std::vector<Streak*> survivors;
        for (int life : c.lives) {
            Streak* s = AddStreak(400.0f, 300.0f, 1.0f, 10.0f, 0);
            s->life = life;
            // A life of 5 falls to 0 in the single update below, so such a streak must not enter
            // the expected chain.
            if (life > 5) {
                survivors.push_back(s);
            }
        }
        UpdateStreaks();
        SCOPED_TRACE(::testing::PrintToString(c.lives));
        ExpectChain(survivors);
        ReleaseStreaks(streakList);
    }
}

// Thirty streaks made in one frame all go in one update, wherever they stand
// in the list; the others, one update younger, stay.
struct BatchCase {
    int before;
    int after;
};

const BatchCase kBatchCases[] = {{0, 0}, {0, 5}, {5, 0}, {5, 5}};

TEST_F(StreakTest, ThirtyStreaksOfOneFrameGoTogether) {
    for (const BatchCase& c : kBatchCases) {
        ResetGame();
        std::vector<Streak*> others;
        for (int i = 0; i < c.before; ++i) {
            others.push_back(AddStreak(100.0f, 100.0f, 1.0f, 10.0f, 0));
        }
        std::vector<Streak*> batch;
        for (int i = 0; i < 30; ++i) {
            batch.push_back(AddStreak(400.0f, 300.0f, 0.2f * i, 10.0f + i, 1));
        }
        for (int i = 0; i < c.after; ++i) {
            others.push_back(AddStreak(100.0f, 100.0f, 1.0f, 10.0f, 0));
        }
        // Makes the batch one update older than the others. After 28 updates it has 145 - 140 = 5
        // left and the others 10, so all are still listed; the 29th frees the batch and leaves the
        // others at 5.
        for (Streak* s : batch) {
            s->life = 145;
        }
        for (int update = 1; update <= 28; ++update) {
            UpdateStreaks();
        }
        EXPECT_EQ(Chain().size(), static_cast<size_t>(c.before + 30 + c.after));
        UpdateStreaks();
        SCOPED_TRACE(testing::Message() << c.before << " before, " << c.after << " after");
        ExpectChain(others);
        for (Streak* s : others) {
            EXPECT_EQ(s->life, 5);
        }
        ReleaseStreaks(streakList);
    }
}

// Releasing an empty list must do no harm. Head and tail have to be cleared as well, or the last
// AddStreak would link its streak to a freed tail.
TEST_F(StreakTest, ReleaseFreesEveryStreakAndClearsTheList) {
    ReleaseStreaks(streakList);
    ExpectChain({});
    for (int i = 0; i < 40; ++i) {
        AddStreak(1.0f, 2.0f, 3.0f, 10.0f, i % 2);
    }
    ReleaseStreaks(streakList);
    ExpectChain({});
    Streak* s = AddStreak(1.0f, 2.0f, 3.0f, 10.0f, 0);
    ExpectChain({s});
}

// The destructor is the release at exit; the sanitizer build reports a leak
// if it frees nothing.
TEST_F(StreakTest, DestructorReleasesTheList) {
    AddStreak(1.0f, 2.0f, 3.0f, 10.0f, 0);
    AddStreak(1.0f, 2.0f, 3.0f, 10.0f, 1);
    {
        // The nodes pass to owner, and streakList is emptied before the block ends. If both still
        // pointed at them, owner's destructor and the next release would each free the same
        // streaks.
        StreakList owner{streakList.head, streakList.tail};
        streakList.head = nullptr;
        streakList.tail = nullptr;
    }
    ExpectChain({});
}

}  // namespace
