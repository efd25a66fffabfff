// Dialog and message drawing into a layer's bitmap, called by draw functions on the view task's
// thread.
#include "ui/u_dialog.h"
#include "graphics/color.h"
#include "graphics/g_box.h"
#include "graphics/g_line.h"
#include "graphics/g_string.h"
#include "graphics/u_fonts.h"
#include "graphics/u_wstring.h"
#include "graphics/g_icons.h"
#include "info/t_info.h"
#include "nav/t_nav.h"
#include "lsvc/error.h"
#include "system/language.h"
#include <algorithm>
#include <cstdio>
#include <cstring>

namespace
{
// A colour value handed straight to the draw calls, unlike the table indexes that prvHLine,
// prvFill and the other box helpers take.
constexpr COLOR WHITE = 0xFFFF;

// The index is not checked against the table size; the callers here pass fixed indexes from 32 to
// 242.
COLOR prvColor(U32 index)
{
    return gCOLOR_pcolColorTable[index];
}

// The width counts pixels while G_LINE_vDraw gets its end point inclusive, hence the minus one: x
// 10 with w 5 runs from 10 to 14. Zero or negative widths draw nothing, so a very small box does
// not give reversed lines.
void prvHLine(BITMAP* b, S32 x, S32 y, S32 w, U32 colorIndex)
{
    if (w <= 0) return;
    POINT a = {x, y}, e = {x + w - 1, y};
    G_LINE_vDraw(b, prvColor(colorIndex), &a, &e);
}

// Runs upwards from y, since y grows towards the top of the bitmap throughout this code.
void prvVLine(BITMAP* b, S32 x, S32 y, S32 h, U32 colorIndex)
{
    if (h <= 0) return;
    POINT a = {x, y}, e = {x, y + h - 1};
    G_LINE_vDraw(b, prvColor(colorIndex), &a, &e);
}

// The sizes are checked before the casts, because a negative one would turn into a huge unsigned
// value.
void prvOutline(BITMAP* b, S32 x, S32 y, S32 w, S32 h, U32 colorIndex)
{
    if (w <= 0 || h <= 0) return;
    POINT a = {x, y};
    G_BOX_vDraw(b, prvColor(colorIndex), &a, (U32)w, (U32)h);
}

// (x, y) is the lower left corner; the same size check as in prvOutline guards the casts.
void prvFill(BITMAP* b, S32 x, S32 y, S32 w, S32 h, U32 colorIndex)
{
    if (w <= 0 || h <= 0) return;
    POINT a = {x, y};
    G_BOX_vDrawFilled(b, prvColor(colorIndex), &a, (U32)w, (U32)h);
}

// The language decides the face, so text must be measured and drawn with the same pointer, fetched
// under the same language.
const FONT_DEF* prvBold(bool b19)
{
    if (U_WSTRING_bIsUnicodeLanguage())
        return b19 ? arialuni_size19_font_def_ptr : arialuni_size17_font_def_ptr;
    return b19 ? myriad_pro_bold_size19_font_def_ptr : myriad_pro_bold_size17_font_def_ptr;
}

// One line found by the wrapping: start and length in bytes from the beginning of the text, width
// in pixels.
struct SPAN
{
    size_t start, len;
    U32 width;
};

// Words of an 8-bit text: a run of spaces, then a run of other characters.
U16 prvWrapNarrow(const char* s, const FONT_DEF* f, U32 limit, SPAN* out)
{
    // Greedy wrap: whole words join the line while they fit. With 10-pixel characters and a limit
    // of 100, "hello world" measures 50 for "hello" and 60 for " world", so the line ends at 50
    // and the next starts at the "w". Text beyond U_DIALOG_MAX_LINES lines is dropped.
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
            // Leading spaces belong to the word that follows them; only a space after a letter
            // ends it.
            while (s[k] && !(s[k] == ' ' && inWord))
            {
                inWord = inWord || s[k] != ' ';
                const U32 cw = G_FONTS_u32GetWidth(f, (BYTE)s[k]);
                if (ww + cw > limit)
                {
                    // A word wider than the line is cut one character short of what fits.
                    const size_t fit = k - w0;
                    // At least one character is taken, or the outer loop would never advance. With
                    // 10-pixel characters and a limit of 50, an eight-letter word fits five, so
                    // four are taken and the other four start the next line. The width is still
                    // booked as the full limit, so the line aligns as a full one.
                    line.len += fit > 1 ? fit - 1 : 1;
                    line.width += limit;
                    cut = true;
                    break;
                }
                ww += cw;
                ++k;
            }
            if (cut) break;
            // A word exactly as wide as the limit ends the line at once, as nothing more can
            // follow it.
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
                // The spaces before the moved word are skipped, so the new line starts with its
                // first letter.
                while (s[p] == ' ')
                    ++p;
                goto next;
            }
            line.len = k - p;
            line.width += ww;
            // A backslash and an "n", as two characters at the end of a word, force a line break.
            // Both are taken out of the length and width but still stepped over: a word of four
            // letters plus the mark has length 6, is stored as 4, and p moves on by 6. A mark on
            // its own gives an empty line, which keeps its row when drawn.
            if (line.len >= 2 && s[p + line.len - 2] == '\\' && s[p + line.len - 1] == 'n')
            {
                line.width -= G_FONTS_u32GetWidth(f, '\\') + G_FONTS_u32GetWidth(f, 'n');
                line.len -= 2;
                out[n++] = line;
                p += line.len + 2;
                // The count has already gone up above, so this jumps past the increment at "next".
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

// Copies one two-byte character in front of two zero bytes, so that the measuring stops after it.
U32 prvUnitWidth(const FONT_DEF* f, const char* unit)
{
    const char buf[4] = {unit[0], unit[1], 0, 0};
    return G_STRING_u32GetWidth(f, reinterpret_cast<const BYTE*>(buf));
}
} // namespace

// Fills pLines, which must have room for U_DIALOG_MAX_LINES entries, and returns the number used.
// The entries point into pChar and copy nothing, so the text must outlive them. 8-bit text and
// Unicode English break between words, other Unicode text between any two characters.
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
        // The stored width is one pixel less than the sum; the test keeps the unsigned value from
        // wrapping below zero.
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
            // Each narrow character stands for two bytes of the real text, so a slice at 6 with
            // length 5 becomes one at byte 12 with length 10.
            spans[i].start *= 2;
            spans[i].len *= 2;
            spans[i].width = spans[i].width > 1 ? spans[i].width - 2 : 0;
        }
    }
    else
    {
        size_t p = 0;
        // Only a pair of zero bytes ends this text, since one byte of a character may be zero by
        // itself.
        while ((pChar[p] || pChar[p + 1]) && n < U_DIALOG_MAX_LINES)
        {
            SPAN line = {p, 0, 0};
            while (pChar[p] || pChar[p + 1])
            {
                const U32 cw = prvUnitWidth(pFont, pChar + p);
                // The width test lets the first character in even when it is wider than the limit,
                // so every line advances. With 17-pixel characters and a limit of 100, five make
                // 85 and a sixth would make 102, so the line closes with five and a stored width
                // of 83.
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
        // Bytes, not characters, cut to what a U8 holds; prvPutLine sizes its buffer by this
        // limit.
        pLines[i].u8NumberOfCharsInLine = (U8)(spans[i].len > 255 ? 255 : spans[i].len);
        pLines[i].u16WidthOfLine = (U16)spans[i].width;
        // Only continuation lines are marked; the first line of a text is not indented.
        pLines[i].bIndent = i > 0 && bLeftJustifyIndent;
    }
    return n;
}

// The anchor is the lower left corner. Eight pixels of frame surround the inside on each side; a
// title and a trailer each take 39 more. H must therefore be the value prvBoxHeight gives for
// nMessageHeight, or the bands and the message area leave gaps or overlap.
void U_DIALOG_vDrawBorderAndTitle(BITMAP* b, POINT* pptAnchor, const BYTE* sTemp, JUSTIFICATION eTitle, int W,
                                  int H, int nMessageHeight, BOOLEAN bTrailer)
{
    const S32 x = pptAnchor->x, y = pptAnchor->y;
    prvOutline(b, x, y, W, H, 32);
    prvVLine(b, x + 1, y + 1, H - 2, 240);
    prvHLine(b, x + 1, y + H - 2, W - 2, 240);
    prvHLine(b, x + 2, y + 1, W - 3, 242);
    prvVLine(b, x + W - 2, y + 1, H - 3, 242);
    // Three nested one-pixel outlines make a solid band: with W 420 they are 416, 414 and 412
    // wide.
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
        // The title band is 36 high, with three separating lines below it, which makes the 39
        // pixels. With a message height of 112 and no trailer H is 167: the band starts at 123,
        // the lines lie at 122, 121 and 120, and the message fills 8 to 119.
        prvFill(b, x + 8, y + H - 44, W - 16, 36, 238);
        prvHLine(b, x + 8, y + H - 45, W - 16, 239);
        prvHLine(b, x + 7, y + H - 46, W - 14, 32);
        prvHLine(b, x + 7, y + H - 47, W - 14, 236);
        const FONT_DEF* f = prvBold(true);
        const S32 tw = (S32)G_STRING_u32GetWidth(f, sTemp);
        // Left and right titles keep 18 pixels from the edge; any other justification centres.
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
        // The trailer band covers 36 of its 39 pixels, so the message fill starts at 44 and is 3
        // higher to meet the title lines or the upper frame.
        prvFill(b, x + 8, y + 44, W - 16, nMessageHeight + 3, 237);
        prvFill(b, x + 7, y + 8, W - 15, 36, 238);
        // Drawn after the band, because these lines lie on its top two rows and its lowest one.
        prvHLine(b, x + 7, y + 43, W - 15, 32);
        prvHLine(b, x + 7, y + 42, W - 15, 236);
        prvHLine(b, x + 7, y + 8, W - 15, 239);
    }
}

// Gives the widest word in pixels, not in characters. It reads single bytes and stops at the first
// zero, so it suits 8-bit text only. Null or all-space text gives 0.
U32 U_DIALOG_u32GetMaxWordLength(const char* pString, const FONT_DEF* pFont)
{
    U32 best = 0;
    if (!pString) return 0;
    for (const char* p = pString; *p;)
    {
        while (*p == ' ')
            ++p;
        U32 w = 0;
        for (; *p && *p != ' '; ++p)
            w += G_FONTS_u32GetWidth(pFont, (BYTE)*p);
        if (w > best) best = w;
    }
    return best;
}

namespace
{
constexpr S32 LINE_PITCH = 34;
// Kept on both sides of the text, which is where the 94 between box and wrap widths comes from:
// 326 + 94 = 420.
constexpr S32 TEXT_MARGIN = 47;

// The last pop-up box drawn (the text-message pop-up sets the flag while it draws).
BOOLEAN s_bIsPopupBox = FALSE;
// Stays FALSE until the first pop-up has been drawn, so that U_DIALOG_bGetPopupBox does not hand
// out the zero box.
BOOLEAN s_bPopupDrawn = FALSE;
POINT s_ptPopupBox = {0, 0};
U32 s_u32PopupBoxHeight = 0;

const BYTE* prvBytes(const char* s)
{
    return reinterpret_cast<const BYTE*>(s);
}

// A null text counts as 0 wide, so a missing label needs no test in the callers.
S32 prvWidth(const FONT_DEF* f, const char* s)
{
    return s ? (S32)G_STRING_u32GetWidth(f, prvBytes(s)) : 0;
}

void prvPut(BITMAP* b, COLOR c, S32 x, S32 y, const FONT_DEF* f, const char* s)
{
    POINT p = {x, y};
    G_STRING_vPut(b, c, &p, f, prvBytes(s));
}

void prvIcon(BITMAP* b, const ICON* icon, S32 x, S32 y)
{
    POINT p = {x, y};
    G_ICON_vPut(b, icon, &p);
}

// One wrapped line drawn from a copy ended after its bytes (zeroed: both text forms end).
void prvPutLine(BITMAP* b, COLOR c, const LINEOFTEXT& L, S32 x, S32 y, const FONT_DEF* f)
{
    // The byte count is at most 255, so at least five zero bytes remain after the copy, enough for
    // a two-byte end mark.
    char line[260] = {};
    memcpy(line, L.pcStartOfText, L.u8NumberOfCharsInLine);
    prvPut(b, c, x, y, f, line);
}

bool prvHasText(const char* s)
{
    return s && !U_WSTRING_bIsStringNull(s);
}

// An 8-bit literal in the current text form.
void prvLocalText(char* out, size_t size, const char* narrow)
{
    U_WSTRING_vNarrow2Unicode(out, narrow, (U32)size);
}

// Bottom of a box of height H by its box justification.
S32 prvBoxY(const BITMAP* b, JUSTIFICATION eBox, S32 H)
{
    // y counts from the bottom. A box 167 high on a bitmap 480 high goes to 313 for the top, 0 for
    // the bottom, 273 for the special case and 156 when centred.
    const S32 bh = b->pixels_high;
    switch (eBox)
    {
    case JUSTIFICATION_TOP:
        return bh - H;
    case JUSTIFICATION_BOTTOM:
        return 0;
    case JUSTIFICATION_BT_SCAN_SPECIAL:
        return bh - H - 40;
    default:
        return (bh - H) / 2;
    }
}

// Left of a box of width W centred in the area right of the data boxes (the whole bitmap
// for JUSTIFICATION_SCREEN_CENTER).
S32 prvBoxX(const BITMAP* b, JUSTIFICATION eBox, S32 W)
{
    // With the origin at 200 on a bitmap 800 wide, a 420 box goes to 200 + (600 - 420) / 2 = 290;
    // centred on the whole screen it goes to 190.
    const S32 X0 = eBox == JUSTIFICATION_SCREEN_CENTER ? 0 : (S32)T_INFO_u32XOrigin();
    return X0 + (b->pixels_wide - X0 - W) / 2;
}

// The generic rule for the message height M and the top margin t of n lines.
void prvMessageHeight(bool choice, U16 n, U32 heightOverride, S32* M, S32* t)
{
    if (choice)
    {
        // Three lines with choices need 34 * 3 + 40 = 142 pixels and a top margin of 14. An
        // override of 200 splits the spare 58, giving a margin of 43. The override counts only in
        // this branch; a box without choices ignores it.
        const S32 needed = LINE_PITCH * n + 40;
        if (heightOverride)
            *M = (S32)heightOverride, *t = (*M - needed) / 2 + 14;
        else if (n < 2)
            *M = 80, *t = 22;
        else
            *M = needed, *t = 14;
    }
    else if (n == 1)
        *M = 112, *t = 40;
    else if (n == 2)
        *M = 112, *t = 21;
    else if (n == 0)
        *M = 80, *t = 30;
    else
        *M = LINE_PITCH * n + 49, *t = 30;
}

S32 prvBoxHeight(S32 M, const char* pTitle, BOOLEAN bTrailer)
{
    // The 16 is the frame, eight pixels below and eight above; the 39s match the bands drawn by
    // U_DIALOG_vDrawBorderAndTitle.
    return M + 16 + (pTitle ? 39 : 0) + (bTrailer ? 39 : 0);
}

void prvFrame(BITMAP* b, S32 x, S32 y, const char* pTitle, S32 W, S32 H, S32 M, BOOLEAN bTrailer)
{
    POINT anchor = {x, y};
    U_DIALOG_vDrawBorderAndTitle(b, &anchor, prvBytes(pTitle), JUSTIFICATION_CENTER, W, H, M, bTrailer);
    // Only a box drawn while the pop-up flag is up is remembered, so other dialogs leave the
    // stored place alone.
    if (s_bIsPopupBox)
    {
        s_ptPopupBox = anchor;
        s_u32PopupBoxHeight = (U32)H;
        s_bPopupDrawn = TRUE;
    }
}

// x of a line in the text area from x + 47 to x + R.
S32 prvLineX(JUSTIFICATION eText, S32 x, S32 R, const LINEOFTEXT& L, U32 extraLeft)
{
    const S32 lx = eText == JUSTIFICATION_RIGHT ? x + R - L.u16WidthOfLine
                   : eText == JUSTIFICATION_CENTER
                       ? x + TEXT_MARGIN + (R - TEXT_MARGIN - L.u16WidthOfLine) / 2
                       : x + TEXT_MARGIN + (S32)extraLeft;
    return lx < 0 ? 0 : lx;
}

// Lines 34 pixels apart, the first baseline at top.
void prvLines(BITMAP* b, const LINEOFTEXT* lines, U16 n, S32 x, S32 R, S32 top, const FONT_DEF* f,
              JUSTIFICATION eText, U32 extraLeft)
{
    for (U16 i = 0; i < n && lines; ++i)
    {
        const LINEOFTEXT& L = lines[i];
        // An empty line is not drawn but still uses up its row, since the row comes from i. Blank
        // spacer lines depend on this.
        if (L.u8NumberOfCharsInLine == 0 || L.u16WidthOfLine == 0) continue;
        prvPutLine(b, WHITE, L, prvLineX(eText, x, R, L, extraLeft), top - LINE_PITCH * i, f);
    }
}

// The choice arrows and labels along the bottom of a box; the label icons (pane dialogs)
// sit between arrow and label.
void prvChoices(BITMAP* b, S32 x, S32 y, S32 W, BOOLEAN NoOption, BOOLEAN YesOption, const char* pLeft,
                const char* pRight, const ICON* pLeftIcon = nullptr, const ICON* pRightIcon = nullptr)
{
    const FONT_DEF* f17 = prvBold(false);
    if (NoOption)
    {
        prvIcon(b, &JQ_Tavix_Action_Arrow_Left, x + 10, y + 7);
        const S32 iw = (S32)G_ICON_u32GetWidth(pLeftIcon);
        if (pLeftIcon) prvIcon(b, pLeftIcon, x + 42, y + 13);
        if (pLeft) prvPut(b, WHITE, x + 42 + iw, y + 15, f17, pLeft);
    }
    if (YesOption)
    {
        const S32 aw = (S32)G_ICON_u32GetWidth(&JQ_Tavix_Action_Arrow);
        prvIcon(b, &JQ_Tavix_Action_Arrow, x + W - aw - 10, y + 7);
        // The right label ends here and is placed backwards by its own width. With x 0 and W 320
        // that is 278; a 20-pixel label icon moves it to 253.
        S32 end = x + W - 42;
        if (pRightIcon)
        {
            const S32 iw = (S32)G_ICON_u32GetWidth(pRightIcon);
            prvIcon(b, pRightIcon, x + W - aw - iw - 15, y + 13);
            end -= iw + 5;
        }
        if (pRight) prvPut(b, WHITE, end - prvWidth(f17, pRight), y + 15, f17, pRight);
    }
}

// Wrap and box widths of the entry points that size themselves to an untitled text: the
// text's own width up to `fit`, else `wrapWide`; 12 lines or more add 250.
U16 prvWrapToText(const char* s, const FONT_DEF* f, LINEOFTEXT* lines, U32 fit, U32 wrapWide, U32* box)
{
    *box = 94;
    // Without text the box stays at its two margins and no line is written.
    if (!prvHasText(s)) return 0;
    const U32 w = (U32)prvWidth(f, s);
    // With fit 481 and wrapWide 326, a text 300 wide keeps 300 and a box of 394, while one of 700
    // wraps at 326 in a box of 420.
    U32 wrap = w <= fit ? w : wrapWide;
    *box = wrap + 94;
    U16 n = U_DIALOG_u16ExtractTextIntoLines(s, lines, f, (U16)wrap, FALSE);
    // The second pass starts over and overwrites the lines of the first, at the wider measure: 326
    // becomes 576 and the box 670.
    if (n >= 12)
    {
        wrap += 250;
        *box += 250;
        n = U_DIALOG_u16ExtractTextIntoLines(s, lines, f, (U16)wrap, FALSE);
    }
    return n;
}

// Wraps a text into the free part of a shared table; the lines added.
U16 prvWrapMore(const char* s, LINEOFTEXT* lines, U16 used, const FONT_DEF* f, U32 wrap, BOOLEAN indent)
{
    if (!prvHasText(s) || used >= U_DIALOG_MAX_LINES) return 0;
    // The wrapping always writes from entry 0 and may fill a whole table, so it works on a
    // separate one; only what fits in the free part is then copied behind the used lines.
    LINEOFTEXT more[U_DIALOG_MAX_LINES];
    U16 n = U_DIALOG_u16ExtractTextIntoLines(s, more, f, (U16)wrap, indent);
    if (n > U_DIALOG_MAX_LINES - used) n = (U16)(U_DIALOG_MAX_LINES - used);
    memcpy(lines + used, more, n * sizeof(LINEOFTEXT));
    return n;
}

// Compares font pointers, so it knows just the two regular size-14 faces.
bool prvIsSize14(const FONT_DEF* f)
{
    return f == myriad_pro_size14_font_def_ptr || f == arialuni_size14_font_def_ptr;
}

const FONT_DEF* prvRegular14()
{
    return U_WSTRING_bIsUnicodeLanguage() ? arialuni_size14_font_def_ptr : myriad_pro_size14_font_def_ptr;
}
} // namespace

// Draws lines that are already wrapped: height first, since the place of the box depends on it,
// then the frame, then text and choices on top. The lines should have been wrapped at
// u32MessageBoxWidth less 94 to stay within the margins.
void U_DIALOG_vDrawGenericDialog(BITMAP* b, const char* pTitle, LINEOFTEXT* pLines, U32 u32MessageBoxWidth,
                                 const FONT_DEF* pFont, const char* pLeftString, const char* pRightString,
                                 JUSTIFICATION eText, JUSTIFICATION eBox, BOOLEAN NoOption, BOOLEAN YesOption,
                                 U16 n, BOOLEAN bTrailer, U32 u32WidthOverride, U32 u32ExtraLeftMargin,
                                 U32 u32HeightOverride)
{
    if (!b) return;
    S32 M, t;
    prvMessageHeight(NoOption || YesOption, n, u32HeightOverride, &M, &t);
    const S32 H = prvBoxHeight(M, pTitle, bTrailer);
    // The override sets the width of the frame and its centring; text and choices are still laid
    // out over u32MessageBoxWidth.
    const S32 W = (S32)(u32WidthOverride ? u32WidthOverride : u32MessageBoxWidth);
    const S32 x = prvBoxX(b, eBox, W), y = prvBoxY(b, eBox, H);
    prvFrame(b, x, y, pTitle, W, H, M, bTrailer);
    prvLines(b, pLines, n, x, (S32)u32MessageBoxWidth - TEXT_MARGIN, y + M - t - 15, pFont, eText,
             u32ExtraLeftMargin);
    prvChoices(b, x, y, (S32)u32MessageBoxWidth, NoOption, YesOption, pLeftString, pRightString);
}

void U_DIALOG_vDrawGenericDialogWithImage(BITMAP* b, const char* pTitle, LINEOFTEXT* pLines,
                                          U32 u32MessageBoxWidth, const FONT_DEF* pFont,
                                          const char* pLeftString, const char* pRightString,
                                          JUSTIFICATION eText, JUSTIFICATION eBox, BOOLEAN NoOption,
                                          BOOLEAN YesOption, U16 n, BOOLEAN bTrailer, U32 u32WidthOverride,
                                          const ICON* pIcon)
{
    if (!b) return;
    const bool choice = NoOption || YesOption;
    const bool small = prvIsSize14(pFont);
    // Line height and gap add up to 34 for the larger faces, the usual pitch, and to 27 for size
    // 14.
    const S32 lh = small ? 19 : 23, gap = small ? 8 : 11;
    // The height of the text block, with gaps only between lines: three larger lines give 2 * 11 +
    // 3 * 23 = 91.
    const S32 c = n ? (n - 1) * gap + n * lh : 0;
    S32 M, t;
    prvMessageHeight(choice, n, 0, &M, &t);
    if (choice)
    {
        // Replaces the generic margin and height, which assume a pitch of 34. For the larger faces
        // the results agree: three lines give 91 + 51 = 142 here as well.
        t = n > 1 ? 14 : small ? 16 : 22;
        M = c < 29 ? 80 : c + 51;
    }
    else if (n > 2)
    {
        t = 14;
        M = c < 52 ? 112 : c + 60;
    }
    const S32 ph = (S32)G_ICON_u32GetHeight(pIcon);
    // The room for the picture is added to the message height; as the text is measured down from
    // the top, it opens up below the lines.
    if (pIcon) M += ph + 37;
    const S32 H = prvBoxHeight(M, pTitle, bTrailer);
    const S32 W = (S32)(u32WidthOverride ? u32WidthOverride : u32MessageBoxWidth);
    const S32 x = prvBoxX(b, eBox, W), y = prvBoxY(b, eBox, H);
    prvFrame(b, x, y, pTitle, W, H, M, bTrailer);
    const S32 R = (S32)u32MessageBoxWidth - TEXT_MARGIN;
    // The Unicode literal holds three two-byte spaces, zero byte first, and its last written zero
    // forms the end mark together with the one the compiler adds. Both forms therefore measure
    // three spaces.
    const S32 indent = prvWidth(pFont, U_WSTRING_bIsUnicodeLanguage() ? "\0 \0 \0 \0" : "   ");
    for (U16 i = 0; i < n && pLines; ++i)
    {
        const LINEOFTEXT& L = pLines[i];
        if (L.u8NumberOfCharsInLine == 0 || L.u16WidthOfLine == 0) continue;
        const S32 lx = prvLineX(eText, x, R, L, 0) + (L.bIndent ? indent : 0);
        // For the first line with height 23 this is y + M - t - 15, the same baseline as in
        // U_DIALOG_vDrawGenericDialog; each further line goes down by lh + gap.
        prvPutLine(b, WHITE, L, lx, y + M - t + 8 - (i + 1) * lh - i * gap, pFont);
    }
    // The picture sits 15 pixels higher when choices are shown, to clear the arrows and labels
    // below it.
    if (pIcon) prvIcon(b, pIcon, x + (W - (S32)G_ICON_u32GetWidth(pIcon)) / 2, y + (choice ? 59 : 44));
    prvChoices(b, x, y, (S32)u32MessageBoxWidth, NoOption, YesOption, pLeftString, pRightString);
}

void U_DIALOG_vDrawDialogWithConfirm(BITMAP* b, const char* pTitle, const char* pString,
                                     const FONT_DEF* pFont, const char* pLeftString, const char* pRightString,
                                     JUSTIFICATION eText, JUSTIFICATION eBox, BOOLEAN NoOption,
                                     BOOLEAN YesOption, BOOLEAN bTrailer, U32 u32WidthOverride)
{
    LINEOFTEXT lines[U_DIALOG_MAX_LINES];
    U16 n = 0;
    U32 box = 420;
    // Only an untitled box shrinks or grows to its text. A titled one keeps 420, or 670 with a
    // wrap of 576 once the text needs 12 lines or more.
    if (!pTitle)
        n = prvWrapToText(pString, pFont, lines, 481, 326, &box);
    else if (prvHasText(pString))
    {
        n = U_DIALOG_u16ExtractTextIntoLines(pString, lines, pFont, 326, FALSE);
        if (n > 11)
        {
            box = 670;
            n = U_DIALOG_u16ExtractTextIntoLines(pString, lines, pFont, 576, FALSE);
        }
    }
    U_DIALOG_vDrawGenericDialog(b, pTitle, lines, box, pFont, pLeftString, pRightString, eText, eBox,
                                NoOption, YesOption, n, bTrailer, u32WidthOverride, 0, 0);
}

void U_DIALOG_vDrawDialog(BITMAP* b, const char* pString, const FONT_DEF* pFont, const ICON*, const ICON*,
                          JUSTIFICATION TextJustification, JUSTIFICATION BoxJustification)
{
    U_DIALOG_vDrawDialogWithConfirm(b, nullptr, pString, pFont, nullptr, nullptr, TextJustification,
                                    BoxJustification, FALSE, FALSE, FALSE, 0);
}

void U_DIALOG_vDraw2SentenceDialogWithConfirm(BITMAP* b, const char* pTitle, const char* pString,
                                              const char* pString2, const FONT_DEF* pFont,
                                              const char* pLeftString, const char* pRightString,
                                              JUSTIFICATION eText, JUSTIFICATION eBox, BOOLEAN NoOption,
                                              BOOLEAN YesOption)
{
    LINEOFTEXT lines[U_DIALOG_MAX_LINES];
    U16 n = prvWrapMore(pString, lines, 0, pFont, 326, FALSE);
    // Wrapped separately so that the second sentence starts on its own line; passing n keeps both
    // within the one table.
    n += prvWrapMore(pString2, lines, n, pFont, 326, FALSE);
    U_DIALOG_vDrawGenericDialog(b, pTitle, lines, 420, pFont, pLeftString, pRightString, eText, eBox,
                                NoOption, YesOption, n, FALSE, 0, 0, 0);
}

void U_DIALOG_vDrawTwoInstructionDialogWithIconAndConfirm(BITMAP* b, const char* pTitle, const ICON* pIcon,
                                                          const char* pString1, const char* pString2,
                                                          const FONT_DEF* pFont, const char* pLeftString,
                                                          const char* pRightString, JUSTIFICATION eText,
                                                          JUSTIFICATION eBox, BOOLEAN NoOption,
                                                          BOOLEAN YesOption, U32 u32Width, U32 u32Height)
{
    if (!b) return;
    const U32 iw = G_ICON_u32GetWidth(pIcon);
    // The icon takes its width out of the text area: 500 less an icon of 60 and the margins leaves
    // 346. The test comes first because the unsigned subtraction would wrap to a huge width in a
    // box that is too narrow.
    const U32 wrap = u32Width > iw + 94 ? u32Width - iw - 94 : 1;
    LINEOFTEXT lines[U_DIALOG_MAX_LINES];
    U16 n = prvWrapMore(pString1, lines, 0, pFont, wrap, FALSE);
    // A blank row between the two instructions. It counts towards the box height, but prvLines
    // draws nothing for it.
    if (n < U_DIALOG_MAX_LINES) lines[n++] = LINEOFTEXT{"", 0, 0, FALSE};
    n += prvWrapMore(pString2, lines, n, pFont, wrap, FALSE);
    // The icon width goes in as the extra left margin, which moves left-aligned text clear of the
    // icon.
    U_DIALOG_vDrawGenericDialog(b, pTitle, lines, u32Width, pFont, pLeftString, pRightString, eText, eBox,
                                NoOption, YesOption, n, FALSE, 0, iw, u32Height);
    // Drawn after the box, which would otherwise cover it. The place is worked out for a box
    // centred on the whole bitmap, as JUSTIFICATION_SCREEN_CENTER puts it.
    if (pIcon)
        prvIcon(b, pIcon, (b->pixels_wide - (S32)u32Width) / 2 + 8,
                (b->pixels_high - (S32)G_ICON_u32GetHeight(pIcon)) / 2);
}

void U_DIALOG_vDrawDialogWithFixedImage(BITMAP* b, const char* pTitle, const char** pString,
                                        U32 u32NumberOfInputLines, const FONT_DEF* pFont,
                                        const char* pLeftString, const char* pRightString,
                                        JUSTIFICATION eText, JUSTIFICATION eBox, BOOLEAN NoOption,
                                        BOOLEAN YesOption, BOOLEAN bTrailer, U32 u32WidthOverride,
                                        const ICON* pIcon)
{
    U32 box = 420;
    // The box widens for a picture that would not fit between the margins.
    if (pIcon && G_ICON_u32GetWidth(pIcon) + 94 > box) box = G_ICON_u32GetWidth(pIcon) + 94;
    // With left-aligned text, the continuation lines of each input text are set in, so the texts
    // can be told apart.
    const BOOLEAN indent = eText == JUSTIFICATION_LEFT;
    LINEOFTEXT lines[U_DIALOG_MAX_LINES];
    auto wrapAll = [&](const FONT_DEF* f, U32 wrap)
    {
        U16 n = 0;
        for (U32 i = 0; pString && i < u32NumberOfInputLines; ++i)
            n += prvWrapMore(pString[i], lines, n, f, wrap, indent);
        return n;
    };
    U16 n = wrapAll(pFont, box - 94);
    // More than three lines are wrapped again in the size-14 face, in a box 200 wider. The new
    // wrap is box + 200 - 94, hence the 106: a box of 420 goes to 620 and the wrap from 326 to
    // 526.
    if (n > 3)
    {
        pFont = prvRegular14();
        n = wrapAll(pFont, box + 106);
        box += 200;
    }
    U_DIALOG_vDrawGenericDialogWithImage(b, pTitle, lines, box, pFont, pLeftString, pRightString, eText, eBox,
                                         NoOption, YesOption, n, bTrailer,
                                         u32WidthOverride ? u32WidthOverride : box, pIcon);
}

namespace
{
// The pane dialogs: lines already wrapped into a box W wide.
void prvDrawLocal(BITMAP* b, const char* pTitle, const LINEOFTEXT* lines, U16 n, S32 W, const FONT_DEF* pFont,
                  const char* pLeft, const char* pRight, JUSTIFICATION eText, JUSTIFICATION eBox,
                  BOOLEAN NoOption, BOOLEAN YesOption, BOOLEAN bTrailer, S32 clipLeft, S32 clipRight,
                  const ICON* pStatementIcon, const ICON* pLeftIcon, const ICON* pRightIcon)
{
    if (!b) return;
    const bool choice = NoOption || YesOption;
    const bool both = pLeftIcon && pRightIcon;
    // A statement icon without text takes the room of two lines.
    const U16 rows = n == 0 && pStatementIcon ? 2 : n;
    S32 M, t;
    prvMessageHeight(choice, rows, 0, &M, &t);
    // Two rows give 34 + 74 = 108, as in the generic rule; with icons on both choices one more row
    // is added, giving 142. The minimum of 80 covers one row or none.
    if (choice)
        M = std::max<S32>(80, LINE_PITCH * (both ? rows : rows - 1) + 74);
    else if (rows > 0)
        M = std::max<S32>(112, M + (both ? LINE_PITCH : 0));
    const S32 H = prvBoxHeight(M, pTitle, bTrailer);
    S32 x;
    if (eBox == JUSTIFICATION_SCREEN_CENTER)
        x = (b->pixels_wide - W) / 2;
    else
    {
        // A right clip of 800 or more stands for the right edge of the bitmap. The box is centred
        // in the pane: on a bitmap 800 wide, a left clip of 420 puts a 320 box at 450, which would
        // end at 770, so it is moved to 444.
        const S32 right = clipRight >= 800 ? b->pixels_wide : clipRight;
        x = clipLeft + (right - clipLeft - W) / 2;
        // Keep the box clear of the screen's rounded edges.
        if (clipLeft > 0 && x + W > 764.84375)
            x = 764 - W;
        else if (clipLeft <= 0 && x < 35.15625)
            x = 35;
    }
    const S32 y = prvBoxY(b, eBox, H);
    prvFrame(b, x, y, pTitle, W, H, M, bTrailer);
    const S32 R = W - TEXT_MARGIN;
    prvLines(b, lines, n, x, R, y + M - t - 15, pFont, eText, 0);
    // The icon takes the place of the text, centred in the text area with its top where the first
    // line would begin.
    if (pStatementIcon && n == 0)
    {
        const S32 iw = (S32)G_ICON_u32GetWidth(pStatementIcon);
        prvIcon(b, pStatementIcon, x + TEXT_MARGIN + (R - TEXT_MARGIN - iw) / 2,
                y + M - t + 8 - (S32)G_ICON_u32GetHeight(pStatementIcon));
    }
    prvChoices(b, x, y, W, NoOption, YesOption, pLeft, pRight, pLeftIcon, pRightIcon);
}

// Box and wrap widths of a pane dialog: 320 and 226 titled or for a wide text, else the
// text's own width (w up to 381) and 94 more.
void prvLocalWidths(const char* pTitle, U32 w, U32* box, U32* wrap)
{
    // An untitled text 200 wide gets a box of 294. At 381 it still has its own width, with a box
    // of 475; from 382 on it wraps at 226.
    if (pTitle || w > 381)
        *box = 320, *wrap = 226;
    else
        *box = w + 94, *wrap = w;
}
} // namespace

void U_DIALOG_vDrawLocalDialogWithConfirm(BITMAP* b, const char* pTitle, const char* pString,
                                          const FONT_DEF* pFont, const char* pLeftString,
                                          const char* pRightString, JUSTIFICATION eText, JUSTIFICATION eBox,
                                          BOOLEAN NoOption, BOOLEAN YesOption, BOOLEAN bTrailer, U32,
                                          S32 s32ClipLeft, S32 s32ClipRight, const ICON* pStatementIcon,
                                          const ICON* pLeftIcon, const ICON* pRightIcon)
{
    U32 box, wrap;
    // An untitled dialog without text gets a wrap width of 0, which is not used, since prvWrapMore
    // returns before wrapping.
    prvLocalWidths(pTitle, prvHasText(pString) ? (U32)prvWidth(pFont, pString) : 0, &box, &wrap);
    LINEOFTEXT lines[U_DIALOG_MAX_LINES];
    const U16 n = prvWrapMore(pString, lines, 0, pFont, wrap, FALSE);
    prvDrawLocal(b, pTitle, lines, n, (S32)box, pFont, pLeftString, pRightString, eText, eBox, NoOption,
                 YesOption, bTrailer, s32ClipLeft, s32ClipRight, pStatementIcon, pLeftIcon, pRightIcon);
}

void U_DIALOG_vDraw2SentenceLocalDialogWithConfirm(BITMAP* b, const char* pTitle, const char* pString,
                                                   const char* pString2, const FONT_DEF* pFont,
                                                   const char* pLeftString, const char* pRightString,
                                                   JUSTIFICATION eText, JUSTIFICATION eBox, BOOLEAN NoOption,
                                                   BOOLEAN YesOption, BOOLEAN bTrailer, U32, S32 s32ClipLeft)
{
    const U32 w1 = prvHasText(pString) ? (U32)prvWidth(pFont, pString) : 0;
    const U32 w2 = prvHasText(pString2) ? (U32)prvWidth(pFont, pString2) : 0;
    U32 box, wrap;
    // The wider sentence sets the box, so both are wrapped at the same width.
    prvLocalWidths(pTitle, std::max(w1, w2), &box, &wrap);
    LINEOFTEXT lines[U_DIALOG_MAX_LINES];
    U16 n = prvWrapMore(pString, lines, 0, pFont, wrap, FALSE);
    n += prvWrapMore(pString2, lines, n, pFont, wrap, FALSE);
    prvDrawLocal(b, pTitle, lines, n, (S32)box, pFont, pLeftString, pRightString, eText, eBox, NoOption,
                 YesOption, bTrailer, s32ClipLeft, 800, nullptr, nullptr, nullptr);
}

// Draws the text on a filled block and returns the block height, which
// U_DIALOG_vDrawMessageBlockOutlined needs to fit its frame. The anchor is the left edge and,
// depending on eBox, the top, bottom or middle row; only those three justifications are accepted.
U32 U_DIALOG_u32DrawMessageBlock(BITMAP* b, const char* pString, const FONT_DEF* pFont,
                                 U32 u32PixelsBetweenLines, JUSTIFICATION eText, JUSTIFICATION eBox,
                                 POINT* ppointAnchor, U32 u32BoxWidth, COLOR colorBackground,
                                 COLOR colorForeground)
{
    LINEOFTEXT lines[U_DIALOG_MAX_LINES];
    const U16 n = prvWrapMore(pString, lines, 0, pFont, u32BoxWidth, FALSE);
    const S32 p = (S32)(u32PixelsBetweenLines + G_FONTS_u32GetHeight(pFont));
    // With 4 pixels between lines and a font height of 16, three lines give 20 * 3 + 2 = 62. Empty
    // text leaves a strip two pixels high.
    const S32 h = p * n + 2;
    S32 bottom;
    switch (eBox)
    {
    case JUSTIFICATION_TOP:
        // The plus one makes the anchor the top row itself: at y 100 a block 62 high fills rows 39
        // to 100.
        bottom = ppointAnchor->y - h + 1;
        break;
    case JUSTIFICATION_BOTTOM:
        bottom = ppointAnchor->y;
        break;
    case JUSTIFICATION_CENTER:
        bottom = ppointAnchor->y - h / 2;
        break;
    default:
        ERROR_error("u_dialog", 1141, "Invalid box justification");
        U_RESET_vReset(0, 0);
    }
    const S32 ax = ppointAnchor->x;
    POINT corner = {ax, bottom};
    G_BOX_vDrawFilled(b, colorBackground, &corner, u32BoxWidth, (U32)h);
    for (U16 i = 0; i < n; ++i)
    {
        const S32 lw = lines[i].u16WidthOfLine;
        // A centred line wider than the block starts at its left edge rather than to the left of
        // it.
        const S32 lx = eText == JUSTIFICATION_RIGHT ? ax + (S32)u32BoxWidth - lw
                       : eText == JUSTIFICATION_CENTER
                           ? (lw > (S32)u32BoxWidth ? ax : ax + ((S32)u32BoxWidth - lw) / 2)
                           : ax;
        // Counts from the last line up: with a pitch of 20 and three lines the offsets are 47, 27
        // and 7.
        prvPutLine(b, colorForeground, lines[i], lx, bottom + (n - 1 - i) * p + 7, pFont);
    }
    return (U32)h;
}

void U_DIALOG_vDrawMessageBlockOutlined(BITMAP* b, const char* pString, const FONT_DEF* pFont,
                                        U32 u32PixelsBetweenLines, JUSTIFICATION eText, JUSTIFICATION eBox,
                                        POINT* ppointAnchor, U32 u32BoxWidth, COLOR colorBackground,
                                        COLOR colorForeground, COLOR colorOutline)
{
    const U32 h = U_DIALOG_u32DrawMessageBlock(b, pString, pFont, u32PixelsBetweenLines, eText, eBox,
                                               ppointAnchor, u32BoxWidth, colorBackground, colorForeground);
    // Two pixels more on each side of the block, but no more than the bitmap holds.
    const S32 ow = std::min<S32>((S32)u32BoxWidth + 4, b->pixels_wide);
    const S32 oh = std::min<S32>((S32)h + 4, b->pixels_high);
    const S32 ay = ppointAnchor->y;
    // Must follow the placing in U_DIALOG_u32DrawMessageBlock, two rows lower. For the top case
    // with y 100 and a height of 62 the block starts at 39, and this gives 100 - 66 + 3 = 37.
    S32 oy = eBox == JUSTIFICATION_CENTER ? ay - oh / 2 : eBox == JUSTIFICATION_TOP ? ay - oh + 3 : ay - 2;
    if (oy < b->s32ClipBottom) oy = b->s32ClipBottom;
    POINT outer = {std::max<S32>(ppointAnchor->x - 2, b->s32ClipLeft), oy};
    // The corner radius of 5 needs at least 10 pixels each way. The second outline lies one pixel
    // further in, so it is two smaller and needs 6 for its radius of 3, hence the test for 8.
    if (ow >= 10 && oh >= 10) G_BOX_vDrawRounded(b, colorOutline, &outer, (U32)ow, (U32)oh, 5);
    POINT inner = {outer.x + 1, outer.y + 1};
    if (ow >= 8 && oh >= 8) G_BOX_vDrawRounded(b, colorOutline, &inner, (U32)ow - 2, (U32)oh - 2, 3);
}

namespace
{
// A banner's text wrapped at the area width - 30 in the size-17 bold face, and its height.
struct BANNER
{
    S32 X0, area, h;
    U16 n;
    LINEOFTEXT lines[U_DIALOG_MAX_LINES];
};

bool prvBanner(const BITMAP* b, const char* s, BANNER* k)
{
    // On false the BANNER is left unfilled, so the callers return at once.
    if (!b || !s) return false;
    k->X0 = (S32)T_INFO_u32XOrigin();
    k->area = b->pixels_wide - k->X0;
    // The 30 pixels leave 15 on each side once the line is centred; an area too narrow for them
    // wraps at 1 instead of a negative width.
    k->n = U_DIALOG_u16ExtractTextIntoLines(s, k->lines, prvBold(false),
                                            (U16)(k->area > 30 ? k->area - 30 : 1), FALSE);
    // One line, or none, takes 34; two take 34 * 2 + 12 = 80.
    k->h = k->n <= 1 ? LINE_PITCH : LINE_PITCH * k->n + 12;
    return true;
}

void prvBannerText(BITMAP* b, const LINEOFTEXT* lines, U16 n, S32 X0, S32 area, S32 first, COLOR c)
{
    for (U16 i = 0; i < n; ++i)
        prvPutLine(b, c, lines[i], X0 + (area - lines[i].u16WidthOfLine) / 2, first - LINE_PITCH * i,
                   prvBold(false));
}

// The notification banner's body and edges, h high at the bottom of the area.
void prvNotificationFrame(BITMAP* b, S32 X0, S32 area, S32 h)
{
    prvFill(b, X0, 0, area, h, 237);
    prvHLine(b, X0, h - 1, area, 236);
    prvHLine(b, X0, h - 2, area, 236);
    prvVLine(b, X0, 0, h, 236);
    prvVLine(b, X0 + area - 1, 0, h, 238);
    // Drawn last so that the bottom line runs over the ends of both side edges.
    prvHLine(b, X0, 0, area, 32);
}
} // namespace

void U_DIALOG_vDrawDialogAlarm(BITMAP* b, const char* pString)
{
    BANNER k;
    if (!prvBanner(b, pString, &k)) return;
    const S32 X0 = k.X0, area = k.area, h = k.h;
    const U16 n = k.n;
    const LINEOFTEXT* lines = k.lines;
    // Room for the cursor information box above the banner.
    const bool instrument = T_NAV_bIsMyInstrumentView(UNKNOWN_VIEW) != FALSE;
    S32 gap = instrument ? 85 : 0;
    if (T_INFO_bFCIDNonZero(FCID("ICAC")))
    {
        const bool birdsEye = T_NAV_bIsMyBirdsEyeCursorView(UNKNOWN_VIEW, UNKNOWN_SPLIT) != FALSE;
        // With ICAC non-zero the gap depends on both views: 87 or 143 in an instrument view, 0 or
        // 56 otherwise, the smaller one in the bird's-eye cursor view.
        gap = instrument ? (birdsEye ? 87 : 143) : (birdsEye ? 0 : 56);
    }
    // Hangs the banner from the top. On a bitmap 480 high, a gap of 56 and a height of 34 give y
    // 389 and a highest row of 422.
    const S32 y = b->pixels_high - gap - h - 1;
    prvFill(b, X0, y, area, h, 241);
    prvHLine(b, X0, y + 1, area, 242);
    prvVLine(b, X0 + area - 1, y + 1, h - 1, 242);
    prvVLine(b, X0, y + 1, h - 1, 240);
    prvVLine(b, X0 + 1, y + 1, h - 1, 240);
    prvHLine(b, X0, y + h - 1, area, 240);
    prvHLine(b, X0, y + h - 2, area, 240);
    prvHLine(b, X0, y, area, 32);
    // The first baseline is the highest: for two lines it is y + 48, and the second follows at y +
    // 14.
    prvBannerText(b, lines, n, X0, area, n == 1 ? y + 11 : y + LINE_PITCH * n - 20, prvColor(32));
}

void U_DIALOG_vDrawDialogGenericNotification(BITMAP* b, const char* pString)
{
    BANNER k;
    if (!prvBanner(b, pString, &k)) return;
    const S32 X0 = k.X0, area = k.area, h = k.h;
    const U16 n = k.n;
    const LINEOFTEXT* lines = k.lines;
    prvNotificationFrame(b, X0, area, h);
    // Two lines have their baselines at 45 and 11; a single one sits at 8.
    prvBannerText(b, lines, n, X0, area, n == 1 ? 8 : LINE_PITCH * n - 23, WHITE);
}

void U_DIALOG_vDrawDialogGenericNotificationWithIcon(BITMAP* b, const char* pString, INFO_ICON_TYPE eIcon)
{
    // Without an icon the text may wrap over several lines; with one it is kept to a single line.
    if (eIcon == ICON_NONE)
    {
        U_DIALOG_vDrawDialogGenericNotification(b, pString);
        return;
    }
    if (!b || !pString) return;
    const ICON* icon = eIcon == ICON_INCOMING_PHONE_CALL  ? &Tavix91012_incomingcall_notification_icon
                       : eIcon == ICON_MISSED_PHONE_CALL  ? &Tavix91012_missedcall_notification_icon
                       : eIcon == ICON_ATTACTMENT_MESSAGE ? &Tavix91012_attamsg_notification_icon
                                                          : &Tavix91012_msg_notification_icon;
    const FONT_DEF* f = prvBold(false);
    const S32 X0 = (S32)T_INFO_u32XOrigin();
    const S32 area = b->pixels_wide - X0;
    // One line: a text too wide is cut to whole characters ending in three dots.
    const bool wide = U_WSTRING_bIsUnicodeLanguage() != FALSE;
    const size_t unit = wide ? 2 : 1;
    char text[260] = {};
    // Stops two bytes short of the buffer, so that the end mark of either text form remains.
    const size_t len = std::min<size_t>(U_WSTRING_u32w_strlen(pString, FALSE), sizeof text - 2);
    memcpy(text, pString, len);
    // Text starting 36 pixels into the area then ends at least 15 before its right edge.
    if (prvWidth(f, text) > area - 51)
    {
        char dots[8];
        prvLocalText(dots, sizeof dots, "...");
        // Tries ever shorter copies, from 50 characters down, until one fits. Counting in
        // characters and copying chars * unit bytes never splits a wide one.
        for (size_t chars = std::min<size_t>(50, len / unit); chars > 0; --chars)
        {
            char cut[260] = {};
            memcpy(cut, pString, chars * unit);
            if (prvWidth(f, cut) > area - 51) continue;
            // The dots replace the last three characters instead of being added: a cut of 20 keeps
            // 17 and the dots. Cuts shorter than three stay without them.
            if (chars >= 3) memcpy(cut + (chars - 3) * unit, dots, 3 * unit);
            memcpy(text, cut, sizeof text);
            break;
        }
    }
    prvNotificationFrame(b, X0, area, LINE_PITCH);
    const S32 iy = (LINE_PITCH - (S32)G_ICON_u32GetHeight(icon)) / 2;
    if (eIcon == ICON_INCOMING_PHONE_CALL || eIcon == ICON_MISSED_PHONE_CALL)
    {
        // For calls, icon and text are centred around cx with ten pixels between them; the message
        // icons stand at the left with the text in a fixed column.
        const S32 cx = X0 + (area - prvWidth(f, text)) / 2;
        prvIcon(b, icon, cx - 5 - (S32)G_ICON_u32GetWidth(icon), iy);
        prvPut(b, WHITE, cx + 5, 8, f, text);
    }
    else
    {
        prvIcon(b, icon, X0 + 9, iy);
        prvPut(b, WHITE, X0 + 36, 8, f, text);
    }
}

void U_DIALOG_vDrawTextMsgPopup(BITMAP* b, const char* pTitle, LINEOFTEXT* pLineText, U8 u8TotalLine,
                                const FONT_DEF* pFont, U32 u32UpDownArrow, U32 u32TotalMsgs, U8 u8Attachment)
{
    if (!b) return;
    const bool wide = U_WSTRING_bIsUnicodeLanguage() != FALSE;
    char title[64] = {};
    const char* shownTitle = pTitle;
    if (pTitle && prvWidth(prvBold(true), pTitle) > 210)
    {
        // Counts bytes: 16 are eight wide characters, while an odd number would split one.
        const size_t keep = wide ? 16 : 17; // whole characters of a wide title
        memcpy(title, pTitle, std::min<size_t>(keep, U_WSTRING_u32w_strlen(pTitle, FALSE)));
        U_WSTRING_vAscii2UnicodeCat(title, "...", sizeof title);
        shownTitle = title;
    }
    char close[32], more[48] = {};
    prvLocalText(close, sizeof close, "Close");
    if (u32TotalMsgs >= 2)
    {
        char narrow[32];
        // Leaves out the message on show, so five in total read "(4) More". With one message the
        // label stays empty and the right choice is off.
        snprintf(narrow, sizeof narrow, "(%u) More", (unsigned)(u32TotalMsgs - 1));
        prvLocalText(more, sizeof more, narrow);
    }
    // Raised only around this call, so that prvFrame stores the box. Left up, it would let the
    // next ordinary dialog overwrite the stored place.
    s_bIsPopupBox = TRUE;
    U_DIALOG_vDrawGenericDialog(b, shownTitle, pLineText, 420, pFont, close, more, JUSTIFICATION_CENTER,
                                JUSTIFICATION_CENTER, TRUE, u32TotalMsgs >= 2, std::min<U16>(u8TotalLine, 6),
                                FALSE, 0, 0, 0);
    s_bIsPopupBox = FALSE;
    // Read back after drawing, because the box place and height are worked out inside the call.
    const S32 x = s_ptPopupBox.x, y = s_ptPopupBox.y, H = (S32)s_u32PopupBoxHeight;
    prvIcon(b, u8Attachment ? &Tavix91012_attamsg_notification_icon : &Tavix91012_msg_notification_icon,
            x + 17, y + H - 37);
    const ICON* footer = u32UpDownArrow == 1   ? &JQ_Tavix_Footer_Up
                         : u32UpDownArrow == 2 ? &JQ_Tavix_Footer_Down
                         : u32UpDownArrow == 3 ? &JQ_Tavix_Footer_Both
                                               : nullptr;
    // Any arrow value other than 1, 2 or 3 leaves out the separating line as well as the footer
    // icon.
    if (footer)
    {
        POINT a = {x + 16, y + 69}, e = {x + 404, y + 69};
        G_LINE_vDraw(b, prvColor(35), &a, &e);
        prvIcon(b, footer, x + (420 - (S32)G_ICON_u32GetWidth(footer)) / 2, y + 45);
    }
}

// Gives the lower left corner and height of the last pop-up drawn, or FALSE before the first.
// Either pointer may be null when that value is not wanted.
BOOLEAN U_DIALOG_bGetPopupBox(POINT* pptCorner, U32* pu32Height)
{
    if (!s_bPopupDrawn) return FALSE;
    if (pptCorner) *pptCorner = s_ptPopupBox;
    if (pu32Height) *pu32Height = s_u32PopupBoxHeight;
    return TRUE;
}
