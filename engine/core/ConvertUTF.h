#pragma once

#include <cstddef>
#include <cstdint>

// Conversions between the UTF-8, UTF-16 and UTF-32 encoding forms. Each converter advances
// *sourceStart and *targetStart past what it consumed and wrote, and stops at the first
// problem with the source left at the sequence that caused it.
namespace e2d
{

enum ConversionResult
{
    conversionOK = 0,    // everything converted
    sourceExhausted = 1, // the input ends inside a sequence
    targetExhausted = 2, // no room for the next character
    sourceIllegal = 3    // ill-formed input
};

enum ConversionFlags
{
    strictConversion = 0,
    lenientConversion = 1
};

ConversionResult convertUTF8toUTF16(const uint8_t** sourceStart, const uint8_t* sourceEnd, uint16_t** targetStart,
                                    uint16_t* targetEnd, ConversionFlags flags);
ConversionResult convertUTF8toUTF32(const uint8_t** sourceStart, const uint8_t* sourceEnd, uint32_t** targetStart,
                                    uint32_t* targetEnd, ConversionFlags flags);
ConversionResult convertUTF16toUTF8(const uint16_t** sourceStart, const uint16_t* sourceEnd, uint8_t** targetStart,
                                    uint8_t* targetEnd, ConversionFlags flags);

// The byte count of the sequence that starts with lead (1 to 6; only 1 to 4 can be well-formed).
int utf8SequenceLength(uint8_t lead);
// Whether the length bytes at source form one well-formed sequence.
bool isLegalUTF8Sequence(const uint8_t* source, int length);
// Whether [source, sourceEnd) is a whole run of well-formed sequences.
bool isLegalUTF8String(const uint8_t* source, const uint8_t* sourceEnd);

// Converts UTF-8 to units of `width` bytes (1, 2 or 4) in target, which holds targetUnits
// units. Strict. Returns false on failure, with *errorPosition (when given) set to the input
// byte where conversion stopped.
[[nodiscard]] bool convertUTF8(const char* utf8, size_t length, int width, void* target, size_t targetUnits,
                               const char** errorPosition);

} // namespace e2d
