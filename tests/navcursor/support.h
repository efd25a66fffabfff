// The cursor and key services of the navigation task, called on its thread with the menu and
// keyboard mailboxes published but unserved, so that every menu request can be read back.
#pragma once
#include "lsvc/gen/lsvc.h"
#include "lsvc/l_clock.h"
#include "lsvc/l_mbox.h"
#include "lsvc/l_sema.h"
#include "info/u_alarm.h"
#include "nav/t_nav.h"
#include "nav/t_nav_alarm.h"
#include "nav/t_nav_nvram.h"
#include "nav/t_nav_twr.h"
#include "position/nv.h"
#include "support/services_env.h"
#include "support/store_fetch.h"
#include "support/task_runner.h"
#include "system/h_database.h"
#include "lsvc/h_memory.h"
#include "system/state.h"
#include "graphics/texts.h"
#include "system/u_convert.h"
#include "ui/u_menu.h"
#include <cmath>
#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <vector>

// The notes and errors the navigation core sent to the alarm task so far, in order
// ("note: ..." and "error: ...").
inline std::vector<std::string>& NavEvents(void)
{
    // The list outlives a single call and a single test: each call appends what has arrived since,
    // and Drain empties it between tests.
    static std::vector<std::string> s_events;
    while (GENERIC_MESSAGE* m = L_MBOX_Receive(M_ALARM))
    {
        if (m->Cmd == CMD_ID_SET_ALARM)
        {
            const auto* a = reinterpret_cast<ALARM_SET_MESSAGE*>(m);
            // Messages of another priority are received and dropped. An error is told from a note
            // only by its cancel callback, and a null text is recorded as an empty one after the
            // prefix.
            if (a->Priority == NAV_UI_ALARM)
                s_events.push_back(std::string(a->pFunctionAlarmCancel == T_NAV_vUIErrorCancelled ? "error: "
                                                                                                : "note: ") +
                                   (a->pMessageString ? a->pMessageString : ""));
        }
        // The text has been copied into a std::string by now, so the mail can be released.
        H_MEMORY_vDumpMail(m);
    }
    return s_events;
}

// One menu request as the menu task would get it.
struct MENU_SEEN
{
    CMD_ID cmd;
    DB_TEXT_TABLE name;   // item, floating or info menu
    DB_TEXT_TABLE parent; // tab or floating menu of an item
    LAYER_ID view;
    SPLIT_WINDOW_TYPE split;
    std::vector<DB_TEXT_TABLE> titles; // the items an info menu shows
    U32 choices;                       // of an action list
    std::string altName;
};

// Runs fn under the identity of the navigation task. Callers capture locals by reference and read
// them right after the call, so fn has to be complete when this returns.
inline void OnNav(const std::function<void()>& fn)
{
    RunAsTask(NAVTASK, fn);
}

// Every request sent to the menu task so far, in order.
inline std::vector<MENU_SEEN> Menus()
{
    // Reading empties the mailbox, so a second call returns only later requests. A test that
    // checks several things about one batch must keep the returned vector.
    std::vector<MENU_SEEN> out;
    while (GENERIC_MESSAGE* m = L_MBOX_Receive(M_MENU))
    {
        // Fields that a command does not carry keep these defaults, and a command without a case
        // below is still recorded with its number.
        MENU_SEEN s{m->Cmd, nullptr, nullptr, UNKNOWN_VIEW, UNKNOWN_SPLIT, {}, 0, {}};
        switch (m->Cmd)
        {
        case CMD_ID_REGISTER_MENU_ITEM:
        case CMD_ID_REGISTER_FLOATING_MENU_ITEM:
        {
            auto* a = reinterpret_cast<MSG_ADD_MENU_ITEM*>(m);
            s.name = a->descriptor.pMenuName;
            s.parent = a->pTabName;
            s.view = a->view;
            s.split = a->splitType;
            // The choice count has a meaning only for an action list; for other controls it stays
            // 0.
            if (a->descriptor.control == M_ACTION_LIST)
                s.choices = a->descriptor.parameters.actionList.numberChoices;
            break;
        }
        case CMD_ID_UNREGISTER_MENU_ITEM:
        {
            auto* r = reinterpret_cast<MSG_REMOVE_MENU*>(m);
            s.name = r->pMenuName;
            s.parent = r->pTabName;
            s.view = r->view;
            s.split = r->splitType;
            break;
        }
        case CMD_ID_ACTIVATE_INFO_MENU:
        {
            auto* a = reinterpret_cast<MSG_ACTIVATE_INFO_MENU*>(m);
            s.name = a->pInfoMenuName;
            // Copies the array of titles, because the mail it is reached through is released at
            // the end of the loop.
            s.titles.assign(a->pActiveMenus, a->pActiveMenus + a->u8numActiveMenus);
            if (a->bDisplayAltName) s.altName = a->aStrAltName;
            break;
        }
        case CMD_ID_REGISTER_FLOATING_MENU:
            s.name = reinterpret_cast<MSG_ADD_FLOATING_MENU*>(m)->pFloatingMenuName;
            break;
        // Both commands carry the same message type, which differs from the one used for
        // registering.
        case CMD_ID_ACTIVATE_FLOATING_MENU:
        case CMD_ID_UNREGISTER_FLOATING_MENU:
            s.name = reinterpret_cast<MSG_FLOATING_MENU*>(m)->pFloatingMenuName;
            break;
        default:
            break;
        }
        out.push_back(s);
        H_MEMORY_vDumpMail(m);
    }
    return out;
}

// Tables are compared by address and not by text. Tab, view and split are ignored, so an item
// registered once for each of several panes counts once for each.
inline int CountMenus(const std::vector<MENU_SEEN>& v, CMD_ID cmd, DB_TEXT_TABLE name)
{
    int n = 0;
    for (const MENU_SEEN& s : v)
        n += s.cmd == cmd && s.name == name;
    return n;
}

// The names of the items registered into a floating menu, in order.
inline std::vector<std::string> FloatingItems(const std::vector<MENU_SEEN>& v, DB_TEXT_TABLE menu)
{
    // Entry 0 of the name table is taken, which is the text the tests compare with.
    std::vector<std::string> out;
    for (const MENU_SEEN& s : v)
        if (s.cmd == CMD_ID_REGISTER_FLOATING_MENU_ITEM && s.parent == menu) out.push_back(s.name[0]);
    return out;
}

inline std::vector<std::string> Texts(const std::vector<DB_TEXT_TABLE>& v)
{
    std::vector<std::string> out;
    for (DB_TEXT_TABLE t : v)
        out.push_back(t[0]);
    return out;
}

// TRUE once, when the semaphore was signalled since the last look.
inline bool Clicked(SEMA s)
{
    // Without a signal the semaphore is left as it is. After a signal it is set pending again, so
    // an immediate second look returns false.
    if (L_SEMA_GetWaitingTaskID(s) != -5) return false;
    (void)L_SEMA_SetPending(s);
    return true;
}

// The first four characters of id form the key, so id must have at least four. The entry never
// expires, and t matters for values such as positions that carry a data type.
inline void PutS32(const char* id, S32 v, DATA_TYPE t = D_UNKNOWN)
{
    (void)H_DATABASE_bUpdateEverythingS32(FOURCHARID(id[0], id[1], id[2], id[3]), v, P_NORMAL, t, nullptr,
                                          DB_NEVER_EXPIRES);
}
inline void PutU32(const char* id, U32 v)
{
    (void)H_DATABASE_bUpdateEverythingU32(FOURCHARID(id[0], id[1], id[2], id[3]), v, P_NORMAL, D_UNKNOWN,
                                          nullptr, DB_NEVER_EXPIRES);
}
// Every float is stored with the heading type; a test that needs an ageing value passes its own
// timeout.
inline void PutF(const char* id, F32 v, U32 timeout = DB_NEVER_EXPIRES)
{
    (void)H_DATABASE_bUpdateEverythingFloat(FOURCHARID(id[0], id[1], id[2], id[3]), v, P_NORMAL, D_HEADING,
                                            nullptr, timeout);
}
inline void PutB(const char* id, BOOLEAN v)
{
    (void)H_DATABASE_bUpdateEverythingBoolean(FOURCHARID(id[0], id[1], id[2], id[3]), v, P_NORMAL, D_UNKNOWN,
                                              nullptr, DB_NEVER_EXPIRES);
}
inline S32 GetS32(const char* id)
{
    // A marker that differs from the small values and the -1 used in the tests, so an entry that
    // was not fetched does not pass for a real one.
    S32 v = 0x7EADBEEF;
    (void)H_DATABASE_bFetchS32(FOURCHARID(id[0], id[1], id[2], id[3]), &v, nullptr, nullptr);
    return v;
}
inline F32 GetF(const char* id)
{
    // NaN is unequal to every number, itself included, so a value that was not fetched fails any
    // equality check.
    F32 v = NAN;
    (void)H_DATABASE_bFetchFloat(FOURCHARID(id[0], id[1], id[2], id[3]), &v, nullptr, nullptr);
    return v;
}
inline bool Has(const std::string& event)
{
    // The whole event must match, prefix included, as in "error: " followed by the text. Looking
    // does not remove the event, so the same one can be asked for again.
    for (const std::string& e : NavEvents())
        if (e == event) return true;
    return false;
}

// Fixture that rebuilds the store, the saved navigation data, the current route, the cursor and
// the confirmation queue for each test. Its helpers feed input on the navigation thread, and the
// tests read the results from the store and the mailboxes.
class NavCursor : public ::testing::Test
{
  protected:
    // A boat at 10 N 10 E heading north; the chart pane at one pixel per metre.
    POINT boat{};

    void SetUp() override
    {
        // The store comes first, since all the entries written below, the mailbox numbers among
        // them, go into it.
        H_DATABASE_vInit();
        U_CONVERT_vInitialiseConversionUtility();
        PutU32("CCST", STATE_NORMAL_RUN);
        (void)H_DATABASE_bUpdateEverythingU32(FCID("TMNU"), M_MENU, P_NORMAL, D_MAILBOX, nullptr,
                                              DB_NEVER_EXPIRES);
        (void)H_DATABASE_bUpdateEverythingU32(FCID("TKBD"), M_KEYB, P_NORMAL, D_MAILBOX, nullptr,
                                              DB_NEVER_EXPIRES);
        (void)H_DATABASE_bUpdateEverythingU32(FCID("TALR"), M_ALARM, P_NORMAL, D_MAILBOX, nullptr,
                                              DB_NEVER_EXPIRES);
        // Saved data is erased before the tracks, waypoints and routes are initialised, so that
        // nothing stored by an earlier test is picked up.
        T_NAV_NVRAM_vErase();
        // The current route lives outside the fixture and would otherwise keep its entries from
        // test to test.
        std::memset(T_NAV_pGetCurrentRoute(), 0, sizeof(ROUTE));
        T_NAV_vInitTracksWaypointsRoutes();
        *T_NAV_pGetRouteTravel() = NAV_ROUTE_TRAVEL{nullptr, FALSE, FALSE, -1,    1,     0,  -1, FALSE,
                                                    0,       FALSE, FALSE, FALSE, FALSE, {}, -1, nullptr, {}, {}};
        View(CHART_VIEW_PRIORITY, SPLIT_FULL_WINDOW);
        // The position in metres is kept in boat, so that tests can place things at exact
        // distances from it.
        POSITION p{10.0, 10.0};
        (void)nv_DegrToMeter(&p, &boat);
        SetBoat(boat);
        PutF("IHDG", 0.0f);
        // 1 << 20 is 1048576, the value that gives the one pixel per metre named above.
        PutS32("ICPM", 1 << 20);
        PutS32("IBPM", 1 << 20);
        PutF("ICHH", 0.0f);
        PutU32("INIP", 0);
        // -1 means that no saved route is being travelled; 0 would be a valid slot.
        PutS32("CCRT", -1);
        // These calls change state of the navigation task, so they run under its identity.
        OnNav([] {
            T_NAV_vMakeCursorInactive();
            T_NAV_vClearGoToMenu();
            T_NAV_CONF_vReset(2);
        });
        // Comes last, so that requests, notes and clicks caused by the setup are not counted by
        // the test.
        Drain();
    }
    void Drain()
    {
        (void)Menus();
        while (GENERIC_MESSAGE* m = L_MBOX_Receive(M_KEYB))
            H_MEMORY_vDumpMail(m);
        // The call first moves waiting alarms into the lasting list, and clear() then empties that
        // list through the returned reference.
        NavEvents().clear();
        (void)Clicked(SEMA_KEYCLICK_GOOD);
        (void)Clicked(SEMA_KEYCLICK_BAD);
    }
    static void View(LAYER_ID v, SPLIT_WINDOW_TYPE s)
    {
        PutS32("CVEW", v);
        PutS32("CVAS", s);
    }
    static void SetBoat(POINT p)
    {
        PutS32("ILAT", p.y, D_POSITION_LAT_MM);
        PutS32("ILON", p.x, D_POSITION_LON_MM);
    }
    // Longitude is x and latitude is y, the same order as in SetBoat.
    static POINT Cursor() { return POINT{GetS32("ICLN"), GetS32("ICLT")}; }
    static void Cursor(CURSOR_POSITION c, S32 count, KEY_STATE state = KEY_DOWN)
    {
        OnNav([=] { T_NAV_vHandleCursor(c, count, state); });
    }
    // The message lives on this stack frame, which is enough because the handler runs inside
    // OnNav. Keys other than the cursor key keep CURSOR_ILLEGAL.
    static void Key(U32 key, KEY_STATE state, U32 count = 1, CURSOR_POSITION cursor = CURSOR_ILLEGAL)
    {
        MSG_KEY_CHANGE m{};
        m.Header.Cmd = CMD_ID_KEY_CHANGE;
        m.key = key;
        m.state = state;
        m.count = count;
        m.cursor = cursor;
        OnNav([&] { T_NAV_vHandleKeys(&m); });
    }
    static U16 AddWaypoint(POINT p, const char* name, U8 kind = NAV_SLOT_WAYPOINT)
    {
        WAYPOINT w{};
        w.u8StatusByte = kind;
        w.pt = p;
        // One byte less than the field is copied into a zeroed record, so even a name that is too
        // long stays terminated.
        std::strncpy(w.sName, name, sizeof w.sName - 1);
        U16 n = NAV_NONE;
        OnNav([&] { n = T_NAV_nAddWaypoint(&w, TRUE); });
        return n;
    }
    static U16 AddRoute(const std::vector<U16>& slots, const char* name)
    {
        ROUTE r{};
        r.u32DateTime = 1;
        std::strncpy(r.sName, name, sizeof r.sName - 1);
        for (size_t i = 0; i < slots.size(); ++i)
            r.anWaypoint[i] = slots[i];
        // The count is set through the navigation helper, the counterpart of the one that
        // RouteAfterStart reads with.
        U_NAV_TWR_vSetRouteCount(&r, (U32)slots.size());
        U16 n = NAV_NONE;
        OnNav([&] { n = T_NAV_nAddRoute(&r); });
        return n;
    }
    // The current route's entries after the start.
    static std::vector<U16> RouteAfterStart()
    {
        const ROUTE* r = T_NAV_pGetCurrentRoute();
        std::vector<U16> out;
        // Entry 0 is the start and is skipped: a count of 3 gives entries 1 and 2, and a count of
        // 0 or 1 gives an empty list.
        for (U32 i = 1; i < U_NAV_TWR_u32RouteCount(r); ++i)
            out.push_back(r->anWaypoint[i]);
        return out;
    }
    // Only x changes, so East(50) lies 50 metres from the boat at the same latitude.
    POINT East(S32 metres) const { return POINT{boat.x + metres, boat.y}; }
};
