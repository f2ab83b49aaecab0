#pragma once

#include "core/Value.h"

#include <cstddef>
#include <string>

namespace e2d
{

// Property lists, the format of sprite atlases, animations, particle descriptions and the
// file-name lookup dictionary: XML, or binary ("bplist00", read through libplist). Reading maps
// <string> to text, <integer> to int (decimal or "0x" hexadecimal, signed; wider numbers keep
// their low 32 bits), <real> to double, <true/> and <false/> to bool, <dict> to a map and <array>
// to a vector; <date> and <data> are not read. A binary list gives the same values as its XML
// form. Keys and strings are made holdable text as writePropertyList describes.

// The root object of the property list, or a NONE value (with a log line naming source) when
// the bytes are not a well-formed property list: for a binary list also when it is cut short,
// refers outside itself, contains itself or would expand into too many objects.
Value readPropertyList(const char* bytes, size_t size, const char* source);

// The map as a property-list document. Float and double become <real>, and entries of kinds a
// property list cannot hold (none, byte, int-key maps) are left out. Keys are written in byte
// order, so equal maps give equal files.
//
// What round-trips: a value read from any property list writes back and reads again unchanged.
// A map the game builds reads back the same except that floats come back as doubles, the kinds
// above are missing, and text XML cannot hold is replaced: in keys and strings each byte that is
// not part of well-formed UTF-8, and each character XML does not allow (NUL and the other control
// characters except tab, line feed and carriage return; U+FFFE, U+FFFF), becomes U+FFFD, as the
// save writer replaces invalid UTF-8. The reader makes the same replacement, so both sides agree.
// Carriage returns and text that is all whitespace are kept exactly.
std::string writePropertyList(const ValueMap& dict);

} // namespace e2d
