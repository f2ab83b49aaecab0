/*
 * Turns text with colour marks into plain text plus the ranges to tint, then shows a prefix of it.
 * prepareText stores what parse returns and empties the base label; showCharacters then sets the
 * prefix and colours its letters one by one. It can be called repeatedly with growing counts after
 * one prepareText, while setString does both steps at once. Ranges, counts and line breaks all use
 * UTF-16 positions in the plain text.
 */
#include "common/label/CColorLabel.h"

#include "common/CommonDefines.h"
#include "core/Log.h"
#include "core/StringUtils.h"
#include "scene/Sprite.h"

#include <algorithm>
#include <new>
#include <utility>

namespace {
const std::u16string kMarkerUtf16 = u"<c>";

bool isHighSurrogate(char16_t unit)
{
    return unit >= 0xD800 && unit <= 0xDBFF;
}
} // namespace

CColorLabel* CColorLabel::create(const std::string& fontFile, float fontSize)
{
    auto* label = new (std::nothrow) CColorLabel();
    if (label == nullptr)
    {
        return nullptr;
    }
    // The base constructor has initialised the label.
    if (!label->setTTFConfig(e2d::TTFConfig(fontFile, static_cast<int>(fontSize))))
    {
        e2d::log("CColorLabel: cannot use the font %s", fontFile.c_str());
        label->release();
        return nullptr;
    }
    label->autorelease();
    return label;
}

void CColorLabel::setString(const std::string& text)
{
    prepareText(text);
    showCharacters(getPlainLength());
}

// Marks alternate between opening and closing a range. In "a<c>bc<c>d" they stand at 1 and 6; the
// second has one earlier mark of 3 units, so it closes at 6 - 3 = 3, giving "abcd" with range 1 to
// 3. A mark left unclosed keeps end 0, and its range covers no letter.
CColorLabel::Parsed CColorLabel::parse(const std::string& text)
{
    Parsed parsed;
    std::u16string marked;
    if (!e2d::StringUtils::UTF8ToUTF16(text, marked))
    {
        e2d::log("CColorLabel: the text is not UTF-8; shown empty");
        return parsed;
    }
    const std::size_t n = kMarkerUtf16.size();
    std::size_t from = 0;
    std::size_t markers = 0;
    for (std::size_t pos = marked.find(kMarkerUtf16); pos != std::u16string::npos;
         pos = marked.find(kMarkerUtf16, from))
    {
        parsed.plain.append(marked, from, pos - from);
        // The position in the text with every earlier marker removed.
        const auto plainPos = static_cast<std::uint32_t>(pos - markers * n);
        if (markers % 2 == 0)
        {
            parsed.ranges.push_back(ColorRange{plainPos, 0});
        }
        else
        {
            parsed.ranges.back().end = plainPos;
        }
        ++markers;
        from = pos + n;
    }
    parsed.plain.append(marked, from, std::u16string::npos);
    for (std::size_t i = 0; i < parsed.plain.size(); ++i)
    {
        if (parsed.plain[i] == u'\n')
        {
            parsed.lineBreaks.push_back(static_cast<std::uint32_t>(i));
        }
    }
    return parsed;
}

void CColorLabel::prepareText(const std::string& text)
{
    Parsed parsed = parse(text);
    plainUtf16_ = std::move(parsed.plain);
    colorRanges_ = std::move(parsed.ranges);
    lineBreaks_ = std::move(parsed.lineBreaks);
    if (!e2d::StringUtils::UTF16ToUTF8(plainUtf16_, plainText_))
    {
        plainText_.clear();
    }
    // The base method is named outright because the override would call prepareText again without
    // end.
    e2d::Label::setString("");
}

void CColorLabel::showCharacters(std::uint32_t count)
{
    if (count == 0)
    {
        setVisible(false);
        return;
    }
    count = std::min(count, getPlainLength());
    // Half a character outside the basic plane is no text: stop before it.
    if (count < getPlainLength() && isHighSurrogate(plainUtf16_[count - 1]))
    {
        // With "A" and an emoji (3 units), a count of 2 ends on the high surrogate and becomes 1;
        // the full count of 3 skips this check.
        --count;
    }
    setVisible(true);
    std::string shown;
    if (!e2d::StringUtils::UTF16ToUTF8(plainUtf16_.substr(0, count), shown))
    {
        shown.clear();
    }
    e2d::Label::setString(shown);
    // The label finds a letter by its UTF-16 position in the text as set, whatever line feeds its
    // wrapping puts in (a line feed, a blank or a letter without glyph has no sprite).
    const e2d::Color3B own = getColor();
    for (std::uint32_t i = 0; i < count; ++i)
    {
        e2d::Sprite* letter = getLetter(static_cast<int>(i));
        if (letter == nullptr)
        {
            continue;
        }
        // The end is exclusive: range 1 to 3 tints letters 1 and 2, and the others take the
        // label's own colour.
        const bool marked = std::any_of(colorRanges_.begin(), colorRanges_.end(),
                                        [i](const ColorRange& range) { return range.start <= i && i < range.end; });
        letter->setColor(marked ? kPanelTextOrange : own);
    }
}
