// The waypoint manager's services to the navigation store and the navigation task (default
// names, visibility, highlight, export hand-over), on the thread of the calling task.
#include "wptmgr/t_nav_group.h"
#include "graphics/u_wstring.h"
#include "lsvc/gen/lsvc.h"
#include "lsvc/l_sema.h"
#include "lsvc/l_utils.h"
#include "nav/t_nav.h"
#include "nav/t_nav_twr.h"
#include "system/h_database.h"
#include "wptmgr/t_nav_group_data.h"
#include "wptmgr/t_nav_group_priv.h"
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

namespace wpm
{
// Makes default names for waypoints and routes, hands the chosen ids to the export, and keeps one
// flag per waypoint slot that tells whether the waypoint shows on account of its groups. The flags
// are rebuilt as a whole by a walk from the root group, with VisibleMarks deciding at each group,
// body and cell whether to go on. The manager's shared state is defined here as well, and both the
// highlight and the export choice pass through it. Names are returned in static buffers, so a
// caller must use or copy a name before asking for the next.
NAV_GROUP_STATE s_state;
} // namespace wpm

namespace
{
// Shared by the plain and the wide waypoint name, so a call for either overwrites the other's
// result.
char s_acDefaultWaypointName[32];
char s_acDefaultRouteName[48];
S32 s_s32OldWaypointCount2Name = 0;
BOOLEAN s_bWaypointInVisibleGroup[NAV_MAX_WAYPOINT_SLOTS];
// Marks groups and bodies alike by their slot, so the two kinds of id must never share a slot
// number.
BOOLEAN s_u8GroupScanFlag[NAV_MAX_WAYPOINT_SLOTS];

// The visibility walk: each group and body once; nothing below a hidden group counts.
struct VisibleMarks
{
    // FALSE when the slot of the id was visited before (it is marked now).
    static bool FirstVisit(U16 id)
    {
        // An id without a slot is turned down just like one seen before. Marking on the first
        // visit is what ends the walk when groups link to each other in a ring.
        const U16 slot = U_NAV_TWR_u16GroupSlot(id);
        if (slot == NAV_NONE || s_u8GroupScanFlag[slot]) return false;
        s_u8GroupScanFlag[slot] = TRUE;
        return true;
    }
    WALK_STEP Enter(WalkFrame& f)
    {
        // The group is marked as visited before its hide bit is read. That does no harm, since a
        // hidden group is hidden by whatever path it is reached.
        GROUP_HEADER h;
        if (!FirstVisit(f.group) || !grp_bFetchHeader(nullptr, f.group, &h) ||
            U_NAV_TWR_bHidden(h.u8StatusByte))
            return WALK_SKIP;
        f.body = h.u16FirstBodyIndex;
        return WALK_GO;
    }
    WALK_STEP Body(WalkFrame& f)
    {
        return FirstVisit(f.body) && grp_bFetchBody(nullptr, f.body, &f.data) ? WALK_GO : WALK_SKIP;
    }
    WALK_STEP Cell(WalkFrame&, U16& cell)
    {
        // A waypoint id is its own slot number, so it indexes the flags directly.
        if (U_NAV_TWR_bIsWaypointId(cell))
        {
            if (!U_NAV_TWR_bHidden(T_NAV_pGetWaypoint(cell)->u8StatusByte))
                s_bWaypointInVisibleGroup[cell] = TRUE;
        }
        else if (U_NAV_TWR_bIsRouteId(cell))
        {
            const ROUTE* r = T_NAV_pGetRoute(U_NAV_TWR_u16RouteIndex(cell));
            // A hidden route adds nothing, but its points may still be marked through another
            // route or a link of their own.
            if (r->u32CountWord & ROUTE_HIDE) return WALK_SKIP;
            // The stored count is capped, so a larger one cannot read past the point array.
            const U32 n = std::min<U32>(U_NAV_TWR_u32RouteCount(r), NAV_MAX_ROUTE_LEGS);
            // Points are marked without a look at their own hide bit: a shown route shows all its
            // points. Entries outside the slot range are passed over.
            for (U32 k = 0; k < n; ++k)
                if (r->anWaypoint[k] < NAV_MAX_WAYPOINT_SLOTS)
                    s_bWaypointInVisibleGroup[r->anWaypoint[k]] = TRUE;
        }
        else if (U_NAV_TWR_bIsGroupId(cell))
            return WALK_GO;
        return WALK_SKIP;
    }
    U16 Next(WalkFrame& f) { return f.data.u16NextIndex; }
    void Leave(WalkFrame&) {}
};

S32 NextNumber(void)
{
    // With 41 as the largest number in use the result is 42, which is also written to SWID.
    s_s32OldWaypointCount2Name = T_NAV_s32GetMaxWayPointCounter();
    S32 n = s_s32OldWaypointCount2Name + 1;
    (void)H_DATABASE_bUpdateEverythingS32(FCID("SWID"), n, P_NORMAL, D_UNKNOWN, nullptr, DB_NEVER_EXPIRES);
    return n;
}
} // namespace

char* T_NAV_GROUP_pGetDefaultWaypointName(void)
{
    BOOLEAN ice = FALSE;
    // A failed fetch falls back to the "WP" prefix.
    if (!H_DATABASE_bFetchBoolean(FCID("SICE"), &ice, nullptr, nullptr)) ice = FALSE;
    // The width is a minimum: 7 gives "WP007" and 1000 gives "WP1000".
    std::snprintf(s_acDefaultWaypointName, sizeof s_acDefaultWaypointName, ice ? "IC%03d" : "WP%03d",
                  (int)NextNumber());
    return s_acDefaultWaypointName;
}

char* T_NAV_GROUP_pGetDefaultWaypointNameForUNICODE(void)
{
    char digits[16];
    std::snprintf(digits, sizeof digits, "%03d", (int)NextNumber());
    std::memset(s_acDefaultWaypointName, 0, sizeof s_acDefaultWaypointName);
    // The buffer was zeroed and the last two bytes are kept out of the conversion, so the wide
    // text always ends in a full 16-bit zero.
    U_WSTRING_vAscii2Unicode(s_acDefaultWaypointName, digits, sizeof s_acDefaultWaypointName - 2, TRUE);
    return s_acDefaultWaypointName;
}

char* T_NAV_GROUP_pGetDefaultRouteName(void)
{
    U16 i = T_NAV_u16FindAvailableRoute(FALSE);
    // Callers must allow for null here, when no slot is free.
    if (i == NAV_NONE) return nullptr;
    char text[16];
    std::memset(s_acDefaultRouteName, 0, sizeof s_acDefaultRouteName);
    if (U_WSTRING_bIsUnicodeLanguage())
    {
        // Slots count from 0 and names from 1: slot 0 becomes "RT01" here and "RT001" in the plain
        // form.
        std::snprintf(text, sizeof text, "RT%02d", i + 1);
        U_WSTRING_vAscii2Unicode(s_acDefaultRouteName, text, sizeof s_acDefaultRouteName - 2, TRUE);
    }
    else
        std::snprintf(s_acDefaultRouteName, sizeof s_acDefaultRouteName, "RT%03d", i + 1);
    return s_acDefaultRouteName;
}

void T_NAV_GROUP_vUpdateGroupNameCounter(void)
{
    S32 n = 1;
    if (!H_DATABASE_bFetchS32(FCID("SGID"), &n, nullptr, nullptr)) n = 1;
    (void)H_DATABASE_bUpdateEverythingS32(FCID("SGID"), n + 1, P_NORMAL, D_UNKNOWN, nullptr,
                                          DB_NEVER_EXPIRES);
}

// ---- the selection and its export ----

SELECT_EXPORT_DATA* T_NAV_GROUP_vExportSelectedDataItems(SELECT_EXPORT_DATA* ExportNavData)
{
    if (!ExportNavData) return nullptr;
    // The record holds 3000 ids; the choice list up to 3100.
    const U16 n = std::min<U16>(wpm::s_state.s_u16SelectedForExportCount, NAV_SELECT_EXPORT_MAX);
    // With 3050 ids chosen the first 3000 are handed over and the other 50 are dropped, because
    // the choice is cleared below.
    ExportNavData->SelectedExportCount = n;
    std::copy(wpm::s_state.s_u16SelectedIDs, wpm::s_state.s_u16SelectedIDs + n,
              ExportNavData->SelectedExportIDs);
    // Cleared after the copy, so a second call without a new choice gives a count of 0.
    wpm::s_state.s_u16SelectedForExportCount = 0;
    return ExportNavData;
}

void T_NAV_GROUP_vCheckWaypointInVisibleGroup(void)
{
    // Both arrays must be cleared before the walk: old visit marks would make it skip groups, and
    // old flags would keep waypoints of newly hidden groups showing. Without a root group all
    // flags stay FALSE.
    std::memset(s_bWaypointInVisibleGroup, 0, sizeof s_bWaypointInVisibleGroup);
    std::memset(s_u8GroupScanFlag, 0, sizeof s_u8GroupScanFlag);
    const U16 root = T_NAV_GROUP_DATA_nGetRootGroup();
    if (root == NAV_NONE) return;
    VisibleMarks v;
    (void)grp_bWalkTree(root, 0, v);
}

void T_NAV_GROUP_vSetWaypointVisible(S32 nIndex)
{
    // Holds only until the next rebuild, which clears all flags.
    if (nIndex >= 0 && nIndex < NAV_MAX_WAYPOINT_SLOTS) s_bWaypointInVisibleGroup[nIndex] = TRUE;
}

BOOLEAN T_NAV_GROUP_bCheckWaypointIsInVisibleGroup(U32 index)
{
    // The index is unsigned, so a negative number passed in becomes very large and also gives
    // FALSE.
    return index < NAV_MAX_WAYPOINT_SLOTS ? s_bWaypointInVisibleGroup[index] : FALSE;
}

void T_NAV_GROUP_vSetCurrentHighlight(U16 nUid)
{
    wpm::s_state.s_u16NewMarkedWpUid = nUid;
}

U16 T_NAV_GROUP_u16GetCurrentHighlight(void)
{
    return wpm::s_state.s_u16NewMarkedWpUid;
}
