#include "navedit/t_nav_data.h"
#include "system/h_memory.h"
#include <cstring>

namespace
{
// Highest file version seen per slot (0: none); made on first use.
U8* s_u8RewriteWaypointFlags = nullptr;
} // namespace

void T_NAV_DATA_vFixBadKeelfastIcon(U16 u16Index, U8 u8Version, WAYPOINT* pWaypt)
{
    (void)pWaypt;
    if (u16Index >= NAV_MAX_WAYPOINT_SLOTS) return;
    if (s_u8RewriteWaypointFlags == nullptr)
    {
        s_u8RewriteWaypointFlags = (U8*)H_MEMORY_pvMalloc(NAV_MAX_WAYPOINT_SLOTS);
        if (s_u8RewriteWaypointFlags == nullptr) return;
        std::memset(s_u8RewriteWaypointFlags, 0, NAV_MAX_WAYPOINT_SLOTS);
    }
    if (u8Version > s_u8RewriteWaypointFlags[u16Index]) s_u8RewriteWaypointFlags[u16Index] = u8Version;
}
