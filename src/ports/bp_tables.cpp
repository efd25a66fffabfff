// Port services: the table of tables (reset, presence, the directory walk), languages and
// graphic modes, and the checks every part of the module shares.
#include "chart/u_chart_cache.h"
#include "lsvc/l_utils.h"
#include "ports/bp_priv.h"
#include <cstring>

namespace
{
constexpr U32 FORMAT_MARK = 0x081273ABu;
// Serves both as the smallest acceptable file size and as the value expected in the first 16-bit
// word. Since 58 = 54 + 4, a file that passes the size check holds the whole base value at 54.
constexpr U32 FORMAT1_HEADER = 58;

// Directory base of the table's data (before a format-3 prefix).
ERRORCODE prvBase(const BPTABLE* pTable, S32 chart, U32* pBase)
{
    if (pTable->ucChartFormat == 1)
    {
        if (U_CHART_CACHE_u32GetFileSize(chart) < FORMAT1_HEADER) return BP_WARN_BAD_HEADER;
        const U32 base = bp::u32(chart, 54);
        if (bp::u16(chart, 0) != FORMAT1_HEADER || base < FORMAT1_HEADER) return BP_WARN_BAD_HEADER;
        *pBase = base;
        return BP_SUCCESS;
    }
    U32 base = pTable->ulBPTableAddress;
    if (pTable->sAddressBlock.ulEBSA != pTable->sAddressBlock.ulEBEA)
    {
        // The block length is a 16-bit word at address 0, so two bytes must exist before it is
        // read.
        if (U_CHART_CACHE_u32GetFileSize(chart) < 2) return BP_WARN_NOT_PRESENT;
        // The block shifts the data by its length word plus its bytes: with address 0 and a length
        // of 30, the base is 32.
        base += 2 + bp::u16(chart, 0);
    }
    *pBase = base;
    return BP_SUCCESS;
}

// Where the directory proper starts: after a format-3 prefix whose mark matches.
U32 prvDirectory(const BPTABLE* pTable, S32 chart, U32 base)
{
    // Six bytes are needed at the base: the 16-bit prefix length and the 32-bit mark.
    if (pTable->ucChartFormat != 3 || U_CHART_CACHE_u32GetFileSize(chart) < base + 6) return base;
    const U32 prefix = bp::u16(chart, base);
    // The prefix moves only the directory; table offsets still count from the base. With base 32
    // and prefix 16 the directory is at 48, while an entry of 100 means a table at 132.
    return bp::u32(chart, base + 2) == FORMAT_MARK ? base + prefix : base;
}

// Number of directory entries, or 0 (logged) when the offsets do not lie in the file.
U32 prvEntries(const BPTABLE* pTable, S32 chart, U32 dir)
{
    const U32 size = U_CHART_CACHE_u32GetFileSize(chart);
    // The size is tested first because size - 12 is unsigned and would wrap for a shorter file.
    if (size < 12 || dir > size - 12) return 0;
    const U32 n = bp::u16(chart, dir + 10);
    // Summed in 64 bits so that a large dir cannot wrap past the test. With dir 100 and 14 entries
    // the file needs 100 + 12 + 56 = 168 bytes.
    if ((U64)dir + 12 + 4ull * n > size)
    {
        bp::vBadData(pTable, "directory entries past the file", n);
        return 0;
    }
    return n;
}

// Returns null for types without a slot of their own. Token and icon-data tables are among them:
// prvSelect fills their slots once a language or mode is chosen.
INFOTABLE* prvEntryOfType(BPTABLE* pTable, U32 type)
{
    switch (type)
    {
    case bp::T_LANGUAGE:
        return &pTable->LangTab;
    case bp::T_GRAPHIC_MODE:
        return &pTable->IconTab;
    case bp::T_GROUP:
        return &pTable->GroupTab;
    case bp::T_ITEM:
        return &pTable->ItemTab;
    case bp::T_GEO_INDEX:
        return &pTable->GeoIndTab;
    case bp::T_NAME_INDEX:
        return &pTable->NameIndTab;
    case bp::T_SITE:
        return &pTable->SiteDataTab;
    case bp::T_ITEM_MAP:
        return &pTable->ItemToTableTab;
    case bp::T_COMMON:
        return &pTable->CommonDataTab;
    case bp::T_TIDE:
        return &pTable->TideStationDataTab;
    case bp::T_CURRENT:
        return &pTable->CurrentStationDataTab;
    case bp::T_XF2:
        return &pTable->Bp2Xf2DataTab;
    case bp::T_FILE_NAMES:
        return &pTable->ExternalFileNameDataTab;
    case bp::T_FIELDS:
        return &pTable->FieldDescriptiveTab;
    default:
        return nullptr;
    }
}

// The language or graphic-mode selection: the first record with the code names a table
// (offset from the directory base at +2) that replaces *pCurrent.
ERRORCODE prvSelect(BPTABLE* pTable, const INFOTABLE& list, S32 code, INFOTABLE* pCurrent, ERRORCODE notFound)
{
    if (!bp::present(list)) return BP_ERR_NO_TABLE;
    const S32 chart = pTable->ChartId;
    for (S32 k = 1; k <= list.nrecords; ++k)
    {
        const U32 at = bp::record(list, k);
        if ((S32)bp::u16(chart, at) != code) continue;
        INFOTABLE t = {};
        U32 type = 0;
        // The offset counts from the directory base, so bp_ReadBPTableAddr must have run. The
        // header goes into a local first, which keeps the current selection when it is refused.
        if (!bp::bReadHeader(chart, pTable->BPDirTab.BeginOfTabAddr + bp::u32(chart, at + 2), &t, &type))
            return BP_ERR_OUTSIDE_TABLE;
        *pCurrent = t;
        return BP_SUCCESS;
    }
    return notFound;
}
} // namespace

namespace bp
{
// Smallest record that holds the fields read from it.
static U32 prvMinRecord(U32 type)
{
    // Each minimum is the end of the last field read: a graphic mode has a 16-bit code and a
    // 32-bit offset at 2, hence 6. Types in the default case get no minimum.
    switch (type)
    {
    case T_LANGUAGE:
        return 8;
    case T_TOKEN:
        return 2;
    case T_GRAPHIC_MODE:
        return 6;
    case T_ICON_DATA:
        return 2;
    case T_GROUP:
    case T_ITEM:
        return 6;
    case T_GEO_INDEX:
    case T_NAME_INDEX:
    case T_SITE:
        return 12;
    default:
        return 0;
    }
}

// Only logs; the caller chooses the status. A null table is accepted and shows as chart -1.
void vBadData(const BPTABLE* pTable, const char* what, U32 value)
{
    log_me("ports: chart %d: bad port-services data: %s (%u)", pTable ? (int)pTable->ChartId : -1, what,
           (unsigned)value);
}

bool bReadHeader(S32 chart, U32 begin, INFOTABLE* pEntry, U32* pType)
{
    const U32 size = U_CHART_CACHE_u32GetFileSize(chart);
    // Address 0 marks an absent table, so it is refused as a header position.
    if (begin == 0 || size < HEADER || begin > size - HEADER)
    {
        log_me("ports: chart %d: table header at %u outside the file", (int)chart, (unsigned)begin);
        return false;
    }
    const U32 length = u32(chart, begin);
    const U32 type = u16(chart, begin + 4);
    const U32 recordSize = u16(chart, begin + 8);
    const U32 records = u16(chart, begin + 10);
    // The order matters: length is known to cover the header before the header is subtracted from
    // it. With a 12-byte header, 100 records of 12 bytes need a length of at least 1212. An empty
    // table may have any record size.
    if (length < HEADER || length > size - begin || (U64)records * recordSize > length - HEADER ||
        (records > 0 && recordSize < prvMinRecord(type)))
    {
        log_me("ports: chart %d: table of type %u at %u runs past its length or the file", (int)chart,
               (unsigned)type, (unsigned)begin);
        return false;
    }
    // The outputs are written only after every check has passed, so a refused header leaves them
    // untouched.
    pEntry->BeginOfTabAddr = begin;
    pEntry->EndOfTabAddr = begin + length;
    pEntry->nrecords = (S32)records;
    pEntry->recordsize = (S32)recordSize;
    *pType = type;
    return true;
}

ERRORCODE eCopyText(S32 chart, const INFOTABLE& t, U32 addr, char* buffer, S32 size)
{
    if (size <= 0) return BP_SUCCESS;
    ERRORCODE st = BP_SUCCESS;
    for (S32 i = 0; i < size; ++i)
    {
        // Checked per byte, because a text has no stored length. One that reaches the table's end
        // is closed there and reported, with the characters read so far kept.
        if (!inside(t, addr + (U32)i, 1))
        {
            buffer[i] = '\0';
            st = BP_ERR_PAST_END;
            break;
        }
        buffer[i] = (char)u8(chart, addr + (U32)i);
        if (buffer[i] == '\0') break;
    }
    // Cuts a text that fills the buffer: "PORT" with size 4 becomes "POR", still with success.
    // This byte is written for short texts too, so all size bytes must be writable.
    buffer[size - 1] = '\0';
    return st;
}
} // namespace bp

ERRORCODE bp_ResetBPTable(BPTABLE* pTable)
{
    pTable->ChartId = -1;
    pTable->SiteQual = VOID_QUALIFIER;
    pTable->SiteType = ALL_SITES;
    pTable->WalkNameInd = WALKINFOTABLE{};
    // Steps through the members as if they were an array, so it depends on their declaration order
    // in BPTABLE. A member of another type placed between these two would be overwritten.
    for (INFOTABLE* p = &pTable->BPDirTab; p <= &pTable->CommonDataTab; ++p)
        *p = INFOTABLE{};
    pTable->HarmonicInfoTable.LocalTimeOffset = 0;
    pTable->HarmonicInfoTable.MagneticVariation = 0.0;
    pTable->ucChartFormat = 2;
    pTable->ulBPTableAddress = 0;
    pTable->sAddressBlock = BP_ADDRESSBLOCK{0, 0};
    return BP_SUCCESS;
}

// Call it after bp_ResetBPTable, which puts back format 2 and address 0, and before
// bp_ReadBPTableAddr, which uses both to find the data.
ERRORCODE bp_SetBluePagesStatus(BPTABLE* pTable, U8 format, U32 address)
{
    pTable->ucChartFormat = format;
    pTable->ulBPTableAddress = address;
    return BP_SUCCESS;
}

U8 bp_GetChartFormat(const BPTABLE* pTable)
{
    return pTable->ucChartFormat;
}

ERRORCODE bp_ChartPresence(const BPTABLE* pTable, S32 chartId)
{
    // Format 3 is accepted without reading the file; its mark sits in the prefix, which
    // prvDirectory examines.
    if (pTable->ucChartFormat == 3) return BP_SUCCESS;
    // A file that went away, or one too short for the mark, is not present.
    if (U_CHART_CACHE_u32GetFileSize(chartId) < 8) return BP_WARN_NOT_PRESENT;
    if (pTable->ucChartFormat == 1)
        return bp::u16(chartId, 4) == 0x9753 && bp::u16(chartId, 6) == 0x8642 ? BP_SUCCESS
                                                                              : BP_WARN_NOT_PRESENT;
    return bp::u32(chartId, 4) == FORMAT_MARK ? BP_SUCCESS : BP_WARN_NOT_PRESENT;
}

ERRORCODE bp_ReadBPTableAddr(BPTABLE* pTable, S32 chartId)
{
    ERRORCODE st = bp_ChartPresence(pTable, chartId);
    if (!BP_bSuccess(st)) return st;
    U32 base = 0;
    st = prvBase(pTable, chartId, &base);
    if (!BP_bSuccess(st)) return st;
    // Up to here the table is unchanged, so a missing chart or bad header leaves the earlier
    // contents in place.
    pTable->ChartId = chartId;
    pTable->SiteQual = PORT;
    pTable->WalkNameInd = WALKINFOTABLE{};
    pTable->BPDirTab.BeginOfTabAddr = base;
    // A zero begin marks a table as absent. The range includes TokenTab and IconDataTab, so
    // language and graphic mode must be chosen again after each read.
    for (INFOTABLE* p = &pTable->LangTab; p <= &pTable->CurrentStationDataTab; ++p)
        p->BeginOfTabAddr = 0;
    const U32 dir = prvDirectory(pTable, chartId, base);
    const U32 n = prvEntries(pTable, chartId, dir);
    // Nine table types are mandatory, so eight entries can never be enough. This also catches the
    // 0 that prvEntries returns for bad offsets.
    if (n <= 8) return BP_ERR_DIRECTORY;
    U32 seen = 0; // bit t: a table of type t
    for (U32 i = 0; i < n; ++i)
    {
        INFOTABLE t = {};
        U32 type = 0;
        // A bad header is skipped rather than fatal; it causes an error only if a mandatory type
        // ends up unseen. When a type occurs twice, the later entry wins.
        if (!bp::bReadHeader(chartId, base + bp::u32(chartId, dir + 12 + 4 * i), &t, &type)) continue;
        if (type == bp::T_TOKEN || type == bp::T_ICON_DATA)
            seen |= 1u << type;
        else if (INFOTABLE* p = prvEntryOfType(pTable, type))
        {
            *p = t;
            seen |= 1u << type;
        }
    }
    constexpr U32 MANDATORY = 0x7FCu; // types 2 to 10
    st = (seen & MANDATORY) == MANDATORY ? BP_SUCCESS : BP_ERR_DIRECTORY;
    // Checked again because the card may have been pulled during the reads; its absence then
    // outranks the directory result.
    const ERRORCODE after = bp_ChartPresence(pTable, chartId);
    return BP_bSuccess(after) ? st : after;
}

// Works from the chartId argument and the format settings, not from the stored tables, so it does
// not need bp_ReadBPTableAddr first.
ERRORCODE bp_GetTableAddr(BPTABLE* pTable, S32 type, U32* pAddress, S32 chartId)
{
    *pAddress = 0;
    U32 base = 0;
    const ERRORCODE st = prvBase(pTable, chartId, &base);
    if (!BP_bSuccess(st)) return st;
    const U32 dir = prvDirectory(pTable, chartId, base);
    const U32 n = prvEntries(pTable, chartId, dir);
    const U32 size = U_CHART_CACHE_u32GetFileSize(chartId);
    for (U32 i = 0; i < n; ++i)
    {
        const U32 begin = base + bp::u32(chartId, dir + 12 + 4 * i);
        if (size < bp::HEADER || begin > size - bp::HEADER) continue;
        if ((S32)bp::u16(chartId, begin + 4) == type)
        {
            *pAddress = begin;
            return BP_SUCCESS;
        }
    }
    return BP_ERR_NO_TABLE;
}

ERRORCODE bp_SetLanguage(BPTABLE* pTable, S32 code)
{
    return prvSelect(pTable, pTable->LangTab, code, &pTable->TokenTab, BP_WARN_NO_LANGUAGE);
}

ERRORCODE bp_SetGrphMode(BPTABLE* pTable, S32 mode)
{
    return prvSelect(pTable, pTable->IconTab, mode, &pTable->IconDataTab, BP_WARN_NO_GRAPHIC_MODE);
}

ERRORCODE bp_GetSupportedLanguage(BPTABLE* pTable, S32* out, S32 max, S32 capacity)
{
    const INFOTABLE& t = pTable->LangTab;
    if (!bp::present(t)) return BP_ERR_NO_TABLE;
    if (capacity < 1) return BP_WARN_LIST_FULL;
    const S32 chart = pTable->ChartId;
    out[0] = 0;
    S32 used = 1;
    for (S32 k = 1; k <= t.nrecords; ++k)
    {
        // Tested only while a record remains, so a list that ends exactly at max still returns
        // success.
        if (out[0] >= max) return BP_WARN_LIST_FULL;
        const U32 at = bp::record(t, k);
        const U32 name = t.BeginOfTabAddr + bp::u16(chart, at + 6);
        // The code, the name's characters and its zero must all fit.
        S32 need = 1;
        // Measures the whole name before anything is written, so out never holds part of a
        // language.
        for (U32 p = name;; ++p, ++need)
        {
            if (!bp::inside(t, p, 1)) return BP_ERR_PAST_END;
            if (bp::u8(chart, p) == 0) break;
        }
        // One integer for the code plus need for the name: a first language named "EN" has need 3
        // and takes 1 + 1 + 3 = 5 integers in all.
        if (used + 1 + need > capacity) return BP_WARN_LIST_FULL;
        out[used++] = (S32)bp::u16(chart, at);
        for (U32 p = name;; ++p)
        {
            const S32 ch = (S32)bp::u8(chart, p);
            out[used++] = ch;
            if (ch == 0) break;
        }
        // Raised only once the entry is complete, so out[0] is right on every early return.
        ++out[0];
    }
    return BP_SUCCESS;
}

ERRORCODE bp_GetSupportedGrphMode(BPTABLE* pTable, S32* out, S32 max)
{
    const INFOTABLE& t = pTable->IconTab;
    if (!bp::present(t)) return BP_ERR_NO_TABLE;
    out[0] = 0;
    for (S32 k = 1; k <= t.nrecords; ++k)
    {
        if (out[0] >= max) return BP_WARN_LIST_FULL;
        // The count doubles as the write index: the first code goes to out[1], so out needs max +
        // 1 integers.
        out[++out[0]] = (S32)bp::u16(pTable->ChartId, bp::record(t, k));
    }
    return BP_SUCCESS;
}
