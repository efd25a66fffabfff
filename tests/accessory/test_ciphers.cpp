// AES against the example vectors of its standard, SHA-1 against the standard digests and
// the host's sha1sum.
#include "accessory/u_aes.h"
#include "accessory/u_sha1.h"
#include <cstdio>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace
{
std::vector<U8> Hex(const std::string& h)
{
    std::vector<U8> v;
    for (size_t i = 0; i + 1 < h.size(); i += 2)
        v.push_back((U8)std::stoul(h.substr(i, 2), nullptr, 16));
    return v;
}
std::string ToHex(const U8* p, size_t n)
{
    std::string s;
    char b[3];
    for (size_t i = 0; i < n; ++i)
    {
        snprintf(b, sizeof b, "%02x", p[i]);
        s += b;
    }
    return s;
}

TEST(Aes, StandardVectorsAllKeySizesInPlace)
{
    const struct
    {
        int bits, rounds;
        const char* cipher;
    } cases[] = {{128, 10, "69c4e0d86a7b0430d8cdb78070b4c55a"},
                 {192, 12, "dda97ca4864cdfe06eaf70a0ec0d7191"},
                 {256, 14, "8ea2b7ca516745bfeafc49904b496089"}};
    const std::string plain = "00112233445566778899aabbccddeeff";
    std::vector<U8> key;
    for (int i = 0; i < 32; ++i)
        key.push_back((U8)i);
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.bits);
        U32 enc[U_AES_MAX_RK_WORDS], dec[U_AES_MAX_RK_WORDS];
        ASSERT_EQ(U_AES_nSetupEncrypt(enc, key.data(), c.bits), c.rounds);
        ASSERT_EQ(U_AES_nSetupDecrypt(dec, key.data(), c.bits), c.rounds);
        std::vector<U8> in = Hex(plain), out(16);
        U_AES_vEncrypt(enc, c.rounds, in.data(), out.data());
        EXPECT_EQ(ToHex(out.data(), 16), c.cipher);
        U_AES_vDecrypt(dec, c.rounds, out.data(), in.data());
        EXPECT_EQ(ToHex(in.data(), 16), plain);
        // One buffer for input and output, both ways.
        U_AES_vEncrypt(enc, c.rounds, in.data(), in.data());
        EXPECT_EQ(ToHex(in.data(), 16), c.cipher);
        U_AES_vDecrypt(dec, c.rounds, in.data(), in.data());
        EXPECT_EQ(ToHex(in.data(), 16), plain);
    }
}

TEST(Aes, UnsupportedKeySizesGiveNoRounds)
{
    U32 rk[U_AES_MAX_RK_WORDS];
    U8 key[64] = {};
    for (int bits : {0, 100, 512, 64})
    {
        EXPECT_EQ(U_AES_nSetupEncrypt(rk, key, bits), 0);
        EXPECT_EQ(U_AES_nSetupDecrypt(rk, key, bits), 0);
    }
}

std::string Sha1(const std::string& msg, size_t piece = 0)
{
    SHA1_CTX ctx;
    U_SHA1_vReset(&ctx);
    if (piece == 0)
        U_SHA1_vInput(&ctx, msg.data(), (U32)msg.size());
    else
        for (size_t i = 0; i < msg.size(); i += piece)
            U_SHA1_vInput(&ctx, msg.data() + i, (U32)std::min(piece, msg.size() - i));
    if (U_SHA1_bFinal(&ctx)) return "corrupted";
    U8 d[20];
    for (int w = 0; w < 5; ++w)
        for (int k = 0; k < 4; ++k)
            d[4 * w + k] = (U8)(ctx.H[w] >> (24 - 8 * k));
    return ToHex(d, 20);
}

std::string HostSha1(const std::string& msg)
{
    char tmpl[] = "/tmp/sha1XXXXXX";
    int fd = mkstemp(tmpl);
    EXPECT_GE(fd, 0);
    FILE* f = fdopen(fd, "wb");
    fwrite(msg.data(), 1, msg.size(), f);
    fclose(f);
    std::string cmd = std::string("sha1sum ") + tmpl;
    FILE* p = popen(cmd.c_str(), "r");
    char out[64] = {};
    EXPECT_EQ(fread(out, 1, 40, p), 40u);
    pclose(p);
    remove(tmpl);
    return std::string(out, 40);
}

TEST(Sha1, StandardDigests)
{
    EXPECT_EQ(Sha1(""), "da39a3ee5e6b4b0d3255bfef95601890afd80709");
    EXPECT_EQ(Sha1("abc"), "a9993e364706816aba3e25717850c26c9cd0d89d");
    EXPECT_EQ(Sha1("abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq"),
              "84983e441c3bd26ebaae4aa1f95129e5e54670f1");
    EXPECT_EQ(Sha1(std::string(1000000, 'a'), 4096), "34aa973cd4c4daa4f61eeb2bdbad27316534016f");
}

TEST(Sha1, PaddingBoundariesAndPiecesMatchSha1sum)
{
    for (size_t n = 55; n <= 65; ++n)
    {
        std::string msg;
        for (size_t i = 0; i < n; ++i)
            msg.push_back((char)('a' + i % 26));
        SCOPED_TRACE(n);
        const std::string want = HostSha1(msg);
        EXPECT_EQ(Sha1(msg), want);
        EXPECT_EQ(Sha1(msg, 7), want);
        EXPECT_EQ(Sha1(msg, 1), want);
    }
}

TEST(Sha1, FinalTwiceKeepsDigestInputAfterFinalCorrupts)
{
    SHA1_CTX ctx;
    U_SHA1_vReset(&ctx);
    U_SHA1_vInput(&ctx, "abc", 3);
    EXPECT_FALSE(U_SHA1_bFinal(&ctx));
    const U32 h0 = ctx.H[0];
    EXPECT_FALSE(U_SHA1_bFinal(&ctx));
    EXPECT_EQ(ctx.H[0], h0);
    U_SHA1_vInput(&ctx, "", 0);
    EXPECT_TRUE(U_SHA1_bFinal(&ctx));
    U_SHA1_vInput(&ctx, "x", 1);
    EXPECT_TRUE(U_SHA1_bFinal(&ctx));
    U_SHA1_vReset(&ctx);
    EXPECT_FALSE(U_SHA1_bFinal(&ctx));
    EXPECT_EQ(ctx.H[0], 0xda39a3eeu);
}
TEST(Sha1, MessageOf2To64BitsCorrupts)
{
    SHA1_CTX ctx;
    U_SHA1_vReset(&ctx);
    ctx.u32LengthHigh = 0xFFFFFFFFu;
    ctx.u32LengthLow = 0xFFFFFFF0u; // two bytes below 2^64 bits
    U_SHA1_vInput(&ctx, "a", 1);
    EXPECT_FALSE(ctx.bCorrupted);
    U_SHA1_vInput(&ctx, "bc", 2);
    EXPECT_TRUE(ctx.bCorrupted);
    EXPECT_TRUE(U_SHA1_bFinal(&ctx));
}
} // namespace
