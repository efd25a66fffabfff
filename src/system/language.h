// The 27 languages, their text forms and font sets, the current language, and the rules by
// which the start-up task offers the "Language" menus and checks the stored language.
#pragma once
#include "graphics/u_unicode.h" // the languages and their font sets
#include "lsvc/l_types.h"

// Values of SLNS.
enum
{
    LANGUAGE_SET_INTERNATIONAL = 0,
    LANGUAGE_SET_ASIAN = 1
};

// Rows of the "Language" menus: the names (text tables) and the values they select. The last
// row of each list switches the language set ("Asian Mode" 26, "International Mode" 0).
constexpr U32 LANGUAGE_LIST_ALL_COUNT = 23;
constexpr U32 LANGUAGE_LIST_ASIAN_COUNT = 6;
extern const char* const* const s_pLanguageListAll[LANGUAGE_LIST_ALL_COUNT];
extern const U32 s_pLanguageNumsAll[LANGUAGE_LIST_ALL_COUNT];
extern const char* const* const s_pLanguageListAsian[LANGUAGE_LIST_ASIAN_COUNT];
extern const U32 s_pLanguageNumsAsian[LANGUAGE_LIST_ASIAN_COUNT];

// SLNG when it can be fetched, is valid and below 27; otherwise LANGUAGE_ENGLISH. Fetches the
// item on every call. Any thread.
int nCurrentLanguage(void);

// The list the "Language" menu offers now: the Asian list when SLNS is 1, else the
// international list on international models of the first kind (for the first-boot quick
// set-up: on every model that is not domestic), else none (FALSE).
BOOLEAN LANGUAGE_bMenuList(BOOLEAN bQuickSetUp, const char* const* const** pppList, const U32** ppNums,
                           U32* pu32Count);

// The TrueType font set for the current 8-bit language: 1 for Croatian, Russian and
// Bulgarian, 0 otherwise; nothing in a wide-text language.
void LANGUAGE_vSelectFontSet(void);

// Writes SLNG = 26 when SLNS is 1, else 0 (priority 2), and asks the NVRAM task to store it.
void LANGUAGE_vResetLanguage(void);

// The start-up check of the stored language against the model and the language set (see
// LANGUAGE_vResetLanguage for what a reset writes). Start-up task, after the menus.
void LANGUAGE_vCheckLanguage(void);
