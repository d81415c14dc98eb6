// The six-state life of a creature: what each state does to the creature and
// its sound on entry and in each frame, and where it goes next.

#include "creature_list.h"
#include "gamelib.h"
#include "heading.h"
#include "sound_table.h"
#include "streak.h"

namespace {

constexpr int kStreaksPerSwallow = 10;
constexpr int kSwallowStreakKind = 1;

int SoundOf(const SoundTable& table, const Creature& creature) {
    return table.soundHandles[creature.soundIndex];
}

int RateOf(const SoundTable& table, const Creature& creature) {
    return table.baseFrequencies[creature.soundIndex];
}

// ---- Steps shared by the states -------------------------------------------

// Both coordinates move along the heading as it stood before the step.
void Move(Creature& creature, double distance) {
    MoveAlong(creature.x, creature.y, creature.heading, distance);
}

// Turns by one of maxDraw + 1 evenly spaced angles centred on no turn.
void Turn(Creature& creature, int maxDraw, double step, double offset) {
    const int r = PickRandom(maxDraw);
    creature.heading = WrapAngle(static_cast<float>(r * step + creature.heading - offset));
}

// -1000 at the left edge to 1000 at the right, in hundredths of a decibel.
void Pan(const SoundTable& table, const Creature& creature) {
    SetSoundPan(static_cast<int>(creature.x / 800.0 * 2000.0 - 1000.0), SoundOf(table, creature));
}

void Enter(SoundTable& table, Creature& creature, CreatureState state) {
    creature.state = state;
    table.StepCreature(&creature, EnterState);
}

// Where a state goes when its time is up, for a draw r of 0..100.
CreatureState ExitTarget(CreatureState leaving, int r) {
    switch (leaving) {
        case Stop:
            if (r <= 44) return Play;
            if (r <= 64) return StepPlay;
            if (r <= 74) return FastForward;
            if (r <= 79) return Record;
            return Eject;
        case Record:
            return r <= 79 ? Stop : Eject;
        default:  // StepPlay and FastForward
            return r <= 94 ? Stop : Eject;
    }
}

CreatureState ExitDraw(SoundTable& table, Creature& creature) {
    const int r = PickRandom(100);
    const CreatureState target = ExitTarget(creature.state, r);
    Enter(table, creature, target);
    return target;
}

// ---- Swallowing -------------------------------------------------------------

// Centres and radii are compared in whole pixels.
bool Touches(const Creature& swallower, const Creature& other) {
    const int rc = static_cast<int>(8.0 * swallower.size);
    const int yc = static_cast<int>(swallower.y);
    const int xc = static_cast<int>(swallower.x);
    const int ro = static_cast<int>(8.0 * other.size);
    const int yo = static_cast<int>(other.y);
    const int xo = static_cast<int>(other.x);
    const int dx = xo - xc;
    const int dy = yo - yc;
    const int reach = rc + ro;
    return dx * dx + dy * dy < reach * reach;
}

void Swallow(SoundTable& table, const Creature& swallower, Creature& victim) {
    Enter(table, victim, Eject);
    for (int i = 0; i < kStreaksPerSwallow; ++i) {
        const float speed = static_cast<float>(PickRandom(80) + 10);
        const float heading = RandomHeading();
        AddStreak(swallower.x, swallower.y, heading, speed, kSwallowStreakKind);
    }
}

// Every other creature that is not already ejecting and touches the swallower
// is sent to Eject. Victims stay listed, so the saved next stays valid.
void SwallowTouching(SoundTable& table, const Creature& swallower) {
    Creature* other = table.creatures.head;
    while (other != nullptr) {
        Creature* const next = other->next;
        if (other != &swallower && other->state != Eject && Touches(swallower, *other)) {
            Swallow(table, swallower, *other);
        }
        other = next;
    }
}

// ---- Play: the sound once, at its own rate ----------------------------------

void EnterPlay(SoundTable& table, Creature& creature) {
    const int sound = SoundOf(table, creature);
    SetSoundFrequency(-1, sound);
    StartSoundPlayback(sound, 1, 1);
    creature.timer = 600;
}

void AdvancePlay(SoundTable& table, Creature& creature) {
    Move(creature, 2.0);
    Turn(creature, 40, 0.001, 0.02);
    KeepOnScreen(creature);
    creature.timer -= 1;
    Pan(table, creature);
    // A sound that failed to load answers -1, which counts as still playing.
    const int playing = QuerySoundPlaying(SoundOf(table, creature));
    if (playing == 0 || creature.timer <= 0) {
        Enter(table, creature, Stop);
    }
}

// ---- Stop: silent and still --------------------------------------------------

void EnterStop(SoundTable& table, Creature& creature) {
    const int r = PickRandom(300);
    creature.heading = 0.0f;
    creature.timer = r + 200;
    StopSoundPlayback(SoundOf(table, creature));
}

void AdvanceStop(SoundTable& table, Creature& creature) {
    creature.timer -= 1;
    if (creature.timer > 0) return;
    // The fresh heading comes after the new state's entry and its draws; an
    // ejecting creature keeps heading 0.
    if (ExitDraw(table, creature) != Eject) {
        creature.heading = RandomHeading();
    }
}

// ---- StepPlay: dashes that die away, each ended by a hop that restarts the sound

void EnterStepPlay(SoundTable& table, Creature& creature) {
    const int sound = SoundOf(table, creature);
    SetSoundFrequency(-1, sound);
    StartSoundPlayback(sound, 1, 1);
    const int r = PickRandom(480);
    creature.dashSpeed = 10.0f;
    creature.timer = r + 120;
}

void AdvanceStepPlay(SoundTable& table, Creature& creature) {
    creature.timer -= 1;
    Move(creature, creature.dashSpeed);
    creature.dashSpeed = static_cast<float>(creature.dashSpeed * 0.9);
    KeepOnScreen(creature);
    if (creature.dashSpeed < 0.04) {
        const int sound = SoundOf(table, creature);
        StopSoundPlayback(sound);
        StartSoundPlayback(sound, 1, 1);
        creature.dashSpeed = 10.0f;
        Turn(creature, 30, 0.01, 0.15);
        // The timer is looked at only when a dash ends.
        if (creature.timer <= 0) {
            ExitDraw(table, creature);
        }
    }
    Pan(table, creature);
}

// ---- FastForward: looped at 1.4 times its rate --------------------------------

// The sound looped from its beginning at rateFactor times its base frequency,
// for 120 to 600 frames.
void EnterLooped(SoundTable& table, Creature& creature, double rateFactor) {
    const int sound = SoundOf(table, creature);
    SetSoundFrequency(static_cast<int>(RateOf(table, creature) * rateFactor), sound);
    StartSoundPlayback(sound, 3, 1);
    creature.timer = PickRandom(480) + 120;
}

void EnterFastForward(SoundTable& table, Creature& creature) { EnterLooped(table, creature, 1.4); }

void AdvanceFastForward(SoundTable& table, Creature& creature) {
    Move(creature, 4.0);
    Turn(creature, 80, 0.001, 0.04);
    KeepOnScreen(creature);
    Pan(table, creature);
    creature.timer -= 1;
    if (creature.timer <= 0) {
        StopSoundPlayback(SoundOf(table, creature));
        ExitDraw(table, creature);
    }
}

// ---- Record: looped at 0.7 times its rate, jittering, swallowing ---------------

void EnterRecord(SoundTable& table, Creature& creature) { EnterLooped(table, creature, 0.7); }

void AdvanceRecord(SoundTable& table, Creature& creature) {
    Move(creature, 3.0);
    creature.x = static_cast<float>(creature.x + static_cast<double>(PickRandom(4) - 2));
    creature.y = static_cast<float>(creature.y + static_cast<double>(PickRandom(4) - 2));
    KeepOnScreen(creature);
    Pan(table, creature);
    creature.timer -= 1;
    SwallowTouching(table, creature);
    if (creature.timer <= 0) {
        StopSoundPlayback(SoundOf(table, creature));
        ExitDraw(table, creature);
    }
}

// ---- Eject: silent, rising and fading until it is freed ------------------------

void EnterEject(SoundTable& table, Creature& creature) {
    const int sound = SoundOf(table, creature);
    StopSoundPlayback(sound);
    SetSoundFrequency(-1, sound);
    creature.heading = 0.0f;
}

void AdvanceEject(SoundTable& table, Creature& creature) {
    creature.alpha -= 12;
    creature.y = static_cast<float>(creature.y - 1.0);
    if (creature.alpha <= 0) {
        UnlinkCreature(&creature, table);  // frees the creature
    }
}

using StateStep = void (*)(SoundTable&, Creature&);

// Both indexed by CreatureState.
constexpr StateStep kEntries[] = {EnterPlay,        EnterStop,   EnterStepPlay,
                                  EnterFastForward, EnterRecord, EnterEject};
constexpr StateStep kFrames[] = {AdvancePlay,        AdvanceStop,   AdvanceStepPlay,
                                 AdvanceFastForward, AdvanceRecord, AdvanceEject};
constexpr unsigned kStateCount = sizeof(kEntries) / sizeof(kEntries[0]);

}  // namespace

void SoundTable::StepCreature(Creature* creature, StepMode mode) {
    // Unsigned, so that a negative state is out of range too.
    const auto state = static_cast<unsigned>(creature->state);
    if (state >= kStateCount) return;
    if (mode == EnterState) {
        kEntries[state](*this, *creature);
    } else if (mode == AdvanceState) {
        kFrames[state](*this, *creature);
    }
}
