#pragma once

#include "core/Color.h"
#include "math/Vec3.h"

namespace e2d {

// A texture coordinate.
struct Tex2F
{
    float u = 0.0f;
    float v = 0.0f;
};

// The vertex of every quad and triangle: position, colour, texture coordinate (24 bytes).
struct ColorTexVertex
{
    Vec3 vertices;
    Color4B colors;
    Tex2F texCoords;
};

// Four vertices: top-left, bottom-left, top-right, bottom-right; drawn as the triangles
// (0, 1, 2) and (3, 2, 1).
struct ColorTexQuad
{
    ColorTexVertex tl;
    ColorTexVertex bl;
    ColorTexVertex tr;
    ColorTexVertex br;
};

static_assert(sizeof(ColorTexVertex) == 24, "the GL vertex layout has a stride of 24 bytes");
static_assert(sizeof(ColorTexQuad) == 96, "a quad is four packed vertices");

} // namespace e2d
