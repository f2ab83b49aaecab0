#include "math/Vec2.h"

#include "support/MathPrinters.h"

#include <gtest/gtest.h>

TEST(Vec2, EqualsToleratesLessThanEpsilon)
{
    EXPECT_TRUE(e2d::Vec2(0.0f, 0.0f).equals(e2d::Vec2(1e-8f, 0.0f)));
    EXPECT_FALSE(e2d::Vec2(0.0f, 0.0f).equals(e2d::Vec2(1e-6f, 0.0f)));
}
