#pragma once

#include "platform/clock/program_time.hpp"

namespace quatro {

// The clock of work. The game was paced by the speed of the machine it was
// made for: a piece falls as fast as blocks can be placed, the title pauses
// with empty counting loops, the computer thinks as long as its counting
// takes. Each operation that cost visible time there advances the program
// clock by a fixed cost, all of them here, chosen so that:
//   the title's banner unrolls in about 2 s and its ball moves 10-20 steps a second,
//   a piece falls into an empty column in about 0.6 s,
//   the computer thinks about 1 s at level 1 and 3 s at level 3.
namespace cost {
constexpr ProgramTime blockPlacing = microseconds(2000);       // each placeBlock ...
constexpr ProgramTime blockPlacingPerPixel = microseconds(2);  // ... plus this per pixel of the block
constexpr ProgramTime blockCapture = microseconds(2000);
constexpr ProgramTime pixelRead = microseconds(500);
constexpr ProgramTime lineDrawn = microseconds(500);  // each move of a drawing macro
constexpr ProgramTime circle = microseconds(2000);
constexpr ProgramTime fill = microseconds(1000);          // each flood fill ...
constexpr ProgramTime fillPerPixel = nanoseconds(20);     // ... plus this per pixel painted
constexpr ProgramTime pauseCount = microseconds(250);     // one count of an empty pause loop
constexpr ProgramTime evaluationStep = milliseconds(55);  // one step of the computer player
// A poll that finds no key waiting. The menu polls in a loop, so this is the
// step of the clock while it waits (a window lets the steps pass asleep).
constexpr ProgramTime keyPoll = milliseconds(20);
}  // namespace cost

}  // namespace quatro
