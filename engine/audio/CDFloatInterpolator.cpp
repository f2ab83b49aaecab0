/*
 * Eases from start to end by scaling the distance between them with a curve factor.
 */
#include "audio/CDFloatInterpolator.h"

#include <cmath>

float CDFloatInterpolator::interpolate(float t) const
{
    if (t >= 1.0f)
        return end_;
    const float s = start_;
    const float e = end_;
    switch (interpolationType_)
    {
    case kIT_Linear:
        return s + (e - s) * t;
    case kIT_SCurve:
    {
        const double td = t;
        return s + (e - s) * static_cast<float>(td * td * (3.0 - 2.0 * td));
    }
    case kIT_Exponential:
        if (e > s)
        {
            // Without this the formula would give a factor of 2^-10 - 0.001, slightly negative,
            // and land just below the start.
            if (t == 0.0f)
                return s;
            return s + (e - s) * (std::pow(2.0f, 10.0f * (t - 1.0f)) - 0.001f);
        }
        return s + (e - s) * (1.0f - std::pow(2.0f, -10.0f * t));
    default:
        return 0.0f;
    }
}
