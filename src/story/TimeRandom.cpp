#include "story/TimeRandom.h"

#include "platform/sys/Clock.h"

namespace story {

int FirstRandomAfterSeed(uint32_t seed) {
    // The linear congruential step of the C runtime the game was made with.
    const uint32_t state = seed * 214013u + 2531011u;
    return static_cast<int>((state >> 16) & 0x7FFF);
}

int RandomFromTime() { return FirstRandomAfterSeed(platform::TimeMs()); }

}  // namespace story
