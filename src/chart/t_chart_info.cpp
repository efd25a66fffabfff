// The chart info task: its menus post to it, it searches the port-services tables of the open
// charts and the AIS pool on its own thread (reads armed, tables under the port-services lock),
// moves the cursor to what it finds and has the information dialog open.
#include "chart/t_chart_info.h"
#include "chart/t_chart_priv.h"
#include "info/t_nav_info.h"
#include "lsvc/gen/lsvc.h"
#include "lsvc/l_mbox.h"
#include "lsvc/l_mutex.h"
#include "lsvc/l_sema.h"
#include "lsvc/l_task.h"
#include "lsvc/l_utils.h"
#include "nav/t_nav_alarm.h"
#include "nav/t_nav_twr.h"
#include "navedit/t_nav_targetlist.h"
#include "ports/gp_bluep.h"
#include "position/datum.h"
#include "system/h_database.h"
#include "lsvc/h_memory.h"
#include "graphics/texts.h"
#include "system/u_taskmbox.h"
#include "ui/u_menu.h"
#include <cstring>
#include <sys/syscall.h>
#include <unistd.h>

using namespace chart_task;

namespace
{
// Every message that prvPost sends goes out at this one priority.
constexpr PRIORITY MESSAGE_PRIORITY = 3;

// What each nearest-object choice looks for and says when nothing is found.
struct NEAREST_KIND
{
    // Passed to prvNearestSite as the site filter. The vessel row holds VOID_QUALIFIER, which is
    // not searched with, because prvNearest sends that choice to the AIS pool instead.
    SITE_QUALIFIER qualifier;
    DB_TEXT_TABLE none;
};
// Indexed directly by INFO_MENU_SELECTION, so the rows must stay in the order port, tide, current,
// vessel (0 to 3).
const NEAREST_KIND s_aNearest[4] = {{PORT, NAV_No_Ports},
                                    {TIDE_STATION, NAV_No_Tide_Stations},
                                    {CURRENT_STATION, NAV_No_Current_Stations},
                                    {VOID_QUALIFIER, NAV_No_Target_Vessels}};

// The items of the last "Port Info" menu opened (read by the menu task later).
DB_TEXT_TABLE s_aPortItems[3];

// Copies body into a heap block and posts it to this task's own mailbox. T must begin with a
// GENERIC_MESSAGE named header, because T_CHART_INFO_vHandleMail reads every message through that
// type first.
template <class T> void prvPost(CMD_ID cmd, const T& body)
{
    T* m = static_cast<T*>(H_MEMORY_pvMalloc(sizeof(T)));
    *m = body;
    // The header is filled after the copy, which would otherwise overwrite it with the caller's
    // empty one.
    m->header = GENERIC_MESSAGE{};
    m->header.Cmd = cmd;
    // A successful send hands the block to the receiver, which releases it with
    // H_MEMORY_vDumpMail; after a failed send it is still ours and is freed here.
    if (L_MBOX_Send(M_CHART_INFO, m, MESSAGE_PRIORITY, 0) != 0) H_MEMORY_vFree(m);
}

void prvPostMenu(INFO_MENU_SELECTION selection)
{
    MSG_CHART_INFO_MENU m{};
    m.selection = selection;
    prvPost(CMD_ID_CHART_INFO_MENU, m);
}

void prvPostPortMenu(PORT_INFO_MENU_SELECTION selection)
{
    MSG_PORT_INFO_MENU m{};
    m.selection = selection;
    prvPost(CMD_ID_PORT_INFO_MENU, m);
}

void prvPostRequest(const POINT& pt, const POSITION& pos, INFO_REQUEST_TYPE type, BOOLEAN bIsPortPos)
{
    MSG_CHART_INFO_REQUEST m{};
    m.ptMM = pt;
    m.pos = pos;
    m.request_type = type;
    m.bIsPortPos = bIsPortPos;
    prvPost(CMD_ID_CHART_INFO_REQUEST, m);
}

void prvClick(bool bGood)
{
    (void)L_SEMA_Signal(bGood ? SEMA_KEYCLICK_GOOD : SEMA_KEYCLICK_BAD);
}

// The map offset (SCOT north, SCON east) added to a point, x wrapped at the date line, y held
// at the latitude limit; the point as it is when either item is missing.
POINT prvShift(POINT pt)
{
    S32 north = 0, east = 0;
    if (!prvReadS32(FCID("SCOT"), &north) || !prvReadS32(FCID("SCON"), &east)) return pt;
    // The sums are made in 64 bits, so a point near the edge of the S32 range cannot overflow
    // before it is wrapped.
    return prvWrapCentre((S64)pt.x + east, (S64)pt.y + north);
}

// The map offset taken off again (x with the same wrap, y plainly).
POINT prvUnshift(POINT pt)
{
    S32 north = 0, east = 0;
    if (!prvReadS32(FCID("SCOT"), &north) || !prvReadS32(FCID("SCON"), &east)) return pt;
    // Only x is taken from the wrapped point, so y is passed as 0. With SCON 20 and SCOT -10, the
    // point {1000, 500} becomes {980, 510}.
    const POINT x = prvWrapCentre((S64)pt.x - east, 0);
    return {x.x, pt.y - north};
}

// The site of the kind nearest the point by constant-course distance over every port-services
// table of the open charts (the first candidate is kept, a later one only when strictly nearer).
bool prvNearestSite(SITE_QUALIFIER qualifier, const POINT& from, POINT* pSite)
{
    // The distance is worked out from degrees, so a start point that cannot be converted ends the
    // search with nothing found.
    POSITION start;
    if (nv_MeterToDegr(&from, &start) != NV_SUCCESS) return false;
    // Held over the whole walk, since the table pointers are read, and a filter is set on each
    // table and then used, inside the loops.
    std::lock_guard<std::mutex> lock(g_T_CHART_PortServicesMutex);
    bool bFound = false;
    double best = 0.0;
    for (S32 c = 0; c < T_CHART_MAX_CHARTS; ++c)
        for (BPTABLE* pTable : {g_pBluePagesTable[c], g_pBluePagesTable2[c]})
        {
            // The filter has to be set before the closest-port query, which then answers for this
            // kind of site. An empty slot or a refused filter skips just this table.
            if (!pTable || !BP_bSuccess(bp_SetSiteFilters(pTable, qualifier, ALL_SITES, nullptr))) continue;
            // list[0] receives the number of codes found and list[1] the code itself, so two
            // elements are enough for the one code asked for.
            S32 list[2] = {0, 0};
            if (!BP_bSuccess(bp_GetClosestPortCodes(pTable, from.x, from.y, list, 1)) || list[0] != 1)
                continue;
            POINT site;
            POSITION to;
            double course = 0.0, distance = 0.0;
            // The order matters: the site's coordinates feed the conversion and the course, and
            // the course feeds the distance. A failure at any step drops this table's candidate
            // and the search goes on.
            if (!BP_bSuccess(bp_GetPortCoord(pTable, list[1], &site.x, &site.y)) ||
                nv_MeterToDegr(&site, &to) != NV_SUCCESS ||
                nv_RouteAngle(&from, &site, &course) != NV_SUCCESS ||
                nv_CalcDistance(&start, &to, course, &distance) != NV_SUCCESS)
                continue;
            // With candidates at 12, 9 and 9, the 12 is taken first, the first 9 replaces it and
            // the second 9 does not.
            if (!bFound || distance < best)
            {
                bFound = true;
                best = distance;
                *pSite = site;
            }
        }
    return bFound;
}

// The cursor onto a site found (unshifted), published as the cursor's items.
void prvCursorTo(const POINT& site, const POINT& boat)
{
    // Writes the same place twice: in metres to ICLT and ICLN, and in degrees to ICTD and ICND.
    // prvCursorPoint and prvPortMenu read these items back later.
    T_NAV_vMakeCursorActive();
    F32 heading = 0.0f;
    // Without a valid boat heading, ICHD keeps whatever it held before.
    if (prvReadFloat(FCID("IHDG"), &heading))
        (void)H_DATABASE_bUpdateEverythingFloat(FCID("ICHD"), heading, P_NORMAL, D_HEADING, nullptr,
                                                DB_NEVER_EXPIRES);
    (void)H_DATABASE_bUpdateEverythingS32(FCID("ICLT"), site.y, P_NORMAL, D_POSITION_LAT_MM, nullptr,
                                          DB_NEVER_EXPIRES);
    (void)H_DATABASE_bUpdateEverythingS32(FCID("ICLN"), site.x, P_NORMAL, D_POSITION_LON_MM, nullptr,
                                          DB_NEVER_EXPIRES);
    POSITION pos{0.0, 0.0};
    (void)nv_MeterToDegr(&site, &pos);
    // The read serves only to learn whether SDTM is valid; the datum for the conversion comes from
    // datum_eCurrentDatum. Otherwise the degrees stay as nv_MeterToDegr gave them.
    U32 datum = 0;
    if (prvReadU32(FCID("SDTM"), &datum))
        WGS84_2_Datum(pos.lat, pos.lon, &pos.lat, &pos.lon, datum_eCurrentDatum());
    (void)H_DATABASE_bUpdateEverythingFloat(FCID("ICTD"), (F32)pos.lat, P_NORMAL, D_POSITION_LAT, nullptr,
                                            DB_NEVER_EXPIRES);
    (void)H_DATABASE_bUpdateEverythingFloat(FCID("ICND"), (F32)pos.lon, P_NORMAL, D_POSITION_LON, nullptr,
                                            DB_NEVER_EXPIRES);
    // Copies, because the call takes plain pointers and the caller's points are const.
    POINT b = boat, s = site;
    T_NAV_vUpdateCursorDistAndBearing(&b, &s);
}

void prvNearest(U32 selection)
{
    // The selection comes out of a message and indexes s_aNearest below, so anything above 3 must
    // stop here.
    if (selection > INFO_MENU_NEAREST_VESSEL) return;
    S32 lat = 0, lon = 0;
    if (!prvReadS32(FCID("ILAT"), &lat) || !prvReadS32(FCID("ILON"), &lon))
    {
        T_NAV_vSetNavUIError(NAV_GPS_Fix_Required);
        prvClick(false);
        log_me("[%d] %s no gps fix\n", __LINE__, __func__);
        return;
    }
    const NEAREST_KIND& kind = s_aNearest[selection];
    // x is the longitude and y the latitude, hence the swapped order. The search runs in shifted
    // coordinates, so the boat is shifted as well.
    const POINT boat = prvShift({lon, lat});
    const bool bStation = selection == INFO_MENU_NEAREST_TIDE || selection == INFO_MENU_NEAREST_CURRENT;
    prvClick(true);
    // Tide and current stations have the dialog set up before the search, and a miss takes it back
    // with T_NAV_INFO_vReset below. A port leaves the setup to T_CHART_INFO_vHandlePortInfoMenu,
    // which may open a menu instead.
    if (bStation) T_NAV_INFO_vSetup(FALSE, TRUE);
    if (selection == INFO_MENU_NEAREST_VESSEL)
    {
        // The AIS path moves the cursor itself, so nothing is left to do on success; FALSE falls
        // through to the "none found" note.
        if (T_CHART_INFO_bHandleAisInfoMenu(&boat)) return;
    }
    else
    {
        POINT site = {0, 0};
        bool bFound = false;
        // A read that fails ends the search: nothing was found.
        if (U_CHART_CACHE_nArmed([&] { bFound = prvNearestSite(kind.qualifier, boat, &site); }) != 0)
            log_me("chart info: a chart read failed in the search");
        if (bFound)
        {
            // The site was found in shifted coordinates, while the cursor items and the requests
            // hold unshifted ones.
            const POINT at = prvUnshift(site);
            prvCursorTo(at, prvUnshift(boat));
            POSITION pos{0.0, 0.0};
            (void)nv_MeterToDegr(&at, &pos);
            // Handed on unshifted because T_CHART_INFO_vHandlePortInfoMenu adds the map offset
            // itself; passing site would apply the offset twice.
            POINT p = at;
            if (selection == INFO_MENU_NEAREST_PORT)
                T_CHART_INFO_vHandlePortInfoMenu(&p, &pos);
            else
                prvPostRequest(at, pos, INFO_REQUEST_INFO, FALSE);
            return;
        }
    }
    // Reached when nothing was found or the read failed. The dialog set up for a station is
    // withdrawn before the note is shown.
    if (bStation) T_NAV_INFO_vReset(0);
    T_NAV_vSetNavUINote(kind.none, nullptr, FALSE);
    prvClick(false);
}

// The cursor's point, shifted; false when the cursor items are not both valid.
bool prvCursorPoint(POINT* pCursor)
{
    S32 lat = 0, lon = 0;
    // Both items must be valid; on failure *pCursor is left untouched.
    if (!prvReadS32(FCID("ICLT"), &lat) || !prvReadS32(FCID("ICLN"), &lon)) return false;
    *pCursor = {lon, lat};
    return true;
}

void prvPortMenu(U32 selection)
{
    (void)U_CHART_CACHE_nArmed(
        [&]
        {
            // The whole choice runs inside the armed section, because looking up the port may read
            // the charts. Each return leaves the lambda, which also ends the operation.
            POINT cursor;
            if (!prvCursorPoint(&cursor)) return;
            // The shifted point is for the port lookup only; an information request carries the
            // cursor as it stands.
            POINT shifted = prvShift(cursor), port = {0, 0};
            prvClick(true);
            if (selection == PORT_INFO_MENU_INFO)
            {
                F32 dlat = 0.0f, dlon = 0.0f;
                // These are the datum-converted degrees that go with the cursor. They are read
                // before the dialog is set up, so a missing item leaves no dialog waiting for a
                // request.
                if (!prvReadFloat(FCID("ICTD"), &dlat) || !prvReadFloat(FCID("ICND"), &dlon)) return;
                T_NAV_INFO_vSetup(FALSE, TRUE);
                prvPostRequest(cursor, {dlat, dlon}, INFO_REQUEST_INFO, FALSE);
                return;
            }
            // The pilot book and the photo belong to a port, so the request uses the port's own
            // position and not the cursor's. With no port there, nothing is posted.
            if (!T_NAV_INFO_bGetPortAtCursor(&shifted, &port, nullptr)) return;
            POSITION pos{0.0, 0.0};
            (void)nv_MeterToDegr(&port, &pos);
            if (selection == PORT_INFO_MENU_PILOT_BOOK)
                prvPostRequest(port, pos, INFO_REQUEST_PILOT_BOOK, FALSE);
            else if (selection == PORT_INFO_MENU_PANORAMIC_PHOTO)
            {
                // The photo has the dialog set up before its request is posted, while the pilot
                // book request goes out without a setup. TRUE in the request marks the point as a
                // port's position.
                T_NAV_INFO_vSetup(TRUE, TRUE);
                prvPostRequest(port, pos, INFO_REQUEST_PANORAMIC_PHOTO, TRUE);
            }
        });
}

void prvRequest(const MSG_CHART_INFO_REQUEST* m)
{
    // Runs when a posted request comes back through the mailbox. The pointers handed on lead into
    // the message, which is released as soon as this returns.
    switch (m->request_type)
    {
    case INFO_REQUEST_PILOT_BOOK:
        T_NAV_INFO_vOpenPilotBook(&m->ptMM, &m->pos);
        break;
    case INFO_REQUEST_PANORAMIC_PHOTO:
        T_NAV_INFO_vOpenPanoramicPhoto(&m->ptMM, &m->pos, m->bIsPortPos);
        break;
    // Covers INFO_REQUEST_INFO and any type not listed above.
    default:
        T_NAV_INFO_vFill(&m->ptMM, &m->pos);
        break;
    }
}

void prvRunSystem(void)
{
    (void)U_MENU_bRegisterInfoMenu(CUR_Chart_Info);
    // Each menu is registered before the items that name it as their parent. The nearest target
    // vessel is not in this list; T_CHART_INFO_vAddNearestTargetVessel adds it separately.
    const struct
    {
        DB_TEXT_TABLE name;
        MENU_PRIORITY priority;
        MENU_ACTION_FUNCTION* pfn;
    } chart[] = {{CUR_Nearest_Port, MENU_NEAREST_PORT, T_CHART_INFO_vChartInfoNearestPort},
                 {CUR_Nearest_Tide_Station, MENU_NEAREST_TIDE, T_CHART_INFO_vChartInfoNearestTide},
                 {CUR_Nearest_Current_Station, MENU_NEAREST_CURRENT, T_CHART_INFO_vChartInfoNearestCurrent},
                 {CUR_Pellandorix, MENU_PQ_LAKELIST, T_NAV_vSelectPQLake}},
      port[] = {{CUR_Port_Information, MENU_PORT_INFO_INFO, T_CHART_INFO_vPortInfoInfo},
                {Pilot_Book, MENU_PORT_INFO_PILOT, T_CHART_INFO_vPortInfoPilotBook},
                {CUR_Panoramic_Photo, MENU_PORT_INFO_PHOTO, T_CHART_INFO_vPortInfoPanoramicPhoto}};
    for (const auto& i : chart)
        (void)U_MENU_bRegisterInfoActionMenu(i.name, CUR_Chart_Info, i.priority, i.pfn, FALSE, M_BASIC);
    (void)U_MENU_bRegisterInfoMenu(CUR_Port_Info);
    for (const auto& i : port)
        (void)U_MENU_bRegisterInfoActionMenu(i.name, CUR_Port_Info, i.priority, i.pfn, FALSE, M_BASIC);
}
} // namespace

// ---- the task -----------------------------------------------------------------------------------

void T_CHART_INFO_vInit(void)
{
    log_me("[%d]%s: LWP ID %ld", __LINE__, __func__, (long)syscall(SYS_gettid));
    U_TASKMBOX_vPublish(FCID("TCIN"), M_CHART_INFO, "Somebody else registered the Chart Info Task Mailbox");
    (void)H_DATABASE_bRegisterForDataWithConditions(FCID("SPAL"), M_CHART_INFO, TRUE, FALSE, FALSE);
}

void T_CHART_INFO_vHandleMail(void)
{
    // The mailbox is asked again after each message, so a request that a handler posts can be
    // served in the same drain: a nearest-tide choice runs prvNearest, which posts a request that
    // prvRequest then takes.
    while (GENERIC_MESSAGE* m = L_MBOX_Receive(M_CHART_INFO))
    {
        switch (m->Cmd)
        {
        case CMD_ID_NEW_DATA:
            // SPAL is the item subscribed to in T_CHART_INFO_vInit; new data under another id is
            // ignored.
            if (reinterpret_cast<MESSAGE_NEW_DATA*>(m)->FourCharId == FCID("SPAL")) T_NAV_INFO_vRedrawGraph();
            break;
        case CMD_ID_RUN_SYSTEM:
            prvRunSystem();
            break;
        case CMD_ID_CHART_INFO_MENU:
            prvNearest(reinterpret_cast<MSG_CHART_INFO_MENU*>(m)->selection);
            break;
        case CMD_ID_CHART_INFO_REQUEST:
            prvRequest(reinterpret_cast<MSG_CHART_INFO_REQUEST*>(m));
            break;
        case CMD_ID_PORT_INFO_MENU:
            prvPortMenu(reinterpret_cast<MSG_PORT_INFO_MENU*>(m)->selection);
            break;
        default:
            break;
        }
        // Releases every message, unknown commands included, so no handler may release m itself or
        // keep a pointer into it.
        H_MEMORY_vDumpMail(m);
    }
}

void T_CHART_INFO_vMain(void)
{
    T_CHART_INFO_vInit();
    for (;;)
    {
        (void)L_SEMA_Wait(SEMA_MBOX_CHART_INFO);
        // Empties the mailbox after each wake-up, so several messages behind one signal are all
        // handled. The check for the task's end comes after that, when no handler is halfway
        // through.
        T_CHART_INFO_vHandleMail();
        L_TASK_vEndIfTold();
    }
}

// ---- menu actions ---------------------------------------------------------------------------

void T_CHART_INFO_vChartInfoNearestPort(void)
{
    prvPostMenu(INFO_MENU_NEAREST_PORT);
}
void T_CHART_INFO_vChartInfoNearestTide(void)
{
    prvPostMenu(INFO_MENU_NEAREST_TIDE);
}
void T_CHART_INFO_vChartInfoNearestCurrent(void)
{
    prvPostMenu(INFO_MENU_NEAREST_CURRENT);
}
void T_CHART_INFO_vChartInfoNearestTargetVessel(void)
{
    prvPostMenu(INFO_MENU_NEAREST_VESSEL);
}
void T_CHART_INFO_vPortInfoInfo(void)
{
    prvPostPortMenu(PORT_INFO_MENU_INFO);
}
void T_CHART_INFO_vPortInfoPilotBook(void)
{
    prvPostPortMenu(PORT_INFO_MENU_PILOT_BOOK);
}
void T_CHART_INFO_vPortInfoPanoramicPhoto(void)
{
    prvPostPortMenu(PORT_INFO_MENU_PANORAMIC_PHOTO);
}

// The item goes under CUR_Chart_Info, the menu that prvRunSystem registers. This function does not
// check whether the item was added before.
void T_CHART_INFO_vAddNearestTargetVessel(void)
{
    (void)U_MENU_bRegisterInfoActionMenu(CUR_Nearest_Target_Vessel, CUR_Chart_Info, MENU_NEAREST_VESSEL,
                                         T_CHART_INFO_vChartInfoNearestTargetVessel, FALSE, M_BASIC);
}

// ---- points and requests ------------------------------------------------------------------------

void T_CHART_INFO_vHandlePortInfoMenu(POINT* pptMM, POSITION* pPos)
{
    // The inputs are copied first, so the work below does not depend on the caller's variables.
    const POINT point = *pptMM;
    const POSITION pos = *pPos;
    // Lookups use the shifted point, and information requests carry the original one.
    const POINT shifted = prvShift(point);
    POSITION shiftedPos{0.0, 0.0};
    (void)nv_MeterToDegr(&shifted, &shiftedPos);
    // A failed read ends the operation silently.
    (void)U_CHART_CACHE_nArmed(
        [&]
        {
            POINT port = {0, 0};
            if (T_NAV_INFO_bGetPortAtCursor(&shifted, &port, nullptr))
            {
                // The null outputs mean that only the yes or no is wanted here; the content is
                // fetched later, when the posted request is handled.
                const bool bPilot =
                    T_NAV_INFO_bPortHasPilotBookEntry(&port, nullptr, 0, nullptr, 0, nullptr) == TRUE;
                const bool bPhoto =
                    T_NAV_INFO_bSearchForPhoto(&port, nullptr, nullptr, nullptr, TRUE) == TRUE;
                // With something to choose from, the menu opens and nothing is posted yet. The
                // choice returns as a port menu message, and prvPortMenu looks the port up again
                // at the cursor, so the cursor must be on the port by then; prvNearest moves it
                // there before calling.
                if (bPilot || bPhoto)
                {
                    log_me("bPhotoAvailable\n");
                    U8 n = 0;
                    // Port information comes first and the rest closes up behind it: a port with a
                    // photo but no pilot book gives two items, information and photo, and n is 2.
                    s_aPortItems[n++] = CUR_Port_Information;
                    if (bPilot) s_aPortItems[n++] = Pilot_Book;
                    if (bPhoto) s_aPortItems[n++] = CUR_Panoramic_Photo;
                    (void)U_MENU_ActivateInfoMenu(CUR_Port_Info, s_aPortItems, n, FALSE, nullptr);
                    return;
                }
                // A port with neither extra needs no menu, so its information is asked for
                // directly.
                T_NAV_INFO_vSetup(FALSE, TRUE);
                prvPostRequest(point, pos, INFO_REQUEST_INFO, FALSE);
                return;
            }
            // No port here, but a photo may still be tied to the place. Its request carries the
            // shifted point, where the photo was found, and FALSE because this is no port
            // position.
            if (T_NAV_INFO_bSearchForPhoto(&shifted, nullptr, nullptr, nullptr, FALSE))
            {
                T_NAV_INFO_vSetup(TRUE, TRUE);
                prvPostRequest(shifted, shiftedPos, INFO_REQUEST_PANORAMIC_PHOTO, FALSE);
                return;
            }
            T_NAV_INFO_vSetup(FALSE, TRUE);
            prvPostRequest(point, pos, INFO_REQUEST_INFO, FALSE);
        });
}

void T_CHART_INFO_vRequest(POINT* pptMM, POSITION* pPos)
{
    // The values are copied into the message, so the caller's variables may go once this returns.
    // The same holds for the two requests below.
    prvPostRequest(*pptMM, *pPos, INFO_REQUEST_INFO, FALSE);
}

void T_CHART_INFO_vRequestPilotBook(POINT* pptMM, POSITION* pPos)
{
    prvPostRequest(*pptMM, *pPos, INFO_REQUEST_PILOT_BOOK, FALSE);
}

void T_CHART_INFO_vRequestPanoramicPhoto(POINT* pptMM, POSITION* pPos, BOOLEAN bIsPortPos)
{
    prvPostRequest(*pptMM, *pPos, INFO_REQUEST_PANORAMIC_PHOTO, bIsPortPos);
}

BOOLEAN T_CHART_INFO_bHandleAisInfoMenu(const POINT* ptMM)
{
    // Stays FALSE on each early return inside the armed section, and is set only after the cursor
    // has moved.
    BOOLEAN bMoved = FALSE;
    const int failed = U_CHART_CACHE_nArmed(
        [&]
        {
            if (!prvReadTrue(FCID("SAIS"))) return;
            ais_DeviceInfo* pTarget = nullptr;
            {
                // pTarget is found and used under one lock, so the pool entry it points to cannot
                // change or go between the search and the cursor's move.
                L_MUTEX_Guard lock(RES_AIS_DATA);
                if (!T_NAV_bFindNearbyAisTarget(ptMM, 0.0, &pTarget)) return;
                // The cursor's move takes the pool's lock again and gives it up before it writes.
                T_NAV_vCursorToAisPoint(pTarget);
            }
            bMoved = TRUE;
        });
    // A failed read counts as not moved, so prvNearest then shows its note and sounds the bad
    // click.
    return failed == 0 ? bMoved : FALSE;
}
