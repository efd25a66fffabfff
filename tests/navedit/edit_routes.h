// A saved route for the edit-dialog tests: the waypoint slots in order, a name and a time.
#pragma once
#include "nav/t_nav.h"
#include "nav/t_nav_twr.h"
#include "navedit_env.h"
#include <cstring>
#include <initializer_list>

// The route's index, or 0xFFFF when the store refuses it.
inline U16 EditRoute_u16Add(const char* name, std::initializer_list<U16> slots, U32 u32DateTime = 1700000000)
{
    ROUTE r{};
    U32 n = 0;
    for (U16 s : slots)
        r.anWaypoint[n++] = s;
    U_NAV_TWR_vSetRouteCount(&r, n);
    r.u32DateTime = u32DateTime;
    std::strncpy(r.sName, name, sizeof r.sName);
    U16 i = 0xFFFF;
    NavEdit_vOnNav([&] { i = T_NAV_u16RouteAdd(&r); });
    return i;
}
