#include "math/Vec4.h"

namespace e2d
{

const Vec4 Vec4::ZERO(0.0f, 0.0f, 0.0f, 0.0f);

} // namespace e2d
