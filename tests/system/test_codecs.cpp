/*
 * Checks the Base64, hex, CRC-16 and CRC-32 routines against known values, malformed input and
 * random bytes. The two helpers at the top turn the Base64 routines' buffers into strings, free
 * them and show a null result as "<null>", so the tests can compare plain strings.
 */
#include "system/base64.h"
#include "lsvc/h_memory.h"
#include "system/u_crc16.h"
#include "system/u_crcst.h"
#include "platform/u_hex.h"
#include <cstring>
#include <gtest/gtest.h>
#include <random>
#include <string>

namespace
{
std::string encode(const std::string& s)
{
    char* p = BASE64_pcEncode(reinterpret_cast<const U8*>(s.data()), (int)s.size());
    if (!p) return "<null>";
    std::string r = p;
    H_MEMORY_vFree(p);
    return r;
}

// Decoded bytes, or "<null>" when refused.
std::string decode(const char* text)
{
    // Starts at -1 so that the 0 expected on refusal must have been written by the decoder.
    int n = -1;
    U8* p = BASE64_pu8Decode(text, &n);
    if (!p)
    {
        EXPECT_EQ(n, 0);
        return "<null>";
    }
    std::string r(reinterpret_cast<char*>(p), (size_t)n);
    H_MEMORY_vFree(p);
    return r;
}

TEST(Base64, EncodeAndDecodeRoundTrips)
{
    const struct
    {
        const char* plain;
        const char* text;
    } cases[] = {{"", "<null>"}, {"f", "Zg=="}, {"fo", "Zm8="}, {"foo", "Zm9v"}, {"foobar", "Zm9vYmFy"}};
    for (const auto& c : cases)
    {
        EXPECT_EQ(encode(c.plain), c.text) << c.plain;
        // The empty text encodes to null, so its table entry is no Base64 to decode.
        if (*c.plain)
        {
            EXPECT_EQ(decode(c.text), c.plain) << c.text;
        }
    }
    // The length is given because the first byte is zero, which would otherwise end the string at
    // once.
    const std::string binary("\x00\xFF\x10\x80", 4);
    char* t = BASE64_pcEncode(reinterpret_cast<const U8*>(binary.data()), 4);
    EXPECT_EQ(decode(t), binary);
    H_MEMORY_vFree(t);
}

TEST(Base64, BadTextIsRefused)
{
    // In turn: lengths 3 and 5, a foreign character, padding inside a group, padding before the
    // last group, and too much padding.
    for (const char* bad : {"Zg=", "Zm9vY", "Zm9v!A==", "Z=g=", "Zg==Zm8=", "A===", "===="})
        EXPECT_EQ(decode(bad), "<null>") << bad;
    EXPECT_FALSE(BASE64_bIsBase64("abcde"));
    EXPECT_TRUE(BASE64_bIsBase64(""));
    EXPECT_TRUE(BASE64_bIsBase64("A===")); // the check only refuses "=" before the last three
    EXPECT_FALSE(BASE64_bIsBase64("A=AA="));
}

TEST(Base64, RandomBytesRoundTripAndRandomTextNeverOverruns)
{
    // The fixed seed makes a failing round repeat on the next run.
    std::mt19937 rng(1234);
    for (int round = 0; round < 300; ++round)
    {
        std::string plain(rng() % 40 + 1, '\0');
        for (char& c : plain)
            c = (char)(rng() & 0xFF);
        EXPECT_EQ(decode(encode(plain).c_str()), plain);
        // Text of alphabet characters, padding and junk: refused, or decoded within bounds.
        static const char pool[] = "ABZaz09+/==\x01\xFF.";
        std::string text(rng() % 13, 'A');
        for (char& c : text)
            c = pool[rng() % (sizeof pool - 1)];
        int n = -1;
        U8* p = BASE64_pu8Decode(text.c_str(), &n);
        if (p)
        {
            // Four characters carry at most three bytes: 12 characters, the longest text here,
            // give at most 9.
            EXPECT_LE(n, (int)(text.size() / 4 * 3)) << text;
            H_MEMORY_vFree(p);
        }
    }
}

TEST(Hex, BothDirections)
{
    // Two bytes fill all four places with digits and no terminator, hence the explicit length
    // below.
    U8 out[4] = {};
    const U8 in[2] = {0xA5, 0x0F};
    U_HEX_v2ASCII(in, out, 2);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(out), 4), "A50F");
    U8 bytes[2] = {};
    U_HEX_v2Hex(reinterpret_cast<const U8*>("a5Fe"), bytes, 2);
    EXPECT_EQ(bytes[0], 0xA5);
    EXPECT_EQ(bytes[1], 0xFE);
}

TEST(Crc16, PublishedCheckValuesInAugmentedForm)
{
    const char* check = "123456789";
    U16 crc = 0xFFFF;
    U_CRC16_vCrc16(&crc, reinterpret_cast<const U8*>(check), 9, TRUE);
    // In this form the register still lacks the last 16 message bits' reduction; two zero bytes
    // push them through.
    const U8 zeros[2] = {0, 0};
    U_CRC16_vCrc16(&crc, zeros, 2, FALSE);
    EXPECT_EQ(crc, 0x31C3); // CRC-16/XMODEM
    U16 abc = 0;
    U_CRC16_vCrc16(&abc, reinterpret_cast<const U8*>("abc"), 3, TRUE);
    // Without zero bytes this is the bare register: "ab" is loaded as 0x6162, then shifting in "c"
    // gives 0x7C87 ^ 0x6263 = 0x1EE4.
    EXPECT_EQ(abc, 0x1EE4);
    // The message followed by its CRC leaves 0.
    const U8 tail[2] = {0x31, 0xC3};
    // The CRC takes the place of the two zero bytes and cancels itself in the register.
    U16 r = 0;
    U_CRC16_vCrc16(&r, reinterpret_cast<const U8*>(check), 9, TRUE);
    U_CRC16_vCrc16(&r, tail, 2, FALSE);
    EXPECT_EQ(r, 0);
    U16 untouched = 0x1234;
    U_CRC16_vCrc16(&untouched, tail, 0, FALSE);
    EXPECT_EQ(untouched, 0x1234);
    U16 word = 0x3132, w = 0xFFFF; // an initial call starts afresh whatever the word held
    U_CRC16_vCrcU16HighLow(&w, &word, TRUE);
    EXPECT_EQ(w, 0x3132);
}

TEST(Crc32, PublishedCheckValue)
{
    // Started at 0, leading zero bytes leave the register at 0: "\0\0\0123456789" as three
    // big-endian words gives the CRC-32/POSIX check before its final XOR.
    const U8 msg[12] = {0, 0, 0, '1', '2', '3', '4', '5', '6', '7', '8', '9'};
    // The words are 0x00000031, 0x32333435 and 0x36373839.
    U32 words[3];
    for (int i = 0; i < 3; ++i)
        words[i] =
            (U32)msg[4 * i] << 24 | (U32)msg[4 * i + 1] << 16 | (U32)msg[4 * i + 2] << 8 | msg[4 * i + 3];
    EXPECT_EQ(U_CRCST_u32Calc(0, words, 3) ^ 0xFFFFFFFFu, 0x765E7680u);
    // With no words to read, the start value comes back unchanged.
    EXPECT_EQ(U_CRCST_u32Calc(0xABCD, words, 0), 0xABCDu);
}
} // namespace
