/*
 * Keeps one MT19937 state for the whole program and turns its 32-bit words into floats and
 * integers. gIndex is the next unused word; when the block of 624 is used up, or nothing was
 * seeded, getRandomWord refills it first. The other draws go through that function, so adding or
 * reordering a call changes what later callers get from the same seed.
 */
#include "library/Random.h"

#include "common/CommonDefines.h"

#include <cstdlib>
#include <ctime>

namespace {

constexpr int kStateSize = 624;
constexpr int kShift = 397;
constexpr int kNeverSeeded = 625;
constexpr std::uint32_t kMatrix = 0x9908b0dfU;
constexpr std::uint32_t kUpperMask = 0x80000000U;
constexpr std::uint32_t kLowerMask = 0x7fffffffU;
constexpr std::uint32_t kDefaultSeed = 5489U;

std::uint32_t gState[kStateSize] = {};
int gIndex = kNeverSeeded;
bool gSeedFixed = false;
std::uint32_t gFixedSeed = 0;

void seedState(std::uint32_t seed)
{
    gState[0] = seed;
    for (int i = 1; i < kStateSize; ++i)
    {
        gState[i] = 1812433253U * (gState[i - 1] ^ (gState[i - 1] >> 30)) + static_cast<std::uint32_t>(i);
    }
    gIndex = kStateSize;
}

void twist()
{
    // The state is updated in place and in ascending order: from i = 227 on, the shifted index
    // wraps round to words already renewed in this pass.
    for (int i = 0; i < kStateSize; ++i)
    {
        const std::uint32_t y = (gState[i] & kUpperMask) | (gState[(i + 1) % kStateSize] & kLowerMask);
        gState[i] = gState[(i + kShift) % kStateSize] ^ (y >> 1) ^ ((y & 1U) != 0 ? kMatrix : 0U);
    }
    gIndex = 0;
}

} // namespace

void initRandomSeed()
{
    const auto seed = gSeedFixed ? gFixedSeed : static_cast<std::uint32_t>(std::time(nullptr));
    seedState(seed);
    std::srand(seed);
}

void setRandomSeed(std::uint32_t seed)
{
    seedState(seed);
}

void fixRandomSeed(std::uint32_t seed)
{
    gSeedFixed = true;
    gFixedSeed = seed;
}

void resetRandomSourceForTest()
{
    gIndex = kNeverSeeded;
    gSeedFixed = false;
}

std::uint32_t getRandomWord()
{
    if (gIndex >= kStateSize)
    {
        if (gIndex == kNeverSeeded)
        {
            seedState(kDefaultSeed);
        }
        twist();
    }
    std::uint32_t y = gState[gIndex++];
    y ^= y >> 11;
    y ^= (y << 7) & 0x9d2c5680U;
    y ^= (y << 15) & 0xefc60000U;
    y ^= y >> 18;
    return y;
}

float randomFloat()
{
    // The division is exact in double, but narrowing to float rounds the highest words up to 1.0.
    return static_cast<float>(static_cast<double>(getRandomWord()) * (1.0 / 4294967296.0));
}

int randomInt(int min, int max)
{
    // Equal bounds use up no random word.
    if (min == max)
    {
        return max;
    }
    // Unsigned arithmetic avoids signed overflow on wide ranges. For -2 to 3 the span is 6, and
    // word 13 gives offset 1 and result -1.
    const std::uint32_t span = static_cast<std::uint32_t>(max) - static_cast<std::uint32_t>(min) + 1U;
    const std::uint32_t word = getRandomWord();
    // NOTE: a reversed range (min > max) wraps to a large span rather than dividing by zero; a
    // span of 2^32 (0) is guarded the same way.
    const std::uint32_t offset = span == 0 ? word : word % span;
    return static_cast<int>(static_cast<std::uint32_t>(min) + offset);
}

float randomRange(float centre, float range)
{
    const float f = randomFloat();
    return (centre - range) + (range + range) * f;
}
