// The AIS closest-approach limits dialog (NAV_EDIT_AIS_CPA_LIMIT): the distance SCPA
// ("dd.ddNM") and the time STCP ("mm:ss") edited digit by digit; INFO stores the value being
// edited, Save asks first.
#include "graphics/g_box.h"
#include "graphics/g_icon.h"
#include "graphics/g_icons.h"
#include "graphics/g_line.h"
#include "graphics/u_wstring.h"
#include "info/t_info.h"
#include "lsvc/gen/lsvc.h"
#include "lsvc/l_mutex.h"
#include "navedit/t_nav_edit_priv.h"
#include "system/h_database.h"
#include "graphics/texts.h"
#include "ui/t_messagebox.h"
#include "ui/u_dialog.h"
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

using namespace nav_edit;

namespace
{
// The one record of this dialog. The setup fills it from the data dictionary, the cursor functions
// edit the two texts in place, and the store functions turn a changed text back into its number.
// fCPA and nTCPA survive a close and serve as the fallback when the next setup cannot fetch a
// value.
NAV_AIS_EDIT s_AisEdit{};

// The largest values the fields hold: 7 and 5 characters with the end mark, also in the
// 16-bit languages.
constexpr F32 CPA_SHOWN_MAX = 99.99f;
// 5999 seconds give "99:59", 5 * 2 + 2 = 12 bytes in the 16-bit form and exactly the size of
// sTCPA.
constexpr U32 TCPA_SHOWN_MAX = 99 * 60 + 59;

// True for the value state alone. The row state AIS_EDIT_TCPA counts as the distance field here,
// so the cursor functions must be given a value state.
bool prvTcpa(AIS_EDIT_STATE e)
{
    return e == AIS_EDIT_TCPA_VALUE;
}

char* prvField(AIS_EDIT_STATE e, U32* pu32Bytes)
{
    *pu32Bytes = prvTcpa(e) ? sizeof s_AisEdit.sTCPA : sizeof s_AisEdit.sCPA;
    return prvTcpa(e) ? s_AisEdit.sTCPA : s_AisEdit.sCPA;
}

// nPosition is a byte offset, so one character is two bytes in the 16-bit languages and one in the
// others.
S32 prvStep(void)
{
    return prvWide() ? 2 : 1;
}

// The cast through U8 keeps an 8-bit character above 0x7F from being sign-extended into a large
// 16-bit value.
U16 prvCharAt(const char* s, S32 at)
{
    return prvWide() ? prvCell(s, at) : (U16)(U8)s[at];
}

// The ASCII form of a character: full-width forms count as their ASCII ones.
U16 prvAscii(U16 c)
{
    // The full-width digit one, 0xFF11, becomes 0xFF11 - 0xFEE0 = 0x31, the ASCII '1'.
    return prvWide() && c >= 0xFF01 && c <= 0xFF5E ? (U16)(c - 0xFEE0) : c;
}

// The point, the colon and the letters of "NM" fail this test, which is how the cursor passes over
// them and why they are not changed.
bool prvDigitAt(const char* s, S32 at)
{
    const U16 c = prvAscii(prvCharAt(s, at));
    return c >= '0' && c <= '9';
}

// "%5.2fNM" and "%2d:%2d" with their leading blanks made zeros, into the language's form.
void prvFill(char* out, U32 u32Bytes, const char* ascii)
{
    char a[32] = {}; // as large as the caller's text
    std::snprintf(a, sizeof a, "%s", ascii);
    // The first five characters cover the whole number in both texts: " 0.50NM" becomes "00.50NM"
    // and " 1: 5" becomes "01:05". This gives each digit a fixed offset, which the cursor movement
    // and prvStoreTCPA rely on.
    for (int i = 0; i < 5 && a[i]; ++i)
        if (a[i] == ' ') a[i] = '0';
    // Clearing the whole field first leaves no remains of a longer text, and the size passed on is
    // two bytes short to keep room for a 16-bit end mark.
    std::memset(out, 0, u32Bytes);
    U_WSTRING_vNarrow2Unicode(out, a, u32Bytes - 2);
}

void prvTexts(void)
{
    F32 cpa = s_AisEdit.fCPA;
    if (!(cpa >= 0.0f)) cpa = 0.0f; // also NaN
    // The limit applies to the text, not to fCPA. A stored 120 is shown as 99.99 and stays 120 in
    // the data dictionary unless a digit is changed.
    cpa = std::min(cpa, CPA_SHOWN_MAX);
    char a[32];
    std::snprintf(a, sizeof a, "%5.2fNM", (double)cpa);
    prvFill(s_AisEdit.sCPA, sizeof s_AisEdit.sCPA, a);
    const U32 t = std::min(s_AisEdit.nTCPA, TCPA_SHOWN_MAX);
    std::snprintf(a, sizeof a, "%2d:%2d", (int)(t / 60), (int)(t % 60));
    prvFill(s_AisEdit.sTCPA, sizeof s_AisEdit.sTCPA, a);
}

// Brings a field to plain 8-bit text, so that the store functions can parse it the same way in
// every language.
void prvNarrow(const char* s, char* out, U32 u32Bytes)
{
    if (prvWide())
        U_WSTRING_vUnicode2Ascii(out, s, u32Bytes, FALSE);
    else
        std::snprintf(out, u32Bytes, "%s", s);
}

void prvStoreCPA(void)
{
    // An unchanged text is not written back, because it may be a rounded or limited form of the
    // stored value.
    if (!s_AisEdit.bCPADirty) return;
    char a[16] = {};
    prvNarrow(s_AisEdit.sCPA, a, sizeof a);
    float v = 0;
    // The scan stops at the letters, so "12.34NM" gives 12.34. When no number can be read, fCPA
    // keeps its earlier value and that one is written.
    if (std::sscanf(a, "%f", &v) == 1) s_AisEdit.fCPA = v;
    (void)H_DATABASE_bUpdateValueFloat(FCID("SCPA"), s_AisEdit.fCPA, P_NORMAL);
}

void prvStoreTCPA(void)
{
    if (!s_AisEdit.bTCPADirty) return;
    char a[16] = {};
    prvNarrow(s_AisEdit.sTCPA, a, sizeof a);
    // Minutes and seconds are taken from fixed offsets with the colon at index 2, which holds
    // because prvFill pads with zeros and editing replaces digits one for one.
    char mm[3] = {a[0], a[1], 0}, ss[3] = {a[3], a[4], 0};
    int m = 0, sec = 0;
    (void)std::sscanf(mm, "%d", &m);
    (void)std::sscanf(ss, "%d", &sec);
    // "05:30" gives 5 * 60 + 30 = 330. Each seconds digit runs from 0 to 9, so "01:75" gives 135,
    // which the next setup shows as "02:15".
    s_AisEdit.nTCPA = (U32)(m * 60 + sec);
    (void)H_DATABASE_bUpdateValueU32(FCID("STCP"), s_AisEdit.nTCPA, P_NORMAL);
}

void prvAsk(void)
{
    T_MESSAGEBOX_vSetupConfMessageWithTitle(prvText(Save_Changes, prvLanguage()), T_NAV_vAisLimitsCancel,
                                            T_NAV_vAisLimitsSave, TRUE, 0);
    prvGood();
}

// The position goes back to 0 with every change of row, so an editor opened from a row starts on
// its first digit.
void prvMove(AIS_EDIT_STATE e)
{
    s_AisEdit.eState = e;
    s_AisEdit.nPosition = 0;
    prvGood();
}

void prvCloseLimits(void)
{
    // A reset can change the open dialog without the lock while the question box is showing. The
    // check keeps a late answer from closing some other dialog.
    if (prvState() == NAV_EDIT_AIS_CPA_LIMIT) (void)prvClose();
}
} // namespace

void T_NAV_EDIT_vAisLimitsSetUp(void)
{
    L_MUTEX_Guard lock(RES_NAV_EDIT);
    NAV_AIS_EDIT& a = s_AisEdit;
    a.eState = AIS_EDIT_CPA;
    a.nPosition = 0;
    // The dirty flags are cleared here and nowhere else in the dialog's life, so they tell whether
    // a digit was changed since it was opened.
    a.bCPADirty = a.bTCPADirty = FALSE;
    a.nLang = prvLanguage();
    // The fetch goes into a local that is taken over on success, so a failed fetch leaves the
    // earlier value in the record.
    F32 cpa = a.fCPA;
    if (H_DATABASE_bFetchFloat(FCID("SCPA"), &cpa, nullptr, nullptr)) a.fCPA = cpa;
    U32 tcpa = a.nTCPA;
    if (H_DATABASE_bFetchU32(FCID("STCP"), &tcpa, nullptr, nullptr)) a.nTCPA = tcpa;
    // The texts are made before the dialog is opened, since the view task draws from them.
    prvTexts();
    prvOpen(NAV_EDIT_AIS_CPA_LIMIT, prvText(CUR_CPA_Limits, a.nLang));
}

// Raises the digit at the cursor by one, from 9 back to 0 without a carry: "09.50" with the cursor
// on the 9 becomes "00.50". It takes no lock of its own.
void T_NAV_vAisLimitsUp(AIS_EDIT_STATE eState)
{
    U32 n = 0;
    char* s = prvField(eState, &n);
    const S32 p = s_AisEdit.nPosition;
    if (!prvDigitAt(s, p)) return;
    const U16 c = prvCharAt(s, p), v = (U16)(prvAscii(c) - '0');
    // The step is applied to the character as stored, not to its ASCII form, so a full-width digit
    // stays full-width: 0xFF19 - 9 = 0xFF10.
    const U16 next = v == 9 ? (U16)(c - 9) : (U16)(c + 1);
    prvWide() ? prvSetCell(s, p, next) : (void)(s[p] = (char)next);
    (prvTcpa(eState) ? s_AisEdit.bTCPADirty : s_AisEdit.bCPADirty) = TRUE;
}

void T_NAV_vAisLimitsDown(AIS_EDIT_STATE eState)
{
    U32 n = 0;
    char* s = prvField(eState, &n);
    const S32 p = s_AisEdit.nPosition;
    if (!prvDigitAt(s, p)) return;
    const U16 c = prvCharAt(s, p), v = (U16)(prvAscii(c) - '0');
    // The reverse of the step up: 0 becomes 9 with no borrow from the digit to its left.
    const U16 next = v == 0 ? (U16)(c + 9) : (U16)(c - 1);
    prvWide() ? prvSetCell(s, p, next) : (void)(s[p] = (char)next);
    (prvTcpa(eState) ? s_AisEdit.bTCPADirty : s_AisEdit.bCPADirty) = TRUE;
}

void T_NAV_vAisLimitsRight(AIS_EDIT_STATE eState)
{
    U32 n = 0;
    const char* s = prvField(eState, &n);
    const S32 step = prvStep(), len = (S32)U_WSTRING_u32w_strlen(s, FALSE);
    // From offset 1 of "12.34NM" the search passes the point and stops at 3. From offset 4 it
    // finds only "NM" and runs out.
    for (S32 i = s_AisEdit.nPosition + step; i < len; i += step)
        if (prvDigitAt(s, i))
        {
            s_AisEdit.nPosition = i;
            return;
        }
    // Past the last digit the cursor leaves the field for the row below. The edited text and its
    // dirty flag stay, but nothing is stored yet.
    s_AisEdit.nPosition = 0;
    s_AisEdit.eState = prvTcpa(eState) ? AIS_EDIT_SAVE : AIS_EDIT_TCPA;
}

void T_NAV_vAisLimitsLeft(AIS_EDIT_STATE eState)
{
    U32 n = 0;
    const char* s = prvField(eState, &n);
    S32& p = s_AisEdit.nPosition;
    // From the first digit the cursor returns to the field's own row, not to the field before it.
    if (p == 0)
    {
        s_AisEdit.eState = prvTcpa(eState) ? AIS_EDIT_TCPA : AIS_EDIT_CPA;
        return;
    }
    const S32 step = prvStep();
    for (p -= step; p > 0 && !prvDigitAt(s, p); p -= step)
    {
    }
    // An offset that is not a multiple of the step, such as 1 with a step of 2, would end at -1.
    if (p < 0) p = 0;
}

void T_NAV_EDIT_vAisLimitsSaveTCPAUsingCheckKey(void)
{
    L_MUTEX_Guard lock(RES_NAV_EDIT);
    prvStoreTCPA();
}

void T_NAV_vAisLimitsSave(void)
{
    L_MUTEX_Guard lock(RES_NAV_EDIT);
    // Each store checks its own dirty flag, so answering Yes without changes writes nothing and
    // just closes the dialog.
    prvStoreCPA();
    prvStoreTCPA();
    prvCloseLimits();
    prvGood();
}

void T_NAV_vAisLimitsCancel(void)
{
    L_MUTEX_Guard lock(RES_NAV_EDIT);
    prvCloseLimits();
    prvGood();
}

NAV_AIS_EDIT T_NAV_EDIT_GetAisEdit(void)
{
    L_MUTEX_Guard lock(RES_NAV_EDIT);
    return s_AisEdit;
}

namespace nav_edit
{
// Order matters: INFO and EXIT are decided before the cursor, and an open value field takes the
// cursor before the rows do. It returns true in every case, so the event counts as used.
bool prvAisLimitsKeys(const MSG_KEY_CHANGE* pMsg)
{
    NAV_AIS_EDIT& a = s_AisEdit;
    const bool bDirty = a.bCPADirty || a.bTCPADirty;
    const bool bField = a.eState == AIS_EDIT_CPA_VALUE || a.eState == AIS_EDIT_TCPA_VALUE;
    if (pMsg->key == KEY_BIT_INFO)
    {
        if (a.eState == AIS_EDIT_CPA_VALUE)
        {
            prvStoreCPA();
            prvMove(AIS_EDIT_TCPA);
        }
        else if (a.eState == AIS_EDIT_TCPA_VALUE)
        {
            prvStoreTCPA();
            prvMove(AIS_EDIT_SAVE);
        }
        return true; // on a row it does nothing
    }
    if (pMsg->key == KEY_BIT_EXIT)
    {
        // EXIT in a field goes back to its row and keeps the changed digits. The question to save
        // comes with the next EXIT, from the row.
        if (bField)
            prvMove(a.eState == AIS_EDIT_CPA_VALUE ? AIS_EDIT_CPA : AIS_EDIT_TCPA);
        else if (bDirty)
            prvAsk();
        else
        {
            prvCloseLimits();
            prvGood();
        }
        return true;
    }
    if (bField)
    {
        const AIS_EDIT_STATE e = a.eState;
        switch (pMsg->cursor)
        {
        case CURSOR_NORTH:
            T_NAV_vAisLimitsUp(e);
            break;
        case CURSOR_SOUTH:
            T_NAV_vAisLimitsDown(e);
            break;
        case CURSOR_EAST:
            T_NAV_vAisLimitsRight(e);
            break;
        case CURSOR_WEST:
            T_NAV_vAisLimitsLeft(e);
            break;
        // Other cursor events return before the click below.
        default:
            return true;
        }
        prvFieldClick(pMsg, true);
        return true;
    }
    switch (a.eState)
    {
    case AIS_EDIT_CPA:
        if (pMsg->cursor == CURSOR_EAST) prvMove(AIS_EDIT_CPA_VALUE);
        if (pMsg->cursor == CURSOR_SOUTH) prvMove(AIS_EDIT_TCPA);
        break;
    case AIS_EDIT_TCPA:
        if (pMsg->cursor == CURSOR_NORTH || pMsg->cursor == CURSOR_WEST) prvMove(AIS_EDIT_CPA);
        if (pMsg->cursor == CURSOR_EAST) prvMove(AIS_EDIT_TCPA_VALUE);
        if (pMsg->cursor == CURSOR_SOUTH) prvMove(AIS_EDIT_SAVE);
        break;
    case AIS_EDIT_SAVE:
        if (pMsg->cursor == CURSOR_NORTH || pMsg->cursor == CURSOR_WEST) prvMove(AIS_EDIT_TCPA);
        // Save asks even when nothing was changed, unlike EXIT.
        if (pMsg->cursor == CURSOR_EAST) prvAsk();
        if (pMsg->cursor == CURSOR_SOUTH) prvBad();
        break;
    default:
        break;
    }
    return true;
}

void prvAisLimitsRender(BITMAP* b)
{
    const NAV_AIS_EDIT& a = s_AisEdit;
    const S32 X = (S32)T_INFO_u32XOrigin();
    // Centres the 410 wide frame between X and 800: 195 for X = 0, 275 for X = 160.
    const S32 x0 = X + (390 - X) / 2, W = 410;
    const FONT_DEF* f = prvBold17();
    const U32 lang = a.nLang;
    const COLOR text = prvColour(35);
    const POINT frame{x0, 75}, body{x0 + 1, 76}, bar{x0 + 1, 239};
    G_BOX_vDrawFilled(b, prvColour(237), &body, (U32)(W - 2), 163);
    G_BOX_vDrawFilled(b, prvColour(239), &bar, (U32)(W - 2), 40);
    G_BOX_vDraw(b, prvColour(32), &frame, (U32)W, 239 + 40 - 75 + 1);
    prvPutCentred(b, text, x0 + W / 2, 239 + 13, f, s_state.s_pNavEditTitle);

    struct ROW
    {
        AIS_EDIT_STATE eRow;
        DB_TEXT_TABLE pLabel;
        const char* pValue;
        S32 y;
    };
    // y grows upwards. The rows are 54 high and stack without gaps from 77 through 131 and 185 to
    // the title bar at 239.
    const ROW rows[] = {{AIS_EDIT_CPA, EDIT_CPA, a.sCPA, 185},
                        {AIS_EDIT_TCPA, EDIT_TCPA, a.sTCPA, 131},
                        {AIS_EDIT_SAVE, Save, nullptr, 77}};
    for (const ROW& r : rows)
    {
        prvPut(b, text, x0 + 11, r.y + 20, f, prvText(r.pLabel, lang));
        // Relies on each value state following its row state in AIS_EDIT_STATE, so a row stays
        // marked while its value is edited.
        const bool bSelected = a.eState == r.eRow || a.eState == (AIS_EDIT_STATE)(r.eRow + 1);
        const ICON* arrow = &JQ_Tavix_Action_Arrow;
        const S32 arrowX = x0 + W - 6 - (S32)G_ICON_u32GetWidth(arrow);
        if (r.pValue) prvPutRight(b, text, arrowX - 8, r.y + 20, f, r.pValue);
        if (bSelected)
        {
            prvNestedFrames(b, prvColour(241), x0 + 1, r.y, W - 2, 54, 3);
            const POINT at{arrowX, r.y + (54 - (S32)G_ICON_u32GetHeight(arrow)) / 2};
            G_ICON_vPut(b, arrow, &at);
        }
        else if (r.eRow != AIS_EDIT_SAVE)
        {
            POINT s{x0 + 1, r.y}, e{x0 + W - 2, r.y};
            G_LINE_vDraw(b, prvColour(236), &s, &e);
        }
    }

    // The value editor over the dialog.
    if (a.eState != AIS_EDIT_CPA_VALUE && a.eState != AIS_EDIT_TCPA_VALUE) return;
    const bool bTcpa = a.eState == AIS_EDIT_TCPA_VALUE;
    const FONT_DEF* f19 = prvBold19();
    U_DIALOG_vDrawDialogWithConfirm(b, prvText(bTcpa ? EDIT_TCPA : EDIT_CPA, lang), "\0\0", f19, nullptr,
                                    nullptr, JUSTIFICATION_CENTER, JUSTIFICATION_CENTER, FALSE, FALSE, FALSE,
                                    350);
    // Repeats the centring for the 350 wide editor. The width must agree with the one passed to
    // the dialog call above.
    const S32 L = X + (800 - X - 350) / 2, B = (480 - 174) / 2;
    const char* s = bTcpa ? a.sTCPA : a.sCPA;
    const bool wide = prvWide();
    const S32 step = wide ? 2 : 1, len = (S32)U_WSTRING_u32w_strlen(s, FALSE) / step;
    const ICON* hl = &JQ_Tavix_Text_Editor_Highlight;
    const S32 cell = (S32)G_ICON_u32GetWidth(hl);
    // With a 32 wide cell and 7 characters this is (350 - 256) / 2 + 16 = 63, which leaves 63 on
    // both sides of the 224 wide text.
    S32 x = L + (350 - cell * (len + 1)) / 2 + 16;
    for (S32 i = 0; i < len; ++i, x += cell)
    {
        // Each character is drawn as a string of its own and needs an end mark of its own width:
        // two zero bytes in the 16-bit form.
        const std::string one =
            wide ? std::string(s + 2 * i, 2) + std::string(2, '\0') : std::string(1, s[i]) + '\0';
        // i counts characters while nPosition counts bytes, hence the step.
        if (i * step == a.nPosition)
        {
            const POINT at{x, B + 47};
            G_ICON_vPut(b, hl, &at);
        }
        prvPutCentred(b, text, x + cell / 2, B + 80, f19, one.c_str());
    }
    const ICON* key = &JQ_Tavix_Text_Editor_CheckKey;
    const POINT keyAt{L + 149, B + 8};
    G_ICON_vPut(b, key, &keyAt);
    prvPutRight(b, text, L + 149 - 3, B + 16, f, prvText(EDIT_Press, lang));
    prvPut(b, text, L + 203, B + 16, f, prvText(EDIT_To_Save, lang));
}
} // namespace nav_edit
