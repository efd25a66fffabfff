// The TrueType engine, the font calls and the string calls, drawn into off-screen bitmaps.
#include <gtest/gtest.h>
#include <algorithm>
#include <cstring>
#include <string>
#include <thread>
#include <vector>
#include "graphics/g_fonts.h"
#include "graphics/g_string.h"
#include "graphics/g_truetype.h"
#include "graphics/u_fonts.h"
#include "lang_mode.h"
#include "support/golden_image.h"
#include "surface.h"
#include "system/language.h"
#include "graphics/texts.h"

namespace
{
const FONT_DEF* const BOLD17 = myriad_pro_bold_size17_font_def_ptr;
const FONT_DEF* const REG17 = myriad_pro_size17_font_def_ptr;
const FONT_DEF* const WIDE17 = arialuni_size17_font_def_ptr;
constexpr COLOR BLACK = 0x0000;

// "日本語" and Katakana "ア" as big-endian UTF-16.
const char s_acJapanese[] = {'\x65', '\xE5', '\x67', '\x2C', '\x8A', '\x9E', '\x30', '\xA2', 0, 0};

U32 Width(const char* pc, const FONT_DEF* pFont)
{
    return G_TRUETYPE_M_u32GetWidth(pc, pFont);
}

class TrueType : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        H_DATABASE_vInit();
        SetLanguage(0);
        ASSERT_TRUE(G_TRUETYPE_bInit());
        G_TRUETYPE_vSelectFontSet(0);
    }
};

TEST_F(TrueType, UnknownFaceIsRefused)
{
    int nNotAFace = 0;
    FT_Face face = nullptr;
    EXPECT_EQ(G_TRUETYPE_FaceRequester(&nNotAFace, nullptr, nullptr, &face), 1);
    EXPECT_EQ(face, nullptr);
}

TEST(TrueTypeDomestic, AsianSetOnADomesticModelStillDrawsText)
{
    H_DATABASE_vInit();
    (void)H_DATABASE_bUpdateValueU32(FCID("SMDL"), 1, P_NORMAL); // no international bits
    (void)H_DATABASE_bUpdateValueU32(FCID("SLNS"), 1, P_NVR);
    LANGUAGE_vCheckLanguage();
    U_WSTRING_vUpdateCurrentLanguage();
    ASSERT_TRUE(U_WSTRING_bIsUnicodeLanguage()); // English in UTF-16
    ASSERT_TRUE(G_TRUETYPE_bInit());
    EXPECT_GT(Width(Start_Up_Options[nCurrentLanguage()], WIDE17), 50u);
    EXPECT_GT(Width(s_acJapanese, WIDE17), 50u);
    SetLanguage(0);
}

TEST_F(TrueType, SizesAndLineHeights)
{
    for (const FONT_DEF* p : {BOLD17, REG17, WIDE17})
    {
        EXPECT_EQ(p->u32Height, 17u);
        EXPECT_GT(p->u32Ascender, 17u * 60 / 44 - 1); // line spacing, not the ascent
        EXPECT_GT(p->u32Descender, 0u);
        EXPECT_GT(p->u32MaxWidth, 0u);
        EXPECT_EQ(p->u32InterCharSpacing, 0u);
    }
    EXPECT_EQ(G_FONTS_u32GetHeight(BOLD17), 23u);
    EXPECT_EQ(G_FONTS_u32GetCoreHeight(BOLD17), 23u);
    EXPECT_EQ(G_FONTS_u32GetAscenderHeight(BOLD17), BOLD17->u32Ascender - 23u);
    {
        WideMode wide;
        EXPECT_EQ(G_FONTS_u32GetHeight(WIDE17), 26u);
        EXPECT_EQ(G_STRING_u32GetHeight(WIDE17), 26u);
        EXPECT_EQ(G_FONTS_u32GetCoreHeight(WIDE17), 23u);
    }
    EXPECT_EQ(G_FONTS_u32GetHeight(nullptr) + G_FONTS_u32GetCoreHeight(nullptr) +
                  G_FONTS_u32GetAscenderHeight(nullptr) + G_FONTS_u32GetDescenderHeight(nullptr) +
                  G_FONTS_u32GetMaxWidth(nullptr) + G_FONTS_u32GetInterCharSpacing(nullptr) +
                  G_FONTS_u32GetWidth(nullptr, 'A') + G_STRING_u32GetWidth(nullptr, (const BYTE*)"A"),
              0u);
    // Sizes outside 1..161 select no font.
    EXPECT_EQ(G_TRUETYPE_u32GetWidth("A", 0, 0), 0u);
    EXPECT_EQ(G_TRUETYPE_u32GetWidth("A", 162, 0), 0u);
    EXPECT_EQ(G_TRUETYPE_pFontBySize(161, 1), &myriad_pro_fonts[1][161]);
    EXPECT_EQ(G_TRUETYPE_u32GetWidth("A", 17, 1), Width("A", REG17));
    EXPECT_EQ(G_TRUETYPE_u32GetWidth("A", 17, 7), Width("A", BOLD17));
}

TEST_F(TrueType, GlyphsAdvanceByBitmapWidthPlusGap)
{
    // One glyph: its bitmap width + N/64 + 1; a space adds N/2 and breaks kerning.
    for (U32 n : {17u, 71u})
    {
        SCOPED_TRACE(n);
        const FONT_DEF* pFont = &myriad_pro_fonts[0][n];
        Surface s(300, 150);
        POINT pt = {10, 30};
        G_TRUETYPE_M_vPut(s.bmp, "I", &pt, BLACK, pFont);
        Surface::Ink k = s.Inked();
        EXPECT_EQ(Width("I", pFont), (U32)(k.right - k.left + 1) + n / 64 + 1);
        EXPECT_EQ(Width("A V", pFont), Width("A", pFont) + n / 2 + Width("V", pFont));
    }
    EXPECT_LT(Width("AV", BOLD17), Width("A", BOLD17) + Width("V", BOLD17)); // kerning pulls V in
    EXPECT_EQ(Width("", BOLD17), 0u);
    EXPECT_EQ(Width(nullptr, BOLD17), 0u);
}

TEST_F(TrueType, MeasuredWidthIsThePenAdvanceOfDrawing)
{
    struct
    {
        const char* text;
        const FONT_DEF* font;
        bool wide;
    } cases[] = {{"Start-Up Options", BOLD17, false},
                 {"AVATAR Ty.", REG17, false},
                 {"12\xB0"
                  "C  m",
                  &myriad_pro_fonts[1][44], false},
                 {s_acJapanese, WIDE17, true}};
    for (auto& c : cases)
    {
        SCOPED_TRACE(c.text);
        if (c.wide) SetLanguage(LANGUAGE_JAPANESE);
        Surface s(400, 160);
        POINT pt = {5, 20};
        G_TRUETYPE_M_vPut(s.bmp, c.text, &pt, BLACK, c.font);
        EXPECT_EQ((U32)(pt.x - 5), Width(c.text, c.font));
        EXPECT_GT(s.Inked().count, 0);
        EXPECT_LE(s.Inked().right, pt.x);
        // Two calls with one anchor set the second text right after the first.
        POINT pt2 = {5, 90};
        G_STRING_vPut(s.bmp, BLACK, &pt2, c.font, (const BYTE*)c.text);
        G_STRING_vPut(s.bmp, BLACK, &pt2, c.font, (const BYTE*)c.text);
        EXPECT_EQ((U32)(pt2.x - 5), 2 * Width(c.text, c.font));
        SetLanguage(0);
    }
}

TEST_F(TrueType, JapaneseDrawsGlyphsOfTheWideFace)
{
    WideMode wide;
    // Every character has a glyph: a missing one would measure 0 and draw nothing.
    for (int i = 0; i < 4; i++)
    {
        char acOne[4] = {s_acJapanese[2 * i], s_acJapanese[2 * i + 1], 0, 0};
        EXPECT_GT(Width(acOne, WIDE17), 8u) << i;
    }
    // Different characters, different pictures: no repeated replacement box.
    std::vector<std::vector<COLOR>> pictures;
    for (int i = 0; i < 3; i++)
    {
        Surface s(40, 40);
        char acOne[4] = {s_acJapanese[2 * i], s_acJapanese[2 * i + 1], 0, 0};
        POINT pt = {2, 10};
        G_TRUETYPE_M_vPut(s.bmp, acOne, &pt, BLACK, WIDE17);
        std::vector<COLOR> pic;
        for (S32 y = 0; y < 40; y++)
            pic.insert(pic.end(), s.Row(y), s.Row(y) + 40);
        pictures.push_back(pic);
        EXPECT_GT(s.Inked().count, 30);
    }
    EXPECT_NE(pictures[0], pictures[1]);
    EXPECT_NE(pictures[1], pictures[2]);
    // A Latin-face font given wide text draws it from the wide face of the same size.
    Surface a(120, 40), b(120, 40);
    POINT pa = {2, 10}, pb = {2, 10};
    G_TRUETYPE_M_vPut(a.bmp, s_acJapanese, &pa, BLACK, BOLD17);
    G_TRUETYPE_M_vPut(b.bmp, s_acJapanese, &pb, BLACK, WIDE17);
    EXPECT_EQ(pa.x, pb.x);
    EXPECT_EQ(Width(s_acJapanese, REG17), Width(s_acJapanese, WIDE17));
    for (S32 y = 0; y < 40; y++)
        ASSERT_EQ(std::vector<COLOR>(a.Row(y), a.Row(y) + 120), std::vector<COLOR>(b.Row(y), b.Row(y) + 120))
            << y;
    // Latin text in a wide-text language shows too.
    EXPECT_GT(Width(Start_Up_Options[LANGUAGE_JAPANESE], WIDE17), 50u);

    Surface sheet(400, 110, 0x39C7);
    POINT pt = {10, 70};
    G_STRING_vPut(sheet.bmp, 0xFFFF, &pt, arialuni_size32_font_def_ptr, (const BYTE*)s_acJapanese);
    G_STRING_vPut(sheet.bmp, 0xFFE0, &pt, arialuni_size32_font_def_ptr,
                  (const BYTE*)English[LANGUAGE_JAPANESE]);
    pt = {10, 20};
    G_STRING_vPutWithOutline(sheet.bmp, 0xFFFF, &pt, arialuni_size21_font_def_ptr,
                             (const BYTE*)Start_Up_Options[LANGUAGE_ENGLISH_UNICODE], 0xF800);
    EXPECT_TRUE(GoldenMatches(sheet.bmp, "tests/text/ref", "wide_text"));
}

// A UTF-8 literal as a big-endian UTF-16 UI string (characters of the first plane).
std::string Wide(const char* pcUtf8)
{
    std::string out;
    for (const unsigned char* p = (const unsigned char*)pcUtf8; *p;)
    {
        unsigned u = *p++;
        if (u >= 0xE0)
        {
            u = ((u & 0x0F) << 12) | ((p[0] & 0x3F) << 6) | (p[1] & 0x3F);
            p += 2;
        }
        else if (u >= 0xC0)
            u = ((u & 0x1F) << 6) | (*p++ & 0x3F);
        out += (char)(u >> 8);
        out += (char)(u & 0xFF);
    }
    return out + std::string(2, '\0');
}

// Characters of a UTF-16 text without a glyph in a wide font (spaces excepted).
int MissingGlyphs(const char* pcWide, const FONT_DEF* pFont)
{
    int missing = 0;
    for (const char* p = pcWide; p[0] || p[1]; p += 2)
    {
        const unsigned u = ((unsigned char)p[0] << 8) | (unsigned char)p[1];
        const char acOne[4] = {p[0], p[1], 0, 0};
        if (u != 0x20 && u != 0x3000 && Width(acOne, pFont) == 0) missing++;
    }
    return missing;
}

TEST_F(TrueType, KoreanJapaneseAndChineseHaveEveryGlyph)
{
    struct
    {
        int nLanguage;
        const char* pcUtf8;
    } cases[] = {{LANGUAGE_KOREAN, "항구 입구 경고 수심 웨이포인트 뷁"},
                 {LANGUAGE_JAPANESE, "港の入口 ウェイポイント ひらがな"},
                 {LANGUAGE_CHINESE_SIMPLIFIED, "港口入口 航点 水深警报"},
                 {LANGUAGE_CHINESE_TRADITIONAL, "港口入口 航點 水深警報"}};
    for (auto& c : cases)
    {
        SCOPED_TRACE(c.pcUtf8);
        SetLanguage(c.nLanguage);
        const std::string text = Wide(c.pcUtf8);
        EXPECT_EQ(MissingGlyphs(text.c_str(), WIDE17), 0);
        Surface s(400, 40);
        POINT pt = {2, 10};
        G_STRING_vPut(s.bmp, BLACK, &pt, WIDE17, (const BYTE*)text.c_str());
        EXPECT_GT(s.Inked().count, 100);
    }
    // Every text of the tables in every wide language.
    for (int nLang = LANGUAGE_JAPANESE; nLang < (int)TEXT_LANGUAGE_COUNT; nLang++)
    {
        SetLanguage(nLang);
        for (unsigned i = 0; i < g_u32TextEntryCount; i++)
            EXPECT_EQ(MissingGlyphs(g_aTextEntries[i].ppcText[nLang], WIDE17), 0)
                << g_aTextEntries[i].pcName << " in language " << nLang;
    }
    SetLanguage(0);
}

TEST_F(TrueType, ClippingAndEdges)
{
    Surface s(60, 40);
    s.bmp->s32ClipLeft = 10;
    s.bmp->s32ClipRight = 49;
    POINT pt = {50, 10};
    G_TRUETYPE_M_vPut(s.bmp, "A", &pt, BLACK, BOLD17);
    EXPECT_EQ(pt.x, 50);
    EXPECT_EQ(s.Inked().count, 0);
    pt = {10, 10};
    G_TRUETYPE_M_vPut(s.bmp, "A", &pt, BLACK, BOLD17);
    EXPECT_EQ(pt.x, 10 + (S32)Width("A", BOLD17));
    EXPECT_GT(s.Inked().count, 0);
    pt = {20, 10};
    G_TRUETYPE_M_vPut(s.bmp, "", &pt, BLACK, BOLD17);
    EXPECT_EQ(pt.x, 20);

    // Past the right edge: columns cut, the pen still advances.
    s.Clear();
    pt = {40, 10};
    G_TRUETYPE_M_vPut(s.bmp, "WWWW", &pt, BLACK, BOLD17);
    EXPECT_EQ(pt.x, 40 + (S32)Width("WWWW", BOLD17));
    EXPECT_LE(s.Inked().right, 59);

    // A glyph reaching above the bitmap ends the text at its pen position.
    s.Clear();
    pt = {10, 24};
    G_TRUETYPE_M_vPut(s.bmp, "ab", &pt, BLACK, BOLD17);
    EXPECT_EQ(pt.x, 10 + (S32)Width("a", BOLD17)); // "a" fits below the top, "b" does not
    EXPECT_LE(s.Inked().right, 10 + (S32)Width("a", BOLD17));

    // G_FONTS_vPut with no font or anchor draws nothing and keeps running.
    s.Clear();
    G_FONTS_vPut(s.bmp, BLACK, nullptr, BOLD17, 'A');
    pt = {12, 10};
    G_FONTS_vPut(s.bmp, BLACK, &pt, nullptr, 'A');
    EXPECT_EQ(s.Inked().count, 0);
    G_FONTS_vPut(s.bmp, BLACK, &pt, BOLD17, 'A');
    EXPECT_EQ(pt.x, 12 + (S32)G_FONTS_u32GetWidth(BOLD17, 'A'));
}

TEST_F(TrueType, SizeAddressedCallsKeepTheAnchor)
{
    Surface a(400, 260), b(400, 260);
    POINT pt = {5, 40};
    G_TRUETYPE_vPut(a.bmp, "Hg", &pt, BLACK, 17, 0);
    EXPECT_EQ(pt.x, 5);
    EXPECT_GT(a.Inked().count, 0);

    // Glyphs beyond the small-bitmap cache's 127 pixels still draw.
    a.Clear();
    G_TRUETYPE_vPut(a.bmp, "8", &pt, BLACK, 161, 0);
    EXPECT_GT(a.Inked().top - a.Inked().bottom, 127);
    EXPECT_GT(G_TRUETYPE_u32GetWidth("8", 161, 0), 100u);

    WideMode wide;
    a.Clear();
    const char acW[] = {0, 'H', 0, 'g', 0, 0};
    G_TRUETYPE_vPut(a.bmp, acW, &pt, BLACK, 150, 0);
    G_TRUETYPE_vPut(b.bmp, acW, &pt, BLACK, 130, 0);
    EXPECT_GT(a.Inked().count, 0);
    EXPECT_EQ(a.Inked().count, b.Inked().count);
    EXPECT_EQ(a.Inked().right, b.Inked().right);
}

TEST_F(TrueType, FixedPitchNumbers)
{
    for (U32 style : {0u, 1u})
    {
        U32 f = G_TRUETYPE_u32GetWidth("0", 32, style);
        U32 fs = G_TRUETYPE_u32GetWidth("0", 22, style); // 32 x 0.7
        EXPECT_EQ(G_TRUETYPE_u32GetWidthNumWidthFixed("11", 32, style), 2 * f);
        EXPECT_EQ(G_TRUETYPE_u32GetWidthNumWidthFixed("-8/8", 32, style), 4 * f);
        EXPECT_EQ(G_TRUETYPE_u32GetWidthNumWidthFixed("12.5", 32, style), 2 * f + fs / 2 + fs);
        EXPECT_EQ(G_TRUETYPE_u32GetWidthNumWidthFixed("1x", 32, style),
                  f + G_TRUETYPE_u32GetWidth("x", 32, style));
    }
    // After the point the size is N x 7 / 10 whole: 63 for 90.
    U32 f90 = G_TRUETYPE_u32GetWidth("0", 90, 0), f63 = G_TRUETYPE_u32GetWidth("0", 63, 0);
    ASSERT_NE(f63, G_TRUETYPE_u32GetWidth("0", 62, 0));
    EXPECT_EQ(G_TRUETYPE_u32GetWidthNumWidthFixed("1.0", 90, 0), f90 + f63 / 2 + f63);
    Surface s(200, 60);
    POINT pt = {5, 10};
    G_TRUETYPE_vPutNumWidthFixed(s.bmp, "12.5", &pt, BLACK, 32, 0);
    EXPECT_EQ(pt.x, 5);
    EXPECT_LT(s.Inked().right, 5 + (S32)G_TRUETYPE_u32GetWidthNumWidthFixed("12.5", 32, 0));
}

TEST_F(TrueType, BoldFixedPitchDigitsInWideTextTakeTheBoldPitch)
{
    const U32 bold = G_TRUETYPE_u32GetWidth("0", 32, 0);
    ASSERT_NE(bold, G_TRUETYPE_u32GetWidth("0", 32, 1));
    WideMode wide;
    EXPECT_EQ(G_TRUETYPE_u32GetWidthNumWidthFixed("11", 32, 0), 2 * bold);
    EXPECT_EQ(G_TRUETYPE_u32GetWidthNumWidthFixed("-8/8", 32, 0), 4 * bold);
}

// The text blend, which skips empty runs, fills full ones and blends the rest eight pixels at
// a time, against each pixel's blend worked out plainly: rows of 1 to 17 and 40 pixels whose
// runs of no, full and partial coverage meet at every offset; nothing outside the row moves.
TEST(TrueTypeBlend, CoverageRowsAreEachPixelsPlainBlend)
{
    auto plain = [](COLOR old, COLOR c, U32 a)
    {
        auto ch = [&](U32 shift, U32 mask)
        { return ((a * ((c >> shift) & mask) + (255 - a) * ((old >> shift) & mask)) / 255) << shift; };
        return (COLOR)(ch(11, 0x1F) | ch(5, 0x3F) | ch(0, 0x1F));
    };
    std::vector<S32> lengths;
    for (S32 n = 1; n <= 17; ++n)
        lengths.push_back(n);
    lengths.push_back(40);
    U32 seed = 1;
    auto next = [&]() { return seed = seed * 1103515245u + 12345u, seed >> 16; };
    for (S32 n : lengths)
        for (int pattern = 0; pattern < 24; ++pattern)
        {
            // 0 all empty, 1 all full, then runs of empty, full and partial coverage of random
            // lengths, or single random coverages.
            std::vector<U8> cov((size_t)n);
            for (S32 i = 0; i < n;)
            {
                const U32 kind = pattern < 2 ? (U32)pattern : next() % 4, len = 1 + next() % 9;
                for (U32 k = 0; k < len && i < n; ++k, ++i)
                    cov[(size_t)i] = kind == 0 ? 0 : kind == 1 ? 255 : (U8)(1 + next() % 254);
            }
            const COLOR colour = (COLOR)next();
            std::vector<COLOR> got((size_t)n + 4), want;
            for (COLOR& px : got)
                px = (COLOR)next();
            want = got;
            for (S32 i = 0; i < n; ++i)
                want[(size_t)i + 2] = plain(want[(size_t)i + 2], colour, cov[(size_t)i]);
            G_TRUETYPE_vBlendCoverage(got.data() + 2, cov.data(), n, colour);
            ASSERT_EQ(got, want) << n << " pixels, pattern " << pattern;
        }
}

TEST_F(TrueType, TextDrawnAgainComesFromTheCaches)
{
    // Run also with GLIBC_TUNABLES=glibc.malloc.perturb=85 (test text.glyph_cache_perturbed).
    const char acLine[] = "Harbour Entrance 1234567890 ABCDEF";
    ASSERT_EQ(std::strlen(acLine), 34u);
    Surface s(400, 40);
    for (const FONT_DEF* pFont : {BOLD17, REG17, myriad_pro_bold_size32_font_def_ptr})
    {
        POINT pt = {2, 10};
        G_TRUETYPE_M_vPut(s.bmp, acLine, &pt, BLACK, pFont);
        const U32 u32Before = G_TRUETYPE_u32FreeTypeAllocations();
        for (int i = 0; i < 3; i++)
        {
            pt = {2, 10};
            G_TRUETYPE_M_vPut(s.bmp, acLine, &pt, BLACK, pFont);
            (void)Width(acLine, pFont);
        }
        EXPECT_EQ(G_TRUETYPE_u32FreeTypeAllocations(), u32Before) << pFont->u32Height;
    }
}

// A text measured and then drawn reuses its layout: its glyphs stay good even when the text
// alone is more than the glyph cache holds (62 large glyphs, the first 40 or so on the
// surface; the same text with trailing spaces is too long to be kept and is drawn glyph by
// glyph as it is laid out, giving the same pixels), and the same bytes in another size are
// laid out anew.
TEST_F(TrueType, ReusedLayoutDrawsAsAFreshOne)
{
    const std::string text = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    const FONT_DEF* pLarge = G_TRUETYPE_pFontBySize(90, TTF_STYLE_REGULAR);
    ASSERT_NE(pLarge, nullptr);
    Surface kept(3000, 130), fresh(3000, 130);
    POINT pt = {2, 30};
    const U32 width = Width(text.c_str(), pLarge);
    G_TRUETYPE_M_vPut(kept.bmp, text.c_str(), &pt, BLACK, pLarge);
    EXPECT_EQ((U32)pt.x, 2 + width); // laid out whole
    pt = {2, 30};
    G_TRUETYPE_M_vPut(fresh.bmp, (text + std::string(10, ' ')).c_str(), &pt, BLACK, pLarge);
    EXPECT_EQ((U32)pt.x, 2 + width + 10 * 45); // a space advances by half the size
    ASSERT_GT(kept.Inked().count, 0);
    for (S32 y = 0; y < 130; y++)
        ASSERT_EQ(0, std::memcmp(kept.Row(y), fresh.Row(y), 3000 * sizeof(U16))) << "row " << y;

    (void)Width("Harbour", REG17);
    Surface s(300, 60);
    pt = {0, 15};
    G_TRUETYPE_M_vPut(s.bmp, "Harbour", &pt, BLACK, myriad_pro_bold_size32_font_def_ptr);
    EXPECT_EQ((U32)pt.x, Width("Harbour", myriad_pro_bold_size32_font_def_ptr));
    EXPECT_NE(Width("Harbour", REG17), Width("Harbour", myriad_pro_bold_size32_font_def_ptr));
}

TEST_F(TrueType, FontSetFollowsTheLanguageAndAsciiModeStaysInItsThread)
{
    // 0x80 is no character in the first 8-bit set and Č in the second.
    EXPECT_EQ(Width("\x80", BOLD17), 0u);
    (void)H_DATABASE_bUpdateValueU32(FCID("SLNG"), LANGUAGE_BULGARIAN, P_HIGHEST);
    LANGUAGE_vSelectFontSet();
    EXPECT_GT(Width("\x80", BOLD17), 0u);
    (void)H_DATABASE_bUpdateValueU32(FCID("SLNG"), LANGUAGE_JAPANESE, P_HIGHEST);
    LANGUAGE_vSelectFontSet(); // wide text: the 8-bit set stays
    EXPECT_GT(Width("\x80", BOLD17), 0u);

    // The upper half of the second set is Cyrillic; as plain character codes it is Latin-1.
    auto widths = []
    {
        std::vector<U32> v;
        for (int c = 0xC0; c <= 0xFF; c++)
        {
            char ac[2] = {(char)c, 0};
            v.push_back(Width(ac, BOLD17));
        }
        return v;
    };
    const std::vector<U32> cyrillic = widths();
    std::vector<U32> latin;
    std::thread other(
        [&]
        {
            G_TRUETYPE_vSetASCIIMode(TRUE);
            latin = widths(); // left on when the thread ends
        });
    other.join();
    EXPECT_NE(latin, cyrillic);
    EXPECT_EQ(widths(), cyrillic);
    G_TRUETYPE_vSetASCIIMode(TRUE);
    EXPECT_EQ(widths(), latin);
    G_TRUETYPE_vSetASCIIMode(FALSE);
}

TEST_F(TrueType, WaypointSymbolPrefixAndOutline)
{
    WideMode wide;
    const char* pcAnchor = Wypt_Anchor[LANGUAGE_JAPANESE];
    const BYTE abOnly[] = {0xFD, 0xD1, 0, 0};
    EXPECT_EQ(G_STRING_u32GetWidth(WIDE17, abOnly), Width(pcAnchor, WIDE17));
    const BYTE abWithName[] = {0xFD, 0xD1, 0, 'x', 0, 0};
    const char acX[] = {0, 'x', 0, 0};
    EXPECT_EQ(G_STRING_u32GetWidth(WIDE17, abWithName), Width(pcAnchor, WIDE17) + Width(acX, WIDE17));
    // The language changed and the text form has not followed yet: the name is still taken
    // in the form the text is drawn in (English, UTF-16), not read as UTF-16 from 8-bit text.
    (void)H_DATABASE_bUpdateValueU32(FCID("SLNG"), LANGUAGE_GERMAN, P_HIGHEST);
    EXPECT_EQ(G_STRING_u32GetWidth(WIDE17, abOnly), Width(Wypt_Anchor[LANGUAGE_ENGLISH_UNICODE], WIDE17));
    (void)H_DATABASE_bUpdateValueU32(FCID("SLNG"), LANGUAGE_JAPANESE, P_HIGHEST);
    const BYTE abNoSymbol[] = {0xFD, 0x00, 0, 'x', 0, 0}; // k = 48
    EXPECT_EQ(G_STRING_u32GetWidth(WIDE17, abNoSymbol), Width(acX, WIDE17));

    Surface s(300, 40);
    POINT pt = {5, 10};
    G_STRING_vPut(s.bmp, BLACK, &pt, WIDE17, abOnly);
    EXPECT_EQ(pt.x, 5 + (S32)Width(pcAnchor, WIDE17));

    Surface plain(300, 40), outlined(300, 40);
    POINT a = {5, 10}, b = {5, 10};
    G_STRING_vPut(plain.bmp, BLACK, &a, WIDE17, abWithName);
    G_STRING_vPutWithOutline(outlined.bmp, BLACK, &b, WIDE17, abWithName, 0xF800);
    EXPECT_EQ(a.x, b.x);
    EXPECT_GT(outlined.Inked().count, plain.Inked().count);
}

// One layout gives every prefix's width as measuring that prefix alone does: kerned pairs,
// spaces, bytes without a glyph, the waypoint-symbol prefix, and counts past the text's end.
TEST_F(TrueType, PrefixWidthsAreTheWidthsOfTheTextEndedThere)
{
    struct Case
    {
        const char* name;
        std::vector<char> text; // its terminator included
        bool bWide;
        U32 u32Chars;
    };
    auto wide = [](std::initializer_list<U16> units)
    {
        std::vector<char> v;
        for (U16 u : units)
            v.push_back((char)(u >> 8)), v.push_back((char)(u & 0xFF));
        v.push_back(0), v.push_back(0);
        return v;
    };
    const char acKerned[] = "AVAWAY To.\x01W  Ty";
    // n copies of a text (its terminator dropped), then a wide terminator.
    auto longer = [](std::vector<char> v, int n)
    {
        while (!v.empty() && v.back() == 0)
            v.pop_back();
        std::vector<char> out;
        for (int k = 0; k < n; k++)
            out.insert(out.end(), v.begin(), v.end());
        out.push_back(0), out.push_back(0);
        return out;
    };
    const std::vector<Case> cases = {
        {"kerned 8-bit", std::vector<char>(acKerned, acKerned + sizeof acKerned), false, 16},
        {"past the end", {'T', 'o', 'W', 0}, false, 7},
        {"empty", {0, 0}, false, 3},
        {"wide", wide({0x65E5, 0x0020, 0x0041, 0x0056, 0x3000, 0x30A2, 0x0054, 0x006F}), true, 8},
        {"symbol and name", wide({0xFDD1, 0x0041, 0x0056, 0x0041}), true, 6},
        {"symbol only", wide({0xFDD1}), true, 3},
        {"no such symbol", wide({0xFD00, 0x0078, 0x0079}), true, 3},
        // Letters met again, past the length of a kept layout, with kerned pairs and glyphs of
        // two faces between them.
        {"long 8-bit", longer(std::vector<char>(acKerned, acKerned + sizeof acKerned - 1), 5), false, 80},
        {"long wide",
         longer(wide({0x65E5, 0x0041, 0x0056, 0xFDD1, 0x0041, 0x0057, 0x30A2, 0x0054, 0x006F}), 5), true, 45},
    };
    for (const Case& c : cases)
    {
        SetLanguage(c.bWide ? LANGUAGE_JAPANESE : LANGUAGE_ENGLISH);
        const FONT_DEF* pFont = c.bWide ? WIDE17 : BOLD17;
        const U32 unit = c.bWide ? 2 : 1;
        std::vector<U32> widths(c.u32Chars + 1, 12345);
        G_STRING_vGetPrefixWidths(pFont, reinterpret_cast<const BYTE*>(c.text.data()), c.u32Chars,
                                  widths.data());
        const U32 u32Len = U_WSTRING_u32w_strlen(c.text.data(), c.bWide);
        for (U32 k = 0; k <= c.u32Chars; k++)
        {
            std::vector<char> copy(c.text.begin(), c.text.begin() + std::min(k * unit, u32Len));
            copy.insert(copy.end(), 2, 0);
            EXPECT_EQ(widths[k], G_STRING_u32GetWidth(pFont, reinterpret_cast<const BYTE*>(copy.data())))
                << c.name << ", " << k << " characters";
        }
    }
    SetLanguage(LANGUAGE_ENGLISH);
    U32 au32Widths[3] = {7, 7, 7};
    G_STRING_vGetPrefixWidths(BOLD17, nullptr, 2, au32Widths);
    EXPECT_EQ(au32Widths[0] + au32Widths[1] + au32Widths[2], 0u);
}
} // namespace

namespace
{
TEST_F(TrueType, RotatedLabels)
{
    const POINT origin = {0, 0};
    Surface plain(200, 120), turned(200, 120);
    POINT pt = {40, 40};
    G_TRUETYPE_M_vPut(plain.bmp, "Buoy", &pt, BLACK, BOLD17);
    const POINT anchor = {40, 40};
    G_TRUETYPE_M_vPutRotated(turned.bmp, "Buoy", &anchor, BLACK, BOLD17, &origin, 0.0);
    Surface::Ink a = plain.Inked(), b = turned.Inked();
    EXPECT_GT(b.count, 0);
    EXPECT_NEAR(a.left, b.left, 1);
    EXPECT_NEAR(a.right, b.right, 1);
    EXPECT_NEAR(a.bottom, b.bottom, 1);
    EXPECT_NEAR(a.top, b.top, 1);

    turned.Clear();
    G_TRUETYPE_vPutRotated(turned.bmp, "Buoy", &anchor, &origin, 3.14159265358979 / 2, BLACK, 17, 0);
    b = turned.Inked();
    EXPECT_GT(b.top - b.bottom, 2 * (b.right - b.left)); // reads upwards
    EXPECT_GE(b.bottom, 40 - 1);

    // Depth 12.5: "12", then "5" in the decimal font 6 pixels lower, no point.
    Surface whole(200, 120), integer(200, 120);
    const FONT_DEF* pDec = myriad_pro_bold_size12_font_def_ptr;
    vDrawRotateDepth(whole.bmp, "12.5", &anchor, BLACK, BOLD17, pDec, &origin, 0.0, 0, 0, FALSE, 0);
    vDrawRotateText(integer.bmp, "12", &anchor, BLACK, BOLD17, &origin, 0.0, 0, 0, FALSE, 0);
    Surface::Ink w = whole.Inked(), i = integer.Inked();
    EXPECT_EQ(w.left, i.left);
    EXPECT_NEAR(w.bottom, i.bottom - 6, 1);
    EXPECT_NEAR(w.right, i.right + (S32)Width("5", pDec) + 1, 2);

    // Outline and background add pixels around the same text.
    Surface outlined(200, 120), boxed(200, 120);
    vDrawRotateText(outlined.bmp, "12", &anchor, BLACK, BOLD17, &origin, 0.0, 1, 0xF800, FALSE, 0);
    vDrawRotateText(boxed.bmp, "12", &anchor, BLACK, BOLD17, &origin, 0.0, 0, 0, TRUE, 0x07E0);
    EXPECT_GT(outlined.Inked().count, i.count);
    EXPECT_GE(boxed.Inked().count, (S32)(Width("12", BOLD17) + 4) * 17);

    Surface sheet(300, 160, 0x8DDF);
    const POINT aLine = {20, 20}, aDepth = {150, 110}, aBox = {180, 40};
    vDrawRotateText(sheet.bmp, "Harbour", &aLine, BLACK, BOLD17, &origin, 0.6, 1, 0xFFFF, FALSE, 0);
    vDrawRotateDepth(sheet.bmp, "12.5", &aDepth, BLACK, BOLD17, pDec, &origin, 0.0, 0, 0, FALSE, 0);
    vDrawRotateText(sheet.bmp, "Pier", &aBox, BLACK, REG17, &origin, -0.3, 0, 0, TRUE, 0xFFE0);
    EXPECT_TRUE(GoldenMatches(sheet.bmp, "tests/text/ref", "rotated_labels"));

    // Larger than the largest block (about 35 wide glyphs at size 133): skipped, not fatal.
    Surface big(800, 480);
    const POINT aBig = {10, 200};
    vDrawRotateText(big.bmp, "Harbour Entrance", &aBig, BLACK, myriad_pro_bold_size133_font_def_ptr, &origin,
                    0.1, 1, 0xFFFF, TRUE, 0xFFE0);
    EXPECT_EQ(big.Inked().count, 0);
    vDrawRotateText(big.bmp, "Harbour", &aBig, BLACK, myriad_pro_bold_size44_font_def_ptr, &origin, 0.1, 1,
                    0xFFFF, TRUE, 0xFFE0);
    EXPECT_GT(big.Inked().count, 0);
}

// A turned label only writes what can show: inside a narrow clip, or on a narrower bitmap,
// it leaves the pixels the whole label leaves there, and none elsewhere.
TEST_F(TrueType, RotatedLabelsCutByTheClipAreTheWholeLabelsCut)
{
    struct Case
    {
        const char* text;
        const FONT_DEF* font;
        POINT anchor;
        double angle;
        int outline;
        bool back;
    } const cases[] = {
        {"Harbour Entrance North", BOLD17, {-30, 20}, 0.0, 1, true},
        {"Harbour Entrance North", BOLD17, {10, 70}, 0.35, 1, false},
        {"Pier 12 Fuel Dock", REG17, {100, -5}, -1.2, 0, true},
        {"Anchorage", myriad_pro_bold_size44_font_def_ptr, {60, 40}, 2.5, 1, true},
        {"West Channel Marker", BOLD17, {90, 80}, 3.1, 1, false},
        {"23.75", BOLD17, {5, 5}, 0.8, 0, false},
    };
    struct Clip
    {
        S32 left, bottom, right, top;
    } const clips[] = {{20, 15, 59, 44}, {0, 0, 11, 89}, {70, 60, 119, 89}, {33, 2, 34, 3}};
    const POINT centre = {25, 8};
    const FONT_DEF* pDec = myriad_pro_bold_size12_font_def_ptr;
    auto draw = [&](BITMAP* b, const Case& k)
    {
        if (std::strchr(k.text, '.'))
            vDrawRotateDepth(b, k.text, &k.anchor, BLACK, k.font, pDec, &centre, k.angle, k.outline, 0xF800,
                             k.back, 0x07E0);
        else
            vDrawRotateText(b, k.text, &k.anchor, BLACK, k.font, &centre, k.angle, k.outline, 0xF800, k.back,
                            0x07E0);
    };
    for (const Case& k : cases)
    {
        Surface whole(120, 90, 0x8DDF);
        draw(whole.bmp, k);
        ASSERT_GT(whole.Inked().count, 0) << k.text;
        for (const Clip& c : clips)
        {
            Surface cut(120, 90, 0x8DDF);
            cut.bmp->s32ClipLeft = c.left, cut.bmp->s32ClipBottom = c.bottom;
            cut.bmp->s32ClipRight = c.right, cut.bmp->s32ClipTop = c.top;
            draw(cut.bmp, k);
            for (S32 y = 0; y < 90; y++)
                for (S32 x = 0; x < 120; x++)
                {
                    const bool in = x >= c.left && x <= c.right && y >= c.bottom && y <= c.top;
                    ASSERT_EQ(cut.At(x, y), in ? whole.At(x, y) : cut.background)
                        << k.text << " at (" << x << ", " << y << "), clip from (" << c.left << ", "
                        << c.bottom << ")";
                }
        }
        Surface narrow(47, 90, 0x8DDF);
        draw(narrow.bmp, k);
        for (S32 y = 0; y < 90; y++)
            for (S32 x = 0; x < 47; x++)
                ASSERT_EQ(narrow.At(x, y), whole.At(x, y)) << k.text << " at (" << x << ", " << y << ")";
    }
}
} // namespace
