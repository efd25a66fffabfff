// The group tests' live store, started afresh for each test, with helpers that add points,
// routes and saved tracks.
#pragma once
#include "wptmgr/group_table.h"
#include <memory>

class NavDataStore : public GroupTable
{
  protected:
    static WAYPOINT Point(S32 x, S32 y, const char* name, U8 icon = 3, bool hidden = false)
    {
        WAYPOINT w = {};
        w.u8StatusByte = (U8)(NAV_SLOT_WAYPOINT | (hidden ? NAV_STATUS_HIDE : 0));
        w.u8Icon = icon;
        w.u32DateTime = 1000 + (U32)x;
        w.pt = {x, y};
        std::strncpy(w.sName, name, sizeof w.sName - 1);
        return w;
    }
    // A waypoint in the store (not linked into a group); its slot.
    static U16 AddPoint(S32 x, S32 y, const char* name, U8 icon = 3, bool hidden = false)
    {
        WAYPOINT w = Point(x, y, name, icon, hidden);
        return T_NAV_nAddWaypoint(&w, TRUE);
    }
    // Linked into the root, as every item of a unit is.
    static U16 Linked(U16 id)
    {
        EXPECT_TRUE(T_NAV_GROUP_DATA_bAddLink(T_NAV_GROUP_DATA_nGetRootGroup(), id)) << id;
        return id;
    }
    static ROUTE MakeRoute(const std::vector<U16>& legs, const char* name = "R", U32 dt = 500)
    {
        ROUTE r = {};
        U_NAV_TWR_vSetRouteCount(&r, (U32)legs.size());
        r.u32DateTime = dt;
        std::strncpy(r.sName, name, sizeof r.sName - 1);
        for (size_t i = 0; i < legs.size(); ++i)
            r.anWaypoint[i] = legs[i];
        return r;
    }
    static U16 AddRoute(const std::vector<U16>& legs, const char* name = "R", U32 dt = 500)
    {
        ROUTE r = MakeRoute(legs, name, dt);
        return T_NAV_nAddRoute(&r);
    }
    // A saved track of n points stepping east; its slot.
    static U16 AddTrack(U16 n, S32 x0 = 100, U32 dt = 777, const char* name = "T")
    {
        std::unique_ptr<TRACK> t(new TRACK());
        t->sHeader.u16Count = n;
        t->sHeader.ptFirst = t->sHeader.ptLowerLeft = {x0, 0};
        for (U16 i = 0; i + 1 < n; ++i)
            t->aDelta[i] = {10, 0, 0};
        t->sHeader.ptLast = t->sHeader.ptUpperRight = {x0 + 10 * (n - 1), 0};
        char nm[20] = {};
        std::strncpy(nm, name, sizeof nm - 1);
        return T_NAV_nAddTrack(t.get(), dt, nm, TRUE);
    }
};
