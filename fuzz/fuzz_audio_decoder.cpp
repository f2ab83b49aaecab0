// Feeds arbitrary bytes to the sound-effect decoder through both of its readers: the plain
// WAV reader (".wav" or no extension) and the converting reader (any other extension).
#include "audio/CDAudioDecoder.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    CDAudioDecoder::Result result;
    (void)CDAudioDecoder::decodeData(data, size, "wav", "fuzz.wav", result);
    (void)CDAudioDecoder::decodeData(data, size, "ogg", "fuzz.ogg", result);
    return 0;
}

// libvorbis (under libsndfile) keeps a little memory when an Ogg stream breaks off in its
// headers; that leak is the library's own, not the decoder's, so the leak check skips it.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:vorbis_info_init\n";
}
