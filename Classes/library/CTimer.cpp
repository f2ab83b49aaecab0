/*
 * Adds up time; with duration 1, elapsed 0.5 and dt 2, a repeating timer wraps twice and keeps
 * 0.5.
 */
#include "library/CTimer.h"

#include "common/CommonDefines.h"

void CTimer::update(float dt)
{
    if (elapsed >= duration)
    {
        return;
    }
    elapsed += dt;
    if (elapsed < duration)
    {
        return;
    }
    if (!repeat)
    {
        elapsed = duration;
        return;
    }
    while (elapsed >= duration)
    {
        elapsed -= duration;
        ++count;
    }
}
