// Port services: sites (kind, name, position, main port), the kind and rank filters, and the
// name walk, a two-ended cursor over the name index that pages site codes in name order.
#include "ports/bp_priv.h"
#include <algorithm>
#include <climits>
#include <cmath>

namespace
{
// Kind k of the flag word (bits 5-11) and its qualifier.
struct KindRow
{
    // The seven bits after the shift, so the value lies between 0 and 127.
    U8 k;
    SITE_QUALIFIER kind;
};
// Values missing from this table have no qualifier, and bp_ConvertSiteQualifier answers them with
// BP_ERR_KIND.
constexpr KindRow KINDS[] = {
    {0, PORT},      {1, POINT_OF_INTEREST}, {2, TOWN},
    {9, LAKE_POND}, {17, TIDE_STATION},     {25, CURRENT_STATION},
    {33, HUT},      {41, STARTING_POINT},   {49, RESORT},
    {57, PARK},
};
static_assert(sizeof KINDS / sizeof KINDS[0] == 10, "ten site kinds");

// Bits 5 to 11 in place, that is 0x7F << 5, so bp_GetPortFlag can compare kinds without shifting.
constexpr U16 KIND_BITS = 0x0FE0;

bool prvHasSitesAndNames(const BPTABLE* pTable)
{
    return bp::present(pTable->SiteDataTab) && bp::present(pTable->NameIndTab);
}

// The site's record in an index (offset at +off of its site record), checked against it.
ERRORCODE prvIndexRecord(const BPTABLE* pTable, U32 siteRecord, U32 off, const INFOTABLE& index, U32* pAt)
{
    // A site record holds three offsets, each from the start of its own table: port header at +0,
    // position index at +4, name index at +8.
    const U32 at = index.BeginOfTabAddr + bp::u32(pTable->ChartId, siteRecord + off);
    // The lower bound refuses offsets that point into the table header, and the 12 bytes cover
    // every field that callers read from an index record.
    if (at < index.BeginOfTabAddr + bp::HEADER || !bp::inside(index, at, 12))
    {
        bp::vBadData(pTable, "index record outside its table", at);
        return BP_ERR_PAST_END;
    }
    *pAt = at;
    return BP_SUCCESS;
}

// The port header's address, its fixed part inside the site table.
ERRORCODE prvHeaderAddr(const BPTABLE* pTable, U32 siteRecord, U32* pHeader)
{
    const INFOTABLE& t = pTable->SiteDataTab;
    const U32 header = t.BeginOfTabAddr + bp::u32(pTable->ChartId, siteRecord);
    // The fixed 8 bytes are the flags at +0, the two icon offsets at +2 and +4 and the number of
    // services at +6; the service entries follow.
    if (header < t.BeginOfTabAddr + bp::HEADER || !bp::inside(t, header, 8))
    {
        bp::vBadData(pTable, "port header outside the site table", header);
        return BP_ERR_PAST_END;
    }
    *pHeader = header;
    return BP_SUCCESS;
}

// Follows the site record to its name-index record, whose field at +4 gives the main port as a
// position in the site table. Callers run it inside bp::bracketed.
ERRORCODE prvMainPort(BPTABLE* pTable, S32 code, S32* pMain)
{
    if (!prvHasSitesAndNames(pTable)) return BP_ERR_NO_TABLE;
    U32 rec = 0, nameRec = 0;
    ERRORCODE st = bp::eSiteRecord(pTable, code, &rec);
    if (!BP_bSuccess(st)) return st;
    SITE_QUALIFIER kind = VOID_QUALIFIER;
    st = bp::eKindAt(pTable, rec, &kind);
    if (BP_bError(st)) return st;
    st = prvIndexRecord(pTable, rec, 8, pTable->NameIndTab, &nameRec);
    if (!BP_bSuccess(st)) return st;
    const U32 mainPosition = bp::u32(pTable->ChartId, nameRec + 4);
    // Position 0 means the site has no main port. prvSelectByType relies on this separate warning
    // to recognise a primary site.
    if (mainPosition == 0) return BP_WARN_NO_MAIN_PORT;
    S32 main = 0;
    st = bp::eCodeOfPosition(pTable, mainPosition, &main);
    if (!BP_bSuccess(st)) return st;
    *pMain = main;
    // The kind tested is that of the site asked about, not of its main port. *pMain is already set
    // when the site is filtered out.
    return bp::kindPasses(pTable, kind) ? BP_SUCCESS : BP_WARN_FILTERED;
}

// Applies the rank filter: a primary site is one without a main port, and the remaining rank takes
// sites that have one. The result may be a warning although *pPasses is 1, so callers stop on
// BP_bError alone.
ERRORCODE prvSelectByType(BPTABLE* pTable, S32 code, S32* pPasses)
{
    // Nothing is read from the chart on this path, so bp_SelectSiteByType can skip bp::bracketed
    // for it.
    if (pTable->SiteType == ALL_SITES)
    {
        *pPasses = 1;
        return BP_SUCCESS;
    }
    *pPasses = 0;
    S32 main = 0;
    const ERRORCODE st = prvMainPort(pTable, code, &main);
    if (BP_bError(st)) return st;
    if (pTable->SiteType == PRIMARY_SITES)
        *pPasses = st == BP_WARN_NO_MAIN_PORT;
    else
        *pPasses = st == BP_SUCCESS || st == BP_WARN_FILTERED;
    return st;
}

S32 prvNameRecords(const BPTABLE* pTable)
{
    // Walk indexes run from 0 to this number minus 1, while bp::record counts from 1, hence the j
    // + 1 wherever a name record is fetched.
    return pTable->NameIndTab.nrecords;
}

// Finds the first record after index that passes both filters, and wraps to FirstIdx if there is
// none. With records 2, 5 and 9 passing, index 5 gives 9 and index 9 gives 2.
ERRORCODE prvNextIdx(BPTABLE* pTable, S32 index, WALKINFOTABLE* pWalk)
{
    for (S32 j = index + 1; j < prvNameRecords(pTable); ++j)
    {
        bool passes = false;
        S32 code = 0;
        const ERRORCODE st = bp::eNameRecordPasses(pTable, j, &passes, &code);
        if (BP_bError(st)) return st;
        if (passes)
        {
            pWalk->NextIdx = j;
            return BP_SUCCESS;
        }
    }
    pWalk->NextIdx = pWalk->FirstIdx;
    return BP_SUCCESS;
}

// Mirror of prvNextIdx: with the same records, index 5 gives 2 and index 2 wraps to LastIdx, 9.
ERRORCODE prvPrevIdx(BPTABLE* pTable, S32 index, WALKINFOTABLE* pWalk)
{
    for (S32 j = index - 1; j >= 0; --j)
    {
        bool passes = false;
        S32 code = 0;
        const ERRORCODE st = bp::eNameRecordPasses(pTable, j, &passes, &code);
        if (BP_bError(st)) return st;
        if (passes)
        {
            pWalk->PrevIdx = j;
            return BP_SUCCESS;
        }
    }
    pWalk->PrevIdx = pWalk->LastIdx;
    return BP_SUCCESS;
}

// Steps 3 to 5 of setting up a walk on fresh filters.
ERRORCODE prvInitWalk(BPTABLE* pTable, WALKINFOTABLE* pWalk)
{
    *pWalk = WALKINFOTABLE{};
    // Searching down from one past the end finds the last passing record. It comes first because
    // LastIdx decides whether a forward search is needed at all.
    ERRORCODE st = prvPrevIdx(pTable, prvNameRecords(pTable), pWalk);
    if (BP_bError(st)) return st;
    pWalk->LastIdx = pWalk->PrevIdx;
    // With LastIdx at 0 no later record passes, so the forward search is skipped and FirstIdx and
    // NextIdx keep their values from the reset.
    if (pWalk->LastIdx <= 0) return st;
    // Index -1 makes the search begin at record 0.
    st = prvNextIdx(pTable, -1, pWalk);
    if (BP_bSuccess(st)) pWalk->FirstIdx = pWalk->NextIdx;
    return st;
}

// Name-index record j kept by a page: both filters and, with a service, the service test.
struct PageFilter
{
    // When false, kind and id are not looked at.
    bool bService;
    // kind 1 makes id an item code; any other kind makes it a group code, as in eOffersService.
    S32 kind, id;
};

// BP_SUCCESS with *pKeep false means the record is skipped, while an error ends the page. *pCode
// is meant for use when *pKeep is true.
ERRORCODE prvKeep(BPTABLE* pTable, const PageFilter& f, S32 j, bool* pKeep, S32* pCode)
{
    *pKeep = false;
    if (f.bService)
    {
        const U32 nameRec = bp::record(pTable->NameIndTab, j + 1);
        S32 code = 0;
        // The field at +8 of a name record is the position of its own site in the site table.
        ERRORCODE st = bp::eCodeOfPosition(pTable, bp::u32(pTable->ChartId, nameRec + 8), &code);
        if (!BP_bSuccess(st)) return st;
        U32 rec = 0;
        (void)bp::eSiteRecord(pTable, code, &rec);
        S32 found = 0;
        // Tested before the kind and rank filters, so a site without the service is dropped
        // without those further reads.
        st = bp::eOffersService(pTable, rec, f.kind, f.id, &found);
        if (BP_bError(st)) return st;
        if (!found) return BP_SUCCESS;
    }
    return bp::eNameRecordPasses(pTable, j, pKeep, pCode);
}

// Fills list[1] onwards with site codes in name order and list[0] with their number, so list needs
// max + 1 entries. Mode 0 restarts at the first passing record, mode 2 goes on from NextIdx and
// resets PrevIdx, and other modes go on from NextIdx and leave PrevIdx alone.
ERRORCODE prvForward(BPTABLE* pTable, S32 mode, const PageFilter& f, S32* list, S32 max)
{
    WALKINFOTABLE* w = &pTable->WalkNameInd;
    list[0] = 0;
    S32 j = w->NextIdx;
    if (mode == 0)
    {
        w->NextIdx = w->FirstIdx;
        w->PrevIdx = w->LastIdx;
        j = w->FirstIdx;
    }
    else if (mode == 2)
    {
        // PrevIdx is moved to just before this page, so that a following backward page joins on.
        // With records 0 to 6 passing and max 3, mode 0 gives 0 to 2; mode 2 then gives 3 to 5 and
        // leaves PrevIdx at 2 and NextIdx at 6.
        const ERRORCODE st = prvPrevIdx(pTable, w->NextIdx, w);
        if (BP_bError(st)) return st;
        j = w->NextIdx;
    }
    if (j < 0) j = 0;
    for (; j < prvNameRecords(pTable) && list[0] < max; ++j)
    {
        bool keep = false;
        S32 code = 0;
        const ERRORCODE st = prvKeep(pTable, f, j, &keep, &code);
        if (BP_bError(st)) return st;
        if (keep) list[++list[0]] = code;
    }
    // j is the first record not yet examined, and prvNextIdx begins one past its argument, hence j
    // - 1. The search ignores the service test, so NextIdx may rest on a site without the service;
    // prvKeep drops it on the next page. After the last record it wraps to FirstIdx.
    const ERRORCODE st = prvNextIdx(pTable, j - 1, w);
    if (BP_bError(st)) return st;
    return list[0] == 0 ? BP_WARN_NO_NAME : st;
}

// Mirror of prvForward: mode 1 starts at the last passing record and mode 3 goes on from PrevIdx.
// The records are visited backwards, yet the page comes out in name order.
ERRORCODE prvBackward(BPTABLE* pTable, S32 mode, const PageFilter& f, S32* list, S32 max)
{
    WALKINFOTABLE* w = &pTable->WalkNameInd;
    list[0] = 0;
    S32 j = w->PrevIdx;
    if (mode == 1)
    {
        w->NextIdx = w->FirstIdx;
        w->PrevIdx = w->LastIdx;
        j = w->LastIdx;
    }
    else if (mode == 3)
    {
        // Sets NextIdx to just after this page, so a forward page can follow. Continuing the
        // example from prvForward, PrevIdx 2 makes NextIdx 3 and the page holds records 0 to 2.
        const ERRORCODE st = prvNextIdx(pTable, w->PrevIdx, w);
        if (BP_bError(st)) return st;
        j = w->PrevIdx;
    }
    if (j >= prvNameRecords(pTable)) j = prvNameRecords(pTable) - 1;
    S32 count = 0;
    for (; j >= 0 && count < max; --j)
    {
        bool keep = false;
        S32 code = 0;
        const ERRORCODE st = prvKeep(pTable, f, j, &keep, &code);
        if (BP_bError(st)) return st;
        // Filled from list[max] downwards, so the first code found, the latest in name order, ends
        // up last.
        if (keep) list[max - count++] = code;
    }
    // Record j is the next one to examine, so j + 1 makes the search start there. When the page
    // has reached record 0, PrevIdx wraps to LastIdx.
    const ERRORCODE st = prvPrevIdx(pTable, j + 1, w);
    if (BP_bError(st)) return st;
    // A short page sits at the top end of the array and is moved down to list[1]. With max 5 and
    // two codes, list[4] and list[5] go to list[1] and list[2]. Copying in rising order never
    // overwrites an entry still to be moved.
    if (count < max)
        for (S32 i = 0; i < count; ++i)
            list[1 + i] = list[max - count + 1 + i];
    list[0] = count;
    return count == 0 ? BP_WARN_NO_NAME : st;
}

// Even page numbers go forward and odd ones backward: 0 first page, 1 last page, 2 next, 3
// previous. Any other number gives an empty list and BP_SUCCESS.
ERRORCODE prvPage(BPTABLE* pTable, S32 page, const PageFilter& f, S32* list, S32 max)
{
    if (!prvHasSitesAndNames(pTable)) return BP_WARN_NO_SITE_TABLE;
    list[0] = 0;
    if (page == 0 || page == 2) return prvForward(pTable, page, f, list, max);
    if (page == 1 || page == 3) return prvBackward(pTable, page, f, list, max);
    return BP_SUCCESS;
}
} // namespace

namespace bp
{
// Checks the code and works out the address without reading the chart, which is why callers do it
// before bp::bracketed. They test first that the site table is present.
ERRORCODE eSiteRecord(const BPTABLE* pTable, S32 code, U32* pAddress)
{
    if (code < 1 || code > pTable->SiteDataTab.nrecords) return BP_WARN_BAD_ID;
    *pAddress = record(pTable->SiteDataTab, code);
    return BP_SUCCESS;
}

ERRORCODE eCodeOfPosition(const BPTABLE* pTable, U32 position, S32* pCode)
{
    const INFOTABLE& t = pTable->SiteDataTab;
    // Positions count from the start of the site table. With 12-byte records, HEADER + 24 gives 24
    // / 12 + 1 = code 3, and the division rounds down, so any position within a record gives that
    // record's code. A zero recordsize or a position inside the header yields 0, which the next
    // test refuses.
    const U32 code = t.recordsize > 0 && position >= HEADER ? (position - HEADER) / (U32)t.recordsize + 1 : 0;
    if (code < 1 || code > (U32)t.nrecords)
    {
        vBadData(pTable, "site position outside the site table", position);
        return BP_ERR_PAST_END;
    }
    *pCode = (S32)code;
    return BP_SUCCESS;
}

ERRORCODE ePortHeader(const BPTABLE* pTable, U32 siteRecord, U32* pHeader, U32* pServices)
{
    ERRORCODE st = prvHeaderAddr(pTable, siteRecord, pHeader);
    if (!BP_bSuccess(st)) return st;
    const U32 n = u16(pTable->ChartId, *pHeader + 6);
    // The sum is made in 64 bits so a high address cannot wrap past the test. The entries must end
    // before EndOfTabAddr; a list that reaches it counts as outside. *pHeader is already set when
    // this fails.
    if ((U64)*pHeader + 8 + 6ull * n >= pTable->SiteDataTab.EndOfTabAddr) return BP_ERR_PAST_END;
    *pServices = n;
    return BP_SUCCESS;
}

// pFlags may be null. When given, it receives the flag word even if the kind in it is unknown and
// the result is BP_ERR_KIND.
ERRORCODE eKindAt(const BPTABLE* pTable, U32 siteRecord, SITE_QUALIFIER* pKind, U16* pFlags)
{
    U32 header = 0;
    const ERRORCODE st = prvHeaderAddr(pTable, siteRecord, &header);
    if (!BP_bSuccess(st)) return st;
    const U16 flags = (U16)u16(pTable->ChartId, header);
    if (pFlags) *pFlags = flags;
    return bp_ConvertSiteQualifier(flags, pKind);
}

ERRORCODE eSiteAt(const BPTABLE* pTable, U32 position, S32* pCode, SITE_QUALIFIER* pKind)
{
    const ERRORCODE st = eCodeOfPosition(pTable, position, pCode);
    if (!BP_bSuccess(st)) return st;
    return eKindAt(pTable, record(pTable->SiteDataTab, *pCode), pKind);
}

// Combines the kind and the service list of a site. The kind is returned, not filtered, so callers
// can use the services first and apply bp::kindPasses at the end.
ERRORCODE eSiteServices(const BPTABLE* pTable, U32 siteRecord, SITE_QUALIFIER* pKind, U32* pHeader,
                        U32* pServices)
{
    const ERRORCODE st = eKindAt(pTable, siteRecord, pKind);
    if (BP_bError(st)) return st;
    return ePortHeader(pTable, siteRecord, pHeader, pServices);
}

// The one test behind both the walk and the pages: kind first, then rank. *pCode is set for a
// record that fails a filter too, so *pPasses is what decides.
ERRORCODE eNameRecordPasses(BPTABLE* pTable, S32 j, bool* pPasses, S32* pCode)
{
    *pPasses = false;
    SITE_QUALIFIER kind = VOID_QUALIFIER;
    ERRORCODE st = eSiteAt(pTable, u32(pTable->ChartId, record(pTable->NameIndTab, j + 1) + 8), pCode, &kind);
    if (BP_bError(st)) return st;
    if (!kindPasses(pTable, kind)) return BP_SUCCESS;
    S32 passes = 1;
    // The rank needs further reads through the name index, so it is left until the kind has passed
    // and skipped when all ranks are wanted. Its warnings are absorbed here.
    if (pTable->SiteType != ALL_SITES)
    {
        st = prvSelectByType(pTable, *pCode, &passes);
        if (BP_bError(st)) return st;
    }
    *pPasses = passes != 0;
    return BP_SUCCESS;
}

ERRORCODE eOffersService(BPTABLE* pTable, U32 siteRecord, S32 kind, S32 id, S32* pFound)
{
    *pFound = 0;
    U32 header = 0, n = 0;
    const ERRORCODE st = ePortHeader(pTable, siteRecord, &header, &n);
    if (!BP_bSuccess(st)) return st;
    const S32 chart = pTable->ChartId;
    const INFOTABLE& items = pTable->ItemTab;
    for (U32 i = 0; i < n; ++i)
    {
        const S32 item = (S32)u16(chart, header + 8 + 6 * i);
        if (kind == 1)
        {
            if (item == id)
            {
                *pFound = 1;
                break;
            }
        }
        else if (present(items) && item >= 1 && item <= items.nrecords &&
                 (S32)u16(chart, record(items, item) + 4) == id)
        {
            *pFound = 1;
            break;
        }
    }
    return BP_SUCCESS;
}
} // namespace bp

ERRORCODE bp_GetPortHeaderPos(const BPTABLE* pTable, S32 code, U32* pPosition)
{
    *pPosition = bp::HEADER + (U32)(code - 1) * (U32)pTable->SiteDataTab.recordsize;
    return BP_SUCCESS;
}

ERRORCODE bp_CalcPortCode(BPTABLE* pTable, U32 position, S32* pCode, SITE_QUALIFIER* pKind)
{
    // Plain arithmetic on the table's description, so a caller that passes a null pKind gets the
    // code without any chart read.
    const ERRORCODE st = bp::eCodeOfPosition(pTable, position, pCode);
    if (!BP_bSuccess(st) || pKind == nullptr) return st;
    return bp::bracketed(pTable,
                         [&] { return bp::eKindAt(pTable, bp::record(pTable->SiteDataTab, *pCode), pKind); });
}

ERRORCODE bp_ConvertSiteQualifier(U16 flags, SITE_QUALIFIER* pKind)
{
    // Bits 0 to 4 and 12 to 15 play no part in the kind. Flags of 0x0120 shift to 9, which is
    // LAKE_POND.
    const U32 k = (flags >> 5) & 0x7F;
    for (const KindRow& r : KINDS)
        if (r.k == k)
        {
            *pKind = r.kind;
            return BP_SUCCESS;
        }
    *pKind = VOID_QUALIFIER;
    return BP_ERR_KIND;
}

ERRORCODE bp_GetPortFlag(BPTABLE* pTable, S32 code, U16* pFlags)
{
    if (!bp::present(pTable->SiteDataTab)) return BP_WARN_NO_SITE_TABLE;
    U32 rec = 0;
    const ERRORCODE st = bp::eSiteRecord(pTable, code, &rec);
    if (!BP_bSuccess(st)) return st;
    return bp::bracketed(pTable,
                         [&]
                         {
                             U32 header = 0;
                             const ERRORCODE e = prvHeaderAddr(pTable, rec, &header);
                             if (!BP_bSuccess(e)) return e;
                             *pFlags = (U16)bp::u16(pTable->ChartId, header);
                             U16 mask = 0;
                             // The kind filter is applied for these three qualifiers; with any
                             // other setting the flags come back with BP_SUCCESS. *pFlags is
                             // filled in before the comparison, so it is valid with
                             // BP_WARN_FILTERED too.
                             switch (pTable->SiteQual)
                             {
                             case PORT:
                                 mask = 0x000;
                                 break;
                             case POINT_OF_INTEREST:
                                 mask = 0x020;
                                 break;
                             case TOWN:
                                 mask = 0x040;
                                 break;
                             default:
                                 return BP_SUCCESS;
                             }
                             return (*pFlags & KIND_BITS) == mask ? BP_SUCCESS : BP_WARN_FILTERED;
                         });
}

ERRORCODE bp_GetSiteQualifier(BPTABLE* pTable, S32 code, SITE_QUALIFIER* pKind)
{
    U16 flags = 0;
    const ERRORCODE st = bp_GetPortFlag(pTable, code, &flags);
    // These are results where flags was not read. BP_WARN_FILTERED is let through on purpose: the
    // flags are valid then, and the filter is applied again below for all kinds.
    if (BP_bError(st) || st == BP_WARN_NO_SITE_TABLE || st == BP_WARN_BAD_ID || st == BP_WARN_NOT_PRESENT)
        return st;
    const ERRORCODE conv = bp_ConvertSiteQualifier(flags, pKind);
    if (!BP_bSuccess(conv)) return conv;
    return bp::kindPasses(pTable, *pKind) ? BP_SUCCESS : BP_WARN_FILTERED;
}

ERRORCODE bp_GetPortName(BPTABLE* pTable, S32 code, char* buffer, S32 size)
{
    if (!prvHasSitesAndNames(pTable)) return BP_ERR_NO_TABLE;
    U32 rec = 0;
    const ERRORCODE st = bp::eSiteRecord(pTable, code, &rec);
    if (!BP_bSuccess(st)) return st;
    return bp::bracketed(pTable,
                         [&]
                         {
                             const INFOTABLE& names = pTable->NameIndTab;
                             U32 nameRec = 0;
                             ERRORCODE e = prvIndexRecord(pTable, rec, 8, names, &nameRec);
                             if (!BP_bSuccess(e)) return e;
                             // A name record begins with the offset of its text from the start of
                             // the name-index table.
                             const U32 name = names.BeginOfTabAddr + bp::u32(pTable->ChartId, nameRec);
                             e = bp::eCopyText(pTable->ChartId, names, name, buffer, size);
                             // Errors alone end the call here; a warning from the copy is dropped,
                             // and the final result speaks for the kind filter. The name is in the
                             // buffer even when the site is filtered out.
                             if (BP_bError(e)) return e;
                             SITE_QUALIFIER kind = VOID_QUALIFIER;
                             e = bp::eKindAt(pTable, rec, &kind);
                             if (BP_bError(e)) return e;
                             return bp::kindPasses(pTable, kind) ? BP_SUCCESS : BP_WARN_FILTERED;
                         });
}

// Position, with the icon offsets of the port header when bIcon is set.
static ERRORCODE prvCoord(BPTABLE* pTable, S32 code, S32* pX, S32* pY, bool bIcon)
{
    if (!bp::present(pTable->SiteDataTab) || !bp::present(pTable->GeoIndTab)) return BP_ERR_NO_TABLE;
    U32 rec = 0;
    const ERRORCODE st = bp::eSiteRecord(pTable, code, &rec);
    if (!BP_bSuccess(st)) return st;
    return bp::bracketed(pTable,
                         [&]
                         {
                             const S32 chart = pTable->ChartId;
                             U32 geo = 0, header = 0;
                             // The position record starts with two signed 32-bit values, x and y.
                             ERRORCODE e = prvIndexRecord(pTable, rec, 4, pTable->GeoIndTab, &geo);
                             if (!BP_bSuccess(e)) return e;
                             e = prvHeaderAddr(pTable, rec, &header);
                             if (!BP_bSuccess(e)) return e;
                             S32 x = bp::s32(chart, geo), y = bp::s32(chart, geo + 4);
                             if (bIcon)
                             {
                                 // Offsets at the edge of the range stay within it.
                                 auto shift = [](S32 v, U32 offset)
                                 { return (S32)std::clamp<S64>((S64)v + (S16)offset, INT32_MIN, INT32_MAX); };
                                 // The header offsets are signed 16-bit values: 0xFFF6 is -10 and
                                 // moves an x of 1000 to 990. Adding in 64 bits lets the clamp act
                                 // before the sum could overflow.
                                 x = shift(x, bp::u16(chart, header + 2));
                                 y = shift(y, bp::u16(chart, header + 4));
                             }
                             *pX = x;
                             *pY = y;
                             // Read after the outputs are written, so the position is valid for a
                             // site that the filter rejects.
                             SITE_QUALIFIER kind = VOID_QUALIFIER;
                             e = bp::eKindAt(pTable, rec, &kind);
                             if (BP_bError(e)) return e;
                             return bp::kindPasses(pTable, kind) ? BP_SUCCESS : BP_WARN_FILTERED;
                         });
}

ERRORCODE bp_GetPortCoord(BPTABLE* pTable, S32 code, S32* pX, S32* pY)
{
    return prvCoord(pTable, code, pX, pY, false);
}

ERRORCODE bp_GetPortIconCoord(BPTABLE* pTable, S32 code, S32* pX, S32* pY)
{
    return prvCoord(pTable, code, pX, pY, true);
}

ERRORCODE bp_GetMainPort(BPTABLE* pTable, S32 code, S32* pMain)
{
    if (!prvHasSitesAndNames(pTable)) return BP_ERR_NO_TABLE;
    return bp::bracketed(pTable, [&] { return prvMainPort(pTable, code, pMain); });
}

ERRORCODE bp_SelectSiteByType(BPTABLE* pTable, S32 code, S32* pPasses)
{
    if (pTable->SiteType == ALL_SITES) return prvSelectByType(pTable, code, pPasses);
    return bp::bracketed(pTable, [&] { return prvSelectByType(pTable, code, pPasses); });
}

ERRORCODE bp_GetPortsNumber(BPTABLE* pTable, S32* pCount)
{
    *pCount = 0;
    if (!bp::present(pTable->SiteDataTab)) return BP_WARN_NO_SITE_TABLE;
    return bp::bracketed(pTable,
                         [&]
                         {
                             // Goes through the site table by code, not through the name index.
                             // The count grows in place, so an error part-way leaves the number
                             // reached so far in *pCount.
                             for (S32 code = 1; code <= pTable->SiteDataTab.nrecords; ++code)
                             {
                                 SITE_QUALIFIER kind = VOID_QUALIFIER;
                                 ERRORCODE e =
                                     bp::eKindAt(pTable, bp::record(pTable->SiteDataTab, code), &kind);
                                 if (BP_bError(e)) return e;
                                 if (!bp::kindPasses(pTable, kind)) continue;
                                 S32 passes = 0;
                                 e = prvSelectByType(pTable, code, &passes);
                                 if (BP_bError(e)) return e;
                                 *pCount += passes != 0;
                             }
                             return BP_SUCCESS;
                         });
}

ERRORCODE bp_GetMaxSiteRange(BPTABLE* pTable, double* pValue, S32 all)
{
    *pValue = 0.0;
    if (!bp::present(pTable->SiteDataTab)) return BP_WARN_NO_SITE_TABLE;
    return bp::bracketed(pTable,
                         [&]
                         {
                             for (S32 code = 1; code <= pTable->SiteDataTab.nrecords; ++code)
                             {
                                 SITE_QUALIFIER kind = VOID_QUALIFIER;
                                 U16 flags = 0;
                                 const ERRORCODE e = bp::eKindAt(
                                     pTable, bp::record(pTable->SiteDataTab, code), &kind, &flags);
                                 if (BP_bError(e)) return e;
                                 // The low five bits encode the range as a power of two, 2^(r -
                                 // 4): 1 gives 0.125, 4 gives 1 and 31 gives 134217728. 0 means no
                                 // range.
                                 const int r = flags & 0x1F;
                                 // A nonzero all lifts the kind filter. The rank filter is not
                                 // applied in either case.
                                 if (r == 0 || (!all && !bp::kindPasses(pTable, kind))) continue;
                                 *pValue = std::fmax(*pValue, std::ldexp(1.0, r - 4));
                             }
                             return BP_SUCCESS;
                         });
}

ERRORCODE bp_GetMaxIconsRange(BPTABLE* pTable, double* pValue)
{
    return bp_GetMaxSiteRange(pTable, pValue, 0);
}

// Both filters live in pTable and are shared by every later query, whichever walk is set up. They
// are stored before prvInitWalk because its searches already test records against them.
ERRORCODE bp_SetSiteFilters(BPTABLE* pTable, SITE_QUALIFIER kind, SITE_TYPE rank, WALKINFOTABLE* pWalk)
{
    if (!prvHasSitesAndNames(pTable)) return BP_WARN_NO_SITE_TABLE;
    const ERRORCODE st = bp_ChartPresence(pTable, pTable->ChartId);
    if (!BP_bSuccess(st)) return st;
    pTable->SiteQual = kind;
    pTable->SiteType = rank;
    // Without a walk of the caller's own, the table's WalkNameInd is set up, which is the cursor
    // the page functions use. Passing another walk leaves WalkNameInd where it was under the old
    // filters.
    return prvInitWalk(pTable, pWalk ? pWalk : &pTable->WalkNameInd);
}

// Keeps the current rank and restarts the table's own walk, so paging begins afresh.
ERRORCODE bp_SetFilterQualifier(BPTABLE* pTable, SITE_QUALIFIER kind)
{
    return bp_SetSiteFilters(pTable, kind, pTable->SiteType, nullptr);
}

// index counts from 0, and -1 finds the first passing record. pWalk must already hold its
// FirstIdx, as that is the value used when nothing follows.
ERRORCODE bp_SetNameNextIdx(BPTABLE* pTable, S32 index, WALKINFOTABLE* pWalk)
{
    if (!prvHasSitesAndNames(pTable)) return BP_WARN_NO_SITE_TABLE;
    return bp::bracketed(pTable, [&] { return prvNextIdx(pTable, index, pWalk); });
}

// Passing the number of name records finds the last passing one. LastIdx of pWalk must already be
// set for the wrap.
ERRORCODE bp_SetNamePrevIdx(BPTABLE* pTable, S32 index, WALKINFOTABLE* pWalk)
{
    if (!prvHasSitesAndNames(pTable)) return BP_WARN_NO_SITE_TABLE;
    return bp::bracketed(pTable, [&] { return prvPrevIdx(pTable, index, pWalk); });
}

ERRORCODE bp_ScanNamesForward(BPTABLE* pTable, S32 mode, S32* list, S32 max)
{
    // Cleared before the table test, so the list is empty when the tables are missing.
    list[0] = 0;
    if (!prvHasSitesAndNames(pTable)) return BP_WARN_NO_SITE_TABLE;
    return bp::bracketed(pTable,
                         [&] {
                             // Modes 0 and 2 are the first and next page. The cursor is
                             // pTable->WalkNameInd, so all page functions, with or without a
                             // service, move the same one.
                             return prvForward(pTable, mode, PageFilter{false, 0, 0}, list, max);
                         });
}

ERRORCODE bp_ScanNamesBackward(BPTABLE* pTable, S32 mode, S32* list, S32 max)
{
    list[0] = 0;
    if (!prvHasSitesAndNames(pTable)) return BP_WARN_NO_SITE_TABLE;
    return bp::bracketed(pTable,
                         [&] {
                             // Modes 1 and 3 are the last and previous page; other values go on
                             // from PrevIdx without moving NextIdx.
                             return prvBackward(pTable, mode, PageFilter{false, 0, 0}, list, max);
                         });
}

ERRORCODE bp_ScanNamesForwardByService(BPTABLE* pTable, S32 mode, S32 kind, S32 id, S32* list, S32 max)
{
    list[0] = 0;
    if (!prvHasSitesAndNames(pTable)) return BP_WARN_NO_SITE_TABLE;
    return bp::bracketed(pTable,
                         [&] {
                             // The service narrows what is listed, not what the cursor stops at,
                             // so changing kind or id between pages goes on from the same place.
                             return prvForward(pTable, mode, PageFilter{true, kind, id}, list, max);
                         });
}

ERRORCODE bp_ScanNamesBackwardByService(BPTABLE* pTable, S32 mode, S32 kind, S32 id, S32* list, S32 max)
{
    list[0] = 0;
    if (!prvHasSitesAndNames(pTable)) return BP_WARN_NO_SITE_TABLE;
    return bp::bracketed(pTable,
                         [&] {
                             return prvBackward(pTable, mode, PageFilter{true, kind, id}, list, max);
                         });
}

// Picks the direction from the page number, so one call serves all four moves of a list display.
ERRORCODE bp_GetSiteCodesByNameIdx(BPTABLE* pTable, S32 page, S32* list, S32 max)
{
    list[0] = 0;
    if (!prvHasSitesAndNames(pTable)) return BP_WARN_NO_SITE_TABLE;
    return bp::bracketed(pTable, [&] { return prvPage(pTable, page, PageFilter{false, 0, 0}, list, max); });
}

ERRORCODE bp_GetAllPortCodesByService(BPTABLE* pTable, S32 page, S32 kind, S32 id, S32* list, S32 max)
{
    list[0] = 0;
    if (!prvHasSitesAndNames(pTable)) return BP_WARN_NO_SITE_TABLE;
    return bp::bracketed(pTable,
                         [&] {
                             return prvPage(pTable, page, PageFilter{true, kind, id}, list, max);
                         });
}
