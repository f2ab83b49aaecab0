#include "core/Base64.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace e2d {

namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Letter values 0..63; -1 for bytes outside the alphabet.
struct DecodeTable
{
    int8_t values[256];

    constexpr DecodeTable() : values()
    {
        for (int i = 0; i < 256; ++i)
            values[i] = -1;
        for (int i = 0; i < 64; ++i)
            values[static_cast<unsigned char>(kAlphabet[i])] = static_cast<int8_t>(i);
    }
};

constexpr DecodeTable kDecodeTable;

// Writes the decoded bytes to output (sized by the caller) and their count to *outputLength.
// Returns false when the text ends with a single letter before '='.
bool decode(const unsigned char* input, size_t inputLength, unsigned char* output, size_t* outputLength)
{
    uint32_t accumulator = 0;
    int letters = 0;
    size_t position = 0;
    bool endedAtPad = false;

    for (size_t i = 0; i < inputLength; ++i)
    {
        const unsigned char byte = input[i];
        if (byte == '=')
        {
            endedAtPad = true;
            break;
        }
        const int value = kDecodeTable.values[byte];
        if (value < 0)
            continue;

        accumulator += static_cast<uint32_t>(value);
        if (++letters == 4)
        {
            output[position++] = static_cast<unsigned char>(accumulator >> 16);
            output[position++] = static_cast<unsigned char>(accumulator >> 8);
            output[position++] = static_cast<unsigned char>(accumulator);
            accumulator = 0;
            letters = 0;
        }
        else
        {
            accumulator <<= 6;
        }
    }

    if (endedAtPad)
    {
        switch (letters)
        {
        case 1:
            fprintf(stderr, "base64Decode: encoding incomplete: at least 2 bits missing");
            fflush(stderr);
            return false;
        case 2:
            output[position++] = static_cast<unsigned char>(accumulator >> 10);
            break;
        case 3:
            output[position++] = static_cast<unsigned char>(accumulator >> 16);
            output[position++] = static_cast<unsigned char>(accumulator >> 8);
            break;
        default:
            break;
        }
    }
    // Without '=' an unfinished group is dropped.

    *outputLength = position;
    return true;
}

} // namespace

unsigned int base64Decode(const unsigned char* input, unsigned int inputLength, unsigned char** out)
{
    // Computed in integers: a float product loses precision for long texts and would size the
    // buffer too small. Every four letters give three bytes, and '=' takes a byte of its own, so
    // this always has room.
    const size_t outputSize = static_cast<size_t>(inputLength) * 3 / 4 + 1;
    auto* output = static_cast<unsigned char*>(malloc(outputSize));
    if (!output)
    {
        *out = nullptr;
        return 0;
    }

    size_t outputLength = 0;
    if (!decode(input, inputLength, output, &outputLength))
    {
        printf("Base64Utils: error decoding");
        fflush(stdout);
        free(output);
        *out = nullptr;
        return 0;
    }
    *out = output;
    return static_cast<unsigned int>(outputLength);
}

} // namespace e2d
