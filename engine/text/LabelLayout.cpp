#include "text/LabelLayout.h"

#include "core/Director.h"
#include "core/Log.h"
#include "core/StringUtils.h"
#include "text/Label.h"

#include <algorithm>
#include <string_view>
#include <utility>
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
    // A doubled ideograph is one word (慢慢, 清清).
    if (before == after)
        return false;
    return StringUtils::isCJKUnicode(before) || StringUtils::isCJKUnicode(after);
}

bool isIdeograph(char16_t unit)
{
    return StringUtils::isCJKUnicode(unit) && !isClosingMark(unit) && !isOpeningMark(unit) &&
           !StringUtils::isUnicodeSpace(unit);
}

// The particles that end a clause as words of their own (「…起来」「吧。」 splits nothing).
bool isFinalParticle(char16_t unit)
{
    static constexpr std::u16string_view kParticles = u"吧呢吗啊呀哦了啦嘛哇呗的";
    return kParticles.find(unit) != std::u16string_view::npos;
}

// Whether a line may break before text[at] (0 < at < size): as canBreakBetween, never in the
// middle of a doubled pair of doubled ideographs (冷冷清清), and never so that a line starts with
// one ideograph and the mark that ends its clause: but for a final particle a clause does not end
// on a one-letter word, so that ideograph is the tail of a word the break would split
// (「一起开」「店，」).
bool canBreakAt(const std::u16string& text, size_t at)
{
    if (!canBreakBetween(text[at - 1], text[at]))
        return false;
    if (at + 1 < text.size() && isIdeograph(text[at - 1]) && isIdeograph(text[at]) && isClosingMark(text[at + 1]) &&
        !isFinalParticle(text[at]))
        return false;
    return !(at >= 2 && at + 1 < text.size() && text[at - 2] == text[at - 1] && text[at] == text[at + 1] &&
             StringUtils::isCJKUnicode(text[at - 1]) && StringUtils::isCJKUnicode(text[at]));
}

// The marks that end a clause, after which a paragraph's last line may begin.
bool isClauseEnd(char16_t unit)
{
    static constexpr std::u16string_view kClauseEnds = u"，。、！？；：";
    return kClauseEnds.find(unit) != std::u16string_view::npos;
}

bool isDigit(char16_t unit)
{
    return (unit >= u'0' && unit <= u'9') || (unit >= u'０' && unit <= u'９');
}

// A break the wrapping put in, told from the text's own line feeds until the wrapping ends.
// NOTE: the marker is in band. A text that holds U+2028 itself is taken for one of these breaks
// and may be moved, and fits() takes the output for the input plus breaks less trailing spaces:
// a change to the wrapping must keep both in mind (or take the marker out of band).
constexpr char16_t kWrapBreak = u'\u2028';
// A line holding at least this many letters is long enough to give one or two of its last to the
// line after it.
constexpr int kLongLine = 6;

// The letters of text[from, to): neither spaces nor marks.
int letterCount(const std::u16string& text, size_t from, size_t to)
{
    int count = 0;
    for (size_t i = from; i < to; ++i)
    {
        const char16_t unit = text[i];
        if (!StringUtils::isUnicodeSpace(unit) && !isClosingMark(unit) && !isOpeningMark(unit))
            ++count;
    }
    return count;
}

// How many ideographs the last line of a paragraph, text[from, to), should take from the long line
// before it: one for a lone ideograph (「…为本游戏评」「分？」 splits a word the line had room to
// keep whole), two for a bare number (「…上升」「5！」 parts a number from its word); else none.
size_t shortLineWants(const std::u16string& text, size_t from, size_t to)
{
    int ideographs = 0;
    int digits = 0;
    int others = 0;
    for (size_t i = from; i < to; ++i)
    {
        const char16_t unit = text[i];
        if (isIdeograph(unit))
            ++ideographs;
        else if (isDigit(unit))
            ++digits;
        else if (!StringUtils::isUnicodeSpace(unit) && !isClosingMark(unit) && !isOpeningMark(unit))
            ++others;
    }
    if (others != 0)
        return 0;
    if (ideographs == 1 && digits == 0)
        return 1;
    if (ideographs == 0 && digits >= 1 && digits <= 3)
        return 2;
    return 0;
}

// Moves the wrapping's last break in each paragraph back: to the last clause's start on the line
// before when that clause and the last line fit on one line together (「…，我是」「守护…」 reads as
// 「…。」「我是守护…」, and no word of that clause is split), else over one or two ideographs where
// the paragraph would end on a lone ideograph or a bare number under a long line. fits(from, to)
// tells whether text[from, to), less one break, fits on one line.
template <typename Fits>
void lengthenLastLines(std::u16string& text, const Fits& fits)
{
    size_t lineStart = 0;
    size_t lineBefore = std::u16string::npos; // start of the line before, when a wrap break ends it
    for (size_t i = 0; i <= text.size(); ++i)
    {
        if (i < text.size() && text[i] == kWrapBreak)
        {
            lineBefore = lineStart;
            lineStart = i + 1;
            continue;
        }
        if (i < text.size() && text[i] != u'\n')
            continue;
        if (lineBefore != std::u16string::npos && lineStart < i)
        {
            const size_t brk = lineStart - 1;
            size_t clause = brk;
            while (clause > lineBefore + 1 && !isClauseEnd(text[clause - 1]))
                --clause;
            if (clause > lineBefore + 1 && clause < brk && canBreakAt(text, clause) && fits(clause, i))
            {
                text.erase(brk, 1);
                text.insert(clause, 1, kWrapBreak);
                lineBefore = std::u16string::npos;
                lineStart = i + 1;
                continue;
            }
            const size_t wants = shortLineWants(text, lineStart, i);
            const size_t at = brk - wants;
            bool movable = wants != 0 && brk >= lineBefore + wants + 1 &&
                           letterCount(text, lineBefore, brk) >= kLongLine && canBreakAt(text, at);
            for (size_t k = at; movable && k < brk; ++k)
                movable = isIdeograph(text[k]);
            if (movable)
            {
                text.erase(brk, 1);
                text.insert(at, 1, kWrapBreak);
            }
        }
        lineBefore = std::u16string::npos;
        lineStart = i + 1;
    }
}

// Where each unit of the wrapped output came from in text[0, n): -1 for a break the wrapping put
// in. The wrapping only adds breaks and drops spaces, so each unit is the next one like it.
std::vector<int> sourcesOf(const std::u16string& output, const std::u16string& text, int n)
{
    std::vector<int> source(output.size(), -1);
    for (size_t o = 0, t = 0; o < output.size(); ++o)
    {
        if (output[o] == kWrapBreak)
            continue;
        while (t < static_cast<size_t>(n) && text[t] != output[o])
            ++t;
        if (t < static_cast<size_t>(n))
            source[o] = static_cast<int>(t++);
    }
    return source;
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
                if (unit == u'\n' || StringUtils::isUnicodeSpace(unit) || canBreakAt(text, k + length))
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
                word += kWrapBreak;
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
                output += kWrapBreak;
                recomputeLineStart = true;
            }
            else
            {
                // The line ends before the piece (after what it already holds).
                word += kWrapBreak;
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
                    output += kWrapBreak;
                    recomputeLineStart = true;
                }
            }
            j += length - 1;
        }
        ++j;
        k = j + skip;
    }
    output += word;

    const std::vector<int> source = sourcesOf(output, text, n);
    auto fits = [&](size_t from, size_t to) {
        int first = -1;
        int last = -1;
        for (size_t o = from; o < to; ++o)
        {
            const int s = source[o];
            if (s < 0 || !letters[s].def.validDefinition)
                continue;
            if (first < 0)
                first = s;
            last = s;
        }
        if (first < 0)
            return true;
        return letters[last].position.x + letters[last].contentSize.width - lineStartAt(first) <= maxWidth;
    };
    lengthenLastLines(output, fits);

    // Each unit of the text as set finds its letter again, whatever the wrapping put in before it
    // or dropped (a colour range over the text lands on its own glyphs); a text laid out again
    // after an earlier wrapping (a label that widens its lines) maps through both.
    std::vector<int> laidOut(text.size(), -1);
    const std::vector<int> moved = sourcesOf(output, text, n);
    for (size_t o = 0; o < output.size(); ++o)
        if (moved[o] >= 0)
            laidOut[static_cast<size_t>(moved[o])] = static_cast<int>(o);
    std::replace(output.begin(), output.end(), kWrapBreak, u'\n');
    std::vector<int>& mapped = label->laidOutIndex_;
    if (mapped.empty())
        mapped = std::move(laidOut);
    else
        for (int& index : mapped)
            index =
                index >= 0 && static_cast<size_t>(index) < laidOut.size() ? laidOut[static_cast<size_t>(index)] : -1;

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
