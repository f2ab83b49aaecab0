/*
 * Reads points, sizes and rectangles from text in braces. The three public readers hand each
 * "{a,b}" pair to one splitter, which checks the form, and turn its pieces into floats; a
 * rectangle is first cut into its point and size pairs. A text that fails a check gives the zero
 * value, which a caller can't tell from real zeroes.
 */
#include "core/GeometryText.h"

#include "core/NumberConversion.h"
#include "core/Utils.h"

#include <vector>

namespace e2d
{

namespace
{

// Splits a "{a,b}" text into its two non-empty pieces; false when the text has another form.
// The pieces are not trimmed: the number reader skips leading spaces.
bool splitWithForm(const std::string& text, std::vector<std::string>& pieces)
{
    if (text.empty())
    {
        return false;
    }
    const size_t left = text.find('{');
    const size_t right = text.find('}');
    // Text outside the braces is ignored, so "p{1,2}q" reads as 1 and 2.
    if (left == std::string::npos || right == std::string::npos || right < left)
    {
        return false;
    }
    const std::string inner = text.substr(left + 1, right - left - 1);
    if (inner.empty() || inner.find_first_of("{}") != std::string::npos)
    {
        return false;
    }
    pieces.clear();
    size_t start = 0;
    for (size_t comma = inner.find(','); comma != std::string::npos; comma = inner.find(',', start))
    {
        pieces.push_back(inner.substr(start, comma - start));
        start = comma + 1;
    }
    // The last piece has no comma after it, so the loop leaves it over. "{1,2,3}" gives three
    // pieces and "{1,}" an empty second one; both are refused.
    pieces.push_back(inner.substr(start));
    return pieces.size() == 2 && !pieces[0].empty() && !pieces[1].empty();
}

float readNumber(const std::string& piece)
{
    return narrowToFloat(utils::atof(piece.c_str()));
}

} // namespace

Vec2 PointFromString(const std::string& str)
{
    std::vector<std::string> pieces;
    if (!splitWithForm(str, pieces))
    {
        return Vec2::ZERO;
    }
    return Vec2(readNumber(pieces[0]), readNumber(pieces[1]));
}

Size SizeFromString(const std::string& str)
{
    std::vector<std::string> pieces;
    if (!splitWithForm(str, pieces))
    {
        return Size::ZERO;
    }
    return Size(readNumber(pieces[0]), readNumber(pieces[1]));
}

Rect RectFromString(const std::string& str)
{
    if (str.empty())
    {
        return Rect::ZERO;
    }
    const size_t left = str.find('{');
    size_t right = str.find('}');
    // Two steps on from the first '}' reach the third, the outer closing brace: in "{{1,2},{3,4}}"
    // they stand at 5, 11 and 12, and content becomes "{1,2},{3,4}".
    for (int i = 0; i < 2 && right != std::string::npos; ++i)
    {
        right = str.find('}', right + 1);
    }
    if (left == std::string::npos || right == std::string::npos)
    {
        return Rect::ZERO;
    }
    // NOTE: a third '}' before the '{' wraps the length and takes everything after the '{'.
    const std::string content = str.substr(left + 1, right - left - 1);
    const size_t pointEnd = content.find('}');
    if (pointEnd == std::string::npos)
    {
        return Rect::ZERO;
    }
    // Starting at the point's '}' skips the comma inside the point and finds the one between the
    // pairs.
    const size_t comma = content.find(',', pointEnd);
    if (comma == std::string::npos)
    {
        return Rect::ZERO;
    }
    std::vector<std::string> point;
    std::vector<std::string> size;
    if (!splitWithForm(content.substr(0, comma), point) || !splitWithForm(content.substr(comma + 1), size))
    {
        return Rect::ZERO;
    }
    return Rect(readNumber(point[0]), readNumber(point[1]), readNumber(size[0]), readNumber(size[1]));
}

} // namespace e2d
