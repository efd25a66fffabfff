// The waypoint edit dialog (NAV_EDIT_WAYPOINT): name, latitude, longitude and icon of a copy of
// one slot, stepped character by character through a table-driven row machine and saved back
// with the datum shift. Man-overboard waypoints only have their name changed.
#include "graphics/g_box.h"
#include "graphics/g_icon.h"
#include "graphics/g_string.h"
#include "graphics/u_wstring.h"
#include "info/t_info.h"
#include "lsvc/gen/lsvc.h"
#include "lsvc/l_mutex.h"
#include "nav/t_nav.h"
#include "navedit/t_nav_edit_priv.h"
#include "position/datum.h"
#include "position/nv.h"
#include "system/h_database.h"
#include "system/language.h"
#include "system/model.h"
#include "graphics/texts.h"
#include "ui/t_messagebox.h"
#include "ui/u_menu.h"
#include <cstring>

using namespace nav_edit;

namespace
{
// Working copy of one slot. During editing Waypoint.sName holds two-byte cells and not the stored
// form, and the position lives in the texts sLat and sLon; pt takes over their values only in
// T_NAV_vEWSaveCommon.
NAV_WPT_EDIT s_WptEdit{};
// The slot's name as stored: saved back unchanged when the name field was never stepped (the
// cells hold only the first five characters of a longer 8-bit name).
char s_sStoredName[sizeof(WAYPOINT::sName)];
// Set by the first changed character and cleared by the setup; it decides at saving whether the
// cells or s_sStoredName supply the name.
bool s_bNameStepped = false;

constexpr S32 NAME_BYTES = (S32)sizeof(WAYPOINT::sName);
// nPosition counts bytes, so the editable cells are at 0, 2, 4, 6 and 8. The terminator may be
// written after the last one, so sName needs room for a cell at offset 10.
constexpr S32 LAST_NAME_CELL = 8; // byte offset of cell 4

// The values are the column numbers of s_aeNextState and s_apAction; changing their order means
// changing both tables.
enum DIRECTION
{
    DIR_UP = 0,
    DIR_RIGHT = 1,
    DIR_DOWN = 2,
    DIR_LEFT = 3
};

// Next-state table by row and direction (NONE: no change); three cells follow the kind of the
// waypoint before every key.
WPT_EDIT_STATE s_aeNextState[WPT_EDIT_STATE_COUNT][4] = {
    {WPT_EDIT_NONE, WPT_EDIT_NONE, WPT_EDIT_NONE, WPT_EDIT_NONE},      // NONE
    {WPT_EDIT_NAME, WPT_EDIT_NAME_VALUE, WPT_EDIT_LAT, WPT_EDIT_NAME}, // NAME
    {WPT_EDIT_NONE, WPT_EDIT_NONE, WPT_EDIT_NONE, WPT_EDIT_NONE},      // NAME_VALUE
    {WPT_EDIT_NAME, WPT_EDIT_LAT_VALUE, WPT_EDIT_LON, WPT_EDIT_NAME},  // LAT
    {WPT_EDIT_NONE, WPT_EDIT_NONE, WPT_EDIT_NONE, WPT_EDIT_NONE},      // LAT_VALUE
    {WPT_EDIT_LAT, WPT_EDIT_LON_VALUE, WPT_EDIT_ICON, WPT_EDIT_LAT},   // LON
    {WPT_EDIT_NONE, WPT_EDIT_NONE, WPT_EDIT_NONE, WPT_EDIT_NONE},      // LON_VALUE
    {WPT_EDIT_LON, WPT_EDIT_ICON_VALUE, WPT_EDIT_SAVE, WPT_EDIT_LON},  // ICON
    {WPT_EDIT_NONE, WPT_EDIT_SAVE, WPT_EDIT_NONE, WPT_EDIT_ICON},      // ICON_VALUE
    {WPT_EDIT_ICON, WPT_EDIT_NONE, WPT_EDIT_SAVE, WPT_EDIT_ICON},      // SAVE
};

// Read from the copy at each key and drawing. For this kind the machine leaves out the latitude,
// longitude and icon rows.
bool prvMOB(void)
{
    return U_NAV_TWR_u8Kind(s_WptEdit.Waypoint.u8StatusByte) == NAV_SLOT_MOB;
}

// In these languages cell 0 of the name holds a waypoint type id instead of a character, and is
// stepped and drawn on its own.
bool prvTypeSlotLanguage(U32 nLang)
{
    return nLang == LANGUAGE_KOREAN || nLang == LANGUAGE_CHINESE_SIMPLIFIED ||
           nLang == LANGUAGE_CHINESE_TRADITIONAL;
}

// ---- the name ----

// The type ids in table order.
U16 prvStepType(U16 id, bool bUp)
{
    // The ids form a ring with NAV_WPT_TYPE_NONE as one more stop: Up from the last id gives none,
    // and Up again the first. Any value outside the range is treated as none, so an ordinary
    // character in cell 0 is replaced at the first step.
    const bool bType = id >= NAV_WPT_TYPE_FIRST && id < NAV_WPT_TYPE_FIRST + WAYPOINT_SYMBOL_COUNT;
    const U16 first = NAV_WPT_TYPE_FIRST, last = (U16)(NAV_WPT_TYPE_FIRST + WAYPOINT_SYMBOL_COUNT - 1);
    if (bUp) return !bType ? first : id == last ? NAV_WPT_TYPE_NONE : (U16)(id + 1);
    return !bType ? last : id == first ? NAV_WPT_TYPE_NONE : (U16)(id - 1);
}

// Changes the cell under the cursor in place, choosing between the ring of type ids and the
// characters of the language. It cannot be refused, hence the fixed TRUE.
BOOLEAN prvNameStep(bool bUp)
{
    char* s = s_WptEdit.Waypoint.sName;
    const S32 p = s_WptEdit.nPosition;
    const U16 c = prvCell(s, p);
    if (prvTypeSlotLanguage(s_WptEdit.nLang) && p == 0)
        prvSetCell(s, 0, prvStepType(c, bUp));
    else
        prvSetCell(s, p, prvStepCell(s_WptEdit.nLang, c, bUp));
    s_WptEdit.bDirty = TRUE;
    s_bNameStepped = true;
    return TRUE;
}

BOOLEAN T_NAV_bEWNameUp(void)
{
    return prvNameStep(true);
}

BOOLEAN T_NAV_bEWNameDown(void)
{
    return prvNameStep(false);
}

// The trim is given the cursor position, so it has to run before the position is reset.
void prvLeaveName(WPT_EDIT_STATE eNext)
{
    prvTrimCells(s_WptEdit.Waypoint.sName, NAME_BYTES, s_WptEdit.nPosition);
    s_WptEdit.nPosition = 0;
    s_WptEdit.eState = eNext;
}

BOOLEAN T_NAV_bEWNameRight(void)
{
    char* s = s_WptEdit.Waypoint.sName;
    if (s_WptEdit.nPosition < LAST_NAME_CELL)
    {
        s_WptEdit.nPosition += 2;
        // Stepping onto the terminator lengthens the name by a blank. With AB in cells 0 and 2 and
        // the end at 4, Right from 2 makes cell 4 a blank and puts the new end at 6.
        if (prvCell(s, s_WptEdit.nPosition) == 0)
        {
            prvSetCell(s, s_WptEdit.nPosition, 0x0020);
            prvSetCell(s, s_WptEdit.nPosition + 2, 0);
        }
        return TRUE;
    }
    // Right on the last cell leaves the field downwards; a man-overboard waypoint has no latitude
    // row to go to.
    prvLeaveName(prvMOB() ? WPT_EDIT_SAVE : WPT_EDIT_LAT);
    return TRUE;
}

BOOLEAN T_NAV_bEWNameLeft(void)
{
    char* s = s_WptEdit.Waypoint.sName;
    S32& p = s_WptEdit.nPosition;
    // Takes back the blank that Right added: a blank that is the last character becomes the
    // terminator when the cursor leaves it to the left. The size test keeps the look at the next
    // cell inside the field.
    if (prvBlankCell(prvCell(s, p)) && p + 2 < NAME_BYTES && prvCell(s, p + 2) == 0) prvSetCell(s, p, 0);
    // The 8-bit languages leave the field already on the way to cell 0.
    if (p - 2 < 0 || (!prvWide() && p - 2 == 0))
    {
        s_WptEdit.eState = WPT_EDIT_NAME;
        p = 0;
        return TRUE;
    }
    p -= 2;
    return TRUE;
}

// ---- latitude and longitude ----

S32 prvStepBytes(void)
{
    // Size of one character in the position texts. Their offsets, nPosition included, must move in
    // this step, or a two-byte character would be split.
    return prvWide() ? 2 : 1;
}

// The cast to U8 matters for characters above 127: a degree sign 0xBA in a signed char would
// otherwise widen to 0xFFBA and miss the comparison with 0x00BA.
U16 prvCharAt(const char* s, S32 at)
{
    return prvWide() ? prvCell(s, at) : (U16)(U8)s[at];
}

void prvSetChar(char* s, S32 at, U16 c)
{
    if (prvWide())
        prvSetCell(s, at, c);
    else
        s[at] = (char)c;
}

S32 prvTextBytes(const char* s)
{
    return (S32)U_WSTRING_u32w_strlen(s, FALSE);
}

// Accepts the full-width digits 0xFF10 to 0xFF19 as well as the ASCII ones.
bool prvDigit(U16 c)
{
    return (c >= '0' && c <= '9') || (c >= 0xFF10 && c <= 0xFF19);
}

// Expects a character that prvDigit accepted; 0xFF15 gives 5, as does '5'.
U16 prvDigitValue(U16 c)
{
    return c >= 0xFF10 ? (U16)(c - 0xFF10) : (U16)(c - '0');
}

// The longitude text as a value within -180 .. 180, or the error and FALSE.
bool prvLongitudeValid(void)
{
    // A text that cannot be parsed and a value out of range end in the same error message. Callers
    // ask only after the longitude was changed.
    double v = 0;
    if (U_NAV_bParsePosition(D_POSITION_LON, s_WptEdit.sLon, &v, s_WptEdit.ePosFormat, s_WptEdit.nLang) &&
        v >= -180.0 && v <= 180.0)
        return true;
    T_NAV_vSetNavUIError(Invalid_Longitude);
    return false;
}

char* prvPosText(bool bLat)
{
    return bLat ? s_WptEdit.sLat : s_WptEdit.sLon;
}

// Moves to the next digit and jumps over blanks and unit marks. After the last digit the field is
// left for the next row.
BOOLEAN prvPosRight(bool bLat)
{
    const char* s = prvPosText(bLat);
    const S32 step = prvStepBytes(), n = prvTextBytes(s);
    for (S32 i = s_WptEdit.nPosition + step; i < n; i += step)
        if (prvDigit(prvCharAt(s, i)))
        {
            s_WptEdit.nPosition = i;
            return TRUE;
        }
    // A changed longitude must be valid before the field can be left. FALSE keeps the cursor where
    // it is and makes prvCursor give the bad click.
    if (!bLat && s_WptEdit.bLonDirty && !prvLongitudeValid()) return FALSE;
    s_WptEdit.eState = bLat ? WPT_EDIT_LON : WPT_EDIT_ICON;
    s_WptEdit.nPosition = 0;
    return TRUE;
}

BOOLEAN prvPosLeft(bool bLat)
{
    S32& p = s_WptEdit.nPosition;
    // Offset 0 is the hemisphere letter, the leftmost stop, so Left from there leaves the field.
    if (p == 0)
    {
        if (!bLat && s_WptEdit.bLonDirty && !prvLongitudeValid()) return FALSE;
        s_WptEdit.eState = bLat ? WPT_EDIT_LAT : WPT_EDIT_LON;
        return TRUE;
    }
    const char* s = prvPosText(bLat);
    const S32 step = prvStepBytes();
    // The loop ends before offset 0 because the letter there is no digit; it is reached by the
    // assignment after the loop.
    for (S32 i = p - step; i > 0; i -= step)
        if (prvDigit(prvCharAt(s, i)))
        {
            p = i;
            return TRUE;
        }
    p = 0;
    return TRUE;
}

// Changes one character without carrying into its neighbours. A digit is limited only by the
// character before it, so a longitude of 199 can be entered; this is why prvLongitudeValid is
// asked on leaving.
BOOLEAN prvPosStep(bool bLat, bool bUp)
{
    char* s = prvPosText(bLat);
    const S32 p = s_WptEdit.nPosition, step = prvStepBytes();
    const U16 c = prvCharAt(s, p);
    const U32 lang = s_WptEdit.nLang;
    if (p == 0)
    {
        // The hemisphere letter: either key toggles it.
        const U16 a = prvCharAt(prvText(bLat ? Direction_N : Direction_E, lang), 0);
        const U16 b = prvCharAt(prvText(bLat ? Direction_S : Direction_W, lang), 0);
        // Any letter other than a becomes a, so the field always ends up with one of the two.
        prvSetChar(s, 0, c == a ? b : a);
    }
    else if (prvDigit(c))
    {
        // Offset 0 was handled above, so there is a character before this one.
        const U16 before = prvCharAt(s, p - step);
        U16 max = 9;
        if (before == 0x0020 || before == 0x3000)
            max = bLat ? 7 : 1; // the first digit of the degrees
        else if (before == 0x00BA || before == '\'' || before == 0xFF07)
            max = 5; // tens of minutes or seconds
        const U16 v = prvDigitValue(c);
        // Steps wrap within the limit: with a maximum of 5, Up on 5 gives 0 and Down on 0 gives 5.
        if (bUp)
            prvSetChar(s, p, v >= max ? (U16)'0' : (U16)(c + 1));
        else
            prvSetChar(s, p, v == 0 ? (U16)('0' + max) : v > max ? (U16)('0' + max) : (U16)(c - 1));
    }
    s_WptEdit.bDirty = TRUE;
    (bLat ? s_WptEdit.bLatDirty : s_WptEdit.bLonDirty) = TRUE;
    return TRUE;
}

// The action table takes functions without arguments, so these small functions fix the axis and
// the direction for the shared ones above.
BOOLEAN T_NAV_bEWLatUp(void)
{
    return prvPosStep(true, true);
}
BOOLEAN T_NAV_bEWLatDown(void)
{
    return prvPosStep(true, false);
}
BOOLEAN T_NAV_bEWLatRight(void)
{
    return prvPosRight(true);
}
BOOLEAN T_NAV_bEWLatLeft(void)
{
    return prvPosLeft(true);
}
BOOLEAN T_NAV_bEWLonUp(void)
{
    return prvPosStep(false, true);
}
BOOLEAN T_NAV_bEWLonDown(void)
{
    return prvPosStep(false, false);
}
BOOLEAN T_NAV_bEWLonRight(void)
{
    return prvPosRight(false);
}
BOOLEAN T_NAV_bEWLonLeft(void)
{
    return prvPosLeft(false);
}

// ---- the icon ----

BOOLEAN T_NAV_bEWIconDown(void)
{
    U8& i = s_WptEdit.Waypoint.u8Icon;
    // Jumps over MOB_ICON, so that icon cannot be chosen by hand, and returns to 0 after
    // BRIDGE_ICON_ICON.
    i = i == MOB_ICON - 1 ? (U8)(MOB_ICON + 1) : i >= BRIDGE_ICON_ICON ? (U8)0 : (U8)(i + 1);
    s_WptEdit.bDirty = TRUE;
    return TRUE;
}

BOOLEAN T_NAV_bEWIconUp(void)
{
    U8& i = s_WptEdit.Waypoint.u8Icon;
    // The test for 0 has to come before the final i - 1, which would wrap to 255 in a U8. MOB_ICON
    // is skipped in this direction too.
    i = i == MOB_ICON + 1               ? (U8)(MOB_ICON - 1)
        : i == 0                        ? (U8)BRIDGE_ICON_ICON
        : i == UNAUVO_KEELFAST_ICON + 1 ? (U8)BRIDGE_ICON_ICON
        : i >= NAV_ICON_COUNT           ? (U8)BRIDGE_ICON_ICON
                                        : (U8)(i - 1);
    s_WptEdit.bDirty = TRUE;
    return TRUE;
}

// ---- saving ----

void T_NAV_vEWSaveCommon(void)
{
    // Common part of both ways to save. It neither locks nor clicks: T_NAV_vEWSave does both
    // itself, and on the Save row the click comes from prvCursor.
    WAYPOINT& w = s_WptEdit.Waypoint;
    // Without a position change pt is left alone, so the stored metres are not altered by a trip
    // through the displayed texts. If a changed text does not parse or convert, pt also stays as
    // it was and the name and icon are still saved.
    if (s_WptEdit.bLatDirty || s_WptEdit.bLonDirty)
    {
        double lat = 0, lon = 0;
        if (U_NAV_bParsePosition(D_POSITION_LAT, s_WptEdit.sLat, &lat, s_WptEdit.ePosFormat,
                                 s_WptEdit.nLang) &&
            U_NAV_bParsePosition(D_POSITION_LON, s_WptEdit.sLon, &lon, s_WptEdit.ePosFormat, s_WptEdit.nLang))
        {
            // The texts are in the datum in use, while the slot is stored in WGS84 terms. The
            // shift runs when the SDTM value can be fetched and writes its result over the same
            // two variables.
            if (H_DATABASE_bFetch(FCID("SDTM"), nullptr, nullptr, nullptr))
                Datum_2_WGS84(datum_eCurrentDatum(), lat, lon, &lat, &lon);
            const POSITION pos{lat, lon};
            POINT mm{};
            if (nv_DegrToMeter(&pos, &mm) == NV_SUCCESS)
            {
                // Both coordinates were needed for the shift, but only the edited axis is taken
                // over; the other keeps its stored value exactly.
                if (s_WptEdit.bLatDirty) w.pt.y = mm.y;
                if (s_WptEdit.bLonDirty) w.pt.x = mm.x;
            }
        }
    }
    // The name is converted into a second copy because the cells in w are the source and must not
    // be overwritten while they are read.
    WAYPOINT out = w;
    if (s_bNameStepped)
        prvCellsToName(w.sName, out.sName, sizeof out.sName);
    else
        std::memcpy(out.sName, s_sStoredName, sizeof out.sName);
    T_NAV_vSaveWaypoint(s_WptEdit.nIndex, &out, FALSE, FALSE);
    // Closed only if this dialog is still the open one, and before pSave, which may open another.
    const bool bOpen = prvState() == NAV_EDIT_WAYPOINT;
    if (bOpen) (void)prvClose();
    if (s_WptEdit.pSave) s_WptEdit.pSave(s_WptEdit.nIndex);
}

BOOLEAN T_NAV_bEWSave(void)
{
    T_NAV_vEWSaveCommon();
    return TRUE;
}

typedef BOOLEAN (*WPT_ACTION)(void);
// Rows follow WPT_EDIT_STATE, as in s_aeNextState. An action here takes precedence over the
// next-state table and sets the new state itself; null leaves the key to that table. The icon
// field uses both: Up and Down are actions, Left and Right plain moves.
const WPT_ACTION s_apAction[WPT_EDIT_STATE_COUNT][4] = {
    {nullptr, nullptr, nullptr, nullptr},                                        // NONE
    {nullptr, nullptr, nullptr, nullptr},                                        // NAME
    {T_NAV_bEWNameUp, T_NAV_bEWNameRight, T_NAV_bEWNameDown, T_NAV_bEWNameLeft}, // NAME_VALUE
    {nullptr, nullptr, nullptr, nullptr},                                        // LAT
    {T_NAV_bEWLatUp, T_NAV_bEWLatRight, T_NAV_bEWLatDown, T_NAV_bEWLatLeft},     // LAT_VALUE
    {nullptr, nullptr, nullptr, nullptr},                                        // LON
    {T_NAV_bEWLonUp, T_NAV_bEWLonRight, T_NAV_bEWLonDown, T_NAV_bEWLonLeft},     // LON_VALUE
    {nullptr, nullptr, nullptr, nullptr},                                        // ICON
    {T_NAV_bEWIconUp, nullptr, T_NAV_bEWIconDown, nullptr},                      // ICON_VALUE
    {nullptr, T_NAV_bEWSave, nullptr, nullptr},                                  // SAVE
};

// Drops the edits by not saving them and tells pCancel. Locking and the click are left to the
// callers.
void prvCancelAndClose(void)
{
    if (prvState() == NAV_EDIT_WAYPOINT) (void)prvClose();
    if (s_WptEdit.pCancel) s_WptEdit.pCancel(s_WptEdit.nIndex);
}

// Exit goes one level up: from a value field to its row, keeping the change, and from a row out of
// the dialog.
void prvExit(void)
{
    switch (s_WptEdit.eState)
    {
    case WPT_EDIT_NAME_VALUE:
        prvLeaveName(WPT_EDIT_NAME);
        prvGood();
        return;
    case WPT_EDIT_LAT_VALUE:
        s_WptEdit.eState = WPT_EDIT_LAT;
        s_WptEdit.nPosition = 0;
        prvGood();
        return;
    case WPT_EDIT_LON_VALUE:
        // The same check as for Left and Right, so Exit is no way round an invalid longitude.
        if (s_WptEdit.bLonDirty && !prvLongitudeValid())
        {
            prvBad();
            return;
        }
        s_WptEdit.eState = WPT_EDIT_LON;
        s_WptEdit.nPosition = 0;
        prvGood();
        return;
    case WPT_EDIT_ICON_VALUE:
        s_WptEdit.eState = WPT_EDIT_ICON;
        prvGood();
        return;
    case WPT_EDIT_NAME:
    case WPT_EDIT_LAT:
    case WPT_EDIT_LON:
    case WPT_EDIT_ICON:
    case WPT_EDIT_SAVE:
        // The dialog stays open behind the question, and its callbacks close it. The cancel
        // callback comes first in this call.
        if (s_WptEdit.bDirty)
            T_MESSAGEBOX_vSetupConfMessageWithTitle(prvText(Save_Changes, prvLanguage()), T_NAV_vEWCancel,
                                                    T_NAV_vEWSave, TRUE, 0);
        else
            prvCancelAndClose();
        prvGood();
        return;
    default:
        (void)prvClose();
        return;
    }
}

void prvCursor(const MSG_KEY_CHANGE* pMsg)
{
    const bool bMOB = prvMOB();
    // The table is shared by all waypoints, so these cells may still hold the links for the
    // previous kind. For man overboard, Down on the name goes straight to Save, and Up or Left on
    // Save goes back.
    s_aeNextState[WPT_EDIT_NAME][DIR_DOWN] = bMOB ? WPT_EDIT_SAVE : WPT_EDIT_LAT;
    s_aeNextState[WPT_EDIT_SAVE][DIR_UP] = bMOB ? WPT_EDIT_NAME : WPT_EDIT_ICON;
    s_aeNextState[WPT_EDIT_SAVE][DIR_LEFT] = bMOB ? WPT_EDIT_NAME : WPT_EDIT_ICON;
    int dir = -1;
    switch (pMsg->cursor)
    {
    case CURSOR_NORTH:
        dir = DIR_UP;
        break;
    case CURSOR_EAST:
        dir = DIR_RIGHT;
        break;
    case CURSOR_SOUTH:
        dir = DIR_DOWN;
        break;
    case CURSOR_WEST:
        dir = DIR_LEFT;
        break;
    default:
        return;
    }
    // A state outside the tables is treated as NONE, whose entries are all empty, so the key does
    // nothing.
    const U32 row = s_WptEdit.eState < WPT_EDIT_STATE_COUNT ? s_WptEdit.eState : WPT_EDIT_NONE;
    if (const WPT_ACTION a = s_apAction[row][dir])
    {
        if (a())
        {
            // The good click depends on prvFirst, while a refused action gives the bad click for
            // each message.
            if (prvFirst(pMsg)) prvGood();
        }
        else
            prvBad();
        return;
    }
    const WPT_EDIT_STATE next = s_aeNextState[row][dir];
    if (next == WPT_EDIT_NONE) return;
    s_WptEdit.eState = next;
    // A field is entered at its start: the first name cell, or the hemisphere letter of a
    // position.
    s_WptEdit.nPosition = 0;
    prvGood();
}

// ---- drawing ----

const FONT_DEF* prvFont(void)
{
    return prvBold17();
}

struct ROW
{
    WPT_EDIT_STATE eRow;
    DB_TEXT_TABLE pLabel;
    S32 y; // baseline
};
// Save is missing because it has its own frame and arrow and is drawn after the loop. The
// positions are 53 apart.
const ROW s_aRows[] = {
    {WPT_EDIT_NAME, Name, 340},
    {WPT_EDIT_LAT, Latitude, 287},
    {WPT_EDIT_LON, Longitude, 234},
    {WPT_EDIT_ICON, Icon, 181},
};

void prvRoundedBox(BITMAP* b, U32 colour, S32 x, S32 y, S32 w, S32 h, U32 r)
{
    const POINT at{x, y};
    G_BOX_vDrawRounded(b, prvColour(colour), &at, (U32)w, (U32)h, r);
}

void prvRoundedFill(BITMAP* b, U32 colour, S32 x, S32 y, S32 w, S32 h, U32 r)
{
    const POINT at{x, y};
    G_BOX_vDrawRoundedFilled(b, prvColour(colour), &at, (U32)w, (U32)h, r);
}

// Draws the name in two parts when cell 0 is special: the type by itself, then the cells from
// offset 2. first is the offset at which the ordinary characters begin.
void prvNameValue(BITMAP* b, bool bEditing)
{
    const FONT_DEF* f = prvFont();
    const COLOR text = prvColour(131);
    const char* cells = s_WptEdit.Waypoint.sName;
    const U32 lang = s_WptEdit.nLang;
    S32 x = 440;
    S32 first = 0;
    if (prvTypeSlotLanguage(lang))
    {
        POINT at{x, 340};
        T_NAV_EDIT_vPutChineseWypt(b, text, &at, f, prvCell(cells, 0));
        // The drawing call moves at.x past the type, and the rest of the name continues from
        // there.
        x = at.x;
        first = 2;
    }
    else if (MODEL_bInternationalModel4() && (U8)cells[0] > 252)
    {
        // A type id from an Asian name stays unseen; the cursor keeps off it.
        if (s_WptEdit.nPosition == 0) s_WptEdit.nPosition = 2;
        first = 2;
    }
    if (bEditing)
    {
        prvPutCellsWithCursor(b, text, x, 340, f, cells + first, (U32)(NAME_BYTES - first),
                              s_WptEdit.nPosition - first, prvColour(130));
        // With the cursor on the type cell the position passed above was 0 - 2 = -2, outside the
        // ordinary cells, so the cursor is drawn here as a frame around the type.
        if (s_WptEdit.nPosition == 0 && first == 2)
        {
            // The type cell itself is the one being stepped.
            const U32 w = T_NAV_EDIT_u32GetWidthChineseWypt(f, prvCell(cells, 0));
            const POINT frame{437, 337};
            G_BOX_vDraw(b, prvColour(130), &frame, w + 5, 29);
        }
        return;
    }
    char name[NAME_BYTES] = {};
    prvCellsToName(cells + first, name, (U32)(NAME_BYTES - first));
    POINT at{x, 340};
    T_NAV_EDIT_vRenderWyptRteTrkName(b, text, &at, f, (const BYTE*)name);
}
} // namespace

void T_NAV_EDIT_vEditWaypointSetup(U32 nIndex, void (*pSave)(U32), void (*pCancel)(U32), DB_TEXT_TABLE pTitle)
{
    L_MUTEX_Guard lock(RES_NAV_EDIT);
    NAV_WPT_EDIT& e = s_WptEdit;
    e = NAV_WPT_EDIT{};
    e.eState = WPT_EDIT_NAME;
    e.nPosition = 0;
    e.ePosFormat = prvPositionFormat();
    e.nLang = prvLanguage();
    e.nIndex = nIndex;
    T_NAV_vCopyWaypoint(nIndex, &e.Waypoint);
    // Has to come before the name is replaced by cells further down, or the stored form would be
    // lost.
    std::memcpy(s_sStoredName, e.Waypoint.sName, sizeof s_sStoredName);
    // The copy holds the name as last stored: narrow until a drawing widened it.
    char shown[sizeof s_sStoredName] = {};
    // The widening works in place, so it is given its own copy and s_sStoredName keeps the bytes
    // as stored.
    std::memcpy(shown, s_sStoredName, sizeof shown);
    U_WSTRING_vReplaceNarrowWithWide(shown, sizeof shown);
    prvNameToCells(shown, e.Waypoint.sName, sizeof e.Waypoint.sName);
    s_bNameStepped = false;
    // The texts are made once, from the stored point; from here on keys change the texts and not
    // the point.
    prvPositionTexts(e.Waypoint.pt, e.ePosFormat, e.nLang, e.sLat, e.sLon);
    e.pSave = pSave;
    e.pCancel = pCancel;
    prvOpen(NAV_EDIT_WAYPOINT, prvText(pTitle, e.nLang));
}

// Callback of the save question. It adds the lock and the click that T_NAV_vEWSaveCommon leaves
// out.
void T_NAV_vEWSave(void)
{
    L_MUTEX_Guard lock(RES_NAV_EDIT);
    T_NAV_vEWSaveCommon();
    prvGood();
}

void T_NAV_vEWCancel(void)
{
    L_MUTEX_Guard lock(RES_NAV_EDIT);
    prvCancelAndClose();
    prvGood();
}

// A copy taken under the lock, so later keys do not change what the caller holds.
NAV_WPT_EDIT T_NAV_EDIT_GetWptEdit(void)
{
    L_MUTEX_Guard lock(RES_NAV_EDIT);
    return s_WptEdit;
}

namespace nav_edit
{
bool prvWaypointEditKeys(const MSG_KEY_CHANGE* pMsg)
{
    if (pMsg->key == KEY_BIT_EXIT)
        prvExit();
    else
        prvCursor(pMsg);
    return true;
}
} // namespace nav_edit

void T_NAV_vEditWaypointRender(BITMAP* b)
{
    const NAV_WPT_EDIT& e = s_WptEdit;
    const FONT_DEF* f = prvFont();
    const U32 lang = e.nLang;
    const bool bMOB = prvMOB();
    prvRoundedFill(b, 128, 289, 23, 382, 394, 6);
    T_NAV_vDrawTitleBoxString(b, s_state.s_pNavEditTitle);
    prvRoundedBox(b, 131, 290, 96, 380, 320, 5);
    prvRoundedBox(b, 131, 291, 97, 378, 318, 3);
    prvRoundedFill(b, 129, 292, 98, 376, 316, 3);

    const COLOR text = prvColour(131);
    for (const ROW& r : s_aRows)
    {
        const char* label = prvText(r.pLabel, lang);
        const S32 lw = (S32)prvWidth(f, label);
        // Each value state directly follows its row state, so row + 1 means that its field is
        // being edited.
        const bool bEditing = e.eState == (WPT_EDIT_STATE)(r.eRow + 1);
        if (e.eState == r.eRow)
        {
            prvRoundedBox(b, 130, 295, r.y - 5, lw + 9, 33, 3);
            prvRoundedFill(b, 128, 296, r.y - 4, lw + 7, 31, 3);
        }
        prvPut(b, text, 300, r.y, f, label);
        // For man overboard only the name gets a box, since the other values are shown but cannot
        // be edited.
        const bool bBox = r.eRow == WPT_EDIT_NAME || !bMOB;
        if (r.eRow == WPT_EDIT_ICON)
        {
            if (bBox) prvRoundedBox(b, 130, 432, 176, 36, 36, 3);
            if (bEditing) prvRoundedFill(b, 100, 433, 177, 34, 34, 3);
            // An icon number beyond the table is drawn as icon 0; the number in the waypoint is
            // not changed.
            const ICON* pIcon = g_NAV_Icons_Large[e.Waypoint.u8Icon < NAV_ICON_COUNT ? e.Waypoint.u8Icon : 0];
            prvIconCentred(b, pIcon, 433 + 17, 177 + 17);
            continue;
        }
        if (bBox) prvRoundedBox(b, 130, 432, r.y - 5, 232, 33, 3);
        if (bEditing)
        {
            const POINT fill{432, r.y - 4};
            G_BOX_vDrawFilled(b, prvColour(128), &fill, 232, 31);
        }
        if (r.eRow == WPT_EDIT_NAME)
            prvNameValue(b, bEditing);
        else
        {
            const char* v = r.eRow == WPT_EDIT_LAT ? e.sLat : e.sLon;
            if (bEditing)
                prvPutTextWithCursor(b, text, 440, r.y, f, v, e.nPosition, prvColour(130));
            else
                prvPut(b, text, 440, r.y, f, v);
        }
    }

    // The Save row.
    const char* save = prvText(Save, lang);
    const S32 sw = (S32)prvWidth(f, save);
    prvRoundedBox(b, 130, 295, 123, sw + 23, 33, 3);
    if (e.eState == WPT_EDIT_SAVE)
    {
        prvRoundedFill(b, 128, 295, 124, sw + 21, 31, 3);
        U_MENU_vDrawArrowRight(b, POINT{sw + 301, 128}, 23, prvColour(131));
    }
    prvPut(b, text, 300, 128, f, save);

    // The footer: creation and depth.
    prvRoundedBox(b, 131, 290, 24, 380, 76, 5);
    prvRoundedBox(b, 131, 291, 25, 378, 74, 3);
    prvCreationLine(b, text, e.Waypoint.u32DateTime, 306, 38, 654, 348, f, lang);
    // A depth of 0 counts as not recorded, and the line is left out.
    if (e.Waypoint.u16Depth != 0)
    {
        const UNIT_TYPE u = H_DATABASE_CurrentUnits(D_DEPTH);
        char value[T_INFO_VALUE_BYTES] = {};
        // The stored depth is in hundredths: 1250 is formatted as 12.5 before conversion to the
        // chosen unit.
        T_INFO_vFormatDepth(e.Waypoint.u16Depth / 100.0, u, value, FALSE);
        // The separator is widened because joined parts must share one encoding with the table
        // text and the formatted value.
        const std::string line = prvJoin(prvJoin(prvText(Depth, lang), prvWiden(": ").c_str()).c_str(),
                                         prvJoin(value, H_DATABASE_pcUnitsString(u, lang)).c_str());
        prvPut(b, text, 306, 68, f, line.c_str());
    }
}
