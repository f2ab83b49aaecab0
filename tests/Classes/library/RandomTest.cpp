/*
 * Compares the random source with known outputs of the 32-bit Mersenne Twister, then checks the
 * helpers that turn its words into ints and floats. The source is shared by the whole process, so
 * the fixture resets it around each test. Exact expectations depend on how many words were drawn
 * before, so an added draw shifts the values that follow.
 */
#include "library/Random.h"

#include <gtest/gtest.h>

class RandomTest : public ::testing::Test
{
protected:
    // Resetting on both sides keeps a fixed seed or a half-used sequence from leaking into or out
    // of a test.
    void SetUp() override { resetRandomSourceForTest(); }
    void TearDown() override { resetRandomSourceForTest(); }
};

TEST_F(RandomTest, UnseededSourceFollowsTheReferenceSequenceForSeed5489)
{
    EXPECT_EQ(getRandomWord(), 3499211612u);
    EXPECT_EQ(getRandomWord(), 581869302u);
    EXPECT_EQ(getRandomWord(), 3890346734u);
}

TEST_F(RandomTest, FixedSeedGivesTheReferenceOutputs)
{
    // The reference generator's outputs for init_genrand(1).
    setRandomSeed(1);
    EXPECT_EQ(getRandomWord(), 1791095845u);
    EXPECT_EQ(getRandomWord(), 4282876139u);
    // Reseeding restarts the sequence.
    setRandomSeed(1);
    EXPECT_EQ(getRandomWord(), 1791095845u);
}

TEST_F(RandomTest, AFixedSeedReplacesTheClockUntilReset)
{
    fixRandomSeed(1);
    initRandomSeed();
    EXPECT_EQ(getRandomWord(), 1791095845u);
    // Seeding again with the fixed seed restarts the sequence, so the first word comes back.
    initRandomSeed();
    EXPECT_EQ(getRandomWord(), 1791095845u);
    // Reset, the clock seeds again (a seed of 1 would need the clock at 1970-01-01 00:00:01).
    resetRandomSourceForTest();
    initRandomSeed();
    EXPECT_NE(getRandomWord(), 1791095845u);
}

TEST_F(RandomTest, TheTenThousandthWordMatchesTheReference)
{
    setRandomSeed(5489);
    std::uint32_t word = 0;
    for (int i = 0; i < 10000; ++i)
    {
        word = getRandomWord();
    }
    EXPECT_EQ(word, 4123659995u);
}

TEST_F(RandomTest, RandomIntWithOneValueDrawsNothing)
{
    EXPECT_EQ(randomInt(3, 3), 3);
    // Still the first word of the sequence: a span of one value used none.
    EXPECT_EQ(getRandomWord(), 3499211612u);
}

TEST_F(RandomTest, RandomIntTakesTheWordModuloTheSpan)
{
    // 3499211612 is even, 581869302 even, 3890346734 even, 3586334585 odd.
    EXPECT_EQ(randomInt(0, 1), 0);
    // 581869302 is divisible by 3, so the result is 10, the lower bound.
    EXPECT_EQ(randomInt(10, 12), static_cast<int>(10 + 581869302u % 3));
    // 3890346734 leaves 10 modulo 11, which gives 5: the upper bound is included.
    EXPECT_EQ(randomInt(-5, 5), static_cast<int>(-5 + static_cast<int>(3890346734u % 11)));
    EXPECT_EQ(randomInt(0, 1), 1);
}

TEST_F(RandomTest, RandomFloatAndRangeStayInBounds)
{
    EXPECT_FLOAT_EQ(randomFloat(), static_cast<float>(3499211612.0 / 4294967296.0));
    // The first argument is the centre and the second the largest distance from it, so 10 and 2
    // below give 8 to 12.
    EXPECT_FLOAT_EQ(randomRange(100.0f, 0.0f), 100.0f);
    for (int i = 0; i < 1000; ++i)
    {
        const float f = randomFloat();
        EXPECT_GE(f, 0.0f);
        EXPECT_LE(f, 1.0f);
        const float r = randomRange(10.0f, 2.0f);
        EXPECT_GE(r, 8.0f);
        EXPECT_LE(r, 12.0f);
    }
}
