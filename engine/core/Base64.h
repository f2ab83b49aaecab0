#pragma once

namespace e2d {

// Decodes standard base64 text into a malloc'ed buffer that the caller frees, and returns the
// number of decoded bytes. Bytes outside the alphabet are skipped, '=' ends the text, and an
// unfinished group without '=' is dropped. On failure *out is null and the result 0; the only
// reports are the two texts on standard output and standard error.
unsigned int base64Decode(const unsigned char* input, unsigned int inputLength, unsigned char** out);

} // namespace e2d
