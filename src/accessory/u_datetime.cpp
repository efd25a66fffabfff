// The date and time entry panel: drawn on the view task's thread, its keys handled on the
// thread that serves mailbox 62; nothing in this build opens it.
#include "accessory/u_datetime.h"
#include "graphics/color.h"
#include "graphics/g_box.h"
#include "graphics/g_fonts.h"
#include "graphics/g_icon.h"
#include "graphics/g_icons.h"
#include "graphics/g_line.h"
#include "graphics/g_string.h"
#include "graphics/u_fonts.h"
#include "graphics/u_wstring.h"
#include "lsvc/gen/lsvc.h"
#include "lsvc/l_clock.h"
#include "lsvc/l_sema.h"
#include "lsvc/l_utils.h"
#include "system/language.h"
#include "graphics/texts.h"
#include "ui/u_menu.h"
#include "ui/u_view.h"
#include <algorithm>
#include <cstdio>
#include <ctime>

namespace
{
// The numbers serve as indexes: prvCursor looks up s_aHighlight by them, and the draw function
// finds a field as EDIT_HOURS + i. A new or moved entry has to be carried into that table and into
// the values array there.
enum DATE_TIME_MENU_STATE
{
    EDIT_SAVE = 0, // the three rows on the left, bottom to top
    EDIT_DATE = 1,
    EDIT_TIME = 2,
    EDIT_HOURS = 3, // the six value fields
    EDIT_MINUTES = 4,
    EDIT_SECONDS = 5,
    EDIT_MONTH = 6,
    EDIT_DAY = 7,
    EDIT_YEAR = 8
};

// bConfirm is raised by EXIT, and there only while bDateTimeChanged is TRUE, so the question's Yes
// finds something to save.
struct DATE_TIME_MENU_CTRL
{
    DATE_TIME_MENU_STATE eMenuState; // what the highlight is on
    BOOLEAN bConfirm;                // the save question is shown
    BOOLEAN bDateTimeChanged;        // a value changed since the panel opened
};

constexpr MBOX PANEL_MBOX = M_SYSTIME_EDIT;
constexpr int YEAR_BASE = 2000; // the year field counts from 2000, 0 to 38
constexpr U32 YEAR_LAST = 38;

// Shared by the key handler and the draw function; every field a single word.
DATE_TIME_MENU_CTRL s_DateTimeMenuCtrl = {EDIT_TIME, FALSE, FALSE};
BOOLEAN s_bOpen = FALSE;
// Month and day count from 1 and start there, the other four from 0; prvStep keeps each inside the
// range its s_aHighlight entry gives.
U32 s_u32Hours, s_u32Minutes, s_u32Seconds, s_u32Month = 1, s_u32Day = 1, s_u32Year;

// Panel geometry (logical coordinates, the panel's lower-left corner).
constexpr S32 X0 = 288, Y0 = 105;
constexpr S32 PANEL_W = 384, PANEL_H = 269;
constexpr S32 COLUMNS[3] = {128, 218, 307};
constexpr S32 ROW_X = 20, ROW_H = 35;
constexpr S32 FIELD_H = 65;
constexpr U32 RADIUS = 2;
constexpr U32 ARROW = 23;

// Colour table entries.
constexpr U32 COL_HIGHLIGHT = 64, COL_BORDER = 67, COL_TEXT = 68, COL_QUESTION = 71, COL_PANEL = 129,
              COL_ARROW = 131;

void prvGood(void)
{
    (void)L_SEMA_Signal(SEMA_KEYCLICK_GOOD);
}
void prvBad(void)
{
    (void)L_SEMA_Signal(SEMA_KEYCLICK_BAD);
}

// Undoes what U_DATETIME_vDateTimeSetup registered: the layer and both key groups, under the same
// mailbox and masks. It leaves the menu flags alone, so callers clear them first where they may be
// set.
void prvClose(void)
{
    // Cleared first, so that a key arriving during the calls below is already ignored.
    s_bOpen = FALSE;
    (void)U_VIEW_bUnRegisterLayer(DATETIME_MENU_LAYER);
    (void)U_KEYBOARD_bUnregisterKeys(PANEL_MBOX, KEY_MASK_ALL_BUT_CURSOR);
    (void)U_KEYBOARD_bUnregisterKeys(PANEL_MBOX, KEY_BIT_CURSOR);
}

// The values as local time (mktime normalises 31 February to March, day 0 to the month
// before) to the system clock; then the panel closes.
void prvSave(void)
{
    // Back to the state of a fresh panel. Setup does not clear bDateTimeChanged, so without this
    // the next opening would ask about a change already dealt with.
    s_DateTimeMenuCtrl.bConfirm = FALSE;
    s_DateTimeMenuCtrl.bDateTimeChanged = FALSE;
    s_DateTimeMenuCtrl.eMenuState = EDIT_TIME;
    struct tm tm = {};
    tm.tm_sec = (int)s_u32Seconds;
    tm.tm_min = (int)s_u32Minutes;
    tm.tm_hour = (int)s_u32Hours;
    tm.tm_mday = (int)s_u32Day;
    // struct tm counts months from 0 and years from 1900: month 3 of year field 24 becomes tm_mon
    // 2 and tm_year 124, which is March 2024.
    tm.tm_mon = (int)s_u32Month - 1;
    tm.tm_year = (int)s_u32Year + 100;
    const time_t t = mktime(&tm);
    // mktime reports failure as -1, which the lower bound catches; the upper bound keeps the cast
    // to U32 from cutting bits off. The panel closes whichever way this goes.
    if (t >= 0 && t <= (time_t)0xFFFFFFFF)
        L_UTILS_vSetSysDate((U32)t);
    else
        log_me("datetime: %04d-%02u-%02u not set", YEAR_BASE + (int)s_u32Year, s_u32Month, s_u32Day);
    prvClose();
}

// One step of a value within lo..hi, wrapping, as the keys step them.
void prvStep(U32* pValue, bool bUp, U32 lo, U32 hi)
{
    // The limit is tested before the step, so an unsigned value with lo 0 does not run below zero:
    // hours 23 go up to 0, minutes 0 go down to 59, month 12 goes up to 1.
    if (bUp)
        *pValue = *pValue >= hi ? lo : *pValue + 1;
    else
        *pValue = *pValue <= lo ? hi : *pValue - 1;
    s_DateTimeMenuCtrl.bDateTimeChanged = TRUE;
}

// Per highlight: the value it edits with its range (none for the rows), and where up, down,
// right and left lead (-1: a bad click; EDIT_SAVE's right is the save, handled before).
struct HIGHLIGHT_ROW
{
    U32* pValue;
    U32 lo, hi;
    int up, down, right, left;
};
// Indexed by DATE_TIME_MENU_STATE, so the entries must stand in the enum's order. In the value
// entries the zeros for up and down are fillers: prvCursor steps the value on those keys without
// reading them.
const HIGHLIGHT_ROW s_aHighlight[9] = {
    {nullptr, 0, 0, EDIT_DATE, -1, -1, -1},                // EDIT_SAVE
    {nullptr, 0, 0, EDIT_TIME, EDIT_SAVE, EDIT_MONTH, -1}, // EDIT_DATE
    {nullptr, 0, 0, -1, EDIT_DATE, EDIT_HOURS, -1},        // EDIT_TIME
    {&s_u32Hours, 0, 23, 0, 0, EDIT_MINUTES, EDIT_TIME},   // EDIT_HOURS
    {&s_u32Minutes, 0, 59, 0, 0, EDIT_SECONDS, EDIT_HOURS},
    {&s_u32Seconds, 0, 59, 0, 0, EDIT_DATE, EDIT_MINUTES},
    {&s_u32Month, 1, 12, 0, 0, EDIT_DAY, EDIT_DATE},
    {&s_u32Day, 1, 31, 0, 0, EDIT_YEAR, EDIT_MONTH},
    {&s_u32Year, 0, YEAR_LAST, 0, 0, EDIT_SAVE, EDIT_DAY},
};

// Tries saving with Right, dropping the changes with Left, then the table. An event that is not a
// press still steps a value or moves the highlight, but without the good click.
void prvCursor(CURSOR_POSITION eCursor, bool bDown)
{
    DATE_TIME_MENU_CTRL& c = s_DateTimeMenuCtrl;
    // Has to come before the table lookup, where EDIT_SAVE has no right neighbour and another
    // highlight would simply move on while the question waits.
    if (eCursor == CURSOR_EAST && (c.bConfirm || c.eMenuState == EDIT_SAVE))
    {
        // The question's Yes, or a direct save from the Save row.
        if (c.bDateTimeChanged)
        {
            prvSave();
            if (bDown) prvGood();
        }
        else if (bDown)
            prvBad();
        return;
    }
    if (eCursor == CURSOR_WEST && c.bConfirm)
    {
        // The question's No: closed unsaved.
        c.bConfirm = c.bDateTimeChanged = FALSE;
        prvClose();
        if (bDown) prvGood();
        return;
    }
    const HIGHLIGHT_ROW& h = s_aHighlight[c.eMenuState];
    const bool bVertical = eCursor == CURSOR_NORTH || eCursor == CURSOR_SOUTH;
    if (bVertical && h.pValue)
        prvStep(h.pValue, eCursor == CURSOR_NORTH, h.lo, h.hi);
    else
    {
        const int to = eCursor == CURSOR_NORTH   ? h.up
                       : eCursor == CURSOR_SOUTH ? h.down
                       : eCursor == CURSOR_EAST  ? h.right
                                                 : h.left;
        if (to < 0)
        {
            // Left on a row is refused whatever the state; the others on a press only.
            if (eCursor == CURSOR_WEST || bDown) prvBad();
            return;
        }
        c.eMenuState = (DATE_TIME_MENU_STATE)to;
    }
    if (bDown) prvGood();
}

// --- Drawing -------------------------------------------------------------------------------

COLOR prvColor(U32 u32Index)
{
    return gCOLOR_pcolColorTable[u32Index];
}
const char* prvText(DB_TEXT_TABLE t)
{
    return t[nCurrentLanguage()];
}
const BYTE* prvUi(const char* s)
{
    return reinterpret_cast<const BYTE*>(s);
}
U32 prvWidth(const FONT_DEF* f, const char* s)
{
    return G_STRING_u32GetWidth(f, prvUi(s));
}
void prvPut(BITMAP* b, const FONT_DEF* f, S32 x, S32 y, const char* s)
{
    POINT at = {x, y};
    G_STRING_vPut(b, prvColor(COL_TEXT), &at, f, prvUi(s));
}
// An 8-bit text (digits, separators) in the language's string form.
struct UiText
{
    explicit UiText(const char* ascii) { U_WSTRING_vNarrow2Unicode(buf, ascii, sizeof buf); }
    char buf[32] = {};
};

void prvBox(BITMAP* b, S32 x, S32 y, S32 w, S32 h, bool bFill, U32 u32Colour, U32 u32Radius = RADIUS)
{
    const POINT at = {x, y};
    if (bFill)
        G_BOX_vDrawRoundedFilled(b, prvColor(u32Colour), &at, (U32)w, (U32)h, u32Radius);
    else
        G_BOX_vDrawRounded(b, prvColor(u32Colour), &at, (U32)w, (U32)h, u32Radius);
}

// Sizes the box from the measured texts, so it grows with the language, then draws from the back
// forward: borders, fill, dividing line, heading, question and the two answers.
void prvDrawQuestion(BITMAP* b, const FONT_DEF* label)
{
    const S32 I = (S32)G_ICON_u32GetWidth(&confirm_icon);
    const UiText space(" ");
    const S32 wYes = (S32)prvWidth(label, prvText(Yes)), wNo = (S32)prvWidth(label, prvText(No));
    const S32 wConfirm = (S32)prvWidth(label, prvText(Confirm)), wSpace = (S32)prvWidth(label, space.buf);
    const S32 wSave = (S32)prvWidth(label, prvText(Save_Changes));
    // The widest line decides. With Yes 30, No 20, the question 120, the heading 60 and an icon of
    // 20, that is max(142, 120, 120) = 142, and B becomes 165.
    const S32 W = std::max({wYes + 92 + wNo, wSave, wConfirm + 3 * I});
    const S32 B = W + 23, H = 138;
    // Centred in the part of the bitmap right of x = 160, and over its full height: 800 pixels
    // wide with B = 200 gives x = 160 + 440 / 2 = 380.
    const S32 x = 160 + ((S32)b->pixels_wide - 160 - B) / 2, y = ((S32)b->pixels_high - H) / 2;
    prvBox(b, x, y, B, H, false, COL_BORDER, 5);
    prvBox(b, x + 1, y + 1, B - 2, H - 2, false, COL_BORDER, 3);
    prvBox(b, x + 2, y + 2, B - 4, H - 4, true, COL_QUESTION, 3);
    POINT l0 = {x, y + 92}, l1 = {x + B - 1, y + 92};
    G_LINE_vDraw(b, prvColor(COL_BORDER), &l0, &l1);
    POINT at = {x + (B - 2 * I - wConfirm - wSpace) / 2, y + 104};
    G_ICON_vPut(b, &confirm_icon, &at);
    at.x += I;
    // Space and heading use the same point with no step in between, unlike after the icon: the
    // layout counts on G_STRING_vPut moving the point past what it drew.
    G_STRING_vPut(b, prvColor(COL_TEXT), &at, label, prvUi(space.buf));
    G_STRING_vPut(b, prvColor(COL_TEXT), &at, label, prvUi(prvText(Confirm)));
    prvPut(b, label, x + (B - wSave) / 2, y + 57, prvText(Save_Changes));
    U_MENU_vDrawArrowLeft(b, {x + 22, y + 5}, ARROW, prvColor(COL_TEXT));
    prvPut(b, label, x + 30, y + 5, prvText(No));
    U_MENU_vDrawArrowRight(b, {x + B - (S32)ARROW, y + 5}, ARROW, prvColor(COL_TEXT));
    prvPut(b, label, x + B - (S32)ARROW - 4 - wYes, y + 5, prvText(Yes));
}

void U_DATETIME_vDrawDateTimeMenu(BITMAP* b, WINDOW_SPECIFICATION*)
{
    const bool bWide = U_WSTRING_bIsUnicodeLanguage() != FALSE;
    const FONT_DEF* value = bWide ? arialuni_size38_font_def_ptr : myriad_pro_bold_size38_font_def_ptr;
    const FONT_DEF* label = bWide ? arialuni_size17_font_def_ptr : myriad_pro_bold_size17_font_def_ptr;
    const FONT_DEF* caption = bWide ? arialuni_size14_font_def_ptr : myriad_pro_bold_size14_font_def_ptr;
    // One copy for the entire drawing, since the key handler may change the original from its own
    // thread meanwhile.
    const DATE_TIME_MENU_CTRL c = s_DateTimeMenuCtrl;
    const UiText zeros("00");
    // Two digits plus 5 on either side; the digits are drawn at x + 5.
    const S32 Wn = (S32)prvWidth(value, zeros.buf) + 10;
    // The 35 is 6 before the label, 6 behind it and 23 for the arrow, so the longest label still
    // clears the arrow.
    const S32 Wr = (S32)std::max({prvWidth(label, prvText(Time)), prvWidth(label, prvText(Date)),
                                  prvWidth(label, prvText(Save))}) +
                   35;

    prvBox(b, X0, Y0, PANEL_W, PANEL_H, true, COL_PANEL);
    prvBox(b, X0, Y0, PANEL_W, PANEL_H, false, COL_BORDER);
    prvBox(b, X0 + 1, Y0 + 1, PANEL_W - 2, PANEL_H - 2, false, COL_BORDER);

    const DB_TEXT_TABLE captions[2][3] = {{Hours, Minutes, Seconds_}, {Month, Day, Year}};
    const S32 captionY[2] = {Y0 + 238, Y0 + 133};
    // A caption is centred over its field but stays inside the panel's inner border; one that
    // would then run into its left neighbour ("Seconds") takes the regular face.
    const FONT_DEF* narrow = bWide ? arialuni_size14_font_def_ptr : myriad_pro_size14_font_def_ptr;
    for (int r = 0; r < 2; ++r)
    {
        S32 leftEnd = X0;
        for (int k = 0; k < 3; ++k)
        {
            const char* s = prvText(captions[r][k]);
            const FONT_DEF* f = caption;
            auto place = [&]
            {
                // The smaller of two left edges. With Wn 50, a caption 100 wide in the third
                // column would start at 288 + 307 + 25 - 50 = 570, but the right limit is 288 +
                // 384 - 3 - 100 = 569, so it starts at 569.
                return std::min(X0 + COLUMNS[k] + Wn / 2 - (S32)prvWidth(f, s) / 2,
                                X0 + PANEL_W - 3 - (S32)prvWidth(f, s));
            };
            S32 cx = place();
            // Less than 4 pixels from the caption before, or from the panel's edge for the first
            // one. The position in the narrow face is taken without another test.
            if (cx < leftEnd + 4)
            {
                f = narrow;
                cx = place();
            }
            prvPut(b, f, cx, captionY[r], s);
            leftEnd = cx + (S32)prvWidth(f, s);
        }
    }

    const struct
    {
        DB_TEXT_TABLE text;
        S32 y;
        DATE_TIME_MENU_STATE state;
    } rows[3] = {{Time, Y0 + 178, EDIT_TIME}, {Date, Y0 + 71, EDIT_DATE}, {Save, Y0 + 15, EDIT_SAVE}};
    for (const auto& r : rows)
    {
        const S32 x = X0 + ROW_X;
        if (c.eMenuState == r.state)
        {
            prvBox(b, x, r.y, Wr, ROW_H, true, COL_HIGHLIGHT);
            U_MENU_vDrawArrowRight(b, {x + Wr - (S32)ARROW, r.y + 6}, ARROW, prvColor(COL_ARROW));
        }
        prvBox(b, x, r.y, Wr, ROW_H, false, COL_BORDER);
        prvPut(b, label, x + 6, r.y + 6, prvText(r.text));
    }

    const U32 values[6] = {s_u32Hours, s_u32Minutes, s_u32Seconds, s_u32Month, s_u32Day, s_u32Year};
    for (int i = 0; i < 6; ++i)
    {
        // For i = 4, the day: column 1 on the lower line, x = 288 + 218 = 506 and y = 105 + 59 =
        // 164; EDIT_HOURS + 4 is EDIT_DAY.
        const S32 x = X0 + COLUMNS[i % 3], y = i < 3 ? Y0 + 164 : Y0 + 59;
        if (c.eMenuState == EDIT_HOURS + i) prvBox(b, x, y, Wn, FIELD_H, true, COL_HIGHLIGHT);
        prvBox(b, x, y, Wn, FIELD_H, false, COL_BORDER);
        char digits[16];
        snprintf(digits, sizeof digits, "%02u", values[i] % 100);
        prvPut(b, value, x + 5, y + 7, UiText(digits).buf);
    }

    const UiText colon(":"), slash("/");
    const S32 wSlash = (S32)prvWidth(value, slash.buf);
    for (S32 sx : {X0 + 199, X0 + 288})
    {
        prvPut(b, value, sx, Y0 + 189, colon.buf);
        prvPut(b, value, sx - wSlash / 2, Y0 + 66, slash.buf);
    }

    prvBox(b, X0, Y0 + 267, PANEL_W, 69, true, COL_HIGHLIGHT);
    prvBox(b, X0, Y0 + 267, PANEL_W, 69, false, COL_BORDER);
    prvBox(b, X0 + 1, Y0 + 268, PANEL_W - 2, 67, false, COL_BORDER);
    const char* title = prvText(Enter_Time_and_Date);
    prvPut(b, label, X0 + 1 + (PANEL_W - (S32)prvWidth(label, title)) / 2, Y0 + 291, title);

    if (c.bConfirm) prvDrawQuestion(b, label);
}
} // namespace

// The values are filled in before the layer and the keys are registered, since from then on other
// threads may read them. bDateTimeChanged is left alone, as each path into prvClose already has it
// FALSE.
void U_DATETIME_vDateTimeSetup(void)
{
    s_DateTimeMenuCtrl.eMenuState = EDIT_TIME;
    s_DateTimeMenuCtrl.bConfirm = FALSE;
    // The current local time, so that changing one field keeps the others.
    const time_t now = L_CLOCK_tCalendarTime();
    struct tm tm = {};
    (void)localtime_r(&now, &tm);
    s_u32Hours = (U32)tm.tm_hour;
    s_u32Minutes = (U32)tm.tm_min;
    s_u32Seconds = (U32)std::min(tm.tm_sec, 59); // a leap second
    s_u32Month = (U32)tm.tm_mon + 1;
    s_u32Day = (U32)tm.tm_mday;
    // A clock outside 2000 to 2038 is shown as the nearer end: tm_year 124 gives 24, while 70
    // gives -30 and so 0. The shift does not count as a change.
    s_u32Year = (U32)std::clamp(tm.tm_year + 1900 - YEAR_BASE, 0, (int)YEAR_LAST);
    s_bOpen = TRUE;
    (void)U_VIEW_bRegisterLayer(U_DATETIME_vDrawDateTimeMenu, DATETIME_MENU_LAYER, USED_BY_ALL, 0, 0, TRUE,
                                nullptr, nullptr, nullptr);
    (void)U_KEYBOARD_bRegisterKeys(PANEL_MBOX, KEY_MASK_ALL_BUT_CURSOR, KEY_DOWN, FALSE, FALSE,
                                   NOT_CURSOR_KEY, REGISTER_DIALOG_BOX);
    (void)U_KEYBOARD_bRegisterKeys(PANEL_MBOX, KEY_BIT_CURSOR, KEY_DOWN, TRUE, TRUE, CURSOR_4,
                                   REGISTER_DIALOG_BOX);
}

// Decides EXIT and foreign keys itself and hands the four straight directions to prvCursor. It
// draws nothing; it changes the statics the next drawing reads.
void U_DATETIME_bHandleKeys(MSG_KEY_CHANGE* pMsg)
{
    if (!pMsg || !s_bOpen) return; // a key still queued when the panel closed
    const bool bDown = pMsg->state == KEY_DOWN;
    DATE_TIME_MENU_CTRL& c = s_DateTimeMenuCtrl;
    if (pMsg->key == KEY_BIT_EXIT)
    {
        if (c.bConfirm && c.eMenuState == EDIT_SAVE)
            prvBad();
        else if (c.bDateTimeChanged)
        {
            // Nothing closes yet: the next drawing shows the question, and prvCursor takes Right
            // or Left as its answer.
            c.bConfirm = TRUE;
            prvGood();
        }
        else
            prvClose();
        return;
    }
    if (pMsg->key != KEY_BIT_CURSOR)
    {
        prvBad();
        return;
    }
    const CURSOR_POSITION e = pMsg->cursor;
    // Without this test prvCursor would treat any further position of the pad as Left, the
    // fallback of its direction choice.
    if (e != CURSOR_NORTH && e != CURSOR_EAST && e != CURSOR_SOUTH && e != CURSOR_WEST)
    {
        if (bDown) prvBad();
        return;
    }
    prvCursor(e, bDown);
}

BOOLEAN U_DATETIME_bIsOpen(void)
{
    return s_bOpen;
}
