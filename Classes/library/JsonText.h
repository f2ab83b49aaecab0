#pragma once

#include <nlohmann/json.hpp>

#include <string>

// JSON in the save and server formats. nlohmann-json holds the values; the writer is ours, so the
// stored bytes stay exactly as the save format fixes them.

// Compact text with no whitespace: object members in ascending byte order of their keys, every
// number as "%f" (a number that is not finite as 0.000000, so the text always reads back), the
// solidus as "\/", the short escapes \b \f \n \r \t, every other byte below 0x20 and 0x7F as
// "\u00xx". Bytes from 0x80 up are copied when they form valid UTF-8; a byte that does not is
// written as U+FFFD, which keeps the text readable by the parser.
std::string serializeJson(const nlohmann::json& value);

// Parses the first JSON value of text: leading whitespace is skipped and whatever follows the end
// of that value is ignored. On failure the result is false, value is null and error holds the
// parser's message; on success error is empty. Never throws; nesting deeper than 256 levels fails.
[[nodiscard]] bool parseJson(const std::string& text, nlohmann::json& value, std::string& error);
