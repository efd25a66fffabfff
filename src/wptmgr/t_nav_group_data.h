// The group tree of the waypoint manager, as far as the navigation store needs it: this
// unit's id bits, the root group's id and the garbage collection of a data space.
#pragma once
#include "lsvc/l_types.h"
#include "nav/u_nav.h"

// The group id of the root; 0xFFFF until the group start-up has found or built it.
U16 T_NAV_GROUP_DATA_nGetRootGroup(void);
// This unit's id bits (mask 0x17C0), merged into its track ids; 0 until settled.
U16 T_NAV_GROUP_DATA_u16Getu7UnitID(void);
// The unit-id step of the group start-up: SUID when it is valid and at most 0x07C0, else
// ((SMDL x 2^32 + SENU) mod 31 + 1) << 6, which is written to SUID (priority 2).
void T_NAV_GROUP_DATA_vSettleUnitID(void);
// Removes from a data space every waypoint, group slot, route and track its tree (from the
// space's group named groupID, which must be the live root id) does not reach. Holds
// RES_NAV_DATA for the pass; a space without that root group, or without the mark block, is
// left as it is. A null space is the live store's collection.
void T_NAV_GROUP_DATA_vScanGroupForGarbageCollectionEX(NAV_DATA_SPACE* pData, U16 groupID);

// The default group new items are linked into; 0xFFFF before the start-up.
U16 T_NAV_GROUP_DATA_nGetDefaultGroup(void);
// Start of the group tree, once the store has loaded its slots: the unit id, CGRP, the
// root found (partition statistics) or the tree rebuilt as one root linking everything,
// then the default group (SNDG).
void T_NAV_GROUP_DATA_vInitGroups(void);
// A new root "Home" in the first free shared slot with its shared body leading to the
// locked body at 0xCFFF; it becomes root and default (SNDG). FALSE when no slot was free.
BOOLEAN T_NAV_GROUP_DATA_bBuildRootGroup(void);
BOOLEAN T_NAV_GROUP_DATA_bAddShareLockBody(U16 indexGroup);
// Links an item id into a group (the root's locked items behind 0xCFFF); FALSE when it is
// there already, an equal item is, or no body slot is free. Items whose share state differs
// from the group's are not linked (TRUE): copies across the partition come with the manager.
BOOLEAN T_NAV_GROUP_DATA_bAddLink(U16 indexGroup, U16 indexLinkToAdd);
// Links a list of ids of one partition without checks; ids already linked become 0xFFFF.
BOOLEAN T_NAV_GROUP_DATA_bAddLinks(U16 indexGroup, U16* pLinksToAdd, U16 nLinksToAdd);
// Every waypoint, route and saved track into the root.
void T_NAV_GROUP_DATA_vLinkAllTwrIntoRootGroup(void);
// Error report of the group data; shows nothing.
void T_NAV_GROUP_DATA_vDisplayGroupNavDataError(char* pFileName, U32 nLine);
// The live collection from the root: walks the tree (dropping links that repeat, loop or
// name nothing), merges identical items of one partition, then deletes every waypoint,
// route, saved track and group slot the tree does not reach; temporary waypoints stay.
// Another group id does nothing unless a pass runs. Takes RES_NAV_DATA.
void T_NAV_GROUP_DATA_vScanGroupForGarbageCollection(U16 groupID);
// Every link to duplicateID in the partition's groups (and, for a waypoint, routes) names
// originID, then the duplicate is deleted; FALSE.
BOOLEAN T_NAV_GROUP_DATA_bRemoveDuplicateItemReference(BOOLEAN bNotShared, BOOLEAN bItemType, U16 originID,
                                                       U16 duplicateID);
