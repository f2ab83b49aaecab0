#pragma once

#include <cmath>
#include <initializer_list>

namespace e2d::detail
{

// The one normalising rule of the vector types: a vector whose squared length is exactly 1 keeps its
// bits, one shorter than tolerance is left as it is, any other is divided by its length.
inline void normalizeComponents(std::initializer_list<float*> components, float tolerance)
{
    float n = 0.0f;
    for (float* c : components)
        n += *c * *c;
    if (n == 1.0f)
        return;
    n = std::sqrt(n);
    if (n < tolerance)
        return;
    n = 1.0f / n;
    for (float* c : components)
        *c *= n;
}

} // namespace e2d::detail
