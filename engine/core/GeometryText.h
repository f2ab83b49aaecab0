#pragma once

#include "math/Rect.h"
#include "math/Size.h"
#include "math/Vec2.h"

#include <string>

// Readers of the "{x,y}" and "{{x,y},{w,h}}" texts that property lists store geometry in.
// Each number reads at most 7 digits after its point; a text of the wrong form gives zero.
namespace e2d
{

Vec2 PointFromString(const std::string& str);
Size SizeFromString(const std::string& str);
Rect RectFromString(const std::string& str);

} // namespace e2d
