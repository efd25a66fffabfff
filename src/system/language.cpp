// Languages: the current language, the menu lists, the font set and the start-up check.
#include "system/language.h"
#include "graphics/g_truetype.h"
#include "graphics/u_wstring.h"
#include "lsvc/l_mbox.h"
#include "lsvc/l_utils.h"
#include "system/h_database.h"
#include "lsvc/h_memory.h"
#include "system/model.h"
#include "system/t_nvram.h"
#include "graphics/texts.h"

namespace
{
// The text calls below this module read the language through it; a program or test that
// selects a language links this module, so the reading is handed down as it loads.
[[maybe_unused]] const bool s_bLanguageHandedDown =
    (U_WSTRING_vRegisterLanguageSource(nCurrentLanguage), true);
} // namespace

// Runs parallel to s_pLanguageNumsAll: the name in row i selects the number in row i, so a row
// must be added, moved or removed in both tables and the count.
const char* const* const s_pLanguageListAll[LANGUAGE_LIST_ALL_COUNT] = {
    English, Bulgarian,  Croatian, Czech,     Danish,  Dutch,   Estonian,   Finnish,
    French,  German,     Greek,    Hungarian, Italian, Latvian, Lithuanian, Norwegian,
    Polish,  Portuguese, Russian,  Spanish,   Swedish, Turkish, Asian_Mode};
const U32 s_pLanguageNumsAll[LANGUAGE_LIST_ALL_COUNT] = {
    LANGUAGE_ENGLISH,   LANGUAGE_BULGARIAN, LANGUAGE_CROATIAN,       LANGUAGE_CZECH,   LANGUAGE_DANISH,
    LANGUAGE_DUTCH,     LANGUAGE_ESTONIAN,  LANGUAGE_FINNISH,        LANGUAGE_FRENCH,  LANGUAGE_GERMAN,
    LANGUAGE_GREEK,     LANGUAGE_HUNGARIAN, LANGUAGE_ITALIAN,        LANGUAGE_LATVIAN, LANGUAGE_LITHUANIAN,
    LANGUAGE_NORWEGIAN, LANGUAGE_POLISH,    LANGUAGE_PORTUGUESE,     LANGUAGE_RUSSIAN, LANGUAGE_SPANISH,
    LANGUAGE_SWEDISH,   LANGUAGE_TURKISH,   LANGUAGE_ENGLISH_UNICODE};
const char* const* const s_pLanguageListAsian[LANGUAGE_LIST_ASIAN_COUNT] = {
    English, Japanese, Korean, Chinese_Simplified, Chinese_Traditional, International_Mode};
// English stands for different numbers in the two lists: here row 0 selects the Unicode form, and
// plain LANGUAGE_ENGLISH belongs to the last row, which leads back to the international set.
const U32 s_pLanguageNumsAsian[LANGUAGE_LIST_ASIAN_COUNT] = {
    LANGUAGE_ENGLISH_UNICODE,     LANGUAGE_JAPANESE, LANGUAGE_KOREAN, LANGUAGE_CHINESE_SIMPLIFIED,
    LANGUAGE_CHINESE_TRADITIONAL, LANGUAGE_ENGLISH};

namespace
{
constexpr FOURCHARID ID_SLNG = FCID("SLNG");
constexpr FOURCHARID ID_SLNS = FCID("SLNS");

// Asks the NVRAM task to store one setting now (no acknowledgement).
void s_vWriteToNvr(FOURCHARID id)
{
    U32 u32Mbox = 0;
    // The NVRAM task publishes TNVR only after it has loaded the stored settings. A request made
    // before that is logged and dropped, not queued.
    if (!H_DATABASE_bFetchU32(FCID("TNVR"), &u32Mbox, nullptr, nullptr))
    {
        log_me("LANGUAGE: no NVRAM task to store %.4s", reinterpret_cast<const char*>(&id));
        return;
    }
    auto* pMsg = static_cast<MSG_NVRAM_WRITE_TO_NVR*>(H_MEMORY_pvMalloc(sizeof(MSG_NVRAM_WRITE_TO_NVR)));
    pMsg->Header.Cmd = CMD_ID_WRITE_TO_NVR;
    pMsg->id = id;
    // After a successful send the message belongs to the NVRAM task, which disposes of it once
    // handled; only a failed send leaves it to be freed here.
    if (L_MBOX_Send(static_cast<MBOX>(u32Mbox), pMsg, NORMAL_PRIORITY, 0) != lsSUCCESS) H_MEMORY_vFree(pMsg);
}

// The language set, 0 when it cannot be fetched or is above 1.
U32 s_u32LanguageSet(void)
{
    U32 u32Set = 0;
    if (!H_DATABASE_bFetchU32(ID_SLNS, &u32Set, nullptr, nullptr) || u32Set > LANGUAGE_SET_ASIAN)
        return LANGUAGE_SET_INTERNATIONAL;
    return u32Set;
}
} // namespace

// Also serves as the language source registered with the text module above.
int nCurrentLanguage(void)
{
    U32 u32Lang = 0;
    BOOLEAN bValid = FALSE;
    // The range test also keeps the cast below from giving a negative number, which would pass the
    // test in LANGUAGE_vSelectFontSet and index g_eFontSet out of bounds.
    if (!H_DATABASE_bFetchU32(ID_SLNG, &u32Lang, &bValid, nullptr) || !bValid || u32Lang >= LANGUAGE_COUNT)
        return LANGUAGE_ENGLISH;
    return static_cast<int>(u32Lang);
}

BOOLEAN LANGUAGE_bMenuList(BOOLEAN bQuickSetUp, const char* const* const** pppList, const U32** ppNums,
                           U32* pu32Count)
{
    U32 u32Set = 0;
    // Tested before the model, so a stored Asian set brings up its list on a domestic model too.
    if (H_DATABASE_bFetchU32(ID_SLNS, &u32Set, nullptr, nullptr) && u32Set == LANGUAGE_SET_ASIAN)
    {
        *pppList = s_pLanguageListAsian;
        *ppNums = s_pLanguageNumsAsian;
        *pu32Count = LANGUAGE_LIST_ASIAN_COUNT;
        return TRUE;
    }
    // True here means no list, and the outputs stay untouched. A model with bit 0 and SIMT = 2 is
    // neither domestic nor of the first kind, so it gets the list in the quick set-up but not in
    // the ordinary menu.
    if (bQuickSetUp ? MODEL_bDomesticModel() : !MODEL_bInternationalModel1()) return FALSE;
    *pppList = s_pLanguageListAll;
    *ppNums = s_pLanguageNumsAll;
    *pu32Count = LANGUAGE_LIST_ALL_COUNT;
    return TRUE;
}

void LANGUAGE_vSelectFontSet(void)
{
    int nLang = nCurrentLanguage();
    // Relies on the wide-text languages being numbered from LANGUAGE_JAPANESE up; for them the
    // font set chosen earlier stays selected.
    if (nLang >= LANGUAGE_JAPANESE) return;
    G_TRUETYPE_vSelectFontSet(g_eFontSet[nLang] == FONT_SET_2 ? 1 : 0);
}

void LANGUAGE_vResetLanguage(void)
{
    U32 u32Lang = s_u32LanguageSet() == LANGUAGE_SET_ASIAN ? LANGUAGE_ENGLISH_UNICODE : LANGUAGE_ENGLISH;
    (void)H_DATABASE_bUpdateValueU32(ID_SLNG, u32Lang, P_NORMAL);
    // Must follow the update: the message carries only the id, and the NVRAM task fetches the
    // value from the database when it handles the request.
    s_vWriteToNvr(ID_SLNG);
}

void LANGUAGE_vCheckLanguage(void)
{
    U32 u32Set = 0;
    if (!H_DATABASE_bFetchU32(ID_SLNS, &u32Set, nullptr, nullptr) || u32Set > LANGUAGE_SET_ASIAN)
    {
        s_vWriteToNvr(ID_SLNS);
        u32Set = LANGUAGE_SET_INTERNATIONAL;
    }
    U32 u32Lang = 0;
    if (!H_DATABASE_bFetchU32(ID_SLNG, &u32Lang, nullptr, nullptr))
    {
        LANGUAGE_vResetLanguage();
        return;
    }
    BOOLEAN bKeep;
    // Each case accepts only the numbers its menu can select. On an international model with set 0
    // a stored 26 is reset to 0; with set 1 a stored 0 is reset to 26.
    if (MODEL_bDomesticModel())
        bKeep = u32Lang == LANGUAGE_ENGLISH;
    else if (u32Set == LANGUAGE_SET_INTERNATIONAL)
        bKeep = u32Lang <= LANGUAGE_TURKISH;
    else
        bKeep = u32Lang >= LANGUAGE_JAPANESE && u32Lang <= LANGUAGE_ENGLISH_UNICODE;
    if (!bKeep) LANGUAGE_vResetLanguage();
}
