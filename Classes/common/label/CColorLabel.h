#pragma once

#include "common/label/CTextLabel.h"

#include <cstdint>
#include <string>
#include <vector>

// The TrueType label of the game's running texts. Stretches between a pair of "<c>" marks show in
// orange; the label can show only the first n UTF-16 units of its text (the typewriter effect).
class CColorLabel : public CTextLabel
{
public:
    // Positions in UTF-16 units of the plain text; start inclusive, end exclusive.
    struct ColorRange
    {
        std::uint32_t start = 0;
        std::uint32_t end = 0;
        bool operator==(const ColorRange& other) const { return start == other.start && end == other.end; }
    };

    // A marked text taken apart; the text of the server's notices comes this way too.
    struct Parsed
    {
        std::u16string plain;
        std::vector<ColorRange> ranges;
        std::vector<std::uint32_t> lineBreaks;
    };
    // Text that is not UTF-8 parses as empty.
    static Parsed parse(const std::string& text);

    // Autoreleased; null when the font cannot be loaded.
    static CColorLabel* create(const std::string& fontFile, float fontSize);

    // The whole marked text at once.
    void setString(const std::string& text) override;
    // Parses the marks and shows nothing yet.
    void prepareText(const std::string& text);
    // Shows the first count UTF-16 units of the plain text, coloured; 0 hides the label. A count
    // past the end shows the whole text; one that would split a surrogate pair stops before it.
    void showCharacters(std::uint32_t count);

    const std::string& getPlainText() const { return plainText_; }
    // Length of the plain text in UTF-16 units.
    std::uint32_t getPlainLength() const { return static_cast<std::uint32_t>(plainUtf16_.size()); }
    const std::vector<ColorRange>& getColorRanges() const { return colorRanges_; }
    const std::vector<std::uint32_t>& getLineBreaks() const { return lineBreaks_; }

    static constexpr const char* kMarker = "<c>";

protected:
    CColorLabel() = default;

private:
    std::string plainText_;
    std::u16string plainUtf16_;
    std::vector<ColorRange> colorRanges_;
    std::vector<std::uint32_t> lineBreaks_;
};
