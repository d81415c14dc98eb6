#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "creature_list.h"
#include "fake_platform.h"
#include "game_reset.h"
#include "heading.h"

namespace {

class HeadingTest : public ::testing::Test {
protected:
    void SetUp() override { ResetGame(); }
};

struct WrapCase {
    float in;
    float out;
};

// 6.2831798 is the largest float not above the period; 6.2831802 the
// smallest above it. Inputs just below zero round up past the period.
const WrapCase kWrapCases[] = {
    {3.0f, 3.0f},
    {6.3f, 0.01682019f},
    {6.43f, 0.14681983f},
    {-0.01f, 6.27318f},
    {-0.15f, 6.1331801f},
    {6.2831798f, 6.2831798f},
    {6.2831802f, 2.368164e-7f},
    {-1e-9f, 6.2831802f},
    {-2e-9f, 6.2831798f},
    {0.0f, 0.0f},
};

TEST_F(HeadingTest, WrapAngleFoldsIntoOnePeriodWithFloatRounding) {
    for (const WrapCase& c : kWrapCases) {
        EXPECT_EQ(WrapAngle(c.in), c.out) << "input " << c.in;
    }
}

struct DrawCase {
    int draw;
    float heading;
};

const DrawCase kDrawCases[] = {
    {0, 0.0f},
    {1, 0.0020943934f},
    {750, 1.5707951f},
    {1500, 3.1415901f},
    {2250, 4.7123852f},
    {3000, 6.2831802f},  // above the period, and left so
};

TEST_F(HeadingTest, RandomHeadingTakesOneDrawOfThreeThousandSteps) {
    for (const DrawCase& c : kDrawCases) {
        fake::ClearLog();
        fake::ScriptRandom({c.draw});
        EXPECT_EQ(RandomHeading(), c.heading) << "draw " << c.draw;
        EXPECT_EQ(fake::RandomLeft(), 0);
        ASSERT_EQ(fake::Log().size(), 1u);
        EXPECT_EQ(fake::Log()[0], "PickRandom(3000) = " + std::to_string(c.draw));
    }
}

// The product is formed in double and rounded once; the 3001 headings are
// all different.
TEST_F(HeadingTest, RandomHeadingRoundsTheDoubleProductOnce) {
    float previous = -1.0f;
    for (int r = 0; r <= 3000; ++r) {
        fake::ScriptRandom({r});
        const float h = RandomHeading();
        ASSERT_EQ(h, static_cast<float>(r * 0.002094393333333333)) << "draw " << r;
        ASSERT_GT(h, previous) << "draw " << r;
        previous = h;
    }
}

struct MirrorCase {
    float heading;
    float mirroredX;
    float mirroredY;
};

// The offset added to both components turns axis headings by about 1e-5 and
// keeps every result in -pi..pi, unwrapped.
const MirrorCase kMirrorCases[] = {
    {0.0f, 3.1415827f, 9.9998997e-6f},
    {0.78539819f, 2.3561804f, -0.785384f},
    {1.5707964f, 1.5707862f, -1.5707864f},
    {3.1415927f, 9.9124782e-6f, 3.1415825f},
    {4.712389f, -1.5707864f, 1.5707864f},
    {6.2831802f, 3.1415877f, 1.5070213e-5f},
};

TEST_F(HeadingTest, MirrorsReverseOneComponentWithTheOffset) {
    for (const MirrorCase& c : kMirrorCases) {
        EXPECT_EQ(MirrorHeadingX(c.heading), c.mirroredX) << "heading " << c.heading;
        EXPECT_EQ(MirrorHeadingY(c.heading), c.mirroredY) << "heading " << c.heading;
    }
    // A mirrored heading may be negative; nothing wraps it.
    EXPECT_EQ(MirrorHeadingY(0.5f), -0.49998644f);
    EXPECT_TRUE(fake::Log().empty());
}

// Over every heading RandomHeading can give: sin and cos rounded to float at
// once, the offset components kept in double, only atan2's result rounded.
TEST_F(HeadingTest, MirrorsRoundOnlyTheTrigonometryAndTheResult) {
    for (int r = 0; r <= 3000; ++r) {
        fake::ScriptRandom({r});
        const float h = RandomHeading();
        const double s = static_cast<float>(std::sin(static_cast<double>(h)));
        const double c = static_cast<float>(std::cos(static_cast<double>(h)));
        ASSERT_EQ(MirrorHeadingX(h), static_cast<float>(std::atan2(s + 0.00001, 0.00001 - c))) << "draw " << r;
        ASSERT_EQ(MirrorHeadingY(h), static_cast<float>(std::atan2(0.00001 - s, c + 0.00001))) << "draw " << r;
    }
}

struct KeepCase {
    float x, y, heading;
    float wantX, wantY, wantHeading;
};

const KeepCase kKeepCases[] = {
    // Exactly on an edge: strict tests leave everything as it is.
    {800.0f, 600.0f, 0.3f, 800.0f, 600.0f, 0.3f},
    {0.0f, 0.0f, 0.3f, 0.0f, 0.0f, 0.3f},
    // Each edge has its own clamp: 799 right, 0 left, 1 top, 599 bottom.
    {800.5f, 300.0f, 0.0f, 799.0f, 300.0f, 3.1415827f},
    {-0.5f, 300.0f, 3.1415927f, 0.0f, 300.0f, 9.9124782e-6f},
    {400.0f, -0.5f, 4.712389f, 400.0f, 1.0f, 1.5707864f},
    {400.0f, 0.5f, 1.0f, 400.0f, 0.5f, 1.0f},
    {400.0f, 600.5f, 1.5707964f, 400.0f, 599.0f, -1.5707864f},
    // Past a corner: the horizontal mirror first, the vertical one on its result.
    {801.0f, 601.0f, 0.78539819f, 799.0f, 599.0f, -2.3561804f},
    // The mirror ignores the direction: a heading already pointing back in
    // is turned outward.
    {-1.0f, 300.0f, 0.0f, 0.0f, 300.0f, 3.1415827f},
};

TEST_F(HeadingTest, KeepOnScreenClampsAndMirrorsAtEachEdge) {
    for (const KeepCase& c : kKeepCases) {
        Creature creature{};
        creature.soundIndex = 7;
        creature.state = Record;
        creature.timer = 11;
        creature.dashSpeed = 2.5f;
        creature.size = 1.2f;
        creature.alpha = 99;
        creature.x = c.x;
        creature.y = c.y;
        creature.heading = c.heading;
        KeepOnScreen(creature);
        EXPECT_EQ(creature.x, c.wantX) << "at " << c.x << ", " << c.y;
        EXPECT_EQ(creature.y, c.wantY) << "at " << c.x << ", " << c.y;
        EXPECT_EQ(creature.heading, c.wantHeading) << "at " << c.x << ", " << c.y;
        EXPECT_EQ(creature.soundIndex, 7);
        EXPECT_EQ(creature.state, Record);
        EXPECT_EQ(creature.timer, 11);
        EXPECT_EQ(creature.dashSpeed, 2.5f);
        EXPECT_EQ(creature.size, 1.2f);
        EXPECT_EQ(creature.alpha, 99);
    }
    EXPECT_TRUE(fake::Log().empty());
}

}  // namespace
