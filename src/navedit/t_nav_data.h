// Data exchange services used by the navigation store.
#pragma once
#include "lsvc/l_types.h"
#include "nav/u_nav_twr.h"

// Records the highest waypoint-file version seen for a slot (0..2999; others are ignored) in
// a 3000-entry table made on first use, so that waypoints saved by an older version can be
// written again in the current one. pWaypt is not used. The store's scan, at start-up.
void T_NAV_DATA_vFixBadKeelfastIcon(U16 u16Index, U8 u8Version, WAYPOINT* pWaypt);
