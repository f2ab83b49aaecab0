/*
 * Cuts, replaces and formats text with free functions that share no state and return their results
 * by value. splitCSV is two passes of splitString, first for rows and then for cells, so both
 * levels follow the same rule for empty pieces. Quotes mean nothing to it: a comma between them
 * still splits.
 */
#include "library/StringUtility.h"

#include "common/CommonDefines.h"

#include <cstdio>
#include <cstring>

std::vector<std::string> splitString(const std::string& text, const char* separator)
{
    std::vector<std::string> pieces;
    const std::size_t separatorLength = separator != nullptr ? std::strlen(separator) : 0;
    if (separatorLength == 0)
    {
        // An empty separator would match everywhere and never advance.
        pieces.push_back(text);
        return pieces;
    }
    std::size_t position = 0;
    for (;;)
    {
        const std::size_t found = text.find(separator, position, separatorLength);
        if (found == std::string::npos)
        {
            // The rest behind the last separator counts as a piece even when empty: "a,b," gives
            // "a", "b" and "".
            pieces.push_back(text.substr(position));
            return pieces;
        }
        pieces.push_back(text.substr(position, found - position));
        position = found + separatorLength;
    }
}

std::vector<std::vector<std::string>> splitCSV(const std::string& text, const char* rowSeparator)
{
    std::vector<std::vector<std::string>> rows;
    // A row separator at the very end of the text therefore yields a last row holding one empty
    // cell.
    for (const std::string& piece : splitString(text, rowSeparator))
    {
        rows.push_back(splitString(piece, ","));
    }
    return rows;
}

std::string replaceAll(std::string text, const std::string& search, const std::string& replacement)
{
    if (search.empty())
    {
        return text;
    }
    std::size_t position = 0;
    while ((position = text.find(search, position)) != std::string::npos)
    {
        text.replace(position, search.size(), replacement);
        // Stepping over the inserted text keeps a replacement that contains the search text, such
        // as "a" by "aa", from looping forever.
        position += replacement.size();
    }
    return text;
}

std::string getTimeText(int seconds)
{
    char buffer[64];
    if (seconds < 3600)
    {
        std::snprintf(buffer, sizeof(buffer), "%02d:%02d", seconds / 60, seconds % 60);
    }
    else
    {
        // 3725 seconds give 1 hour, 62 % 60 = 2 minutes and 5 seconds: "1:02:05".
        std::snprintf(buffer, sizeof(buffer), "%d:%02d:%02d", seconds / 3600, seconds / 60 % 60, seconds % 60);
    }
    return buffer;
}

std::string formatWithCommas(unsigned long long number)
{
    const std::string digits = value2string<unsigned long long>(number);
    std::string result;
    result.reserve(digits.size() + digits.size() / 3);
    for (std::size_t i = 0; i < digits.size(); ++i)
    {
        // The digits still to come decide: 1234567 gets its commas before i = 1 (six left) and i =
        // 4 (three left).
        if (i > 0 && (digits.size() - i) % 3 == 0)
        {
            result.push_back(',');
        }
        result.push_back(digits[i]);
    }
    return result;
}
