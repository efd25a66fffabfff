// Object descriptions: the module state and its lock, language selection, the reset of an
// object list, the sentence of a description and the lines of a detailed listing.
#include "ports/xp_priv.h"
#include <algorithm>
#include <cstring>
#include <mutex>

namespace
{
// Recursive because locked functions call each other, as xp_Init does xp_SetLanguage, and because
// a caller may already hold it through xp_Lock.
std::recursive_mutex s_mutex;

// Releases the mutex on every way out of a scope, early returns and exceptions included.
struct Locked
{
    Locked() { s_mutex.lock(); }
    ~Locked() { s_mutex.unlock(); }
};
} // namespace

namespace xp
{
// Built on first use with the English tables and the ch2 readers, so these are in place even
// before xp_Init. The reference is to shared data; hold the lock while using it.
State& state(void)
{
    static State s_state = []
    {
        State s;
        const Language& l = language(XP_LANGUAGE_ENGLISH);
        s.words = l.words;
        s.attributes = l.attributes;
        s.systemTexts = l.systemTexts;
        s.phrases = l.phrases;
        s.getAttribute = ch2_GetAttribute;
        s.getResourceText = ch2_GetResourceText;
        return s;
    }();
    return s_state;
}
} // namespace xp

// Lets a caller keep the state unchanged over several calls. Each call needs its own xp_Unlock on
// the same thread.
void xp_Lock(void)
{
    s_mutex.lock();
}

void xp_Unlock(void)
{
    s_mutex.unlock();
}

// A null argument puts the ch2 reader back, so the stored pointers can be called without a test.
void xp_SetChartReader(XP_GET_ATTRIBUTE getAttribute, XP_GET_RESOURCE_TEXT getResourceText)
{
    Locked lock;
    xp::state().getAttribute = getAttribute ? getAttribute : ch2_GetAttribute;
    xp::state().getResourceText = getResourceText ? getResourceText : ch2_GetResourceText;
}

// Switches words, attributes, system texts and phrases together, since the phrase templates refer
// to words by number. Tables set one by one through the xp_SetLng functions are replaced, so those
// calls must come after this one or xp_Init.
ERRORCODE xp_SetLanguage(SINT language)
{
    Locked lock;
    const xp::Language& l = xp::language(language);
    xp::State& s = xp::state();
    s.words = l.words;
    s.attributes = l.attributes;
    s.systemTexts = l.systemTexts;
    s.phrases = l.phrases;
    return XP_SUCCESS;
}

// Only the pointers to the three resource contexts are stored, so the contexts must outlive their
// use here. The chart readers are left as they were.
ERRORCODE xp_Init(SINT language, RESOURCECONTEXT2* pChart, RESOURCECONTEXT2* pPortServices,
                  RESOURCECONTEXT2* pPanoramicPhotos, PL_DEPTHUNIT depthUnit)
{
    Locked lock;
    xp::State& s = xp::state();
    s.chart = pChart;
    s.portServices = pPortServices;
    s.panoramicPhotos = pPanoramicPhotos;
    s.depthUnit = depthUnit;
    return xp_SetLanguage(language);
}

// Keeps the pointer, not a copy, and leaves the phrase templates alone: the new table must number
// its words, from 1, as the current language does.
ERRORCODE xp_SetLngTable(const char* const* table)
{
    Locked lock;
    xp::state().words = table;
    return XP_SUCCESS;
}

ERRORCODE xp_SetLngAttributeTable(const char* const* table)
{
    Locked lock;
    xp::state().attributes = table;
    return XP_SUCCESS;
}

ERRORCODE xp_SetLngSystemTextResourcesTable(const char* const* table)
{
    Locked lock;
    xp::state().systemTexts = table;
    return XP_SUCCESS;
}

// Resets counts and leading characters but leaves the old entries in place, so iMaxLines is what
// tells which entries are valid. It also clears the module's objectType, which is not part of
// pCtx.
ERRORCODE xp_reset_objectinfo_list(XP_OBJSLIST_CONTEXT* pCtx)
{
    Locked lock;
    XP_OBJSLIST_INFO& o = pCtx->sObjsInfo;
    o.iMaxLines = 0;
    o.iMaxLength = 0;
    for (SINT i = 0; i < XP_MAX_DESCRIPTIONS; ++i)
    {
        o.sObjDescr[i].iMaxLines = 0;
        o.sObjDescr[i].ucAbrChr[0] = 0;
        o.sObjDescr[i].sMasterRelationInfo = XP_MASTER_RELATION_INFO{};
        o.sPointLayerData[i].isValidGroup = 1;
        o.sPointLayerData[i].ucNoOfObjectsInGroup = 0;
    }
    xp::state().objectType = 0;
    return XP_SUCCESS;
}

// The text buffer needs XP_TEXT_SIZE bytes. On an error the text is left unformatted and
// *pAbbreviated is not written; pAbbreviated may be null.
ERRORCODE xp_GetNaturalLanguageString(XP_OBJ_DESCR* pDescr, char* text, BOOL* pAbbreviated)
{
    Locked lock;
    text[0] = '\0';
    const ERRORCODE st = pDescr->sMasterRelationInfo.isMaster
                             ? xp_GetNaturalLanguageString_MasterSlaveObject(pDescr, text)
                             : xp_GetNaturalLanguageString_SingleObject(pDescr, text);
    if (GP_bIsError(st)) return st;
    xp_FormatTextString(text);
    if (pAbbreviated) *pAbbreviated = 0;
    return st;
}

ERRORCODE xp_GetDetailedLanguageStrings(XP_OBJ_DESCR* pDescr, SINT index, SINT listIndex, char* text)
{
    Locked lock;
    text[0] = '\0';
    // An index outside the entries gives an empty text and success, not an error.
    if (index < 0 || index >= std::min(pDescr->iMaxLines, XP_MAX_ENTRIES)) return XP_SUCCESS;
    // The kind is in the low four bits; the upper ones are ignored here, so 0x12 counts as kind 2.
    const U8 kind = pDescr->ucObjType[index] & 0x0F;
    const U16 code = pDescr->uiObjCode[index];
    // Entry 0 holds the class of the first object, whichever line is asked for.
    const SINT cls = pDescr->uiObjCode[0];
    if (kind == XP_ENTRY_OBJECT)
        return xp_FormatLineString(nullptr, xp_ch2_GetS57CodeTextShortDescription(code), 0, text,
                                   XP_TEXT_SIZE);
    const char* label = cls == xp::C_PSGIIO ? nullptr : xp_GetExtendS57AttributeEncodingText(code);
    const char* notAvailable = xp_GetLangSystemTextResourcesString(2);
    // These entries are answered before unObjValue is read, as they have no value to show.
    if (kind == XP_ENTRY_NOT_AVAILABLE || kind == XP_ENTRY_UNKNOWN)
        return xp_FormatLineString(label,
                                   xp_ch2_GetResourceTextSystem(kind == XP_ENTRY_NOT_AVAILABLE ? 1 : 2), 1,
                                   text, XP_TEXT_SIZE);
    const XP_OBJECT_VALUE& v = pDescr->unObjValue[index];
    std::string value;
    // The storage type of the attribute code, not the type stored with the value, decides which
    // union member is read.
    switch (ch2_GetAttributeStorageType(code))
    {
    case 'A':
    case 'S':
    {
        // The stored count is limited to the array, and strnlen also stops at an earlier
        // terminator: a count of 10 over "ABC" gives three characters.
        const SINT n = std::clamp(v.unAttributeValue.sString.iNoOfCharsInString, 0, XP_MAX_VALUES);
        value.assign(v.unAttributeValue.sString.cString,
                     strnlen(v.unAttributeValue.sString.cString, (size_t)n));
        break;
    }
    case 'B':
    case 'T':
    {
        char buf[XP_TEXT_SIZE];
        xp_GetResourceText(cls, v.unAttributeValue.ulUnsignedInteger, buf);
        value = buf;
        break;
    }
    case 'E':
    {
        const char* t = xp_ch2_GetAttributeEnumText(code, v.unAttributeValue.ucEnum);
        value = t ? t : notAvailable;
        break;
    }
    case 'L':
    {
        // A list index outside the list (the dialog passes -99 for none) has no value text.
        const SINT n = std::clamp(v.unAttributeValue.sList.iNoInList, 0, XP_MAX_VALUES);
        // One call writes one list value: with two values, listIndex 0 and 1 give their texts and
        // 2 gives the not-available text.
        const char* t =
            listIndex >= 0 && listIndex < n
                ? xp_ch2_GetAttributeEnumText(code, v.unAttributeValue.sList.ucAttributeListValue[listIndex])
                : nullptr;
        value = t ? t : notAvailable;
        break;
    }
    case 'G':
        value = xp_GetLangSystemTextResourcesString(3);
        break;
    case 'H':
    case 'J':
    case 'K':
    case 'M':
    {
        char number[64], unit[16];
        xp_ConvertUnits(pDescr, index, number, unit);
        value = std::string(number) + " " + unit;
        break;
    }
    case 'I':
    case 'N':
    case 'O':
    case 'P':
    {
        char buf[XP_TEXT_SIZE];
        // Works on a copy so that the caller's description keeps its type. Types 5 and 6 pass as
        // they are; another type, such as 3, becomes 5.
        XP_OBJECT_VALUE integer = v;
        if (integer.ucAttributeType != 5 && integer.ucAttributeType != 6) integer.ucAttributeType = 5;
        xp_getstring_from_attrib_value(xp::C_PSGIIO, code, &integer, buf);
        value = buf;
        break;
    }
    default:
        value = notAvailable;
        break;
    }
    return xp_FormatLineString(label, value.c_str(), 1, text, XP_TEXT_SIZE);
}
