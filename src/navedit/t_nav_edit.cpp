// The navigation edit dialogs' frame (state, opening and closing, draw and key dispatch, the
// resets, the title box and the scroll tabs), the helpers the dialogs share, and the name
// services: the name-entry alphabet, the case-blind compares, the waypoint type names and the
// drawing and measuring of names.
#include "graphics/color.h"
#include "graphics/g_box.h"
#include "graphics/g_icon.h"
#include "graphics/g_icons.h"
#include "graphics/g_line.h"
#include "graphics/g_string.h"
#include "graphics/u_fonts.h"
#include "graphics/u_wstring.h"
#include "info/t_info.h"
#include "lsvc/gen/lsvc.h"
#include "lsvc/l_mutex.h"
#include "lsvc/l_sema.h"
#include "navedit/t_nav_edit_priv.h"
#include "position/datum.h"
#include "position/nv.h"
#include "system/h_database.h"
#include "system/language.h"
#include "graphics/texts.h"
#include "ui/t_menu.h"
#include "ui/u_menu.h"
#include <algorithm>
#include <array>
#include <cstring>

namespace nav_edit
{
// The dialogs' shared state, one record for every section.
NAV_EDIT_DIALOG_STATE s_state;

namespace
{
// A select list hides the menu that opened it (its frame would show beside the list) and
// shows it again when the list goes, so that EXIT from the list leads back to that menu.
std::atomic<bool> s_bMenusHidden{false};

// NAV_AIS_LIST is not counted here, so opening that state through prvOpen leaves a menu on the
// view as it is.
bool prvIsSelectList(NAV_EDIT_STATE eState)
{
    return eState == NAV_EDIT_SELECT_TRACK || eState == NAV_EDIT_SELECT_WAYPOINT ||
           eState == NAV_EDIT_SELECT_ROUTE || eState == NAV_EDIT_SELECT_TWR_POINT;
}

// Does nothing when menus are hidden already, so a second list opened in place of the first still
// owes just one restore. It also does nothing when the CMNU record can't be fetched or holds
// NO_MENU, since there would be no menu to bring back.
void prvHideMenus(void)
{
    U32 menu = NO_MENU;
    if (s_bMenusHidden.load() || !H_DATABASE_bFetchU32(FCID("CMNU"), &menu, nullptr, nullptr) ||
        menu == NO_MENU)
        return;
    s_bMenusHidden.store(true);
    U_MENU_vHideMenus();
}
} // namespace

void prvRestoreMenus(void)
{
    // The state is tested first so that the flag is not used up while a dialog is still open. The
    // exchange lets one caller take the flag, so a hide is followed by a single restore even if
    // two tasks get here together.
    if (prvState() == NAV_EDIT_NONE && s_bMenusHidden.exchange(false)) U_MENU_vRestoreMenus();
}

// Finds the title by its text, not by its pointer, so pTitle must be in language nLang to match. A
// title outside the table comes back unchanged, and null gives the empty string.
const char* prvShortTitle(const char* pTitle, U32 nLang)
{
    struct SHORT_TITLE
    {
        DB_TEXT_TABLE pFull, pShort;
    };
    static const SHORT_TITLE s_aShort[] = {
        {CUR_Select_Waypoint_Cursor, Cursor_To}, {Select_Point_To_Cursor_To, Cursor_To},
        {Select_Waypoint_to_Go_To, GoTo_},       {NAV_Select_Point_To_Go_To, GoTo_},
        {Select_Waypoint_to_Target, CUR_Target},
    };
    if (!pTitle) return "";
    const U32 n = U_WSTRING_u32w_strlen(pTitle, FALSE);
    for (const SHORT_TITLE& t : s_aShort)
    {
        const char* full = prvText(t.pFull, nLang);
        // Lengths are compared first, so memcmp runs over n bytes that both texts are known to
        // have.
        if (U_WSTRING_u32w_strlen(full, FALSE) == n && std::memcmp(full, pTitle, n) == 0)
            return prvText(t.pShort, nLang);
    }
    return pTitle;
}

// Replacing a dialog does not go through prvClose, so menus hidden by an earlier list stay hidden
// until the new dialog has closed too.
void prvOpen(NAV_EDIT_STATE eState, const char* pTitle, DRAW_FUNCTION* pDraw)
{
    // A dialog open already is replaced: the view keeps the first registration of a layer, so
    // its layer (and its keys) go first, as its close would take them.
    if (prvState() != NAV_EDIT_NONE)
    {
        (void)U_KEYBOARD_bUnregisterKeys(M_NAV, KEY_MASK_ALL_BUT_POWER);
        (void)U_VIEW_bUnRegisterLayer(NAV_EDIT_LAYER);
    }
    // The cursor pad is registered apart from the other keys because it takes different arguments;
    // prvClose gives both registrations back with one mask.
    s_state.s_pNavEditTitle = pTitle ? pTitle : "";
    (void)U_KEYBOARD_bRegisterKeys(M_NAV, KEY_MASK_ALL_BUT_CURSOR, KEY_DOWN, FALSE, FALSE, NOT_CURSOR_KEY,
                                   REGISTER_DIALOG_BOX);
    (void)U_KEYBOARD_bRegisterKeys(M_NAV, KEY_BIT_CURSOR, KEY_DOWN, TRUE, TRUE, CURSOR_4,
                                   REGISTER_DIALOG_BOX);
    (void)U_VIEW_bRegisterLayer(pDraw, NAV_EDIT_LAYER, USED_BY_ALL, 0, 0, TRUE, nullptr, nullptr, nullptr);
    if (prvIsSelectList(eState)) prvHideMenus();
    // Last: a reset that sees the state (it takes no lock) gives back what is registered by now.
    s_state.s_eNavEditState.store(eState);
}

// Returns true to the caller that really closed a dialog. The exchange makes the change of state
// and the test one step, so two closes at once can't both unregister the keys and the layer.
bool prvClose(void)
{
    if (s_state.s_eNavEditState.exchange(NAV_EDIT_NONE) == NAV_EDIT_NONE) return false;
    (void)U_KEYBOARD_bUnregisterKeys(M_NAV, KEY_MASK_ALL_BUT_POWER);
    (void)U_VIEW_bUnRegisterLayer(NAV_EDIT_LAYER);
    // While a key is being handled the restore is held back, and T_NAV_EDIT_bHandleKeys does it
    // after the handler has returned.
    if (!s_state.s_bHoldMenuRestore) prvRestoreMenus();
    return true;
}

void prvGood(void)
{
    (void)L_SEMA_Signal(SEMA_KEYCLICK_GOOD);
}

void prvBad(void)
{
    (void)L_SEMA_Signal(SEMA_KEYCLICK_BAD);
}

U32 prvLanguage(void)
{
    return (U32)nCurrentLanguage();
}

bool prvWide(void)
{
    return U_WSTRING_bIsUnicodeLanguage() != FALSE;
}

// With a Unicode language the bold and the regular helper give the same font at sizes 17 and 14,
// so a dialog can't rely on weight alone to set texts apart.
const FONT_DEF* prvBold17(void)
{
    return prvWide() ? arialuni_size17_font_def_ptr : myriad_pro_bold_size17_font_def_ptr;
}
const FONT_DEF* prvRegular17(void)
{
    return prvWide() ? arialuni_size17_font_def_ptr : myriad_pro_size17_font_def_ptr;
}
const FONT_DEF* prvBold14(void)
{
    return prvWide() ? arialuni_size14_font_def_ptr : myriad_pro_bold_size14_font_def_ptr;
}
const FONT_DEF* prvRegular14(void)
{
    return prvWide() ? arialuni_size14_font_def_ptr : myriad_pro_size14_font_def_ptr;
}
const FONT_DEF* prvBold19(void)
{
    return prvWide() ? arialuni_size19_font_def_ptr : myriad_pro_bold_size19_font_def_ptr;
}

COLOR prvColour(U32 u32Entry)
{
    // The mask wraps the entry instead of clamping it: 300 reads entry 44.
    return gCOLOR_pcolColorTable[u32Entry & 0xFF];
}

// The cast at the end relies on the check before it: a value that is absent or refused by
// U_NAV_bIsPositionFormat is replaced by F_DD_MM_MMM.
NAV_FORMAT_ENUM prvPositionFormat(void)
{
    U32 u = F_DD_MM_MMM;
    if (!H_DATABASE_bFetchU32(FCID("SIPF"), &u, nullptr, nullptr) || !U_NAV_bIsPositionFormat(u))
        u = F_DD_MM_MMM;
    return (NAV_FORMAT_ENUM)u;
}

void prvDisplayDegrees(const POINT& pt, double* pdLat, double* pdLon)
{
    POSITION pos{0.0, 0.0};
    (void)nv_MeterToDegr(&pt, &pos);
    *pdLat = pos.lat;
    *pdLon = pos.lon;
    // The fetch has no destination and only tests that the SDTM record is there. Without it the
    // values stored above stand; with it they are overwritten by the converted ones, computed from
    // pos and not from the outputs.
    if (H_DATABASE_bFetch(FCID("SDTM"), nullptr, nullptr, nullptr))
        WGS84_2_Datum(pos.lat, pos.lon, pdLat, pdLon, datum_eCurrentDatum());
}

// Both output buffers must hold 32 bytes: 30 bytes of text and two zero bytes, which end the
// string in 8-bit and in 16-bit form. Longer text is cut, in 16-bit form after 15 characters.
void prvPositionTexts(const POINT& pt, NAV_FORMAT_ENUM eFormat, U32 nLang, char* sLat, char* sLon)
{
    double lat = 0, lon = 0;
    prvDisplayDegrees(pt, &lat, &lon);
    char text[80] = {};
    auto put = [&](DATA_TYPE eType, double v, char* out)
    {
        // The buffer serves both calls, so it is cleared to keep the tail of a longer latitude
        // from being copied behind the longitude.
        std::memset(text, 0, sizeof text);
        U_NAV_vFormatPosition(eType, v, text, eFormat, nLang, IPS_SPACE);
        std::memcpy(out, text, 30);
        out[30] = out[31] = 0;
    };
    put(D_POSITION_LAT, lat, sLat);
    put(D_POSITION_LON, lon, sLon);
}

U32 prvWidth(const FONT_DEF* pFont, const char* s)
{
    return G_STRING_u32GetWidth(pFont, (const BYTE*)s);
}

void prvPut(BITMAP* b, COLOR c, S32 x, S32 y, const FONT_DEF* pFont, const char* s)
{
    POINT at{x, y};
    G_STRING_vPut(b, c, &at, pFont, (const BYTE*)s);
}

// The text ends at xRight: with xRight 300 and a width of 80 it starts at 220.
void prvPutRight(BITMAP* b, COLOR c, S32 xRight, S32 y, const FONT_DEF* pFont, const char* s)
{
    prvPut(b, c, xRight - (S32)prvWidth(pFont, s), y, pFont, s);
}

void prvPutCentred(BITMAP* b, COLOR c, S32 xCentre, S32 y, const FONT_DEF* pFont, const char* s)
{
    prvPut(b, c, xCentre - (S32)prvWidth(pFont, s) / 2, y, pFont, s);
}

// Returns the converted text with two zero bytes counted in its size, so that c_str() is properly
// ended for one-byte and two-byte readers alike. Null is treated as empty text.
std::string prvWiden(const char* sNarrow)
{
    char out[256] = {};
    U_WSTRING_vNarrow2Unicode(out, sNarrow ? sNarrow : "", sizeof out - 2);
    // Room for the end mark was kept out of the limit given to the conversion, and the last two
    // bytes are cleared again so that the length below is found inside the buffer.
    out[sizeof out - 1] = out[sizeof out - 2] = 0;
    const U32 n = U_WSTRING_u32w_strlen(out, FALSE);
    return std::string(out, n) + std::string(2, '\0');
}

// The lengths are in bytes and leave out the end marks, so the results can be joined again. The
// return value is a new string and doesn't refer to sA or sB, which may therefore be temporaries.
std::string prvJoin(const char* sA, const char* sB)
{
    const U32 a = U_WSTRING_u32w_strlen(sA, FALSE), b = U_WSTRING_u32w_strlen(sB, FALSE);
    return std::string(sA, a) + std::string(sB, b) + std::string(2, '\0');
}

void prvCreationLine(BITMAP* b, COLOR c, U32 u32DateTime, S32 x, S32 y, S32 xRight, U32 u32Limit,
                     const FONT_DEF* pFont, U32 nLang)
{
    if (u32DateTime == 0) return;
    char sTime[64] = {}, sDate[64] = {};
    const std::string label = prvJoin(prvText(Created, nLang), prvWiden(": ").c_str());
    // Each call refills sTime and sDate, so the date drawn at the end belongs to the last call.
    auto line = [&](bool bSeconds)
    {
        T_INFO_vFormatTime((time_t)u32DateTime, bSeconds, TRUE, sTime, sDate, nullptr);
        return prvJoin(label.c_str(), prvJoin(sTime, prvWiden(" ").c_str()).c_str());
    };
    std::string text = line(true);
    // Seconds are given up when label, time and date don't fit side by side: 200 for the text and
    // 90 for the date exceed a limit of 280, so the line is built again without them.
    if (prvWidth(pFont, text.c_str()) + prvWidth(pFont, sDate) > u32Limit) text = line(false);
    prvPut(b, c, x, y, pFont, text.c_str());
    prvPutRight(b, c, xRight, y, pFont, sDate);
}

void prvIconCentred(BITMAP* b, const ICON* pIcon, S32 x, S32 y)
{
    const POINT at{x - (S32)G_ICON_u32GetWidth(pIcon) / 2, y - (S32)G_ICON_u32GetHeight(pIcon) / 2};
    G_ICON_vPut(b, pIcon, &at);
}

// Each frame lies one pixel inside the one before. The loop ends early when no size is left, so
// the unsigned width and height can't wrap: w = 5, h = 20 and n = 4 give widths 5, 3 and 1, then
// stop.
void prvNestedFrames(BITMAP* b, COLOR c, S32 x, S32 y, S32 w, S32 h, int n)
{
    for (int i = 0; i < n && w > 2 * i && h > 2 * i; ++i)
    {
        const POINT at{x + i, y + i};
        G_BOX_vDraw(b, c, &at, (U32)(w - 2 * i), (U32)(h - 2 * i));
    }
}

// Turns a name in the language's form into 16-bit cells for editing; prvCellsToName is the way
// back. The last cell is kept as the end mark, so 32 bytes take at most 15 characters.
void prvNameToCells(const char* sName, char* sCells, U32 u32Bytes)
{
    std::memset(sCells, 0, u32Bytes);
    const U32 cells = u32Bytes / 2;
    if (cells == 0) return;
    if (prvWide())
    {
        for (U32 i = 0; i + 1 < cells; ++i)
        {
            const U16 c = prvCell(sName, (S32)(2 * i));
            if (c == 0) break;
            prvSetCell(sCells, (S32)(2 * i), c);
        }
        return;
    }
    // The U8 cast stops sign extension: byte 0xE9 must become cell 0x00E9, not 0xFFE9.
    for (U32 i = 0; i + 1 < cells && i < u32Bytes && sName[i]; ++i)
        prvSetCell(sCells, (S32)(2 * i), (U8)sName[i]);
}

void prvCellsToName(const char* sCells, char* sName, U32 u32Bytes)
{
    std::memset(sName, 0, u32Bytes);
    const bool wide = prvWide();
    // Characters that leave room for the end mark.
    const U32 room = wide ? (u32Bytes >= 2 ? u32Bytes / 2 - 1 : 0) : (u32Bytes >= 1 ? u32Bytes - 1 : 0);
    // The second bound protects the reading side, as sCells is taken to be u32Bytes long as well.
    // With 32 bytes in 8-bit form room is 31, but the loop ends after the sixteenth cell.
    for (U32 i = 0; i < room && 2 * i + 1 < u32Bytes; ++i)
    {
        const U16 c = prvCell(sCells, (S32)(2 * i));
        if (c == 0) break;
        // In 8-bit form full-width characters fall back to their ASCII twins, such as 0xFF21 -
        // 0xFEE0 = 0x41, 'A'. Other cells above 0xFF become '_', so the name keeps its length.
        if (wide)
            prvSetCell(sName, (S32)(2 * i), c);
        else
            sName[i] = c <= 0xFF ? (char)c : c >= 0xFF01 && c <= 0xFF5E ? (char)(c - 0xFEE0) : '_';
    }
}

// Cuts trailing blanks and clears everything behind the text. The search for the end mark starts
// at nFrom, made even and not negative, so a zero cell before that offset doesn't end the text.
void prvTrimCells(char* sCells, U32 u32Bytes, S32 nFrom)
{
    const S32 last = (S32)u32Bytes - 2;
    S32 end = std::max<S32>(0, nFrom) & ~1;
    while (end < last && prvCell(sCells, end) != 0)
        end += 2;
    // Works back from the end mark: for A, B, space, zero the end goes from 6 to 4, and the cells
    // from offset 4 on are cleared.
    while (end > 0 && prvBlankCell(prvCell(sCells, end - 2)))
        end -= 2;
    // The bound includes the last cell, so text that filled the buffer still gets an end mark.
    for (S32 i = end; i <= last; i += 2)
        prvSetCell(sCells, i, 0);
}

U16 prvStepCell(U32 nLang, U16 c, bool bUp)
{
    return bUp ? T_NAV_u16NextWCharInAlphabet(nLang, c) : T_NAV_u16PrevWCharInAlphabet(nLang, c);
}

bool prvExitList(void)
{
    (void)prvClose();
    prvGood();
    return true;
}

// Moves one row and drags the visible window along. Positions run from nFrst to nCount - 1, and at
// either end nothing changes but the click. Every cursor value other than north counts as down, so
// callers must sort out east and west first.
bool prvListMove(const MSG_KEY_CHANGE* pMsg, S32* pnPosition, S32* pnTop, S32 nFirst, S32 nCount,
                 S32 nVisible)
{
    const bool bUp = pMsg->cursor == CURSOR_NORTH;
    const S32 next = *pnPosition + (bUp ? -1 : 1);
    const bool bMoved = next >= nFirst && next < nCount;
    if (bMoved)
    {
        *pnPosition = next;
        if (next < *pnTop) *pnTop = next;
        // With 5 rows visible and top 2 the last visible row is 6; a move to 7 makes the top 7 - 4
        // = 3.
        if (next > *pnTop + nVisible - 1) *pnTop = next - (nVisible - 1);
    }
    prvFieldClick(pMsg, bMoved);
    return bMoved;
}

// The position is a byte offset into the cells, so it moves by 2. The result tells the caller when
// the cursor has left the field and on which side; the position is then 0 in both cases.
NAME_FIELD_MOVE prvNameFieldKey(const MSG_KEY_CHANGE* pMsg, char* sCells, U32 u32Bytes, S32 nLast, U32 nLang,
                                S32* pnPosition, bool* pbStepped)
{
    S32& p = *pnPosition;
    NAME_FIELD_MOVE eMove = NAME_FIELD_IN;
    switch (pMsg->cursor)
    {
    case CURSOR_NORTH:
    case CURSOR_SOUTH:
        prvSetCell(sCells, p, prvStepCell(nLang, prvCell(sCells, p), pMsg->cursor == CURSOR_NORTH));
        *pbStepped = true;
        break;
    case CURSOR_EAST:
        p += 2;
        if (p > nLast)
        {
            p = 0;
            eMove = NAME_FIELD_AFTER;
        }
        else if (prvCell(sCells, p) == 0)
        {
            // Stepping onto the end mark lengthens the name by a space and puts a new mark behind
            // it, if both of its bytes still fit in the buffer.
            prvSetCell(sCells, p, 0x0020);
            if (p + 3 < (S32)u32Bytes) prvSetCell(sCells, p + 2, 0);
        }
        break;
    case CURSOR_WEST:
        // Leaving a blank last cell removes it again. For "AB", east from offset 2 adds a space at
        // 4, and west from there clears it, so going right and back doesn't lengthen the name.
        if (prvBlankCell(prvCell(sCells, p)) && p + 3 < (S32)u32Bytes && prvCell(sCells, p + 2) == 0)
            prvSetCell(sCells, p, 0);
        p -= 2;
        if (p < 0)
        {
            p = 0;
            eMove = NAME_FIELD_BEFORE;
        }
        break;
    default:
        // Leaves before the click, so a key that did nothing here makes no sound here.
        return NAME_FIELD_IN;
    }
    prvFieldClick(pMsg, true);
    return eMove;
}

namespace
{
// One character of a language-form text as its own string.
std::string prvOneChar(const char* s, S32 at, bool bWide)
{
    return bWide ? std::string(s + at, 2) + std::string(2, '\0') : std::string(s + at, 1) + '\0';
}

// Returns the x for the next character. The cursor's frame takes 6 pixels more than the character:
// at x = 100 with width 8 the character is drawn at 103 and the next one starts at 114.
S32 prvPutOne(BITMAP* b, COLOR c, S32 x, S32 y, const FONT_DEF* pFont, const std::string& one, bool bCursor,
              COLOR cFrame)
{
    const S32 w = (S32)prvWidth(pFont, one.c_str());
    if (!bCursor)
    {
        prvPut(b, c, x, y, pFont, one.c_str());
        return x + w;
    }
    const POINT frame{x, y - 3};
    G_BOX_vDraw(b, cFrame, &frame, (U32)(w + 5), 29);
    prvPut(b, c, x + 3, y, pFont, one.c_str());
    return x + w + 6;
}
} // namespace

void prvPutCellsWithCursor(BITMAP* b, COLOR c, S32 x, S32 y, const FONT_DEF* pFont, const char* sCells,
                           U32 u32Bytes, S32 nCursor, COLOR cFrame)
{
    const bool wide = prvWide();
    for (S32 i = 0; i + 1 < (S32)u32Bytes; i += 2)
    {
        const U16 cell = prvCell(sCells, i);
        // The end mark stops the drawing unless the cursor stands on it; then it is drawn as a
        // framed space, so that the cursor stays visible behind the text.
        if (cell == 0 && i != nCursor) break;
        char one[4] = {};
        std::string s;
        if (wide)
        {
            prvSetCell(one, 0, cell == 0 ? 0x0020 : cell);
            s = std::string(one, 2) + std::string(2, '\0');
        }
        else
        {
            one[0] = cell == 0 ? ' ' : cell <= 0xFF ? (char)cell : '_';
            s = std::string(one, 1) + '\0';
        }
        x = prvPutOne(b, c, x, y, pFont, s, i == nCursor, cFrame);
        if (cell == 0) break;
    }
}

// nCursor is a byte offset in the language's form, so it must be even for 16-bit text. A value
// outside the text, such as -1, draws no frame.
void prvPutTextWithCursor(BITMAP* b, COLOR c, S32 x, S32 y, const FONT_DEF* pFont, const char* s, S32 nCursor,
                          COLOR cFrame)
{
    const bool wide = prvWide();
    const S32 step = wide ? 2 : 1;
    const S32 n = (S32)U_WSTRING_u32w_strlen(s, FALSE);
    for (S32 i = 0; i < n; i += step)
        x = prvPutOne(b, c, x, y, pFont, prvOneChar(s, i, wide), i == nCursor, cFrame);
}
} // namespace nav_edit

using namespace nav_edit;

// ==== the frame ===============================================================================

namespace
{
// Replaces the measuring for the title box alone; null leaves it to prvWidth.
U32 (*s_pTitleMeasure)(const FONT_DEF*, const BYTE*) = nullptr;

U32 prvTitleWidth(const FONT_DEF* pFont, const char* s)
{
    return s_pTitleMeasure ? s_pTitleMeasure(pFont, (const BYTE*)s) : prvWidth(pFont, s);
}

// The dialog of a state: its key handler (TRUE: used) for EXIT and the cursor pad.
bool prvDialogKeys(NAV_EDIT_STATE eState, MSG_KEY_CHANGE* pMsg)
{
    // For most dialogs other keys are reported as unused without reaching their handler, so
    // T_NAV_EDIT_bHandleKeys can pass them on or refuse them. The route editor and the AIS list
    // see every key, and the AIS limits take INFO as well.
    const bool bExitOrCursor = pMsg->key == KEY_BIT_EXIT || pMsg->key == KEY_BIT_CURSOR;
    switch (eState)
    {
    case NAV_EDIT_SELECT_TRACK:
        return bExitOrCursor && prvTrackSelectKeys(pMsg);
    case NAV_EDIT_CURRENT_TRACK_APPEARANCE:
    case NAV_EDIT_TRACK:
    case NAV_EDIT_TRACK_DEFAULT:
        return bExitOrCursor && prvTrackKeys(eState, pMsg);
    case NAV_EDIT_SELECT_WAYPOINT:
        return bExitOrCursor && prvSelectListKeys(pMsg);
    case NAV_EDIT_WAYPOINT:
        return bExitOrCursor && prvWaypointEditKeys(pMsg);
    case NAV_EDIT_SELECT_ROUTE:
        return bExitOrCursor && prvRouteSelectKeys(pMsg);
    case NAV_EDIT_ROUTE:
        return T_NAV_vEditRouteHandleKeys(pMsg) != FALSE;
    case NAV_EDIT_ROUTE_INFO:
        return bExitOrCursor && prvRouteInfoKeys(pMsg);
    case NAV_EDIT_AIS_CPA_LIMIT:
        return (bExitOrCursor || pMsg->key == KEY_BIT_INFO) && prvAisLimitsKeys(pMsg);
    case NAV_AIS_LIST:
        return prvAisListKeys(pMsg);
    case NAV_EDIT_SELECT_TWR_POINT:
        return bExitOrCursor && prvPointListKeys(pMsg);
    case NAV_EDIT_SELECT_TWR_POINT_ACTION:
        return bExitOrCursor && prvPointActionKeys(pMsg);
    case NAV_EDIT_NONE:
        break;
    }
    return false;
}
} // namespace

BOOLEAN T_NAV_EDIT_bHandleKeys(MSG_KEY_CHANGE* pMsg)
{
    if (!pMsg) return FALSE;
    BOOLEAN bUsed = TRUE;
    bool bRemoveMenus = false;
    {
        L_MUTEX_Guard lock(RES_NAV_EDIT);
        const NAV_EDIT_STATE eState = prvState();
        if (eState == NAV_EDIT_NONE) return FALSE;
        // These keys mean something outside the dialogs: when the dialog doesn't use them the
        // function returns FALSE, while any other unused key is refused with the bad click and
        // counts as used.
        constexpr U32 PASSED = KEY_BIT_MENU | KEY_BIT_VIEW | KEY_BIT_POWER;
        // The dialogs take presses; a release reaching the navigation task is used silently.
        if (pMsg->state == KEY_UP) return eState == NAV_AIS_LIST || !(pMsg->key & PASSED) ? TRUE : FALSE;
        // A handler asks for the menus' removal by setting this flag. It is cleared before the
        // call so that an old request can't count, and copied out under the lock to be acted on
        // after it.
        s_state.s_bRemoveMenus = false;
        // A choice closes the list before its callback runs, and the callback may close the
        // menus: the hidden menu is shown again only after that, so it never flashes back.
        s_state.s_bHoldMenuRestore = true;
        if (!prvDialogKeys(eState, pMsg))
        {
            if (pMsg->key & PASSED)
                bUsed = FALSE;
            else
                prvBad();
        }
        s_state.s_bHoldMenuRestore = false;
        bRemoveMenus = s_state.s_bRemoveMenus;
        s_state.s_bRemoveMenus = false;
    }
    // The menu task holds RES_MENU while its actions take RES_NAV_EDIT: never the other way.
    if (bRemoveMenus) T_MENU_vRemoveMenus();
    // If the handler opened another dialog the state is not NONE, so the menus stay hidden.
    prvRestoreMenus();
    if (bUsed) (void)L_SEMA_Signal(SEMA_VIEW_UPDATE);
    return bUsed;
}

void T_NAV_EDIT_vRender(BITMAP* pBitmap, WINDOW_SPECIFICATION*)
{
    if (!pBitmap) return;
    // Read before RES_NAV_EDIT: these take RES_MENU, which the menu task holds while its
    // actions open dialogs.
    const U32 minWidth = T_MENU_u32GetMinMenuWidth();
    // This early reading only decides about the background mask. The state may change before the
    // lock is taken, so the dialog to draw is chosen from a second reading.
    const NAV_EDIT_STATE ePrior = prvState();
    if (ePrior == NAV_EDIT_SELECT_TWR_POINT || ePrior == NAV_EDIT_SELECT_TWR_POINT_ACTION)
        T_MENU_vDrawMaskBackground(pBitmap);
    L_MUTEX_Guard lock(RES_NAV_EDIT);
    // Handed over in the shared state so that the dialogs' drawing can use the width without
    // calling the menu under RES_NAV_EDIT.
    s_state.s_u32MinMenuWidth = minWidth;
    const NAV_EDIT_STATE eState = prvState(); // once: a reset may close the dialog meanwhile
    switch (eState)
    {
    case NAV_EDIT_SELECT_TRACK:
        T_NAV_vSelectTrackRender(pBitmap);
        break;
    case NAV_EDIT_CURRENT_TRACK_APPEARANCE:
    case NAV_EDIT_TRACK_DEFAULT:
        prvTrackSettingsRender(pBitmap, eState);
        break;
    case NAV_EDIT_TRACK:
        T_NAV_vEditTrackRender(pBitmap);
        break;
    case NAV_EDIT_SELECT_WAYPOINT:
        T_NAV_vSelectWaypointRender(pBitmap);
        break;
    case NAV_EDIT_WAYPOINT:
        T_NAV_vEditWaypointRender(pBitmap);
        break;
    case NAV_EDIT_SELECT_ROUTE:
        T_NAV_vSelectRouteRender(pBitmap);
        break;
    case NAV_EDIT_ROUTE:
        T_NAV_vEditRouteRender(pBitmap);
        break;
    case NAV_EDIT_ROUTE_INFO:
        T_NAV_vRouteInfoRender(pBitmap);
        break;
    case NAV_EDIT_AIS_CPA_LIMIT:
        prvAisLimitsRender(pBitmap);
        break;
    case NAV_EDIT_SELECT_TWR_POINT:
    case NAV_EDIT_SELECT_TWR_POINT_ACTION:
        T_NAV_vSelectTWRPointRender(pBitmap);
        break;
    case NAV_EDIT_NONE:
    case NAV_AIS_LIST: // its own draw function
        break;
    }
}

// Unlike T_NAV_EDIT_vReset this takes no lock, so it can close a dialog while a key or a drawing
// is in progress.
void T_NAV_EDIT_vResetState(void)
{
    (void)prvClose();
}

void T_NAV_EDIT_vReset(U32 u32Priority)
{
    {
        // The inner block ends the lock before the database update, so RES_NAV_EDIT is not held
        // during that call.
        L_MUTEX_Guard lock(RES_NAV_EDIT);
        (void)prvClose();
    }
    (void)H_DATABASE_bUpdateEverythingU32(FCID("SNWS"), 0, u32Priority, D_UNKNOWN, nullptr, DB_NEVER_EXPIRES);
}

// Goes back from the action choice to the state saved for it. Only the state changes; the layer
// and keys from prvOpen stay registered. The saved state is cleared even when no action choice was
// open.
void T_NAV_EDIT_vResetState_PointAction(void)
{
    L_MUTEX_Guard lock(RES_NAV_EDIT);
    if (prvState() == NAV_EDIT_SELECT_TWR_POINT_ACTION)
        s_state.s_eNavEditState.store(s_state.s_eNavEditStateSaved);
    s_state.s_eNavEditStateSaved = NAV_EDIT_NONE;
}

NAV_EDIT_STATE T_NAV_EDIT_eGetState(void)
{
    return prvState();
}

void T_NAV_EDIT_vSetTitleMeasurer(U32 (*pMeasure)(const FONT_DEF* pFont, const BYTE* pString))
{
    s_pTitleMeasure = pMeasure;
}

// Box and text are centred separately in the area from x = 160 to the right edge. With W = 800 and
// w = 300 the box is 384 wide and starts at 288, and the text starts at 330.
void T_NAV_vDrawTitleBoxString(BITMAP* pBitmap, const char* sTitle)
{
    if (!pBitmap) return;
    if (!sTitle) sTitle = "";
    const S32 W = pBitmap->pixels_wide;
    const FONT_DEF* pFont = prvBold17();
    S32 w = (S32)prvTitleWidth(pFont, sTitle);
    S32 baseline = 423;
    // A title that doesn't leave 38 pixels free is measured again in the smaller font, with the
    // baseline moved to suit it; the box width below must use this new measure.
    if (w >= W - 38)
    {
        pFont = prvBold14();
        w = (S32)prvTitleWidth(pFont, sTitle);
        baseline = 425;
    }
    // The box is at least 384 wide and grows with the text from there: 344 gives 384, 345 also
    // 384, and 400 gives 439. Text still too wide in the small font gets the full width.
    const S32 box = w + 38 < W ? (w <= 344 ? 384 : w + 39) : std::max<S32>(W, 384);
    const POINT at{160 + (W - 160 - box) / 2, 410};
    G_BOX_vDraw(pBitmap, prvColour(32), &at, (U32)box, 50);
    const POINT in{at.x + 1, 411};
    G_BOX_vDrawFilled(pBitmap, prvColour(238), &in, (U32)(box - 2), 48);
    prvPut(pBitmap, prvColour(35), 160 + (W - 160 - w) / 2, baseline, pFont, sTitle);
}

void T_NAV_vDrawTitleBox(BITMAP* pBitmap, DB_TEXT_TABLE pTitle, U32 nLang)
{
    T_NAV_vDrawTitleBoxString(pBitmap, prvText(pTitle, nLang));
}

void T_NAV_vDrawScrollTab(BITMAP* pBitmap, POINT* pAnchor, U32 u32Width, BOOLEAN bUp, BOOLEAN bDown)
{
    if (!pBitmap || !pAnchor || (!bUp && !bDown)) return;
    POINT a = *pAnchor, e{pAnchor->x + (S32)u32Width, pAnchor->y};
    G_LINE_vDraw(pBitmap, prvColour(236), &a, &e);
    const ICON* pIcon = bUp && bDown ? &JQ_Tavix_Footer_Both
                        : bUp        ? &JQ_Tavix_Footer_Up
                                     : &JQ_Tavix_Footer_Down;
    // The icon is centred on the line and overlaps it by one row: with height 17 and the line at y
    // = 400 it covers rows 384 to 400.
    const POINT at{pAnchor->x + ((S32)u32Width - (S32)G_ICON_u32GetWidth(pIcon)) / 2,
                   pAnchor->y - (S32)G_ICON_u32GetHeight(pIcon) + 1};
    G_ICON_vPut(pBitmap, pIcon, &at);
}

// Unlike T_NAV_vDrawScrollTab, this draws the tab's body even when both flags are false; the flags
// only add the arrows.
void T_NAV_vDrawMoreDownTab(BITMAP* pBitmap, POINT* pAnchor, BOOLEAN bUp, BOOLEAN bDown)
{
    if (!pBitmap || !pAnchor) return;
    const S32 x = pAnchor->x, y = pAnchor->y;
    const POINT a{x - 1, y - 1}, b{x, y}, c{x + 2, y + 2};
    G_BOX_vDrawRoundedFilled(pBitmap, prvColour(128), &a, 61, 17, 3);
    G_BOX_vDrawRoundedFilled(pBitmap, prvColour(131), &b, 59, 19, 3);
    G_BOX_vDrawRoundedFilled(pBitmap, prvColour(129), &c, 55, 15, 2);
    G_BOX_vDrawFilled(pBitmap, prvColour(128), &a, 1, 1);
    // Each arrow is six lines that get shorter. For up, k = 0 runs from x + 3 to x + 25 and k = 5
    // from x + 13 to x + 15 as y rises; for down the widest line is at y + 8 and the narrowest at
    // y + 3.
    for (S32 k = 0; k < 6; ++k)
    {
        if (bUp)
        {
            POINT s{x + 3 + 2 * k, y + 3 + k}, e{x + 25 - 2 * k, y + 3 + k};
            G_LINE_vDraw(pBitmap, prvColour(130), &s, &e);
        }
        if (bDown)
        {
            POINT s{x + 29 + 2 * k, y + 8 - k}, e{x + 51 - 2 * k, y + 8 - k};
            G_LINE_vDraw(pBitmap, prvColour(130), &s, &e);
        }
    }
}

// ==== names ===================================================================================

namespace
{
// In these languages the first 16-bit cell of a waypoint name is measured as a type id and not as
// a character.
bool TypeSlotLanguage(int n)
{
    return n == LANGUAGE_KOREAN || n == LANGUAGE_CHINESE_SIMPLIFIED || n == LANGUAGE_CHINESE_TRADITIONAL;
}
U16 FirstCell(const char* s)
{
    // The high byte comes first: 0xFD, 0xD0 gives 0xFDD0. The U8 casts keep a negative char from
    // filling the upper bits.
    return (U16)(((U8)s[0] << 8) | (U8)s[1]);
}

// The type table: the symbol texts of the text drawing, by id, and the end record.
const std::array<CHINESE_WPT_TYPE, WAYPOINT_SYMBOL_COUNT + 1> s_aChineseWaypointTypes = []
{
    std::array<CHINESE_WPT_TYPE, WAYPOINT_SYMBOL_COUNT + 1> t{};
    // Ids follow the index without gaps, so id - NAV_WPT_TYPE_FIRST finds the record again.
    for (int i = 0; i < WAYPOINT_SYMBOL_COUNT; ++i)
        t[i] = CHINESE_WPT_TYPE{s_ChineseWaypoint[i], (U16)(NAV_WPT_TYPE_FIRST + i)};
    t[WAYPOINT_SYMBOL_COUNT] = CHINESE_WPT_TYPE{nullptr, NAV_WPT_TYPE_NONE};
    return t;
}();

bool prvIsType(U16 id)
{
    return id >= NAV_WPT_TYPE_FIRST && id < NAV_WPT_TYPE_FIRST + WAYPOINT_SYMBOL_COUNT;
}

// An alphabet as 16-bit characters: entry 24 while the current language is 0, else entry
// nLang, UTF-16 for the wide entries and byte by byte for the 8-bit ones.
constexpr size_t ALPHABET_MAX = 256;
// Fills at most ALPHABET_MAX entries and adds no end mark, so callers must use the returned count.
size_t prvWideAlphabet(U32 nLang, U16* a)
{
    constexpr U32 ENGLISH_UTF16_ENTRY = 24;
    const U32 e = nCurrentLanguage() == LANGUAGE_ENGLISH ? ENGLISH_UTF16_ENTRY
                  : nLang < LANGUAGE_COUNT               ? nLang
                                                         : 0;
    const char* s = Alphabet[e];
    size_t n = 0;
    if (e >= LANGUAGE_JAPANESE)
        for (size_t i = 0; n < ALPHABET_MAX; i += 2)
        {
            const U16 c = prvCell(s, (S32)i);
            if (c == 0) break;
            a[n++] = c;
        }
    else
        for (; n < ALPHABET_MAX && s[n]; ++n)
            a[n] = (U8)s[n];
    return n;
}

// Goes by nLang alone, whatever the current language. From a wide entry only characters up to 0xFF
// are kept, since larger ones can't be held in a char.
size_t prvNarrowAlphabet(U32 nLang, char* a)
{
    const U32 e = nLang < LANGUAGE_COUNT ? nLang : 0;
    const char* s = Alphabet[e];
    size_t n = 0;
    if (e >= LANGUAGE_JAPANESE)
        for (size_t i = 0; n < ALPHABET_MAX; i += 2)
        {
            const U16 c = prvCell(s, (S32)i);
            if (c == 0) break;
            if (c <= 0xFF) a[n++] = (char)c;
        }
    else
        for (; n < ALPHABET_MAX && s[n]; ++n)
            a[n] = s[n];
    return n;
}

// Steps round in a circle: in "ABC", next from C is (2 + 1) % 3 = 0, A, and previous from A is (0
// + 3 - 1) % 3 = 2, C. Adding n first keeps the unsigned index from going below zero. The first
// match counts, so an alphabet must not repeat a character.
template <class C> C prvStep(const C* a, size_t n, C c, bool bNext)
{
    if (n == 0) return c;
    const C* at = std::find(a, a + n, c);
    // A character outside the alphabet enters it at the first or last place, depending on the
    // direction.
    if (at == a + n) return bNext ? a[0] : a[n - 1];
    const size_t i = (size_t)(at - a);
    return bNext ? a[(i + 1) % n] : a[(i + n - 1) % n];
}

// Folds A to Z only. Other bytes keep their unsigned value, so those from 0x80 up sort after
// ASCII.
unsigned prvFold(char c)
{
    const unsigned u = (unsigned char)c;
    return u >= 'A' && u <= 'Z' ? u + ('a' - 'A') : u;
}
} // namespace

U16 T_NAV_u16NextWCharInAlphabet(U32 nLang, U16 cThis)
{
    U16 a[ALPHABET_MAX];
    return prvStep(a, prvWideAlphabet(nLang, a), cThis, true);
}

U16 T_NAV_u16PrevWCharInAlphabet(U32 nLang, U16 cThis)
{
    U16 a[ALPHABET_MAX];
    return prvStep(a, prvWideAlphabet(nLang, a), cThis, false);
}

char T_NAV_cNextCharInAlphabet(U32 nLang, char cThis)
{
    char a[ALPHABET_MAX];
    return prvStep(a, prvNarrowAlphabet(nLang, a), cThis, true);
}

char T_NAV_cPrevCharInAlphabet(U32 nLang, char cThis)
{
    char a[ALPHABET_MAX];
    return prvStep(a, prvNarrowAlphabet(nLang, a), cThis, false);
}

S32 T_NAV_EDIT_s32StrncmpIgnoreCase(const char* s1, const char* s2, U32 u32Length)
{
    // A length of 0 still compares the first character.
    if (u32Length == 0) u32Length = 1;
    for (U32 i = 0; i < u32Length; ++i)
    {
        const unsigned a = prvFold(s1[i]), b = prvFold(s2[i]);
        if (a != b) return a > b ? 1 : -1;
        // Both strings end here together. If only one ends, the line above has decided: "Ab"
        // against "aBc" gives -1.
        if (a == 0) break;
    }
    return 0;
}

S32 T_NAV_EDIT_s32StrcmpIgnoreCase(const char* s1, const char* s2)
{
    // The length is no real limit here, so both strings must be zero-ended.
    return T_NAV_EDIT_s32StrncmpIgnoreCase(s1, s2, 0xFFFFFFFFu);
}

const CHINESE_WPT_TYPE* T_NAV_EDIT_sGetChineseWyptType(U8 index)
{
    // An index past the symbols gives the end record with its null name, so the result is never a
    // null pointer.
    return &s_aChineseWaypointTypes[std::min<size_t>(index, WAYPOINT_SYMBOL_COUNT)];
}

U32 T_NAV_EDIT_u32GetWidthChineseWypt(const FONT_DEF* pFont, U16 u16WayPointId)
{
    // An id that is no type counts as 2 pixels, the same step that T_NAV_EDIT_vPutChineseWypt
    // gives the anchor, so measuring and drawing agree.
    if (!prvIsType(u16WayPointId)) return 2;
    return prvWidth(pFont, prvText(s_aChineseWaypointTypes[u16WayPointId - NAV_WPT_TYPE_FIRST].sName,
                                   (U32)nCurrentLanguage()));
}

void T_NAV_EDIT_vPutChineseWypt(BITMAP* pDest, COLOR colorFont, POINT* pAnchor, const FONT_DEF* pFont,
                                U16 u16WayPointId)
{
    if (!pAnchor) return;
    if (!prvIsType(u16WayPointId))
    {
        pAnchor->x += 2;
        return;
    }
    const char* s =
        prvText(s_aChineseWaypointTypes[u16WayPointId - NAV_WPT_TYPE_FIRST].sName, (U32)nCurrentLanguage());
    G_STRING_vPut(pDest, colorFont, pAnchor, pFont, (const BYTE*)s);
}

U32 T_NAV_EDIT_u32GetWidthWaypointName(const FONT_DEF* pFont, const char* pString)
{
    if (!pString) return 0;
    if (!TypeSlotLanguage(nCurrentLanguage())) return G_STRING_u32GetWidth(pFont, (const BYTE*)pString);
    const U16 cell = FirstCell(pString);
    // An empty type slot makes the whole name count as empty, and the bytes behind it are not
    // read.
    if (cell == 0) return 0;
    return T_NAV_EDIT_u32GetWidthChineseWypt(pFont, cell) +
           G_STRING_u32GetWidth(pFont, (const BYTE*)pString + 2);
}

void T_NAV_EDIT_vRenderWyptRteTrkName(BITMAP* pDest, COLOR colorFont, POINT* pAnchor, const FONT_DEF* pFont,
                                      const BYTE* pString)
{
    if (!pString) return;
    // The caller's anchor keeps this shift even when nothing is drawn below; the drawing itself
    // works on a copy.
    pAnchor->y += 3;
    char name[48] = {};
    const bool wide = U_WSTRING_bIsUnicodeLanguage();
    if (wide)
    {
        U_WSTRING_vw_strncpy(name, (const char*)pString, 40, TRUE);
        U_WSTRING_vReplaceNarrowWithWide(name, sizeof name);
    }
    else
        std::strncpy(name, (const char*)pString, 40);
    if (pAnchor->x < pDest->s32ClipLeft || pAnchor->x > pDest->s32ClipRight ||
        pAnchor->y < pDest->s32ClipBottom || pAnchor->y > pDest->s32ClipTop)
        return;
    POINT at = *pAnchor;
    if (wide)
    {
        const char* p = name;
        const U16 cell = FirstCell(name);
        // For Japanese a leading cell from 0xFDD0 to 0xFDFF is skipped and the text is drawn from
        // the second cell.
        if (nCurrentLanguage() == LANGUAGE_JAPANESE && cell >= 0xFDD0 && cell <= 0xFDFF) p += 2;
        if (at.x + (S32)T_NAV_EDIT_u32GetWidthChineseWypt(pFont, cell) > pDest->s32ClipRight) return;
        G_STRING_vPut(pDest, colorFont, &at, pFont, (const BYTE*)p);
        return;
    }
    // A name in 8-bit form is drawn whole or not at all: at x = 200 with width 60 and the right
    // clip edge at 250 it is left out.
    if (at.x + (S32)G_STRING_u32GetWidth(pFont, (const BYTE*)name) > pDest->s32ClipRight) return;
    G_STRING_vPut(pDest, colorFont, &at, pFont, (const BYTE*)name);
}
