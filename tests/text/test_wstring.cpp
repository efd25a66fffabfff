// UI strings in both forms.
#include <gtest/gtest.h>
#include <cstring>
#include <string>
#include "lang_mode.h"

namespace
{
// UTF-16 big-endian bytes of an ASCII text, with the terminator.
std::string W(const char* pc)
{
    std::string s;
    for (; *pc; pc++)
        s += std::string(1, '\0') + *pc;
    return s + std::string(2, '\0');
}

std::string Bytes(const char* p, size_t n)
{
    return std::string(p, n);
}

class WString : public ::testing::Test
{
  protected:
    void SetUp() override { H_DATABASE_vInit(); }
    WideMode wide;
};

TEST(WStringNarrow, BehavesAsTheCLibraryIn8BitLanguages)
{
    H_DATABASE_vInit();
    SetLanguage(0);
    std::string ab = W("AB");
    EXPECT_EQ(U_WSTRING_u32w_strlen(ab.data(), FALSE), 0u);
    EXPECT_EQ(U_WSTRING_u32w_strlen(ab.data(), TRUE), 4u);
    char ac[16] = "xy";
    U_WSTRING_vw_strncat(ac, "abc", 2, FALSE);
    EXPECT_STREQ(ac, "xyab");
    EXPECT_LT(U_WSTRING_s32w_strncmp("abc", "abd", 0), 0);
    EXPECT_STREQ(U_WSTRING_pw_strstr("harbour", "bou"), "bour");
    EXPECT_FALSE(U_WSTRING_bIsStringNull("a"));
    char acW[16] = {};
    U_WSTRING_vAscii2Unicode(acW, "ABC", 0, TRUE); // forced
    EXPECT_EQ(Bytes(acW, 8), W("ABC"));
}

TEST_F(WString, LengthAndCopyCutToTheLimit)
{
    std::string ab = W("AB"), abc = W("ABC");
    EXPECT_EQ(U_WSTRING_u32w_strlen(ab.data(), FALSE), 4u);
    struct
    {
        U32 limit;
        size_t copied;
        bool terminated;
    } cases[] = {{0, 6, true}, {5, 4, true}, {4, 4, false}, {7, 6, true}, {6, 6, false}, {1, 0, true}};
    for (auto& c : cases)
    {
        SCOPED_TRACE(c.limit);
        char acDest[12];
        std::memset(acDest, 'x', sizeof acDest);
        U_WSTRING_vw_strncpy(acDest, abc.data(), c.limit, FALSE);
        EXPECT_EQ(Bytes(acDest, c.copied), abc.substr(0, c.copied));
        EXPECT_EQ(Bytes(acDest + c.copied, 2), c.terminated ? std::string(2, '\0') : std::string("xx"));
    }
    char acDest[16];
    std::memcpy(acDest, ab.data(), ab.size());
    U_WSTRING_vw_strncat(acDest, abc.data(), 0, FALSE);
    EXPECT_EQ(Bytes(acDest, 12), W("ABABC"));
}

TEST_F(WString, CompareAndSearch)
{
    std::string empty = W(""), ab = W("AB"), a = W("A"), hay = W("xxABy");
    EXPECT_EQ(U_WSTRING_s32w_strncmp(empty.data(), empty.data(), 0), 0);
    EXPECT_EQ(U_WSTRING_s32w_strncmp(ab.data(), a.data(), 0), 0x42);
    EXPECT_EQ(U_WSTRING_s32w_strncmp(ab.data(), a.data(), 2), 0);
    EXPECT_EQ(U_WSTRING_s32w_strncmp(a.data(), ab.data(), 0), -0x42);
    EXPECT_EQ(U_WSTRING_pw_strchr(hay.data(), 'A'), hay.data() + 4);
    EXPECT_EQ(U_WSTRING_pw_strchr(hay.data(), 0), hay.data() + 10);
    EXPECT_EQ(U_WSTRING_pw_strchr(hay.data(), 'z'), nullptr);
    EXPECT_EQ(U_WSTRING_pw_strstr(hay.data(), ab.data()), hay.data() + 4);
    EXPECT_EQ(U_WSTRING_pw_strstr(hay.data(), empty.data()), hay.data());
    EXPECT_EQ(U_WSTRING_pw_strstr(ab.data(), hay.data()), nullptr);
    // The unit 0x4142 lies across the units 0x0041 0x4200: no match between unit boundaries.
    const char acOdd[] = {0, 'A', 'B', 0, 0, 0};
    const char acNeedle[] = {'A', 'B', 0, 0};
    EXPECT_EQ(U_WSTRING_pw_strstr(acOdd, acNeedle), nullptr);
    EXPECT_TRUE(U_WSTRING_bIsStringNull(empty.data()));
    EXPECT_TRUE(U_WSTRING_bIsCharEqual(0xFF0C, ','));
    EXPECT_TRUE(U_WSTRING_bIsCharEqual(',', ','));
    EXPECT_FALSE(U_WSTRING_bIsCharEqual(0xFF0D, ','));
}

TEST_F(WString, WidenAndNarrow)
{
    char ac[16];
    std::memset(ac, 'x', sizeof ac);
    U_WSTRING_vAscii2Unicode(ac, "ABC", 4, FALSE);
    EXPECT_EQ(Bytes(ac, 6), std::string("\0A\0Bxx", 6));
    U_WSTRING_vAscii2Unicode(ac, "ABC", 0, FALSE);
    EXPECT_EQ(Bytes(ac, 8), W("ABC"));
    // Already wide: the waypoint-symbol prefix, Katakana and wide ASCII stay as they are.
    const char acPrefix[] = {'\xFD', '\xD1', 0, 'x', 0, 0};
    U_WSTRING_vAscii2Unicode(ac, acPrefix, 0, FALSE);
    EXPECT_EQ(Bytes(ac, 6), Bytes(acPrefix, 6));
    const char acKana[] = {'\x30', '\xA2', 0, 0};
    U_WSTRING_vAscii2Unicode(ac, acKana, 0, FALSE);
    EXPECT_EQ(Bytes(ac, 4), Bytes(acKana, 4));
    std::string ab = W("AB");
    U_WSTRING_vAscii2Unicode(ac, ab.data(), 0, FALSE);
    EXPECT_EQ(Bytes(ac, 6), ab);
    // Appending widens after the UTF-16 end.
    U_WSTRING_vAscii2UnicodeCat(ac, "CD", 0);
    EXPECT_EQ(Bytes(ac, 10), W("ABCD"));
    // A one-character 8-bit text is never taken as UTF-16 (read past its end).
    const char acY[] = "\xFF";
    U_WSTRING_vAscii2Unicode(ac, acY, 0, FALSE);
    EXPECT_EQ(Bytes(ac, 4), std::string("\0\xFF\0\0", 4));

    const char acWide[] = {'\xFF', '\x21', '\x30', '\x00', '\x4E', '\x2D', '\xFD', '\xD3', 0, 'q', 0, 0};
    char acOut[8];
    U_WSTRING_vUnicode2Ascii(acOut, acWide, 0, FALSE);
    EXPECT_STREQ(acOut, "A _q");
    U_WSTRING_vUnicode2Ascii(acOut, acWide, 4, FALSE); // at most 3 bytes read: 2 units
    EXPECT_STREQ(acOut, "A ");
    char acOne[2] = {'x', 'g'};
    U_WSTRING_vUnicode2Ascii(acOne, acWide, 1, FALSE); // room for the 0 byte only
    EXPECT_EQ(acOne[0], 0);
    EXPECT_EQ(acOne[1], 'g');
}

TEST_F(WString, ReplaceNarrowWithWideStaysInTheCallersBuffer)
{
    char ac[12] = "12.5";
    U_WSTRING_vReplaceNarrowWithWide(ac, sizeof ac);
    EXPECT_EQ(Bytes(ac, 10), W("12.5"));
    U_WSTRING_vReplaceNarrowWithWide(ac, sizeof ac); // already wide
    EXPECT_EQ(Bytes(ac, 10), W("12.5"));
    // A buffer too small for the wide form keeps what fits, terminated, and nothing beyond.
    char acSmall[8] = "123456";
    char acGuard = 'g';
    U_WSTRING_vReplaceNarrowWithWide(acSmall, 7);
    EXPECT_EQ(Bytes(acSmall, 6), W("12"));
    EXPECT_EQ(acSmall[7], 0);
    EXPECT_EQ(acGuard, 'g');
    // A string longer than the old 160-byte scratch buffer widens whole.
    std::string sLong(200, '7');
    std::vector<char> buf(2 * sLong.size() + 2);
    std::memcpy(buf.data(), sLong.c_str(), sLong.size() + 1);
    U_WSTRING_vReplaceNarrowWithWide(buf.data(), (U32)buf.size());
    EXPECT_EQ(Bytes(buf.data(), buf.size()), W(sLong.c_str()));
}

TEST_F(WString, TemplatesTakeTheirArguments)
{
    char acOut[64];
    std::string three = W("3"), seven = W("7");
    char* apW[] = {three.data(), seven.data()};
    std::string t = W("# of #");
    U_WSTRING_vReplaceCrossHatchWithWString(t.data(), acOut, sizeof acOut, apW, 2, FALSE, FALSE);
    EXPECT_EQ(Bytes(acOut, 14), W("3 of 7"));
    U_WSTRING_vReplaceCrossHatchWithWString(t.data(), acOut, sizeof acOut, apW, 1, FALSE, FALSE);
    EXPECT_EQ(Bytes(acOut, 14), W("3 of #"));

    char acX[] = "X";
    char* apN[] = {acX};
    std::string brace = W("{name} left");
    U_WSTRING_vReplaceCrossHatchWithNString(brace.data(), acOut, sizeof acOut, apN, 1, FALSE, TRUE);
    EXPECT_EQ(Bytes(acOut, 14), W("X left"));
    // Full-width placeholder; fixed width overwrites the units after the placeholder.
    const char acFixed[] = {'\xFF', '\x03', 0, '#', 0, '#', 0, ':', 0, 0};
    char ac12[] = "12";
    char* ap12[] = {ac12};
    U_WSTRING_vReplaceCrossHatchWithNString(acFixed, acOut, sizeof acOut, ap12, 1, TRUE, FALSE);
    EXPECT_EQ(Bytes(acOut, 8), W("12:"));

    // Arguments of any length, and the output is bounded by its size.
    std::string sArg(40, 'a');
    char* apLong[] = {sArg.data()};
    std::string one = W("[#]");
    std::vector<char> big(100, 'x');
    U_WSTRING_vReplaceCrossHatchWithNString(one.data(), big.data(), (U32)big.size(), apLong, 1, FALSE, FALSE);
    EXPECT_EQ(Bytes(big.data(), 2 * 42 + 2), W(("[" + sArg + "]").c_str()));
    // A UTF-16 argument goes through the wide call, and is taken whole.
    std::string sWideArg = W("ABCDEFGH");
    char* apWide[] = {sWideArg.data()};
    U_WSTRING_vReplaceCrossHatchWithWString(one.data(), big.data(), (U32)big.size(), apWide, 1, FALSE, FALSE);
    EXPECT_EQ(Bytes(big.data(), 2 * 10 + 2), W("[ABCDEFGH]"));
    char acTiny[8];
    std::memset(acTiny, 'x', sizeof acTiny);
    U_WSTRING_vReplaceCrossHatchWithNString(one.data(), acTiny, 6, apLong, 1, FALSE, FALSE);
    EXPECT_EQ(Bytes(acTiny, 8), std::string("\0[\0a\0\0xx", 8));
}
// "0°C" in the 8-bit font code: its first two bytes read like the Katakana unit 0x30B0. Each
// buffer is exactly as long as its text, so a read past the end is a sanitizer report.
TEST(WStringNumbersWithUnits, ZeroDegreesStaysInItsBuffer)
{
    H_DATABASE_vInit();
    const char acText[] = "0\xB0"
                          "C";
    const std::string expected("\0"
                               "0"
                               "\0\xB0"
                               "\0"
                               "C"
                               "\0\0",
                               8);
    for (int nLang = 22; nLang <= 26; nLang++)
    {
        SCOPED_TRACE(nLang);
        SetLanguage((U32)nLang);
        std::vector<char> src(acText, acText + sizeof acText);
        char acOut[64];
        U_WSTRING_vNarrow2Unicode(acOut, src.data(), 0);
        EXPECT_EQ(Bytes(acOut, 8), expected);
        U_WSTRING_vNarrow2Unicode(acOut, src.data(), 4); // two characters, no terminator
        EXPECT_EQ(Bytes(acOut, 4), expected.substr(0, 4));

        char* apArgs[] = {src.data()};
        std::string t = W("T #");
        U_WSTRING_vReplaceCrossHatchWithNString(t.data(), acOut, sizeof acOut, apArgs, 1, FALSE, FALSE);
        EXPECT_EQ(Bytes(acOut, 12), W("T ").substr(0, 4) + expected);

        std::vector<char> inPlace(src);
        inPlace.resize(sizeof acText); // no room for a 0x0000 after "0°": 8-bit text
        U_WSTRING_vReplaceNarrowWithWide(inPlace.data(), (U32)inPlace.size());
        EXPECT_EQ(Bytes(inPlace.data(), 4), expected.substr(0, 2) + std::string(2, '\0'));
        std::vector<char> roomy(src);
        roomy.resize(8, 0);
        U_WSTRING_vReplaceNarrowWithWide(roomy.data(), (U32)roomy.size());

        // With a limit, a source that looks wide is read no further than the limit.
        std::vector<char> dest(4);
        U_WSTRING_vAscii2Unicode(dest.data(), src.data(), (U32)src.size(), FALSE);
        U_WSTRING_vUnicode2Ascii(dest.data(), src.data(), (U32)src.size(), FALSE);
    }
    SetLanguage(0);
}
} // namespace
