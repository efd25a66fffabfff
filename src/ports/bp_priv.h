// What only the port-services files share: the byte reads, the presence bracket, the site
// record and port-header checks, and the filter tests.
#pragma once
#include "ports/gp_bluep.h"
#include "zuriderev/gp2readb.h"

namespace bp
{
constexpr U32 HEADER = 12; // table header bytes; record 1 begins here

// Table types of the directory.
enum : S32
{
    T_LANGUAGE = 2,
    T_TOKEN = 3,
    T_GRAPHIC_MODE = 4,
    T_ICON_DATA = 5,
    T_GROUP = 6,
    T_ITEM = 7,
    T_GEO_INDEX = 8,
    T_NAME_INDEX = 9,
    T_SITE = 10,
    T_ITEM_MAP = 11,
    T_COMMON = 12,
    T_TIDE = 13,
    T_CURRENT = 14,
    T_XF2 = 15,
    T_FILE_NAMES = 16,
    T_FIELDS = 17,
};

inline U32 u8(S32 chart, U32 at)
{
    CHART_CONTEXT c = {chart, at};
    return (U32)ch_ReadByte(&c);
}
inline U32 u16(S32 chart, U32 at)
{
    CHART_CONTEXT c = {chart, at};
    return (U32)ch_ReadWord(&c);
}
inline U32 u32(S32 chart, U32 at)
{
    CHART_CONTEXT c = {chart, at};
    return ch_GetChUDblWord(&c);
}
inline S32 s32(S32 chart, U32 at)
{
    CHART_CONTEXT c = {chart, at};
    return ch_GetChSDblWord(&c);
}

inline bool present(const INFOTABLE& t)
{
    return t.BeginOfTabAddr != 0;
}
// Address of record k (1-based) of a table.
inline U32 record(const INFOTABLE& t, S32 k)
{
    return t.BeginOfTabAddr + HEADER + (U32)(k - 1) * (U32)t.recordsize;
}
// True when [at, at + n) lies inside the table's bytes.
inline bool inside(const INFOTABLE& t, U32 at, U32 n)
{
    return at >= t.BeginOfTabAddr && at <= t.EndOfTabAddr && n <= t.EndOfTabAddr - at;
}

// One log line for bad card data.
void vBadData(const BPTABLE* pTable, const char* what, U32 value);

// Reads and checks the table header at begin: its length, record size and count must lie in
// the file. True and the entry filled; false (logged) with the entry untouched.
bool bReadHeader(S32 chart, U32 begin, INFOTABLE* pEntry, U32* pType);

// Runs the query between two presence checks; a failing check's code replaces the result.
template <class F> ERRORCODE bracketed(BPTABLE* pTable, F fn)
{
    ERRORCODE st = bp_ChartPresence(pTable, pTable->ChartId);
    if (!BP_bSuccess(st)) return st;
    const ERRORCODE result = fn();
    st = bp_ChartPresence(pTable, pTable->ChartId);
    return BP_bSuccess(st) ? result : st;
}

// Site record address of a code (1 .. nrecords): BP_SUCCESS; BP_WARN_BAD_ID.
ERRORCODE eSiteRecord(const BPTABLE* pTable, S32 code, U32* pAddress);
// Site code of a site position read from an index: BP_SUCCESS; BP_ERR_PAST_END (logged).
ERRORCODE eCodeOfPosition(const BPTABLE* pTable, U32 position, S32* pCode);
// The code and kind of the site at a site position read from an index.
ERRORCODE eSiteAt(const BPTABLE* pTable, U32 position, S32* pCode, SITE_QUALIFIER* pKind);
// The kind and the service list of a site record.
ERRORCODE eSiteServices(const BPTABLE* pTable, U32 siteRecord, SITE_QUALIFIER* pKind, U32* pHeader,
                        U32* pServices);
// The port header of a site record: its address and service count, the service list checked
// against the site table. BP_SUCCESS; BP_ERR_PAST_END.
ERRORCODE ePortHeader(const BPTABLE* pTable, U32 siteRecord, U32* pHeader, U32* pServices);
// The flag word and kind of the site at a site record.
ERRORCODE eKindAt(const BPTABLE* pTable, U32 siteRecord, SITE_QUALIFIER* pKind, U16* pFlags = nullptr);
inline bool kindPasses(const BPTABLE* pTable, SITE_QUALIFIER kind)
{
    return pTable->SiteQual == GENERIC_SITE || pTable->SiteQual == kind;
}
// Both filters for name-index record j: passes, or an error.
ERRORCODE eNameRecordPasses(BPTABLE* pTable, S32 j, bool* pPasses, S32* pCode);
// The service test on a site record (kind 1 item, others group).
ERRORCODE eOffersService(BPTABLE* pTable, U32 siteRecord, S32 kind, S32 id, S32* pFound);
// Copies a zero-ended text at addr, stopping at the table's end: at most size - 1 bytes,
// then a zero. BP_SUCCESS; BP_ERR_PAST_END when the table ended first.
ERRORCODE eCopyText(S32 chart, const INFOTABLE& t, U32 addr, char* buffer, S32 size);
// The text of a token code in the current token table (BP_WARN_BAD_ID outside it).
ERRORCODE eTokenText(BPTABLE* pTable, U16 token, char* buffer, S32 size);
} // namespace bp
