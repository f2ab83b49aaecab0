/*
 * Computes easing curves as stateless functions of a normalised time. The elastic curves multiply
 * an exp2 envelope by elasticWave, the back curves are cubics with an overshoot constant, and the
 * bounce curves remap time into and out of bounceTime. Apart from the sine one, the in-out curves
 * branch at t = 0.5 and give each branch half the height.
 */
#include "scene/Easing.h"
#include "math/MathUtil.h"

#include <cmath>

namespace e2d::easing {

namespace {

constexpr float kHalfPi = 1.5707964f;
constexpr float kDefaultPeriod = 0.45f;
constexpr float kBackOvershoot = 1.70158f;
constexpr float kBackInOutOvershoot = 2.5949094f; // 1.70158 x 1.525

// A period of 0 would divide by zero.
float usablePeriod(float period)
{
    return period == 0.0f ? kDefaultPeriod : period;
}

float elasticWave(float u, float period)
{
    // The quarter-period shift makes the wave -1 at u = 0, so elasticEaseOut starts from -1 + 1 =
    // 0 and elasticEaseIn ends at 1.
    const float s = period / 4.0f;
    return std::sin((u - s) * kPi * 2.0f / period);
}

} // namespace

float easeIn(float t, float rate)
{
    return std::pow(t, rate);
}

float easeOut(float t, float rate)
{
    // Handled apart because 1 / rate would divide by zero.
    if (rate == 0.0f)
        return t >= 1.0f ? 1.0f : 0.0f;
    return std::pow(t, 1.0f / rate);
}

float easeInOut(float t, float rate)
{
    // With rate 2, t = 0.25 gives 0.5 * 0.5^2 = 0.125 and t = 0.75 gives 1 - 0.125 = 0.875.
    const float u = t * 2.0f;
    if (u < 1.0f)
        return 0.5f * std::pow(u, rate);
    return 1.0f - 0.5f * std::pow(2.0f - u, rate);
}

float sineEaseIn(float t)
{
    return 1.0f - std::cos(t * kHalfPi);
}

float sineEaseOut(float t)
{
    return std::sin(t * kHalfPi);
}

float sineEaseInOut(float t)
{
    return -0.5f * (std::cos(kPi * t) - 1.0f);
}

float elasticEaseIn(float t, float period)
{
    // At the far end the envelope is still 2^-10, so the formula alone could miss the end value by
    // about 0.001.
    if (t == 0.0f || t == 1.0f)
        return t;
    period = usablePeriod(period);
    const float u = t - 1.0f;
    return -std::exp2(10.0f * u) * elasticWave(u, period);
}

float elasticEaseOut(float t, float period)
{
    if (t == 0.0f || t == 1.0f)
        return t;
    period = usablePeriod(period);
    return std::exp2(-10.0f * t) * elasticWave(t, period) + 1.0f;
}

float elasticEaseInOut(float t, float period)
{
    if (t == 0.0f || t == 1.0f)
        return t;
    period = usablePeriod(period);
    const float u = t * 2.0f - 1.0f;
    if (u < 0.0f)
        return -0.5f * std::exp2(10.0f * u) * elasticWave(u, period);
    return std::exp2(-10.0f * u) * elasticWave(u, period) * 0.5f + 1.0f;
}

float backEaseIn(float t)
{
    // Negative until t passes 1.70158 / 2.70158, about 0.63; t = 0.5 gives about -0.088.
    return t * t * ((kBackOvershoot + 1.0f) * t - kBackOvershoot);
}

float backEaseOut(float t)
{
    const float u = t - 1.0f;
    return u * u * ((kBackOvershoot + 1.0f) * u + kBackOvershoot) + 1.0f;
}

float backEaseInOut(float t)
{
    const float u = t * 2.0f;
    if (u < 1.0f)
        return u * u * ((kBackInOutOvershoot + 1.0f) * u - kBackInOutOvershoot) * 0.5f;
    const float v = u - 2.0f;
    return v * v * ((kBackInOutOvershoot + 1.0f) * v + kBackInOutOvershoot) * 0.5f + 1.0f;
}

float bounceTime(float t)
{
    // The piece boundaries are compared in double precision; the arithmetic stays single.
    const double wide = t;
    // 7.5625 is 2.75 squared, so this parabola reaches 1 at t = 1 / 2.75. The later pieces are the
    // same parabola, shifted and raised to meet at 1 on each boundary; t = 0.5 falls in the second
    // and gives 0.765625.
    if (wide < 1.0 / 2.75)
        return 7.5625f * t * t;
    if (wide < 2.0 / 2.75)
    {
        const float u = t - 0.54545456f;
        return 7.5625f * u * u + 0.75f;
    }
    if (wide < 2.5 / 2.75)
    {
        const float u = t - 0.8181818f;
        return 7.5625f * u * u + 0.9375f;
    }
    const float u = t - 0.95454544f;
    return 7.5625f * u * u + 0.984375f;
}

float bounceEaseIn(float t)
{
    return 1.0f - bounceTime(1.0f - t);
}

float bounceEaseOut(float t)
{
    return bounceTime(t);
}

float bounceEaseInOut(float t)
{
    if (t < 0.5f)
        return (1.0f - bounceTime(1.0f - t * 2.0f)) * 0.5f;
    return bounceTime(t * 2.0f - 1.0f) * 0.5f + 0.5f;
}

} // namespace e2d::easing
