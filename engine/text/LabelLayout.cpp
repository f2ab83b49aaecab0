#include "text/LabelLayout.h"

#include "core/Director.h"
#include "core/Log.h"
#include "core/StringUtils.h"
#include "text/Label.h"

#include <algorithm>
#include <string_view>
#include <vector>

namespace e2d {

namespace {

void trimTrailingSpaces(std::u16string& text)
{
    std::vector<char16_t> units(text.begin(), text.end());
    StringUtils::trimUTF16Vector(units);
    text.assign(units.begin(), units.end());
}

// Marks that never start a line (closing punctuation, trailing marks and the small kana, full-
// and half-width): each stays with the character before it.
bool isClosingMark(char16_t unit)
{
    static constexpr std::u16string_view kClosing = u"，。、！？；：」』）】〕］｝〉》〗〙”’～〜…‥・☆★♪♡♥％℃°‰"
                                                    u"｡､｣,.!?;:)]}~%"
                                                    u"ぁぃぅぇぉっゃゅょゎァィゥェォッャュョヮヵヶ";
    return kClosing.find(unit) != std::u16string_view::npos;
}

// Marks that never end a line: each stays with the character after it.
bool isOpeningMark(char16_t unit)
{
    static constexpr std::u16string_view kOpening = u"「『（【〔［｛〈《〖〘“‘｢([{";
    return kOpening.find(unit) != std::u16string_view::npos;
}

// Whether a line may break between two neighbouring letters (neither a space nor a line feed):
// beside an ideograph it may, inside a run of other letters (a word) it may not, and never before
// a closing mark or after an opening one.
bool canBreakBetween(char16_t before, char16_t after)
{
    if (isClosingMark(after) || isOpeningMark(before))
        return false;
    return StringUtils::isCJKUnicode(before) || StringUtils::isCJKUnicode(after);
}

} // namespace

bool LabelLayout::placeLetters(Label* label)
{
    label->limitShowCount_ = 0;
    const std::u16string& text = label->currentUTF16String_;
    const int n = static_cast<int>(text.size());
    if (n <= 0)
        return false;

    const float scale = contentScale();
    const float boxHeight = label->labelDimensions_.height;
    const float H = boxHeight > 0 ? boxHeight * scale : 0.0f;
    FontAtlas* atlas = label->fontAtlas_;
    const float lineHeight = label->commonLineHeight_;
    const float totalHeight = lineHeight * static_cast<float>(label->currNumLines_);
    float contentHeight = totalHeight;
    float penY = totalHeight;
    if (boxHeight > 0)
    {
        if (totalHeight > H && lineHeight > 0)
            contentHeight = lineHeight * static_cast<float>(static_cast<int>(H / lineHeight));
        switch (label->vAlignment_)
        {
        case TextVAlignment::BOTTOM:
            penY = contentHeight;
            break;
        case TextVAlignment::CENTER:
            penY = (H + contentHeight) / 2;
            break;
        case TextVAlignment::TOP:
            penY = H;
            break;
        }
    }

    float penX = 0;
    float longestLine = 0;
    for (int i = 0; i < n; ++i)
    {
        const char16_t unit = text[i];
        FontLetterDefinition def;
        float offsetX = -1;
        float offsetY = -1;
        if (atlas->getLetterDefinition(unit, def))
        {
            offsetX = static_cast<float>(static_cast<int>(def.offsetX));
            offsetY = static_cast<float>(static_cast<int>(def.offsetY));
        }
        else
        {
            def.xAdvance = -1;
        }

        if (unit == u'\n')
        {
            label->recordPlaceholderInfo(i);
            penY -= lineHeight;
            if (penY < lineHeight)
                break;
            penX = 0;
            continue;
        }

        const Vec2 position((penX + offsetX) / scale, (penY - offsetY) / scale);
        label->recordLetterInfo(position, def, i);
        if (def.validDefinition)
        {
            penX += static_cast<float>(def.xAdvance);
            if (i < n - 1 && i + 1 < static_cast<int>(label->horizontalKernings_.size()))
                penX += static_cast<float>(label->horizontalKernings_[static_cast<size_t>(i + 1)]);
            longestLine = std::max(longestLine, position.x + def.width);
        }
        else
        {
            // The letter as UTF-8: one UTF-16 unit of an ideograph is not a printable byte.
            std::string utf8;
            if (!StringUtils::UTF16ToUTF8(std::u16string(1, unit), utf8))
                utf8 = "?";
            log("WARNING: can't find letter definition in font file for letter: %s", utf8.c_str());
        }
    }

    Size contentSize(longestLine, contentHeight / scale);
    if (boxHeight > 0)
        contentSize.height = boxHeight;
    label->labelContentSize_ = contentSize;
    label->Node::setContentSize(contentSize);
    return true;
}

bool LabelLayout::wrapLines(Label* label)
{
    const std::u16string& text = label->currentUTF16String_;
    const auto& letters = label->lettersInfo_;
    const auto& kerning = label->horizontalKernings_;
    const int n = std::min(label->limitShowCount_, static_cast<int>(text.size()));
    const float maxWidth = label->maxLineWidth_;
    auto kern = [&](int k) {
        return k < static_cast<int>(kerning.size()) ? static_cast<float>(kerning[static_cast<size_t>(k)]) : 0.0f;
    };
    auto lineStartAt = [&](int k) { return letters[k].position.x - letters[k].def.offsetX - kern(k); };

    std::u16string output;
    output.reserve(static_cast<size_t>(n));
    std::u16string word;
    word.reserve(25);
    float lineStart = 0;
    bool atLineStart = true;
    bool recomputeLineStart = false;
    int j = 0;
    int skip = 0;
    int k = j + skip;
    while (k < n)
    {
        bool ended = false;
        while (!letters[k].def.validDefinition)
        {
            if (text[k] == u'\n')
            {
                trimTrailingSpaces(word);
                word += u'\n';
                output += word;
                word.clear();
                atLineStart = true;
                lineStart = 0;
                recomputeLineStart = false;
            }
            ++skip;
            k = j + skip;
            if (k >= n)
            {
                ended = true;
                break;
            }
        }
        if (ended)
            break;

        if (recomputeLineStart)
        {
            lineStart = lineStartAt(k);
            atLineStart = true;
        }

        // The next piece the line may not break inside: a space, or letters from k up to the first
        // break opportunity (an ideograph alone, a word, either with the marks that cling to it).
        const char16_t first = text[k];
        int length = 1;
        if (!StringUtils::isUnicodeSpace(first))
        {
            while (k + length < n)
            {
                const char16_t unit = text[k + length];
                if (unit == u'\n' || StringUtils::isUnicodeSpace(unit) || canBreakBetween(text[k + length - 1], unit))
                    break;
                ++length;
            }
        }
        const bool single = length == 1 && (StringUtils::isUnicodeSpace(first) || StringUtils::isCJKUnicode(first));

        if (single)
        {
            const auto& letter = letters[k];
            if (letter.position.x + letter.contentSize.width - lineStart <= maxWidth)
            {
                word += text[k];
                recomputeLineStart = false;
            }
            else
            {
                if (atLineStart && word.empty())
                    word += text[k];
                else
                    --j;
                word += u'\n';
                output += word;
                word.clear();
                recomputeLineStart = true;
            }
        }
        else
        {
            const std::u16string next = text.substr(static_cast<size_t>(k), static_cast<size_t>(length));
            const auto& last = letters[k + length - 1];
            const float right = last.position.x + last.contentSize.width;
            if (right - lineStart <= maxWidth)
            {
                output += word;
                word.clear();
                output += next;
                recomputeLineStart = false;
                atLineStart = false;
            }
            else if (word.empty() && atLineStart)
            {
                // Too wide for any line: it stands alone on this one.
                output += next;
                output += u'\n';
                recomputeLineStart = true;
            }
            else
            {
                // The line ends before the piece (after what it already holds).
                word += u'\n';
                output += word;
                word.clear();
                lineStart = lineStartAt(k);
                output += next;
                if (right - lineStart <= maxWidth)
                {
                    recomputeLineStart = false;
                    atLineStart = false;
                }
                else
                {
                    output += u'\n';
                    recomputeLineStart = true;
                }
            }
            j += length - 1;
        }
        ++j;
        k = j + skip;
    }
    output += word;

    label->currentUTF16String_ = output;
    label->computeStringNumLines();
    label->computeHorizontalKernings(label->currentUTF16String_);
    return true;
}

bool LabelLayout::alignLines(Label* label)
{
    Size contentSize = label->labelContentSize_;
    if (contentSize.width < label->labelDimensions_.width)
    {
        contentSize.width = label->labelDimensions_.width;
        label->labelContentSize_ = contentSize;
        label->Node::setContentSize(contentSize);
    }
    const float width = contentSize.width;
    const std::u16string& text = label->currentUTF16String_;
    auto& letters = label->lettersInfo_;
    const int n = label->limitShowCount_;

    int lineLength = 0;
    int lineStart = 0;
    int lineNumber = 0;
    for (int ctr = 0; ctr <= n; ++ctr)
    {
        // The end of the laid-out letters ends the last line.
        const char16_t unit = (ctr < n && ctr < static_cast<int>(text.size())) ? text[ctr] : u'\0';
        if (unit != u'\n' && unit != u'\0')
        {
            ++lineLength;
            continue;
        }
        if (lineLength == 0)
        {
            ++lineNumber;
            continue;
        }
        const int index = lineStart + lineLength + lineNumber - 1;
        if (index >= 0 && index < n && letters[index].def.validDefinition)
        {
            const float right = letters[index].position.x + letters[index].contentSize.width;
            float shift = 0;
            if (label->hAlignment_ == TextHAlignment::RIGHT)
                shift = width - right;
            else if (label->hAlignment_ == TextHAlignment::CENTER)
                shift = width / 2 - right / 2;
            if (shift != 0)
                for (int m = 0; m < lineLength; ++m)
                {
                    const int at = lineStart + lineNumber + m;
                    if (at < n)
                        letters[at].position.x += shift;
                }
        }
        // NOTE: the bookkeeping advances even when the last letter has no glyph, so the lines
        // after it stay matched to their own letters.
        ++lineNumber;
        lineStart += lineLength;
        lineLength = 0;
    }
    return true;
}

} // namespace e2d
