// The navigation task on its own thread: start, the one-second tick driven tick by tick, go-to
// and route following, alarms and notes as messages to the alarm task's mailbox, the boat
// simulator, track recording, man overboard and the data-wide actions. Each test is one run
// of the task from its start, on an empty store (whether ctest gives it its own process or the
// program runs whole).
#include "info/u_alarm.h"
#include "lsvc/gen/lsvc.h"
#include "lsvc/l_clock.h"
#include "lsvc/l_mbox.h"
#include "lsvc/l_mutex.h"
#include "lsvc/l_sema.h"
#include "lsvc/l_utils.h"
#include "nav/t_nav.h"
#include "nav/t_nav_twr.h"
#include "position/nv.h"
#include "position/ais.h"
#include "position/ais_nmea.h"
#include "navtask/nav_start.h"
#include "support/ais_sentence.h"
#include "support/menu_capture.h"
#include "system/u_taskmbox.h"
#include "system/model.h"
#include "support/services_env.h"
#include "support/store_fetch.h"
#include "support/task_runner.h"
#include "system/h_database.h"
#include "lsvc/h_memory.h"
#include "system/state.h"
#include "graphics/texts.h"
#include "system/u_convert.h"
#include "ui/u_keyboard.h"
#include "ui/u_menu.h"
#include <cmath>
#include <condition_variable>
#include <cstring>
#include <gtest/gtest.h>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace
{
const bool s_env = ServicesEnv_bRegister();

struct ALARM_SEEN
{
    CMD_ID cmd;
    int priority;
    std::string text;
    void (*cancel)(void);
};

void OnNav(const std::function<void()>& fn)
{
    RunAsTask(NAVTASK, fn);
}

void Tick(int n = 1)
{
    for (int i = 0; i < n; ++i)
        OnNav([] { T_NAV_vHandleSemaphore(SEMA_TIMER_NAV); });
}

F32 FetchF(const char* id)
{
    F32 v = NAN;
    (void)H_DATABASE_bFetchFloat(FOURCHARID(id[0], id[1], id[2], id[3]), &v, nullptr, nullptr);
    return v;
}

S32 FetchS(const char* id)
{
    S32 v = 0x7EADBEEF;
    (void)H_DATABASE_bFetchS32(FOURCHARID(id[0], id[1], id[2], id[3]), &v, nullptr, nullptr);
    return v;
}

POINT Mm(double lat, double lon)
{
    POSITION p{lat, lon};
    POINT m{};
    (void)nv_DegrToMeter(&p, &m);
    return m;
}

void SetBoat(POINT p, F32 sog = 0.0f, F32 hdg = 0.0f)
{
    (void)H_DATABASE_bUpdateEverythingS32(FCID("ILAT"), p.y, P_NORMAL, D_POSITION_LAT_MM, nullptr,
                                          DB_NEVER_EXPIRES);
    (void)H_DATABASE_bUpdateEverythingS32(FCID("ILON"), p.x, P_NORMAL, D_POSITION_LON_MM, nullptr,
                                          DB_NEVER_EXPIRES);
    (void)H_DATABASE_bUpdateEverythingFloat(FCID("ISOG"), sog, P_NORMAL, D_SPEED, nullptr, DB_NEVER_EXPIRES);
    (void)H_DATABASE_bUpdateEverythingFloat(FCID("IHDG"), hdg, P_NORMAL, D_HEADING, nullptr,
                                            DB_NEVER_EXPIRES);
}

void SetU32(const char* id, U32 v)
{
    (void)H_DATABASE_bUpdateValueU32(FOURCHARID(id[0], id[1], id[2], id[3]), v, P_NORMAL);
}

void SetF(const char* id, F32 v, DATA_TYPE t = D_DISTANCE)
{
    (void)H_DATABASE_bUpdateEverythingFloat(FOURCHARID(id[0], id[1], id[2], id[3]), v, P_NORMAL, t, nullptr,
                                            DB_NEVER_EXPIRES);
}

U16 AddWaypoint(POINT p, const char* name)
{
    WAYPOINT w{};
    w.u8StatusByte = NAV_SLOT_WAYPOINT;
    w.pt = p;
    std::strncpy(w.sName, name, sizeof w.sName);
    U16 n = 0xFFFF;
    OnNav([&] { n = T_NAV_nAddWaypoint(&w, FALSE); });
    return n;
}

// Every alarm message sent so far, in order.
std::vector<ALARM_SEEN> Alarms()
{
    std::vector<ALARM_SEEN> out;
    while (GENERIC_MESSAGE* m = L_MBOX_Receive(M_ALARM))
    {
        if (m->Cmd == CMD_ID_SET_ALARM)
        {
            auto* s = reinterpret_cast<ALARM_SET_MESSAGE*>(m);
            out.push_back({m->Cmd, (int)s->Priority, s->pMessageString ? s->pMessageString : "",
                           s->pFunctionAlarmCancel});
        }
        else if (m->Cmd == CMD_ID_CLEAR_ALARM)
            out.push_back({m->Cmd, (int)reinterpret_cast<ALARM_CLEAR_MESSAGE*>(m)->Priority, "", nullptr});
        H_MEMORY_vDumpMail(m);
    }
    return out;
}

int Count(const std::vector<ALARM_SEEN>& v, CMD_ID cmd, int prio)
{
    int n = 0;
    for (const ALARM_SEEN& a : v)
        n += a.cmd == cmd && a.priority == prio;
    return n;
}

bool HasNote(const std::vector<ALARM_SEEN>& v, const std::string& text)
{
    for (const ALARM_SEEN& a : v)
        if (a.cmd == CMD_ID_SET_ALARM && a.priority == NAV_UI_ALARM && a.text == text) return true;
    return false;
}

// TRUE once, when the semaphore was signalled since the last look.
bool Clicked(SEMA s)
{
    if (L_SEMA_GetWaitingTaskID(s) != -5) return false;
    (void)L_SEMA_SetPending(s);
    return true;
}

class NavTask : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        NavStart_vFresh();
        (void)Alarms();
        (void)Clicked(SEMA_KEYCLICK_GOOD);
        (void)Clicked(SEMA_KEYCLICK_BAD);
    }
    // Boat at 10 N 10 E, going to a waypoint one minute north.
    U16 GoNorth()
    {
        SetBoat(Mm(10.0, 10.0));
        const U16 w = AddWaypoint(Mm(10.0 + 1.0 / 60.0, 10.0), "NORTH");
        OnNav([w] { T_NAV_vGoToWaypoint(w); });
        return w;
    }
};

TEST_F(NavTask, GoToPublishesTheLegAndTheValuesOfEachTick)
{
    const U16 w = GoNorth();
    EXPECT_EQ(1u, StoreFetchU32(FCID("INIP")));
    EXPECT_EQ(w, StoreFetchU32(FCID("IDWP")));
    EXPECT_TRUE(Clicked(SEMA_KEYCLICK_GOOD));
    Tick();
    EXPECT_NEAR(0.0, std::fmod(FetchF("IBRG") + 180.0, 360.0) - 180.0, 0.01);
    EXPECT_NEAR(1852.0, FetchF("IDTG"), 1.0);
    EXPECT_NEAR(0.0, FetchF("IXTE"), 0.5);
    // Standing still: no velocity towards the destination, so no time to go.
    EXPECT_EQ(-1, FetchS("ITTG"));
    EXPECT_EQ(0xFFFFFFFFu, StoreFetchU32(FCID("IETA")));
    // Moving north at 2 m/s: 926 s to go.
    SetBoat(Mm(10.0, 10.0), 2.0f, 0.0f);
    // A compass heading pointing elsewhere is not the course over ground.
    SetF("IHDC", 180.0f, D_HEADING);
    Tick();
    EXPECT_NEAR(926, FetchS("ITTG"), 1);
    EXPECT_NEAR(2.0, FetchF("IVMG"), 0.01);
    EXPECT_EQ(1700000000u + (U32)FetchS("ITTG"), StoreFetchU32(FCID("IETA")));
    std::vector<ALARM_SEEN> a = Alarms();
    EXPECT_TRUE(HasNote(a, "Navigation started toward waypoint NORTH"));
}

TEST_F(NavTask, TheTickNeedsAValidFixButNotANonZeroOne)
{
    // A boat on the equator and the zero meridian still navigates.
    SetBoat(POINT{0, 0});
    const U16 w = AddWaypoint(Mm(1.0 / 60.0, 0.0), "EQ");
    OnNav([w] { T_NAV_vGoToWaypoint(w); });
    Tick();
    EXPECT_NEAR(1852.0, FetchF("IDTG"), 1.0);
    // An invalid fix stops the tick before anything is published.
    SetF("IDTG", 7.0f);
    (void)H_DATABASE_bUpdateEverythingS32(FCID("ILAT"), 0, P_NORMAL, D_POSITION_LAT_MM, nullptr, 1);
    L_CLOCK_vTestAdvance(3000);
    H_DATABASE_vSendAllInvalidData();
    Tick();
    EXPECT_EQ(7.0f, FetchF("IDTG"));
}

TEST_F(NavTask, ArrivalIsStrictAndTheContinuousLastLegLatches)
{
    // The boat exactly at the destination with an arrival limit of 0: not arriving.
    SetBoat(Mm(10.0, 10.0));
    const U16 w = AddWaypoint(Mm(10.0 + 1.0 / 60.0, 10.0), "NORTH");
    OnNav([w] { T_NAV_vGoToWaypoint(w); });
    SetF("SNAA", 0.0f);
    SetF("SNAO", 0.0f);
    SetBoat(Mm(10.0 + 1.0 / 60.0, 10.0));
    Tick();
    EXPECT_EQ(0u, StoreFetchU32(FCID("IACE")));
    EXPECT_EQ(0, Count(Alarms(), CMD_ID_SET_ALARM, NAV_ARRIVAL_ALARM));

    // Continuous navigation on the last leg: IACE and IPPD stay, CCNC latches, no alarm.
    SetU32("SNCM", TRUE);
    SetF("SNAA", 100.0f);
    SetBoat(Mm(10.0 + 1.0 / 60.0 - 0.0002, 10.0));
    Tick();
    EXPECT_EQ(0u, StoreFetchU32(FCID("IACE")));
    EXPECT_EQ(1u, StoreFetchU32(FCID("CCNC")));
    SetBoat(Mm(10.0, 10.0));
    Tick();
    EXPECT_EQ(1u, StoreFetchU32(FCID("CCNC")));
    EXPECT_EQ(0, Count(Alarms(), CMD_ID_SET_ALARM, NAV_ARRIVAL_ALARM));
}

TEST_F(NavTask, OffCourseRaisesOnceAndClearsOnceUnlessDismissed)
{
    GoNorth();
    SetF("SNAO", 100.0f);
    // 0.01 degree east of the leg: about 1 km off course.
    SetBoat(Mm(10.005, 10.01));
    Tick(3);
    std::vector<ALARM_SEEN> a = Alarms();
    ASSERT_EQ(1, Count(a, CMD_ID_SET_ALARM, NAV_OFF_COURSE_ALARM));
    SetBoat(Mm(10.005, 10.0));
    Tick(2);
    EXPECT_EQ(1, Count(Alarms(), CMD_ID_CLEAR_ALARM, NAV_OFF_COURSE_ALARM));

    // Dismissed by the user while raised: the end of the condition sends no clear.
    SetBoat(Mm(10.005, 10.01));
    Tick();
    a = Alarms();
    ASSERT_EQ(1, Count(a, CMD_ID_SET_ALARM, NAV_OFF_COURSE_ALARM));
    for (const ALARM_SEEN& s : a)
        if (s.priority == NAV_OFF_COURSE_ALARM && s.cancel) s.cancel();
    SetBoat(Mm(10.005, 10.0));
    Tick();
    EXPECT_EQ(0, Count(Alarms(), CMD_ID_CLEAR_ALARM, NAV_OFF_COURSE_ALARM));
}

TEST_F(NavTask, PassingAndArrivalRaiseOnlyPastWaypointAndAdvanceOnce)
{
    int calls = 0;
    static int* s_pCalls;
    s_pCalls = &calls;
    auto arrive = [](NAV_ALARM_COMPLETE done)
    {
        ++*s_pCalls;
        done();
    };
    T_NAV_vUpdateAlarms(FALSE, FALSE, TRUE, TRUE, arrive);
    std::vector<ALARM_SEEN> a = Alarms();
    EXPECT_EQ(1, Count(a, CMD_ID_SET_ALARM, NAV_PAST_WAYPOINT_ALARM));
    EXPECT_EQ(0, Count(a, CMD_ID_SET_ALARM, NAV_ARRIVAL_ALARM));
    // The route advances on the fifth tick after the raise, once.
    for (int i = 0; i < 4; ++i)
        T_NAV_vUpdateAlarms(FALSE, FALSE, TRUE, TRUE, arrive);
    EXPECT_EQ(0, calls);
    T_NAV_vUpdateAlarms(FALSE, FALSE, TRUE, TRUE, arrive);
    EXPECT_EQ(1, calls);
    EXPECT_EQ(1, Count(Alarms(), CMD_ID_CLEAR_ALARM, NAV_PAST_WAYPOINT_ALARM));

    // The next arrival advances at the dismissal, and only then.
    T_NAV_vUpdateAlarms(FALSE, FALSE, FALSE, TRUE, arrive);
    a = Alarms();
    ASSERT_EQ(1, Count(a, CMD_ID_SET_ALARM, NAV_ARRIVAL_ALARM));
    a.back().cancel();
    EXPECT_EQ(2, calls);
    a.back().cancel();
    for (int i = 0; i < 6; ++i)
        T_NAV_vUpdateAlarms(FALSE, FALSE, FALSE, FALSE, arrive);
    EXPECT_EQ(2, calls);
}

TEST_F(NavTask, NotesFillTheirPlaceholderCarryTheirOwnTextAndGoAfterFiveTicks)
{
    char name[] = "HARBOUR";
    T_NAV_vSetNavUINote(NAV_Track_Saved, name, TRUE);
    T_NAV_vSetNavUINote(NAV_MOB_Navigation_Started, nullptr, FALSE);
    std::vector<ALARM_SEEN> a = Alarms();
    ASSERT_EQ(2u, a.size());
    // The older note keeps its text although a newer one was sent after it.
    EXPECT_EQ("Track HARBOUR Saved", a[0].text);
    EXPECT_EQ("MOB navigation started", a[1].text);
    for (int i = 0; i < 4; ++i)
        T_NAV_vUpdateAlarms(FALSE, FALSE, FALSE, FALSE, nullptr);
    EXPECT_EQ(0, Count(Alarms(), CMD_ID_CLEAR_ALARM, NAV_UI_ALARM));
    T_NAV_vUpdateAlarms(FALSE, FALSE, FALSE, FALSE, nullptr);
    EXPECT_EQ(1, Count(Alarms(), CMD_ID_CLEAR_ALARM, NAV_UI_ALARM));
}

TEST_F(NavTask, AisAlarmTextStaysInsideItsField)
{
    ais_DeviceInfo target{};
    target.aisInfo.MMSI = 4294967295u;
    std::memset(target.sAlarmString, 'x', sizeof target.sAlarmString);
    T_NAV_vUpdateAisAlarm(TRUE, &target);
    EXPECT_EQ("AIS Alarm for <4294967295>", std::string(target.sAlarmString));
    std::vector<ALARM_SEEN> a = Alarms();
    ASSERT_EQ(1, Count(a, CMD_ID_SET_ALARM, AIS_CPA_ALARM));
    EXPECT_EQ("AIS Alarm for <4294967295>", a[0].text);
    T_NAV_vUpdateAisAlarm(FALSE, &target);
    EXPECT_EQ(1, Count(Alarms(), CMD_ID_CLEAR_ALARM, AIS_CPA_ALARM));
}

TEST_F(NavTask, GoToBuildsTheRouteAndRefusesTheFiftyFirstEntry)
{
    const U16 w = GoNorth();
    OnNav([w] { T_NAV_vGoToWaypoint(w); });
    EXPECT_EQ(2u, U_NAV_TWR_u32RouteCount(T_NAV_pGetCurrentRoute()));
    EXPECT_TRUE(HasNote(Alarms(), "Waypoint NORTH already in the current route"));
    std::vector<U16> more;
    for (int i = 0; i < 49; ++i)
        more.push_back(AddWaypoint(Mm(10.1 + i * 0.01, 10.0), "W"));
    OnNav([&] { T_NAV_vGoToWaypoint(more[0]); });
    EXPECT_EQ(3u, U_NAV_TWR_u32RouteCount(T_NAV_pGetCurrentRoute()));
    for (int i = 1; i < 48; ++i)
        OnNav([&] { T_NAV_vGoToWaypoint(more[i]); });
    EXPECT_EQ(50u, U_NAV_TWR_u32RouteCount(T_NAV_pGetCurrentRoute()));
    (void)Alarms();
    (void)Clicked(SEMA_KEYCLICK_BAD);
    OnNav([&] { T_NAV_vGoToWaypoint(more[48]); });
    EXPECT_EQ(50u, U_NAV_TWR_u32RouteCount(T_NAV_pGetCurrentRoute()));
    EXPECT_TRUE(HasNote(Alarms(), "No more waypoints can be added to the route"));
    EXPECT_TRUE(Clicked(SEMA_KEYCLICK_BAD));
}

TEST_F(NavTask, EndOfAGoToDeletesTheStartAndALongerRouteAsksFirst)
{
    const U16 w = GoNorth();
    const U16 start = T_NAV_pGetCurrentRoute()->anWaypoint[0];
    ASSERT_EQ(NAV_SLOT_TEMPORARY, U_NAV_TWR_u8Kind(T_NAV_pGetWaypoint(start)->u8StatusByte));
    EXPECT_EQ(0, std::strncmp("START", T_NAV_pGetWaypoint(start)->sName, 6));
    OnNav([] { T_NAV_vOnArrival(nullptr); });
    EXPECT_EQ(0u, StoreFetchU32(FCID("INIP")));
    EXPECT_EQ(NAV_SLOT_FREE, U_NAV_TWR_u8Kind(T_NAV_pGetWaypoint(start)->u8StatusByte));
    EXPECT_EQ(NAV_SLOT_WAYPOINT, U_NAV_TWR_u8Kind(T_NAV_pGetWaypoint(w)->u8StatusByte));

    // Two legs, the second due east: the first arrival advances to it, the last one asks
    // before it ends.
    const U16 w2 = AddWaypoint(Mm(10.0 + 1.0 / 60.0, 10.1), "FAR");
    OnNav(
        [&]
        {
            T_NAV_vGoToWaypoint(w);
            T_NAV_vGoToWaypoint(w2);
            T_NAV_vOnArrival(nullptr);
        });
    EXPECT_EQ(2u, StoreFetchU32(FCID("INIP")));
    EXPECT_EQ(w, StoreFetchU32(FCID("IOWP")));
    EXPECT_EQ(w2, StoreFetchU32(FCID("IDWP")));
    EXPECT_NEAR(90.0, FetchF("ITRK"), 1e-3);
    OnNav([] { T_NAV_vOnArrival(nullptr); });
    EXPECT_EQ(2u, StoreFetchU32(FCID("INIP")));
    // In the shop demonstration the route ends without the question.
    SetU32("CCST", STATE_POINT_OF_SALE);
    OnNav([] { T_NAV_vOnArrival(nullptr); });
    EXPECT_EQ(0u, StoreFetchU32(FCID("INIP")));
}

TEST_F(NavTask, AFreedWaypointLeavesTheLegOnItsWaypoints)
{
    const U16 w = GoNorth();
    const U16 w2 = AddWaypoint(Mm(10.1, 10.0), "FAR");
    const U16 w3 = AddWaypoint(Mm(10.2, 10.0), "FARTHER");
    OnNav(
        [&]
        {
            T_NAV_vGoToWaypoint(w2);
            T_NAV_vGoToWaypoint(w3);
            T_NAV_vOnArrival(nullptr);
        });
    ASSERT_EQ(2u, StoreFetchU32(FCID("INIP")));
    // The passed waypoint goes: the leg is still w -> w2, one entry further down.
    OnNav([w] { T_NAV_vUpdateCurrentRouteArray(w); });
    EXPECT_EQ(1u, StoreFetchU32(FCID("INIP")));
    EXPECT_EQ(w2, StoreFetchU32(FCID("IDWP")));
    // The destination goes: counted as skipped, the boat now heads for w3.
    OnNav([w2] { T_NAV_vUpdateCurrentRouteArray(w2); });
    EXPECT_EQ(1u, StoreFetchU32(FCID("INIP")));
    EXPECT_EQ(w3, StoreFetchU32(FCID("IDWP")));
    EXPECT_EQ(2, T_NAV_pGetRouteOutline()->nRoutePointUsed);
}

TEST_F(NavTask, UnifiedSaveKeepsTheOldRouteWhenTheNewOneFindsNoRoom)
{
    const U16 w = GoNorth();
    const U16 w2 = AddWaypoint(Mm(10.1, 10.0), "FAR");
    OnNav([&] { T_NAV_vGoToWaypoint(w2); });
    ROUTE r{};
    r.anWaypoint[0] = w;
    r.anWaypoint[1] = w2;
    U_NAV_TWR_vSetRouteCount(&r, 2);
    std::vector<U16> routes;
    OnNav(
        [&]
        {
            for (int i = 0; i < (int)NAV_MAX_ROUTES; ++i)
            {
                std::snprintf(r.sName, sizeof r.sName, "R%d", i);
                routes.push_back(T_NAV_u16RouteAdd(&r));
            }
        });
    ASSERT_NE(0xFFFF, routes[3]);
    (void)Clicked(SEMA_KEYCLICK_BAD);
    OnNav(
        [&]
        {
            // A pending unified save of route 3 while every slot is taken.
            T_NAV_vSaveChangedRouteAndEndNav(TRUE, nullptr, routes[3], FALSE);
            T_NAV_vSaveCurrentRoute();
        });
    EXPECT_TRUE(Clicked(SEMA_KEYCLICK_BAD));
    EXPECT_FALSE(U_NAV_TWR_bRouteFree(T_NAV_pGetRoute(routes[3])));
}

TEST_F(NavTask, ManOverboardMarksTheBoatAndNavigatesBackToIt)
{
    SetBoat(Mm(10.0, 20.0));
    SetU32("IDTM", 1700000000); // 2023-11-14 22:13 UTC; SLTZ -300 gives 11/14 17:13
    OnNav([] { T_NAV_vHandleSemaphore(SEMA_KEYBOARD_LONG_GOTO); });
    const U16 mob = T_NAV_u16GetMOBWaypoint();
    ASSERT_LT(mob, NAV_MAX_WAYPOINT_SLOTS);
    const WAYPOINT* p = T_NAV_pGetWaypoint(mob);
    EXPECT_EQ(NAV_SLOT_MOB, U_NAV_TWR_u8Kind(p->u8StatusByte));
    EXPECT_EQ(MOB_ICON, p->u8Icon);
    EXPECT_EQ("MOB11141713", std::string(p->sName, strnlen(p->sName, sizeof p->sName)));
    EXPECT_EQ(mob, StoreFetchU32(FCID("ITWP")));
    EXPECT_EQ(1u, StoreFetchU32(FCID("INIP")));
    EXPECT_EQ(mob, StoreFetchU32(FCID("IDWP")));
    EXPECT_EQ(mob, StoreFetchU32(FCID("IOWP")));
    EXPECT_NEAR(10.0, FetchF("MOBX"), 1e-4); // latitude
    EXPECT_NEAR(20.0, FetchF("MOBY"), 1e-4); // longitude
    EXPECT_TRUE(HasNote(Alarms(), "MOB navigation started"));
    // The leg has no arrival: the boat is at the point and nothing is raised.
    Tick(6);
    EXPECT_EQ(0, Count(Alarms(), CMD_ID_SET_ALARM, NAV_ARRIVAL_ALARM));
    EXPECT_EQ(1u, StoreFetchU32(FCID("INIP")));
    // A second request changes nothing.
    SetBoat(Mm(10.1, 10.0));
    OnNav([] { T_NAV_vHandleSemaphore(SEMA_KEYBOARD_LONG_GOTO); });
    EXPECT_EQ(mob, T_NAV_u16GetMOBWaypoint());

    OnNav(T_NAV_vCancelMOB);
    EXPECT_EQ(0xFFFFu, StoreFetchU32(FCID("ITWP")));
    EXPECT_EQ(0u, StoreFetchU32(FCID("INIP")));
    EXPECT_EQ(NAV_SLOT_MOB, U_NAV_TWR_u8Kind(T_NAV_pGetWaypoint(mob)->u8StatusByte));

    // A stored waypoint made the man-overboard point publishes its own position.
    const U16 w = AddWaypoint(Mm(-5.0, -30.0), "SOUTH");
    OnNav([w] { T_NAV_vInitiateMOB(w); });
    EXPECT_NEAR(-5.0, FetchF("MOBX"), 1e-4);
    EXPECT_NEAR(-30.0, FetchF("MOBY"), 1e-4);
    OnNav(T_NAV_vStopMOB);
}

TEST_F(NavTask, ManOverboardWithoutRoomStartsNoLeg)
{
    SetBoat(Mm(10.0, 10.0));
    // The slots are filled in memory only: while the system state is unknown the store writes
    // no record files (3 000 files, each synced, would take seconds). The state then comes
    // back as it was, telling nobody.
    DB_DATA_TYPE state{};
    ASSERT_TRUE(H_DATABASE_bFetch(FCID("CCST"), &state, nullptr, nullptr));
    H_DATABASE_vDeleteEntry(FCID("CCST"));
    OnNav(
        []
        {
            // Man-overboard points may take the slots kept free for them: fill with those.
            WAYPOINT w{};
            w.u8StatusByte = NAV_SLOT_MOB;
            for (int i = 0; T_NAV_nAddWaypoint(&w, TRUE) != 0xFFFF && i < 4000; ++i)
                w.pt.x += 100;
        });
    H_DATABASE_vReadOrSetDefault(FCID("CCST"), &state, P_NORMAL, nullptr);
    ASSERT_EQ(state.u32Value, StoreFetchU32(FCID("CCST")));
    (void)Alarms();
    OnNav([] { T_NAV_vHandleSemaphore(SEMA_KEYBOARD_LONG_GOTO); });
    EXPECT_FALSE(T_NAV_bIsMOBInProgress());
    EXPECT_EQ(0u, StoreFetchU32(FCID("INIP")));
    EXPECT_NEAR(10.0, FetchF("MOBX"), 1e-4);
    EXPECT_TRUE(HasNote(Alarms(), "No more waypoints can be saved. Out of waypoint memory."));
    EXPECT_TRUE(Clicked(SEMA_KEYCLICK_BAD));
}

TEST_F(NavTask, StoredSettingsSurviveAStartAndAFactoryResetRestoresDefaults)
{
    SetF("SNAO", 200.0f);
    OnNav([] { T_NAV_vSetDefaultSettings(FALSE); });
    EXPECT_EQ(200.0f, FetchF("SNAO"));
    OnNav([] { T_NAV_vSetDefaultSettings(TRUE); });
    EXPECT_EQ(100.0f, FetchF("SNAO"));
    // A domestic model gives its defaults in feet.
    SetU32("SMDL", 0x7FFF);
    OnNav([] { T_NAV_vSetDefaultSettings(TRUE); });
    EXPECT_NEAR(dConvertToInternal(300.0, D_DISTANCE, U_FEET), FetchF("SNAO"), 1e-3);
    EXPECT_NEAR(2944465, FetchS("SNLT"), 0);
}

TEST_F(NavTask, SimulatorPublishesItsReceiverAndSailsItsSquare)
{
    H_DATABASE_vDeleteEntry(FCID("SNLT"));
    H_DATABASE_vDeleteEntry(FCID("SNLN"));
    OnNav(T_NAV_vInitSimulation);
    EXPECT_EQ(0xA67B4804u, StoreFetchU32(FCID("ISA1")));
    EXPECT_EQ(0xA89F3B08u, StoreFetchU32(FCID("ISA9")));
    EXPECT_EQ(1213461000u, StoreFetchU32(FCID("IDTM")));
    EXPECT_EQ(-9346567, FetchS("ILON"));
    EXPECT_EQ(4048494, FetchS("ILAT"));
    const POINT start{-9346567, 4048494};
    SetU32("CCST", STATE_SIMULATION);
    L_CLOCK_vTestFreeze(TRUE);
    // Each corner of the one-kilometre square is reached, north first.
    const POINT corners[4] = {{0, 1000}, {-1000, 1000}, {-1000, 0}, {0, 0}};
    int reached = 0;
    for (int t = 0; t < 4000 && reached < 4; ++t)
    {
        L_CLOCK_vTestAdvance(1000);
        Tick();
        const POINT b{FetchS("ILON"), FetchS("ILAT")};
        const POINT c{start.x + corners[reached].x, start.y + corners[reached].y};
        if (T_NAV_fDistanceBetweenPoints(&b, &c) < 20.0f) ++reached;
    }
    EXPECT_EQ(4, reached);
    L_CLOCK_vTestFreeze(FALSE);
}

TEST_F(NavTask, TrackMemoryWarningShowsNearTheEndAndGoesAfterElevenLooks)
{
    SetBoat(Mm(10.0, 10.0));
    SetU32("IPFI", 2);
    T_NAV_pGetCurrentTrackPtr()->sHeader.u16Count = 21801;
    Tick();
    EXPECT_TRUE(T_NAV_bTrackMemoryWarningShown());
    Tick(10);
    EXPECT_TRUE(T_NAV_bTrackMemoryWarningShown());
    Tick();
    EXPECT_FALSE(T_NAV_bTrackMemoryWarningShown());
}

TEST_F(NavTask, ATrackPointWaitsForTheLockAndIsKeptForTheNextTick)
{
    SetBoat(Mm(10.0, 10.0));
    SetU32("IPFI", 2);
    Tick();
    const U16 n = T_NAV_pGetCurrentTrackPtr()->sHeader.u16Count;
    ASSERT_GE(n, 1);
    // Another thread holds the lock past the wait: no point, but no point lost either.
    std::mutex mx;
    std::condition_variable cv;
    bool held = false, release = false;
    std::thread holder(
        [&]
        {
            RunAsTask(INFOTASK,
                      [&]
                      {
                          (void)L_MUTEX_LockWait(RES_NAV_DATA);
                          {
                              std::lock_guard<std::mutex> g(mx);
                              held = true;
                          }
                          cv.notify_all();
                          std::unique_lock<std::mutex> g(mx);
                          cv.wait(g, [&] { return release; });
                          (void)L_MUTEX_Unlock(RES_NAV_DATA);
                      });
        });
    {
        std::unique_lock<std::mutex> g(mx);
        cv.wait(g, [&] { return held; });
    }
    SetBoat(Mm(10.01, 10.0));
    Tick();
    EXPECT_EQ(n, T_NAV_pGetCurrentTrackPtr()->sHeader.u16Count);
    {
        std::lock_guard<std::mutex> g(mx);
        release = true;
    }
    cv.notify_all();
    holder.join();
    Tick();
    EXPECT_GT(T_NAV_pGetCurrentTrackPtr()->sHeader.u16Count, n);
}

TEST_F(NavTask, DeleteAllWhileNavigatingDeletesNothingAndKeepsTheCounters)
{
    const U16 w = GoNorth();
    SetU32("SWCN", 7);
    (void)Alarms();
    OnNav(T_NAV_vDeleteAllNavData);
    EXPECT_EQ(7u, StoreFetchU32(FCID("SWCN")));
    EXPECT_EQ(NAV_SLOT_WAYPOINT, U_NAV_TWR_u8Kind(T_NAV_pGetWaypoint(w)->u8StatusByte));
    EXPECT_TRUE(HasNote(Alarms(), "Some navigation data is being used for navigation and cannot be deleted.  "
                                  "Delete all has been canceled."));
    EXPECT_TRUE(Clicked(SEMA_KEYCLICK_BAD));
}

TEST_F(NavTask, ExportWithoutACardTaskSaysSoWithABadClick)
{
    H_DATABASE_vDeleteEntry(FCID("TMMC"));
    OnNav(T_NAV_vDoExportAllNavData);
    EXPECT_TRUE(Clicked(SEMA_KEYCLICK_BAD));
    EXPECT_FALSE(Clicked(SEMA_KEYCLICK_GOOD));
    EXPECT_EQ(1, Count(Alarms(), CMD_ID_SET_ALARM, NAV_UI_ALARM));
}
} // namespace

namespace
{
// The menu requests sent so far: (registration?, item name) of items and removals.
std::vector<std::pair<bool, DB_TEXT_TABLE>> MenuRequests()
{
    std::vector<std::pair<bool, DB_TEXT_TABLE>> out;
    while (GENERIC_MESSAGE* m = L_MBOX_Receive(M_MENU))
    {
        if (m->Cmd == CMD_ID_REGISTER_MENU_ITEM)
            out.emplace_back(true, reinterpret_cast<MSG_ADD_MENU_ITEM*>(m)->descriptor.pMenuName);
        else if (m->Cmd == CMD_ID_UNREGISTER_MENU_ITEM)
            out.emplace_back(false, reinterpret_cast<MSG_REMOVE_MENU*>(m)->pMenuName);
        H_MEMORY_vDumpMail(m);
    }
    return out;
}

int CountMenu(const std::vector<std::pair<bool, DB_TEXT_TABLE>>& v, bool bAdd, DB_TEXT_TABLE name)
{
    int n = 0;
    for (const auto& r : v)
        n += r.first == bAdd && r.second == name;
    return n;
}

TEST_F(NavTask, MenusFollowTheNavigation)
{
    (void)H_DATABASE_bUpdateEverythingU32(FCID("TMNU"), M_MENU, P_NORMAL, D_MAILBOX, nullptr,
                                          DB_NEVER_EXPIRES);
    const U16 w = GoNorth();
    std::vector<std::pair<bool, DB_TEXT_TABLE>> m = MenuRequests();
    EXPECT_EQ(1, CountMenu(m, true, NAV_Cancel_Navigation));
    EXPECT_EQ(0, CountMenu(m, true, NAV_Save_Current_Route));
    // A second waypoint makes a route: "Save Current Route" in all 19 navigation views.
    const U16 w2 = AddWaypoint(Mm(10.1, 10.0), "FAR");
    OnNav([w2] { T_NAV_vGoToWaypoint(w2); });
    EXPECT_EQ(19, CountMenu(MenuRequests(), true, NAV_Save_Current_Route));
    (void)w;
    OnNav(T_NAV_vEndNavigationNow);
    m = MenuRequests();
    EXPECT_EQ(1, CountMenu(m, false, NAV_Cancel_Navigation));
    EXPECT_EQ(19, CountMenu(m, false, NAV_Save_Current_Route));
    // Recording on: the track items come back with the end of the navigation.
    EXPECT_EQ(19, CountMenu(m, true, NAV_Save_Current_Track));
}
} // namespace

namespace
{
// Serves what the task's subscriptions posted to its mailbox.
void ServeMail()
{
    OnNav([] { T_NAV_vHandleSemaphore(SEMA_MBOX_NAV); });
}

TEST_F(NavTask, DriftDistanceSetsTheAnchorAtTheBoatAndTheAlarmFollows)
{
    // Without a fix the anchor stays as it was and the user is told.
    H_DATABASE_vDeleteEntry(FCID("IDLT"));
    SetF("CNDA", 50.0f);
    ServeMail();
    EXPECT_EQ(0xDEADu, StoreFetchU32(FCID("IDLT")));
    EXPECT_TRUE(HasNote(Alarms(), "GPS Fix required for this operation"));

    SetBoat(Mm(10.0, 10.0));
    SetF("CNDA", 100.0f);
    ServeMail();
    EXPECT_EQ(Mm(10.0, 10.0).y, FetchS("IDLT"));
    Tick();
    EXPECT_EQ(0, Count(Alarms(), CMD_ID_SET_ALARM, NAV_DRIFT_ALARM));
    SetBoat(Mm(10.002, 10.0)); // about 220 m away
    Tick(2);
    EXPECT_EQ(1, Count(Alarms(), CMD_ID_SET_ALARM, NAV_DRIFT_ALARM));
    SetBoat(Mm(10.0, 10.0));
    Tick();
    EXPECT_EQ(1, Count(Alarms(), CMD_ID_CLEAR_ALARM, NAV_DRIFT_ALARM));
}

// A raise the alarm task never took (its mailbox not there) is sent again at the next fix: the
// boat outside the circle is never left without its alarm.
TEST_F(NavTask, ADriftRaiseTheAlarmTaskDidNotTakeIsSentAgain)
{
    SetBoat(Mm(10.0, 10.0));
    SetF("CNDA", 100.0f);
    ServeMail();
    (void)Alarms();
    H_DATABASE_vDeleteEntry(FCID("TALR"));
    SetBoat(Mm(10.002, 10.0));
    Tick();
    EXPECT_EQ(0, Count(Alarms(), CMD_ID_SET_ALARM, NAV_DRIFT_ALARM));
    (void)H_DATABASE_bUpdateEverythingU32(FCID("TALR"), M_ALARM, P_NORMAL, D_MAILBOX, nullptr,
                                          DB_NEVER_EXPIRES);
    ASSERT_NE(0u, (unsigned)U_TASKMBOX_mboxFetch(FCID("TALR")));
    Tick();
    EXPECT_EQ(1, Count(Alarms(), CMD_ID_SET_ALARM, NAV_DRIFT_ALARM));
}
} // namespace

namespace
{
TEST_F(NavTask, FactoryResetEndsTheManOverboardAndItsTarget)
{
    SetBoat(Mm(10.0, 10.0));
    OnNav([] { T_NAV_vHandleSemaphore(SEMA_KEYBOARD_LONG_GOTO); });
    ASSERT_TRUE(T_NAV_bIsMOBInProgress());
    auto* m = static_cast<GENERIC_MESSAGE*>(H_MEMORY_pvCalloc(1, sizeof(GENERIC_MESSAGE)));
    m->Cmd = CMD_ID_RESET_POS;
    ASSERT_EQ(0, L_MBOX_Send(M_NAV, m, NORMAL_PRIORITY, 0));
    ServeMail();
    EXPECT_FALSE(T_NAV_bIsMOBInProgress());
    EXPECT_EQ(0xFFFFu, StoreFetchU32(FCID("ITWP")));
    EXPECT_EQ(0u, StoreFetchU32(FCID("INIP")));
}
} // namespace

namespace
{
TEST_F(NavTask, DeleteAllDeletesThenStartsTheNamesAgain)
{
    const U16 w = AddWaypoint(Mm(10.0, 10.0), "GONE");
    SetU32("SWCN", 7);
    OnNav(T_NAV_vDoDeleteAllNavData);
    EXPECT_EQ(1u, StoreFetchU32(FCID("SWCN")));
    EXPECT_EQ(1u, StoreFetchU32(FCID("SGID")));
    EXPECT_EQ(NAV_SLOT_FREE, U_NAV_TWR_u8Kind(T_NAV_pGetWaypoint(w)->u8StatusByte));
    EXPECT_FALSE(T_NAV_bIsBusyNotice());
    EXPECT_TRUE(Clicked(SEMA_KEYCLICK_GOOD));
}
} // namespace

namespace
{
TEST_F(NavTask, SavedTrackIsNamedByItsLocalTimeAndTheCurrentTrackStartsAgain)
{
    SetU32("IPFI", 2);
    (void)H_DATABASE_bUpdateEverythingS32(FCID("SLTZ"), -300, P_NORMAL, D_UNKNOWN, nullptr, DB_NEVER_EXPIRES);
    SetU32("SDST", FALSE);
    SetU32("SITF", 3);
    SetU32("SIDF", 0);
    for (int i = 0; i < 3; ++i)
    {
        SetBoat(Mm(10.0 + i * 0.01, 10.0));
        Tick();
    }
    ASSERT_GE(T_NAV_pGetCurrentTrackPtr()->sHeader.u16Count, 3);
    SetU32("IDTM", 1700000000); // 2023-11-14 22:13:20 UTC, 17:13 at UTC-5
    (void)Alarms();
    OnNav(T_NAV_vSaveCurrentTrack);
    EXPECT_TRUE(HasNote(Alarms(), "Track 11/14/23 5:13 PM Saved"));
    EXPECT_EQ(0, T_NAV_pGetCurrentTrackPtr()->sHeader.u16Count);
    EXPECT_TRUE(Clicked(SEMA_KEYCLICK_GOOD));
}
} // namespace

namespace
{
TEST_F(NavTask, SkippingATemporaryCursorWaypointDeletesItAndHeadsForTheNext)
{
    GoNorth();
    const POINT cursor = Mm(10.05, 10.0);
    (void)H_DATABASE_bUpdateEverythingS32(FCID("ICLT"), cursor.y, P_NORMAL, D_POSITION_LAT_MM, nullptr,
                                          DB_NEVER_EXPIRES);
    (void)H_DATABASE_bUpdateEverythingS32(FCID("ICLN"), cursor.x, P_NORMAL, D_POSITION_LON_MM, nullptr,
                                          DB_NEVER_EXPIRES);
    SetU32("ICWP", 0xFFFF);
    OnNav(T_NAV_vHandleGoTo_GoToCursorPosition);
    const U16 temp = (U16)StoreFetchU32(FCID("ICWP"));
    ASSERT_LT(temp, NAV_MAX_WAYPOINT_SLOTS);
    EXPECT_EQ(NAV_SLOT_TEMPORARY, U_NAV_TWR_u8Kind(T_NAV_pGetWaypoint(temp)->u8StatusByte));
    const U16 w2 = AddWaypoint(Mm(10.1, 10.0), "FAR");
    OnNav(
        [w2]
        {
            T_NAV_vGoToWaypoint(w2);
            T_NAV_vOnArrival(nullptr);
        });
    ASSERT_EQ(temp, StoreFetchU32(FCID("IDWP")));
    (void)Clicked(SEMA_KEYCLICK_GOOD);
    OnNav(T_NAV_vSkipNextWaypoint);
    EXPECT_TRUE(Clicked(SEMA_KEYCLICK_GOOD));
    EXPECT_EQ(w2, StoreFetchU32(FCID("IDWP")));
    EXPECT_EQ(2u, StoreFetchU32(FCID("INIP")));
    EXPECT_EQ(3u, U_NAV_TWR_u32RouteCount(T_NAV_pGetCurrentRoute()));
    EXPECT_EQ(NAV_SLOT_FREE, U_NAV_TWR_u8Kind(T_NAV_pGetWaypoint(temp)->u8StatusByte));
    EXPECT_EQ(0xFFFFu, StoreFetchU32(FCID("ICWP")));
    // The leg now starts at the boat: its track points from the boat to the next waypoint.
    EXPECT_NEAR(0.0, std::fmod(FetchF("ITRK") + 180.0, 360.0) - 180.0, 0.01);
}
} // namespace

namespace
{
TEST_F(NavTask, SpeedMadeGoodNeedsTimeAndProgressAndDistanceAddsUp)
{
    GoNorth();
    Tick();
    // No progress yet: no speed made good in the store at all.
    EXPECT_FALSE(H_DATABASE_bFetch(FCID("ISMG"), nullptr, nullptr, nullptr));
    const POINT ahead = Mm(10.0 + 0.1 / 60.0, 10.0); // 185 m up the leg
    SetBoat(ahead, 2.0f, 0.0f);
    SetU32("IDTM", 1700000010);
    Tick();
    EXPECT_NEAR(18.52, FetchF("ISMG"), 0.15); // positions are whole Mercator metres
    EXPECT_NEAR(185.2, FetchF("IDST"), 1.5);
    EXPECT_EQ(10, FetchS("IETM"));
}
} // namespace

namespace
{
TEST_F(NavTask, ASecondDetectionRegistersTheKeysAndTheTickOnce)
{
    (void)H_DATABASE_bUpdateEverythingU32(FCID("TKBD"), M_KEYB, P_NORMAL, D_MAILBOX, nullptr,
                                          DB_NEVER_EXPIRES);
    OnNav(
        []
        {
            T_NAV_vHandleSemaphore(SEMA_GPS_DETECTED);
            T_NAV_vHandleSemaphore(SEMA_GPS_DETECTED);
        });
    EXPECT_TRUE(T_NAV_bGPSDetected());
    U32 keys = 0;
    int registrations = 0;
    while (GENERIC_MESSAGE* m = L_MBOX_Receive(M_KEYB))
    {
        if (m->Cmd == CMD_ID_REGISTER_FOR_KEYS)
        {
            const auto* r = reinterpret_cast<MSG_REGISTER_FOR_KEYS*>(m);
            ++registrations;
            keys |= r->keys;
            // Go To on its press alone, without repeat: holding it for a man overboard opens
            // the Go To menu once, at the press, and its release reaches nobody here.
            if (r->keys == KEY_BIT_GOTO)
            {
                EXPECT_TRUE(r->state == KEY_DOWN && !r->repeat);
            }
            if (r->keys == KEY_BIT_MARK)
            {
                EXPECT_EQ(KEY_CHANGE, r->state);
            }
        }
        H_MEMORY_vDumpMail(m);
    }
    EXPECT_EQ(2, registrations);
    EXPECT_EQ((U32)(KEY_BIT_GOTO | KEY_BIT_MARK), keys);
}
} // namespace

namespace
{
TEST_F(NavTask, AisTargetsRaiseTheirAlarmAndASilentOneTakesItAway)
{
    (void)ais_InitStruct(T_NMEA_pAisPool());
    SetU32("SAIS", TRUE);
    SetF("SCPA", 1.0f, D_UNKNOWN);
    SetU32("STCP", 10);
    SetBoat(Mm(10.0, 10.0), 0.0f, 0.0f);
    SetU32("IDTM", 1000);
    ASSERT_EQ(AIS_SUCCESS, T_NMEA_u32AisDecodeSentence(AisType1(211000001, 10.002, 10.0, 0, 0).data()));
    Tick();
    std::vector<ALARM_SEEN> a = Alarms();
    ASSERT_EQ(1, Count(a, CMD_ID_SET_ALARM, AIS_CPA_ALARM));
    EXPECT_EQ("AIS Alarm for <211000001>", a[0].text);
    Tick();
    EXPECT_EQ(0, Count(Alarms(), CMD_ID_SET_ALARM, AIS_CPA_ALARM));
    // Unheard for 960 s: the target goes, and its alarm with it.
    SetU32("IDTM", 1960);
    Tick();
    EXPECT_EQ(0u, T_NMEA_u32GetAisNumOfTargets());
    EXPECT_EQ(1, Count(Alarms(), CMD_ID_CLEAR_ALARM, AIS_CPA_ALARM));
}
} // namespace

namespace
{
// The menu task finds an info menu and its entries by their text records: every entry the
// Go To key asks for must be one the start of normal work registered under that menu.
TEST_F(NavTask, TheGoToMenusOfTheCursorOpenEntriesThatWereRegistered)
{
    (void)H_DATABASE_bUpdateEverythingU32(FCID("TMNU"), M_MENU, P_NORMAL, D_MAILBOX, nullptr,
                                          DB_NEVER_EXPIRES);
    auto* run = static_cast<GENERIC_MESSAGE*>(H_MEMORY_pvCalloc(1, sizeof(GENERIC_MESSAGE)));
    run->Cmd = CMD_ID_RUN_SYSTEM;
    ASSERT_EQ(0, L_MBOX_Send(M_NAV, run, NORMAL_PRIORITY, 0));
    ServeMail();
    std::set<std::pair<DB_TEXT_TABLE, DB_TEXT_TABLE>> registered; // (info menu, entry)
    std::set<DB_TEXT_TABLE> menus;
    std::map<DB_TEXT_TABLE, U32> boundTo;
    auto drain = [&](std::vector<MSG_ACTIVATE_INFO_MENU>* pOpened)
    {
        while (GENERIC_MESSAGE* m = L_MBOX_Receive(M_MENU))
        {
            if (m->Cmd == CMD_ID_REGISTER_MENU_ITEM)
            {
                const auto* a = reinterpret_cast<MSG_ADD_MENU_ITEM*>(m);
                if (a->pInfoMenuName) registered.insert({a->pInfoMenuName, a->descriptor.pMenuName});
                if (a->descriptor.control == M_ACTION_LIST)
                    boundTo[a->descriptor.pMenuName] = a->descriptor.parameters.actionList.FourCharId;
            }
            else if (m->Cmd == CMD_ID_REGISTER_INFO_MENU)
                menus.insert(reinterpret_cast<MSG_ADD_INFO_MENU*>(m)->pInfoMenuName);
            else if (m->Cmd == CMD_ID_ACTIVATE_INFO_MENU && pOpened)
                pOpened->push_back(*reinterpret_cast<MSG_ACTIVATE_INFO_MENU*>(m));
            H_MEMORY_vDumpMail(m);
        }
    };
    drain(nullptr);
    EXPECT_EQ(2u, menus.size());
    for (U32 routes : {1u, 5u})
    {
        std::vector<MSG_ACTIVATE_INFO_MENU> opened;
        OnNav([routes] { T_NAV_vActivateGoToMenu(routes); });
        drain(&opened);
        ASSERT_EQ(1u, opened.size()) << routes;
        EXPECT_EQ(1u, menus.count(opened[0].pInfoMenuName));
        for (U8 k = 0; k < opened[0].u8numActiveMenus; ++k)
            EXPECT_EQ(1u, registered.count({opened[0].pInfoMenuName, opened[0].pActiveMenus[k]}))
                << routes << ": " << MenuCapture_Text(opened[0].pActiveMenus[k]);
    }
    // Each slot's route list acts on its own slot's route item.
    EXPECT_EQ(FCID("IRT0"), boundTo[CUR_Route0]);
    EXPECT_EQ(FCID("IRT4"), boundTo[CUR_Route4]);
    EXPECT_EQ(FCID("IRT3"), boundTo[CUR_Route_Travelled3]);
}
} // namespace

namespace
{
// Zoom, Info and the cursor pad follow the view: taken in a chart view, given back in a view
// the task does not serve, and taken only once for two chart views in a row.
TEST_F(NavTask, ChartViewKeysFollowTheView)
{
    (void)H_DATABASE_bUpdateEverythingU32(FCID("TKBD"), M_KEYB, P_NORMAL, D_MAILBOX, nullptr,
                                          DB_NEVER_EXPIRES);
    auto keys = [](CMD_ID cmd)
    {
        U32 bits = 0;
        while (GENERIC_MESSAGE* m = L_MBOX_Receive(M_KEYB))
        {
            if (m->Cmd == cmd && cmd == CMD_ID_REGISTER_FOR_KEYS)
                bits |= reinterpret_cast<MSG_REGISTER_FOR_KEYS*>(m)->keys;
            else if (m->Cmd == cmd)
                bits |= reinterpret_cast<MSG_UNREGISTER_FOR_KEYS*>(m)->keys;
            H_MEMORY_vDumpMail(m);
        }
        return bits;
    };
    auto view = [](LAYER_ID v)
    {
        (void)H_DATABASE_bUpdateEverythingS32(FCID("CVEW"), (S32)v, P_NORMAL, D_UNKNOWN, nullptr,
                                              DB_NEVER_EXPIRES);
        ServeMail();
    };
    const U32 chartKeys = KEY_BIT_ZOOM_IN | KEY_BIT_ZOOM_OUT | KEY_BIT_INFO | KEY_BIT_CURSOR;
    view(CHART_VIEW_PRIORITY);
    EXPECT_EQ(chartKeys, keys(CMD_ID_REGISTER_FOR_KEYS));
    view(NO_INFO_CHART_VIEW_PRIORITY);
    EXPECT_EQ(0u, keys(CMD_ID_REGISTER_FOR_KEYS));
    (void)H_DATABASE_bUpdateEverythingBoolean(FCID("ICAC"), TRUE, P_NORMAL, D_UNKNOWN, nullptr,
                                              DB_NEVER_EXPIRES);
    view(CAPTURE_REVIEW_VIEW_PRIORITY);
    // The view's keys go, and with the cursor the Exit key it held.
    EXPECT_EQ(chartKeys | KEY_BIT_EXIT, keys(CMD_ID_UNREGISTER_FOR_KEYS));
    BOOLEAN bCursor = TRUE;
    EXPECT_TRUE(H_DATABASE_bFetchBoolean(FCID("ICAC"), &bCursor, nullptr, nullptr));
    EXPECT_FALSE(bCursor);
}
} // namespace

namespace
{
// "Nav Data" refuses during a man overboard and without waypoints; a route picked from its
// list is travelled from its start, forward from its end 2 and in reverse from the other.
TEST_F(NavTask, NavDataAndThePointPickedFromItsList)
{
    SetBoat(Mm(10.0, 10.0));
    OnNav(T_NAV_vHandleGoTo_NavData);
    EXPECT_TRUE(Clicked(SEMA_KEYCLICK_BAD));
    EXPECT_TRUE(HasNote(Alarms(), "No Saved Waypoints Available"));

    const U16 a = AddWaypoint(Mm(10.1, 10.0), "A");
    const U16 b = AddWaypoint(Mm(10.2, 10.0), "B");
    OnNav(T_NAV_vHandleGoTo_NavData);
    EXPECT_TRUE(Clicked(SEMA_KEYCLICK_GOOD));

    ROUTE r{};
    r.u32CountWord = 2;
    std::strcpy(r.sName, "AB");
    r.anWaypoint[0] = a, r.anWaypoint[1] = b;
    U16 route = 0xFFFF;
    OnNav([&] { route = T_NAV_nAddRoute(&r); });
    ASSERT_NE(0xFFFF, route);
    for (U32 end : {2u, 1u})
    {
        ST_POINT_TYPE_INDEX p = T_NAV_sMakePoint(TWR_POINT_TYPE_ROUTE, route, end);
        OnNav([&] { T_NAV_vGoToPoint(&p); });
        EXPECT_EQ(1u, StoreFetchU32(FCID("INIP"))) << end;
        EXPECT_EQ(end == 2 ? a : b, StoreFetchU32(FCID("IDWP"))) << end;
        OnNav(T_NAV_vEndNavigationNow);
    }

    OnNav([] { T_NAV_vHandleSemaphore(SEMA_KEYBOARD_LONG_GOTO); });
    ASSERT_TRUE(T_NAV_bIsMOBInProgress());
    (void)Alarms();
    (void)Clicked(SEMA_KEYCLICK_BAD);
    OnNav(T_NAV_vHandleGoTo_NavData);
    EXPECT_TRUE(Clicked(SEMA_KEYCLICK_BAD));
    EXPECT_TRUE(HasNote(Alarms(), "MOB navigation is in progress"));
}
} // namespace

namespace
{
// Passing the last point of a travelled route turns round along the stored route, past the
// end the boat has reached, and at the far end forward again.
TEST_F(NavTask, TheUnifiedNextPointTurnsRoundAtEachEnd)
{
    SetBoat(Mm(10.0, 10.0));
    ROUTE r{};
    r.u32CountWord = 3;
    std::strcpy(r.sName, "ABC");
    r.anWaypoint[0] = AddWaypoint(Mm(10.1, 10.0), "A");
    r.anWaypoint[1] = AddWaypoint(Mm(10.2, 10.0), "B");
    r.anWaypoint[2] = AddWaypoint(Mm(10.3, 10.0), "C");
    U16 route = 0xFFFF;
    OnNav([&] { route = T_NAV_nAddRoute(&r); });
    ASSERT_NE(0xFFFF, route);
    OnNav([&] { T_NAV_vTravelSavedRoute(route, 0, FALSE); });
    auto next = [route]
    {
        OnNav([route] { T_NAV_vUnifiedNextRouteWaypoint(route); });
        return StoreFetchU32(FCID("IDWP"));
    };
    EXPECT_EQ(r.anWaypoint[0], StoreFetchU32(FCID("IDWP")));
    EXPECT_EQ(r.anWaypoint[1], next());
    EXPECT_EQ(r.anWaypoint[2], next());
    EXPECT_EQ(r.anWaypoint[1], next()); // turned round at C
    EXPECT_EQ(1u, StoreFetchU32(FCID("INIP")));
    EXPECT_EQ(r.anWaypoint[0], next());
    EXPECT_EQ(r.anWaypoint[1], next()); // and at A
}
} // namespace

namespace
{
// The menu task files an item under the tab whose text record it names: every item the
// first fix (and the chart menus) put under a "Chart" or "Nav" tab names the tab registered.
TEST_F(NavTask, SettingsGoUnderTheTabsTheTaskRegistered)
{
    (void)H_DATABASE_bUpdateEverythingU32(FCID("TMNU"), M_MENU, P_NORMAL, D_MAILBOX, nullptr,
                                          DB_NEVER_EXPIRES);
    OnNav([] { T_NAV_vHandleSemaphore(SEMA_GPS_DETECTED); });
    std::map<std::string, std::set<DB_TEXT_TABLE>> tabs, used;
    while (GENERIC_MESSAGE* m = L_MBOX_Receive(M_MENU))
    {
        if (m->Cmd == CMD_ID_REGISTER_MENU_TAB)
        {
            DB_TEXT_TABLE t = reinterpret_cast<MSG_ADD_MENU_TAB*>(m)->pTabName;
            tabs[MenuCapture_Text(t)].insert(t);
        }
        else if (m->Cmd == CMD_ID_REGISTER_MENU_ITEM)
        {
            DB_TEXT_TABLE t = reinterpret_cast<MSG_ADD_MENU_ITEM*>(m)->pTabName;
            if (t) used[MenuCapture_Text(t)].insert(t);
        }
        H_MEMORY_vDumpMail(m);
    }
    for (const char* name : {"Chart", "Nav"})
    {
        ASSERT_EQ(1u, tabs[name].size()) << name;
        EXPECT_FALSE(used[name].empty()) << name;
        for (DB_TEXT_TABLE t : used[name])
            EXPECT_EQ(*tabs[name].begin(), t) << name;
    }
}
} // namespace

namespace
{
// "Local Time Zone" offers the model's zone list with the minutes as stored; the date and time
// formats come only on international models.
TEST_F(NavTask, TimeZoneListFollowsTheModel)
{
    (void)H_DATABASE_bUpdateEverythingU32(FCID("TMNU"), M_MENU, P_NORMAL, D_MAILBOX, nullptr,
                                          DB_NEVER_EXPIRES);
    OnNav([] { T_NAV_vHandleSemaphore(SEMA_GPS_DETECTED); });
    std::vector<std::pair<std::string, S32>> zones;
    int formats = 0;
    while (GENERIC_MESSAGE* m = L_MBOX_Receive(M_MENU))
    {
        if (m->Cmd == CMD_ID_REGISTER_MENU_ITEM)
        {
            const MENU_DESCRIPTOR& d = reinterpret_cast<MSG_ADD_MENU_ITEM*>(m)->descriptor;
            const std::string name = MenuCapture_Text(d.pMenuName);
            if (name == "Local Time Zone")
                for (U32 i = 0; i < d.parameters.selector.numberSelections; ++i)
                    zones.emplace_back(MenuCapture_Text(d.parameters.selector.pSelectionList[i]),
                                       (S32)d.parameters.selector.pSelectionValueArray[i]);
            formats += name == "Date Format" || name == "Time Format";
        }
        H_MEMORY_vDumpMail(m);
    }
    const bool bDomestic = MODEL_bDomesticModel();
    ASSERT_EQ(bDomestic ? 7u : 35u, zones.size());
    EXPECT_EQ(bDomestic ? 0 : 2, formats);
    EXPECT_EQ(std::make_pair(std::string("HST (UTC-10)"), -600), zones[bDomestic ? 0 : 1]);
    EXPECT_EQ(std::make_pair(std::string("EST (UTC-5)"), -300), zones[bDomestic ? 5 : 6]);
    if (!bDomestic)
    {
        EXPECT_EQ(std::make_pair(std::string("CHAST (UTC+12:45)"), 765), zones[32]);
    }
}
} // namespace

namespace
{
// The first mark of a unit (into slot 0) offers "Cursor To Waypoint" and the last-waypoint item.
TEST_F(NavTask, TheFirstMarkOffersCursorToWaypoint)
{
    MenuCapture_Start();
    SetBoat(Mm(10.0, 10.0));
    OnNav([] { T_NAV_vHandleMark(); });
    ServeMail();
    std::set<std::string> names;
    for (const MenuRequest& r : MenuCapture_Take())
        names.insert(MenuCapture_Text(r.name));
    EXPECT_EQ(1u, names.count("Cursor To Waypoint"));
    EXPECT_TRUE(T_NAV_bCursorToWaypointMenuCreated());
}
} // namespace
