// The creature list: appending at the tail, unlinking, walking and releasing.
#include <gtest/gtest.h>

#include <vector>

#include "creature_list.h"
#include "fake_platform.h"
#include "game_reset.h"
#include "sound_table.h"

namespace {

using Creatures = std::vector<Creature*>;

// Each test runs between two ResetGame calls, because the list under test belongs to the global
// soundTable and would otherwise carry creatures from one test into the next.
class CreatureListTest : public ::testing::Test {
protected:
    void SetUp() override { ResetGame(); }
    void TearDown() override { ResetGame(); }

    // Both links start out pointing at the creature itself. A null link would look just like a
    // correct end of the list, so an append that forgot to write one could pass; a self-link fails
    // the comparison instead.
    static Creature* Make(int soundIndex) {
        Creature* creature = new Creature{};
        creature->soundIndex = soundIndex;
        // Links the list must overwrite.
        creature->prev = creature;
        creature->next = creature;
        return creature;
    }

    // soundTable's list holds n new creatures, with sound indexes 0..n-1.
    static Creatures Fill(int n) {
        // The vector holds the same pointers as the list, in list order, and frees nothing when it
        // goes away; the creatures stay with the list.
        Creatures creatures;
        for (int i = 0; i < n; ++i) {
            creatures.push_back(Make(i));
            AppendCreature(soundTable.creatures, creatures.back());
        }
        return creatures;
    }
};

// The list holds exactly these creatures, in this order, linked both ways.
void ExpectList(const CreatureList& list, const Creatures& expected) {
    Creatures forward;
    // The size limit lets one creature too many be collected and then stops. With two expected, a
    // tail linked to itself gives three entries and a failed comparison, not an endless loop.
    for (Creature* c = list.head; c != nullptr && forward.size() <= expected.size(); c = c->next) forward.push_back(c);
    EXPECT_EQ(forward, expected) << "following next from head";
    Creatures backward;
    for (Creature* c = list.tail; c != nullptr && backward.size() <= expected.size(); c = c->prev) {
        // Inserting at the front turns the tail-to-head walk round, so both walks compare with the
        // same expected order.
        backward.insert(backward.begin(), c);
    }
    EXPECT_EQ(backward, expected) << "following prev from tail";
    EXPECT_EQ(list.head == nullptr, list.tail == nullptr);
}

TEST_F(CreatureListTest, AppendToAnEmptyList) {
    Creature* creature = Make(0);
    AppendCreature(soundTable.creatures, creature);
    EXPECT_EQ(soundTable.creatures.head, creature);
    EXPECT_EQ(soundTable.creatures.tail, creature);
    EXPECT_EQ(creature->prev, nullptr);
    EXPECT_EQ(creature->next, nullptr);
}

TEST_F(CreatureListTest, AppendToAListOfOne) {
    // The second append inside Fill is the one under test: it finds a list whose head and tail are
    // the same creature.
    const Creatures creatures = Fill(2);
    EXPECT_EQ(soundTable.creatures.head, creatures[0]);
    EXPECT_EQ(soundTable.creatures.tail, creatures[1]);
    EXPECT_EQ(creatures[0]->next, creatures[1]);
    EXPECT_EQ(creatures[1]->prev, creatures[0]);
    ExpectList(soundTable.creatures, creatures);
}

// One position to unlink from: count creatures are made and the one at index unlinked is taken
// out. For "Tail", index 2 of 3 goes and nothing follows it, so null comes back.
struct UnlinkCase {
    const char* name;
    int count;
    int unlinked;
    int returned;  // index of the creature returned; -1 for null
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name in place of its
// raw bytes.
void PrintTo(const UnlinkCase& c, std::ostream* out) { *out << c.name; }

class UnlinkTest : public CreatureListTest, public ::testing::WithParamInterface<UnlinkCase> {};

TEST_P(UnlinkTest, JoinsTheNeighboursAndReturnsTheNext) {
    const UnlinkCase& param = GetParam();
    Creatures creatures = Fill(param.count);
    Creature* next = UnlinkCreature(creatures[param.unlinked], soundTable);
    // The returned index counts positions before the removal, so it has to be looked up before the
    // erase below shifts the later ones.
    EXPECT_EQ(next, param.returned < 0 ? nullptr : creatures[param.returned]);
    creatures.erase(creatures.begin() + param.unlinked);
    ExpectList(soundTable.creatures, creatures);
    EXPECT_TRUE(fake::Log().empty());  // its sound is not touched
}

// The last argument turns each case's name into the test's suffix, so names must be unique and
// made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Positions, UnlinkTest,
                         ::testing::Values(UnlinkCase{"Only", 1, 0, -1}, UnlinkCase{"Head", 3, 0, 1},
                                           UnlinkCase{"Tail", 3, 2, -1}, UnlinkCase{"Middle", 3, 1, 2},
                                           UnlinkCase{"TailOfTwo", 2, 1, -1}),
                         [](const auto& info) { return std::string(info.param.name); });

// Each walk step reads next before the visited creature may free itself, as
// the frame loop's advance walk does.
TEST_F(CreatureListTest, AWalkSurvivesItsMiddleAndTailUnlinkingThemselves) {
    const Creatures creatures = Fill(4);
    Creatures visited;
    for (Creature* c = soundTable.creatures.head; c != nullptr;) {
        Creature* next = c->next;
        visited.push_back(c);
        // Index 1 has neighbours on both sides; index 3 is the tail, whose next was already null
        // when read, so the walk ends there.
        if (c == creatures[1] || c == creatures[3]) UnlinkCreature(c, soundTable);
        c = next;
    }
    // Only pointer values are compared here, so the unlinked creatures are not read again.
    EXPECT_EQ(visited, creatures);
    ExpectList(soundTable.creatures, {creatures[0], creatures[2]});
}

TEST_F(CreatureListTest, ReleaseFreesEveryCreatureAndTouchesNothingElse) {
    Creatures creatures = Fill(3);
    // A state and alpha unlike the neighbours' show that release does not depend on what a
    // creature is doing.
    creatures[1]->state = Eject;
    creatures[1]->alpha = 99;
    // Nonzero values make it visible if release cleared more of the table than the list.
    soundTable.lastIndex = 7;
    soundTable.soundHandles[0] = 5;
    ReleaseCreatures(soundTable.creatures);
    EXPECT_EQ(soundTable.creatures.head, nullptr);
    EXPECT_EQ(soundTable.creatures.tail, nullptr);
    EXPECT_EQ(soundTable.lastIndex, 7);
    EXPECT_EQ(soundTable.soundHandles[0], 5);
    EXPECT_TRUE(fake::Log().empty());  // no sound is stopped
}

TEST_F(CreatureListTest, ReleasingAnEmptyListClearsItsEnds) {
    ReleaseCreatures(soundTable.creatures);
    EXPECT_EQ(soundTable.creatures.head, nullptr);
    EXPECT_EQ(soundTable.creatures.tail, nullptr);
}

}  // namespace
