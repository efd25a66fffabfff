// The track dialogs: the current-track appearance (SCTV, SNCP, SNCC) and the saved-track
// defaults (SNDV, SNDS, SNRC with "Random", SNDC), the editor of one saved track (name,
// visibility, style, colour) and the list of saved tracks; the style sample drawn with the
// chart kit's pens.
#include "graphics/g_box.h"
#include "graphics/g_icon.h"
#include "graphics/g_icons.h"
#include "graphics/g_line.h"
#include "info/t_info.h"
#include "lsvc/gen/lsvc.h"
#include "lsvc/l_mutex.h"
#include "nav/t_nav.h"
#include "navedit/t_nav_edit_priv.h"
#include "system/h_database.h"
#include "graphics/texts.h"
#include "ui/t_messagebox.h"
#include "ui/u_menu.h"
#include "zuriderev/gp_gl.h"
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

using namespace nav_edit;

namespace
{
// Working copy shared by the three track editors. Each setup resets and refills it, so opening one
// editor drops what another left unsaved. Closing a dialog does not clear it, which lets
// T_NAV_vETSave and T_NAV_vETCancel still read nIndex and the callbacks after prvCloseEditor.
NAV_TRACK_EDIT s_TrkEdit{};
// State of the track list. nPosition is a row in the list, not a track number; au16SortedIndexes
// translates the one into the other, and callbacks get the translated value.
NAV_TRACK_SELECT s_TrkSel{};
// Filled from T_NAV_vCopyTrackInfo when the editor opens. Writing these bytes back spares an
// unedited name the trip through the cells and back.
char s_sStoredName[sizeof(TRACK_HEADER::sName)]; // kept when the name is never stepped
// Tells T_NAV_vETSave which name to write: the cells when true, s_sStoredName when false. Moving
// the cursor through the name does not set it, only changing a character does.
bool s_bNameStepped = false;
// Source for the random default colour; null means std::rand. It has to return values of 0 or
// more: the remainder is cast to U32, so -1 would become 4294967295 and not a colour index.
int (*s_pRandom)(void) = nullptr;

constexpr S32 NAME_BYTES = (S32)sizeof(TRACK_HEADER::sName);
// A byte offset, with two bytes to a cell: 16 / 2 = 8, counted from cell 0.
constexpr S32 LAST_NAME_POSITION = 16; // the ninth character
// Upper limit of u32ColorSetting in the defaults dialog, so stepping with Left reaches Random
// last, after the fixed colours.
constexpr U32 RANDOM_SETTING = NAV_TRACK_COLOR_RANDOM;
// Limits for stepping and for values read from storage. The icon tables hold 16 colours and 4
// styles, and the settings renderer clamps with the literals 15 and 3, so a new colour or style
// has to be added in all of these places.
constexpr U32 LAST_COLOUR = 15, LAST_STYLE = TRACK_STYLE_WIDE_LINE;

// Returns dflt itself when the fetch fails, not v, so nothing a failed fetch may have left in v
// gets through. The range is not checked here; callers clamp the result.
U32 prvStoredU32(FOURCHARID id, U32 dflt)
{
    U32 v = dflt;
    return H_DATABASE_bFetchU32(id, &v, nullptr, nullptr) ? v : dflt;
}

// Tests the numeric order of the styles, so the line styles must stay next to each other in the
// enumeration. When the row disappears the colour is kept, and a colour changed earlier is still
// saved.
bool prvColourShown(void)
{
    return s_TrkEdit.u32Style >= TRACK_STYLE_SHORT_DASHED_LINE && s_TrkEdit.u32Style <= TRACK_STYLE_WIDE_LINE;
}

// True for the states that work on s_TrkEdit. The track list is left out, so prvCloseEditor leaves
// an open list alone.
bool prvEditing(NAV_EDIT_STATE e)
{
    return e == NAV_EDIT_CURRENT_TRACK_APPEARANCE || e == NAV_EDIT_TRACK || e == NAV_EDIT_TRACK_DEFAULT;
}

// The state is checked first because save and cancel also run as message-box callbacks, when the
// editor need not be the open dialog any more.
void prvCloseEditor(void)
{
    if (prvEditing(prvState())) (void)prvClose();
}

// Loads the stored settings into the working copy and opens the dialog last, when the copy is
// complete. The reset clears the dirty flags, so a later save writes only what was stepped. A
// missing current-track visibility counts as visible; the other missing values count as 0.
void prvOpenSettings(NAV_EDIT_STATE eState)
{
    L_MUTEX_Guard lock(RES_NAV_EDIT);
    NAV_TRACK_EDIT& t = s_TrkEdit;
    t = NAV_TRACK_EDIT{};
    t.eState = TRK_EDIT_VISIBILITY;
    t.nLang = prvLanguage();
    if (eState == NAV_EDIT_CURRENT_TRACK_APPEARANCE)
    {
        BOOLEAN bVisible = TRUE;
        // Set again on failure, so the default does not depend on what the fetch did to the
        // variable.
        if (!H_DATABASE_bFetchBoolean(FCID("SCTV"), &bVisible, nullptr, nullptr)) bVisible = TRUE;
        t.bVisible = bVisible ? TRUE : FALSE;
        // Clamped because the value later selects an icon and a drawing style; a stored number
        // above LAST_STYLE is shown as LAST_STYLE.
        t.u32Style = std::min<U32>(prvStoredU32(FCID("SNCP"), 0), LAST_STYLE);
        t.u32ActualColor = std::min<U32>(prvStoredU32(FCID("SNCC"), 0), LAST_COLOUR);
    }
    else
    {
        // Held as a number here, unlike SCTV: anything but 0 means visible, and a missing value
        // means hidden. prvSaveDefaults writes all bits set for visible.
        t.bVisible = prvStoredU32(FCID("SNDV"), 0) != 0;
        t.u32Style = std::min<U32>(prvStoredU32(FCID("SNDS"), 0), LAST_STYLE);
        // SNRC holds the choice and SNDC the colour it led to. A stored choice above
        // RANDOM_SETTING is clamped to it and so reads as Random.
        t.u32ColorSetting = std::min<U32>(prvStoredU32(FCID("SNRC"), 0), RANDOM_SETTING);
        t.bUseRandomColor = t.u32ColorSetting == RANDOM_SETTING;
        // With Random chosen this is the colour picked at an earlier step; opening the dialog does
        // not pick a new one.
        t.u32ActualColor = std::min<U32>(prvStoredU32(FCID("SNDC"), 0), LAST_COLOUR);
    }
    prvOpen(eState,
            prvText(eState == NAV_EDIT_CURRENT_TRACK_APPEARANCE ? NAV_Current_Track : EDIT_Default_Track,
                    t.nLang));
}

// ---- the current-track and default-track dialogs ----

// The rows shown, top to bottom.
bool prvRowShown(NAV_EDIT_STATE e, TRK_EDIT_STATE row)
{
    // Hiding the current track leaves just the visibility and Save rows. The defaults dialog keeps
    // the style row, and the colour row if the style has one, even when set to Hidden.
    const bool bHiddenCurrent = e == NAV_EDIT_CURRENT_TRACK_APPEARANCE && !s_TrkEdit.bVisible;
    if (row == TRK_EDIT_STYLE) return !bHiddenCurrent;
    if (row == TRK_EDIT_COLOR) return !bHiddenCurrent && prvColourShown();
    return true;
}

// Row states lie two apart because the value state of each row sits between them. Hidden rows are
// skipped: with a style that has no colour row, the row below style is Save. With nothing further
// down the same row comes back.
TRK_EDIT_STATE prvRowBelow(NAV_EDIT_STATE e, TRK_EDIT_STATE row)
{
    for (U32 r = row + 2; r <= TRK_EDIT_SAVE; r += 2)
        if (prvRowShown(e, (TRK_EDIT_STATE)r)) return (TRK_EDIT_STATE)r;
    return row;
}

// Stops at visibility, so the name row, which these two dialogs do not draw, cannot be reached.
// The top row returns itself.
TRK_EDIT_STATE prvRowAbove(NAV_EDIT_STATE e, TRK_EDIT_STATE row)
{
    for (S32 r = (S32)row - 2; r >= (S32)TRK_EDIT_VISIBILITY; r -= 2)
        if (prvRowShown(e, (TRK_EDIT_STATE)r)) return (TRK_EDIT_STATE)r;
    return row;
}

// Left and Right on a row: a change (good click), a refused one (bad click).
bool prvSettingsStep(NAV_EDIT_STATE e, bool bRight)
{
    NAV_TRACK_EDIT& t = s_TrkEdit;
    switch (t.eState)
    {
    case TRK_EDIT_VISIBILITY:
        // Right asks for visible and Left for hidden; asking for what is already set is refused
        // and leaves the dirty flags alone.
        if ((t.bVisible != FALSE) == bRight) return false;
        t.bVisible = bRight ? TRUE : FALSE;
        t.bVisibleDirty = TRUE;
        break;
    case TRK_EDIT_STYLE:
        // The ends do not wrap: Left at style 0 and Right at LAST_STYLE are refused.
        if (bRight ? t.u32Style >= LAST_STYLE : t.u32Style == 0) return false;
        // This can hide the colour row, but the cursor is on the style row at that moment, so the
        // selection cannot end up on a hidden row.
        t.u32Style = bRight ? t.u32Style + 1 : t.u32Style - 1;
        t.bStyleDirty = TRUE;
        break;
    case TRK_EDIT_COLOR:
        if (e == NAV_EDIT_CURRENT_TRACK_APPEARANCE)
        {
            // Left raises the colour index, Right lowers it.
            if (bRight ? t.u32ActualColor == 0 : t.u32ActualColor >= LAST_COLOUR) return false;
            t.u32ActualColor = bRight ? t.u32ActualColor - 1 : t.u32ActualColor + 1;
        }
        else
        {
            // The same direction as for the current track, with one more stop at the top: Left
            // from the last fixed colour gives Random, Right from Random goes back to it.
            if (bRight ? t.u32ColorSetting == 0 : t.u32ColorSetting >= RANDOM_SETTING) return false;
            t.u32ColorSetting = bRight ? t.u32ColorSetting - 1 : t.u32ColorSetting + 1;
            t.bUseRandomColor = t.u32ColorSetting == RANDOM_SETTING;
            // The random colour is picked at the step, not at saving or when a track begins. The
            // remainder gives 0 to 14, for example 17 % 15 = 2. For a fixed choice the actual
            // colour follows the setting, so the two stored values agree.
            t.u32ActualColor =
                t.bUseRandomColor ? (U32)((s_pRandom ? s_pRandom() : std::rand()) % 15) : t.u32ColorSetting;
        }
        t.bColorDirty = TRUE;
        break;
    default:
        return false;
    }
    // Reached only after a real change, since refused steps return earlier. This flag is what
    // makes Exit ask about saving.
    t.bDirty = TRUE;
    return true;
}

// Writes only the stepped values, so a key that was never stored stays absent and a value clamped
// on loading is not written back. Used by the Save row and, through T_NAV_vECTSave, by the
// question on Exit.
void prvSaveCurrent(void)
{
    const NAV_TRACK_EDIT& t = s_TrkEdit;
    if (t.bStyleDirty) (void)H_DATABASE_bUpdateValueU32(FCID("SNCP"), t.u32Style, P_NORMAL);
    if (t.bColorDirty) (void)H_DATABASE_bUpdateValueU32(FCID("SNCC"), t.u32ActualColor, P_NORMAL);
    if (t.bVisibleDirty) (void)H_DATABASE_bUpdateValueBoolean(FCID("SCTV"), t.bVisible, P_NORMAL);
    prvCloseEditor();
    prvGood();
}

void prvSaveDefaults(void)
{
    const NAV_TRACK_EDIT& t = s_TrkEdit;
    // All bits set stands for visible; prvOpenSettings tests only for a value other than 0.
    if (t.bVisibleDirty)
        (void)H_DATABASE_bUpdateValueU32(FCID("SNDV"), t.bVisible ? 0xFFFFFFFFu : 0u, P_NORMAL);
    if (t.bStyleDirty) (void)H_DATABASE_bUpdateValueU32(FCID("SNDS"), t.u32Style, P_NORMAL);
    // Both colour values go out together, or the choice and the colour in use would disagree.
    // Random with colour 2 picked stores RANDOM_SETTING in SNRC and 2 in SNDC.
    if (t.bColorDirty)
    {
        (void)H_DATABASE_bUpdateValueU32(FCID("SNRC"), t.u32ColorSetting, P_NORMAL);
        (void)H_DATABASE_bUpdateValueU32(FCID("SNDC"), t.u32ActualColor, P_NORMAL);
    }
    prvCloseEditor();
    prvGood();
}

// Handles Exit first, then the Save row, whose clicks differ from the rest, then the value rows.
// It returns true for every key, also for those it ignores.
bool prvSettingsKeys(NAV_EDIT_STATE e, const MSG_KEY_CHANGE* pMsg)
{
    NAV_TRACK_EDIT& t = s_TrkEdit;
    const bool bCurrent = e == NAV_EDIT_CURRENT_TRACK_APPEARANCE;
    if (pMsg->key == KEY_BIT_EXIT)
    {
        // With changes pending the dialog stays open behind the question and the chosen callback
        // closes it. This call takes the save callback before the cancel callback, the reverse of
        // T_MESSAGEBOX_vSetupConfMessageWithTitle. T_NAV_vETCancel can be shared because the
        // settings setup leaves pCancel null.
        if (t.bDirty)
            T_NAV_CONF_vSetup(prvText(Save_Changes, prvLanguage()),
                              bCurrent ? T_NAV_vECTSave : T_NAV_vEDTSave, T_NAV_vETCancel);
        else
            prvCloseEditor();
        prvGood();
        return true;
    }
    if (t.eState == TRK_EDIT_SAVE)
    {
        switch (pMsg->cursor)
        {
        case CURSOR_NORTH:
            t.eState = prvRowAbove(e, TRK_EDIT_SAVE); // no click
            break;
        case CURSOR_SOUTH:
        case CURSOR_WEST:
            // Nothing changes on these keys; only the sound differs, bad for the current track and
            // good for the defaults.
            prvClick(!bCurrent);
            break;
        case CURSOR_EAST:
            bCurrent ? prvSaveCurrent() : prvSaveDefaults();
            break;
        default:
            break;
        }
        return true;
    }
    switch (pMsg->cursor)
    {
    case CURSOR_NORTH:
        // At the top row the selection stays where it is and the good click still sounds.
        t.eState = prvRowAbove(e, t.eState);
        prvGood();
        break;
    case CURSOR_SOUTH:
        t.eState = prvRowBelow(e, t.eState);
        prvGood();
        break;
    case CURSOR_EAST:
    case CURSOR_WEST:
        prvClick(prvSettingsStep(e, pMsg->cursor == CURSOR_EAST));
        break;
    default:
        break;
    }
    return true;
}

// ---- the saved-track editor ----

void prvNameKeys(const MSG_KEY_CHANGE* pMsg)
{
    NAV_TRACK_EDIT& t = s_TrkEdit;
    bool bStepped = false;
    const NAME_FIELD_MOVE m =
        prvNameFieldKey(pMsg, t.sName, sizeof t.sName, LAST_NAME_POSITION, t.nLang, &t.nPosition, &bStepped);
    // A cursor move alone leaves both flags clear, so looking through a name neither makes Exit
    // ask nor replaces the stored bytes.
    if (bStepped)
    {
        t.bDirty = TRUE;
        s_bNameStepped = true;
    }
    if (m == NAME_FIELD_AFTER) t.eState = TRK_EDIT_VISIBILITY;
    if (m == NAME_FIELD_BEFORE) t.eState = TRK_EDIT_NAME;
}

// Shared by Down on the style row and Right in the style field, so both skip the colour row when
// it is hidden. Visibility plays no part here: a hidden track can still have its style and colour
// edited.
TRK_EDIT_STATE prvBelowStyle(void)
{
    return prvColourShown() ? TRK_EDIT_COLOR : TRK_EDIT_SAVE;
}

// Steps a machine of rows and value fields: Right enters a field, Up and Down change it, Left and
// Right leave it. The name field is handed to prvNameKeys. Every key is reported as handled.
bool prvEditKeys(const MSG_KEY_CHANGE* pMsg)
{
    NAV_TRACK_EDIT& t = s_TrkEdit;
    if (pMsg->key == KEY_BIT_EXIT)
    {
        // Relies on the enumeration giving rows odd numbers and each value field the number after
        // its row. Leaving a field this way keeps the changed value; a further Exit on the row
        // asks about saving or closes.
        if (t.eState % 2 == 0 && t.eState != TRK_EDIT_NONE)
            t.eState = (TRK_EDIT_STATE)(t.eState - 1); // a value field back to its row
        else if (t.bDirty)
            T_MESSAGEBOX_vSetupConfMessageWithTitle(prvText(Save_Changes, prvLanguage()), T_NAV_vETCancel,
                                                    T_NAV_vETSave, TRUE, 0);
        else
        {
            // Closed before the callback runs, so a dialog opened by the callback is not the one
            // being closed.
            prvCloseEditor();
            if (t.pCancel) t.pCancel(t.nIndex);
        }
        prvGood();
        return true;
    }
    if (t.eState == TRK_EDIT_NAME_VALUE)
    {
        prvNameKeys(pMsg);
        return true;
    }
    const CURSOR_POSITION c = pMsg->cursor;
    // Messages without one of the four directions are consumed without a click. Past this line, a
    // key that is not up, right or down must be left, which the conditional chains below rely on.
    if (c != CURSOR_NORTH && c != CURSOR_EAST && c != CURSOR_SOUTH && c != CURSOR_WEST) return true;
    const bool up = c == CURSOR_NORTH, right = c == CURSOR_EAST, down = c == CURSOR_SOUTH;
    bool bGood = true;
    // Gives a field change its common handling: a refused one only selects the bad click, an
    // allowed one is applied and marks the track as changed. bGood is captured by reference and
    // read after the switch.
    auto change = [&](bool bAllowed, auto apply)
    {
        if (!bAllowed)
        {
            bGood = false;
            return;
        }
        apply();
        t.bDirty = TRUE;
    };
    switch (t.eState)
    {
    case TRK_EDIT_NAME:
        if (right)
        {
            t.eState = TRK_EDIT_NAME_VALUE;
            // Editing starts at the first cell, whatever position an earlier visit left.
            t.nPosition = 0;
        }
        else if (down)
            t.eState = TRK_EDIT_VISIBILITY;
        break;
    case TRK_EDIT_VISIBILITY:
        t.eState = up || c == CURSOR_WEST ? TRK_EDIT_NAME
                   : right                ? TRK_EDIT_VISIBILITY_VALUE
                                          : TRK_EDIT_STYLE;
        break;
    case TRK_EDIT_VISIBILITY_VALUE:
        // Down means visible and Up hidden. The change is refused when the value is already there:
        // visible with Down compares true with true and gives false.
        if (up || down)
            change((t.bVisible != FALSE) == down ? false : true,
                   [&]
                   {
                       t.bVisible = down ? TRUE : FALSE;
                       t.bVisibleDirty = TRUE;
                   });
        else
            t.eState = right ? TRK_EDIT_STYLE : TRK_EDIT_VISIBILITY;
        break;
    case TRK_EDIT_STYLE:
        t.eState = up || c == CURSOR_WEST ? TRK_EDIT_VISIBILITY
                   : right                ? TRK_EDIT_STYLE_VALUE
                                          : prvBelowStyle();
        break;
    case TRK_EDIT_STYLE_VALUE:
        // Up goes to the lower style number and Down to the higher; both ends refuse instead of
        // wrapping.
        if (up || down)
            change(up ? t.u32Style > 0 : t.u32Style < LAST_STYLE,
                   [&]
                   {
                       t.u32Style = up ? t.u32Style - 1 : t.u32Style + 1;
                       t.bStyleDirty = TRUE;
                   });
        else
            t.eState = right ? prvBelowStyle() : TRK_EDIT_STYLE;
        break;
    case TRK_EDIT_COLOR:
        t.eState = up || c == CURSOR_WEST ? TRK_EDIT_STYLE : right ? TRK_EDIT_COLOR_VALUE : TRK_EDIT_SAVE;
        break;
    case TRK_EDIT_COLOR_VALUE:
        // Here Up lowers the colour index and Down raises it. There is no Random stop, because one
        // track holds one actual colour.
        if (up || down)
            change(up ? t.u32ActualColor > 0 : t.u32ActualColor < LAST_COLOUR,
                   [&]
                   {
                       t.u32ActualColor = up ? t.u32ActualColor - 1 : t.u32ActualColor + 1;
                       t.bColorDirty = TRUE;
                   });
        else
            t.eState = right ? TRK_EDIT_SAVE : TRK_EDIT_COLOR;
        break;
    case TRK_EDIT_SAVE:
        if (right)
        {
            T_NAV_vETSave(); // gives its own click
            // Leaves before the common prvClick, or saving would sound twice.
            return true;
        }
        // The way up skips a hidden colour row, as prvBelowStyle does on the way down. Down
        // matches nothing here and stays on Save with a good click.
        if (up || c == CURSOR_WEST) t.eState = prvColourShown() ? TRK_EDIT_COLOR : TRK_EDIT_STYLE;
        break;
    default:
        break;
    }
    prvClick(bGood);
    return true;
}

// ---- drawing ----

const ICON* const s_apStyleIcons[4] = {&JQ_Tavix_Track_Style_Dot_Large, &JQ_Tavix_Track_Style_Dot_Small,
                                       &JQ_Tavix_Track_Style_Line_Small, &JQ_Tavix_Track_Style_Line_Large};
// The position in this table is the colour number written to storage, and the order has to agree
// with colour-table entries 148 onwards, from which the track editor paints its swatch. Reordering
// would change the look of colours already saved.
const ICON* const s_apColourIcons[16] = {
    &JQ_Tavix_Track_Color_Black,       &JQ_Tavix_Track_Color_Dark_Red, &JQ_Tavix_Track_Color_Light_Green,
    &JQ_Tavix_Track_Color_Beige,       &JQ_Tavix_Track_Color_Navy,     &JQ_Tavix_Track_Color_Maroon,
    &JQ_Tavix_Track_Color_Light_Blue,  &JQ_Tavix_Track_Color_Gray,     &JQ_Tavix_Track_Color_Dark_Gray,
    &JQ_Tavix_Track_Color_Red,         &JQ_Tavix_Track_Color_Lime,     &JQ_Tavix_Track_Color_Yellow,
    &JQ_Tavix_Track_Color_Bright_Blue, &JQ_Tavix_Track_Color_Magenta,  &JQ_Tavix_Track_Color_Teal,
    &JQ_Tavix_Track_Color_White};

const char* prvVisibleText(U32 nLang)
{
    return prvText(s_TrkEdit.bVisible ? Visible : Hidden, nLang);
}

// The style sample: a line 224 pixels long from (x, y) in the kit's pens.
void prvStyleSample(BITMAP* b, S32 x, S32 y)
{
    // A context local to this call, clipped to the field: for the sample at (436, 248) the clip
    // starts at (432, 236) and is 232 by 25, inside the 232 by 33 frame drawn at (432, 232).
    GR_CONTEXT gc;
    (void)gr_InitGC(&gc, (SINT)b->__u32PixelWidthOfBuffer, b->pixels_high_full_screen,
                    (VSCREENPTR)b->pBuffer);
    (void)gr_SetClipArea(&gc, x - 4, y - 12, 232, 25);
    // Done on every call because the context is new each time; it has to come before the bitmap
    // and the dash pattern are used.
    T_NAV_vRegisterTrackDrawingResources(&gc);
    (void)gr_SetColor(&gc, (SINT)s_TrkEdit.u32ActualColor); // kit colour i: colour-table entry 148 + i
    (void)gr_SetPatternStatus(&gc, FALSE);
    const U32 style = s_TrkEdit.u32Style;
    if (style == TRACK_STYLE_BREADCRUMBS)
    {
        // Nineteen marks 12 pixels apart: the first at x + 3 and the last at x + 3 + 18 * 12 = x +
        // 219, within the 224 pixels a line sample takes.
        for (S32 i = 0; i < 19; ++i)
        {
            (void)gr_SetAbsPenPos(&gc, x + 4 + i * 12 - 1, y - 1);
            (void)gr_PrintBitmapWithType(&gc, 4, 0);
        }
        return;
    }
    (void)gr_SetDrawingTool(&gc, style == TRACK_STYLE_WIDE_LINE ? BRUSH : STD_PEN);
    (void)gr_SetPixelSize(&gc, style == TRACK_STYLE_WIDE_LINE ? 2 : 1);
    // Only this style turns the pattern on; thin and wide lines are drawn solid. The index is set
    // and the pattern reset first, so the dashes begin the same way on each redraw.
    if (style == TRACK_STYLE_SHORT_DASHED_LINE)
    {
        (void)gr_SetPatternType(&gc, 49);
        (void)gr_SetPatternIndex(&gc, 0);
        (void)gr_ResetPattern(&gc);
        (void)gr_SetPatternStatus(&gc, TRUE);
    }
    (void)gr_SetAbsPenPos(&gc, x, y);
    (void)gr_DrawAbsLine(&gc, x + 224, y);
    (void)gr_SetPatternStatus(&gc, FALSE);
}

// The fill goes first so that the frame stays visible on top of it. bFilled marks the selected
// label or the field being edited.
void prvFramedValue(BITMAP* b, S32 x, S32 y, S32 w, S32 h, bool bFilled)
{
    const POINT at{x, y};
    if (bFilled) G_BOX_vDrawRoundedFilled(b, prvColour(128), &at, (U32)w, (U32)h, 3);
    G_BOX_vDrawRounded(b, prvColour(130), &at, (U32)w, (U32)h, 3);
}

// The list closes (when still open) and the chosen track goes to the callback.
void prvChooseTrack(void)
{
    // Closing comes before the callback, so a dialog the callback opens stays open. When the
    // callback runs, no click is made here.
    if (prvState() == NAV_EDIT_SELECT_TRACK) (void)prvClose();
    // The position is checked again because this can run later, from the confirmation box.
    if (s_TrkSel.pSelect && s_TrkSel.nPosition >= 0 && s_TrkSel.nPosition < (S32)s_TrkSel.nCount)
        s_TrkSel.pSelect(s_TrkSel.au16SortedIndexes[s_TrkSel.nPosition]);
    else
        prvGood();
}

// The number is formatted as narrow text and widened so that it can be joined to the table text.
// Sixteen bytes are ample: 65535 with the blank and the terminator takes 7.
void prvCountLine(BITMAP* b, S32 x, S32 y, U16 u16Count, U32 nLang, const FONT_DEF* f)
{
    char n[16];
    std::snprintf(n, sizeof n, "%d ", (int)u16Count);
    prvPut(b, prvColour(131), x, y, f,
           prvJoin(prvWiden(n).c_str(), prvText(EDIT_Trackpoints, nLang)).c_str());
}
} // namespace

void T_NAV_EDIT_vCurrentTrackAppearanceSetup(void)
{
    prvOpenSettings(NAV_EDIT_CURRENT_TRACK_APPEARANCE);
}

void T_NAV_EDIT_vTrackDefaultsSetup(void)
{
    prvOpenSettings(NAV_EDIT_TRACK_DEFAULT);
}

// Fills the working copy from the track and opens the editor; the track itself is not changed
// until T_NAV_vETSave. The callbacks may be null, and nIndex is handed back to them unchanged.
void T_NAV_EDIT_vEditTrackSetup(U32 nIndex, void (*pSave)(U32), void (*pCancel)(U32), DB_TEXT_TABLE pTitle)
{
    L_MUTEX_Guard lock(RES_NAV_EDIT);
    NAV_TRACK_EDIT& t = s_TrkEdit;
    t = NAV_TRACK_EDIT{};
    t.eState = TRK_EDIT_NAME;
    t.nIndex = nIndex;
    t.nLang = prvLanguage();
    t.pSave = pSave;
    t.pCancel = pCancel;
    // Cleared first, so the name is empty and terminated if the copy writes nothing, and has no
    // old bytes behind a shorter name.
    std::memset(s_sStoredName, 0, sizeof s_sStoredName);
    T_NAV_vCopyTrackInfo(nIndex, s_sStoredName, sizeof s_sStoredName, &t.u16Count, &t.u32DateTime);
    prvNameToCells(s_sStoredName, t.sName, sizeof t.sName);
    s_bNameStepped = false;
    t.bVisible = T_NAV_bGetTrackVisibility(nIndex);
    const U32 style = T_NAV_nGetTrackStyle(nIndex), colour = T_NAV_nGetTrackColor(nIndex);
    // The replacement is not marked dirty, so saving without stepping the style does not write it
    // to the track.
    t.u32Style = style <= LAST_STYLE ? style : (U32)TRACK_STYLE_THIN_LINE; // unset: drawn as a thin line
    t.u32ActualColor = colour <= LAST_COLOUR ? colour : 0;
    prvOpen(NAV_EDIT_TRACK, prvText(pTitle, t.nLang));
}

// Returns FALSE with no tracks, before s_TrkSel is touched or a dialog opened. A null
// pConfirmation makes Right choose the track at once.
BOOLEAN T_NAV_EDIT_bSelectTrackSetup(void (*pSelect)(U32), DB_TEXT_TABLE pConfirmation, DB_TEXT_TABLE pTitle)
{
    L_MUTEX_Guard lock(RES_NAV_EDIT);
    U16 tracks[NAV_MAX_TRACKS];
    U32 n = 0;
    T_NAV_vGetTracks(&n, tracks);
    if (n == 0) return FALSE;
    NAV_TRACK_SELECT& s = s_TrkSel;
    s = NAV_TRACK_SELECT{};
    // Bounds the copy below to the size of the index array. The list is a snapshot taken now;
    // names and dates are looked up again at each drawing.
    s.nCount = std::min<U32>(n, NAV_MAX_TRACKS);
    std::memcpy(s.au16SortedIndexes, tracks, s.nCount * sizeof tracks[0]);
    s.nLang = prvLanguage();
    s.pSelect = pSelect;
    s.pConfirmation = pConfirmation;
    prvOpen(NAV_EDIT_SELECT_TRACK, prvText(pTitle, s.nLang));
    return TRUE;
}

// Callback of the save question for the current track. It adds the lock that prvSaveCurrent does
// not take itself.
void T_NAV_vECTSave(void)
{
    L_MUTEX_Guard lock(RES_NAV_EDIT);
    prvSaveCurrent();
}

void T_NAV_vEDTSave(void)
{
    L_MUTEX_Guard lock(RES_NAV_EDIT);
    prvSaveDefaults();
}

// Serves both the Save row and the question on Exit. The track is written first, then the dialog
// closed, then pSave called, so the callback finds the new values in place and may open another
// dialog.
void T_NAV_vETSave(void)
{
    L_MUTEX_Guard lock(RES_NAV_EDIT);
    NAV_TRACK_EDIT& t = s_TrkEdit;
    char name[NAME_BYTES] = {};
    // Cells are converted back only if a character was changed; otherwise the bytes read at
    // opening are used.
    if (s_bNameStepped)
        prvCellsToName(t.sName, name, sizeof name);
    else
        std::memcpy(name, s_sStoredName, sizeof name);
    // Runs on every save, even with an unchanged name, unlike the three setters below, which
    // depend on their dirty flags.
    T_NAV_vRenameTrack(t.nIndex, name);
    if (t.bVisibleDirty) T_NAV_vSetTrackVisibility(t.nIndex, t.bVisible);
    if (t.bStyleDirty) (void)T_NAV_bSetTrackStyle(t.nIndex, t.u32Style);
    if (t.bColorDirty) (void)T_NAV_bSetTrackColor(t.nIndex, t.u32ActualColor);
    prvCloseEditor();
    if (t.pSave) t.pSave(t.nIndex);
    prvGood();
}

// Discards by not writing: the edits stay in s_TrkEdit until the next setup resets it. It also
// serves the two settings dialogs, where pCancel is null.
void T_NAV_vETCancel(void)
{
    L_MUTEX_Guard lock(RES_NAV_EDIT);
    prvCloseEditor();
    if (s_TrkEdit.pCancel) s_TrkEdit.pCancel(s_TrkEdit.nIndex);
    prvGood();
}

// Callback of the confirmation box. prvChooseTrack checks again whether the list is still open.
void T_NAV_vSTSelect(void)
{
    L_MUTEX_Guard lock(RES_NAV_EDIT);
    prvChooseTrack();
}

// Declining the confirmation closes the list as well; no callback is told.
void T_NAV_vSTCancel(void)
{
    L_MUTEX_Guard lock(RES_NAV_EDIT);
    if (prvState() == NAV_EDIT_SELECT_TRACK) (void)prvClose();
    prvGood();
}

// Returns a copy made under the lock, so the caller's values do not change while it reads them.
NAV_TRACK_EDIT T_NAV_EDIT_GetTrackEdit(void)
{
    L_MUTEX_Guard lock(RES_NAV_EDIT);
    return s_TrkEdit;
}

NAV_TRACK_SELECT T_NAV_EDIT_GetTrackSel(void)
{
    L_MUTEX_Guard lock(RES_NAV_EDIT);
    return s_TrkSel;
}

// Null brings back std::rand. The source is used only when a step in the defaults dialog lands on
// Random.
void T_NAV_EDIT_vSetRandomSource(int (*pRandom)(void))
{
    s_pRandom = pRandom;
}

namespace nav_edit
{
bool prvTrackKeys(NAV_EDIT_STATE eState, const MSG_KEY_CHANGE* pMsg)
{
    return eState == NAV_EDIT_TRACK ? prvEditKeys(pMsg) : prvSettingsKeys(eState, pMsg);
}

// The window of 6 rows passed to prvListMove must match the 6 rows drawn by
// T_NAV_vSelectTrackRender, or the selected row could lie outside the drawn part.
bool prvTrackSelectKeys(const MSG_KEY_CHANGE* pMsg)
{
    NAV_TRACK_SELECT& s = s_TrkSel;
    if (pMsg->key == KEY_BIT_EXIT) return prvExitList();
    switch (pMsg->cursor)
    {
    case CURSOR_NORTH:
    case CURSOR_SOUTH:
        (void)prvListMove(pMsg, &s.nPosition, &s.nTop, 0, (S32)s.nCount, 6);
        break;
    case CURSOR_WEST:
        prvBad();
        break;
    case CURSOR_EAST:
        // With a confirmation text the list stays open behind the box, and the choice is made in
        // T_NAV_vSTSelect.
        if (s.pConfirmation)
        {
            T_MESSAGEBOX_vSetupConfMessageWithTitle(prvText(s.pConfirmation, prvLanguage()), T_NAV_vSTCancel,
                                                    T_NAV_vSTSelect, TRUE, 0);
            prvGood();
        }
        else
            prvChooseTrack();
        break;
    default:
        break;
    }
    return true;
}

// Draws the two settings dialogs from the same state that prvSettingsKeys changes. Vertical
// positions grow upwards: the title bar stays at 349 and the rows go down from it.
void prvTrackSettingsRender(BITMAP* b, NAV_EDIT_STATE e)
{
    const NAV_TRACK_EDIT& t = s_TrkEdit;
    const bool bCurrent = e == NAV_EDIT_CURRENT_TRACK_APPEARANCE;
    const S32 X = (S32)T_INFO_u32XOrigin();
    // Half of a shift in the origin is passed on to the box: with X = 0 it starts at 195, with X =
    // 100 at 245.
    const S32 x0 = X + (390 - X) / 2, W = 410;
    const FONT_DEF* f = prvBold17();
    const U32 lang = t.nLang;
    const COLOR text = prvColour(35);

    struct ROW
    {
        TRK_EDIT_STATE eRow;
        DB_TEXT_TABLE pLabel;
    };
    // Listed from top to bottom; the order has to match the row states, since prvRowBelow and
    // prvRowAbove move by state number.
    static const ROW s_aRows[] = {{TRK_EDIT_VISIBILITY, EDIT_Visibility},
                                  {TRK_EDIT_STYLE, EDIT_Style},
                                  {TRK_EDIT_COLOR, EDIT_Color},
                                  {TRK_EDIT_SAVE, Save}};
    S32 shown = 0;
    for (const ROW& r : s_aRows)
        shown += prvRowShown(e, r.eRow) ? 1 : 0;
    // The height follows the rows shown: four give a bottom of 348 - 216 = 132, two give 240. The
    // rows are therefore counted before anything is drawn.
    const S32 bottom = 348 - 54 * shown;
    const POINT frame{x0, bottom}, body{x0 + 1, bottom + 1}, bar{x0 + 1, 349};
    G_BOX_vDrawFilled(b, prvColour(237), &body, (U32)(W - 2), (U32)(349 - bottom - 1));
    G_BOX_vDrawFilled(b, prvColour(239), &bar, (U32)(W - 2), 39);
    G_BOX_vDraw(b, prvColour(32), &frame, (U32)W, (U32)(349 + 39 + 1 - bottom));
    prvPut(b, text, x0 + 10, 349 + 12, f, s_state.s_pNavEditTitle);

    // The first row starts at 348 - 54 = 294 and each shown row takes 54 less; the fourth starts
    // at 132, exactly the bottom computed above.
    S32 y = 294;
    for (const ROW& r : s_aRows)
    {
        if (!prvRowShown(e, r.eRow)) continue;
        const bool bSelected = t.eState == r.eRow;
        const S32 base = y + 20;
        prvPut(b, text, x0 + 9, base, f, prvText(r.pLabel, lang));
        if (bSelected)
            prvNestedFrames(b, prvColour(241), x0 + 1, y, W - 2, 54, 3);
        else if (y > bottom + 1)
        {
            // The line runs along the lower edge of a row. The last row has y equal to bottom and
            // gets none, as the frame is already there.
            POINT s{x0 + 1, y}, e2{x0 + W - 2, y};
            G_LINE_vDraw(b, prvColour(236), &s, &e2);
        }
        // The value: its text or icon, and whether Left / Right can change it.
        std::string value;
        const ICON* pIcon = nullptr;
        const ICON* pTray = nullptr;
        bool bLeft = false, bRight = false;
        switch (r.eRow)
        {
        case TRK_EDIT_VISIBILITY:
            value = prvVisibleText(lang);
            // The arrows repeat the limits tested in prvSettingsStep; a limit changed there has to
            // be changed here too, or an arrow would promise a refused step.
            bLeft = t.bVisible;
            bRight = !t.bVisible;
            break;
        case TRK_EDIT_STYLE:
            pIcon = s_apStyleIcons[std::min<U32>(t.u32Style, 3)];
            bLeft = t.u32Style > 0;
            bRight = t.u32Style < LAST_STYLE;
            break;
        case TRK_EDIT_COLOR:
            // Random is shown as a word, although u32ActualColor already holds the colour picked
            // for it.
            if (!bCurrent && t.bUseRandomColor)
                value = prvText(EDIT_Random, lang);
            else
            {
                pIcon = s_apColourIcons[std::min<U32>(t.u32ActualColor, 15)];
                pTray = &JQ_Tavix_Track_Color_Tray;
            }
            // Left raises the index, so the left arrow depends on the upper limit: at setting 0
            // only the left arrow appears.
            bLeft = bCurrent ? t.u32ActualColor < LAST_COLOUR : t.u32ColorSetting < RANDOM_SETTING;
            bRight = bCurrent ? t.u32ActualColor > 0 : t.u32ColorSetting > 0;
            break;
        default:
            break;
        }
        if (r.eRow == TRK_EDIT_SAVE)
        {
            if (bSelected)
            {
                const ICON* a = &JQ_Tavix_Action_Arrow;
                const POINT at{x0 + W - 6 - (S32)G_ICON_u32GetWidth(a),
                               y + (54 - (S32)G_ICON_u32GetHeight(a)) / 2};
                G_ICON_vPut(b, a, &at);
            }
            // The continue below skips the common decrement at the end of the loop, so the row
            // height is taken off here.
            y -= 54;
            continue;
        }
        // A colour is measured by its tray, so the arrows are placed clear of the tray and not
        // just of the icon.
        const S32 vw = pTray   ? (S32)G_ICON_u32GetWidth(pTray)
                       : pIcon ? (S32)G_ICON_u32GetWidth(pIcon)
                               : (S32)prvWidth(f, value.c_str());
        // A selected value is centred in the part right of 150, others are set flush right with 10
        // pixels to spare. For a width of 60 that gives x0 + 250 and x0 + 340.
        const S32 vx = bSelected ? x0 + 150 + (W - 150 - vw) / 2 : x0 + W - 10 - vw;
        // The tray is drawn before the icon, which has to lie on top of it.
        if (pTray) prvIconCentred(b, pTray, vx + vw / 2, y + 27);
        if (pIcon)
            prvIconCentred(b, pIcon, vx + vw / 2, y + 27);
        else
            prvPut(b, text, vx, base, f, value.c_str());
        if (bSelected)
        {
            if (bLeft) prvIconCentred(b, &JQ_Tavix_Selection_Arrow_Left, vx - 20, y + 27);
            if (bRight) prvIconCentred(b, &JQ_Tavix_Selection_Arrow_Right, vx + vw + 20, y + 27);
        }
        y -= 54;
    }
}
} // namespace nav_edit

// Draws the saved-track editor from s_TrkEdit. Later drawing covers earlier, so the panel comes
// first, then the inner box, the rows and the footer.
void T_NAV_vEditTrackRender(BITMAP* b)
{
    const NAV_TRACK_EDIT& t = s_TrkEdit;
    const FONT_DEF* f = prvBold17();
    const U32 lang = t.nLang;
    const COLOR text = prvColour(131);
    const POINT panel{289, 17}, inner{290, 92};
    G_BOX_vDrawRoundedFilled(b, prvColour(128), &panel, 382, 396, 6);
    T_NAV_vDrawTitleBoxString(b, s_state.s_pNavEditTitle);
    G_BOX_vDrawRoundedFilled(b, prvColour(129), &inner, 380, 320, 3);
    G_BOX_vDrawRounded(b, prvColour(131), &inner, 380, 320, 3);

    struct ROW
    {
        TRK_EDIT_STATE eRow;
        DB_TEXT_TABLE pLabel;
        S32 y;
    };
    // Fixed positions, 60 apart from the top down. Unlike the settings dialogs, a hidden colour
    // row leaves its place empty and Save does not move up.
    const ROW rows[] = {{TRK_EDIT_NAME, Name, 357},
                        {TRK_EDIT_VISIBILITY, EDIT_Visibility, 297},
                        {TRK_EDIT_STYLE, EDIT_Style, 237},
                        {TRK_EDIT_COLOR, EDIT_Color, 177},
                        {TRK_EDIT_SAVE, Save, 117}};
    for (const ROW& r : rows)
    {
        if (r.eRow == TRK_EDIT_COLOR && !prvColourShown()) continue;
        const char* label = prvText(r.pLabel, lang);
        const S32 lw = (S32)prvWidth(f, label);
        if (t.eState == r.eRow) prvFramedValue(b, 295, r.y - 5, lw + 9, 33, true);
        prvPut(b, text, 300, r.y, f, label);
        // The value state follows its row directly in the enumeration, the same rule that Exit
        // uses in prvEditKeys.
        const bool bField = t.eState == (TRK_EDIT_STATE)(r.eRow + 1);
        switch (r.eRow)
        {
        case TRK_EDIT_NAME:
            prvFramedValue(b, 390, 352, 275, 33, bField);
            if (bField)
                prvPutCellsWithCursor(b, text, 398, 357, f, t.sName, sizeof t.sName, t.nPosition,
                                      prvColour(130));
            else
            {
                // Outside editing the cells are turned back into a name, so the row shows what a
                // save would store for them.
                char name[NAME_BYTES] = {};
                prvCellsToName(t.sName, name, sizeof name);
                POINT at{398, 357};
                T_NAV_EDIT_vRenderWyptRteTrkName(b, text, &at, f, (const BYTE*)name);
            }
            break;
        case TRK_EDIT_VISIBILITY:
            prvFramedValue(b, 432, r.y - 5, 232, 33, bField);
            prvPut(b, text, 440, r.y, f, prvVisibleText(lang));
            break;
        case TRK_EDIT_STYLE:
            prvFramedValue(b, 432, 232, 232, 33, bField);
            prvStyleSample(b, 436, 248);
            break;
        case TRK_EDIT_COLOR:
        {
            prvFramedValue(b, 432, r.y - 5, 232, 33, bField);
            const POINT at{436, r.y - 1};
            // Colour i sits at entry 148 + i, so colour 3 is painted with entry 151; the clamp
            // keeps the lookup within the sixteen.
            G_BOX_vDrawFilled(b, prvColour(148 + std::min<U32>(t.u32ActualColor, 15)), &at, 224, 25);
            break;
        }
        case TRK_EDIT_SAVE:
            if (t.eState == TRK_EDIT_SAVE)
                U_MENU_vDrawArrowRight(b, POINT{lw + 301, r.y}, 23, prvColour(131));
            break;
        default:
            break;
        }
    }
    const POINT footer{290, 18};
    G_BOX_vDrawRounded(b, prvColour(131), &footer, 380, 76, 5);
    prvCreationLine(b, text, t.u32DateTime, 306, 22, 654, 348, f, lang);
    prvCountLine(b, 306, 52, t.u16Count, lang, f);
}

void T_NAV_vSelectTrackRender(BITMAP* b)
{
    const NAV_TRACK_SELECT& s = s_TrkSel;
    const FONT_DEF* f = prvBold17();
    const COLOR text = prvColour(131);
    T_NAV_vDrawTitleBoxString(b, s_state.s_pNavEditTitle);
    const POINT box{343, 109};
    G_BOX_vDrawRoundedFilled(b, prvColour(129), &box, 274, 296, 3);
    G_BOX_vDrawRounded(b, prvColour(131), &box, 274, 296, 3);
    // Held to the end of the function because the header pointers are read directly, in the rows
    // and again in the footer.
    L_MUTEX_Guard data(RES_NAV_DATA);
    for (S32 k = 0; k < 6; ++k)
    {
        const S32 r = s.nTop + k;
        // A list shorter than the window ends here; the remaining rows stay blank.
        if (r < 0 || r >= (S32)s.nCount) break;
        // Rows go down by 32: the first is at 273, the sixth at 273 - 160 = 113.
        const S32 y = 273 - 32 * k;
        if (r == s.nPosition)
        {
            const POINT hl{350, y - 8};
            G_BOX_vDrawFilled(b, prvColour(128), &hl, 260, 29);
            U_MENU_vDrawArrowRight(b, POINT{596, y - 2}, 17, prvColour(131));
        }
        // Two zero bytes beyond the field, so a name that fills it completely is still terminated,
        // in two-byte text as well.
        char name[NAME_BYTES + 2] = {};
        // A track without a header gives an empty line and keeps its place, so rows and positions
        // still agree.
        if (const TRACK_HEADER* h = T_NAV_pGetTrackHeader(s.au16SortedIndexes[r]))
            std::memcpy(name, h->sName, sizeof h->sName);
        POINT at{356, y};
        T_NAV_EDIT_vRenderWyptRteTrkName(b, text, &at, f, (const BYTE*)name);
    }
    POINT tab{615, 110};
    // The last two arguments say whether tracks lie above and below the window. At nTop 0, six
    // tracks give 6 < 6, nothing below; seven give true.
    T_NAV_vDrawScrollTab(b, &tab, 40, s.nTop > 0, s.nTop + 6 < (S32)s.nCount);
    const POINT footer{289, 7};
    G_BOX_vDrawRoundedFilled(b, prvColour(128), &footer, 382, 78, 5);
    G_BOX_vDrawRounded(b, prvColour(131), &footer, 382, 78, 5);
    // The footer follows the selected row, and its frame stays empty when that track has no
    // header.
    if (s.nPosition >= 0 && s.nPosition < (S32)s.nCount)
        if (const TRACK_HEADER* h = T_NAV_pGetTrackHeader(s.au16SortedIndexes[s.nPosition]))
        {
            prvCreationLine(b, text, h->u32DateTime, 306, 22, 654, 348, f, s.nLang);
            prvCountLine(b, 306, 52, h->u16Count, s.nLang, f);
        }
}
