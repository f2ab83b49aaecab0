#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Turns an audio file into PCM for one OpenAL buffer. Files named "wav" (any case) or without
// an extension take the plain reader: a little-endian WAV of 8- or 16-bit PCM whose sample
// bytes are kept as they are. Anything else is converted to 16-bit samples. Both read the
// bytes through libsndfile's virtual I/O, so the file path and the in-memory path are one.
class CDAudioDecoder
{
public:
    struct Result
    {
        std::vector<uint8_t> data; // whole frames only
        int format = 0;            // AL_FORMAT_MONO8 … AL_FORMAT_STEREO16
        int frequency = 0;         // hertz
    };

    // More decoded PCM than this is refused, whatever the file claims.
    static constexpr size_t kMaxPcmBytes = 64u * 1024u * 1024u;

    // Reads and decodes the file; false, with a log line naming it and the reason, on failure.
    [[nodiscard]] static bool decodeFile(const std::string& path, Result& out);
    // Decodes bytes held in memory; `extension` chooses the reader as a file name's would and
    // `nameForLog` names the input in the log line.
    [[nodiscard]] static bool decodeData(const void* bytes, size_t size, const std::string& extension,
                                         const std::string& nameForLog, Result& out);
    // The text after the last "." of the last path component; "" when there is none.
    static std::string pathExtension(const std::string& path);
    // True for "wav" in any case and for no extension.
    static bool usesPlainReader(const std::string& extension);
};
