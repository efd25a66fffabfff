// Port services: a site's services and their tree, the catalogue of items and groups, texts
// and icons, and the reads of service data and common data.
#include "ports/bp_priv.h"
#include <algorithm>

namespace
{
// Item (type 1) or group record of an id: BP_SUCCESS; BP_ERR_NO_TABLE; BP_WARN_BAD_ID.
ERRORCODE prvServiceRecord(const BPTABLE* pTable, S32 type, S32 id, U32* pAt)
{
    // Type 1 selects the item table and any other value the group table. Nothing is read through
    // ChartId here, which is why prvCodeField can call this before it enters bp::bracketed.
    const INFOTABLE& t = type == 1 ? pTable->ItemTab : pTable->GroupTab;
    if (!bp::present(t)) return BP_ERR_NO_TABLE;
    // Ids count from 1. An id of 0 is refused because in a parent field it marks a top-level
    // entry, not a record.
    if (id < 1 || id > t.nrecords) return BP_WARN_BAD_ID;
    *pAt = bp::record(t, id);
    return BP_SUCCESS;
}

// Parent group of an item or group; -1 (logged) for an id outside its table.
S32 prvParent(const BPTABLE* pTable, S32 type, S32 id)
{
    // The parent is the 16-bit field at +4, so a real answer is never negative and 0 means top
    // level. That leaves -1 free for failure, which covers a missing table as well as a bad id.
    // bp_CreateItemPath ends its climb on either value.
    U32 at = 0;
    if (!BP_bSuccess(prvServiceRecord(pTable, type, id, &at)))
    {
        bp::vBadData(pTable,
                     type == 1 ? "item id outside the item table" : "group id outside the group table",
                     (U32)id);
        return -1;
    }
    return (S32)bp::u16(pTable->ChartId, at + 4);
}

// A site record address from outside: one of the site table's records.
bool prvIsSiteRecord(const BPTABLE* pTable, U32 at)
{
    const INFOTABLE& t = pTable->SiteDataTab;
    const U32 first = t.BeginOfTabAddr + bp::HEADER;
    // The order of the tests matters: at >= first keeps the unsigned subtraction from wrapping,
    // and recordsize > 0 comes before the division. With first = 1000 and three 12-byte records,
    // 1000, 1012 and 1024 are accepted; 1006 leaves a remainder and 1036 gives index 3.
    return bp::present(t) && t.recordsize > 0 && at >= first && (at - first) % (U32)t.recordsize == 0 &&
           (at - first) / (U32)t.recordsize < (U32)t.nrecords;
}

// Shared body of the two bp_PortSupport calls. The record address comes straight from the caller,
// so it is matched against the site table before anything is read through it, and *pFound is
// already 0 when it is refused.
ERRORCODE prvSupport(BPTABLE* pTable, U32 siteRecord, S32 kind, S32 id, S32* pFound)
{
    *pFound = 0;
    if (!prvIsSiteRecord(pTable, siteRecord)) return BP_WARN_BAD_ID;
    return bp::bracketed(pTable, [&] { return bp::eOffersService(pTable, siteRecord, kind, id, pFound); });
}

// Appends (type, id) pairs of the records of a table whose parent is the wanted one.
ERRORCODE prvLister(BPTABLE* pTable, S32 type, S32 parent, S32* list, S32 max)
{
    // list[0] holds the number of pairs, and pair n, counted from 0, sits at list[1 + 2n] and
    // list[2 + 2n], so the array needs 1 + 2 * max entries. list[0] is not reset here: new pairs
    // go after those already present, which lets groups and items share one list.
    const INFOTABLE& t = type == 1 ? pTable->ItemTab : pTable->GroupTab;
    if (!bp::present(t)) return BP_ERR_NO_TABLE;
    return bp::bracketed(pTable,
                         [&]
                         {
                             // The limit counts pairs left by an earlier call too, not just those
                             // this scan adds.
                             for (S32 k = 1; k <= t.nrecords && list[0] < max; ++k)
                             {
                                 if ((S32)bp::u16(pTable->ChartId, bp::record(t, k) + 4) != parent) continue;
                                 list[1 + 2 * list[0]] = type == 1 ? 1 : 0;
                                 list[2 + 2 * list[0]] = k;
                                 ++list[0];
                             }
                             // A list filled to exactly max is reported as full even if no further
                             // record would match: three matches with max 3 give
                             // BP_WARN_TREE_FULL.
                             return list[0] >= max ? BP_WARN_TREE_FULL : BP_SUCCESS;
                         });
}

// The children of a node as pairs.
ERRORCODE prvListChildren(const PORTSERV* node, S32* list, S32 max)
{
    // Unlike prvLister, this starts a new list on every call.
    list[0] = 0;
    if (max <= 0) return BP_WARN_TREE_FULL;
    for (const PORTSERV* p = node->Children; p; p = p->Brothers)
    {
        // Tested before the write, so exactly max children still return BP_SUCCESS and the warning
        // here means at least one child was left out.
        if (list[0] >= max) return BP_WARN_TREE_FULL;
        list[1 + 2 * list[0]] = p->ServType;
        list[2 + 2 * list[0]] = p->ServCode;
        ++list[0];
    }
    return BP_SUCCESS;
}

// Copies an icon-data record into the caller's icon record.
ERRORCODE prvCopyIcon(BPTABLE* pTable, U32 at, ICON_RECORD* pIcon)
{
    const S32 chart = pTable->ChartId;
    // The first two bytes of a record are the icon id; the rest is the data to copy.
    const S32 bytes = pTable->IconDataTab.recordsize - 2;
    pIcon->IconId = (S32)bp::u16(chart, at);
    // Capacity bounds the copy, and a negative one counts as 0. With a recordsize of 130 and a
    // Capacity of 100 there are 128 data bytes, 100 are copied, Count becomes 100 and the result
    // is BP_WARN_LIST_FULL.
    const S32 n = std::min(bytes, std::max(pIcon->Capacity, 0));
    if (n > 0)
    {
        CHART_CONTEXT c = {chart, at + 2};
        ch_ReadBlock(&c, (U32)n, pIcon->Data);
    }
    pIcon->Count = n;
    return n < bytes ? BP_WARN_LIST_FULL : BP_SUCCESS;
}

// The service-data table of an item and the record at offset: the table's header checked,
// the data block inside it.
struct ServiceRecord
{
    // All three are chart addresses, not offsets: the start of the table, the record inside it and
    // the data block the record points to.
    U32 table, record, block;
    // value comes from the record itself; word, along and length come from the 8-byte head of the
    // block.
    U16 value, word, length;
    U32 along;
};

// Goes from item to table, from offset to record and from record to block, testing the record and
// block ranges before reading them. It must run inside the caller's bp::bracketed. Fields are
// filled along the way, so *pRec counts only after BP_SUCCESS.
ERRORCODE prvServiceData(BPTABLE* pTable, S32 item, U32 offset, ServiceRecord* pRec)
{
    U32 table = 0;
    ERRORCODE st = bp_GetServiceTableAddr(pTable, item, &table);
    if (!BP_bSuccess(st)) return st;
    // The lookup above yields just an address, so the header is read here to get the bounds that
    // bp::inside needs for the later tests.
    INFOTABLE t = {};
    U32 type = 0;
    if (!bp::bReadHeader(pTable->ChartId, table, &t, &type)) return BP_ERR_OUTSIDE_TABLE;
    // The offset counts from the start of the table, header included, so it must be at least
    // HEADER and below HEADER + recordsize * nrecords. The product is formed in 64 bits so that it
    // cannot wrap to a small limit. The 6 bytes are the value and the block offset.
    if (offset < bp::HEADER || (U64)offset >= (U64)t.recordsize * (U64)t.nrecords + bp::HEADER ||
        !bp::inside(t, table + offset, 6))
        return BP_ERR_OUTSIDE_TABLE;
    const S32 chart = pTable->ChartId;
    pRec->table = table;
    pRec->record = table + offset;
    pRec->value = (U16)bp::u16(chart, pRec->record);
    // The block offset counts from the start of the table too, not from the record.
    pRec->block = table + bp::u32(chart, pRec->record + 2);
    if (!bp::inside(t, pRec->block, 8))
    {
        bp::vBadData(pTable, "service data block outside its table", pRec->block);
        return BP_ERR_OUTSIDE_TABLE;
    }
    pRec->word = (U16)bp::u16(chart, pRec->block);
    pRec->along = bp::u32(chart, pRec->block + 2);
    pRec->length = (U16)bp::u16(chart, pRec->block + 6);
    // The data follow the 8-byte head. The copy in bp_GetPortServiceDataOffset relies on this test
    // and does no table check of its own.
    if (!bp::inside(t, pRec->block + 8, pRec->length))
    {
        bp::vBadData(pTable, "service data run past their table", pRec->length);
        return BP_ERR_OUTSIDE_TABLE;
    }
    return BP_SUCCESS;
}

// Copies n bytes at addr into the byte buffer, at most max and at most its room.
void prvCopyBytes(S32 chart, U32 addr, S32 n, S32 max, UC_BUFFER* buffer)
{
    // The smallest of the three limits wins, and a negative n or max becomes 0, so no read is
    // made. With n = 500 and max = 200 at most 200 bytes are copied.
    const S32 count = std::max(0, std::min({n, max, (S32)BP_UC_BUFFER_SIZE}));
    if (count > 0)
    {
        CHART_CONTEXT c = {chart, addr};
        ch_ReadBlock(&c, (U32)count, buffer->Buff);
    }
    buffer->Count = count;
}

// The common-data record of an id: its bytes' address and length inside the table.
ERRORCODE prvCommon(BPTABLE* pTable, S32 id, U32* pAddr, S32* pLength)
{
    // The item map is not read by this lookup, but its absence ends it with a warning before the
    // common-data table is looked at.
    if (!bp::present(pTable->ItemToTableTab)) return BP_WARN_NO_ITEM_MAP;
    const INFOTABLE& t = pTable->CommonDataTab;
    if (!bp::present(t)) return BP_ERR_NO_TABLE;
    const S32 chart = pTable->ChartId;
    // An entry is 8 bytes: id at +0, length at +2, offset of the bytes at +4. The scan stops where
    // a whole entry no longer fits in the table, and the first entry with the id decides the
    // result.
    for (U32 at = t.BeginOfTabAddr + bp::HEADER; bp::inside(t, at, 8); at += 8)
    {
        if ((S32)bp::u16(chart, at) != id) continue;
        const U32 length = bp::u16(chart, at + 2);
        // The offset is relative to the start of the table, so the address has to be rebuilt and
        // tested before the caller copies from it.
        const U32 bytes = t.BeginOfTabAddr + bp::u32(chart, at + 4);
        if (!bp::inside(t, bytes, length))
        {
            bp::vBadData(pTable, "common data outside their table", (U32)id);
            return BP_ERR_OUTSIDE_TABLE;
        }
        *pAddr = bytes;
        *pLength = (S32)length;
        return BP_SUCCESS;
    }
    return BP_ERR_NO_ID;
}
} // namespace

namespace bp
{
// The token-table text of a token code.
ERRORCODE eTokenText(BPTABLE* pTable, U16 token, char* buffer, S32 size)
{
    // Callers test that the token table is present and call this inside bp::bracketed.
    const INFOTABLE& t = pTable->TokenTab;
    // Emptied before the code is tested, so a refused token leaves an empty string instead of old
    // text. A size of 0 leaves the buffer untouched.
    if (size > 0) buffer[0] = '\0';
    if (token < 1 || token > t.nrecords)
    {
        bp::vBadData(pTable, "token code outside the token table", token);
        return BP_WARN_BAD_ID;
    }
    // A token record begins with the 16-bit offset of its text, counted from the start of the
    // token table.
    const U32 text = t.BeginOfTabAddr + bp::u16(pTable->ChartId, bp::record(t, token));
    return bp::eCopyText(pTable->ChartId, t, text, buffer, size);
}

} // namespace bp

// Looks for the exact item code among the site's service entries. siteRecord is the chart address
// of a site record, not a site code.
ERRORCODE bp_PortSupportItem(BPTABLE* pTable, U32 siteRecord, S32 item, S32* pFound)
{
    return prvSupport(pTable, siteRecord, 1, item, pFound);
}

// Succeeds when one of the site's items has this group as its direct parent. A group higher up the
// tree is not matched through its subgroups.
ERRORCODE bp_PortSupportGroup(BPTABLE* pTable, U32 siteRecord, S32 group, S32* pFound)
{
    return prvSupport(pTable, siteRecord, 0, group, pFound);
}

// Depth-first search over a chain of brothers: a node is tested first, then everything below it,
// then its next brother. Brothers are walked by the loop and levels by recursion, so stack use
// grows with depth, not width. A null chain gives nullptr.
PORTSERV* bp_VisitTree(PORTSERV* first, S32 type, S32 id)
{
    for (PORTSERV* p = first; p; p = p->Brothers)
    {
        if (p->ServType == type && p->ServCode == id) return p;
        if (PORTSERV* q = bp_VisitTree(p->Children, type, id)) return q;
    }
    return nullptr;
}

// Adds one item with the groups above it, taking nodes from the caller's array and building from
// the item upwards. If item 12 lies in group 4, itself in top-level group 2, three nodes are used;
// item 13 of group 4 then costs one. Returns 1 when linked. On 0 the tree, *pUsed and *ppNextFree
// are unchanged, so nodes already written are simply reused by the next call.
S32 bp_CreateItemPath(BPTABLE* pTable, PORTSERV* root, PORTSERV** ppNextFree, S32 item, S32* pUsed, S32 max)
{
    if (*pUsed >= max) return 0;
    PORTSERV* next = *ppNextFree;
    S32 used = *pUsed;
    PORTSERV* made = next++;
    *made = PORTSERV{item, 1, nullptr, nullptr};
    ++used;
    PORTSERV* newTop = made;
    PORTSERV* parent = root;
    S32 g = prvParent(pTable, 1, item);
    while (g > 0 && used < max)
    {
        // A group already in the tree ends the climb: the new part is hung below it, and the
        // groups above it are there already.
        if (PORTSERV* found = bp_VisitTree(root->Children, 0, g))
        {
            parent = found;
            g = 0;
            break;
        }
        // The new path is not linked to root yet, so the search above cannot see it and a loop
        // needs its own test. With group 5 under 7 and 7 under 5, the climb makes nodes for 5 and
        // 7, meets 5 again and stops here.
        for (PORTSERV* p = newTop; p; p = p->Children)
            if (p->ServType == 0 && p->ServCode == g)
            {
                bp::vBadData(pTable, "group tree loops at group", (U32)g);
                return 0;
            }
        PORTSERV* group = next++;
        *group = PORTSERV{g, 0, newTop, nullptr};
        newTop = group;
        ++used;
        g = prvParent(pTable, 0, g);
    }
    // g < 0 means a parent lookup failed. Using up the last node also counts as failure, even for
    // a complete path, so a successful call leaves at least one node of the array free.
    if (g < 0 || used >= max) return 0;
    // The new branch goes in front of its brothers, so the latest addition is listed first. The
    // old first child must be saved in Brothers before Children is overwritten.
    newTop->Brothers = parent->Children;
    parent->Children = newTop;
    *pUsed = used;
    *ppNextFree = next;
    return 1;
}

// Builds the site's service tree in the caller's array, which then serves
// bp_GetPortPrincipalServices and bp_GetPortSubServices. nodes[0] is the root and stands for no
// service. On BP_WARN_FILTERED the tree is complete too, since the kind filter is applied last.
ERRORCODE bp_GetPortBPServices(BPTABLE* pTable, S32 code, PORTSERV* nodes, S32 max)
{
    if (!bp::present(pTable->SiteDataTab) || !bp::present(pTable->ItemTab) || !bp::present(pTable->GroupTab))
        return BP_ERR_NO_TABLE;
    U32 rec = 0;
    const ERRORCODE st = bp::eSiteRecord(pTable, code, &rec);
    if (!BP_bSuccess(st)) return st;
    return bp::bracketed(pTable,
                         [&]
                         {
                             SITE_QUALIFIER kind = VOID_QUALIFIER;
                             U32 header = 0, n = 0;
                             ERRORCODE e = bp::eSiteServices(pTable, rec, &kind, &header, &n);
                             if (!BP_bSuccess(e)) return e;
                             if (n == 0) return BP_WARN_NO_SERVICES;
                             if (max < 1) return BP_WARN_TREE_FULL;
                             nodes[0] = PORTSERV{0, 0, nullptr, nullptr};
                             S32 used = 1, left = 0;
                             PORTSERV* next = nodes + 1;
                             for (U32 i = 0; i < n; ++i)
                             {
                                 // Service entries are 6 bytes each and start 8 bytes into the
                                 // port header, with the item code first.
                                 const S32 item = (S32)bp::u16(pTable->ChartId, header + 8 + 6 * i);
                                 // A failed item does not end the loop, because a later one may
                                 // need fewer nodes when its group is already in the tree.
                                 if (used >= max ||
                                     !bp_CreateItemPath(pTable, nodes, &next, item, &used, max))
                                     ++left;
                             }
                             // left also counts items whose path failed on a bad parent id or a
                             // group loop, so this warning does not by itself prove that max was
                             // too small.
                             if (left > 0) return BP_WARN_TREE_FULL;
                             return bp::kindPasses(pTable, kind) ? BP_SUCCESS : BP_WARN_FILTERED;
                         });
}

// Expects nodes as filled by bp_GetPortBPServices and lists the root's direct children as (type,
// code) pairs.
ERRORCODE bp_GetPortPrincipalServices(PORTSERV* nodes, S32* list, S32 max)
{
    list[0] = 0;
    if (nodes[0].Children == nullptr) return BP_WARN_NO_SERVICE;
    return prvListChildren(&nodes[0], list, max);
}

ERRORCODE bp_GetPortSubServices(PORTSERV* nodes, S32 type, S32 id, S32* list, S32 max)
{
    list[0] = 0;
    if (nodes[0].Children == nullptr) return BP_WARN_NO_SERVICE;
    // The search starts below the root, whose type 0 and code 0 would otherwise match a request
    // for group 0.
    const PORTSERV* node = bp_VisitTree(nodes[0].Children, type, id);
    if (node == nullptr || node->Children == nullptr) return BP_WARN_NO_SERVICE;
    return prvListChildren(node, list, max);
}

// Parent 0 selects the top-level groups. The pairs are appended, so the caller has to set list[0]
// before the call; the same holds for the next three functions.
ERRORCODE bp_GetPrincipalGroups(BPTABLE* pTable, S32* list, S32 max)
{
    return prvLister(pTable, 0, 0, list, max);
}

ERRORCODE bp_GetPrincipalItems(BPTABLE* pTable, S32* list, S32 max)
{
    return prvLister(pTable, 1, 0, list, max);
}

ERRORCODE bp_GetGroupsDown(BPTABLE* pTable, S32 group, S32* list, S32 max)
{
    return prvLister(pTable, 0, group, list, max);
}

ERRORCODE bp_GetItemsDown(BPTABLE* pTable, S32 group, S32* list, S32 max)
{
    return prvLister(pTable, 1, group, list, max);
}

ERRORCODE bp_GetAllPrincipalServices(BPTABLE* pTable, S32* list, S32 max)
{
    list[0] = 0;
    if (!bp::present(pTable->ItemTab) || !bp::present(pTable->GroupTab)) return BP_ERR_NO_TABLE;
    // The groups go in first and the items are added behind them in the same list. A list already
    // filled by the groups returns a warning, which is not a success, so the item scan is then
    // skipped.
    ERRORCODE st = bp_GetPrincipalGroups(pTable, list, max);
    if (BP_bSuccess(st)) st = bp_GetPrincipalItems(pTable, list, max);
    if (BP_bError(st)) return st;
    // Tested before the full-list case, so a max of 0 gives BP_WARN_NO_SERVICE.
    if (list[0] == 0) return BP_WARN_NO_SERVICE;
    return list[0] >= max ? BP_WARN_TREE_FULL : st;
}

ERRORCODE bp_GetAllSubServices(BPTABLE* pTable, S32 type, S32 group, S32* list, S32 max)
{
    list[0] = 0;
    // Items are the leaves of the tree, so just a group, type 0, can have anything below it.
    if (type != 0) return BP_WARN_ITEM_HAS_NO_SUBS;
    if (!bp::present(pTable->ItemTab) || !bp::present(pTable->GroupTab)) return BP_ERR_NO_TABLE;
    ERRORCODE st = bp_GetGroupsDown(pTable, group, list, max);
    if (BP_bSuccess(st)) st = bp_GetItemsDown(pTable, group, list, max);
    if (BP_bError(st)) return st;
    // Like the principal list, this holds direct children alone; deeper levels need a call for
    // each subgroup.
    return list[0] == 0 ? BP_WARN_GROUP_HAS_NO_SUBS : st;
}

// Counts the site's service entries, which are items; their groups are not included. *pCount is
// set even when the result is BP_WARN_FILTERED.
ERRORCODE bp_GetPortNumItems(BPTABLE* pTable, S32 code, S32* pCount)
{
    if (!bp::present(pTable->SiteDataTab)) return BP_ERR_NO_TABLE;
    U32 rec = 0;
    const ERRORCODE st = bp::eSiteRecord(pTable, code, &rec);
    if (!BP_bSuccess(st)) return st;
    return bp::bracketed(pTable,
                         [&]
                         {
                             SITE_QUALIFIER kind = VOID_QUALIFIER;
                             U32 header = 0, n = 0;
                             ERRORCODE e = bp::eSiteServices(pTable, rec, &kind, &header, &n);
                             if (!BP_bSuccess(e)) return e;
                             *pCount = (S32)n;
                             return bp::kindPasses(pTable, kind) ? BP_SUCCESS : BP_WARN_FILTERED;
                         });
}

// Item and group records share one layout: icon code at +0, token code at +2, parent at +4. The id
// is tested first, and the chart is read inside the bracket.
static ERRORCODE prvCodeField(BPTABLE* pTable, S32 type, S32 id, U32 off, U16* pOut)
{
    U32 at = 0;
    const ERRORCODE st = prvServiceRecord(pTable, type, id, &at);
    if (!BP_bSuccess(st)) return st;
    return bp::bracketed(pTable,
                         [&]
                         {
                             *pOut = (U16)bp::u16(pTable->ChartId, at + off);
                             return BP_SUCCESS;
                         });
}

ERRORCODE bp_GetTokenCode(BPTABLE* pTable, S32 type, S32 id, U16* pToken)
{
    return prvCodeField(pTable, type, id, 2, pToken);
}

ERRORCODE bp_GetIconCode(BPTABLE* pTable, S32 type, S32 id, U16* pIcon)
{
    return prvCodeField(pTable, type, id, 0, pIcon);
}

ERRORCODE bp_GetToken(BPTABLE* pTable, S32 type, S32 id, char* buffer, S32 size)
{
    if (!bp::present(pTable->ItemTab) || !bp::present(pTable->GroupTab) || !bp::present(pTable->TokenTab))
        return BP_ERR_NO_TABLE;
    U16 token = 0;
    // The token code and the text are read in two separate bracketed calls. If this first one
    // fails, the buffer is left as the caller passed it.
    const ERRORCODE st = bp_GetTokenCode(pTable, type, id, &token);
    if (!BP_bSuccess(st)) return st;
    return bp::bracketed(pTable, [&] { return bp::eTokenText(pTable, token, buffer, size); });
}

ERRORCODE bp_GetTokenStringById(BPTABLE* pTable, U16 token, char* buffer, S32 size)
{
    if (!bp::present(pTable->TokenTab)) return BP_ERR_NO_TABLE;
    return bp::bracketed(pTable, [&] { return bp::eTokenText(pTable, token, buffer, size); });
}

ERRORCODE bp_GetIcon(BPTABLE* pTable, S32 type, S32 id, ICON_RECORD* pIcon)
{
    if (!bp::present(pTable->ItemTab) || !bp::present(pTable->GroupTab) || !bp::present(pTable->IconDataTab))
        return BP_ERR_NO_TABLE;
    U16 icon = 0;
    const ERRORCODE st = bp_GetIconCode(pTable, type, id, &icon);
    if (!BP_bSuccess(st)) return st;
    const INFOTABLE& t = pTable->IconDataTab;
    // The icon code is a record number counted from 1, so 0 is refused along with codes past the
    // end.
    if (icon < 1 || icon > t.nrecords)
    {
        bp::vBadData(pTable, "icon code outside the icon data", icon);
        return BP_WARN_BAD_ID;
    }
    return bp::bracketed(pTable, [&] { return prvCopyIcon(pTable, bp::record(t, icon), pIcon); });
}

ERRORCODE bp_GetStandardIcon(BPTABLE* pTable, S32 iconId, ICON_RECORD* pIcon)
{
    const INFOTABLE& t = pTable->IconDataTab;
    if (!bp::present(t)) return BP_ERR_NO_TABLE;
    return bp::bracketed(pTable,
                         [&]
                         {
                             // Here the id is compared with the one stored in each record, whereas
                             // bp_GetIcon uses its code directly as a record number. The first
                             // match is copied.
                             for (S32 k = 1; k <= t.nrecords; ++k)
                                 if ((S32)bp::u16(pTable->ChartId, bp::record(t, k)) == iconId)
                                     return prvCopyIcon(pTable, bp::record(t, k), pIcon);
                             return BP_WARN_NO_ICON;
                         });
}

ERRORCODE bp_ItemToDataPresence(BPTABLE* pTable)
{
    return bp::present(pTable->ItemToTableTab) ? BP_SUCCESS : BP_WARN_NO_ITEM_MAP;
}

ERRORCODE bp_GetItemId(BPTABLE* pTable, S32 tableType, S32* pItem)
{
    const INFOTABLE& t = pTable->ItemToTableTab;
    if (!bp::present(t)) return BP_WARN_NO_ITEM_MAP;
    return bp::bracketed(pTable,
                         [&]
                         {
                             // Map entries are 4 bytes, table type then item. This goes from type
                             // to item; bp_GetServiceTableAddr reads the same entries the other
                             // way round.
                             for (U32 at = t.BeginOfTabAddr + bp::HEADER; bp::inside(t, at, 4); at += 4)
                                 if ((S32)bp::u16(pTable->ChartId, at) == tableType)
                                 {
                                     *pItem = (S32)bp::u16(pTable->ChartId, at + 2);
                                     return BP_SUCCESS;
                                 }
                             return BP_WARN_NO_TABLE_TYPE;
                         });
}

ERRORCODE bp_GetServiceTableAddr(BPTABLE* pTable, S32 item, U32* pAddress)
{
    const INFOTABLE& t = pTable->ItemToTableTab;
    if (!bp::present(t)) return BP_WARN_NO_ITEM_MAP;
    // Types are read as unsigned 16-bit values, so 0 may be a real type and -1 can mark that no
    // entry matched.
    S32 type = -1;
    for (U32 at = t.BeginOfTabAddr + bp::HEADER; bp::inside(t, at, 4); at += 4)
        if ((S32)bp::u16(pTable->ChartId, at + 2) == item)
        {
            type = (S32)bp::u16(pTable->ChartId, at);
            break;
        }
    if (type < 0) return BP_ERR_NO_ID;
    return bp_GetTableAddr(pTable, type, pAddress, pTable->ChartId);
}

// BP_SUCCESS with *pOffset 0 means the site does not list the item; BP_WARN_NO_DATA means it lists
// the item with a zero data offset. BP_WARN_FILTERED replaces either result, though *pOffset is
// still set.
ERRORCODE bp_CheckPortDataService(BPTABLE* pTable, S32 code, S32 item, U32* pOffset)
{
    if (!bp::present(pTable->ItemToTableTab)) return BP_WARN_NO_ITEM_MAP;
    if (!bp::present(pTable->SiteDataTab)) return BP_ERR_NO_TABLE;
    U32 rec = 0;
    const ERRORCODE st = bp::eSiteRecord(pTable, code, &rec);
    if (!BP_bSuccess(st)) return st;
    return bp::bracketed(pTable,
                         [&]
                         {
                             SITE_QUALIFIER kind = VOID_QUALIFIER;
                             U32 header = 0, n = 0;
                             ERRORCODE e = bp::eSiteServices(pTable, rec, &kind, &header, &n);
                             if (!BP_bSuccess(e)) return e;
                             *pOffset = 0;
                             e = BP_SUCCESS;
                             for (U32 i = 0; i < n; ++i)
                             {
                                 const U32 entry = header + 8 + 6 * i;
                                 if ((S32)bp::u16(pTable->ChartId, entry) != item) continue;
                                 *pOffset = bp::u32(pTable->ChartId, entry + 2);
                                 if (*pOffset == 0) e = BP_WARN_NO_DATA;
                                 break;
                             }
                             return bp::kindPasses(pTable, kind) ? e : BP_WARN_FILTERED;
                         });
}

// The four outputs are written together after all checks, so a failed call leaves them as they
// were.
ERRORCODE bp_GetPortServiceDataInfo(BPTABLE* pTable, S32 item, U32 offset, U16* pValue, U16* pLength,
                                    U16* pWord, U32* pLong)
{
    if (!bp::present(pTable->ItemToTableTab)) return BP_WARN_NO_ITEM_MAP;
    return bp::bracketed(pTable,
                         [&]
                         {
                             ServiceRecord r = {};
                             const ERRORCODE st = prvServiceData(pTable, item, offset, &r);
                             if (!BP_bSuccess(st)) return st;
                             *pValue = r.value;
                             *pLength = r.length;
                             *pWord = r.word;
                             *pLong = r.along;
                             return BP_SUCCESS;
                         });
}

// *pStart goes in as the first byte wanted and comes back as the full data length. A caller
// reading in steps must therefore keep its own position and advance it by buffer->Count.
ERRORCODE bp_GetPortServiceDataOffset(BPTABLE* pTable, S32 item, U32 offset, S32* pStart, UC_BUFFER* buffer,
                                      S32 max)
{
    buffer->Count = 0;
    if (!bp::present(pTable->ItemToTableTab)) return BP_WARN_NO_ITEM_MAP;
    return bp::bracketed(pTable,
                         [&]
                         {
                             ServiceRecord r = {};
                             const ERRORCODE st = prvServiceData(pTable, item, offset, &r);
                             if (!BP_bSuccess(st)) return st;
                             // With 300 bytes of data, a start of 250 and max 100 give 50 bytes,
                             // if the buffer has room; a start of 400 becomes 300 and gives none,
                             // still with BP_SUCCESS.
                             const S32 start = std::clamp<S32>(*pStart, 0, r.length);
                             prvCopyBytes(pTable->ChartId, r.block + 8 + (U32)start, r.length - start, max,
                                          buffer);
                             *pStart = r.length;
                             return BP_SUCCESS;
                         });
}

ERRORCODE bp_GetPortServiceData(BPTABLE* pTable, S32 item, U32 offset, S32* pLength, UC_BUFFER* buffer,
                                S32 max)
{
    // start carries the offset in and the length out. If the call fails it is still 0, so *pLength
    // is 0 too. A length above buffer->Count means part of the data was not copied.
    S32 start = 0;
    const ERRORCODE st = bp_GetPortServiceDataOffset(pTable, item, offset, &start, buffer, max);
    *pLength = start;
    return st;
}

ERRORCODE bp_GetCommonData(BPTABLE* pTable, S32 id, UC_BUFFER* buffer, S32 max)
{
    return bp_GetnCommonData(pTable, id, 0, max, buffer);
}

// The full length is not returned. With a positive max, a BP_SUCCESS with Count 0 tells a caller
// reading in steps that start has reached the end.
ERRORCODE bp_GetnCommonData(BPTABLE* pTable, S32 id, S32 start, S32 max, UC_BUFFER* buffer)
{
    buffer->Count = 0;
    return bp::bracketed(pTable,
                         [&]
                         {
                             U32 addr = 0;
                             S32 length = 0;
                             const ERRORCODE st = prvCommon(pTable, id, &addr, &length);
                             if (!BP_bSuccess(st)) return st;
                             const S32 from = std::clamp(start, 0, length);
                             prvCopyBytes(pTable->ChartId, addr + (U32)from, length - from, max, buffer);
                             return BP_SUCCESS;
                         });
}
