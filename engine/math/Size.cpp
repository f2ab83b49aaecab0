/*
 * Compares sizes by absolute difference; a gap of exactly FLT_EPSILON already counts as unequal.
 */
#include "math/Size.h"

#include <cfloat>
#include <cmath>

namespace e2d
{

bool Size::equals(const Size& other) const
{
    return std::fabs(width - other.width) < FLT_EPSILON && std::fabs(height - other.height) < FLT_EPSILON;
}

const Size Size::ZERO(0.0f, 0.0f);

} // namespace e2d
