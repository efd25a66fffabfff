// The group tree of the waypoint manager. Its nodes live in the 3000-slot waypoint table of
// the navigation store: group headers (kind 16) and bodies (kind 17) of 12 item cells each,
// chained through u16NextIndex. Item ids: a waypoint is its slot (0..2999), a group
// 0xC000 | slot, a route 0x8800 | index (0..49), a saved track 0x8000 | unit bits (0x17C0)
// | index (0..49), 0xFFFF none; 0xCFFF is only ever a chain link, to the root's locked body
// in slot 2999. The root "Home" holds both partitions: its shared bodies end in 0xCFFF, which
// leads to its locked bodies; every other group, and everything it links, lies in one
// partition.
//
// The calls run on their caller's thread and take RES_NAV_DATA (recursive) themselves; the
// plain id getters take no lock. An EX call works on a data space (an image of another store,
// no files written); a null space means the live store and gives the live call's answer.
#pragma once
#include "lsvc/l_types.h"
#include "nav/u_nav.h"

// ---- the model --------------------------------------------------------------------------------

// The group id of the root; 0xFFFF until the start-up has found or built it.
U16 T_NAV_GROUP_DATA_nGetRootGroup(void);
U16 T_NAV_GROUP_DATA_vGetRootGroupIndex(void); // the same
// The default group new marks, routes and tracks are linked into; 0xFFFF before the start-up.
U16 T_NAV_GROUP_DATA_nGetDefaultGroup(void);
// Makes a group the default (SNDG, priority 2); FALSE, nothing changed, unless groupID is a
// group id whose slot is a group slot.
BOOLEAN T_NAV_GROUP_DATA_bSetDefaultGroup(U16 groupID);
// This unit's id bits (mask 0x17C0), merged into its track ids; 0 until settled.
U16 T_NAV_GROUP_DATA_u16Getu7UnitID(void);
// Error report of the group data (source file and line); shows nothing.
void T_NAV_GROUP_DATA_vDisplayGroupNavDataError(char* pFileName, U32 nLine);
// Fills nothing and answers 0.
U32 T_NAV_GROUP_DATA_nGetGroupChildList(U16 indexGroup, U16 startChild, U16* pChildList, U32 lenList);
// The chain guard of the walks: TRUE for 0xFFFF, and for a body slot (kind 17) not met
// before in the current walk, which it then records; FALSE for a slot met before or one that
// is no body. In a space, a missing slot 2999 behind 0xCFFF counts as a chain end (TRUE).
BOOLEAN T_NAV_GROUP_DATA_bIsUniqueLinkedGroupBodyEX(NAV_DATA_SPACE* pData, U16 groupBody);

// ---- membership and validity ------------------------------------------------------------------

// TRUE when the item id is linked below the root, itself or (a waypoint) as a point of a
// linked route. FALSE before the start-up, and once 99 999 steps are spent (a loop).
BOOLEAN T_NAV_GROUP_DATA_bIsInAnyGroup(U16 indexWaypoint);
// The same through groups and routes none of which is hidden (the item's own hide bit is not
// looked at); the points of linked routes count for any kind of id.
BOOLEAN T_NAV_GROUP_DATA_bIsInAnyVisibleGroup(U16 indexWaypoint);
// The walks behind them from one group; *pu32InfiniteLoopDetectCnt is the step budget (0 on
// entry), raised for every group, body, cell and route point; past 99 999 the answer is FALSE.
BOOLEAN T_NAV_GROUP_DATA_bIsInGroup(U16 uidGroup, U16 uidItemToCheck, U32* pu32InfiniteLoopDetectCnt);
BOOLEAN T_NAV_GROUP_DATA_bIsInVisibleGroup(U16 uidGroup, U16 uidItemToCheck, U32* pu32InfiniteLoopDetectCnt);
// TRUE when the id names an item that exists and may be linked: a group header or body, a
// waypoint (kinds 1-3) with a date-time, a route of at most 50 points with a date-time, a
// track of this unit with a date-time and a name, or any track id of another unit.
BOOLEAN T_NAV_GROUP_DATA_bIsValidGroupNavData(U16 nItemUid);

// ---- group slots ------------------------------------------------------------------------------

// A new root "Home" in a shared slot with its shared body leading to the locked body at
// 0xCFFF (slot 2999); it becomes root and default (SNDG). The bodies are stored before the
// header names them; FALSE when a slot is missing, and then nothing is kept.
BOOLEAN T_NAV_GROUP_DATA_bBuildRootGroup(void);
// Gives a group (the root) a shared first body leading to a locked body at 0xCFFF; TRUE and
// nothing done for an id that names no header; FALSE, nothing kept, when a slot is missing.
BOOLEAN T_NAV_GROUP_DATA_bAddShareLockBody(U16 indexGroup);
// Stores a caller's header (u16FirstBodyIndex 0xFFFF, not linked yet) in a free slot of its
// partition; its group id, or 0xFFFF when the partition is full. In a space the lowest free
// slot is taken (a full space is collected first).
U16 T_NAV_GROUP_DATA_nNewGroup(GROUP_HEADER* pNewGroup);
U16 T_NAV_GROUP_DATA_nNewGroupEX(NAV_DATA_SPACE* pData, GROUP_HEADER* pNewGroup);
// Rewrites a header slot; the store's answer (FALSE for a bad id or a self-link).
BOOLEAN T_NAV_GROUP_DATA_bModifyGroup(U16 indexGroup, GROUP_HEADER* pGroup);
BOOLEAN T_NAV_GROUP_DATA_bModifyGroupEX(NAV_DATA_SPACE* pData, U16 indexGroup, GROUP_HEADER* pGroup);
// Frees the header slots of a group and of every group below it (each once, so a loop ends);
// bodies and items stay for the next collection. FALSE when the group has no header.
BOOLEAN T_NAV_GROUP_DATA_bDeleteGroup(U16 indexGroup);
BOOLEAN T_NAV_GROUP_DATA_bDeleteGroupEX(NAV_DATA_SPACE* pData, U16 indexGroup);

// ---- group links ------------------------------------------------------------------------------

// Links an item into a group: the root's locked items behind 0xCFFF; in another group an item
// of the other partition is copied across (in the manager's browse, edit and paste modes) and
// the copy linked, a group copy being linked by the copier itself. A route target appends a
// waypoint to the route. A child group's parent becomes the target. FALSE when the item is
// invalid, the root, linked there already, equal to a linked item, of the other partition
// with no copy made, or when no body slot is free or the chain is broken.
BOOLEAN T_NAV_GROUP_DATA_bAddLink(U16 indexGroup, U16 indexLinkToAdd);
// Links a list of ids of one partition with no checks; ids linked already become 0xFFFF in
// the list. FALSE for an empty list or when no body slot is free (the ids placed so far stay).
BOOLEAN T_NAV_GROUP_DATA_bAddLinks(U16 indexGroup, U16* pLinksToAdd, U16 nLinksToAdd);
// Takes the first link equal to the item out of the group (an emptied body leaves its chain
// and is freed); the item itself stays for the collection. FALSE when it was not there.
BOOLEAN T_NAV_GROUP_DATA_bRemoveLink(U16 indexGroup, U16 indexLinkToRemove);
// Does nothing; FALSE.
BOOLEAN T_NAV_GROUP_DATA_bRemoveLinks(U16 indexGroup, U16* pLinksToRemove, U16 nLinksToRemove);
// The first link equal to the old id takes the new id (not checked); FALSE when none was.
BOOLEAN T_NAV_GROUP_DATA_bReplaceLink(U16 indexGroup, U16 indexLinkToRemove, U16 indexLinkToAdd);
BOOLEAN T_NAV_GROUP_DATA_bRemoveLinkEX(NAV_DATA_SPACE* pData, U16 indexGroup, U16 indexLinkToRemove);
BOOLEAN T_NAV_GROUP_DATA_bReplaceLinkEX(NAV_DATA_SPACE* pData, U16 indexGroup, U16 indexLinkToRemove,
                                        U16 indexLinkToAdd);

// A new waypoint made from another store's slot: kind 3 stays 3, any other becomes 1; lock and
// hide bits, icon, depth, date-time, position and name; every other byte 0.
void T_NAV_GROUP_DATA_vCopyImageWaypoint(const WAYPOINT* pImage, WAYPOINT* pNew);
// In a data space: links the item unchanged (no checks, no copies, no parent change) into the
// first empty cell of the group's part (the root's locked items behind 0xCFFF), or into a new
// body at its end; a chain that meets a body twice is cut there. A route target appends a
// point. FALSE for a missing group, an item linked there already, a full space or a broken
// chain. A null space runs the live call and answers TRUE.
BOOLEAN T_NAV_GROUP_DATA_bAddLinkEX(NAV_DATA_SPACE* pData, U16 indexGroup, U16 indexLinkToAdd);
// Merges the shared content of an image group into live group u16ParentIndex: waypoints by
// content (an equal live one reused), groups by header (recursively), routes rebuilt over
// live points unless the parent holds an equal one, other units' tracks linked as they are.
// FALSE when the live store ran out of room (what was merged stays). The first form takes
// RES_NAV_DATA around the second.
BOOLEAN T_NAV_GROUP_DATA_vMergeGroupedNavDataToLocal(NAV_DATA_SPACE* pDataForMerge,
                                                     GROUP_HEADER* pGroupHeader, U16 u16ParentIndex);
BOOLEAN T_NAV_GROUP_DATA_vDoMergeGroupedNavDataToLocal(NAV_DATA_SPACE* pDataForMerge,
                                                       GROUP_HEADER* pGroupHeader, U16 u16ParentIndex);
// From the live root id only: every image waypoint and route no image group links (routes of
// 1 to 50 points with a date-time, points mapped as the merge maps them) added to the live
// store and linked into the root. Tracks are not added.
void T_NAV_GROUP_DATA_vScanGroupForAddLinkIndependentNavData(U16 groupID, NAV_DATA_SPACE* pDataForAdd);

// ---- route links ------------------------------------------------------------------------------

// Appends a waypoint slot to a route (0x8800 | index) and stores the route; a waypoint of the
// other partition is copied into the route's first. FALSE for a bad id, a full route, a
// point equal to the last one, or a copy that found no room (the route then unchanged).
BOOLEAN T_NAV_GROUP_DATA_bRouteAddLink(U16 indexRoute, U16 indexWaypointToAdd);
// The append of a route rebuilt point by point (the caller set its count): the point goes to
// position *pIndex, which advances, and *pLastIndex names it. A point equal to the one before
// (nCount, its place in the source, not 0) is left out and the route's count drops by one
// (FALSE). A bad slot shows "CANNOT ADD this data!" (FALSE).
BOOLEAN T_NAV_GROUP_DATA_bRouteAddLinkOnline(U16 indexRoute, U16 indexWaypointToAdd, U32 nCount, U32* pIndex,
                                             U16* pLastIndex);
// In a space: no copy, no store; FALSE when the point is in the route already or it is full.
BOOLEAN T_NAV_GROUP_DATA_bRouteAddLinkEX(NAV_DATA_SPACE* pData, U16 indexRoute, U16 indexWaypointToAdd);
// Takes the first point equal to the waypoint out of the route and stores it; FALSE when the
// route does not hold it.
BOOLEAN T_NAV_GROUP_DATA_bRouteRemoveLink(U16 indexRoute, U16 indexWaypointToRemove);
BOOLEAN T_NAV_GROUP_DATA_bRouteRemoveLinkEX(NAV_DATA_SPACE* pData, U16 indexRoute, U16 indexWaypointToRemove);

// ---- garbage collection -----------------------------------------------------------------------

// The live collection from the root: walks the tree (dropping links that repeat, loop or name
// nothing; a broken chain is cut in memory and the pass runs again), merges identical items
// of one partition, then deletes every waypoint, route, saved track and group slot the tree
// does not reach; temporary waypoints stay. Another group id does nothing unless a pass runs.
void T_NAV_GROUP_DATA_vScanGroupForGarbageCollection(U16 groupID);
// Removes from a data space every slot, route and track its tree (from the space's group
// named groupID, which must be the live root id) does not reach; nothing is repaired. Holds
// RES_NAV_DATA for the pass; a space without that root group is left as it is.
void T_NAV_GROUP_DATA_vScanGroupForGarbageCollectionEX(NAV_DATA_SPACE* pData, U16 groupID);
// Every link to duplicateID in the partition's groups (and, for a waypoint, routes) names
// originID, then the duplicate is deleted; FALSE.
BOOLEAN T_NAV_GROUP_DATA_bRemoveDuplicateItemReference(BOOLEAN bNotShared, BOOLEAN bItemType, U16 originID,
                                                       U16 duplicateID);
// TRUE when the tree of a space (null: the live store) from groupID has no defect: no body
// linking itself or met twice, no group met twice, no link to a missing waypoint, group or
// route, no route over 50 points, undated or through a missing waypoint. FALSE at the first.
BOOLEAN T_NAV_GROUP_DATA_bIsGroupNavDataIntegralEX(NAV_DATA_SPACE* pData, U16 groupID);

// ---- start-up and unit id ---------------------------------------------------------------------

// The unit-id step of the start-up: SUID when it is valid and at most 0x07C0, else
// ((SMDL x 2^32 + SENU) mod 31 + 1) << 6, which is written to SUID (priority 2).
void T_NAV_GROUP_DATA_vSettleUnitID(void);
// Start of the group tree, once the store has loaded its slots: the unit id, CGRP, the root
// found (partition statistics and a collection) or the tree rebuilt as one root linking
// everything, then the default group (SNDG).
void T_NAV_GROUP_DATA_vInitGroups(void);
// Every waypoint, route and saved track into the root, in batches that need no memory block.
void T_NAV_GROUP_DATA_vLinkAllTwrIntoRootGroup(void);
// Rewrites this unit's track ids in the tree to the new unit bits (n << 6, n 1..31), stores
// every rewritten body and then the bits (SUID). FALSE, nothing changed, without a root, for
// bits of another form, or when the walk ran out of its 99 999 steps.
BOOLEAN T_NAV_GROUP_DATA_bChangeu7UnitID(U16 u7UnitID);
// Its walk from one group: TRUE when it ended; the rewritten bodies wait for the commit of
// T_NAV_GROUP_DATA_bChangeu7UnitID.
BOOLEAN T_NAV_GROUP_DATA_bChangeu7UnitIDInGroup(U16 uidGroup, U16 u7UnitID, U32* pu32InfiniteLoopDetectCnt);
// A bare root header (no bodies) in a shared slot, made root and default (SNDG); FALSE when no
// shared slot is free.
BOOLEAN T_NAV_GROUP_DATA_bCreateRootGroupForLoading(void);
// The root loaded into slot 0 becomes root and default (SNDG 0xC000); FALSE, nothing changed,
// when slot 0 holds no root header.
BOOLEAN T_NAV_GROUP_DATA_bLoadRootGroup(void);
// A bare root, the loaded root when slot 0 holds one, every item linked into the root, then
// the default group settled.
void T_NAV_GROUP_DATA_vReloadGroups(void);
