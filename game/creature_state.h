// The six states of a creature and the two ways of stepping one.
#pragma once

// Also the cell of the icon sheet a creature is drawn with.
enum CreatureState : int {
    Play = 0,
    Stop = 1,
    StepPlay = 2,
    FastForward = 3,
    Record = 4,
    Eject = 5,
};

// The second argument of SoundTable::StepCreature.
enum StepMode : int {
    EnterState = 1,    // run the entry actions of the creature's current state
    AdvanceState = 2,  // advance the current state by one frame
};
