// Text resources and the port-services directory of a chart.
//
// Language directory (type 5) body: 7-byte entries to its end: letters (2), unicode flag (1),
// address of the language's first text record (4).
// Text records (type 48) of a language follow one another up to a type-0 record; other
// types between them are passed over. Body: smallest id (2), largest id (2), then blocks to
// the end: id (2), length in bytes (2), the text (no terminator; 16-bit little-endian units
// in a unicode language). Ids rise within a record and from record to record.
// Port-services directory (type 6) body: 32-bit addresses to its end.
#include "zuriderev/zr_io.h"
#include "zuriderev/gp2chart.h"
#include <cstring>

namespace
{
constexpr SINT LANGUAGE_DIRECTORY = 5;
constexpr SINT PORT_SERVICES_DIRECTORY = 6;
constexpr SINT TEXT_RECORD = 48;
constexpr U16 LAST_RESERVED_ID = 8;
constexpr U32 NONE = 0xFFFFFFFFu;

struct TEXT_OUT
{
    char* pcOut;
    U16* pusLength; // in: room, out: bytes written
};

// Copies the text of `length` bytes at the cursor.
void prvCopy(CHARTCONTEXT2* pChart, U32 length, bool bUnicode, const TEXT_OUT& out)
{
    U32 m = length < *out.pusLength ? length : *out.pusLength;
    if (bUnicode) m &= ~1u; // whole 16-bit units only
    ch2_ReadBlock(reinterpret_cast<U8*>(out.pcOut), (SINT)m, pChart);
    *out.pusLength = (U16)m;
}

// Reads the blocks from the cursor up to end for id n: true once copied.
bool prvScanBlocks(CHARTCONTEXT2* pChart, U32 end, U16 n, bool bUnicode, const TEXT_OUT& out)
{
    while (pChart->Address < end)
    {
        const U16 id = (U16)ch2_ReadWord(pChart);
        const U32 len = (U32)ch2_ReadWord(pChart);
        if (id > n) return false;
        if (id == n)
        {
            prvCopy(pChart, len, bUnicode, out);
            return true;
        }
        pChart->Address += len;
    }
    return false;
}

// Walks the text records from address to a type-0 record for id n.
bool prvSearchFrom(SINT iChartId, U32 address, U16 n, bool bUnicode, const TEXT_OUT& out)
{
    RECORDCONTEXT2 rec;
    SetRecordContext(&rec, iChartId, address);
    const U32 limit = ch2_u32WalkLimit(iChartId);
    for (U32 step = 0;; ++step)
    {
        if (step > limit) zr_FailRead();
        const SINT type = GetRecordTypeAndLength(&rec);
        if (type == 0) return false;
        if (type == TEXT_RECORD)
        {
            const U16 lo = (U16)ch2_ReadWord(&rec.sChartContext);
            const U16 hi = (U16)ch2_ReadWord(&rec.sChartContext);
            if (lo <= n && n <= hi)
                return prvScanBlocks(&rec.sChartContext, rec.ulNextRecordAddress, n, bUnicode, out);
        }
        NextRecord(&rec);
    }
}

bool prvUnicode(const RESOURCECONTEXT2* pRes, int language)
{
    return pRes->sLanguageDirectory.sLanglist[language].ucUnicodeIndicator == 1;
}

// Both port-services calls check the chart before and after they read.
ERRORCODE prvPresence(SINT iChartId, ERRORCODE st)
{
    return ch2_ChartPresence(iChartId) == CH2_WARN_CHART_NOT_PRESENT ? CH2_WARN_CHART_NOT_PRESENT : st;
}
} // namespace

ERRORCODE ch2_LoadLanguageDirectory(SINT iChartId, RESOURCECONTEXT2* pRes, SINT* piCount)
{
    *piCount = 0;
    ERRORCODE st = ch2_ChartPresence(iChartId);
    if (st != CH2_SUCCESS) return st;
    RECORDCONTEXT2 rec;
    SetRecordContext(&rec, iChartId, 0);
    if (FindRecord(&rec, LANGUAGE_DIRECTORY) != LANGUAGE_DIRECTORY) return CH2_ERR_NO_LANGUAGE_DIRECTORY;
    LANGUAGEDIRECTORY2& dir = pRes->sLanguageDirectory;
    int n = 0;
    do
    {
        LANGUAGEDIRECTORYITEM2& item = dir.sLanglist[n];
        item.cLanguage[0] = (char)ch2_ReadByte(&rec.sChartContext);
        item.cLanguage[1] = (char)ch2_ReadByte(&rec.sChartContext);
        item.ucUnicodeIndicator = (U8)ch2_ReadByte(&rec.sChartContext);
        item.ulAddressOfTheResourceTable = ch2_ReadLong(&rec.sChartContext);
        ++n;
    } while (NotEndOfRecord(&rec) && n < CH2_MAX_LANGUAGES); // the list holds 10
    dir.iNumOfLanguages = n;
    *piCount = n;
    return prvPresence(iChartId, CH2_SUCCESS);
}

ERRORCODE ch2_SetLanguage(const char* pcLetters, RESOURCECONTEXT2* pRes)
{
    const LANGUAGEDIRECTORY2& dir = pRes->sLanguageDirectory;
    int i = 0;
    do
    {
        if (dir.sLanglist[i].cLanguage[0] == pcLetters[0] && dir.sLanglist[i].cLanguage[1] == pcLetters[1])
        {
            pRes->usCurrentlySelectedLanguage = (U16)i;
            return CH2_SUCCESS;
        }
    } while (++i < dir.iNumOfLanguages && i < CH2_MAX_LANGUAGES);
    return CH2_WARN_NO_LANGUAGE;
}

ERRORCODE ch2_GetLanguage(char* pcLetters, const RESOURCECONTEXT2* pRes)
{
    const U16 i = pRes->usCurrentlySelectedLanguage;
    pcLetters[0] = i < CH2_MAX_LANGUAGES ? pRes->sLanguageDirectory.sLanglist[i].cLanguage[0] : 0;
    pcLetters[1] = i < CH2_MAX_LANGUAGES ? pRes->sLanguageDirectory.sLanglist[i].cLanguage[1] : 0;
    return CH2_SUCCESS;
}

ERRORCODE ch2_LoadTextResourceTable(RESOURCECONTEXT2* pRes)
{
    const U16 lang = pRes->usCurrentlySelectedLanguage;
    if (lang >= pRes->sLanguageDirectory.iNumOfLanguages || lang >= CH2_MAX_LANGUAGES)
        return CH2_ERR_LANGUAGE_INDEX;
    RESOURCETABLE2& t = pRes->sTextResourceTable;
    t.iNumOfEntries = 0;
    RECORDCONTEXT2 rec;
    SetRecordContext(&rec, pRes->iChartDeviceId,
                     pRes->sLanguageDirectory.sLanglist[lang].ulAddressOfTheResourceTable);
    const U32 limit = ch2_u32WalkLimit(pRes->iChartDeviceId);
    for (U32 step = 0;; ++step)
    {
        if (step > limit) zr_FailRead();
        const U32 at = rec.sChartContext.Address;
        const SINT type = GetRecordTypeAndLength(&rec);
        if (type == 0) break;
        if (type == TEXT_RECORD)
        {
            if (t.iNumOfEntries == CH2_MAX_TEXT_RECORDS)
            {
                // The searches past the table start with this record: its texts are found too.
                t.ulAddressOfFirstRecordOutsideTable = at;
                return CH2_WARN_TEXT_TABLE_FULL;
            }
            const int i = t.iNumOfEntries++;
            t.usMinId[i] = (U16)ch2_ReadWord(&rec.sChartContext);
            t.usMaxId[i] = (U16)ch2_ReadWord(&rec.sChartContext);
            t.ulStartAddress[i] = rec.sChartContext.Address;
            t.ulEndAddress[i] = rec.ulNextRecordAddress;
        }
        NextRecord(&rec);
    }
    t.ulAddressOfFirstRecordOutsideTable = rec.ulNextRecordAddress;
    return CH2_SUCCESS;
}

ERRORCODE ch2_GetResourceText(U16 usId, const RESOURCECONTEXT2* pRes, char* pcOut, U16* pusLength)
{
    if (usId <= LAST_RESERVED_ID)
    {
        if (*pusLength > 0) pcOut[0] = '\0';
        *pusLength = 0;
        return CH2_WARN_TEXT_RESERVED;
    }
    const TEXT_OUT out = {pcOut, pusLength};
    const SINT chart = pRes->iChartDeviceId;
    const U16 lang =
        pRes->usCurrentlySelectedLanguage < CH2_MAX_LANGUAGES ? pRes->usCurrentlySelectedLanguage : 0;
    const bool bUnicode = prvUnicode(pRes, lang);
    const RESOURCETABLE2& t = pRes->sTextResourceTable;
    bool bFound = false;
    if (t.iNumOfEntries <= 0)
        bFound = prvSearchFrom(chart, pRes->sLanguageDirectory.sLanglist[lang].ulAddressOfTheResourceTable,
                               usId, bUnicode, out);
    else if (usId > t.usMaxId[t.iNumOfEntries - 1])
    {
        // Only a table cut short has records of this language behind it; past the end of an
        // uncut one lie other languages' texts.
        if (t.iNumOfEntries >= CH2_MAX_TEXT_RECORDS)
            bFound = prvSearchFrom(chart, t.ulAddressOfFirstRecordOutsideTable, usId, bUnicode, out);
    }
    else
    {
        int lo = 0, hi = t.iNumOfEntries - 1;
        while (lo <= hi)
        {
            const int mid = (lo + hi) / 2;
            if (usId < t.usMinId[mid])
                hi = mid - 1;
            else if (usId > t.usMaxId[mid])
                lo = mid + 1;
            else
            {
                CHARTCONTEXT2 c = {chart, t.ulStartAddress[mid], 0};
                bFound = prvScanBlocks(&c, t.ulEndAddress[mid], usId, bUnicode, out);
                break;
            }
        }
    }
    if (!bFound && lang != 0)
        bFound = prvSearchFrom(chart, pRes->sLanguageDirectory.sLanglist[0].ulAddressOfTheResourceTable, usId,
                               prvUnicode(pRes, 0), out);
    return bFound ? CH2_SUCCESS : CH2_WARN_TEXT_MISSING;
}

ERRORCODE ch2_LoadBluePagesDirectory(SINT iChartId, BLUEPAGESCONTEXT2* pBp)
{
    pBp->iChartId = -1;
    pBp->ulBeginAddress = pBp->ulEndAddress = pBp->ulNextAddress = NONE;
    ERRORCODE st = ch2_ChartPresence(iChartId);
    if (st != CH2_SUCCESS) return st;
    RECORDCONTEXT2 rec;
    SetRecordContext(&rec, iChartId, 0);
    if (FindRecord(&rec, PORT_SERVICES_DIRECTORY) != PORT_SERVICES_DIRECTORY)
        return prvPresence(iChartId, CH2_WARN_NO_PORT_SERVICES);
    pBp->iChartId = iChartId;
    pBp->ulBeginAddress = rec.ulRecordAddress;
    pBp->ulEndAddress = rec.ulNextRecordAddress;
    return prvPresence(iChartId, CH2_SUCCESS);
}

ERRORCODE ch2_GetBluePagesAddress(BLUEPAGESCONTEXT2* pBp, U32* pulAddress, SINT first)
{
    if (pBp->iChartId < 0) return CH2_WARN_NO_PORT_SERVICES;
    ERRORCODE st = ch2_ChartPresence(pBp->iChartId);
    if (st != CH2_SUCCESS) return st;
    if (first == 1) pBp->ulNextAddress = pBp->ulBeginAddress;
    // A trailing piece shorter than an address is no entry.
    if (pBp->ulNextAddress >= pBp->ulEndAddress || pBp->ulEndAddress - pBp->ulNextAddress < 4)
        return prvPresence(pBp->iChartId, CH2_WARN_PORT_SERVICES_END);
    CHARTCONTEXT2 c = {pBp->iChartId, pBp->ulNextAddress, 0};
    *pulAddress = ch2_ReadLong(&c);
    pBp->ulNextAddress += 4;
    return prvPresence(pBp->iChartId, CH2_SUCCESS);
}
