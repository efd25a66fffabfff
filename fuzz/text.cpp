// Text from outside (card file names, chart object texts, waypoint names) drawn and widened
// with any bytes, in both text forms. The first byte picks the language (8-bit or wide) and
// the font size; the second the drawing (modulo 3: plain and outlined text, a turned label,
// or fixed-pitch numbers, from a column the rest of the byte gives, and a turned depth); the
// text follows, ended by three zero bytes, so that it ends inside the buffer read as 8-bit
// text and read as UTF-16 alike. Every input widens, narrows and fills templates.
#include "graphics/g_buffers.h"
#include "graphics/g_string.h"
#include "graphics/g_truetype.h"
#include "graphics/u_fonts.h"
#include "graphics/u_wstring.h"
#include "system/datadict.h"
#include "system/h_database.h"
#include "fuzz/support/fuzz_services.h"
#include <cstdint>
#include <cstring>
#include <vector>

static BITMAP* s_pBmp = nullptr;
static BITMAP* s_pLabelBmp = nullptr;

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    FuzzServicesOnce();
    H_DATABASE_vInit();
    (void)G_TRUETYPE_bInit();
    // Narrow: a text of a few glyphs runs past its right edge, so a draw still lays out the
    // whole text and cuts it there, over half the pixels of 320.
    s_pBmp = G_BUFFERS_pCreateBitmap(160, 120, nullptr, nullptr);
    // The rotated labels are turned onto a bitmap of their own: a label turns every pixel of
    // the bitmap it covers, so the bitmap's size is that work. 64 lines keep the glyphs of every
    // size drawn here (a glyph whose top bearing reaches the height drops the rest of a label).
    s_pLabelBmp = G_BUFFERS_pCreateBitmap(80, 64, nullptr, nullptr);
    return 0;
}

static void prvLanguage(U32 u32Lang)
{
    (void)H_DATABASE_bUpdateValueU32(FCID("SLNG"), u32Lang, P_HIGHEST);
    U_WSTRING_vUpdateCurrentLanguage();
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2 || size > 512) return 0;
    const bool bWide = data[0] & 1;
    const U32 u32Size = (data[0] >> 1) % 40 + 1;
    prvLanguage(bWide ? 22 + (data[0] >> 6) % 5 : (data[0] >> 6) % 22);
    // One drawing an input: each costs as much as all the rest of the input.
    const int drawing = data[1] % 3;
    std::vector<char> text(data + 2, data + size);
    text.insert(text.end(), 3, 0);
    const char* pc = text.data();
    const BYTE* pb = reinterpret_cast<const BYTE*>(pc);
    const FONT_DEF* pFont = G_TRUETYPE_pFontBySize(u32Size, data[0] >> 7);

    // Measuring and drawing in the current form.
    const size_t n8 = std::strlen(pc);
    const POINT c = {160, 60}, at = {2, 32};
    if (drawing == 0)
    {
        (void)G_STRING_u32GetWidth(pFont, pb);
        POINT pt = {(S32)(data[0] % 16) - 4, 30};
        G_STRING_vPut(s_pBmp, 0x0000, &pt, pFont, pb);
        pt = {10, 60};
        G_STRING_vPutWithOutline(s_pBmp, 0xFFFF, &pt, pFont, pb, 0xF800);
        pt = {2, 90};
        G_TRUETYPE_vPut(s_pBmp, pc, &pt, 0x07E0, u32Size, 0);
    }
    else if (drawing == 1 && n8 < 64)
        vDrawRotateText(s_pLabelBmp, pc, &at, 0, pFont, &c, 0.3, 1, 0xFFFF, TRUE, 0x8410);
    else if (n8 < 64)
    {
        // From any column: the numbers also start past either edge.
        POINT pt = {(S32)(data[1] / 3) * 2 - 10, 90};
        G_TRUETYPE_vPutNumWidthFixed(s_pBmp, pc, &pt, 0x001F, u32Size, 1);
        vDrawRotateDepth(s_pLabelBmp, pc, &at, 0, pFont, myriad_pro_bold_size12_font_def_ptr, &c, -0.2, 0, 0,
                         FALSE, 0);
    }

    // Widening, narrowing and templates into buffers as large as the rules need.
    const U32 wlen = U_WSTRING_u32w_strlen(pc, TRUE);
    std::vector<char> out(2 * text.size() + 8);
    U_WSTRING_vNarrow2Unicode(out.data(), pc, 0);
    U_WSTRING_vAscii2Unicode(out.data(), pc, (U32)out.size(), FALSE);
    U_WSTRING_vAscii2Unicode(out.data(), pc, 0, TRUE);
    U_WSTRING_vUnicode2Ascii(out.data(), pc, (U32)out.size(), TRUE);
    U_WSTRING_vw_strncpy(out.data(), pc, 0, FALSE);
    std::vector<char> inPlace(text);
    inPlace.resize(2 * text.size() + 2, 0);
    U_WSTRING_vReplaceNarrowWithWide(inPlace.data(), (U32)inPlace.size());
    (void)U_WSTRING_pw_strchr(pc, '#');
    (void)U_WSTRING_s32w_strncmp(pc, out.data(), 0);
    char* apArgs[3] = {text.data(), text.data() + n8 / 2,
                       const_cast<char*>("0\xB0"
                                         "C")};
    std::vector<char> filled(4 * text.size() + 64);
    U_WSTRING_vReplaceCrossHatchWithNString(pc, filled.data(), (U32)filled.size(), apArgs, 3, data[0] & 2,
                                            data[0] & 4);
    char* apWide[1] = {text.data()};
    U_WSTRING_vReplaceCrossHatchWithWString(pc, filled.data(), (U32)filled.size(), apWide, 1, FALSE,
                                            data[0] & 4);
    (void)wlen;
    return 0;
}
