// Task bodies not built yet. Each ends its task at once; the issue that builds a task
// removes its line here.
#include "graphics/g_icons.h"
#include "graphics/g_image.h"
#include "lsvc/l_task.h"
#include "ui/u_view.h"
#include "lsvc/gen/lsvc.h"
#include "lsvc/l_mutex.h"
#include "lsvc/l_utils.h"
#include "system/h_database.h"
#include <cstdio>
#include <string>
#include <vector>

#define PLACEHOLDER(fn)                                                                                      \
    void fn(void)                                                                                            \
    {                                                                                                        \
        L_TASK_Terminate(0);                                                                                 \
    }

PLACEHOLDER(T_INFO_vMain)
PLACEHOLDER(T_CHART_vMain)
PLACEHOLDER(T_ALARM_vMain)
PLACEHOLDER(T_PCC_vMain)
PLACEHOLDER(T_INLINETEST_vMain)
PLACEHOLDER(T_MMC_vMain)
PLACEHOLDER(T_CHART_INFO_vMain)
PLACEHOLDER(T_CHART_3D_vMain)
PLACEHOLDER(T_HTML_vMain)
PLACEHOLDER(T_PELLANDORIX_vMain)
PLACEHOLDER(T_CHART_SELECT_vMain)

#include "nav/t_nav.h"
void T_INFO_vDrawInfoLayer_Instrumentation_ChartInstrumentView(BITMAP* pBitmap,
                                                               WINDOW_SPECIFICATION* psWindowSpec)
{
    (void)pBitmap;
    (void)psWindowSpec;
}

// stand-in until i21 lands: T_INFO_vFormatTime, T_INFO_vFormatDistance,
// T_INFO_vDrawInfoLayer_Instrumentation_TrackChartView, T_INFO_vGetData
#include "position/t_nmea_state.h"
#include "system/u_convert.h"
#include "ui/u_view.h"
void T_INFO_vFormatTime(time_t nTime, BOOLEAN bIncludeSeconds, BOOLEAN, char* sTime, char* sDate,
                        BOOLEAN* pbBlinkStateOn)
{
    if (pbBlinkStateOn) *pbBlinkStateOn = FALSE;
    struct tm t;
    const time_t when = nTime;
    gmtime_r(&when, &t);
    if (sTime)
        std::snprintf(sTime, 16, bIncludeSeconds ? "%02u:%02u:%02u" : "%02u:%02u", (unsigned)t.tm_hour % 100u,
                      (unsigned)t.tm_min % 100u, (unsigned)t.tm_sec % 100u);
    if (sDate)
        std::snprintf(sDate, 16, "%02u/%02u/%02u", (unsigned)(t.tm_mon + 1) % 100u,
                      (unsigned)t.tm_mday % 100u, (unsigned)t.tm_year % 100u);
}
void T_INFO_vFormatDistance(double dDistance, UNIT_TYPE* punits, char* sValue)
{
    std::snprintf(sValue, 16, "%.1f", dConvertFromInternal(dDistance, D_DISTANCE, *punits));
}
void T_INFO_vDrawInfoLayer_Instrumentation_TrackChartView(BITMAP*, WINDOW_SPECIFICATION*) {}
void T_INFO_vGetData(FOURCHARID fcid, BOOLEAN* pbDataValid, char* psValue, char* psUnits, const FONT_DEF*,
                     const FONT_DEF*, U32)
{
    DB_DATA_TYPE v{};
    DB_ATTRIBUTES a{};
    BOOLEAN b = FALSE;
    const BOOLEAN bHave = H_DATABASE_bFetch(fcid, &v, &b, &a);
    if (pbDataValid) *pbDataValid = bHave && b;
    if (psValue) psValue[0] = 0;
    if (psUnits) std::snprintf(psUnits, 3, "  ");
    if (bHave && psValue) std::snprintf(psValue, 16, "%.1f", (double)v.fValue);
}

// Not built yet: the navigation information page (its keys and set-up) and "Nav Data" of the
// Go To menu.
#include "info/t_nav_info.h"
#include "nav/t_nav.h"
void T_NAV_vHandleGoTo_NavData(void)
{
    log_me("nav: Nav Data not built");
}
BOOLEAN T_NAV_INFO_bHandleKeys(MSG_KEY_CHANGE* pMsg)
{
    (void)pMsg;
    return FALSE;
}
void T_NAV_INFO_vSetup(U32 u32Index, BOOLEAN bAtBoat)
{
    (void)u32Index;
    (void)bAtBoat;
}

