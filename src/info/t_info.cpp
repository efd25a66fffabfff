// Information task: the data-box settings and their defaults, the two sorted choice lists and
// the readout menus built from them, the info palette, and the one-second blink clock that
// also drives the countdown timer. The helpers the drawing sections share are here too.
#include "graphics/color.h"
#include "graphics/g_box.h"
#include "graphics/g_string.h"
#include "graphics/g_truetype.h"
#include "graphics/u_fonts.h"
#include "graphics/u_wstring.h"
#include "info/t_alarm.h"
#include "info/t_info_priv.h"
#include "lsvc/gen/lsvc.h"
#include "lsvc/l_mbox.h"
#include "lsvc/l_sema.h"
#include "lsvc/l_timer.h"
#include "lsvc/l_utils.h"
#include "nav/u_nav.h"
#include "system/h_database.h"
#include "lsvc/h_memory.h"
#include "system/language.h"
#include "system/model.h"
#include "graphics/texts.h"
#include "system/u_taskmbox.h"
#include "ui/u_menu.h"
#include <cstdio>
#include <cstring>
#include <mutex>
#include <sys/syscall.h>
#include <unistd.h>

INFO_TASK_STATE g_sInfo;

const FOURCHARID fcidSelectionNavigation[5] = {FCID("SC50"), FCID("SC51"), FCID("SC52"), FCID("SC53"),
                                               FCID("SC54")};
const FOURCHARID fcidSelectionSonar[5] = {FCID("SIS1"), FCID("SIS2"), FCID("SIS3"), FCID("SIS4"),
                                          FCID("SIS5")};
// The same five slots as the sonar list, so a choice made for one holds for the other.
const FOURCHARID fcidSelectionTrackChart[5] = {FCID("SIS1"), FCID("SIS2"), FCID("SIS3"), FCID("SIS4"),
                                               FCID("SIS5")};

namespace
{
// BTAW holds the id ITAW and carries the text INFO_Timer, so the countdown turns up among the 'B'
// entries offered for the slots.
constexpr FOURCHARID SLNG = FCID("SLNG"), INIP = FCID("INIP"), CVEW = FCID("CVEW"), CCLO = FCID("CCLO"),
                     SDBO = FCID("SDBO"), SPAL = FCID("SPAL"), SFMT = FCID("SFMT"), ITAW = FCID("ITAW"),
                     BTAW = FCID("BTAW"), SUDP = FCID("SUDP");

// Capacity of each list with "Off" counted in, so a list takes at most 49 entries from the
// database.
constexpr U32 CHOICES = 50;
constexpr U32 COMPARED_CHARACTERS = 10;

// The defaults of the slot, option and format settings.
struct SETTING_DEFAULT
{
    FOURCHARID id;
    U32 value;
    DATA_TYPE type;
};
// A slot's value is itself the id of a 'B' or 'Q' entry. These rows must be typed D_FCID, because
// T_INFO_bSlotChoice refuses a slot of another type.
constexpr SETTING_DEFAULT s_aDefaults[] = {
    {FCID("SIS1"), FCID("BHDG"), D_FCID}, {FCID("SIS2"), FCID("BVLT"), D_FCID},
    {FCID("SIS3"), FCID("BTMO"), D_FCID}, {FCID("SIS4"), FCID("BPOS"), D_FCID},
    {FCID("SIS5"), FCID("BSOG"), D_FCID}, {FCID("SC50"), FCID("BHDG"), D_FCID},
    {FCID("SC51"), FCID("QBRG"), D_FCID}, {FCID("SC52"), FCID("BTMO"), D_FCID},
    {FCID("SC53"), FCID("QCTD"), D_FCID}, {FCID("SC54"), FCID("QTSP"), D_FCID},
    {SDBO, DATA_BOXES_OVERLAY, D_FCID},   {SFMT, SMALL_TENTHS, D_UNKNOWN},
};

// The lists of one build. The menu task keeps pointers to the lists registered last, so a
// rebuild fills the other set and registers that.
struct CHOICE_LISTS
{
    DB_TEXT_TABLE aBoxBChoices[CHOICES];
    U32 aBoxBValues[CHOICES];
    DB_TEXT_TABLE aBoxQChoices[CHOICES];
    U32 aBoxQValues[CHOICES];
    DB_TEXT_TABLE aBoxBplusQChoicesTemp[CHOICES];
    U32 aBoxBplusQValuesTemp[CHOICES];
};
CHOICE_LISTS s_aLists[2];
// Index of the set filled last. It is flipped before a build, so the first build uses set 1.
U32 s_nListSet = 0;
bool s_bReadoutMenusRegistered = false;
// Set by CMD_ID_RUN_SYSTEM and not cleared again. Until then new data and update signals are
// dropped.
bool s_bSystemRunning = false;
TIMER_INFO* s_pBlinkTimer = nullptr;

const DB_TEXT_TABLE s_aSelectReadouts[1] = {Select_Readouts};
const DB_TEXT_TABLE s_aSelectNavReadouts[1] = {Select_CNavigating_Readouts};
const DB_TEXT_TABLE s_aReadoutNames[5] = {Readout_1, Readout_2, Readout_3, Readout_4, Readout_5};
const DB_TEXT_TABLE s_aNavReadoutNames[5] = {Readout_CNavigating_1, Readout_CNavigating_2,
                                             Readout_CNavigating_3, Readout_CNavigating_4,
                                             Readout_CNavigating_5};

// Covers both a missing table and a missing entry in it, so the comparison always has a text to
// read.
const char* prvText(DB_TEXT_TABLE t, U32 nLang)
{
    const char* s = t ? t[nLang] : nullptr;
    return s ? s : T_INFO_NO_TEXT;
}

// The comparison of two entries' texts in the language, over 10 characters. The text form
// is the language's own: the wide-text flag may still show the previous language while the
// language changes.
S32 prvCompare(DB_TEXT_TABLE a, DB_TEXT_TABLE b, U32 nLang)
{
    const char *p = prvText(a, nLang), *q = prvText(b, nLang);
    // Languages below LANGUAGE_JAPANESE have one byte per character and the rest two. Texts that
    // differ only after the tenth character compare as equal.
    if (nLang < LANGUAGE_JAPANESE) return std::strncmp(p, q, COMPARED_CHARACTERS);
    for (U32 i = 0; i < COMPARED_CHARACTERS; ++i, p += 2, q += 2)
    {
        // The high byte comes first: 0x30 0x42 gives 0x3042. The casts to U8 keep bytes from 0x80
        // up from turning negative and upsetting the order.
        const S32 u = ((U8)p[0] << 8) | (U8)p[1], v = ((U8)q[0] << 8) | (U8)q[1];
        // A zero character in both texts ends the loop with 0, so neither is read past its end. If
        // one text is shorter, its zero makes the difference.
        if (u != v || u == 0) return u - v;
    }
    return 0;
}

// The level is worked out when the submenus are registered, so a change of SDBO reaches it at the
// next rebuild. Without the setting the overlay default applies.
MENU_USER_LEVEL prvReadoutLevel(void)
{
    U32 option = DATA_BOXES_OVERLAY;
    (void)H_DATABASE_bFetchU32(SDBO, &option, nullptr, nullptr);
    return option == DATA_BOXES_ON ? M_ADVANCED : M_SUPER_USER;
}

void prvRegisterReadoutSubMenus(void)
{
    const MENU_USER_LEVEL level = prvReadoutLevel();
    (void)U_MENU_bRegisterMainSubMenu(Select_Readouts, Setup, MENU_DIGITAL_READOUTS, 1, s_aSelectReadouts,
                                      s_aSelectReadouts, level);
    (void)U_MENU_bRegisterMainSubMenu(Select_CNavigating_Readouts, Setup, MENU_DIGITAL_NAV_READOUTS, 1,
                                      s_aSelectNavReadouts, s_aSelectNavReadouts, level);
}

// The merged list of the navigation slots: the Q list, each B entry inserted before the
// first entry not less than it, an entry already there (the second "Off") skipped.
U32 prvMerge(CHOICE_LISTS* L, U32 nB, U32 nQ, U32 nLang)
{
    U32 n = nQ;
    std::memcpy(L->aBoxBplusQChoicesTemp, L->aBoxQChoices, sizeof L->aBoxQChoices);
    std::memcpy(L->aBoxBplusQValuesTemp, L->aBoxQValues, sizeof L->aBoxQValues);
    // Stops at the capacity, so any remaining B entries are left out. Up to that point the memmove
    // calls below have room for one more entry.
    for (U32 b = 0; b < nB && n < CHOICES; ++b)
    {
        U32 at = 0;
        while (at < n && prvCompare(L->aBoxBplusQChoicesTemp[at], L->aBoxBChoices[b], nLang) < 0)
            ++at;
        // Example: Q holds Bearing, Off and B holds Depth, Off. Depth goes in at index 1; B's Off
        // then stops at index 2, where the value is also 0, and is skipped, leaving three entries.
        if (at < n && L->aBoxBplusQValuesTemp[at] == L->aBoxBValues[b]) continue;
        std::memmove(&L->aBoxBplusQChoicesTemp[at + 1], &L->aBoxBplusQChoicesTemp[at],
                     (n - at) * sizeof L->aBoxBplusQChoicesTemp[0]);
        std::memmove(&L->aBoxBplusQValuesTemp[at + 1], &L->aBoxBplusQValuesTemp[at],
                     (n - at) * sizeof L->aBoxBplusQValuesTemp[0]);
        L->aBoxBplusQChoicesTemp[at] = L->aBoxBChoices[b];
        L->aBoxBplusQValuesTemp[at] = L->aBoxBValues[b];
        ++n;
    }
    return n;
}

// Info palette (entries 128 to 131: background, light grey, border and dark grey, contrast).
constexpr COLOR acInfoPaletteWhiteBackground[4] = {0xFFFF, 0xA510, 0x4208, 0x0000};
constexpr COLOR acInfoPaletteBlueBackground[4] = {0x2815, 0x7BFF, 0x8410, 0xFFFF};
constexpr COLOR acInfoPaletteBlackBackground[4] = {0x0000, 0x5AF5, 0x4208, 0xFFFF};

// PALETTE1 and any unknown value get the white set. The other two have dark backgrounds, hence the
// inverted boat icon. The four colours replace the table section from COLOR_DATA_BOX_INDEX, so
// drawing by index picks them up at its next pass.
void prvPaletteStep(U32 ePalette)
{
    const COLOR* set = acInfoPaletteWhiteBackground;
    if (ePalette == PALETTE2) set = acInfoPaletteBlueBackground;
    if (ePalette == PALETTE3) set = acInfoPaletteBlackBackground;
    COLOR_vSetColorTableSection(COLOR_DATA_BOX_INDEX, 4, set);
    g_sInfo.bUseInvertedXTEBoatIcon = ePalette == PALETTE2 || ePalette == PALETTE3;
    g_sInfo.ePalette = ePalette;
}

void prvRegisterRunMenus(void)
{
    static const DB_TEXT_TABLE s_aFormats[3] = {INFO_Small_Tenths, INFO_Large_Tenths, INFO_No_Tenths};
    static const U32 s_aFormatValues[3] = {SMALL_TENTHS, LARGE_TENTHS, NO_TENTHS};
    (void)U_MENU_bRegisterMainSelectorMenu(INFO_Digits_Format, Setup, MENU_DIGITS_FORMAT, SFMT, 3, s_aFormats,
                                           s_aFormatValues, M_ADVANCED);
    // The domestic model is offered no metres, in line with its default of feet in
    // T_INFO_vSetDefaultSettings. Texts and values are paired by position, so both arrays must
    // keep the same order and length.
    static const DB_TEXT_TABLE s_aDomestic[2] = {INFO_Feet, INFO_Fathoms};
    static const U32 s_aDomesticValues[2] = {U_FEET, U_FATHOMS};
    static const DB_TEXT_TABLE s_aOther[3] = {INFO_Meters, INFO_Feet, INFO_Fathoms};
    static const U32 s_aOtherValues[3] = {U_METRES, U_FEET, U_FATHOMS};
    if (MODEL_bDomesticModel())
        (void)U_MENU_bRegisterMainSelectorMenu(INFO_Units_Depth, Setup, MENU_UNITS_DEPTH, SUDP, 2,
                                               s_aDomestic, s_aDomesticValues, M_BASIC);
    else
        (void)U_MENU_bRegisterMainSelectorMenu(INFO_Units_Depth, Setup, MENU_UNITS_DEPTH, SUDP, 3, s_aOther,
                                               s_aOtherValues, M_BASIC);
}

// A language number outside the table falls back to English, as it does in vFetchAllBeginningWith.
void prvSelectFontSet(U32 u32Language)
{
    U_FONTS_vSelectFontSet((LANGUAGE)(u32Language < LANGUAGE_COUNT ? u32Language : (U32)LANGUAGE_ENGLISH));
}

void prvNewData(const MESSAGE_NEW_DATA* m)
{
    // T_INFO_vMain has already read the palette, the chirp label and the language itself at its
    // start.
    if (!s_bSystemRunning) return;
    if (m->FourCharId == SPAL)
        prvPaletteStep(m->dbValue.u32Value);
    else if (m->FourCharId == CCLO)
        g_sInfo.bChirpLabelOn = m->dbValue.bValue ? TRUE : FALSE;
    else if (m->FourCharId == SLNG)
    {
        // The choice lists are sorted by their texts, so a new language needs a new build and not
        // just other fonts.
        T_INFO_vUpdateInfoboxChoices();
        prvSelectFontSet(m->dbValue.u32Value);
    }
    // SDBO is read at draw time; INIP and CVEW need nothing here either.
}

void prvMessages(void)
{
    // One signal may stand for several messages, so the mailbox is emptied here. Each message is
    // released after the switch, unknown commands included; a return from inside a case would leak
    // it.
    while (GENERIC_MESSAGE* m = L_MBOX_Receive(M_INFO))
    {
        switch (m->Cmd)
        {
        case CMD_ID_RUN_SYSTEM:
            if (!s_bSystemRunning)
            {
                prvRegisterRunMenus();
                s_bSystemRunning = true;
            }
            // The pointer keeps a repeated command from starting a second timer, which would
            // double the speed of the blink and of the unanswered-alarm count. Before this command
            // the countdown is not checked at all.
            if (!s_pBlinkTimer) s_pBlinkTimer = L_TIMER_Start(nullptr, 1000, 1000, SEMA_TIMER_INFO);
            break;
        case CMD_ID_RESET_POS:
            T_INFO_vSetDefaultSettings(TRUE);
            break;
        case CMD_ID_NEW_DATA:
            prvNewData(reinterpret_cast<const MESSAGE_NEW_DATA*>(m));
            break;
        default:
            break;
        }
        H_MEMORY_vDumpMail(m);
    }
}
} // namespace

// The same values serve the start of the task and the factory reset; only the priority of the
// writes differs. Language, palette and chirp label are not in the table, so neither pass touches
// them.
void T_INFO_vSetDefaultSettings(BOOLEAN bForceFactoryDefaults)
{
    const U32 priority = bForceFactoryDefaults ? P_NORMAL : P_DEFAULT_SETTING;
    for (const SETTING_DEFAULT& d : s_aDefaults)
        (void)H_DATABASE_bUpdateEverythingU32(d.id, d.value, priority, d.type, nullptr, DB_NEVER_EXPIRES);
    // The depth unit's own settings group (the sonar profile) has no task on this unit: this task
    // owns its menu and gives it its default, as the speed task does for distance and speed.
    (void)H_DATABASE_bUpdateEverythingU32(SUDP, MODEL_bDomesticModel() ? U_FEET : U_METRES, priority, D_UNITS,
                                          nullptr, DB_NEVER_EXPIRES);
}

// Builds a list sorted by text in the given language and returns its length, at least 1 because
// "Off" is put in first. Both arrays must hold CHOICES entries. "Off" is sorted like the others,
// so it need not stay at index 0.
U32 vFetchAllBeginningWith(char cMatch, DB_TEXT_TABLE* aChoices, U32* aValues, U32 nLang)
{
    if (nLang >= LANGUAGE_COUNT) nLang = (U32)LANGUAGE_ENGLISH;
    aChoices[0] = Off;
    aValues[0] = 0;
    U32 n = 1;
    MULTI_FETCH_CONTROL_STRUCTURE walk;
    std::memset(&walk, 0, sizeof walk);
    walk.cMatch = cMatch;
    while (n < CHOICES && H_DATABASE_bFetchNextBeginningWith(&walk))
    {
        // An entry without a text could be neither sorted nor shown in a menu.
        if (!walk.extras.ppcText) continue;
        U32 at = 0;
        // With <= a new entry goes behind those of equal text, so equal ones keep the order in
        // which the database gave them.
        while (at < n && prvCompare(aChoices[at], walk.extras.ppcText, nLang) <= 0)
            ++at;
        std::memmove(&aChoices[at + 1], &aChoices[at], (n - at) * sizeof aChoices[0]);
        std::memmove(&aValues[at + 1], &aValues[at], (n - at) * sizeof aValues[0]);
        aChoices[at] = walk.extras.ppcText;
        aValues[at] = walk.id;
        ++n;
    }
    return n;
}

void T_INFO_vUpdateInfoboxChoices(void)
{
    const U32 nLang = (U32)nCurrentLanguage();
    // The option selector is registered once only. On later calls the ten slot entries are taken
    // out first, because they still point to the lists of the previous build.
    if (!s_bReadoutMenusRegistered)
    {
        static const DB_TEXT_TABLE s_aOptions[3] = {INFO_Boxes, INFO_Overlay, Off};
        static const U32 s_aOptionValues[3] = {DATA_BOXES_ON, DATA_BOXES_OVERLAY, DATA_BOXES_OFF};
        (void)U_MENU_bRegisterMainSelectorMenu(INFO_Digital_Readouts, Setup, MENU_READOUTS_OPTION, SDBO, 3,
                                               s_aOptions, s_aOptionValues, M_ADVANCED);
        s_bReadoutMenusRegistered = true;
    }
    else
        for (U32 i = 0; i < 5; ++i)
        {
            (void)U_MENU_bUnregisterSubMenuItem(Select_Readouts, s_aReadoutNames[i]);
            (void)U_MENU_bUnregisterSubMenuItem(Select_CNavigating_Readouts, s_aNavReadoutNames[i]);
        }
    prvRegisterReadoutSubMenus();
    // From here on only the set that the menus are not using is written. The previous one stays
    // intact for the menu task until the new entries are registered below.
    s_nListSet ^= 1;
    CHOICE_LISTS* L = &s_aLists[s_nListSet];
    const U32 nB = vFetchAllBeginningWith('B', L->aBoxBChoices, L->aBoxBValues, nLang);
    const U32 nQ = vFetchAllBeginningWith('Q', L->aBoxQChoices, L->aBoxQValues, nLang);
    const U32 nMerged = prvMerge(L, nB, nQ, nLang);
    // The sonar slots offer the B entries alone, the navigation slots the merged list. All five
    // rows of a submenu share one list and differ in the setting they write.
    for (U32 i = 0; i < 5; ++i)
    {
        const MENU_PRIORITY priority = (MENU_PRIORITY)(MENU_PRIORITY_0 + i);
        (void)U_MENU_bRegisterSubMenuSelectorMenu(s_aReadoutNames[i], Select_Readouts, priority,
                                                  fcidSelectionSonar[i], nB, L->aBoxBChoices, L->aBoxBValues,
                                                  M_BASIC);
        (void)U_MENU_bRegisterSubMenuSelectorMenu(s_aNavReadoutNames[i], Select_CNavigating_Readouts,
                                                  priority, fcidSelectionNavigation[i], nMerged,
                                                  L->aBoxBplusQChoicesTemp, L->aBoxBplusQValuesTemp, M_BASIC);
    }
}

BOOLEAN T_INFO_bBlinkState(void)
{
    return g_sInfo.bBlinkStateOn.load();
}

// Keeps the low eight bits and does not clamp: 0x180 gives 0x80, and 256 gives 0.
U8 T_INFO_u8ConvertAlphaVector(U32 u32AlphaVector)
{
    return (U8)(u32AlphaVector & 0xFF);
}

void T_INFO_vSetAlpha(U32 u32AlphaVector)
{
    g_sInfo.u8Alpha = T_INFO_u8ConvertAlphaVector(u32AlphaVector);
}

// The mailbox is published and the defaults are written before the task registers for data.
// Current settings are then fetched directly, because prvNewData drops messages until the system
// runs. After that the loop serves one semaphore per pass.
void T_INFO_vMain(void)
{
    log_me("[%d]%s: LWP ID %ld", __LINE__, __func__, (long)syscall(SYS_gettid));
    U_TASKMBOX_vPublish(FCID("TINF"), M_INFO, "Somebody else registered the Info Task Maibox");
    T_INFO_vSetDefaultSettings(FALSE);
    for (FOURCHARID id : {SLNG, INIP, CVEW})
        (void)H_DATABASE_bRegisterForDataWithConditions(id, M_INFO, TRUE, FALSE, FALSE);
    U32 u32Language = 0;
    if (H_DATABASE_bFetchU32(SLNG, &u32Language, nullptr, nullptr)) prvSelectFontSet(u32Language);
    BOOLEAN bChirp = FALSE;
    (void)H_DATABASE_bFetchBoolean(CCLO, &bChirp, nullptr, nullptr);
    g_sInfo.bChirpLabelOn = bChirp ? TRUE : FALSE;
    (void)H_DATABASE_bRegisterForDataWithConditions(CCLO, M_INFO, TRUE, FALSE, TRUE);
    (void)H_DATABASE_bRegisterForDataWithConditions(SDBO, M_INFO, TRUE, FALSE, FALSE);
    (void)H_DATABASE_bRegisterForDataWithConditions(SPAL, M_INFO, TRUE, FALSE, FALSE);
    // Stays PALETTE1 if SPAL cannot be fetched, so the palette section is filled in either case.
    U32 ePalette = PALETTE1;
    (void)H_DATABASE_bFetchU32(SPAL, &ePalette, nullptr, nullptr);
    prvPaletteStep(ePalette);
    (void)H_DATABASE_bUpdateEverythingS32(ITAW, 0, P_NORMAL, D_TIME, nullptr, DB_NEVER_EXPIRES);
    (void)H_DATABASE_bUpdateEverythingU32(BTAW, ITAW, P_NORMAL, D_FCID, INFO_Timer, DB_NEVER_EXPIRES);

    // The list ends with 0. The wait returns the semaphore that was signalled, which the branches
    // below compare.
    static const SEMA s_aWait[] = {SEMA_MBOX_INFO, SEMA_INFOBOX_UPDATE, SEMA_TIMER_INFO, 0};
    for (;;)
    {
        const ERC e = L_SEMA_WaitMultiple(s_aWait);
        if (e == SEMA_TIMER_INFO)
        {
            // Runs before the blink flips and the view is signalled, so the redraw that follows
            // shows the new countdown value.
            T_ALARM_vCheckTimer();
            g_sInfo.bBlinkStateOn = g_sInfo.bBlinkStateOn ? FALSE : TRUE;
            (void)L_SEMA_Signal(SEMA_VIEW_UPDATE);
        }
        else if (e == SEMA_INFOBOX_UPDATE)
        {
            // Before the system runs the signal is dropped: the menus come with the first
            // signal after CMD_ID_RUN_SYSTEM.
            if (s_bSystemRunning) T_INFO_vUpdateInfoboxChoices();
        }
        else if (e == SEMA_MBOX_INFO)
            prvMessages();
    }
}

// ---- helpers of the drawing sections -------------------------------------------------------

const FONT_DEF* T_INFO_pFont(U32 u32Size)
{
    return G_TRUETYPE_pFontBySize(u32Size, TTF_STYLE_BOLD);
}

const FONT_DEF* T_INFO_pRegular17(void)
{
    return G_TRUETYPE_pFontBySize(17, TTF_STYLE_REGULAR);
}

// The mask keeps the index within 256 entries: 256 comes back to 0 instead of reading past them.
COLOR T_INFO_colIndex(U32 u32Index)
{
    return gCOLOR_pcolColorTable[u32Index & 0xFF];
}

// A negative coordinate counts back from the far edge: -10 on a bitmap 800 wide becomes 790. The
// size is added once only, so a value below minus the size stays negative.
void T_INFO_vResolve(const BITMAP* pBitmap, S32* pnX, S32* pnY)
{
    if (*pnX < 0) *pnX += pBitmap->pixels_wide;
    if (*pnY < 0) *pnY += pBitmap->pixels_high;
}

// FALSE both when the fetch fails and when the value is there but marked as not valid, so callers
// need one test only.
bool T_INFO_bValidU32(FOURCHARID id, U32* pValue)
{
    BOOLEAN bValid = FALSE;
    return H_DATABASE_bFetchU32(id, pValue, &bValid, nullptr) && bValid;
}

bool T_INFO_bValidFloat(FOURCHARID id, F32* pValue)
{
    BOOLEAN bValid = FALSE;
    return H_DATABASE_bFetchFloat(id, pValue, &bValid, nullptr) && bValid;
}

bool T_INFO_bNavigating(void)
{
    return T_INFO_bFCIDNonZero(INIP) != FALSE;
}

// Returns 0 when the view cannot be fetched, so callers cannot tell that case from a stored 0.
S32 T_INFO_nCurrentView(void)
{
    S32 v = 0;
    return H_DATABASE_bFetchS32(CVEW, &v, nullptr, nullptr) ? v : 0;
}

U32 T_INFO_nLanguage(U32 nLang)
{
    if (nLang >= LANGUAGE_COUNT) nLang = LANGUAGE_ENGLISH;
    // Texts are measured and drawn in the current text form: a language of the other form
    // (asked for while the language changes) would be read past its ends.
    const bool wide = U_WSTRING_bIsUnicodeLanguage() != FALSE;
    // Only the text form has to match. If English is asked for while the wide form is still set,
    // Japanese is used until the flag follows; the other way round it is English.
    if (wide != (nLang >= LANGUAGE_JAPANESE)) nLang = wide ? (U32)LANGUAGE_JAPANESE : (U32)LANGUAGE_ENGLISH;
    return nLang;
}

void T_INFO_vLocal(char* s, U32 u32Bytes)
{
    U_WSTRING_vReplaceNarrowWithWide(s, u32Bytes);
}

S32 T_INFO_nTextWidth(const FONT_DEF* pFont, const char* s)
{
    return (S32)G_STRING_u32GetWidth(pFont, reinterpret_cast<const BYTE*>(s));
}

void T_INFO_vPut(BITMAP* pBitmap, COLOR colour, POINT* pAt, const FONT_DEF* pFont, const char* s)
{
    G_STRING_vPut(pBitmap, colour, pAt, pFont, reinterpret_cast<const BYTE*>(s));
}

void T_INFO_vFill(BITMAP* pBitmap, U32 u32Index, S32 x, S32 y, S32 w, S32 h)
{
    // Tested before the casts below: a width of -1 would become 4294967295 as a U32.
    if (w <= 0 || h <= 0) return;
    const POINT at = {x, y};
    G_BOX_vDrawFilled(pBitmap, T_INFO_colIndex(u32Index), &at, (U32)w, (U32)h);
}

bool T_INFO_bSlotChoice(FOURCHARID slot, DB_DATA_TYPE* pChoice, DATA_TYPE* pType)
{
    DB_DATA_TYPE v{};
    DB_ATTRIBUTES a{};
    // First of two steps: the slot gives an id, for example SIS1 gives BHDG by default, and the
    // second fetch gives that entry's own value and type. A slot set to "Off" holds 0 and ends
    // here.
    if (!H_DATABASE_bFetch(slot, &v, nullptr, &a) || a.DataType != D_FCID || v.u32Value == 0) return false;
    DB_ATTRIBUTES c{};
    if (!H_DATABASE_bFetch(v.u32Value, pChoice, nullptr, &c)) return false;
    *pType = c.DataType;
    return true;
}

bool T_INFO_bPositionFormat(U32* pFormat)
{
    if (!H_DATABASE_bFetchU32(FCID("SIPF"), pFormat, nullptr, nullptr)) return false;
    // A stored format that is not known is logged and replaced, and the result is still TRUE.
    // FALSE means only that the setting could not be fetched.
    if (!U_NAV_bIsPositionFormat(*pFormat))
    {
        T_INFO_vLogBadSetting(FCID("SIPF"), (S32)*pFormat);
        *pFormat = F_DD_MM_MMM;
    }
    return true;
}

void T_INFO_vLogBadSetting(FOURCHARID id, S32 s32Value)
{
    // One line per setting and bad value: formatters run on every redraw.
    static std::mutex s_mutex;
    // The last eight pairs logged, used as a ring. A ninth different pair overwrites the oldest,
    // which would then be logged again if it came back.
    static FOURCHARID s_aId[8];
    static S32 s_aValue[8];
    static U32 s_nNext = 0;
    std::lock_guard<std::mutex> lock(s_mutex);
    // The same setting with another bad value counts as new. Unused places hold 0 and 0, so that
    // pair would count as already logged.
    for (U32 i = 0; i < 8; ++i)
        if (s_aId[i] == id && s_aValue[i] == s32Value) return;
    s_aId[s_nNext] = id;
    s_aValue[s_nNext] = s32Value;
    s_nNext = (s_nNext + 1) % 8;
    // The first character of an id is in its lowest byte. The fifth byte ends the string for the
    // log.
    const char name[5] = {(char)(id & 0xFF), (char)((id >> 8) & 0xFF), (char)((id >> 16) & 0xFF),
                          (char)(id >> 24), 0};
    log_me("info: setting %s holds %ld, out of its range: its default is used", name, (long)s32Value);
}
