#pragma once
// The game's random choices (which reaction line, which of several lines) seed the generator
// with the current time and draw one number, as a C runtime's srand and rand do. The time is
// the game clock's, so a replay under a fixed step draws the same numbers on every machine.
#include <cstdint>

namespace story {

// The first number (0..32767) that rand gives after srand(seed).
int FirstRandomAfterSeed(uint32_t seed);
// The same, seeded with the game clock's millisecond time.
int RandomFromTime();

}  // namespace story
