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
// left as it is. A null space is the live store's collection, which comes with the group
// tree's own start-up and does nothing yet.
void T_NAV_GROUP_DATA_vScanGroupForGarbageCollectionEX(NAV_DATA_SPACE* pData, U16 groupID);
