/*
 * Checks SHA-1 digests against published vectors, in one piece and split over several addBytes
 * calls, and checks that bad arguments end the process. The two helpers turn a digest into
 * lowercase hex so that it can be compared as text. Input goes in through addBytes before
 * getDigest is called.
 */
#include "library/sha1.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

// The caller owns the 20-byte buffer getDigest returns and releases it with free, not delete. The
// three-char buffer holds two hex digits and the terminator.
std::string hexDigest(SHA1& sha)
{
    unsigned char* digest = sha.getDigest();
    std::string hex;
    char byte[3];
    for (int i = 0; i < 20; ++i)
    {
        std::snprintf(byte, sizeof(byte), "%02x", digest[i]);
        hex += byte;
    }
    std::free(digest);
    return hex;
}

std::string hashOf(const std::string& text)
{
    SHA1 sha;
    // addBytes ends the process on a length of 0, so the empty text is hashed without calling it.
    if (!text.empty())
    {
        sha.addBytes(text.data(), static_cast<int>(text.size()));
    }
    return hexDigest(sha);
}

} // namespace

TEST(SHA1, MatchesTheStandardTestVectors)
{
    struct Case
    {
        std::string text;
        const char* digest;
    };
    const Case kCases[] = {
        {"abc", "a9993e364706816aba3e25717850c26c9cd0d89d"},
        {"", "da39a3ee5e6b4b0d3255bfef95601890afd80709"},
        // 56 bytes: the length no longer fits the block, so two final blocks are needed.
        {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq", "84983e441c3bd26ebaae4aa1f95129e5e54670f1"},
        {"abcdefghbcdefghicdefghijdefghijkefghijklfghijklmghijklmnhijklmnoijklmnopjklmnopqklmnopqrlmnopqrsmnopqrst"
         "nopqrstu",
         "a49b2446a02c645bf419f995b67091253a04a259"},
        {std::string(1000000, 'a'), "34aa973cd4c4daa4f61eeb2bdbad27316534016f"},
    };
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(c.text.substr(0, 20));
        EXPECT_EQ(hashOf(c.text), c.digest);
    }
}

TEST(SHA1, InputAddedInPiecesHashesAsAWhole)
{
    const std::string text(200, 'x');
    SHA1 sha;
    // The first two pieces, 1 and 63 bytes, fill one 64-byte block exactly; the remaining 136
    // bytes make two full blocks and 8 bytes over.
    sha.addBytes(text.data(), 1);
    sha.addBytes(text.data() + 1, 63);
    sha.addBytes(text.data() + 64, static_cast<int>(text.size()) - 64);
    EXPECT_EQ(hexDigest(sha), hashOf(text));
}

// The block runs in a child process, and the second argument must match what that child prints to
// stderr.
TEST(SHA1DeathTest, NullDataOrEmptyLengthEndsTheProcess)
{
    EXPECT_DEATH(
        {
            SHA1 sha;
            sha.addBytes(nullptr, 1);
        },
        "data");
    EXPECT_DEATH(
        {
            SHA1 sha;
            sha.addBytes("a", 0);
        },
        "num > 0");
}
