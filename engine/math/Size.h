#pragma once

namespace e2d
{

// A width and height in points: content sizes, window and texture sizes.
class Size
{
public:
    float width = 0.0f;
    float height = 0.0f;

    constexpr Size() = default;
    constexpr Size(float w, float h) : width(w), height(h) {}

    void setSize(float w, float h)
    {
        width = w;
        height = h;
    }

    Size operator+(const Size& s) const { return {width + s.width, height + s.height}; }
    Size operator-(const Size& s) const { return {width - s.width, height - s.height}; }
    Size operator*(float f) const { return {width * f, height * f}; }
    Size operator/(float f) const { return {width / f, height / f}; }

    // Both components differ by less than FLT_EPSILON.
    bool equals(const Size& other) const;

    static const Size ZERO;
};

} // namespace e2d
