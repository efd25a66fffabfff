// What only the files of the navigation edit dialogs share: the frame's state and its open and
// close steps, the clicks, faces and colours, the texts of the language a dialog opened in,
// the 16-bit name cells, the shared index buffer and the lake-list modes, and each dialog's
// key handler and drawing for the frame's dispatch.
#pragma once
#include "navedit/t_nav_edit.h"
#include <atomic>
#include <functional>
#include <string>

namespace nav_edit
{
// ---- the frame (t_nav_edit.cpp) ----
// The dialogs' shared state (defined once, in t_nav_edit.cpp). Unless a field says otherwise it
// is written under RES_NAV_EDIT by the openers (the menu task's actions and the direct calls of
// other tasks), by the key handlers (the navigation task, which holds the dialogs' keys) and by
// the resets.
struct NAV_EDIT_DIALOG_STATE
{
    // The open dialog (a NAV_EDIT_STATE), read without the lock through prvState; the title in
    // the language at opening; the state a point-action list returns to.
    std::atomic<U32> s_eNavEditState{NAV_EDIT_NONE};
    const char* s_pNavEditTitle = "";
    NAV_EDIT_STATE s_eNavEditStateSaved = NAV_EDIT_NONE;
    // The select list shows the lakes of the lake cards, or of the fishing-spot search; the
    // list openers set them.
    BOOLEAN s_bLakeListMode = FALSE, s_bPQLakeListMode = FALSE;
    // The sorted slot indexes of the open list, filled by the list openers and re-sorts.
    U16 s_au16SortedIndexes[NAV_EDIT_MAX_ENTRIES] = {};
    // The menu task's minimum menu width, read by the draw dispatcher (view task) before it
    // takes RES_NAV_EDIT (the menu task holds RES_MENU while its actions open dialogs) and
    // stored under it.
    U32 s_u32MinMenuWidth = 0;
    // Set by a key handler that closes the open menus: done once RES_NAV_EDIT is released.
    bool s_bRemoveMenus = false;
    // While set (under RES_NAV_EDIT), a close leaves the menu a select list hid hidden, for
    // prvRestoreMenus after the choice's callback: the key dispatch (navigation task) and the
    // select list's confirmation (message-box task) set it around the choice.
    bool s_bHoldMenuRestore = false;
};
extern NAV_EDIT_DIALOG_STATE s_state;

// Step 3 and on of the setup protocol: title, the dialog keys of the navigation task's
// mailbox, the layer with pDraw, then the state (an open dialog's keys and layer given back
// first). The caller holds RES_NAV_EDIT and has filled the record.
void prvOpen(NAV_EDIT_STATE eState, const char* pTitle, DRAW_FUNCTION* pDraw = T_NAV_EDIT_vRender);
// The close sequence: state NONE, keys (but POWER) and layer given back. TRUE when a dialog
// was open.
bool prvClose(void);
inline NAV_EDIT_STATE prvState(void)
{
    return (NAV_EDIT_STATE)s_state.s_eNavEditState.load();
}
// Shows the menu a select list hid, once no dialog is open any more.
void prvRestoreMenus(void);
// The short title of a select list for the known openers' titles, else the title itself.
const char* prvShortTitle(const char* pTitle, U32 nLang);

// ---- clicks ----
void prvGood(void);
void prvBad(void);
inline void prvClick(bool bGood)
{
    bGood ? prvGood() : prvBad();
}
// The first event of a press (repeats of a held key are silent in lists and fields).
inline bool prvFirst(const MSG_KEY_CHANGE* pMsg)
{
    return pMsg->count <= 1;
}
inline void prvFieldClick(const MSG_KEY_CHANGE* pMsg, bool bGood)
{
    if (prvFirst(pMsg)) prvClick(bGood);
}

// ---- list and name-field keys ----
// EXIT of a list: the close sequence and a good click.
bool prvExitList(void);
// Up or Down in a list of rows nFirst .. nCount - 1, nVisible of them showing from *pnTop: a
// move, the first visible row following, or at either end a refusal; only the first press of
// a key clicks. TRUE when it moved.
bool prvListMove(const MSG_KEY_CHANGE* pMsg, S32* pnPosition, S32* pnTop, S32 nFirst, S32 nCount,
                 S32 nVisible);
// Where a key in a name field of cells left the cursor.
enum NAME_FIELD_MOVE
{
    NAME_FIELD_IN = 0,
    NAME_FIELD_BEFORE, // Left passed the first character: *pnPosition is 0
    NAME_FIELD_AFTER   // Right passed byte nLast: *pnPosition is 0
};
// One cursor key in a name field: Up and Down step the character at *pnPosition through the
// alphabet (*pbStepped), Right moves on 2 bytes (an end mark reached becomes a space), Left
// first cuts a blank standing before the end mark, then moves back. The first press clicks.
NAME_FIELD_MOVE prvNameFieldKey(const MSG_KEY_CHANGE* pMsg, char* sCells, U32 u32Bytes, S32 nLast, U32 nLang,
                                S32* pnPosition, bool* pbStepped);

// ---- language, faces, colours, texts ----
U32 prvLanguage(void); // nCurrentLanguage()
bool prvWide(void);    // a 16-bit language
const FONT_DEF* prvBold17(void);
const FONT_DEF* prvRegular17(void);
const FONT_DEF* prvBold14(void);
const FONT_DEF* prvRegular14(void);
const FONT_DEF* prvBold19(void);
COLOR prvColour(U32 u32Entry);
inline const char* prvText(DB_TEXT_TABLE t, U32 nLang)
{
    return t ? t[nLang < 27 ? nLang : 0] : "";
}
// SIPF, or degrees and minutes when it is missing or out of range.
NAV_FORMAT_ENUM prvPositionFormat(void);
// The degrees of a Mercator point in the datum of SDTM (WGS-84 while it is missing).
void prvDisplayDegrees(const POINT& pt, double* pdLat, double* pdLon);
// Both position texts of a point, each of 32 bytes.
void prvPositionTexts(const POINT& pt, NAV_FORMAT_ENUM eFormat, U32 nLang, char* sLat, char* sLon);

// ---- text on the bitmap (language form) ----
U32 prvWidth(const FONT_DEF* pFont, const char* s);
void prvPut(BITMAP* b, COLOR c, S32 x, S32 y, const FONT_DEF* pFont, const char* s);
void prvPutRight(BITMAP* b, COLOR c, S32 xRight, S32 y, const FONT_DEF* pFont, const char* s);
void prvPutCentred(BITMAP* b, COLOR c, S32 xCentre, S32 y, const FONT_DEF* pFont, const char* s);
// An 8-bit text in the language's text form, in a string that lives for the statement.
std::string prvWiden(const char* sNarrow);
// sA followed by sB, both in the language's text form.
std::string prvJoin(const char* sA, const char* sB);
// "Created: <time> " at (x, y) and the date right-aligned to xRight; the time without
// seconds when both together are wider than u32Limit. Nothing for a time of 0.
void prvCreationLine(BITMAP* b, COLOR c, U32 u32DateTime, S32 x, S32 y, S32 xRight, U32 u32Limit,
                     const FONT_DEF* pFont, U32 nLang);
// The icon centred on x, its vertical centre at y.
void prvIconCentred(BITMAP* b, const ICON* pIcon, S32 x, S32 y);
// n nested one-pixel frames of colour c from (x, y) w x h, each one pixel further in.
void prvNestedFrames(BITMAP* b, COLOR c, S32 x, S32 y, S32 w, S32 h, int n);

// ---- name cells: big-endian 16-bit characters in a name field ----
inline U16 prvCell(const char* s, S32 nOffset)
{
    return (U16)(((U8)s[nOffset] << 8) | (U8)s[nOffset + 1]);
}
inline void prvSetCell(char* s, S32 nOffset, U16 c)
{
    s[nOffset] = (char)(c >> 8);
    s[nOffset + 1] = (char)(c & 0xFF);
}
inline bool prvBlankCell(U16 c)
{
    return c == 0x0020 || c == 0x3000;
}
// A stored name (the language's form, u32Bytes long) as cells in a field of the same size:
// copied in the 16-bit languages, each byte widened otherwise; always ended by 0x0000.
void prvNameToCells(const char* sName, char* sCells, U32 u32Bytes);
// The cells back in the language's form, into a field of u32Bytes (ended by a 0).
void prvCellsToName(const char* sCells, char* sName, U32 u32Bytes);
// Cuts trailing blank cells: forward from byte nFrom to the first end mark (at most to the
// field's last cell), back over blanks (never before cell 0), the end mark after the rest.
void prvTrimCells(char* sCells, U32 u32Bytes, S32 nFrom);
// Up (next) or down (previous) through the alphabet of the dialog's language.
U16 prvStepCell(U32 nLang, U16 c, bool bUp);
// Draws cells one glyph at a time from (x, y), the cell at nCursor framed; the pen moves on.
void prvPutCellsWithCursor(BITMAP* b, COLOR c, S32 x, S32 y, const FONT_DEF* pFont, const char* sCells,
                           U32 u32Bytes, S32 nCursor, COLOR cFrame);
// Draws a language-form text one glyph at a time from (x, y) with the character at byte
// nCursor framed.
void prvPutTextWithCursor(BITMAP* b, COLOR c, S32 x, S32 y, const FONT_DEF* pFont, const char* s, S32 nCursor,
                          COLOR cFrame);

// ---- the drop-down lists (waypoint, lake and point lists) ----
// Sort orders offered by the sort rows: "Name" .. "vTrails" for the values 0 .. 6.
extern const DB_TEXT_TABLE s_aSortByChoices[7];
extern const U32 s_aSortByValues[7];
struct LIST_VIEW
{
    S32 nTop, nPosition; // -1: the sort row
    U32 nCount;
    U32 u32Width; // the list's width less one
    const char* pTitle;
    const DB_TEXT_TABLE* pChoices; // the sort row's choices
    const U32* pValues;
    U32 nChoices;  // offered
    U32 nMeasured; // measured for the selector's width
    U32 nCurrent;
    U32 u32DetailHeight;                                            // 136 or 72
    std::function<std::string(U32)> entry;                          // entry text, language form
    std::function<void(BITMAP*, S32 x0, S32 bottom, S32 W)> detail; // the selected entry's box
};
// The list with its sort row, six rows, the scroll tab and the detail box below; rows drawn
// under RES_NAV_DATA. X is the free area's left edge.
void prvDrawList(BITMAP* b, const LIST_VIEW& v);
// The box width of a list: at least u32Min (and the menu's minimum), widened by the visible
// entries' texts + 40 (the width kept from one drawing to the next in *pu32Kept).
U32 prvListWidth(const LIST_VIEW& v, U32 u32Min, U32* pu32Kept);

// ---- the dialogs, for the frame's dispatch (each file's own) ----
// Key handlers return TRUE when they used the key; the frame then redraws.
bool prvWaypointEditKeys(const MSG_KEY_CHANGE* pMsg); // t_nav_edit_waypoint.cpp
bool prvSelectListKeys(const MSG_KEY_CHANGE* pMsg);   // t_nav_edit_select.cpp
bool prvPointListKeys(const MSG_KEY_CHANGE* pMsg);    // t_nav_edit_points.cpp
bool prvPointActionKeys(const MSG_KEY_CHANGE* pMsg);
bool prvTrackKeys(NAV_EDIT_STATE eState, const MSG_KEY_CHANGE* pMsg); // t_nav_edit_track.cpp
bool prvTrackSelectKeys(const MSG_KEY_CHANGE* pMsg);
void prvTrackSettingsRender(BITMAP* b, NAV_EDIT_STATE eState);
bool prvAisLimitsKeys(const MSG_KEY_CHANGE* pMsg); // t_nav_edit_ais.cpp
void prvAisLimitsRender(BITMAP* b);
bool prvAisListKeys(const MSG_KEY_CHANGE* pMsg);     // t_nav_targetlist.cpp
bool prvRouteSelectKeys(const MSG_KEY_CHANGE* pMsg); // t_nav_edit_route.cpp
bool prvRouteInfoKeys(const MSG_KEY_CHANGE* pMsg);
} // namespace nav_edit
