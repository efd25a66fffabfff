// The information dialog itself: its two records, opening, the line store (copies, wrap,
// duplicate test), keys, drawing and closing. The gathering of lines, the graph and the port
// actions live in the t_nav_info_*.cpp sections.
#include "info/t_nav_info.h"
#include "chart/u_chart_generic.h"
#include "graphics/color.h"
#include "graphics/g_bmp.h"
#include "graphics/g_box.h"
#include "graphics/g_buffers.h"
#include "graphics/g_icon.h"
#include "graphics/g_icons.h"
#include "graphics/g_image.h"
#include "graphics/g_line.h"
#include "graphics/g_string.h"
#include "graphics/g_truetype.h"
#include "graphics/u_fonts.h"
#include "graphics/u_wstring.h"
#include "info/t_info.h"
#include "info/t_nav_info_priv.h"
#include "lsvc/gen/lsvc.h"
#include "lsvc/l_mutex.h"
#include "lsvc/l_sema.h"
#include "lsvc/l_utils.h"
#include "nav/t_nav.h"
#include "nav/t_nav_twr.h"
#include "navedit/t_nav_edit.h"
#include "system/h_database.h"
#include "lsvc/h_memory.h"
#include "system/language.h"
#include "graphics/texts.h"
#include "ui/u_dialog.h"
#include <cstdio>
#include <cstring>
#include <mutex>

// Runs one dialog that takes one of two forms: an object record of text lines with an optional
// graph or photo, or a chart list of texts and positions. T_NAV_INFO_vSetup clears the old state,
// picks the form and registers keys and layer; lines then arrive through
// T_NAV_INFO_bAddChartInfoLine, which stores its own copies. Keys and drawing work on the same
// records under RES_NAV_INFO. Drawing also feeds back, setting the wrap width for later lines and
// the row count that limits scrolling in the list. T_NAV_INFO_vResetState frees and unregisters
// everything but takes no lock itself, so its callers here hold it.
NAV_INFO_STATE s_navinfo;

namespace
{
// Written by each draw and read when lines are added, so a line wraps to the width of the box as
// last drawn: 384, or 444 with a graph. Lines already stored are not wrapped again.
U32 s_u32MaxLineWidth = 384;
// The box of the last draw, for the tests' view.
S32 s_aLastBox[4] = {0, 0, 0, 0};
// Header of the graph bitmap. There is only one, so a new graph takes the place of the old.
BITMAP s_GraphHeader;

// GRAPH_EXTRA is the height a graph adds below the lines; VISIBLE_LINES is also the page size for
// the cursor keys.
constexpr S32 LINE_PITCH = 27, GRAPH_EXTRA = 185, VISIBLE_LINES = 6;
// The list scrolls by rows and not by entries, since a position takes two rows and a long text
// several.
constexpr S32 TAMRISK_PITCH = 32, TAMRISK_ROWS = 8;

void prvClick(bool bGood)
{
    (void)L_SEMA_Signal(bGood ? SEMA_KEYCLICK_GOOD : SEMA_KEYCLICK_BAD);
}

// Unit width of the current text form.
U32 prvUnit(void)
{
    // Two bytes per character in the 16-bit languages, one otherwise. The text loops below step by
    // this, so they never stop inside a character.
    return U_WSTRING_bIsUnicodeLanguage() ? 2u : 1u;
}
bool prvIsSpace(const char* p, U32 unit)
{
    // Wide characters are stored high byte first, so a space is a 0 byte followed by ' '.
    return unit == 1 ? *p == ' ' : (p[0] == 0 && p[1] == ' ');
}
bool prvIsEnd(const char* p, U32 unit)
{
    // One 0 byte does not end a wide text, because every character below 256 has a 0 as its high
    // byte.
    return unit == 1 ? *p == 0 : (p[0] == 0 && p[1] == 0);
}

// A copy of at most u32Bytes of a text (whole characters, at most 86 bytes) in its own block.
char* prvCopy(const char* s, U32 u32Bytes)
{
    // Does not wait for memory, so a null result is an ordinary case that callers must handle. The
    // block belongs to the caller and goes back through H_MEMORY_vFree.
    char* p = static_cast<char*>(H_MEMORY_pvMallocNoWait(NAV_INFO_LINE_BLOCK));
    if (!p) return nullptr;
    const U32 unit = prvUnit();
    U32 n = u32Bytes < NAV_INFO_LINE_TEXT ? u32Bytes : NAV_INFO_LINE_TEXT;
    // An odd limit in the wide form would keep half a character, so the count is rounded down to
    // whole ones. Text beyond NAV_INFO_LINE_TEXT is dropped.
    n -= n % unit;
    std::memcpy(p, s, n);
    // Both end bytes are written in either form, so a block must hold two bytes more than
    // NAV_INFO_LINE_TEXT.
    p[n] = 0, p[n + 1] = 0;
    return p;
}

// A span is measured in its first SPAN_BYTES bytes at most.
constexpr U32 SPAN_BYTES = NAV_INFO_LINE_BLOCK * 4 - 2;

// Width of the bytes [s, s + n) of a UI text.
U32 prvSpanWidth(const char* s, U32 n)
{
    char tmp[SPAN_BYTES + 2];
    // SPAN_BYTES is even, so this cut cannot split a wide character.
    if (n > SPAN_BYTES) n = SPAN_BYTES;
    std::memcpy(tmp, s, n);
    tmp[n] = 0, tmp[n + 1] = 0;
    return G_STRING_u32GetWidth(nav_info::Font(), (const BYTE*)tmp);
}

// Stores line nCount; FALSE when no block is free.
bool prvStore(const char* sLeft, const char* sText, U32 u32TextBytes, U32 nIndent)
{
    // Does not check for a free slot: the caller must have made sure that nCount is below
    // NAV_INFO_MAX_LINES.
    const U32 i = s_navinfo.s_Info.nCount;
    char* left = nullptr;
    if (sLeft)
    {
        left = prvCopy(sLeft, nav_info::Length(sLeft));
        if (!left) return false;
    }
    char* text = nullptr;
    if (sText)
    {
        text = prvCopy(sText, u32TextBytes);
        if (!text)
        {
            // Gives the label back, so that a failure leaves neither a leaked block nor a
            // half-filled line.
            if (left) H_MEMORY_vFree(left);
            return false;
        }
    }
    // The record now owns both copies, and T_NAV_INFO_vResetState frees them. The count goes up
    // only after the slot is complete.
    s_navinfo.s_Info.sLineLeft[i] = left;
    s_navinfo.s_Info.sLine[i] = text;
    s_navinfo.s_Info.bMallocedLine[i] = TRUE;
    s_navinfo.s_Info.nIndent[i] = nIndent;
    ++s_navinfo.s_Info.nCount;
    return true;
}

// Bytes of the next segment of text from p: whole words (a word takes its trailing space)
// while x plus their width stays below W; a word wider than the line alone is cut at the
// last character that fits (at least one), so that every segment makes progress.
U32 prvSegment(const char* p, U32 x, U32 W)
{
    const U32 unit = prvUnit();
    // Two running values: taken is the bytes accepted so far, width the pixel position reached,
    // starting at the indent x. Empty text returns 0.
    U32 taken = 0;
    U32 width = x;
    while (!prvIsEnd(p + taken, unit))
    {
        U32 end = taken;
        // Moves end past the next word and then over one space. Keeping that space in the segment
        // means the segments joined together give the original text byte for byte, which
        // T_NAV_INFO_bLineExists relies on.
        while (!prvIsEnd(p + end, unit) && !prvIsSpace(p + end, unit))
            end += unit;
        if (!prvIsEnd(p + end, unit)) end += unit; // the space belongs to the word
        if (taken != 0)
        {
            const U32 w = prvSpanWidth(p + taken, end - taken);
            // A later word that does not fit is left whole for the next segment; only a first word
            // can be cut.
            if (width + w >= W) break;
            width += w;
            taken = end;
            continue;
        }
        // The first word: its width and, should it alone be too wide, those of its first
        // characters, from one layout (widths[k]: the first k characters, as prvSpanWidth
        // measures them).
        U32 widths[SPAN_BYTES + 1];
        char tmp[SPAN_BYTES + 2];
        // Limits the measured part to the buffer. For a longer word, span returns the width of the
        // measured part.
        const U32 n = end < SPAN_BYTES ? end : SPAN_BYTES;
        std::memcpy(tmp, p, n);
        tmp[n] = 0, tmp[n + 1] = 0;
        G_STRING_vGetPrefixWidths(nav_info::Font(), (const BYTE*)tmp, n / unit, widths);
        auto span = [&](U32 bytes) { return widths[(bytes < SPAN_BYTES ? bytes : SPAN_BYTES) / unit]; };
        // The first word must end before W. If it does, the loop goes on and tries to add further
        // words.
        if (width + span(end) < W)
        {
            width += span(end);
            taken = end;
            continue;
        }
        // The word alone is too wide: as many of its characters as fit, at least one.
        U32 cut = unit;
        // With W 384, x 20 and characters 10 pixels wide, 36 characters reach 380 and fit, while a
        // 37th would reach 390, so 36 are taken.
        while (cut + unit <= end && x + span(cut + unit) < W)
            cut += unit;
        return cut;
    }
    return taken;
}

void prvRelease(const char* sLineLeft, const char* sLine, BOOLEAN bMalloced)
{
    if (!bMalloced) return;
    if (sLineLeft)
        H_MEMORY_vFree(const_cast<char*>(sLineLeft));
    else if (sLine)
        H_MEMORY_vFree(const_cast<char*>(sLine));
}

void prvRegister(void)
{
    (void)U_KEYBOARD_bRegisterKeys(M_NAV, KEY_MASK_ALL_BUT_CURSOR, KEY_DOWN, FALSE, FALSE, NOT_CURSOR_KEY,
                                   REGISTER_DIALOG_BOX);
    (void)U_KEYBOARD_bRegisterKeys(M_NAV, KEY_BIT_CURSOR, KEY_DOWN, TRUE, TRUE, CURSOR_4,
                                   REGISTER_DIALOG_BOX);
    (void)U_VIEW_bRegisterLayer(T_NAV_INFO_vRender, NAV_INFO_LAYER, USED_BY_ALL, 0, 0, TRUE, nullptr, nullptr,
                                nullptr);
    // Tells T_NAV_INFO_vResetState that keys and layer must be taken back; without it they would
    // outlive the dialog.
    s_navinfo.s_bKeysRegistered = TRUE;
}

// The photo rectangle right of the data-box column: 4:3 of the width when that is at most 480
// high, else 640 x 480 centred in the width.
void prvPhotoRectangle(void)
{
    const int x0 = (int)T_INFO_u32XOrigin();
    // Integer form of the question whether 3/4 of the width 800 - x0 stays within 480. With x0 200
    // the photo is 600 x 450 at y 15; with x0 100 it is 640 x 480 at x 100 + 30 = 130.
    if (2400 - 3 * x0 < 1924)
    {
        s_navinfo.s_PHOTO_SIZE_X = 800 - x0;
        s_navinfo.s_PHOTO_SIZE_Y = (2400 - 3 * x0) / 4;
        s_navinfo.s_PHOTO_POS_X = x0;
        s_navinfo.s_PHOTO_POS_Y = (480 - s_navinfo.s_PHOTO_SIZE_Y) / 2;
    }
    else
    {
        s_navinfo.s_PHOTO_SIZE_X = 640;
        s_navinfo.s_PHOTO_SIZE_Y = 480;
        s_navinfo.s_PHOTO_POS_X = x0 + (160 - x0) / 2;
        s_navinfo.s_PHOTO_POS_Y = 0;
    }
}

bool prvAisTargetNear(void)
{
    // The cheap test comes first: without AIS neither the position nor the target table is
    // touched.
    if (!T_NAV_bIsAISAvailable()) return false;
    F32 lat = 0.0f, lon = 0.0f;
    BOOLEAN v1 = FALSE, v2 = FALSE;
    // Both halves of the position must exist and be valid; otherwise the answer is that no target
    // is near, and the chart list may open.
    if (!H_DATABASE_bFetchFloat(FCID("ICTD"), &lat, &v1, nullptr) || !v1 ||
        !H_DATABASE_bFetchFloat(FCID("ICND"), &lon, &v2, nullptr) || !v2)
        return false;
    POSITION pos{lat, lon};
    POINT mm;
    if (nv_DegrToMeter(&pos, &mm) != NV_SUCCESS) return false;
    // Taken only around the search and released on return. The one caller asks before it takes
    // RES_NAV_INFO, so this file never holds the two locks together.
    L_MUTEX_Guard lock(RES_AIS_DATA);
    ais_DeviceInfo* p = nullptr;
    return T_NAV_bFindNearbyAisTarget(&mm, NAV_INFO_AIS_RANGE_NM, &p) == TRUE;
}

// ---- drawing ----

void prvText(BITMAP* pBitmap, COLOR c, S32 x, S32 y, const char* s)
{
    POINT at{x, y};
    G_STRING_vPut(pBitmap, c, &at, nav_info::Font(), (const BYTE*)s);
}

void prvRenderLines(BITMAP* pBitmap)
{
    NAV_INFO_RECORD& r = s_navinfo.s_Info;
    // Photo mode replaces the text box. Until the photo is present nothing is drawn here, though
    // the retrieving message may still follow.
    if (r.bPhotoActive)
    {
        if (r.bPhotoPresent && r.pPhotoBitmap)
        {
            POINT at{s_navinfo.s_PHOTO_POS_X, s_navinfo.s_PHOTO_POS_Y}, src{0, 0};
            G_BMP_vPlaceLogicalOnLogical(pBitmap, &at, r.pPhotoBitmap, &src, (U32)s_navinfo.s_PHOTO_SIZE_X,
                                         (U32)s_navinfo.s_PHOTO_SIZE_Y);
            G_BOX_vDraw(pBitmap, gCOLOR_pcolColorTable[128], &at, (U32)s_navinfo.s_PHOTO_SIZE_X,
                        (U32)s_navinfo.s_PHOTO_SIZE_Y);
            // Two inner frames, each one pixel further in, so width and height shrink by 2 and
            // then by 4.
            POINT a1{at.x + 1, at.y + 1}, a2{at.x + 2, at.y + 2};
            G_BOX_vDraw(pBitmap, gCOLOR_pcolColorTable[131], &a1, (U32)s_navinfo.s_PHOTO_SIZE_X - 2,
                        (U32)s_navinfo.s_PHOTO_SIZE_Y - 2);
            G_BOX_vDraw(pBitmap, gCOLOR_pcolColorTable[131], &a2, (U32)s_navinfo.s_PHOTO_SIZE_X - 4,
                        (U32)s_navinfo.s_PHOTO_SIZE_Y - 4);
        }
        return;
    }
    const S32 n = (S32)(r.nCount < (U32)VISIBLE_LINES ? r.nCount : (U32)VISIBLE_LINES);
    // m is the height of the text area and h adds 55 for the title: three lines give 81 and 136.
    // With scrolling the area is 6 * 27 + 30 = 192, the extra 30 making room for the scroll tab.
    S32 m = LINE_PITCH * n, h = m + 55;
    const bool bScroll = r.nCount > (U32)VISIBLE_LINES;
    if (bScroll) m = 192, h = 247;
    S32 w = 420;
    s_u32MaxLineWidth = 384;
    const bool bGraph = r.bGraphPresent && r.pGraphBitmap;
    // The graph widens the box to 480. In both sizes the usable line width is the box less 18
    // pixels on each side: 420 - 36 = 384 and 480 - 36 = 444.
    if (bGraph) m += GRAPH_EXTRA, h += GRAPH_EXTRA, w = 480, s_u32MaxLineWidth = 444;
    const S32 x0 = (S32)T_INFO_u32XOrigin();
    // Centres the box in the part right of the data-box column: 800 pixels wide with x0 160 gives
    // 160 + (640 - 420) / 2 = 270.
    const S32 x = x0 + (pBitmap->pixels_wide - x0 - w) / 2, y = (pBitmap->pixels_high - h) / 2;
    s_aLastBox[0] = x, s_aLastBox[1] = y, s_aLastBox[2] = w, s_aLastBox[3] = h;
    POINT anchor{x, y};
    U_DIALOG_vDrawBorderAndTitle(pBitmap, &anchor, (const BYTE*)nav_info::Text(r.psTitle, r.nLang),
                                 JUSTIFICATION_LEFT, w, h, m, FALSE);
    const S32 lift = bGraph ? GRAPH_EXTRA : 0;
    if (bScroll)
    {
        // The two flags tell whether lines are hidden above and below the visible ones.
        POINT tab{x + 18, y + 30 + lift};
        T_NAV_vDrawScrollTab(pBitmap, &tab, s_u32MaxLineWidth, r.nTop > 0, r.nTop + (U32)n < r.nCount);
    }
    const COLOR white = 0xFFFF;
    for (S32 j = 0; j < n && r.nTop + (U32)j < r.nCount; ++j)
    {
        const U32 i = r.nTop + (U32)j;
        // y grows upwards, so the first line gets the largest value. With six lines, scrolling and
        // no graph it lies at 12 + 135 + 30 = 177 above the box's lower edge, and the last at 42.
        const S32 ly = y + 12 + LINE_PITCH * (n - 1 - j) + (bScroll ? 30 : 0) + lift;
        // A null label puts the text at the left margin. With a label, even a blank one, the text
        // is set against the right margin.
        if (!r.sLineLeft[i])
        {
            if (r.sLine[i]) prvText(pBitmap, white, x + 18, ly, r.sLine[i]);
            continue;
        }
        prvText(pBitmap, white, x + 18, ly, r.sLineLeft[i]);
        if (r.sLine[i])
            prvText(pBitmap, white, x + w - 18 - (S32)nav_info::Width(r.sLine[i]), ly, r.sLine[i]);
    }
    if (bGraph)
    {
        POINT at{x + 10, y + 10}, src{0, 0};
        G_BMP_vPlaceLogicalOnLogical(pBitmap, &at, r.pGraphBitmap, &src, NAV_INFO_GRAPH_WIDTH,
                                     NAV_INFO_GRAPH_HEIGHT);
        const U8 rules[3] = {239, 32, 236};
        // Three lines one pixel apart form a raised rule between the graph and the text above it.
        for (int k = 0; k < 3; ++k)
        {
            POINT a{x + 8, y + 193 - k}, b{x + 8 + w - 16 - 1, y + 193 - k};
            G_LINE_vDraw(pBitmap, gCOLOR_pcolColorTable[rules[k]], &a, &b);
        }
    }
}

// Rows of a text entry of the list.
U32 prvTextRows(const char* s)
{
    // Must use the same font, width and wrapping as the drawing of list texts, or the counted rows
    // would no longer match the drawn ones and scrolling would stop at the wrong row.
    if (nav_info::Width(s) <= 384) return 1;
    LINEOFTEXT lines[U_DIALOG_MAX_LINES];
    const U16 n = U_DIALOG_u16ExtractTextIntoLines(s, lines, nav_info::Font(), 384, FALSE);
    return n ? n : 1;
}

void prvRenderTamrisk(BITMAP* pBitmap)
{
    NAV_INFO_TAMRISK_RECORD& t = s_navinfo.s_TamriskInfo;
    // Changes a mode outside this dialog. It is switched back at the end, so an early return added
    // in between would leave it on for other text.
    G_TRUETYPE_vSetASCIIMode(TRUE);
    U32 rows = 0;
    for (U32 i = 0; i < t.nCount; ++i)
        rows += t.bPosition[i] ? 2 : prvTextRows(t.sData[i]);
    // Kept in the record because the key handler uses it as its scrolling limit. Until the first
    // draw it is 0, and the cursor cannot move down.
    t.nLines = rows;
    const bool bScroll = rows > (U32)TAMRISK_ROWS;
    const S32 vis = bScroll ? TAMRISK_ROWS : (S32)rows;
    S32 m = TAMRISK_PITCH * vis, h = m + 55;
    if (h > 311 && !bScroll) h = 311;
    // Eight rows of 32 and 30 for the scroll tab make 286, and the title adds 55.
    if (bScroll) m = 286, h = 341;
    const S32 w = 420;
    s_u32MaxLineWidth = 384;
    const S32 x0 = (S32)T_INFO_u32XOrigin();
    const S32 x = x0 + (pBitmap->pixels_wide - x0 - w) / 2, y = (pBitmap->pixels_high - h) / 2;
    s_aLastBox[0] = x, s_aLastBox[1] = y, s_aLastBox[2] = w, s_aLastBox[3] = h;
    POINT anchor{x, y};
    U_DIALOG_vDrawBorderAndTitle(pBitmap, &anchor,
                                 (const BYTE*)nav_info::Text(Chart_Info, (U32)nCurrentLanguage()),
                                 JUSTIFICATION_LEFT, w, h, m, FALSE);
    if (bScroll)
    {
        POINT tab{x + 18, y + 30};
        T_NAV_vDrawScrollTab(pBitmap, &tab, s_u32MaxLineWidth, t.nTop > 0, t.nTop + TAMRISK_ROWS < rows);
    }
    const COLOR text = gCOLOR_pcolColorTable[35];
    const S32 top = y + h - 55 + (bScroll ? 30 : 0); // top of the first row
    // nTop counts rows, so the walk starts above the window: with nTop 3 the first entry has row
    // -3. Hidden entries are still walked, since their rows decide where the next one lies.
    S32 row = -(S32)t.nTop;
    auto rowY = [&](S32 r) { return top - TAMRISK_PITCH * (r + 1) + 10; };
    auto visible = [&](S32 r) { return r >= 0 && r < vis; };
    char lat[80], lon[80], sLat[120], sLon[120];
    for (U32 i = 0; i < t.nCount && row < vis; ++i)
    {
        S32 last = row;
        if (t.bPosition[i])
        {
            // A position takes two rows, latitude above longitude, and the window's edge may fall
            // between them; each row is therefore tested separately.
            last = row + 1;
            U_NAV_vFormatPosition(D_POSITION_LAT, t.pPosition[i].lat, lat, t.ePosFormat, t.nLang, IPS_SPACE);
            U_NAV_vFormatPosition(D_POSITION_LON, t.pPosition[i].lon, lon, t.ePosFormat, t.nLang, IPS_SPACE);
            nav_info::Label(Latitude, t.nLang, sLat, sizeof sLat);
            nav_info::Label(Longitude, t.nLang, sLon, sizeof sLon);
            U_WSTRING_vw_strncat(sLat, lat, 0, FALSE);
            U_WSTRING_vw_strncat(sLon, lon, 0, FALSE);
            const ICON* icon = reinterpret_cast<const ICON*>(t.pIcon[i]);
            // Set against the right edge at x + 402, which leaves the left side free for the icon.
            if (visible(row)) prvText(pBitmap, text, x + 402 - (S32)nav_info::Width(sLat), rowY(row), sLat);
            if (visible(row + 1))
                prvText(pBitmap, text, x + 402 - (S32)nav_info::Width(sLon), rowY(row + 1), sLon);
            // With both rows in the window the icon is centred over their joint height. Cut by the
            // edge, only a 32-bit PNG icon can be drawn in half; the other kinds are left out.
            if (icon && visible(row) && visible(row + 1))
            {
                POINT at{x + 18, rowY(row + 1) - 8 + (2 * TAMRISK_PITCH - icon->nHeight) / 2};
                G_ICON_vPut(pBitmap, icon, &at);
            }
            else if (icon && icon->eCompression == ICON_PNG_IMAGE32 && (visible(row) || visible(row + 1)))
            {
                // The scroll boundary cuts the entry: the icon's half beside the visible row.
                const bool upper = visible(row);
                POINT at{x + 18, rowY(upper ? row : row + 1) - 8 + (TAMRISK_PITCH - icon->nHeight / 2) / 2 -
                                     (upper ? icon->nHeight / 2 : 0)};
                G_IMAGE32_vPut_Half(pBitmap, static_cast<const IMAGE32*>(icon->pBitmap), &at, upper ? 2 : 1,
                                    0);
            }
        }
        else
        {
            const char* s = t.sData[i];
            if (nav_info::Width(s) <= 384)
            {
                if (visible(row)) prvText(pBitmap, text, x + 18, rowY(row), s);
            }
            else
            {
                LINEOFTEXT lines[U_DIALOG_MAX_LINES];
                const U16 n = U_DIALOG_u16ExtractTextIntoLines(s, lines, nav_info::Font(), 384, FALSE);
                for (U16 k = 0; k < n; ++k)
                {
                    // Scrolling can stop inside a wrapped text, so rows above or below the window
                    // are skipped one by one.
                    if (!visible(row + k)) continue;
                    char seg[82];
                    // At most 79 characters are copied, which leaves room in seg for both end
                    // bytes.
                    U32 len = lines[k].u8NumberOfCharsInLine < 79 ? lines[k].u8NumberOfCharsInLine : 79;
                    std::memcpy(seg, lines[k].pcStartOfText, len);
                    seg[len] = 0, seg[len + 1] = 0;
                    prvText(pBitmap, text, x + 18, rowY(row + k), seg);
                }
                last = row + (n ? n - 1 : 0);
            }
        }
        // The divider belongs to the entry's last row and is left out while that row is outside
        // the window. It takes the text colour before a position entry and a fixed grey otherwise.
        if (visible(last))
        {
            const bool nextPos = i + 1 < t.nCount && t.bPosition[i + 1];
            POINT a{x + 18, rowY(last) - 8}, b{x + 402, rowY(last) - 8};
            G_LINE_vDraw(pBitmap, nextPos ? text : (COLOR)0x632C, &a, &b);
        }
        row = last + 1;
    }
    G_TRUETYPE_vSetASCIIMode(FALSE);
}

bool prvCursorKey(MSG_KEY_CHANGE* pMsg, U32* pTop, U32 limit, U32 page)
{
    // TRUE means the key was a vertical move, even a refused one, so the caller does not go on to
    // try it as a day step.
    if (pMsg->cursor == CURSOR_NORTH)
    {
        // At either end each call gives the bad click, while a successful move clicks only when
        // count is 1.
        if (*pTop == 0) return prvClick(false), true;
        --*pTop;
        if (pMsg->count == 1) prvClick(true);
        return true;
    }
    if (pMsg->cursor == CURSOR_SOUTH)
    {
        // With 9 lines and a page of 6, nTop can go from 0 to 3; at 3 + 6 the last line is in view
        // and the step is refused.
        if (*pTop + page >= limit) return prvClick(false), true;
        ++*pTop;
        if (pMsg->count == 1) prvClick(true);
        return true;
    }
    return false;
}

void prvStepDay(MSG_KEY_CHANGE* pMsg, S32 delta)
{
    // Without a graph there is no day to step, so the key is only answered with the bad click.
    if (!s_navinfo.s_Info.bGraphPresent) return prvClick(false);
    if (pMsg->count == 1) prvClick(true);
    s_navinfo.s_Info.bRetrievingData = TRUE;
    (void)L_SEMA_Signal(SEMA_VIEW_UPDATE);
    // The date, moved by delta in seconds, must change before the graph is drawn again. If that
    // drawing fails, bGraphPresent becomes FALSE and later day steps are refused.
    s_navinfo.s_Info.nGraphDate += delta;
    s_navinfo.s_Info.bGraphPresent = T_NAV_INFO_bDrawGraph();
    s_navinfo.s_Info.bRetrievingData = FALSE;
}
} // namespace

// ---- shared helpers ----

const FONT_DEF* nav_info::Font(void)
{
    return U_WSTRING_bIsUnicodeLanguage() ? arialuni_size17_font_def_ptr : myriad_pro_size17_font_def_ptr;
}
const FONT_DEF* nav_info::Font14(void)
{
    return U_WSTRING_bIsUnicodeLanguage() ? arialuni_size14_font_def_ptr : myriad_pro_size14_font_def_ptr;
}
U32 nav_info::Length(const char* s)
{
    // Counts bytes, not characters, so the result can be used directly for copying and pointer
    // steps.
    return s ? U_WSTRING_u32w_strlen(s, FALSE) : 0;
}
U32 nav_info::Width(const char* s)
{
    return s ? G_STRING_u32GetWidth(Font(), (const BYTE*)s) : 0;
}
void nav_info::Widen(const char* sText, char* sOut, U32 u32Size)
{
    // Takes 8-bit text only. It is first cut to the buffer and then widened in place, so in the
    // 16-bit languages the buffer must have two bytes for each character and for the end.
    std::snprintf(sOut, u32Size, "%s", sText ? sText : "");
    if (U_WSTRING_bIsUnicodeLanguage()) U_WSTRING_vReplaceNarrowWithWide(sOut, u32Size);
}
const char* nav_info::Text(const char* const* pTable, U32 nLang)
{
    if (!pTable) return "";
    // A language outside the table falls back to entry 0 rather than reading past the end.
    return pTable[nLang < (U32)LANGUAGE_COUNT ? nLang : 0];
}
void nav_info::Label(const char* const* pTable, U32 nLang, char* sOut, U32 u32Size)
{
    if (u32Size < 2) return;
    sOut[0] = 0, sOut[1] = 0;
    // Stops 8 bytes short so that the ": " always fits: in the wide form it needs 4 bytes, and the
    // end 2 more.
    U_WSTRING_vw_strncpy(sOut, Text(pTable, nLang), u32Size - 8, FALSE);
    const U32 len = Length(sOut);
    sOut[len] = 0, sOut[len + 1] = 0;
    U_WSTRING_vAscii2UnicodeCat(sOut, ": ", u32Size - len - 2);
}
char* nav_info::Dup(const char* s)
{
    // Gives the caller a block of its own, with the same length limit as a stored line, or null
    // when none is free.
    return prvCopy(s, Length(s));
}
U32 nav_info::Language(void)
{
    return (U32)nCurrentLanguage();
}
NAV_FORMAT_ENUM nav_info::PositionFormat(void)
{
    U32 u = F_DD_MM_MMM;
    BOOLEAN v = FALSE;
    // Degrees and minutes are used when the setting is missing or marked invalid.
    if (!H_DATABASE_bFetchU32(FCID("SIPF"), &u, &v, nullptr) || !v) u = F_DD_MM_MMM;
    return (NAV_FORMAT_ENUM)u;
}

// ---- opening ----

void T_NAV_INFO_vSetup(U32 u32IsPhoto, BOOLEAN bIsChart)
{
    (void)bIsChart;
    log_me("nav info: dialog opened (%u, %d)", (unsigned)u32IsPhoto, (int)bIsChart);
    // A nearby AIS target takes precedence: even on such a chart the object dialog opens when one
    // is in range.
    if (U_CHART_GENERIC_bIsChartTamrisk() && !prvAisTargetNear())
    {
        L_MUTEX_Guard lock(RES_NAV_INFO);
        // Comes before the fields are filled, because it clears them, and it also takes back keys
        // and layer from a dialog still open.
        T_NAV_INFO_vResetState();
        s_navinfo.s_TamriskInfo.nTop = 0;
        s_navinfo.s_TamriskInfo.bActive = TRUE;
        s_navinfo.s_TamriskInfo.nLang = nav_info::Language();
        s_navinfo.s_TamriskInfo.ePosFormat = nav_info::PositionFormat();
        prvRegister();
        return;
    }
    L_MUTEX_Guard lock(RES_NAV_INFO);
    // A record the pilot book left behind is cleared here.
    T_NAV_INFO_vResetState();
    NAV_INFO_RECORD& r = s_navinfo.s_Info;
    r.nCount = 0, r.nTop = 0;
    r.bActive = TRUE;
    r.nLang = nav_info::Language();
    r.ePosFormat = nav_info::PositionFormat();
    // The reset clears only one of the two records, the list if that was open, so the object
    // record is put in a known state here as well.
    for (U32 i = 0; i < NAV_INFO_MAX_LINES; ++i)
        r.bMallocedLine[i] = FALSE, r.sLineLeft[i] = nullptr, r.sLine[i] = nullptr, r.nIndent[i] = 0;
    r.bGraphPresent = FALSE, r.pGraphBitmap = nullptr;
    r.bPhotoActive = u32IsPhoto ? TRUE : FALSE, r.bPhotoPresent = FALSE;
    r.pPhotoName = nullptr, r.pPhotoBitmap = nullptr;
    r.psTitle = Chart_Info;
    // Stays TRUE when this function returns, so draws show the retrieving message over the still
    // empty box until the flag is cleared.
    r.bRetrievingData = TRUE;
    prvPhotoRectangle();
    prvRegister();
}

// ---- the line store ----

BOOLEAN T_NAV_INFO_bAddChartInfoLine(const char* sLineLeft, const char* sLine, BOOLEAN bMalloced, S32 nIndent)
{
    L_MUTEX_Guard lock(RES_NAV_INFO);
    NAV_INFO_RECORD& r = s_navinfo.s_Info;
    // Lines may come in after the dialog was closed or once the store is full. They are refused,
    // but blocks handed over are still released.
    if (!r.bActive || r.nCount >= NAV_INFO_MAX_LINES)
    {
        prvRelease(sLineLeft, sLine, bMalloced);
        return FALSE;
    }
    const U32 indent = nIndent > 0 ? (U32)nIndent : 0;
    const U32 W = s_u32MaxLineWidth;
    const U32 L = sLineLeft ? nav_info::Width(sLineLeft) : 0;
    const U32 textBytes = nav_info::Length(sLine);
    // Fits on one line: label and text share a slot. The store copies both, so the caller's blocks
    // can be released straight after, whether or not it succeeded.
    if (L + nav_info::Width(sLine) <= W)
    {
        bool ok = prvStore(sLineLeft, sLine, textBytes, indent);
        prvRelease(sLineLeft, sLine, bMalloced);
        return ok ? TRUE : FALSE;
    }
    // Too wide: the label alone, then the text in segments.
    if (sLineLeft && !prvStore(sLineLeft, nullptr, 0, indent))
    {
        prvRelease(sLineLeft, sLine, bMalloced);
        return FALSE;
    }
    char placeholder[8];
    // The pieces after a label carry two blanks as their own label, which makes the drawing set
    // them against the right margin.
    nav_info::Widen("  ", placeholder, sizeof placeholder);
    const U32 unit = prvUnit();
    U32 at = 0;
    U32 level = indent;
    while (sLine && at < textBytes && r.nCount < NAV_INFO_MAX_LINES)
    {
        // Each indent level takes 20 pixels from the width. At indent 0 and width 384 the first
        // piece has all 384, and the following ones, a level deeper, have 364.
        U32 seg = prvSegment(sLine + at, 20 * level, W);
        // Guarantees progress, since a segment of length 0 would keep the loop running for ever.
        if (seg == 0) seg = unit;
        if (!prvStore(sLineLeft ? placeholder : nullptr, sLine + at, seg, level)) break;
        at += seg;
        level = indent + 1;
    }
    prvRelease(sLineLeft, sLine, bMalloced);
    // TRUE also when the loop ended early for lack of blocks or slots; the pieces stored so far
    // stay in the dialog.
    return TRUE;
}

BOOLEAN T_NAV_INFO_bLineExists(const char* sLine, S32 nIndent)
{
    (void)nIndent;
    L_MUTEX_Guard lock(RES_NAV_INFO);
    const NAV_INFO_RECORD& r = s_navinfo.s_Info;
    if (!r.bActive || !sLine) return FALSE;
    // Compared as bytes against stored lines, including a text that was wrapped over several. An
    // empty sLine is never found.
    const U32 total = nav_info::Length(sLine);
    for (U32 i = 0; i < r.nCount; ++i)
    {
        // A match can start only at a line with indent 0, because the later pieces of a wrapped
        // text are stored one level deeper.
        if (r.nIndent[i] != 0 || !r.sLine[i]) continue;
        U32 at = 0;
        for (U32 k = i; k < r.nCount && r.sLine[k]; ++k)
        {
            const U32 n = nav_info::Length(r.sLine[k]);
            // Joins consecutive lines as long as they continue the text: "AAAA BBB" stored as
            // "AAAA " and "BBB" matches 5 bytes, then 3, and reaches the total of 8.
            if (n == 0 || at + n > total || std::memcmp(sLine + at, r.sLine[k], n) != 0) break;
            at += n;
            if (at == total) return TRUE;
        }
    }
    return FALSE;
}

// ---- keys ----

BOOLEAN T_NAV_INFO_bHandleKeys(MSG_KEY_CHANGE* pMsg)
{
    if (!pMsg) return FALSE;
    {
        // The inner block ends the lock before the view update is signalled, so the drawing does
        // not start out waiting for this function.
        L_MUTEX_Guard lock(RES_NAV_INFO);
        const bool bObject = s_navinfo.s_Info.bActive, bList = s_navinfo.s_TamriskInfo.bActive;
        if (!bObject && !bList) return FALSE;
        // Both keys close either form of the dialog. Any other key except the cursor returns FALSE
        // and is left unhandled.
        if (pMsg->key == KEY_BIT_EXIT || pMsg->key == KEY_BIT_INFO)
        {
            T_NAV_INFO_vResetState();
            prvClick(true);
        }
        else if (pMsg->key != KEY_BIT_CURSOR)
            return FALSE;
        else if (bList)
        {
            // The list scrolls over the rows counted by the last draw; the object dialog below
            // scrolls over its stored lines.
            if (!prvCursorKey(pMsg, &s_navinfo.s_TamriskInfo.nTop, s_navinfo.s_TamriskInfo.nLines,
                              TAMRISK_ROWS))
                prvClick(false);
        }
        else if (!prvCursorKey(pMsg, &s_navinfo.s_Info.nTop, s_navinfo.s_Info.nCount, VISIBLE_LINES))
        {
            // Only the object dialog gets this far: East and West move the graph by 86400 seconds,
            // one day.
            if (pMsg->cursor == CURSOR_EAST)
                prvStepDay(pMsg, 86400);
            else if (pMsg->cursor == CURSOR_WEST)
                prvStepDay(pMsg, -86400);
            else
                prvClick(false);
        }
    }
    (void)L_SEMA_Signal(SEMA_VIEW_UPDATE);
    return TRUE;
}

// ---- drawing ----

void T_NAV_INFO_vRender(BITMAP* pBitmap, WINDOW_SPECIFICATION* psWindowSpec)
{
    (void)psWindowSpec;
    if (!pBitmap) return;
    // Held for the whole draw, because the lines are used in place and a reset in the meantime
    // would free them.
    L_MUTEX_Guard lock(RES_NAV_INFO);
    if (s_navinfo.s_Info.bActive)
    {
        // Drawn first, so that the retrieving message lies on top of the box.
        prvRenderLines(pBitmap);
        if (s_navinfo.s_Info.bRetrievingData)
            U_DIALOG_vDrawDialog(pBitmap, nav_info::Text(Retrieving_Data, s_navinfo.s_Info.nLang),
                                 nav_info::Font(), nullptr, nullptr, JUSTIFICATION_CENTER,
                                 JUSTIFICATION_CENTER);
    }
    else if (s_navinfo.s_TamriskInfo.bActive)
        prvRenderTamrisk(pBitmap);
}

BITMAP* T_NAV_INFO_pCreateGraphBitmap(void)
{
    // Header and pixels are both static. Each call reuses them, the result must not be freed, and
    // a graph drawn earlier is overwritten.
    return G_BUFFERS_pCreateBitmap(NAV_INFO_GRAPH_WIDTH, NAV_INFO_GRAPH_HEIGHT, &s_GraphHeader,
                                   s_navinfo.s_aSharedBitmapBuffer);
}

// ---- closing ----

void T_NAV_INFO_vResetState(void)
{
    // Clears one record per call: the list when it is active, otherwise the object record, whether
    // that is open or not.
    if (s_navinfo.s_TamriskInfo.bActive)
    {
        for (U32 i = 0; i < s_navinfo.s_TamriskInfo.nCount; ++i)
        {
            if (s_navinfo.s_TamriskInfo.sData[i])
                H_MEMORY_vFree(const_cast<char*>(s_navinfo.s_TamriskInfo.sData[i]));
            s_navinfo.s_TamriskInfo.sData[i] = nullptr;
            s_navinfo.s_TamriskInfo.bPosition[i] = FALSE;
            // Icons are only forgotten here, while the texts above are freed one by one. The
            // chart's own data is released last, when no entry refers to it any more.
            s_navinfo.s_TamriskInfo.pIcon[i] = nullptr;
        }
        s_navinfo.s_TamriskInfo.nCount = s_navinfo.s_TamriskInfo.nTop = s_navinfo.s_TamriskInfo.nLines = 0;
        s_navinfo.s_TamriskInfo.bActive = FALSE;
        U_CHART_GENERIC_vFreeTamriskInfo();
    }
    else
    {
        // Also a record the pilot book left open (keys and layer already gone).
        NAV_INFO_RECORD& r = s_navinfo.s_Info;
        r.bActive = FALSE;
        // Frees without looking at bMallocedLine, because every stored line is a copy made by
        // prvStore.
        for (U32 i = 0; i < r.nCount && i < NAV_INFO_MAX_LINES; ++i)
        {
            if (r.sLine[i]) H_MEMORY_vFree(const_cast<char*>(r.sLine[i]));
            if (r.sLineLeft[i]) H_MEMORY_vFree(const_cast<char*>(r.sLineLeft[i]));
            r.sLine[i] = nullptr, r.sLineLeft[i] = nullptr, r.bMallocedLine[i] = FALSE;
        }
        r.nCount = 0, r.nTop = 0;
        // The graph lives in a static buffer, so dropping the pointer is enough; the photo's name
        // is a block and is freed.
        r.pGraphBitmap = nullptr, r.bGraphPresent = FALSE;
        r.pPhotoBitmap = nullptr, r.bPhotoPresent = FALSE;
        if (r.pPhotoName) H_MEMORY_vFree(r.pPhotoName);
        r.pPhotoName = nullptr;
        r.bPhotoActive = FALSE;
        r.bRetrievingData = FALSE;
    }
    // The flag makes a repeated reset skip this part, so keys and layer are taken back once for
    // each registration.
    if (s_navinfo.s_bKeysRegistered)
    {
        (void)U_KEYBOARD_bUnregisterKeys(M_NAV, KEY_MASK_ALL_BUT_POWER);
        s_navinfo.s_bKeysRegistered = FALSE;
        (void)U_VIEW_bUnRegisterLayer(NAV_INFO_LAYER);
    }
}

void T_NAV_INFO_vReset(U32 u32Priority)
{
    (void)u32Priority;
    L_MUTEX_Guard lock(RES_NAV_INFO);
    T_NAV_INFO_vResetState();
}

// ---- the tests' view ----

void T_NAV_INFO_vGetView(NAV_INFO_VIEW* pView)
{
    if (!pView) return;
    L_MUTEX_Guard lock(RES_NAV_INFO);
    *pView = NAV_INFO_VIEW{};
    pView->bActive = s_navinfo.s_Info.bActive;
    pView->bTamriskActive = s_navinfo.s_TamriskInfo.bActive;
    pView->bRetrievingData = s_navinfo.s_Info.bRetrievingData;
    pView->bGraphPresent = s_navinfo.s_Info.bGraphPresent;
    pView->bPhotoPresent = s_navinfo.s_Info.bPhotoPresent;
    pView->nCount = s_navinfo.s_Info.nCount;
    pView->nTop = s_navinfo.s_Info.nTop;
    pView->nTamriskCount = s_navinfo.s_TamriskInfo.nCount;
    pView->sTitle = s_navinfo.s_Info.psTitle ? s_navinfo.s_Info.psTitle[0] : "";
    // The box is that of the last draw and is not cleared on closing, so it can describe a dialog
    // that is no longer open.
    pView->nBoxX = s_aLastBox[0], pView->nBoxY = s_aLastBox[1];
    pView->nBoxWidth = s_aLastBox[2], pView->nBoxHeight = s_aLastBox[3];
    pView->nPhotoX = s_navinfo.s_PHOTO_POS_X, pView->nPhotoY = s_navinfo.s_PHOTO_POS_Y;
    pView->nPhotoWidth = s_navinfo.s_PHOTO_SIZE_X, pView->nPhotoHeight = s_navinfo.s_PHOTO_SIZE_Y;
    pView->nGraphDate = s_navinfo.s_Info.nGraphDate;
    // A borrowed pointer: the name is freed at the next reset, after which this view must not use
    // it.
    pView->sPhotoName = s_navinfo.s_Info.pPhotoName;
}

NAV_INFO_LINE_VIEW T_NAV_INFO_sGetLine(U32 n)
{
    L_MUTEX_Guard lock(RES_NAV_INFO);
    // The texts are returned without copying and the lock ends with the call, so they are valid
    // only until the next reset.
    if (n >= s_navinfo.s_Info.nCount) return {nullptr, nullptr, 0};
    return {s_navinfo.s_Info.sLineLeft[n], s_navinfo.s_Info.sLine[n], s_navinfo.s_Info.nIndent[n]};
}
