// Navigation items in wire order as a card's LORVAT files hold them, for tests that lay out
// cards by hand.
#pragma once
#include "navedit/t_nav_data.h"
#include <cstring>
#include <utility>
#include <string>
#include <vector>

// Items in wire order as a card holds them.
inline std::string Item(U8 type, U16 index, const void* rec, size_t bytes, U8 version = 3)
{
    std::vector<U8> b(8 + bytes);
    const NAV_DATA_STRUCTURE_HEADER h = {type, version, (U16)(type == 1 ? 0 : 8 + bytes), index, 0};
    std::memcpy(b.data(), &h, 8);
    std::memcpy(b.data() + 8, rec, bytes);
    T_NAV_DATA_vHostToBigEndian(b.data());
    return std::string(b.begin(), b.end());
}
inline std::string SlotItem(U16 index, const WAYPOINT& w)
{
    return Item(2, index, &w, sizeof w);
}
inline std::string RouteItem(U16 index, const ROUTE& r)
{
    return Item(3, index, &r, sizeof r);
}
inline GROUP_HEADER Root(U16 firstBody)
{
    GROUP_HEADER h = {};
    h.u8StatusByte = NAV_SLOT_GROUP_HEADER;
    h.u8Icon = 1;
    h.u16ParentIndex = NAV_NONE;
    h.u16FirstBodyIndex = firstBody;
    std::memcpy(h.sName, "Home", 4);
    return h;
}
inline GROUP_BODY Body(std::vector<U16> items, U16 next = NAV_NONE)
{
    GROUP_BODY b = {};
    b.u8StatusByte = NAV_SLOT_GROUP_BODY;
    b.u16NextIndex = next;
    for (U16 i = 0; i < NAV_GROUP_BODY_ITEMS; ++i)
        b.u16Item[i] = i < items.size() ? items[i] : NAV_NONE;
    return b;
}
// A group under the root (slot 0) and the root's locked body (kept at slot 2999).
inline GROUP_HEADER Group(const char* name, U16 firstBody)
{
    GROUP_HEADER g = Root(firstBody);
    std::memset(g.sName, 0, sizeof g.sName);
    std::strncpy(g.sName, name, sizeof g.sName - 1);
    g.u16ParentIndex = 0xC000;
    return g;
}
inline GROUP_BODY LockedBody(void)
{
    GROUP_BODY b = Body({});
    b.u8StatusByte |= NAV_STATUS_NOT_SHARED;
    return b;
}
// A waypoint of a card, x km east.
inline WAYPOINT CardWaypoint(S32 x, const char* name)
{
    WAYPOINT w = {};
    w.u8StatusByte = NAV_SLOT_WAYPOINT;
    w.u8Icon = 6;
    w.u32DateTime = 5000 + (U32)x;
    w.pt = {x * 1000, 6000000};
    std::strncpy(w.sName, name, sizeof w.sName - 1);
    return w;
}
template <class T> std::string SlotOf(U16 index, const T& t)
{
    WAYPOINT w;
    std::memcpy(&w, &t, sizeof w);
    return SlotItem(index, w);
}

// A current track file's bytes: n points stepping east from x0, named.
inline std::string TrackFile(U16 index, U16 n, S32 x0, U32 dt, const char* name)
{
    std::vector<U8> t(sizeof(TRACK), 0);
    TRACK* p = reinterpret_cast<TRACK*>(t.data());
    p->sHeader.u16Count = n;
    p->sHeader.u32DateTime = dt;
    p->sHeader.ptFirst = p->sHeader.ptLowerLeft = {x0, 0};
    for (U16 i = 0; i + 1 < n; ++i)
        p->aDelta[i] = {10, 0, 0};
    p->sHeader.ptLast = p->sHeader.ptUpperRight = {x0 + 10 * (n - 1), 0};
    std::strncpy(p->sHeader.sName, name, sizeof p->sHeader.sName - 1);
    return Item(1, index, t.data(), t.size());
}

// A card's stream file as a unit writes it: the root (slot 0) linking group Dock (2), whose
// body (3) links waypoints 4 and 5 and route 0 through them; the root's locked body at 2999.
// Items at bytes 0, 36, 72, 108, 144, 180, 216 and the route at 252 (its record from 260).
inline std::string DockCard(void)
{
    ROUTE r = {};
    U_NAV_TWR_vSetRouteCount(&r, 2);
    r.u32DateTime = 888;
    std::strncpy(r.sName, "Dock run", sizeof r.sName - 1);
    r.anWaypoint[0] = 4, r.anWaypoint[1] = 5;
    return SlotOf(0, Root(0xC001)) + SlotOf(1, Body({0xC002}, 0xCFFF)) + SlotOf(2, Group("Dock", 0xC003)) +
           SlotOf(3, Body({4, 5, 0x8800})) + SlotItem(4, CardWaypoint(4, "Dock A")) +
           SlotItem(5, CardWaypoint(5, "Dock B")) + SlotOf(2999, LockedBody()) + RouteItem(0, r);
}

// The card's export: the root (slot 0) linking Dock and two tracks, Dock (2) with its body
// (3) linking waypoints 4-8 and route 0 through 4, 6 and 8, the root's locked body at 2999.
inline std::vector<std::pair<std::string, std::string>> CardItems_DockExport(void)
{
    ROUTE r = {};
    U_NAV_TWR_vSetRouteCount(&r, 3);
    r.u32DateTime = 777;
    std::strncpy(r.sName, "Dock tour", sizeof r.sName - 1);
    r.anWaypoint[0] = 4, r.anWaypoint[1] = 6, r.anWaypoint[2] = 8;
    std::string kwr = SlotOf(0, Root(0xC001)) + SlotOf(1, Body({0xC002, 0x8040, 0x8041}, 0xCFFF)) +
                      SlotOf(2, Group("Dock", 0xC003)) + SlotOf(3, Body({4, 5, 6, 7, 8, 0x8800}));
    for (U16 i = 4; i <= 8; ++i)
        kwr += SlotItem(i, CardWaypoint(i, ("Dock " + std::to_string(i - 3)).c_str()));
    kwr += SlotOf(2999, LockedBody()) + RouteItem(0, r);
    return {{"LORVAT/DATA.KWR", kwr},
            {"LORVAT/000.QT", TrackFile(0, 40, 100000, 900, "Morning")},
            {"LORVAT/001.QT", TrackFile(1, 60, 200000, 901, "Evening")}};
}
