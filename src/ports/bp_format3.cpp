// Port services: the tables only separate port-services files carry: external file names
// of a site, extended service data (chart objects by object code with an image file and
// the object's unique id) and descriptive attributes (typed values of described fields).
//
//   file names (16)  records {32-bit offset of a zero-ended name from the table}
//   extended (15)    records {32-bit offset of a site's section}; a section runs to the next
//                    record's offset (the last to 4 bytes before the table's end) and holds
//                    groups {32-bit count v, 16-bit object code (low byte), v x {16-bit file
//                    name record number, 32-bit unique id}}
//   fields (17)      records {32-bit section id, 32-bit offset of its field list}; a list
//                    ends where the next record's begins; it starts with a 16-bit word, then
//                    descriptors {type, kind, 16-bit name token, m, m 16-bit tokens}
//   values           the item's service-data record: {32-bit begin, 32-bit end} of the
//                    site's value stream (from that table's begin)
#include "ports/bp_priv.h"
#include "zuriderev/gp_util.h"
#include <algorithm>
#include <cstring>

namespace
{
constexpr S32 NAME_LIMIT = BP_NAME_SIZE - 1; // 127 characters and the zero
constexpr S32 FIRST_SECTION_ID = 256;

// A name of at most 127 characters at addr inside the table: BP_SUCCESS; BP_ERR_FILE_NAME.
ERRORCODE prvReadName(const BPTABLE* pTable, const INFOTABLE& t, U32 addr, char* name)
{
    // The buffer starts empty and is emptied again at the end, so a failed read never leaves part
    // of a name behind. Success needs the zero byte itself to be met within the first 127 bytes
    // and inside the table.
    name[0] = '\0';
    for (S32 i = 0; i < NAME_LIMIT; ++i)
    {
        if (!bp::inside(t, addr + (U32)i, 1)) break;
        name[i] = (char)bp::u8(pTable->ChartId, addr + (U32)i);
        if (name[i] == '\0') return BP_SUCCESS;
    }
    name[0] = '\0';
    return BP_ERR_FILE_NAME;
}

// The table of a service item, its header read: BP_SUCCESS; a failure of the look-up.
ERRORCODE prvItemTable(BPTABLE* pTable, S32 item, INFOTABLE* pT)
{
    U32 addr = 0;
    const ERRORCODE st = bp_GetServiceTableAddr(pTable, item, &addr);
    if (!BP_bSuccess(st)) return st;
    // The look-up can succeed with address 0. That is turned into BP_ERR_NO_TABLE here, so the
    // header read below never runs on address 0.
    if (addr == 0) return BP_ERR_NO_TABLE;
    U32 type = 0;
    return bp::bReadHeader(pTable->ChartId, addr, pT, &type) ? BP_SUCCESS : BP_ERR_OUTSIDE_TABLE;
}

// True when offset lies past the header, before the end of the record area, and has 8 readable
// bytes for a {begin, end} pair. The product is taken in 64 bits because record size times record
// count may not fit in 32.
bool prvOffsetInRecords(const INFOTABLE& t, U32 offset)
{
    return offset >= bp::HEADER && (U64)offset < (U64)t.recordsize * (U64)t.nrecords + bp::HEADER &&
           bp::inside(t, t.BeginOfTabAddr + offset, 8);
}

// The end of a section or list that starts at the record at: the next record's offset, or
// the given end for the last record.
U32 prvNextRecordOffset(const BPTABLE* pTable, const INFOTABLE& t, U32 at, U32 lastEnd, U32 field)
{
    // The step is at least 4 bytes, so a smaller record size in the header still leads past the
    // offset just read.
    const U32 next = at + (U32)std::max(t.recordsize, 4);
    // Records are numbered from 1, so record(nrecords) + recordsize is the first address after the
    // last record. A record from there on has no successor, and the caller's lastEnd closes its
    // section.
    if (next >= bp::record(t, t.nrecords) + (U32)t.recordsize || !bp::inside(t, next + field, 4))
        return lastEnd;
    return t.BeginOfTabAddr + bp::u32(pTable->ChartId, next + field);
}

// Entries of the current group from uNextHandle into the info, up to 10 in all.
void prvDeliver(BPTABLE* pTable, SERVICE_DATA_INFO* pInfo, U32 v, U8 code, ERRORCODE* pSt)
{
    XF2_SECTION_CONTEXT& c = pInfo->ServiceContext;
    SERVICE_DATA& d = pInfo->ServiceData;
    const S32 chart = pTable->ChartId;
    // Delivery stops at whichever comes first: a full info, the group's count v, or an entry that
    // would cross the section end. The position stays in the context, so a later call with an
    // emptied info goes on at the next entry.
    while (d.uNoOfEntites < BP_XF2_ENTRIES && c.uNextEntityIndex < v && c.uNextHandle + 6 <= c.uEndHandle &&
           c.uNextHandle >= c.uFirstHandle)
    {
        XF2_DATA& e = d.XF2Data[d.uNoOfEntites];
        // The entry's first word is a record number, hence mode 0. Only an error stops the
        // delivery. The entry is then not counted and the handle still points at it, while entries
        // delivered earlier stay in the info.
        const ERRORCODE st = bp_GetExtFileName(pTable, bp::u16(chart, c.uNextHandle), e.FileName, 0);
        if (BP_bError(st))
        {
            *pSt = st;
            return;
        }
        e.S57Code = code;
        e.UniqueID = bp::u32(chart, c.uNextHandle + 2);
        ++d.uNoOfEntites;
        ++c.uNextEntityIndex;
        c.uNextHandle += 6;
    }
}

// Address just behind a group: a 6-byte head, then 6 bytes for each entry. A group at 100 with
// count 3 ends at 100 + 6 + 18 = 124. The sum is 64-bit because a large count read from the chart
// would wrap in 32 bits and send the walk backwards.
U64 prvGroupEnd(S32 chart, U32 group)
{
    return (U64)group + 6 + 6ull * bp::u32(chart, group);
}

// The empty delivery of a one-group read: 0x10010014 before anything of the group came,
// 0x10010022 after.
ERRORCODE prvTranslate(const SERVICE_DATA_INFO* pInfo, ERRORCODE st)
{
    // Errors and deliveries with at least one entry pass through unchanged. For an empty one,
    // uNextEntityIndex tells the two cases apart, as it counts the entries of the group delivered
    // over earlier calls too.
    if (BP_bError(st) || pInfo->ServiceData.uNoOfEntites > 0) return st;
    return pInfo->ServiceContext.uNextEntityIndex == 0 ? BP_WARN_NO_DATA : BP_WARN_NO_MORE;
}

// True when the cursor is parked at BP_FIELD_END, has reached the end of its list, or has fewer
// than 8 bytes left before the end of the field table. Callers test this before reading a
// descriptor.
bool prvFieldEnded(const BPTABLE* pTable, const OTHER_DATA_CURSOR* c)
{
    return c->uFieldNext == BP_FIELD_END || c->uFieldNext >= c->uFieldEnd ||
           (U64)c->uFieldNext + 8 > pTable->FieldDescriptiveTab.EndOfTabAddr;
}

// Moves to the next section the site lists; the field cursor 2 bytes into its list.
ERRORCODE prvNextSection(BPTABLE* pTable, S32 code, OTHER_DATA_CURSOR* c)
{
    const ERRORCODE st = bp_FillSectionContext(pTable, code, c);
    // The list opens with a 16-bit word that is no descriptor, so the cursor starts behind it. On
    // failure uFieldNext is not touched here, and callers look at it to tell how the search ended.
    if (BP_bSuccess(st)) c->uFieldNext = c->uFieldFirst + 2;
    return st;
}

// The descriptor at the field cursor: type, kind, name in the current language.
void prvDescriptor(BPTABLE* pTable, OTHER_DATA_CURSOR* c, U8* pType, U8* pKind)
{
    const S32 chart = pTable->ChartId;
    *pType = (U8)bp::u8(chart, c->uFieldNext);
    *pKind = (U8)bp::u8(chart, c->uFieldNext + 1);
    (void)bp::eTokenText(pTable, (U16)bp::u16(chart, c->uFieldNext + 2), c->Data.AttributeName, BP_NAME_SIZE);
    // The cursor is left on the count byte m, which is where bp_FillAttributeValue and
    // bp_SkipAttributeValue expect it. One of them has to follow before the next descriptor can be
    // read.
    c->uFieldNext += 4;
}

// The three results that mean a value was taken from the stream and both cursors moved on: a plain
// value, a "no value" mark and a "not given" mark. Other results come from a value that could not
// be read.
bool prvValueOutcome(ERRORCODE st)
{
    return st == BP_WARN_LIST_FULL || st == BP_WARN_NO_VALUE || st == BP_WARN_NOT_GIVEN;
}

// Value stream bytes at the cursor: false (logged) when n bytes run past its end.
bool prvValueBytes(const BPTABLE* pTable, const OTHER_DATA_CURSOR* c, U32 n)
{
    // The length is compared with the bytes remaining, not added to the cursor, so a huge n cannot
    // wrap around. The first two tests keep that subtraction from going below zero.
    if (c->uValueNext >= c->uValueFirst && c->uValueNext <= c->uValueEnd && n <= c->uValueEnd - c->uValueNext)
        return true;
    bp::vBadData(pTable, "value runs past the site's value stream", c->uValueNext);
    return false;
}
} // namespace

// Reads one external file name. With mode 0 the reference is a record number counted from 1; with
// another mode it is the byte offset of the record from the table's begin. Either way the record
// holds the offset of the text. After a good read the result is that of bp_ItemToDataPresence, so
// the name can be filled although the return is not BP_SUCCESS.
ERRORCODE bp_GetExtFileName(BPTABLE* pTable, U32 reference, char* name, S32 mode)
{
    name[0] = '\0';
    const INFOTABLE& t = pTable->ExternalFileNameDataTab;
    if (!bp::present(t)) return BP_ERR_NO_TABLE;
    U32 at = 0;
    if (mode != 0)
    {
        at = t.BeginOfTabAddr + reference;
        if (reference < bp::HEADER || !bp::inside(t, at, 4)) return BP_ERR_PAST_END;
    }
    else
    {
        if (reference < 1 || reference > (U32)t.nrecords) return BP_ERR_OUTSIDE_TABLE;
        at = bp::record(t, (S32)reference);
    }
    const ERRORCODE st = prvReadName(pTable, t, t.BeginOfTabAddr + bp::u32(pTable->ChartId, at), name);
    if (!BP_bSuccess(st)) return st;
    return bp_ItemToDataPresence(pTable);
}

// Walks the site's 6-byte service entries {16-bit item, 32-bit offset} and delivers one file name
// per call. The first call sets the handles in pName->ServiceContext; later calls go on from
// uNextHandle, so the caller must keep pName between them.
ERRORCODE bp_GetExternFileName(BPTABLE* pTable, S32 code, S32 first, EXTERN_FILE_NAME* pName)
{
    SECTION_CONTEXT& c = pName->ServiceContext;
    pName->ExtFileName[0] = '\0';
    const S32 chart = pTable->ChartId;
    if (first)
    {
        U32 rec = 0, header = 0, n = 0;
        ERRORCODE st = bp::eSiteRecord(pTable, code, &rec);
        if (!BP_bSuccess(st)) return st;
        st = bp::ePortHeader(pTable, rec, &header, &n);
        if (!BP_bSuccess(st)) return st;
        // The entries begin 8 bytes into the port header, and n of them take 6 bytes each.
        c.uFirstHandle = c.uNextHandle = header + 8;
        c.uEndHandle = header + 8 + 6 * n;
    }
    const U32 names = pTable->ExternalFileNameDataTab.BeginOfTabAddr;
    bool bRead = false;
    U32 again = 0;
    for (U32 at = c.uNextHandle; at + 6 <= c.uEndHandle && at >= c.uFirstHandle; at += 6)
    {
        U32 table = 0;
        // An entry counts only if its item leads to the external file name table. Entries of other
        // services, and those whose table look-up fails, are passed over.
        if (!BP_bSuccess(bp_GetServiceTableAddr(pTable, (S32)bp::u16(chart, at), &table)) || table != names ||
            names == 0)
            continue;
        // With a name already read, the loop runs on just to find out whether another one follows.
        // Its address is kept for the next call, and BP_WARN_LIST_FULL announces it.
        if (bRead)
        {
            again = at;
            break;
        }
        const ERRORCODE st = bp_GetExtFileName(pTable, bp::u32(chart, at + 2), pName->ExtFileName, 1);
        if (BP_bError(st)) return st;
        bRead = true;
    }
    if (again != 0)
    {
        c.uNextHandle = again;
        return BP_WARN_LIST_FULL;
    }
    // Nothing follows, so the handle is moved to the end. A further call finds no entry and
    // returns BP_WARN_NO_MORE.
    c.uNextHandle = c.uEndHandle;
    if (bRead) return BP_SUCCESS;
    return first ? BP_WARN_NO_SERVICES : BP_WARN_NO_MORE;
}

// Delivers up to 10 entries of the group at uFirstHandle, starting at position. The object code is
// not used for a search here: bp_GetXF2ServiceData has already placed the context on the right
// group. A group of 12 gives 10 entries with BP_WARN_LIST_FULL, then 2 with BP_SUCCESS.
ERRORCODE bp_getSpecificS57CodeData(BPTABLE* pTable, S32 objectCode, SERVICE_DATA_INFO* pInfo, U32 position)
{
    (void)objectCode;
    XF2_SECTION_CONTEXT& c = pInfo->ServiceContext;
    pInfo->ServiceData.uNoOfEntites = 0;
    if (position >= c.uEndHandle || c.uFirstHandle + 6 > c.uEndHandle) return BP_WARN_NO_MORE;
    const S32 chart = pTable->ChartId;
    const U32 v = bp::u32(chart, c.uFirstHandle);
    c.uLastS57Code = (U16)(bp::u16(chart, c.uFirstHandle + 4) & 0xFF);
    // The group is used up. The empty success is turned into BP_WARN_NO_MORE or BP_WARN_NO_DATA by
    // prvTranslate in the caller.
    if (c.uNextEntityIndex >= v) return BP_SUCCESS;
    c.uNextHandle = position;
    ERRORCODE st = BP_SUCCESS;
    prvDeliver(pTable, pInfo, v, (U8)c.uLastS57Code, &st);
    if (BP_bError(st)) return st;
    return pInfo->ServiceData.uNoOfEntites >= (U32)BP_XF2_ENTRIES ? BP_WARN_LIST_FULL : BP_SUCCESS;
}

// Delivers entries of whatever object code, crossing from group to group until 10 are collected or
// the section ends. uFirstHandle moves along with the current group, so a later call resumes
// inside the group where this one stopped.
ERRORCODE bp_getAllS57CodeData(BPTABLE* pTable, SERVICE_DATA_INFO* pInfo, U32 position)
{
    XF2_SECTION_CONTEXT& c = pInfo->ServiceContext;
    SERVICE_DATA& d = pInfo->ServiceData;
    const S32 chart = pTable->ChartId;
    d.uNoOfEntites = 0;
    c.uNextHandle = position;
    if (c.uFirstHandle + 6 > c.uEndHandle) return BP_WARN_NO_MORE;
    bool bAny = false;
    while (d.uNoOfEntites < (U32)BP_XF2_ENTRIES)
    {
        const U32 v = bp::u32(chart, c.uFirstHandle);
        c.uLastS57Code = (U16)(bp::u16(chart, c.uFirstHandle + 4) & 0xFF);
        // A fresh read passes the section start as position, which is the group's head. The first
        // entry lies 6 bytes further on.
        if (c.uNextHandle < c.uFirstHandle + 6) c.uNextHandle = c.uFirstHandle + 6;
        if (c.uNextEntityIndex >= v)
        {
            const U64 next = prvGroupEnd(chart, c.uFirstHandle);
            if (next + 6 > c.uEndHandle) break; // the section has ended
            c.uFirstHandle = (U32)next;
            c.uNextHandle = c.uFirstHandle + 6;
            // The index counts entries within one group, so it starts again at 0 with each new
            // group. Without this the first entries of the next group would be taken as delivered.
            c.uNextEntityIndex = 0;
            continue;
        }
        const U32 before = d.uNoOfEntites;
        ERRORCODE st = BP_SUCCESS;
        prvDeliver(pTable, pInfo, v, (U8)c.uLastS57Code, &st);
        if (BP_bError(st)) return st;
        bAny = bAny || d.uNoOfEntites > before;
        // No progress although the count promises more entries. Leaving here keeps the loop from
        // running forever.
        if (d.uNoOfEntites == before) break; // the group's entries run past the section
    }
    if (d.uNoOfEntites >= (U32)BP_XF2_ENTRIES) return BP_WARN_LIST_FULL;
    return bAny ? BP_SUCCESS : BP_WARN_NO_MORE;
}

// Entry point for the extended service data of a site. With first equal to 1 it finds the site's
// section and sets up the context; with another value it continues from the context in pInfo.
// Object code 0 asks for all groups, another code for the one group whose code has the same low
// byte.
ERRORCODE bp_GetXF2ServiceData(BPTABLE* pTable, S32 code, S32 objectCode, S32 first, SERVICE_DATA_INFO* pInfo)
{
    XF2_SECTION_CONTEXT& c = pInfo->ServiceContext;
    pInfo->ServiceData.uNoOfEntites = 0;
    const S32 chart = pTable->ChartId;
    if (first != 1)
    {
        if (objectCode == 0) return bp_getAllS57CodeData(pTable, pInfo, c.uNextHandle);
        return prvTranslate(pInfo, bp_getSpecificS57CodeData(pTable, objectCode, pInfo, c.uNextHandle));
    }
    S32 item = 0;
    ERRORCODE st = bp_GetItemId(pTable, bp::T_XF2, &item);
    // The comparison is with BP_SUCCESS itself, so a warning also ends the call and goes back to
    // the caller as it is.
    if (st != BP_SUCCESS) return st;
    U32 offset = 0;
    st = bp_CheckPortDataService(pTable, code, item, &offset);
    if (st != BP_SUCCESS) return st;
    if (offset == 0) return BP_WARN_NO_VALUE;
    INFOTABLE t = {};
    st = prvItemTable(pTable, item, &t);
    if (!BP_bSuccess(st)) return st;
    if (offset < bp::HEADER || (U64)offset >= (U64)t.recordsize * (U64)t.nrecords + bp::HEADER ||
        !bp::inside(t, t.BeginOfTabAddr + offset, 4))
        return BP_ERR_OUTSIDE_TABLE;
    const U32 at = t.BeginOfTabAddr + offset;
    const U32 start = t.BeginOfTabAddr + bp::u32(chart, at);
    // The last section stops 4 bytes before the table's end. Earlier ones stop where the next
    // record's section begins.
    const U32 end = prvNextRecordOffset(pTable, t, at, t.EndOfTabAddr - 4, 0);
    if (!bp::inside(t, start, 0) || !bp::inside(t, end, 0) || end < start)
    {
        bp::vBadData(pTable, "extended-service section outside its table", start);
        return BP_ERR_OUTSIDE_TABLE;
    }
    c = XF2_SECTION_CONTEXT{start, end, start, 0, 0};
    if (objectCode == 0) return bp_getAllS57CodeData(pTable, pInfo, start);
    U32 group = start;
    // Looks for the group by stepping from head to head. If a group's count leads past the
    // section, the walk stops on that group, whose code does not match, and the test below answers
    // BP_WARN_NO_DATA.
    while (group + 6 <= end && (bp::u16(chart, group + 4) & 0xFF) != (U32)(objectCode & 0xFF))
    {
        const U64 next = prvGroupEnd(chart, group);
        if (next > end) break;
        group = (U32)next;
    }
    c.uFirstHandle = group;
    // The first part also refuses a head that ends exactly at the section end, since no entry can
    // follow it. It stands first so that the code is not read from outside the section.
    if ((U64)group + 6 >= end || (bp::u16(chart, group + 4) & 0xFF) != (U32)(objectCode & 0xFF))
        return BP_WARN_NO_DATA;
    c.uNextHandle = group + 6;
    return prvTranslate(pInfo, bp_getSpecificS57CodeData(pTable, objectCode, pInfo, c.uNextHandle));
}

// Searches the field table for a section id, stepping over 8-byte records. The number returned
// counts from 1, and *pNumber is written only when the id is found. A zero table address or an
// unreadable header gives BP_WARN_NO_DATA, as does an unknown id.
ERRORCODE bp_CheckValidDescTable(S32 sectionId, S32 chartId, U32 fieldTable, S32* pNumber, S32* pFound)
{
    *pFound = 0;
    INFOTABLE t = {};
    U32 type = 0;
    if (fieldTable == 0 || !bp::bReadHeader(chartId, fieldTable, &t, &type)) return BP_WARN_NO_DATA;
    for (S32 k = 1; k <= t.nrecords; ++k)
    {
        const U32 at = t.BeginOfTabAddr + bp::HEADER + 8 * (U32)(k - 1);
        if (!bp::inside(t, at, 8)) break;
        if (bp::s32(chartId, at) == sectionId)
        {
            *pFound = 1;
            *pNumber = k;
            return BP_SUCCESS;
        }
    }
    return BP_WARN_NO_DATA;
}

// Sets the value stream from the {begin, end} pair at position, both relative to base. Nothing is
// checked here: the caller must make sure that 8 bytes are readable at position, and must test the
// resulting range afterwards.
ERRORCODE bp_FillDescSectionContext(OTHER_DATA_CURSOR* pCursor, S32 chartId, U32 position, U32 base)
{
    pCursor->uValueFirst = base + bp::u32(chartId, position);
    pCursor->uValueEnd = base + bp::u32(chartId, position + 4);
    pCursor->uValueNext = pCursor->uValueFirst;
    return BP_SUCCESS;
}

// Sets the field cursor from the 8-byte record at position. The list ends where the next record's
// list begins, or at the table's end for the last record.
ERRORCODE bp_FillFieldSectionContext(BPTABLE* pTable, OTHER_DATA_CURSOR* pCursor, U32 position)
{
    const INFOTABLE& t = pTable->FieldDescriptiveTab;
    pCursor->uFieldFirst = t.BeginOfTabAddr + bp::u32(pTable->ChartId, position + 4);
    const U32 next = position + 8;
    pCursor->uFieldEnd = bp::inside(t, next, 8) && next < t.BeginOfTabAddr + bp::HEADER + 8 * (U32)t.nrecords
                             ? t.BeginOfTabAddr + bp::u32(pTable->ChartId, next + 4)
                             : t.EndOfTabAddr;
    pCursor->uFieldNext = pCursor->uFieldFirst;
    if (!bp::inside(t, pCursor->uFieldFirst, 2) || pCursor->uFieldEnd < pCursor->uFieldFirst ||
        pCursor->uFieldEnd > t.EndOfTabAddr)
    {
        bp::vBadData(pTable, "field list outside the field descriptions", pCursor->uFieldFirst);
        // Parking the cursor makes prvFieldEnded true, so no descriptor is read from the bad
        // range.
        pCursor->uFieldNext = BP_FIELD_END;
        return BP_ERR_OUTSIDE_TABLE;
    }
    return BP_SUCCESS;
}

// Finds the next described section that the site has, going through the item map from
// uNextMapIndex. For a match it sets both ranges of the cursor: the site's values and the field
// list that describes them. The two are read in step afterwards.
ERRORCODE bp_FillSectionContext(BPTABLE* pTable, S32 code, OTHER_DATA_CURSOR* pCursor)
{
    const INFOTABLE& map = pTable->ItemToTableTab;
    if (!bp::present(map)) return BP_WARN_NO_ITEM_MAP;
    const S32 chart = pTable->ChartId;
    const U32 fields = pTable->FieldDescriptiveTab.BeginOfTabAddr;
    for (;;)
    {
        const U32 at = map.BeginOfTabAddr + bp::HEADER + 4 * (U32)pCursor->uNextMapIndex;
        if (!bp::inside(map, at, 4) || pCursor->uNextMapIndex == 0xFFFF) return BP_WARN_NO_MORE;
        // The index moves on before the record is examined, so a call after a failure continues
        // with the next map record instead of meeting the same one again.
        ++pCursor->uNextMapIndex;
        const S32 id = (S32)bp::u16(chart, at);
        S32 number = 0, found = 0;
        // Ids below 256 are not described sections. An id without a record in the field table is
        // passed over as well.
        if (id < FIRST_SECTION_ID || !BP_bSuccess(bp_CheckValidDescTable(id, chart, fields, &number, &found)))
            continue;
        S32 item = 0;
        ERRORCODE st = bp_GetItemId(pTable, id, &item);
        if (!BP_bSuccess(st)) return st;
        U32 offset = 0;
        st = bp_CheckPortDataService(pTable, code, item, &offset);
        if (BP_bError(st)) return st;
        if (st == BP_SUCCESS && offset == 0)
        {
            pCursor->uFieldNext = BP_FIELD_END;
            return BP_WARN_NO_DATA;
        }
        // A warning here means that this section gives nothing for the site, and the search goes
        // on with the next map record.
        if (st != BP_SUCCESS) continue;
        INFOTABLE t = {};
        st = prvItemTable(pTable, item, &t);
        if (!BP_bSuccess(st)) return st == BP_ERR_NO_ID ? BP_ERR_NO_TABLE : st;
        // This test must come before the call below, which reads 8 bytes at the offset unchecked.
        if (!prvOffsetInRecords(t, offset)) return BP_ERR_OUTSIDE_TABLE;
        bp_FillDescSectionContext(pCursor, chart, t.BeginOfTabAddr + offset, t.BeginOfTabAddr);
        if (!bp::inside(t, pCursor->uValueFirst, 0) || !bp::inside(t, pCursor->uValueEnd, 0) ||
            pCursor->uValueEnd < pCursor->uValueFirst)
        {
            bp::vBadData(pTable, "value stream outside its table", pCursor->uValueFirst);
            return BP_ERR_OUTSIDE_TABLE;
        }
        return bp_FillFieldSectionContext(pTable, pCursor, fields + bp::HEADER + 8 * (U32)(number - 1));
    }
}

// Decodes the value at uValueNext as type and kind direct, into pCursor->Data. It expects the
// field cursor on the count byte m, as prvDescriptor leaves it. A plain value returns
// BP_WARN_LIST_FULL, which callers turn into BP_SUCCESS where it is the last or the only one
// wanted. The early error returns leave both cursors unmoved.
ERRORCODE bp_FillAttributeValue(BPTABLE* pTable, OTHER_DATA_CURSOR* pCursor, U8 type, U8 kind)
{
    const S32 chart = pTable->ChartId;
    OTHER_DATA& d = pCursor->Data;
    d.NoOfAttributeValues = 1;
    const U32 v = pCursor->uValueNext;
    const U32 m = bp::u8(chart, pCursor->uFieldNext);
    ERRORCODE st = BP_WARN_LIST_FULL;
    // The highest code of a range means "no value" and the one below it "not given". For a 16-bit
    // token these are 0xFFFF and 0xFFFE; for a signed 16-bit number, 0x7FFF and 0x7FFE.
    auto marked = [&](U32 value, U32 none) {
        return value == none ? BP_WARN_NO_VALUE : value == none - 1 ? BP_WARN_NOT_GIVEN : BP_WARN_LIST_FULL;
    };
    U32 used = 0;
    if (type == 0 && kind == 0)
    {
        if (!prvValueBytes(pTable, pCursor, 1)) return BP_ERR_OUTSIDE_TABLE;
        const U32 n = bp::u8(chart, v);
        used = 1;
        // The stream byte picks one of the m tokens in the descriptor, counted from 1. With n = 2
        // the token is read at uFieldNext + 1 + 2, behind the count byte and the first token.
        if (n == 0 || n > m) return BP_ERR_OUTSIDE_TABLE;
        d.AttributeType = ATTRIB_STRING;
        (void)bp::eTokenText(pTable, (U16)bp::u16(chart, pCursor->uFieldNext + 1 + 2 * (n - 1)),
                             d.AttribValue.String, BP_NAME_SIZE);
    }
    else if (type == 1 && kind == 1)
    {
        if (!prvValueBytes(pTable, pCursor, 2)) return BP_ERR_OUTSIDE_TABLE;
        const U32 token = bp::u16(chart, v);
        used = 2;
        d.AttributeType = ATTRIB_STRING;
        d.AttribValue.String[0] = '\0';
        st = marked(token, 0xFFFF);
        if (st == BP_WARN_LIST_FULL)
            (void)bp::eTokenText(pTable, (U16)token, d.AttribValue.String, BP_NAME_SIZE);
    }
    else if (type == 1 && (kind == 0 || kind == 6))
    {
        if (!prvValueBytes(pTable, pCursor, 1)) return BP_ERR_OUTSIDE_TABLE;
        const U32 length = bp::u8(chart, v);
        // Two checks are needed: the length byte has to be inside the stream before it can be
        // read, and only then is the full extent known.
        if (!prvValueBytes(pTable, pCursor, 1 + length)) return BP_ERR_OUTSIDE_TABLE;
        used = 1 + length;
        d.AttributeType = ATTRIB_STRING;
        // The text kept is cut to 127 characters to leave room for the zero, but used covers the
        // full length, so the next value is still found at the right place.
        const U32 keep = std::min<U32>(length, NAME_LIMIT);
        CHART_CONTEXT c = {chart, v + 1};
        if (keep > 0) ch_ReadBlock(&c, keep, reinterpret_cast<U8*>(d.AttribValue.String));
        d.AttribValue.String[keep] = '\0';
    }
    else if (type == 2 && (kind & ~0x60) >= 1 && (kind & ~0x60) <= 4)
    {
        // Bits 0x60 of kind are split off and serve directly as the divisor: 32, 64 or 96. The
        // rest gives width and sign: 1 and 3 are 16-bit, 2 and 4 are 32-bit, 3 and 4 are signed.
        // Kind 0x21 with raw 100 gives 100 / 32 = 3.125.
        const U32 base = kind & ~0x60u, scale = kind & 0x60u;
        const U32 width = base == 1 || base == 3 ? 2 : 4;
        if (!prvValueBytes(pTable, pCursor, width)) return BP_ERR_OUTSIDE_TABLE;
        used = width;
        const U32 raw = width == 2 ? bp::u16(chart, v) : bp::u32(chart, v);
        const bool bSigned = base >= 3;
        // The cast through S16 extends the sign of a 16-bit value: raw 0xFFFE becomes -2, not
        // 65534.
        const S32 value = bSigned ? (width == 2 ? (S32)(S16)raw : (S32)raw) : 0;
        if (scale != 0)
        {
            d.AttributeType = ATTRIB_FLOAT;
            d.AttribValue.Float = (bSigned ? (double)value : (double)raw) / (double)scale;
        }
        else if (bSigned)
        {
            d.AttributeType = ATTRIB_INTEGER;
            d.AttribValue.SignedInteger = value;
            st = marked(width == 2 ? raw & 0xFFFF : raw, width == 2 ? 0x7FFF : 0x7FFFFFFF);
        }
        else
        {
            d.AttributeType = ATTRIB_UNSIGNED;
            d.AttribValue.UnSignedInteger = raw;
            st = marked(raw, width == 2 ? 0xFFFF : 0xFFFFFFFF);
        }
    }
    else if (type == 4 && (kind == 1 || kind == 2))
    {
        const U32 width = kind == 1 ? 2 : 4;
        if (!prvValueBytes(pTable, pCursor, width)) return BP_ERR_OUTSIDE_TABLE;
        used = width;
        const U32 raw = width == 2 ? bp::u16(chart, v) : bp::u32(chart, v);
        d.AttributeType = ATTRIB_IDNUMBER;
        d.AttribValue.UnSignedInteger = raw;
        st = marked(raw, width == 2 ? 0xFFFF : 0xFFFFFFFF);
    }
    else
        return BP_ERR_ATTRIBUTE_TYPE;
    // Both cursors move together, or the next descriptor would be paired with the wrong value. The
    // field cursor passes the count byte, and for type 0 the m tokens of 2 bytes as well.
    pCursor->uValueNext += used;
    pCursor->uFieldNext += 1 + (type == 0 ? 2 * m : 0);
    return st;
}

// Steps over one value without decoding it, so that a search by name can reach the fields behind
// it. It works out the value's size from type and kind alone, plus a count byte where the kind has
// one.
ERRORCODE bp_SkipAttributeValue(BPTABLE* pTable, OTHER_DATA_CURSOR* pCursor, U8 type, U8 kind)
{
    const S32 chart = pTable->ChartId;
    U32 fixed = 0, unit = 0; // a fixed width, or a count byte and n units of that width
    switch (type)
    {
    case 0:
        if (kind == 0) fixed = 1;
        if (kind == 0x80) unit = 1;
        break;
    case 1:
        if (kind == 1) fixed = 2;
        if (kind == 0 || kind == 6) unit = 1;
        break;
    case 2:
        if (kind == 1 || kind == 3) fixed = 2;
        if (kind == 2 || kind == 4) fixed = 4;
        if (kind == 0x81 || kind == 0x83) unit = 2;
        if (kind == 0x82 || kind == 0x84) unit = 4;
        break;
    case 4:
        if (kind == 1) fixed = 2;
        if (kind == 2) fixed = 4;
        if (kind == 0x81) unit = 2;
        if (kind == 0x82) unit = 4;
        break;
    default:
        break;
    }
    if (fixed == 0 && unit == 0) return BP_ERR_ATTRIBUTE_TYPE;
    U32 n = fixed;
    if (unit != 0)
    {
        if (!prvValueBytes(pTable, pCursor, 1)) return BP_ERR_OUTSIDE_TABLE;
        // The count byte itself is included. Type 2, kind 0x83 with a count of 3 takes 1 + 2 x 3 =
        // 7 bytes.
        n = 1 + unit * bp::u8(chart, pCursor->uValueNext);
    }
    if (!prvValueBytes(pTable, pCursor, n)) return BP_ERR_OUTSIDE_TABLE;
    const U32 m = bp::u8(chart, pCursor->uFieldNext);
    pCursor->uValueNext += n;
    pCursor->uFieldNext += 1 + (type == 0 ? 2 * m : 0);
    return BP_SUCCESS;
}

// Delivers one attribute per call. After the value it looks ahead for another field or section, so
// that the return code already tells the caller whether to ask again.
ERRORCODE bp_FillOtherDataInfo(BPTABLE* pTable, S32 code, OTHER_DATA_CURSOR* pCursor)
{
    if (prvFieldEnded(pTable, pCursor))
    {
        const ERRORCODE st = prvNextSection(pTable, code, pCursor);
        if (!BP_bSuccess(st))
            return pCursor->uFieldNext == BP_FIELD_END || st == BP_WARN_NO_MORE ? BP_WARN_NO_MORE : st;
        if (prvFieldEnded(pTable, pCursor)) return BP_SUCCESS;
    }
    U8 type = 0, kind = 0;
    prvDescriptor(pTable, pCursor, &type, &kind);
    const ERRORCODE value = bp_FillAttributeValue(pTable, pCursor, type, kind);
    if (!prvValueOutcome(value)) return value;
    // More fields remain in this list, so a plain value goes back as BP_WARN_LIST_FULL.
    if (!prvFieldEnded(pTable, pCursor)) return value;
    // The list is used up, so the next section is opened now. If that works, the cursor already
    // stands on its first descriptor for the next call.
    const ERRORCODE st = prvNextSection(pTable, code, pCursor);
    if (BP_bSuccess(st)) return value;
    if (pCursor->uFieldNext == BP_FIELD_END) return BP_WARN_NO_MORE;
    // No section follows. The cursor is parked, and a last plain value is reported as BP_SUCCESS;
    // the two marks keep their own codes.
    pCursor->uFieldNext = BP_FIELD_END;
    return value == BP_WARN_NO_VALUE || value == BP_WARN_NOT_GIVEN ? value : BP_SUCCESS;
}

ERRORCODE bp_GetOtherData(BPTABLE* pTable, S32 code, S32 first, OTHER_DATA_CURSOR* pCursor)
{
    if (first)
    {
        *pCursor = OTHER_DATA_CURSOR{};
        // A parked cursor counts as ended, which makes the call below open the first section. The
        // cleared map index makes that search start at the first map record.
        pCursor->uFieldNext = BP_FIELD_END;
    }
    return bp_FillOtherDataInfo(pTable, code, pCursor);
}

ERRORCODE bp_FillSpecificOtherDataInfo(BPTABLE* pTable, S32 code, OTHER_DATA_CURSOR* pCursor,
                                       const char* name)
{
    // A copy, not a reference: bp_SetLanguage works on the table's own token table, and this copy
    // is what puts the caller's language back.
    const INFOTABLE current = pTable->TokenTab;
    for (;;)
    {
        while (!prvFieldEnded(pTable, pCursor))
        {
            // The name asked for is compared with the English attribute name, whatever language is
            // set. The token table is restored right after the descriptor is read, and also when
            // the switch fails.
            ERRORCODE st = bp_SetLanguage(pTable, BP_LANGUAGE_ENGLISH);
            if (!BP_bSuccess(st))
            {
                pTable->TokenTab = current;
                return st;
            }
            const U32 at = pCursor->uFieldNext;
            U8 type = 0, kind = 0;
            prvDescriptor(pTable, pCursor, &type, &kind);
            pTable->TokenTab = current;
            if (ut_strcmp(pCursor->Data.AttributeName, name) == 0)
            {
                // The descriptor is read a second time from the same place, now with the caller's
                // language, so that the name and a token value come back in that language.
                pCursor->uFieldNext = at;
                prvDescriptor(pTable, pCursor, &type, &kind);
                st = bp_FillAttributeValue(pTable, pCursor, type, kind);
                return st == BP_WARN_LIST_FULL ? BP_SUCCESS : st;
            }
            // Fields that do not match must be stepped over in both streams, since the position of
            // a value follows from the sizes of those before it.
            st = bp_SkipAttributeValue(pTable, pCursor, type, kind);
            if (!BP_bSuccess(st)) return st;
        }
        const ERRORCODE st = prvNextSection(pTable, code, pCursor);
        if (st == BP_WARN_NO_MORE) return BP_WARN_NO_DATA;
        // A section with bad or absent tables does not end the search. The loop goes on with the
        // next one, as the map index has already moved.
        if (BP_bError(st) && st != BP_ERR_OUTSIDE_TABLE && st != BP_ERR_NO_TABLE) return st;
    }
}

// Looks up one attribute of a site by its English name, using a cursor of its own, so a running
// bp_GetOtherData sequence is not disturbed. If no first section can be opened, *pData stays
// untouched; after the search it is written whatever the result, so the return code must be
// checked before the value is used.
ERRORCODE bp_GetOtherDataByName(BPTABLE* pTable, S32 code, const char* name, OTHER_DATA* pData)
{
    OTHER_DATA_CURSOR cursor = {};
    cursor.uFieldNext = BP_FIELD_END;
    ERRORCODE st = prvNextSection(pTable, code, &cursor);
    if (st == BP_WARN_NO_MORE) return BP_WARN_NO_DATA;
    if (!BP_bSuccess(st)) return st;
    st = bp_FillSpecificOtherDataInfo(pTable, code, &cursor, name);
    *pData = cursor.Data;
    return st;
}

S32 bp_Power(S32 a, S32 b)
{
    if (a == 0) return 0;
    if (b == 0) return 1;
    return b;
}
