#include "ui/u_dialog.h"
#include "graphics/color.h"
#include "graphics/g_box.h"
#include "graphics/g_line.h"
#include "graphics/g_string.h"
#include "graphics/u_fonts.h"
#include "graphics/u_wstring.h"
#include "info/t_info.h"
#include "system/language.h"
#include <cstring>

namespace
{
constexpr COLOR WHITE = 0xFFFF;

COLOR prvColor(U32 index)
{
    return gCOLOR_pcolColorTable[index];
}

void prvHLine(BITMAP* b, S32 x, S32 y, S32 w, U32 colorIndex)
{
    if (w <= 0) return;
    POINT a = {x, y}, e = {x + w - 1, y};
    G_LINE_vDraw(b, prvColor(colorIndex), &a, &e);
}

void prvVLine(BITMAP* b, S32 x, S32 y, S32 h, U32 colorIndex)
{
    if (h <= 0) return;
    POINT a = {x, y}, e = {x, y + h - 1};
    G_LINE_vDraw(b, prvColor(colorIndex), &a, &e);
}

void prvOutline(BITMAP* b, S32 x, S32 y, S32 w, S32 h, U32 colorIndex)
{
    if (w <= 0 || h <= 0) return;
    POINT a = {x, y};
    G_BOX_vDraw(b, prvColor(colorIndex), &a, (U32)w, (U32)h);
}

void prvFill(BITMAP* b, S32 x, S32 y, S32 w, S32 h, U32 colorIndex)
{
    if (w <= 0 || h <= 0) return;
    POINT a = {x, y};
    G_BOX_vDrawFilled(b, prvColor(colorIndex), &a, (U32)w, (U32)h);
}

const FONT_DEF* prvBold(bool b19)
{
    if (U_WSTRING_bIsUnicodeLanguage())
        return b19 ? arialuni_size19_font_def_ptr : arialuni_size17_font_def_ptr;
    return b19 ? myriad_pro_bold_size19_font_def_ptr : myriad_pro_bold_size17_font_def_ptr;
}

struct SPAN
{
    size_t start, len;
    U32 width;
};

// Words of an 8-bit text: a run of spaces, then a run of other characters.
U16 prvWrapNarrow(const char* s, const FONT_DEF* f, U32 limit, SPAN* out)
{
    U16 n = 0;
    size_t p = 0;
    while (s[p] && n < U_DIALOG_MAX_LINES)
    {
        SPAN line = {p, 0, 0};
        for (;;)
        {
            const size_t w0 = p + line.len;
            if (!s[w0]) break;
            size_t k = w0;
            U32 ww = 0;
            bool cut = false, inWord = false;
            while (s[k] && !(s[k] == ' ' && inWord))
            {
                inWord = inWord || s[k] != ' ';
                const U32 cw = G_FONTS_u32GetWidth(f, (BYTE)s[k]);
                if (ww + cw > limit)
                {
                    // A word wider than the line is cut one character short of what fits.
                    const size_t fit = k - w0;
                    line.len += fit > 1 ? fit - 1 : 1;
                    line.width += limit;
                    cut = true;
                    break;
                }
                ww += cw;
                ++k;
            }
            if (cut) break;
            if (ww == limit)
            {
                line.len = k - p;
                line.width += ww;
                break;
            }
            if (line.width > 0 && line.width + ww > limit)
            {
                out[n] = line;
                p = w0;
                while (s[p] == ' ')
                    ++p;
                goto next;
            }
            line.len = k - p;
            line.width += ww;
            if (line.len >= 2 && s[p + line.len - 2] == '\\' && s[p + line.len - 1] == 'n')
            {
                line.width -= G_FONTS_u32GetWidth(f, '\\') + G_FONTS_u32GetWidth(f, 'n');
                line.len -= 2;
                out[n++] = line;
                p += line.len + 2;
                goto done;
            }
        }
        out[n] = line;
        p += line.len;
    next:
        ++n;
    done:;
    }
    return n;
}

U32 prvUnitWidth(const FONT_DEF* f, const char* unit)
{
    const char buf[4] = {unit[0], unit[1], 0, 0};
    return G_STRING_u32GetWidth(f, reinterpret_cast<const BYTE*>(buf));
}
} // namespace

U16 U_DIALOG_u16ExtractTextIntoLines(const char* pChar, LINEOFTEXT* pLines, const FONT_DEF* pFont,
                                     const U16 u16WidthInPixels, BOOLEAN bLeftJustifyIndent)
{
    if (!pChar || !pLines) return 0;
    SPAN spans[U_DIALOG_MAX_LINES];
    U16 n = 0;
    const int lang = nCurrentLanguage();
    if (!U_WSTRING_bIsUnicodeLanguage())
    {
        n = prvWrapNarrow(pChar, pFont, u16WidthInPixels, spans);
        for (U16 i = 0; i < n; ++i)
            spans[i].width = spans[i].width > 0 ? spans[i].width - 1 : 0;
    }
    else if (lang == LANGUAGE_ENGLISH_UNICODE)
    {
        // Measured in a narrowed copy; the slices are taken in the UTF-16 text.
        char narrow[512];
        U_WSTRING_vUnicode2Ascii(narrow, pChar, sizeof narrow, TRUE);
        n = prvWrapNarrow(narrow, pFont, u16WidthInPixels, spans);
        for (U16 i = 0; i < n; ++i)
        {
            spans[i].start *= 2;
            spans[i].len *= 2;
            spans[i].width = spans[i].width > 1 ? spans[i].width - 2 : 0;
        }
    }
    else
    {
        size_t p = 0;
        while ((pChar[p] || pChar[p + 1]) && n < U_DIALOG_MAX_LINES)
        {
            SPAN line = {p, 0, 0};
            while (pChar[p] || pChar[p + 1])
            {
                const U32 cw = prvUnitWidth(pFont, pChar + p);
                if (line.width > 0 && line.width + cw > u16WidthInPixels) break;
                line.width += cw;
                line.len += 2;
                p += 2;
            }
            line.width = line.width > 1 ? line.width - 2 : 0;
            spans[n++] = line;
        }
    }
    for (U16 i = 0; i < n; ++i)
    {
        pLines[i].pcStartOfText = pChar + spans[i].start;
        pLines[i].u8NumberOfCharsInLine = (U8)(spans[i].len > 255 ? 255 : spans[i].len);
        pLines[i].u16WidthOfLine = (U16)spans[i].width;
        pLines[i].bIndent = i > 0 && bLeftJustifyIndent;
    }
    return n;
}

void U_DIALOG_vDrawBorderAndTitle(BITMAP* b, POINT* pptAnchor, const BYTE* sTemp, JUSTIFICATION eTitle, int W,
                                  int H, int nMessageHeight, BOOLEAN bTrailer)
{
    const S32 x = pptAnchor->x, y = pptAnchor->y;
    prvOutline(b, x, y, W, H, 32);
    prvVLine(b, x + 1, y + 1, H - 2, 240);
    prvHLine(b, x + 1, y + H - 2, W - 2, 240);
    prvHLine(b, x + 2, y + 1, W - 3, 242);
    prvVLine(b, x + W - 2, y + 1, H - 3, 242);
    for (int i = 0; i < 3; ++i)
        prvOutline(b, x + 2 + i, y + 2 + i, W - 4 - 2 * i, H - 4 - 2 * i, 241);
    prvVLine(b, x + 5, y + 5, H - 10, 242);
    prvHLine(b, x + 5, y + H - 6, W - 10, 242);
    prvHLine(b, x + 6, y + 5, W - 11, 240);
    prvVLine(b, x + W - 6, y + 5, H - 11, 240);
    prvOutline(b, x + 6, y + 6, W - 12, H - 12, 32);
    prvVLine(b, x + 7, y + 7, H - 14, 236);
    prvHLine(b, x + 7, y + H - 8, W - 14, 236);
    prvHLine(b, x + 8, y + 7, W - 15, 239);
    prvVLine(b, x + W - 8, y + 7, H - 15, 239);
    if (sTemp)
    {
        prvFill(b, x + 8, y + H - 44, W - 16, 36, 238);
        prvHLine(b, x + 8, y + H - 45, W - 16, 239);
        prvHLine(b, x + 7, y + H - 46, W - 14, 32);
        prvHLine(b, x + 7, y + H - 47, W - 14, 236);
        const FONT_DEF* f = prvBold(true);
        const S32 tw = (S32)G_STRING_u32GetWidth(f, sTemp);
        S32 tx = eTitle == JUSTIFICATION_LEFT    ? x + 18
                 : eTitle == JUSTIFICATION_RIGHT ? x + W - tw - 18
                                                 : x + (W - tw) / 2;
        POINT t = {tx, y + H - 34};
        G_STRING_vPut(b, WHITE, &t, f, sTemp);
    }
    if (!bTrailer)
        prvFill(b, x + 8, y + 8, W - 16, nMessageHeight, 237);
    else
    {
        prvFill(b, x + 8, y + 44, W - 16, nMessageHeight + 3, 237);
        prvFill(b, x + 7, y + 8, W - 15, 36, 238);
        prvHLine(b, x + 7, y + 43, W - 15, 32);
        prvHLine(b, x + 7, y + 42, W - 15, 236);
        prvHLine(b, x + 7, y + 8, W - 15, 239);
    }
}

void U_DIALOG_vDrawGenericDialog(BITMAP* b, const char* pTitle, LINEOFTEXT* pLines, U32 u32MessageBoxWidth,
                                 const FONT_DEF* pFont, const char* pLeftString, const char* pRightString,
                                 JUSTIFICATION eText, JUSTIFICATION eBox, BOOLEAN NoOption, BOOLEAN YesOption,
                                 U16 n, BOOLEAN bTrailer, U32 u32WidthOverride, U32 u32ExtraLeftMargin,
                                 U32 u32HeightOverride)
{
    S32 M = 0, t = 0;
    if (NoOption || YesOption)
    {
        const S32 needed = 34 * n + 40;
        if (u32HeightOverride)
        {
            M = (S32)u32HeightOverride;
            t = (M - needed) / 2 + 14;
        }
        else if (n < 2)
            M = 80, t = 22;
        else
            M = needed, t = 14;
    }
    else if (n == 1)
        M = 112, t = 40;
    else if (n == 2)
        M = 112, t = 21;
    else if (n == 0)
        M = 80, t = 30;
    else
        M = 34 * n + 49, t = 30;
    const S32 H = M + 16 + (pTitle ? 39 : 0) + (bTrailer ? 39 : 0);
    const S32 W = (S32)(u32WidthOverride ? u32WidthOverride : u32MessageBoxWidth);
    S32 X0 = (S32)T_INFO_u32XOrigin();
    const S32 bw = b->pixels_wide, bh = b->pixels_high;
    S32 y;
    switch (eBox)
    {
    case JUSTIFICATION_TOP:
        y = bh - H;
        break;
    case JUSTIFICATION_BOTTOM:
        y = 0;
        break;
    case JUSTIFICATION_SCREEN_CENTER:
        y = (bh - H) / 2;
        X0 = 0;
        break;
    case JUSTIFICATION_BT_SCAN_SPECIAL:
        y = bh - H - 40;
        break;
    default:
        y = (bh - H) / 2;
        break;
    }
    const S32 x = X0 + (bw - X0 - W) / 2;
    POINT anchor = {x, y};
    U_DIALOG_vDrawBorderAndTitle(b, &anchor, reinterpret_cast<const BYTE*>(pTitle), JUSTIFICATION_CENTER, W,
                                 H, M, bTrailer);
    const S32 R = (S32)u32MessageBoxWidth - 47;
    const bool wide = U_WSTRING_bIsUnicodeLanguage() != FALSE;
    for (U16 i = 0; i < n && pLines; ++i)
    {
        const LINEOFTEXT& L = pLines[i];
        if (L.u8NumberOfCharsInLine == 0 || L.u16WidthOfLine == 0) continue;
        S32 lx = eText == JUSTIFICATION_RIGHT    ? x + R - L.u16WidthOfLine
                 : eText == JUSTIFICATION_CENTER ? x + 47 + (R - 47 - L.u16WidthOfLine) / 2
                                                 : x + 47 + (S32)u32ExtraLeftMargin;
        if (lx < 0) lx = 0;
        char line[260] = {};
        memcpy(line, L.pcStartOfText, L.u8NumberOfCharsInLine);
        (void)wide; // the buffer is zeroed: both text forms are ended
        POINT p = {lx, y + M - t - 15 - 34 * i};
        G_STRING_vPut(b, WHITE, &p, pFont, reinterpret_cast<const BYTE*>(line));
    }
    const FONT_DEF* f17 = prvBold(false);
    if (NoOption && pLeftString)
    {
        POINT p = {x + 42, y + 15};
        G_STRING_vPut(b, WHITE, &p, f17, reinterpret_cast<const BYTE*>(pLeftString));
    }
    if (YesOption && pRightString)
    {
        const S32 w = (S32)G_STRING_u32GetWidth(f17, reinterpret_cast<const BYTE*>(pRightString));
        POINT p = {x + (S32)u32MessageBoxWidth - 42 - w, y + 15};
        G_STRING_vPut(b, WHITE, &p, f17, reinterpret_cast<const BYTE*>(pRightString));
    }
}

void U_DIALOG_vDrawDialog(BITMAP* b, const char* pString, const FONT_DEF* pFont, const ICON*, const ICON*,
                          JUSTIFICATION TextJustification, JUSTIFICATION BoxJustification)
{
    LINEOFTEXT lines[U_DIALOG_MAX_LINES];
    U16 n = 0;
    U32 box = 94;
    if (pString && !U_WSTRING_bIsStringNull(pString))
    {
        const U32 w = G_STRING_u32GetWidth(pFont, reinterpret_cast<const BYTE*>(pString));
        U32 wrap = w <= 481 ? w : 326;
        box = wrap + 94;
        n = U_DIALOG_u16ExtractTextIntoLines(pString, lines, pFont, (U16)wrap, FALSE);
        if (n >= 12)
        {
            wrap += 250;
            box += 250;
            n = U_DIALOG_u16ExtractTextIntoLines(pString, lines, pFont, (U16)wrap, FALSE);
        }
    }
    U_DIALOG_vDrawGenericDialog(b, nullptr, lines, box, pFont, nullptr, nullptr, TextJustification,
                                BoxJustification, FALSE, FALSE, n, FALSE, 0, 0, 0);
}

void U_DIALOG_vDrawDialogGenericNotification(BITMAP* b, const char* pString)
{
    if (!pString) return;
    const FONT_DEF* f = prvBold(false);
    const S32 X0 = (S32)T_INFO_u32XOrigin();
    const S32 area = b->pixels_wide - X0;
    LINEOFTEXT lines[U_DIALOG_MAX_LINES];
    const U16 n =
        U_DIALOG_u16ExtractTextIntoLines(pString, lines, f, (U16)(area > 30 ? area - 30 : 1), FALSE);
    const S32 h = n <= 1 ? 34 : 34 * n + 12;
    prvFill(b, X0, 0, area, h, 237);
    prvHLine(b, X0, h - 1, area, 236);
    prvHLine(b, X0, h - 2, area, 236);
    prvVLine(b, X0, 0, h, 236);
    prvVLine(b, X0 + area - 1, 0, h, 238);
    prvHLine(b, X0, 0, area, 32);
    for (U16 i = 0; i < n; ++i)
    {
        char line[260] = {};
        memcpy(line, lines[i].pcStartOfText, lines[i].u8NumberOfCharsInLine);
        POINT p = {X0 + (area - lines[i].u16WidthOfLine) / 2, (n == 1 ? 8 : 34 * n - 23) - 34 * i};
        G_STRING_vPut(b, WHITE, &p, f, reinterpret_cast<const BYTE*>(line));
    }
}
