#include "core/Utils.h"

#include <gtest/gtest.h>

#include <string>

TEST(Utils, NextPotRoundsUpOn32Bits)
{
    struct Case
    {
        uint32_t x;
        uint32_t expected;
    };
    const Case kCases[] = {
        {0, 0},
        {1, 1},
        {2, 2},
        {3, 4},
        {1000, 1024},
        {1024, 1024},
        {1025, 2048},
        {2147483648u, 2147483648u},
        // Past the largest 32-bit power of two the result wraps.
        {2147483649u, 0},
        {0xFFFFFFFFu, 0},
    };
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(c.x);
        EXPECT_EQ(e2d::e2dNextPOT(c.x), c.expected);
    }
}

TEST(Utils, AtofReadsAtMostSevenDigitsAfterTheDot)
{
    struct Case
    {
        const char* text;
        double expected;
    };
    const Case kCases[] = {
        {"12", 12.0},
        {"0.123456789", 0.1234567},
        {"3.14159265358", 3.1415926},
        {"-2.5", -2.5},
        {"1e3", 1000.0},
        // Exponents after the seventh digit are cut away with the digits.
        {"1.00000001e3", 1.0},
        {"abc", 0.0},
        {"", 0.0},
    };
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(c.text);
        EXPECT_DOUBLE_EQ(e2d::utils::atof(c.text), c.expected);
    }
}

TEST(Utils, AtofOfNullIsZero)
{
    EXPECT_EQ(e2d::utils::atof(nullptr), 0.0);
}

TEST(Utils, AtofReadsOnlyTheFirst255Characters)
{
    // 255 digits fit; the 256th is never read.
    const std::string digits = std::string(254, '0') + "12";
    EXPECT_DOUBLE_EQ(e2d::utils::atof(digits.c_str()), 1.0);

    // A '.' near the end of the buffer leaves no room for the cut: the digits up to 255 are read.
    const std::string late = std::string(250, '0') + "1.23456789";
    EXPECT_DOUBLE_EQ(e2d::utils::atof(late.c_str()), 1.234);
}
