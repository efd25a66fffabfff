// The waypoint manager's edit popups: the edit window (drawing and keys), the mark icon
// pickers, the waypoint settings dialog, and the waypoint and route popups opened from the
// chart.
#include "graphics/color.h"
#include "graphics/g_box.h"
#include "graphics/g_icon.h"
#include "graphics/g_string.h"
#include "graphics/u_fonts.h"
#include "graphics/u_wstring.h"
#include "info/t_info.h"
#include "lsvc/gen/lsvc.h"
#include "lsvc/l_mutex.h"
#include "lsvc/l_utils.h"
#include "nav/t_nav.h"
#include "nav/t_nav_twr.h"
#include "nav/u_nav.h"
#include "navedit/t_nav_edit.h"
#include "position/nv.h"
#include "system/h_database.h"
#include "system/language.h"
#include "graphics/texts.h"
#include "wptmgr/t_nav_group.h"
#include "wptmgr/t_nav_group_data.h"
#include "wptmgr/t_nav_group_priv.h"
#include <algorithm>
#include <cstring>
#include <ctime>

using namespace wpm;

// ---- icon lists -----------------------------------------------------------------------------

namespace
{
// A view of a constant icon array that it does not own. Code indexes the array by count alone, so
// count must equal the number of entries.
struct IconList
{
    const U16* icons;
    U16 count;
};
// "All": every icon in order, but icon 71 is never offered (its entry holds 0).
const U16 ICONCATEGORY_DEFAULT_ARRAY[83] = {
    0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20,
    21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32, 33, 34, 35, 36, 37, 38, 39, 40, 41,
    42, 43, 44, 45, 46, 47, 48, 49, 50, 51, 52, 53, 54, 55, 56, 57, 58, 59, 60, 61, 62,
    63, 64, 65, 66, 67, 68, 69, 70, 0,  72, 73, 74, 75, 76, 77, 78, 79, 80, 81, 82};
// The order of entries is the order in which Left and Right walk the icons. A field's value is a
// position in its list, not an icon number: value 2 in this list means icon 12.
const U16 ICONCATEGORY_ENVIRONMENT_ARRAY[16] = {4,  27, 12, 13, 64, 39, 57, 41,
                                                62, 11, 44, 61, 68, 45, 50, 43};
const U16 ICONCATEGORY_FISH_ARRAY[9] = {3, 32, 53, 67, 63, 56, 60, 49, 48};
const U16 ICONCATEGORY_RECREATION_ARRAY[7] = {8, 15, 55, 33, 69, 65, 54};
const U16 ICONCATEGORY_NAVIGATION_ARRAY[17] = {6, 7, 20, 70, 5, 1, 17, 18, 19, 36, 35, 38, 47, 34, 29, 28, 0};
const U16 ICONCATEGORY_SUPPLIES_ARRAY[5] = {16, 10, 14, 25, 26};
const U16 ICONCATEGORY_ALERTS_ARRAY[6] = {9, 11, 51, 52, 30, 58};
const U16 ICONCATEGORY_GEOMETRY_ARRAY[7] = {0, 21, 2, 40, 22, 23, 24};
const U16 ICONCATEGORY_ICE_ARRAY[16] = {82, 31, 37, 46, 66, 81, 80, 78, 79, 42, 75, 76, 74, 73, 72, 77};
// A list of one entry cannot be cycled, since (0 + 1 + 1) % 1 is 0 again. It is not one of the
// selectable categories; OpenWaypointPopup puts it into the icon field itself.
const U16 ICONCATEGORY_MOB_ARRAY[1] = {30};
// Row n here goes with text n of s_StringListIconCategory, because the value of the category field
// indexes both. Reordering one table means reordering the other, and each count must follow its
// array.
const IconList s_aCategories[9] = {{ICONCATEGORY_DEFAULT_ARRAY, 83},    {ICONCATEGORY_ENVIRONMENT_ARRAY, 16},
                                   {ICONCATEGORY_FISH_ARRAY, 9},        {ICONCATEGORY_RECREATION_ARRAY, 7},
                                   {ICONCATEGORY_NAVIGATION_ARRAY, 17}, {ICONCATEGORY_SUPPLIES_ARRAY, 5},
                                   {ICONCATEGORY_ALERTS_ARRAY, 6},      {ICONCATEGORY_GEOMETRY_ARRAY, 7},
                                   {ICONCATEGORY_ICE_ARRAY, 16}};
DB_TEXT_TABLE_W s_StringListIconCategory[9] = {WPM_All,        WPM_Environment, WPM_Fish,
                                               WPM_Recreation, WPM_Navigation,  WPM_Supplies,
                                               WPM_Alerts,     WPM_Geometry,    WPM_Ice_Fishing};
DB_TEXT_TABLE_W s_StringListVisibility[2] = {Hidden, Visible};

// Turns an icon number into a field value for the "All" list. An icon that is not in the list
// gives position 0: icon 71, for example, finds no entry and the field then shows icon 0.
U16 PositionInDefault(U32 icon)
{
    for (U16 i = 0; i < 83; ++i)
        if (ICONCATEGORY_DEFAULT_ARRAY[i] == icon) return i;
    return 0;
}

// Builds a field from zero, so a popup kept in static storage carries no hook, list, buffer or
// disabled flag over from its last use. Highlight -1 means no focus; the opener then sets
// highlight 0 on the one field that starts focused.
EDIT_FIELD Field(DB_TEXT_TABLE_W name, GROUP_MGR_EDIT_TYPE type, S16 percent)
{
    EDIT_FIELD f{};
    f.name = name;
    f.highlight = -1;
    f.type = type;
    f.left_part_percent = percent;
    return f;
}
// The end mark of a field array. The walks in Focused, Step, the drawing and the category hook
// have no count and stop on this type, so each array needs it as its last entry.
EDIT_FIELD End(void)
{
    return Field(nullptr, EDIT_TYPE_INVALID, 0);
}
// Keeps the pointer and does not copy the list, so the list has to outlive the popup; the callers
// pass constant tables. The value is not checked here, but its readers compare it with the count.
void List(EDIT_FIELD& f, const void* list, U16 n, U16 value)
{
    f.pDisplayList = list;
    f.nDisplayList = n;
    f.value = value;
}

bool IsText(const EDIT_FIELD& f)
{
    return f.type == EDIT_TYPE_CHAR || f.type == EDIT_TYPE_CHAR_U || f.type == EDIT_TYPE_MIXED_CHAR;
}
bool IsList(const EDIT_FIELD& f)
{
    return f.type == EDIT_TYPE_STRING_LIST || f.type == EDIT_TYPE_ICON_ARRAY;
}
// Valid for icon fields only: the list of a string field holds text ids behind the same untyped
// pointer. A missing list or a value past its end gives icon 0. Value 3 in the fish list gives
// icon 67.
U16 ListIcon(const EDIT_FIELD& f)
{
    const U16* icons = static_cast<const U16*>(f.pDisplayList);
    return icons && f.value < f.nDisplayList ? icons[f.value] : 0;
}
} // namespace

// Called by the key handler after the category value has changed. It swaps the list of the first
// icon field that follows the category field and goes back to the first icon of the new list,
// since an old position has no meaning there.
void T_NAV_GROUP_vEditIconCategoryChange(void* pEditWin)
{
    auto* w = static_cast<POPUP_EDIT_WINDOW*>(pEditWin);
    if (!w) return;
    const EDIT_FIELD* cat = nullptr;
    for (EDIT_FIELD* f = w->pEditFields; f->type != EDIT_TYPE_INVALID; ++f)
    {
        // The category field is known by its hook and not by its index, so one function serves the
        // pickers (fields 0 and 1) and the waypoint popup (fields 1 and 2). The icon field must
        // come after the category field.
        if (f->pHookDataFunc == T_NAV_GROUP_vEditIconCategoryChange)
            cat = f;
        else if (cat && f->type == EDIT_TYPE_ICON_ARRAY)
        {
            // The clamp to 8 keeps the index inside the nine categories.
            const IconList& l = s_aCategories[std::min<U16>(cat->value, 8)];
            List(*f, l.icons, l.count, 0);
            return;
        }
    }
}

// ---- the edit window ------------------------------------------------------------------------

namespace
{
// Highlight does two jobs: below 0 the field has no focus, and from 0 up it has the focus and, in
// a text field being edited, is the cursor position. With no focused field the result is null, and
// the key handler then refuses everything but Exit.
EDIT_FIELD* Focused(POPUP_EDIT_WINDOW* w)
{
    for (EDIT_FIELD* f = w->pEditFields; f->type != EDIT_TYPE_INVALID; ++f)
        if (f->highlight >= 0) return f;
    return nullptr;
}

// The next field that takes the focus (disabled ones are passed); null past either end.
EDIT_FIELD* Step(POPUP_EDIT_WINDOW* w, EDIT_FIELD* from, int dir)
{
    for (EDIT_FIELD* f = from;;)
    {
        // The array has an end mark but no start mark, so the way back is stopped by comparing
        // with the first field before the pointer is moved.
        if (dir < 0 && f == w->pEditFields) return nullptr;
        f += dir;
        // The end mark is tested before the disabled flags, so a run of disabled fields at the end
        // cannot carry the walk past the array. When fields 1 to 5 of the waypoint popup are
        // disabled, Down on the name lands on Save.
        if (f->type == EDIT_TYPE_INVALID) return nullptr;
        if (!f->bDisabled && !f->bInactive) return f;
    }
}

// The focus to another field; walking the characters (Left/Right) goes on into a text field
// at its near end, any other move gives a text field its row.
void Move(POPUP_EDIT_WINDOW* w, EDIT_FIELD* from, EDIT_FIELD* to, int dir = 0)
{
    // The old focus is cleared before the new one is set, because Focused returns the first
    // highlighted field and two of them would hide the later one.
    from->highlight = -1;
    to->highlight = 0;
    w->bEditingText = FALSE;
    // A field with no buffer or no positions gets its row instead, so the cursor never stands on a
    // missing character. Left from Save in the name search enters the name at position 10, the
    // last of its 11.
    if (dir != 0 && IsText(*to) && to->value_string && to->string_len)
    {
        w->bEditingText = TRUE;
        if (dir < 0) to->highlight = (S16)(to->string_len - 1);
    }
}

// One mask step of a text position; FALSE for a fixed position.
bool StepChar(EDIT_FIELD& f, S32 pos, bool up)
{
    // A reference into the popup's own buffer, so each step takes effect there at once. The record
    // is not touched until the update function runs at Save, which is why Exit can simply drop the
    // edits.
    char& c = f.value_string[pos];
    const char m = f.candidate_mask ? f.candidate_mask[pos] : 'C';
    const U32 lang = (U32)nCurrentLanguage();
    // The mask character at the cursor picks the rule: C, U and M walk the alphabet of the current
    // language, S and W switch the hemisphere letter, and a digit is the highest digit allowed
    // there. Anything else, such as the blanks in the position masks, is fixed.
    switch (m)
    {
    case 'C':
    case 'U':
    case 'M':
        // Positions past the end of a short text hold 0; they become a blank first, so that the
        // alphabet functions start from a character.
        if (c == 0) c = ' ';
        c = up ? T_NAV_cNextCharInAlphabet(lang, c) : T_NAV_cPrevCharInAlphabet(lang, c);
        return true;
    case 'S':
        c = c == 'N' ? 'S' : 'N';
        return true;
    case 'W':
        c = c == 'E' ? 'W' : 'E';
        return true;
    // Digits wrap between 0 and the mask digit: under '7', up from 7 gives 0 and down from 0 gives
    // 7. A character that is no digit, or one above the limit, becomes 0 in either direction. The
    // limit holds for one digit alone, so the mask 199 lets 195 be entered; the number as a whole
    // is first read at Save.
    case '1':
    case '5':
    case '7':
    case '9':
        if (c < '0' || c > m)
            c = '0';
        else
            c = up ? (c == m ? '0' : (char)(c + 1)) : (c == '0' ? m : (char)(c - 1));
        return true;
    default:
        return false;
    }
}

// Drawing and measuring both ask here for the font. They must agree, or the value column and the
// cursor bar would not line up with the text.
const FONT_DEF* PopupFont(void)
{
    return U_WSTRING_bIsUnicodeLanguage() ? arialuni_size17_font_def_ptr : myriad_pro_size17_font_def_ptr;
}
void PutText(BITMAP* b, U32 colour, S32 x, S32 y, const char* s)
{
    POINT at{x, y};
    G_STRING_vPut(b, gCOLOR_pcolColorTable[colour], &at, PopupFont(), (const BYTE*)s);
}
} // namespace

void T_NAV_GROUP_vEditWindowDraw(POPUP_WINDOW* pWin, BITMAP* pBitmap)
{
    // The window system knows only the parent part. The cast back relies on parent being the start
    // of POPUP_EDIT_WINDOW, and on this function being set only for such windows, as
    // OpenEditWindow does.
    auto* w = reinterpret_cast<POPUP_EDIT_WINDOW*>(pWin);
    const S32 x = pWin->ptAnchor.x, y = pWin->ptAnchor.y, W = pWin->nWidth, H = pWin->nHeight;
    POINT at{x, y};
    G_BOX_vDrawFilled(pBitmap, gCOLOR_pcolColorTable[238], &at, (U32)W, (U32)H);
    G_BOX_vDraw(pBitmap, gCOLOR_pcolColorTable[32], &at, (U32)W, (U32)H);
    // Rows are laid out from the title downward, by subtracting from top. In a picker 202 high the
    // title is at y + 172, the category row at y + 120, the icon row at y + 64 and Save at y + 20.
    // Nothing clips a row to the window, so a popup that gains a field needs a greater height.
    S32 top = y + H - 30;
    if (pWin->strTitle) PutText(pBitmap, 35, x + 12, top, Text(pWin->strTitle));
    top -= 8;
    for (EDIT_FIELD* f = w->pEditFields; f->type != EDIT_TYPE_INVALID; ++f)
    {
        const S32 rowH = f->type == EDIT_TYPE_ICON_ARRAY ? 56 : 44;
        top -= rowH;
        const bool focus = f->highlight >= 0;
        if (focus)
        {
            POINT h{x + 4, top};
            G_BOX_vDrawFilled(pBitmap, gCOLOR_pcolColorTable[236], &h, (U32)W - 8, (U32)rowH - 4);
        }
        const U32 colour = f->bDisabled ? 34 : 35;
        // Save has neither label column nor value: its text is fixed and placed near the middle,
        // and the rest of the loop is passed over.
        if (f->type == EDIT_TYPE_SAVE)
        {
            PutText(pBitmap, colour, x + W / 2 - 20, top + 12, Text(Save));
            continue;
        }
        // The label is also measured to place the value. With W = 410 and 21 percent the column
        // starts at x + 12 + 386 * 21 / 100 = x + 93, with 60 percent at x + 243; a label that
        // reaches further pushes the value 10 past its end.
        const char* label = Text(f->name);
        PutText(pBitmap, colour, x + 12, top + 12, label);
        // The value starts at its column, or after a label longer than the column allows.
        const S32 valueX =
            std::max<S32>(x + 12 + (W - 24) * std::max<S16>(f->left_part_percent, 0) / 100,
                          x + 12 + (S32)G_STRING_u32GetWidth(PopupFont(), (const BYTE*)label) + 10);
        if (IsText(*f) && f->value_string)
        {
            // Fields edit 8-bit characters; they are shown in the language's form.
            char value[160];
            UiText(value, sizeof value).narrow(f->value_string);
            PutText(pBitmap, colour, valueX, top + 12, value);
            if (focus && w->bEditingText)
            {
                // The cursor: a bar under its position.
                char head[64] = {};
                // The cursor's place is the width of the text before it, converted the same way as
                // the value itself. At most 63 bytes are copied into the zeroed buffer, so the
                // copy stays terminated.
                std::memcpy(head, f->value_string, std::min<size_t>((size_t)f->highlight, sizeof head - 1));
                UiText(value, sizeof value).narrow(head);
                POINT u{valueX + (S32)G_STRING_u32GetWidth(PopupFont(), (const BYTE*)value), top + 8};
                G_BOX_vDrawFilled(pBitmap, gCOLOR_pcolColorTable[35], &u, 9, 2);
            }
        }
        else if (f->type == EDIT_TYPE_STRING_LIST && f->pDisplayList && f->value < f->nDisplayList)
            PutText(pBitmap, colour, valueX, top + 12,
                    Text(static_cast<const DB_TEXT_TABLE_W*>(f->pDisplayList)[f->value]));
        else if (f->type == EDIT_TYPE_ICON_ARRAY)
        {
            const U16 icon = ListIcon(*f);
            // An icon number beyond the table, or one with no picture, leaves the row with its
            // label only.
            if (icon < NAV_ICON_COUNT && g_NAV_Icons_Large[icon])
            {
                POINT p{valueX, top + 8};
                G_ICON_vPut(pBitmap, g_NAV_Icons_Large[icon], &p);
            }
        }
    }
    // The footer is a list of strings ended by a null pointer, and a null list is accepted too. An
    // empty string still takes its 26 pixels.
    for (const char** line = pWin->ppStrFooter; line && *line; ++line)
    {
        top -= 26;
        PutText(pBitmap, 35, x + 12, top, *line);
    }
}

// The popup has two states. On a row, Up and Down change the field; inside a text, they change the
// character under the cursor. Left and Right walk characters, cycle a list, or run Save, depending
// on the focused field. The function returns TRUE on every path, also for a key it refuses.
BOOLEAN T_NAV_GROUP_bEditWindowHandleKeys(POPUP_WINDOW* pWin, MSG_KEY_CHANGE* pMsg)
{
    auto* w = reinterpret_cast<POPUP_EDIT_WINDOW*>(pWin);
    EDIT_FIELD* f = Focused(w);
    const bool text = f && IsText(*f) && f->value_string;
    const bool editing = text && w->bEditingText;
    if (pMsg->key == KEY_BIT_EXIT)
    {
        // Out of the characters first, to the field's row; from there Exit cancels.
        if (editing)
        {
            w->bEditingText = FALSE;
            f->highlight = 0;
        }
        else
        {
            // The cancel function runs before the window is taken down. OpenEditWindow leaves it
            // unset, so for these popups Exit just closes.
            if (w->pCancelFunc) w->pCancelFunc(w->u32Index);
            if (pWin->pDestoryFunc) pWin->pDestoryFunc(pWin);
        }
        Good();
        return TRUE;
    }
    // With no focused field there is nothing to act on, so an opener that forgets to focus a field
    // leaves a popup that answers only to Exit.
    if (pMsg->key != KEY_BIT_CURSOR || !f)
    {
        Bad();
        return TRUE;
    }
    // Repeats move silently; only the first event of a press clicks.
    const bool click = pMsg->count <= 1;
    bool ok = false;
    switch (pMsg->cursor)
    {
    case CURSOR_NORTH:
    case CURSOR_SOUTH:
    {
        const bool up = pMsg->cursor == CURSOR_NORTH;
        if (editing)
        {
            // A fixed position reports false, which sounds the refusal and leaves the window not
            // dirty.
            ok = StepChar(*f, f->highlight, up);
            if (ok) w->bDirty = TRUE;
        }
        else if (EDIT_FIELD* to = Step(w, f, up ? -1 : 1))
        {
            Move(w, f, to);
            ok = true;
        }
        break;
    }
    case CURSOR_EAST:
    case CURSOR_WEST:
    {
        const int dir = pMsg->cursor == CURSOR_EAST ? 1 : -1;
        // Right on Save confirms. Left is not taken here and falls to the last branch below, which
        // goes back a field.
        if (f->type == EDIT_TYPE_SAVE && dir > 0)
        {
            // The update function copies the fields into the record and may refuse. The popup then
            // stays open with everything the user entered, and nothing is saved.
            if (w->pUpdateDataFunc && !w->pUpdateDataFunc(w))
            {
                Bad();
                return TRUE;
            }
            // Save runs before the window is taken down, while the data it points to is still in
            // place. The return skips the click below; most of the save functions sound their own.
            if (w->pSaveFunc) w->pSaveFunc(w->pData, w->u32Index);
            if (pWin->pDestoryFunc) pWin->pDestoryFunc(pWin);
            return TRUE;
        }
        if (text && !editing)
        {
            // Right starts on the characters; Left goes back a field.
            if (dir > 0 && f->string_len)
            {
                // The highlight is already the focus mark at 0, so the same number now serves as
                // the first character position.
                w->bEditingText = TRUE;
                f->highlight = 0;
                ok = true;
            }
            else if (EDIT_FIELD* to = dir < 0 ? Step(w, f, dir) : nullptr)
            {
                Move(w, f, to);
                ok = true;
            }
        }
        else if (editing && f->highlight + dir >= 0 && f->highlight + dir < (S16)f->string_len)
        {
            // The cursor stays within 0 and string_len - 1. Right on the last character fails this
            // test and ends in the last branch, so it moves on to the next field: from the end of
            // the latitude to the first character of the longitude.
            f->highlight = (S16)(f->highlight + dir);
            ok = true;
        }
        else if (editing && dir < 0)
        {
            // Left of the first character: back to the field's row.
            w->bEditingText = FALSE;
            // The highlight is 0 already, so dropping the editing flag is all that is needed to be
            // back on the row.
            ok = true;
        }
        else if (IsList(*f) && f->nDisplayList)
        {
            // Adding the count before the step keeps the sum from going below 0. With 9 entries,
            // Left on value 0 gives (0 + 9 - 1) % 9 = 8 and Right on value 8 gives 18 % 9 = 0.
            f->value = (U16)((f->value + f->nDisplayList + dir) % f->nDisplayList);
            w->bDirty = TRUE;
            // The hook comes after the new value is stored, because the category hook reads that
            // value to choose the icon list.
            if (f->pHookDataFunc) f->pHookDataFunc(w);
            ok = true;
        }
        else if (EDIT_FIELD* to = Step(w, f, dir))
        {
            Move(w, f, to, dir);
            ok = true;
        }
        break;
    }
    default:
        return TRUE;
    }
    if (click)
    {
        if (ok)
            Good();
        else
            Bad();
    }
    return TRUE;
}

// ---- mark icon pickers ----------------------------------------------------------------------

namespace
{
// Window, fields and result live together in static storage, since the window keeps pointers to
// the other two for as long as it is open.
struct Picker
{
    POPUP_EDIT_WINDOW win;
    EDIT_FIELD fields[4];
    WAYPOINT_ICON icon;
};
Picker s_MarkPicker, s_VesselPicker;
U8 s_u8DefaultWaypointIcon = 0, s_u8WaypointIconUsed = 0;
const char* s_apNoFooter[1] = {nullptr};

} // namespace

// Reads the stored default icon and repairs it on the way: a missing or out-of-range entry is
// replaced by 0 in the database as well. Calling it can therefore write. Only the low byte is
// tested and returned.
U8 wpm::DefaultIcon(void)
{
    U32 v = 0;
    if (!H_DATABASE_bFetchU32(FCID("SWDI"), &v, nullptr, nullptr) || (v & 0xFF) >= NAV_ICON_COUNT)
    {
        v = 0;
        (void)H_DATABASE_bUpdateEverythingU32(FCID("SWDI"), 0, P_NORMAL, D_UNKNOWN, nullptr,
                                              DB_NEVER_EXPIRES);
    }
    return (U8)(v & 0xFF);
}

namespace
{

// Fills in the window and makes it the current popup. The field array must be complete before the
// call, with its end mark and one focused field. Fields, footer and data are kept by pointer, so
// none of them may be a local of the caller. The index is handed unchanged to the save function.
void OpenEditWindow(POPUP_EDIT_WINDOW& w, EDIT_FIELD* fields, DB_TEXT_TABLE_W title, S32 width, S32 height,
                    const char** footer, BOOLEAN (*update)(POPUP_EDIT_WINDOW*), void (*save)(void*, U16),
                    void* data, U16 index)
{
    // Clears what the last use left behind, above all the editing and dirty flags and the cancel
    // function, so the popup opens on a row and not in the middle of a text.
    w = {};
    w.parent.strTitle = title;
    Place(&w.parent, width, height);
    w.parent.bActive = TRUE;
    w.parent.ppStrFooter = footer;
    w.parent.pDrawFunc = T_NAV_GROUP_vEditWindowDraw;
    w.parent.pKeyHandleFunc = T_NAV_GROUP_bEditWindowHandleKeys;
    w.parent.pDestoryFunc = T_NAV_GROUP_vExitDialog;
    w.pEditFields = fields;
    w.pUpdateDataFunc = update;
    w.pSaveFunc = save;
    w.pData = data;
    w.u32Index = index;
    // The window is published last, when its functions and fields are all in place.
    s_state.s_pPopupWindow = &w.parent;
}

// Category (focused), icon at the icon's place in "All", Save.
void PickerFields(Picker& p, U8 icon)
{
    // The icon is stored at once so that the result is valid before Save; the update function then
    // overwrites it with the choice.
    p.icon.u8WaypointIconUsed = icon;
    p.fields[0] = Field(WPM_Icon_Category, EDIT_TYPE_STRING_LIST, 60);
    List(p.fields[0], s_StringListIconCategory, 9, 0);
    p.fields[0].pHookDataFunc = T_NAV_GROUP_vEditIconCategoryChange;
    p.fields[0].highlight = 0;
    // The icon field has to stay at index 1, because T_NAV_GROUP_vUpdateEditWaypointIcon reads it
    // there.
    p.fields[1] = Field(Icon, EDIT_TYPE_ICON_ARRAY, 60);
    List(p.fields[1], ICONCATEGORY_DEFAULT_ARRAY, 83, PositionInDefault(icon));
    p.fields[2] = Field(Save, EDIT_TYPE_SAVE, 0);
    p.fields[3] = End();
}

void OpenPicker(Picker& p, BOOLEAN bVessel)
{
    log_me("[%d]%s: in here\n", __LINE__, __func__);
    // The position is taken before the picker opens and is used again at Save, so the time spent
    // choosing an icon does not move the mark.
    s_state.posSavedBeforeMark = {0, 0};
    // Without a position no popup opens and the mark flag is left as it was.
    if (!T_NAV_vGetPosBeforeMark(&s_state.posSavedBeforeMark, bVessel))
    {
        Bad();
        return;
    }
    StartStandalone();
    s_u8DefaultWaypointIcon = s_u8WaypointIconUsed = DefaultIcon();
    PickerFields(p, s_u8WaypointIconUsed);
    OpenEditWindow(p.win, p.fields, WPM_New_Waypoint_Icon, 410, 202, s_apNoFooter,
                   T_NAV_GROUP_vUpdateEditWaypointIcon, T_NAV_GROUP_vSaveWaypointIcon, &p.icon, NAV_NONE);
    s_state.s_bMarkFlag = TRUE;
}
} // namespace

void T_NAV_GROUP_vSelectWaypointIconForMark(void)
{
    OpenPicker(s_MarkPicker, FALSE);
}

void T_NAV_GROUP_vSelectWaypointIconForVesselMark(void)
{
    OpenPicker(s_VesselPicker, TRUE);
}

// Fetches the icon from the list the field holds at this moment, which the category hook may have
// swapped. It returns TRUE in every case, so Save in an icon picker is not refused here.
BOOLEAN T_NAV_GROUP_vUpdateEditWaypointIcon(POPUP_EDIT_WINDOW* pEditWin)
{
    auto* icon = static_cast<WAYPOINT_ICON*>(pEditWin->pData);
    if (icon) icon->u8WaypointIconUsed = (U8)ListIcon(pEditWin->pEditFields[1]);
    return TRUE;
}

// Makes the mark at the position saved by OpenPicker, with icon 0 if there is no data. The saved
// position is cleared afterwards, so it serves one mark.
void T_NAV_GROUP_vSaveWaypointIcon(void* pData, U16)
{
    const auto* icon = static_cast<const WAYPOINT_ICON*>(pData);
    // This switch and the one after the mark belong together; a return added between them would
    // leave the update enabled.
    T_NAV_TWR_vTemporarilyEnableCLWCUpdateForAllModels(TRUE);
    T_NAV_vHandleNamedMarkWithoutUpdatingPos(nullptr, icon ? icon->u8WaypointIconUsed : 0,
                                             &s_state.posSavedBeforeMark, nullptr);
    T_NAV_TWR_vTemporarilyEnableCLWCUpdateForAllModels(FALSE);
    s_state.posSavedBeforeMark = {0, 0};
    Good();
}

// ---- waypoint settings ----------------------------------------------------------------------

namespace
{
struct Settings
{
    POPUP_EDIT_WINDOW win;
    EDIT_FIELD fields[5];
} s_Settings;
DB_TEXT_TABLE_W s_StringListOnOff[2] = {WPM_Off, WPM_On};

// Reads the fields of s_Settings directly and ignores its arguments, which is why the dialog is
// opened with no update function and no data. The indices 1 and 2 must match the order in which
// the dialog builds its fields.
void SaveSettings(void*, U16)
{
    (void)H_DATABASE_bUpdateEverythingU32(FCID("SWDI"), ListIcon(s_Settings.fields[1]), P_NORMAL, D_UNKNOWN,
                                          nullptr, DB_NEVER_EXPIRES);
    (void)H_DATABASE_bUpdateEverythingBoolean(FCID("STOS"), s_Settings.fields[2].value ? TRUE : FALSE,
                                              P_NORMAL, D_UNKNOWN, nullptr, DB_NEVER_EXPIRES);
    Good();
}
} // namespace

void T_NAV_GROUP_vEditWaypointSettingsDiag(void)
{
    const U8 icon = DefaultIcon();
    BOOLEAN stos = FALSE;
    // The flag is set to FALSE again after a failed fetch, so an unset option shows as Off
    // whatever the call left in it.
    if (!H_DATABASE_bFetchBoolean(FCID("STOS"), &stos, nullptr, nullptr)) stos = FALSE;
    Settings& s = s_Settings;
    s.fields[0] = Field(WPM_Icon_Category, EDIT_TYPE_STRING_LIST, 60);
    List(s.fields[0], s_StringListIconCategory, 9, 0);
    s.fields[0].pHookDataFunc = T_NAV_GROUP_vEditIconCategoryChange;
    s.fields[0].highlight = 0;
    s.fields[1] = Field(WPM_Default_Icon, EDIT_TYPE_ICON_ARRAY, 60);
    List(s.fields[1], ICONCATEGORY_DEFAULT_ARRAY, 83, PositionInDefault(icon));
    s.fields[2] = Field(WPM_Select_After_Mark, EDIT_TYPE_STRING_LIST, 60);
    // The value is the position in s_StringListOnOff, and SaveSettings takes any value but 0 as
    // TRUE, so Off has to stay first.
    List(s.fields[2], s_StringListOnOff, 2, stos ? 1 : 0);
    s.fields[3] = Field(Save, EDIT_TYPE_SAVE, 0);
    s.fields[4] = End();
    OpenEditWindow(s.win, s.fields, WPM_Waypoint_Settings, 410, 246, s_apNoFooter, nullptr, SaveSettings,
                   nullptr, NAV_NONE);
}

void T_NAV_GROUP_vWaypointSettings_Setup(void)
{
    StartStandalone();
    T_NAV_GROUP_vEditWaypointSettingsDiag();
}

// ---- the waypoint and route popups ----------------------------------------------------------

namespace
{
// One buffer is shared by the waypoint, route and group popups, and s_apFooter holds its address.
// Each opener therefore calls CreatedLine(0) first, or a new item would show the date of the item
// opened before it.
char s_strCreateTime[160];
const char* s_apFooter[2] = {s_strCreateTime, nullptr};

void CreatedLine(U32 u32DateTime)
{
    std::memset(s_strCreateTime, 0, sizeof s_strCreateTime); // empty in either form (0: no line)
    if (u32DateTime == 0) return;
    char sTime[64] = {}, sDate[64] = {};
    T_INFO_vFormatTimeAscii((time_t)u32DateTime, TRUE, TRUE, sTime, sDate, nullptr, FALSE);
    UiText(s_strCreateTime, sizeof s_strCreateTime)
        .text(Created)
        .narrow(": ")
        .narrow(sTime)
        .narrow(" ")
        .narrow(sDate);
}

// Name, latitude and longitude are edited in place in the 8-bit buffers. The record is what goes
// to the save function and is filled by the update function at Save. The masks keep their last
// setting from one opening to the next.
struct WaypointPopup
{
    POPUP_EDIT_WINDOW win;
    EDIT_FIELD fields[8];
    char name[24];
    char lat[32], lon[32];
    WAYPOINT rec;
    const char* latMask = "S 79 59 999 ";
    const char* lonMask = "W 199 59 999 ";
} s_Wpt;

// Used both for editing a route and for a new one; each opener clears the name and the record, so
// nothing passes from one to the other.
struct RoutePopup
{
    POPUP_EDIT_WINDOW win;
    EDIT_FIELD fields[4];
    char name[24];
    ROUTE rec;
} s_Rte;

// The same function serves the masks, the formatting and the parsing, so the text in the fields is
// read back in the format it was written in, as long as the setting does not change while the
// popup is open.
NAV_FORMAT_ENUM PositionFormat(void)
{
    U32 u = F_DD_MM_MMM;
    if (!H_DATABASE_bFetchU32(FCID("SIPF"), &u, nullptr, nullptr)) u = F_DD_MM_MMM;
    return (NAV_FORMAT_ENUM)u;
}

// The position masks by SIPF; another format keeps the masks set last.
void Masks(void)
{
    // A mask is matched with the text by position, so its blanks have to fall where the formatted
    // text has its separators. In "S 79 59 99 " position 5 is '5', so the first digit of the
    // minutes runs from 0 to 5.
    switch (PositionFormat())
    {
    case F_DD_DDDDD:
        s_Wpt.latMask = "S 79 99999 ";
        s_Wpt.lonMask = "W 199 99999 ";
        break;
    case F_DD_MM_MMM:
        s_Wpt.latMask = "S 79 59 999 ";
        s_Wpt.lonMask = "W 199 59 999 ";
        break;
    case F_DD_MM_SS:
        s_Wpt.latMask = "S 79 59 99 ";
        s_Wpt.lonMask = "W 199 59 99 ";
        break;
    default:
        break;
    }
}

// The length counts the positions that can be edited, without the terminating 0, so the buffer
// must be larger: a name field has 11 positions in 24 bytes.
void TextField(EDIT_FIELD& f, char* buf, U16 len, const char* mask)
{
    f.value_string = buf;
    f.string_len = len;
    f.candidate_mask = mask;
}

// A position text in 8-bit form.
void PositionText(DATA_TYPE eType, double v, char* out, size_t n)
{
    char text[80] = {};
    U_NAV_vFormatPosition(eType, v, text, PositionFormat(), (U32)nCurrentLanguage(), IPS_SPACE);
    // The whole buffer is zeroed first, so the bytes after the text are 0 and the string is
    // terminated even when the conversion fills n - 1 of them.
    std::memset(out, 0, n);
    if (U_WSTRING_bIsUnicodeLanguage())
        U_WSTRING_vUnicode2Ascii(out, text, (U32)n - 1, TRUE);
    else
        std::snprintf(out, n, "%s", text);
}

// Trailing blanks of a fixed-width text field do not belong to the name.
void CopyName(char* to, size_t n, const char* field)
{
    // Clearing the target first leaves all bytes after the name 0, and copying at most n - 1 keeps
    // the terminator.
    std::memset(to, 0, n);
    std::memcpy(to, field, strnlen(field, n - 1));
    // "GRP001" padded to 11 positions becomes "GRP001" again, and a name of blanks alone becomes
    // empty. Blanks at the start and inside the name stay.
    for (size_t k = std::strlen(to); k > 0 && to[k - 1] == ' '; --k)
        to[k - 1] = 0;
}

// Gives each position a character to edit. It overwrites the terminator and writes no new one, so
// the buffer must hold more than width bytes with zeros behind the text; the callers clear it
// beforehand.
void Pad(char* s, size_t width)
{
    for (size_t k = std::strlen(s); k < width; ++k)
        s[k] = ' ';
}

bool IsGroupSlotKind(U8 kind)
{
    return kind == NAV_SLOT_GROUP_HEADER || kind == NAV_SLOT_GROUP_BODY || kind == NAV_SLOT_GROUP_RESERVED;
}
} // namespace

// Opens the waypoint popup for a stored waypoint, or an empty form if the index leads to no used
// slot. Refusals come before anything in s_Wpt is touched.
BOOLEAN wpm::OpenWaypointPopup(U16 nIndex, bool bStandalone)
{
    // A waypoint of the current route is not opened for editing at all: the user gets a note and
    // the result is FALSE.
    if (T_NAV_bWaypointUsedInRoute(nIndex, T_NAV_pGetCurrentRoute()))
    {
        NoteUntimed(WPM_Data_in_use);
        Bad();
        return FALSE;
    }
    // With either of the top two bits set the index is not taken as a slot, so 0x8005 opens an
    // empty form instead of waypoint 5. The low 12 bits are the slot number.
    const bool slot = (nIndex & 0xC000) == 0 && (nIndex & 0x0FFF) < NAV_MAX_WAYPOINT_SLOTS;
    const WAYPOINT* w = slot ? T_NAV_pGetWaypoint(nIndex & 0x0FFF) : nullptr;
    const U8 kind = w ? U_NAV_TWR_u8Kind(w->u8StatusByte) : (U8)NAV_SLOT_FREE;
    // A group slot saved over as a waypoint would cut the tree.
    if (IsGroupSlotKind(kind))
    {
        Bad();
        return FALSE;
    }
    // This must come before the fields are built, since each position field takes a copy of the
    // mask pointer.
    Masks();
    WaypointPopup& p = s_Wpt;
    std::memset(p.name, 0, sizeof p.name);
    std::memset(p.lat, 0, sizeof p.lat);
    std::memset(p.lon, 0, sizeof p.lon);
    std::memset(&p.rec, 0, sizeof p.rec);
    CreatedLine(0);
    // The update function and the code below address these fields by index (2 icon, 3 visibility,
    // 4 and 5 position). A field put in between shifts them all.
    p.fields[0] = Field(Name, EDIT_TYPE_CHAR, 21);
    TextField(p.fields[0], p.name, 11, "CCCCCCCCCCC");
    p.fields[1] = Field(WPM_Icon_Category, EDIT_TYPE_STRING_LIST, 21);
    List(p.fields[1], s_StringListIconCategory, 9, 0);
    p.fields[1].pHookDataFunc = T_NAV_GROUP_vEditIconCategoryChange;
    p.fields[2] = Field(Icon, EDIT_TYPE_ICON_ARRAY, 21);
    List(p.fields[2], ICONCATEGORY_DEFAULT_ARRAY, 83, 0);
    p.fields[3] = Field(EDIT_Visibility, EDIT_TYPE_STRING_LIST, 21);
    List(p.fields[3], s_StringListVisibility, 2, 1);
    p.fields[4] = Field(Latitude, EDIT_TYPE_CHAR, 21);
    TextField(p.fields[4], p.lat, 31, p.latMask);
    p.fields[5] = Field(Longitude, EDIT_TYPE_CHAR, 21);
    TextField(p.fields[5], p.lon, 31, p.lonMask);
    p.fields[6] = Field(Save, EDIT_TYPE_SAVE, 0);
    p.fields[7] = End();
    if (kind != NAV_SLOT_FREE)
    {
        // The record carries the slot's kind to the update function, which needs it to rebuild the
        // status byte.
        p.rec.u8StatusByte = kind;
        std::snprintf(p.name, 12, "%s", ItemName(nIndex & 0x0FFF).c_str());
        if (w->u8Icon == MOB_ICON)
            List(p.fields[2], ICONCATEGORY_MOB_ARRAY, 1, 0);
        else
            p.fields[2].value = PositionInDefault(w->u8Icon);
        s_state.s_u16CurrentGroupID = NAV_NONE;
        p.fields[3].value = U_NAV_TWR_bHidden(w->u8StatusByte) ? 0 : 1;
        // Waypoints are stored in metres and edited as degrees; the update function converts back.
        POSITION deg{};
        (void)nv_MeterToDegr(&w->pt, &deg);
        PositionText(D_POSITION_LAT, deg.lat, p.lat, sizeof p.lat);
        PositionText(D_POSITION_LON, deg.lon, p.lon, sizeof p.lon);
        // The cursor range shrinks to the text that is really there, so Right on its last
        // character goes on to the next field.
        p.fields[4].string_len = (U16)std::strlen(p.lat);
        p.fields[5].string_len = (U16)std::strlen(p.lon);
        const BOOLEAN mob = kind == NAV_SLOT_MOB ? TRUE : FALSE;
        // For a slot of kind NAV_SLOT_MOB everything from the category to the longitude is
        // disabled and passed over by the focus; the name can still be changed and saved.
        for (int i = 1; i <= 5; ++i)
            p.fields[i].bDisabled = mob;
        CreatedLine(w->u32DateTime);
    }
    Pad(p.name, 11);
    p.fields[0].highlight = 0;
    OpenEditWindow(p.win, p.fields, WPM_Edit_Waypoint, 410, 457, s_apFooter,
                   T_NAV_GROUP_vUpdateEditDataWaypoint, T_NAV_GROUP_vSaveWaypoint, &p.rec, nIndex);
    if (bStandalone) StartStandalone();
    return TRUE;
}

BOOLEAN T_NAV_GROUP_bVerifyAndEditSpecifiedWaypoint_Setup(U16 nIndex)
{
    return OpenWaypointPopup(nIndex, true);
}

BOOLEAN T_NAV_GROUP_vUpdateEditDataWaypoint(POPUP_EDIT_WINDOW* pEditWin)
{
    WaypointPopup& p = s_Wpt;
    // The function works on s_Wpt and not on its argument, so a call for another window must not
    // go further.
    if (pEditWin != &p.win) return FALSE;
    const U16 index = pEditWin->u32Index;
    const WAYPOINT* stored = index < NAV_MAX_WAYPOINT_SLOTS ? T_NAV_pGetWaypoint(index) : nullptr;
    WAYPOINT& r = p.rec;
    // The kind has to be taken out before the record is overwritten by the stored waypoint below.
    const U8 kind = r.u8StatusByte & NAV_STATUS_KIND_MASK;
    if (stored && U_NAV_TWR_u8Kind(stored->u8StatusByte) != NAV_SLOT_FREE)
    {
        // The stored waypoint is read again at Save, so what the popup does not edit, such as the
        // creation time, keeps its present value and not the one from the opening.
        r = *stored;
        // Of the stored status only the not-shared bit survives. The hide bit is left out here and
        // set again from the visibility field.
        r.u8StatusByte = (U8)((stored->u8StatusByte & NAV_STATUS_NOT_SHARED) | kind);
    }
    else
        r.u8StatusByte = NAV_SLOT_WAYPOINT;
    if (p.fields[3].value == 0) r.u8StatusByte |= NAV_STATUS_HIDE;
    CopyName(r.sName, sizeof r.sName, p.name);
    r.u8Icon = (U8)ListIcon(p.fields[2]);
    double lat = 0, lon = 0;
    const U32 lang = (U32)nCurrentLanguage();
    // A text that cannot be parsed returns FALSE, which keeps the popup open. The record already
    // has the new name and icon by then, but it has not been saved, and the next try builds it
    // again.
    if (!U_NAV_bParsePosition(D_POSITION_LAT, p.lat, &lat, PositionFormat(), lang) ||
        !U_NAV_bParsePosition(D_POSITION_LON, p.lon, &lon, PositionFormat(), lang))
        return FALSE;
    POSITION deg{lat, lon};
    POINT pt{};
    if (nv_DegrToMeter(&deg, &pt) != NV_SUCCESS) return FALSE;
    r.pt = pt;
    return TRUE;
}

// The lock covers both the check and the write, so the slot cannot change its kind between them
// under code that takes the same lock.
void T_NAV_GROUP_vSaveWaypoint(void* pData, U16 nIndex)
{
    auto* w = static_cast<WAYPOINT*>(pData);
    if (!w || nIndex >= NAV_MAX_WAYPOINT_SLOTS) return;
    L_MUTEX_Guard hold(RES_NAV_DATA);
    const WAYPOINT* stored = T_NAV_pGetWaypoint(nIndex);
    // The kind was checked at opening, but the slot may have become part of a group since then;
    // writing a waypoint over it would damage the group.
    if (stored && IsGroupSlotKind(U_NAV_TWR_u8Kind(stored->u8StatusByte))) return;
    T_NAV_vSaveWaypoint(nIndex, w, FALSE, FALSE);
    T_NAV_vActivateUpdateHideStatus();
    Good();
}

void wpm::OpenRoutePopup(U16 u16Index, bool bStandalone, void (*save)(void*, U16))
{
    // The bits are set by OR, so a plain index and a full id give the same result: 5 and 0x8805
    // both become 0x8805.
    const U16 id = (U16)(u16Index | 0x8800);
    log_me("[%d]%s: route index to edit = %d\n", __LINE__, __func__, (int)u16Index);
    log_me("[%d]%s: big index = %d\n", __LINE__, __func__, (int)id);
    RoutePopup& p = s_Rte;
    std::memset(p.name, 0, sizeof p.name);
    std::memset(&p.rec, 0, sizeof p.rec);
    CreatedLine(0);
    p.fields[0] = Field(Name, EDIT_TYPE_CHAR, 21);
    TextField(p.fields[0], p.name, 19, "CCCCCCCCCCCCCCCCCCC");
    p.fields[1] = Field(EDIT_Visibility, EDIT_TYPE_STRING_LIST, 21);
    List(p.fields[1], s_StringListVisibility, 2, 1);
    p.fields[2] = Field(Save, EDIT_TYPE_SAVE, 21);
    p.fields[3] = End();
    const bool route = U_NAV_TWR_bIsRouteId(id) && U_NAV_TWR_u16RouteIndex(id) <= 49;
    // The mask takes the type bits off again: 0x8805 & 0x37FF is 5. If the id is no route, its
    // index is above 49 or no route is found, the form opens empty.
    if (const ROUTE* r = route ? T_NAV_pGetRoute(id & 0x37FF) : nullptr)
    {
        std::snprintf(p.name, 20, "%s", ItemName(id).c_str());
        p.fields[1].value = (r->u32CountWord & ROUTE_HIDE) ? 0 : 1;
        // The whole route is copied, so its legs and flags are still in the record when the save
        // function gets it; the popup changes the name and the hide bit alone.
        p.rec = *r;
        CreatedLine(r->u32DateTime);
    }
    Pad(p.name, 19);
    p.fields[0].highlight = 0;
    OpenEditWindow(p.win, p.fields, WPM_Edit_Route, 420, 241, s_apFooter, T_NAV_GROUP_bUpdateEditDataRoute,
                   save, &p.rec, id);
    if (bStandalone) StartStandalone();
}

BOOLEAN T_NAV_GROUP_bVerifyAndEditSpecifiedRoute_Setup(U16 u16Index)
{
    OpenRoutePopup(u16Index, true, T_NAV_GROUP_vSaveRouteHeader);
    return TRUE;
}

BOOLEAN T_NAV_GROUP_bUpdateEditDataRoute(POPUP_EDIT_WINDOW* pEditWin)
{
    RoutePopup& p = s_Rte;
    if (pEditWin != &p.win) return FALSE;
    CopyName(p.rec.sName, sizeof p.rec.sName, p.name);
    // The hide flag shares its word with the leg count and other flags, so one bit is set or
    // cleared and the rest is kept.
    p.rec.u32CountWord =
        p.fields[1].value ? p.rec.u32CountWord & ~ROUTE_HIDE : p.rec.u32CountWord | ROUTE_HIDE;
    return TRUE;
}

// ---- the group popup, the new route popup, the selection's icon ---------------------------

namespace
{
struct GroupPopup
{
    POPUP_EDIT_WINDOW win;
    EDIT_FIELD fields[4];
    char name[16];
    GROUP_HEADER rec;
} s_Grp;

BOOLEAN UpdateGroup(POPUP_EDIT_WINDOW* pEditWin)
{
    GroupPopup& p = s_Grp;
    if (pEditWin != &p.win) return FALSE;
    CopyName(p.rec.sName, sizeof p.rec.sName, p.name);
    // Only the hide bit changes; the kind and the not-shared bit stay as OpenGroupPopup set them.
    p.rec.u8StatusByte = (U8)(p.fields[1].value ? p.rec.u8StatusByte & ~NAV_STATUS_HIDE
                                                : p.rec.u8StatusByte | NAV_STATUS_HIDE);
    return TRUE;
}

void SaveGroup(void* pData, U16 nIndex)
{
    T_NAV_GROUP_vSaveGroupHeader(pData, nIndex);
}

Picker s_SelectionPicker;

// Gives all selected waypoints the chosen icon under one lock. Ids that are no waypoints, and
// slots of another kind than a plain waypoint, are skipped without a message.
void SaveSelectionIcon(void* pData, U16)
{
    const U8 icon = static_cast<const WAYPOINT_ICON*>(pData)->u8WaypointIconUsed;
    L_MUTEX_Guard hold(RES_NAV_DATA);
    for (U16 i = 0; i < s_state.s_u16SelectedCount; ++i)
    {
        const U16 id = s_state.s_u16SelectedIDs[i];
        const WAYPOINT* w = U_NAV_TWR_bIsWaypointId(id) ? T_NAV_pGetWaypoint(id) : nullptr;
        if (!w || U_NAV_TWR_u8Kind(w->u8StatusByte) != NAV_SLOT_WAYPOINT) continue;
        // The change is made on a copy and written through T_NAV_vSaveWaypoint, not directly into
        // the stored waypoint.
        WAYPOINT copy = *w;
        copy.u8Icon = icon;
        T_NAV_vSaveWaypoint(id, &copy, FALSE, FALSE);
    }
    // The selection is emptied after the loop has used it and before the list is entered again in
    // browse mode.
    s_state.s_u16SelectedCount = 0;
    T_NAV_GROUP_vSwitchToBrowseMode();
    s_state.s_InputState = STATE_ITEM_LIST;
    ReEnter(NAV_NONE);
    Good();
}
} // namespace

// Edits the group with this id. NAV_NONE, or an id whose header cannot be fetched, opens the form
// for a new group instead, and the save function then gets NAV_NONE as its index.
void wpm::OpenGroupPopup(U16 id)
{
    GroupPopup& p = s_Grp;
    std::memset(p.name, 0, sizeof p.name);
    std::memset(&p.rec, 0, sizeof p.rec);
    CreatedLine(0);
    GROUP_HEADER h;
    if (id != NAV_NONE && grp_bFetchHeader(nullptr, id, &h))
    {
        p.rec = h;
        std::snprintf(p.name, 12, "%s", ItemName(id).c_str());
        CreatedLine(h.u32DateTime);
    }
    else
    {
        // A new group: the partition of the folder it goes into, the next group number.
        id = NAV_NONE;
        GROUP_HEADER parent;
        // A new group takes the not-shared flag from the group it is created in, except in the
        // root group, where it starts shared.
        const bool locked = grp_bFetchHeader(nullptr, s_state.s_u16CurrentGroupID, &parent) &&
                            U_NAV_TWR_bNotShared(parent.u8StatusByte) &&
                            s_state.s_u16CurrentGroupID != T_NAV_GROUP_DATA_nGetRootGroup();
        p.rec.u8StatusByte = (U8)(NAV_SLOT_GROUP_HEADER | (locked ? NAV_STATUS_NOT_SHARED : 0));
        p.rec.u32DateTime = (U32)std::time(nullptr);
        S32 n = 1;
        // The number is read before the counter is updated. The counter is updated on opening, so
        // a cancelled popup uses up a call as well.
        if (!H_DATABASE_bFetchS32(FCID("SGID"), &n, nullptr, nullptr)) n = 1;
        T_NAV_GROUP_vUpdateGroupNameCounter();
        // The remainder keeps the number to three digits: 7 gives GRP007, and 1000 starts again at
        // GRP000.
        std::snprintf(p.name, 12, "GRP%03d", (int)(n % 1000));
    }
    p.fields[0] = Field(Name, EDIT_TYPE_CHAR, 21);
    TextField(p.fields[0], p.name, 11, "CCCCCCCCCCC");
    p.fields[1] = Field(EDIT_Visibility, EDIT_TYPE_STRING_LIST, 21);
    List(p.fields[1], s_StringListVisibility, 2, U_NAV_TWR_bHidden(p.rec.u8StatusByte) ? 0 : 1);
    p.fields[2] = Field(Save, EDIT_TYPE_SAVE, 21);
    p.fields[3] = End();
    Pad(p.name, 11);
    p.fields[0].highlight = 0;
    OpenEditWindow(p.win, p.fields, id == NAV_NONE ? WPM_New_Group : WPM_Edit_Group, 420, 241, s_apFooter,
                   UpdateGroup, SaveGroup, &p.rec, id);
}

void wpm::OpenNewRoutePopup(void)
{
    RoutePopup& p = s_Rte;
    std::memset(p.name, 0, sizeof p.name);
    // The legs past the count stay 0, as in a route the card import makes, so that a route
    // sent to a card comes back as the same bytes.
    std::memset(&p.rec, 0, sizeof p.rec);
    CreatedLine(0);
    const bool locked = TargetIsLocked();
    // The leg count in this word starts at 0; the only bit that may be set is the not-shared flag,
    // taken from the place the route goes to.
    p.rec.u32CountWord = locked ? ROUTE_NOT_SHARED : 0;
    p.rec.u32DateTime = (U32)std::time(nullptr);
    // The field edits 8-bit characters; the default name is wide in a wide-text language.
    if (const char* name = T_NAV_GROUP_pGetDefaultRouteName())
        std::snprintf(p.name, 20, "%s", Narrow(name).c_str());
    p.fields[0] = Field(Name, EDIT_TYPE_CHAR, 21);
    TextField(p.fields[0], p.name, 19, "CCCCCCCCCCCCCCCCCCC");
    p.fields[1] = Field(EDIT_Visibility, EDIT_TYPE_STRING_LIST, 21);
    List(p.fields[1], s_StringListVisibility, 2, 1);
    p.fields[2] = Field(Save, EDIT_TYPE_SAVE, 21);
    p.fields[3] = End();
    Pad(p.name, 19);
    p.fields[0].highlight = 0;
    OpenEditWindow(p.win, p.fields, WPM_New_Route, 420, 241, s_apFooter, T_NAV_GROUP_bUpdateEditDataRoute,
                   T_NAV_GROUP_vSaveRouteHeader, &p.rec, NAV_NONE);
}

// The same fields and update function as the mark picker, but Save applies the icon to the
// selection. Its own static Picker keeps it apart from the two mark pickers.
void wpm::OpenIconPopupForSelection(void)
{
    Picker& p = s_SelectionPicker;
    PickerFields(p, DefaultIcon());
    OpenEditWindow(p.win, p.fields, WPM_Set_Waypoint_Icon, 410, 202, s_apNoFooter,
                   T_NAV_GROUP_vUpdateEditWaypointIcon, SaveSelectionIcon, &p.icon, NAV_NONE);
}

// ---- the search popups ----------------------------------------------------------------------

namespace
{
// Kind decides the form and the search: 0 looks for a name, 1 for one icon, and any other value
// for all icons of a category. RunSearch reads it after the popup was filled in.
struct SearchPopup
{
    POPUP_EDIT_WINDOW win;
    EDIT_FIELD fields[4];
    char name[16];
    U32 kind;
} s_Search;

void RunSearch(void*, U16)
{
    SearchPopup& p = s_Search;
    if (p.kind == 0)
    {
        char name[16] = {};
        CopyName(name, sizeof name, p.name);
        SearchByName(name);
    }
    else if (p.kind == 1)
    {
        const U16 icon = ListIcon(p.fields[1]);
        SearchByIcons(&icon, 1);
    }
    else
    {
        // The category's own array is passed on, so category 0, "All", searches for the icons of
        // the whole default list.
        const IconList& l = s_aCategories[std::min<U16>(p.fields[0].value, 8)];
        SearchByIcons(l.icons, l.count);
    }
}
} // namespace

void wpm::OpenSearchPopup(U32 kind)
{
    SearchPopup& p = s_Search;
    p.kind = kind;
    std::memset(p.name, 0, sizeof p.name);
    // The pointer walks as fields are added, so Save and the end mark follow directly whatever the
    // kind. The longest form, kind 1, fills all four places.
    EDIT_FIELD* f = p.fields;
    if (kind == 0)
    {
        *f = Field(Name, EDIT_TYPE_CHAR, 21);
        TextField(*f++, p.name, 11, "CCCCCCCCCCC");
        Pad(p.name, 11);
    }
    else
    {
        *f = Field(WPM_Icon_Category, EDIT_TYPE_STRING_LIST, 40);
        List(*f, s_StringListIconCategory, 9, 0);
        // The hook is needed only where an icon field follows; in a pure category search there is
        // no list to swap.
        if (kind == 1) f->pHookDataFunc = T_NAV_GROUP_vEditIconCategoryChange;
        ++f;
        if (kind == 1)
        {
            *f = Field(Icon, EDIT_TYPE_ICON_ARRAY, 40);
            List(*f++, ICONCATEGORY_DEFAULT_ARRAY, 83, 0);
        }
    }
    *f++ = Field(Save, EDIT_TYPE_SAVE, 0);
    *f = End();
    p.fields[0].highlight = 0;
    // The height follows the rows: 202 has room for the icon row, 160 for one plain row and Save.
    // There is no update function, so the key handler goes straight to RunSearch, which reads the
    // fields itself.
    OpenEditWindow(p.win, p.fields, WPM_Search_By, 410, kind == 1 ? 202 : 160, s_apNoFooter, nullptr,
                   RunSearch, nullptr, NAV_NONE);
}
