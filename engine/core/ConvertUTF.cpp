/*
 * Converts text between UTF-8, UTF-16 and UTF-32 and checks UTF-8 for well-formedness. Both
 * decoders from UTF-8 share one loop that measures, checks and decodes a sequence, then hands the
 * code point to a callback that stores it or reports a full target. UTF-16 to UTF-8 has a loop of
 * its own. On failure these loops leave the source at the start of the sequence that failed, so a
 * caller knows where to go on. convertUTF8 chooses the path by the width of the target unit.
 */
#include "core/ConvertUTF.h"

#include <cstring>

namespace e2d
{

namespace
{

constexpr uint32_t kReplacementChar = 0xFFFD;
constexpr uint32_t kMaxBmp = 0xFFFF;
constexpr uint32_t kMaxLegalUtf32 = 0x10FFFF;
constexpr uint32_t kSurrogateHighStart = 0xD800;
constexpr uint32_t kSurrogateHighEnd = 0xDBFF;
constexpr uint32_t kSurrogateLowStart = 0xDC00;
constexpr uint32_t kSurrogateLowEnd = 0xDFFF;
constexpr int kHalfShift = 10;
constexpr uint32_t kHalfBase = 0x10000;
constexpr uint32_t kHalfMask = 0x3FF;

// Subtracted after summing the shifted bytes of a sequence, to drop the lead and continuation
// marker bits, by sequence length - 1.
constexpr uint32_t kOffsetsFromUtf8[6] = {0x00000000UL, 0x00003080UL, 0x000E2080UL,
                                          0x03C82080UL, 0xFA082080UL, 0x82082080UL};
// Indexed by sequence length itself, not length - 1 as above: two bytes take 0xC0, three 0xE0,
// four 0xF0.
constexpr uint8_t kFirstByteMark[7] = {0x00, 0x00, 0xC0, 0xE0, 0xF0, 0xF8, 0xFC};

bool isSurrogate(uint32_t ch)
{
    return ch >= kSurrogateHighStart && ch <= kSurrogateLowEnd;
}

// Decodes one sequence already known to be well-formed and complete.
uint32_t decodeSequence(const uint8_t*& source, int length)
{
    // Marker bits are summed along with the payload and taken off at the end: C3 A9 gives 0xC3 *
    // 64 + 0xA9 = 0x3169, less 0x3080 is 0xE9.
    uint32_t ch = 0;
    for (int i = 0; i < length; ++i)
    {
        ch = (ch << 6) + *source++;
    }
    return ch - kOffsetsFromUtf8[length - 1];
}

// Shared walk of the UTF-8 decoders: emit(ch) writes one code point and returns false when the
// target has no room.
template <typename Emit>
ConversionResult decodeUTF8(const uint8_t** sourceStart, const uint8_t* sourceEnd, ConversionFlags flags, Emit emit)
{
    ConversionResult result = conversionOK;
    const uint8_t* source = *sourceStart;
    while (source < sourceEnd)
    {
        const int length = utf8SequenceLength(*source);
        // Tested before the legality check, which reads all length bytes. A lead such as 0xFC
        // announces six bytes, so near the end of the input it is reported as exhausted, not
        // illegal.
        if (length > sourceEnd - source)
        {
            result = sourceExhausted;
            break;
        }
        if (!isLegalUTF8Sequence(source, length))
        {
            result = sourceIllegal;
            break;
        }
        const uint8_t* sequenceStart = source;
        uint32_t ch = decodeSequence(source, length);
        if (isSurrogate(ch) || ch > kMaxLegalUtf32)
        {
            if (flags == strictConversion)
            {
                source = sequenceStart;
                result = sourceIllegal;
                break;
            }
            ch = kReplacementChar;
        }
        if (!emit(ch))
        {
            // decodeSequence has already moved source on; going back lets a later call with more
            // room meet the unwritten character again.
            source = sequenceStart;
            result = targetExhausted;
            break;
        }
    }
    *sourceStart = source;
    return result;
}

} // namespace

int utf8SequenceLength(uint8_t lead)
{
    // Continuation bytes 0x80..0xBF also answer 1; isLegalUTF8Sequence then refuses them as leads.
    if (lead < 0xC0)
    {
        return 1;
    }
    if (lead < 0xE0)
    {
        return 2;
    }
    if (lead < 0xF0)
    {
        return 3;
    }
    if (lead < 0xF8)
    {
        return 4;
    }
    if (lead < 0xFC)
    {
        return 5;
    }
    return 6;
}

bool isLegalUTF8Sequence(const uint8_t* source, int length)
{
    if (length < 1 || length > 4)
    {
        return false;
    }
    // Every continuation byte lies in 0x80..0xBF.
    for (int i = length - 1; i >= 1; --i)
    {
        if (source[i] < 0x80 || source[i] > 0xBF)
        {
            return false;
        }
    }
    if (length >= 2)
    {
        const uint8_t second = source[1];
        switch (source[0])
        {
        // A smaller second byte would be an overlong form: E0 9F BF is 0x7FF, which fits in two
        // bytes.
        case 0xE0:
            if (second < 0xA0)
            {
                return false;
            }
            break;
        // ED A0 80 would be 0xD800, the first surrogate.
        case 0xED:
            if (second > 0x9F)
            {
                return false;
            }
            break;
        // F0 8F BF BF would be 0xFFFF, which fits in three bytes.
        case 0xF0:
            if (second < 0x90)
            {
                return false;
            }
            break;
        // F4 90 80 80 would be 0x110000, one past the last code point.
        case 0xF4:
            if (second > 0x8F)
            {
                return false;
            }
            break;
        default:
            break;
        }
    }
    const uint8_t lead = source[0];
    // 0x80..0xBF cannot lead, and 0xC0 and 0xC1 could only start two-byte forms of values below
    // 0x80.
    if (lead >= 0x80 && lead < 0xC2)
    {
        return false;
    }
    return lead <= 0xF4;
}

bool isLegalUTF8String(const uint8_t* source, const uint8_t* sourceEnd)
{
    // An empty range counts as legal.
    while (source < sourceEnd)
    {
        const int length = utf8SequenceLength(*source);
        if (length > sourceEnd - source || !isLegalUTF8Sequence(source, length))
        {
            return false;
        }
        source += length;
    }
    return true;
}

ConversionResult convertUTF8toUTF16(const uint8_t** sourceStart, const uint8_t* sourceEnd, uint16_t** targetStart,
                                    uint16_t* targetEnd, ConversionFlags flags)
{
    uint16_t* target = *targetStart;
    ConversionResult result = decodeUTF8(sourceStart, sourceEnd, flags,
                                         [&](uint32_t ch)
                                         {
                                             if (ch <= kMaxBmp)
                                             {
                                                 if (target >= targetEnd)
                                                 {
                                                     return false;
                                                 }
                                                 *target++ = static_cast<uint16_t>(ch);
                                                 return true;
                                             }
                                             // A pair is written whole or not at all, so the
                                             // target never ends in half a character.
                                             if (targetEnd - target < 2)
                                             {
                                                 return false;
                                             }
                                             // For 0x1F600 the rest is 0xF600: its upper ten bits,
                                             // 0x3D, give 0xD83D and its lower ten, 0x200, give
                                             // 0xDE00.
                                             ch -= kHalfBase;
                                             *target++ =
                                                 static_cast<uint16_t>((ch >> kHalfShift) + kSurrogateHighStart);
                                             *target++ = static_cast<uint16_t>((ch & kHalfMask) + kSurrogateLowStart);
                                             return true;
                                         });
    *targetStart = target;
    return result;
}

ConversionResult convertUTF8toUTF32(const uint8_t** sourceStart, const uint8_t* sourceEnd, uint32_t** targetStart,
                                    uint32_t* targetEnd, ConversionFlags flags)
{
    uint32_t* target = *targetStart;
    ConversionResult result = decodeUTF8(sourceStart, sourceEnd, flags,
                                         [&](uint32_t ch)
                                         {
                                             if (target >= targetEnd)
                                             {
                                                 return false;
                                             }
                                             *target++ = ch;
                                             return true;
                                         });
    *targetStart = target;
    return result;
}

ConversionResult convertUTF16toUTF8(const uint16_t** sourceStart, const uint16_t* sourceEnd, uint8_t** targetStart,
                                    uint8_t* targetEnd, ConversionFlags flags)
{
    ConversionResult result = conversionOK;
    const uint16_t* source = *sourceStart;
    uint8_t* target = *targetStart;
    while (source < sourceEnd)
    {
        const uint16_t* unitStart = source;
        uint32_t ch = *source++;
        if (ch >= kSurrogateHighStart && ch <= kSurrogateHighEnd)
        {
            // A high surrogate at the very end may be half of a pair still to come, so under
            // either flag it stays unread.
            if (source >= sourceEnd)
            {
                source = unitStart;
                result = sourceExhausted;
                break;
            }
            const uint32_t low = *source;
            if (low >= kSurrogateLowStart && low <= kSurrogateLowEnd)
            {
                // Joins the halves again: 0xD83D and 0xDE00 give 0xF400 + 0x200 + 0x10000 =
                // 0x1F600.
                ch = ((ch - kSurrogateHighStart) << kHalfShift) + (low - kSurrogateLowStart) + kHalfBase;
                ++source;
            }
            else if (flags == strictConversion)
            {
                // Strict conversion stops at a high surrogate without its partner; the lenient one
                // lets it through as a three-byte sequence.
                source = unitStart;
                result = sourceIllegal;
                break;
            }
        }
        else if (flags == strictConversion && ch >= kSurrogateLowStart && ch <= kSurrogateLowEnd)
        {
            source = unitStart;
            result = sourceIllegal;
            break;
        }

        int bytes = 4;
        if (ch < 0x80)
        {
            bytes = 1;
        }
        else if (ch < 0x800)
        {
            bytes = 2;
        }
        else if (ch < 0x10000)
        {
            bytes = 3;
        }
        // Room for the whole sequence is needed before its first byte is written.
        if (targetEnd - target < bytes)
        {
            source = unitStart;
            result = targetExhausted;
            break;
        }
        // Filled from the last byte back, six bits at a time: 0xE9 writes 0xA9 and leaves 3, then
        // 3 | 0xC0 makes the lead 0xC3.
        for (int i = bytes - 1; i >= 1; --i)
        {
            target[i] = static_cast<uint8_t>((ch | 0x80) & 0xBF);
            ch >>= 6;
        }
        target[0] = static_cast<uint8_t>(ch | kFirstByteMark[bytes]);
        target += bytes;
    }
    *sourceStart = source;
    *targetStart = target;
    return result;
}

bool convertUTF8(const char* utf8, size_t length, int width, void* target, size_t targetUnits,
                 const char** errorPosition)
{
    const auto* source = reinterpret_cast<const uint8_t*>(utf8);
    const uint8_t* sourceEnd = source + length;
    ConversionResult result = conversionOK;
    if (width == 1)
    {
        // Same width: check the whole input, then copy what fits.
        if (!isLegalUTF8String(source, sourceEnd))
        {
            result = sourceIllegal;
        }
        else if (length > targetUnits)
        {
            result = targetExhausted;
        }
        else
        {
            std::memcpy(target, source, length);
            // Source moves only after the copy, so when this width fails *errorPosition is the
            // start of the input.
            source = sourceEnd;
        }
    }
    else if (width == 2)
    {
        // Only this local pointer advances: the caller is not told how many units were written,
        // and no terminator is added.
        auto* out = static_cast<uint16_t*>(target);
        result = convertUTF8toUTF16(&source, sourceEnd, &out, out + targetUnits, strictConversion);
    }
    else if (width == 4)
    {
        auto* out = static_cast<uint32_t*>(target);
        result = convertUTF8toUTF32(&source, sourceEnd, &out, out + targetUnits, strictConversion);
    }
    else
    {
        result = sourceIllegal;
    }
    // Set on success too, where it is the end of the input.
    if (errorPosition != nullptr)
    {
        *errorPosition = reinterpret_cast<const char*>(source);
    }
    return result == conversionOK;
}

} // namespace e2d
