#pragma once

#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

// Text helpers shared by the master tables, the save parts and the screens.

// The pieces of text between separators; adjacent separators give empty pieces and an empty text
// one empty piece. The separator must not be empty (an empty one yields the whole text).
std::vector<std::string> splitString(const std::string& text, const char* separator);

// Splits text at rowSeparator, then every piece at ","; the final piece is included.
std::vector<std::vector<std::string>> splitCSV(const std::string& text, const char* rowSeparator);

// Text to number by formatted stream extraction, starting from 0: leading white space is skipped,
// reading stops at the first character that cannot continue the number, and a text that does not
// begin with a number gives 0.
template <typename T> T string2value(const std::string& text)
{
    // One stream reused per thread: the tables convert tens of thousands of cells at start-up.
    thread_local std::istringstream stream;
    stream.clear();
    stream.str(text);
    T value = 0;
    // NOTE: an out-of-range number comes back clamped by the stream, as extraction defines it.
    stream >> value;
    return value;
}

// Number to its decimal text, without grouping.
template <typename T> std::string value2string(T value)
{
    std::ostringstream stream;
    stream << value;
    return stream.str();
}

// Replaces every occurrence of search, left to right, continuing behind each inserted replacement.
// An empty search text leaves the text unchanged.
std::string replaceAll(std::string text, const std::string& search, const std::string& replacement);

// "%02d:%02d" below an hour, "%d:%02d:%02d" from an hour on.
std::string getTimeText(int seconds);

// The decimal text with a comma before every group of three digits from the right.
std::string formatWithCommas(unsigned long long number);
