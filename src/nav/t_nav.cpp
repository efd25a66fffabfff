#include "nav/t_nav.h"
#include "lsvc/gen/lsvc.h"
#include "lsvc/l_mutex.h"
#include <algorithm>
#include <cstring>

namespace
{
ROUTE s_CurrentRoute;
} // namespace

ROUTE* T_NAV_pGetCurrentRoute(void)
{
    return &s_CurrentRoute;
}

void T_NAV_vUpdateCurrentRouteArray(U16 uCheckWptIndex)
{
    (void)L_MUTEX_LockWait(RES_NAV_DATA);
    U32 n = std::min<U32>(U_NAV_TWR_u32RouteCount(&s_CurrentRoute), NAV_MAX_ROUTE_LEGS);
    for (U32 i = 1; i < n; ++i)
        if (s_CurrentRoute.anWaypoint[i] == uCheckWptIndex)
        {
            std::memmove(&s_CurrentRoute.anWaypoint[i], &s_CurrentRoute.anWaypoint[i + 1],
                         (n - i - 1) * sizeof(U16));
            U_NAV_TWR_vSetRouteCount(&s_CurrentRoute, n - 1);
            break;
        }
    (void)L_MUTEX_Unlock(RES_NAV_DATA);
}

// Stubs until the navigation task is built.
void T_NAV_vUpdateCursorWaypoint(U32 nCursorWaypoint)
{
    (void)nCursorWaypoint;
}
void T_NAV_vUnregister_Last_Waypoint_Menu(void) {}
void T_NAV_vUnregister_Last_Saved_Route_Menu(void) {}
void T_NAV_vRemoveTargetNow(void) {}
void T_NAV_vRemoveGridNow(void) {}
void T_NAV_vUpdateCursorToWaypointMenuRegistration(void) {}
