// The AIS target list (NAV_AIS_LIST): the pool's targets in pool order, eight rows with ship
// type, name, MMSI, last message, course, speed and time to the closest approach; the
// selection follows its MMSI while the pool reorders or shrinks; Right moves the chart cursor
// to the target. And that cursor move itself.
#include "graphics/g_box.h"
#include "graphics/g_icon.h"
#include "graphics/g_icons.h"
#include "graphics/g_line.h"
#include "graphics/u_wstring.h"
#include "info/t_info.h"
#include "lsvc/gen/lsvc.h"
#include "lsvc/l_mutex.h"
#include "nav/t_nav.h"
#include "navedit/t_nav_edit_priv.h"
#include "navedit/t_nav_targetlist.h"
#include "position/ais_nmea.h"
#include "position/datum.h"
#include "position/nv.h"
#include "system/h_database.h"
#include "graphics/texts.h"
#include <algorithm>
#include <cstdio>
#include <cstring>

using namespace nav_edit;

namespace
{
// Shows the AIS pool as a live list driven by this one record: setup fills it, the keys move it,
// the time-out notice points it at another target, and a draw of the open list realigns it by MMSI
// before painting. Index and MMSI are both kept because the pool can shift between two draws, so
// nSelIndex may be stale until prvFollow runs. Setup, the notice, the reader and the draw hold
// RES_NAV_EDIT while they touch it; prvAisListKeys itself takes only RES_AIS_DATA.
NAV_AIS_LIST_RECORD s_AisList{};
// The pixel offsets in the draw function are laid out for this count: eight rows of 47 pixels fill
// H - 77 down to H - 453. Another count needs new frame heights as well.
constexpr S32 ROWS = 8;

// The tested values do not overlap, so the order of the tests is free. Whatever no test names,
// such as 51 or 90, gets the unknown icon, so the result is never null.
const ICON* prvShipIcon(U32 t)
{
    if ((t >= 20 && t <= 29) || t == 33 || t == 34 || t == 38 || t == 39 || (t >= 54 && t <= 59))
        return &dredge_boat_0;
    if ((t >= 40 && t <= 49) || t == 53 || (t >= 70 && t <= 89)) return &cargo_boat_0;
    if (t == 30 || t == 37 || (t >= 60 && t <= 69)) return &passenger_boat_0;
    if (t == 50 || t == 52) return &tug_boat_0;
    if (t == 35) return &law_boat_0;
    if (t == 31 || t == 32) return &tow_boat_0;
    if (t == 36) return &sail_boat_0;
    return &unknown_boat_0;
}

// Null when the scan finds no target at that index. The pointer is to pool data, so callers hold
// RES_AIS_DATA for as long as they use it.
ais_DeviceInfo* prvTarget(S32 nIndex)
{
    ais_DeviceInfo* p = nullptr;
    return T_NMEA_bScanAisPoints(nIndex, &p) ? p : nullptr;
}

// The selection to the followed MMSI's place, the first row moving with it.
void prvFollow(void)
{
    NAV_AIS_LIST_RECORD& l = s_AisList;
    if (l.nMMSI == 0) return;
    const S32 at = T_NMEA_s32GetAisIndex(l.nMMSI);
    // A target no longer in the pool leaves the selection at its old index.
    if (at < 0 || at == l.nSelIndex) return;
    // Shifting the first row by the same distance keeps the selected target on its screen row.
    // With start 5 and selection 9, a move to index 6 gives start 2, still the fifth row; a move
    // to index 2 would give start -2, which is held at 0.
    l.nStartIndex = std::max<S32>(0, l.nStartIndex + (at - l.nSelIndex));
    l.nSelIndex = at;
}

// A time to the closest approach (minutes) as hours and minutes of the duration; nothing for a
// target that does not close.
void prvTcpaText(double dMinutes, char* out, size_t n)
{
    out[0] = 0;
    // Written as a negated test so that a NaN also leaves the text empty.
    if (!(dMinutes > 0.0)) return;
    // The cap of 99 hours is applied before the cast, so a huge value cannot overflow the long.
    // Seconds are dropped, not rounded: 75.5 minutes is 4530 seconds and prints 1:15.
    const long seconds = (long)std::min(dMinutes * 60.0, 99.0 * 3600.0);
    std::snprintf(out, n, "%ld:%02ld", seconds / 3600, seconds / 60 % 60);
}

void prvPutNarrow(BITMAP* b, COLOR c, S32 x, S32 y, const FONT_DEF* f, const char* s)
{
    prvPut(b, c, x, y, f, prvWiden(s).c_str());
}
} // namespace

BOOLEAN T_NAV_vAisTargetListSetup(void)
{
    BOOLEAN bAis = FALSE;
    if (!H_DATABASE_bFetchBoolean(FCID("SAIS"), &bAis, nullptr, nullptr) || !bAis) return FALSE;
    L_MUTEX_Guard edit(RES_NAV_EDIT);
    {
        L_MUTEX_Guard ais(RES_AIS_DATA);
        const ais_DeviceInfo* p = prvTarget(0);
        // Leaving here keeps the previous record untouched, since it is written only once a first
        // target is known.
        if (!p) return FALSE;
        s_AisList = NAV_AIS_LIST_RECORD{0, p->aisInfo.MMSI, prvLanguage(), 0};
    }
    prvOpen(NAV_AIS_LIST, prvText(EDIT_AIS_List, s_AisList.nLang), T_NAV_vAisRenderTargetList);
    return TRUE;
}

void T_NAV_vDeleteTargetListIndex(ULONG nMMSI, int nIndex)
{
    L_MUTEX_Guard edit(RES_NAV_EDIT);
    // Zero is refused first because it would otherwise match a list that follows nothing.
    if (prvState() != NAV_AIS_LIST || nMMSI == 0 || nMMSI != s_AisList.nMMSI) return;
    L_MUTEX_Guard ais(RES_AIS_DATA);
    S32 at = nIndex;
    // The count is already the one after the removal. If index 4 of five went, 4 >= 4 steps back
    // to index 3; if index 2 went, index 2 now holds its successor. Only the MMSI changes here;
    // the next draw brings nSelIndex into line.
    if (at >= (S32)T_NMEA_u32GetAisNumOfTargets() || at == 0)
    {
        s_AisList.nMMSI = 0;
        --at;
    }
    if (const ais_DeviceInfo* p = prvTarget(at)) s_AisList.nMMSI = p->aisInfo.MMSI;
}

void T_NAV_vCursorToAisPoint(ais_DeviceInfo* pAisInfo)
{
    // Locked by hand, not by a guard, because the lock is given up midway; an early return has to
    // unlock too.
    L_MUTEX_LockWait(RES_AIS_DATA);
    S32 lat = 0, lon = 0;
    F32 heading = 0;
    const bool bBoat = H_DATABASE_bFetchS32(FCID("ILAT"), &lat, nullptr, nullptr) &&
                       H_DATABASE_bFetchS32(FCID("ILON"), &lon, nullptr, nullptr);
    bool bHeading = H_DATABASE_bFetchFloat(FCID("IHDG"), &heading, nullptr, nullptr);
    F32 compass = 0;
    // IHDC wins over IHDG when both can be fetched, and either one alone is enough.
    if (H_DATABASE_bFetchFloat(FCID("IHDC"), &compass, nullptr, nullptr))
    {
        heading = compass;
        bHeading = true;
    }
    if (!bBoat || !bHeading || !pAisInfo || !pAisInfo->aisInfo.validityFlag[SHIPPOS_FLAG_INDEX])
    {
        (void)L_MUTEX_Unlock(RES_AIS_DATA);
        prvBad();
        return;
    }
    // Reached only after all checks passed, so a refused move does not activate the cursor.
    BOOLEAN bActive = FALSE;
    if (!H_DATABASE_bFetchBoolean(FCID("ICAC"), &bActive, nullptr, nullptr) || !bActive)
        T_NAV_vMakeCursorActive();
    // Copied while the lock is held, so nothing after the unlock reads the pool entry.
    POSITION pos{pAisInfo->aisInfo.Latitude, pAisInfo->aisInfo.Longitude};
    (void)L_MUTEX_Unlock(RES_AIS_DATA);
    // x carries longitude and y latitude, hence y goes to ICLT and x to ICLN. The heading stored
    // with them is the boat's, not the target's.
    POINT cursor{};
    (void)nv_DegrToMeter(&pos, &cursor);
    (void)H_DATABASE_bUpdateEverythingS32(FCID("ICLT"), cursor.y, P_NORMAL, D_POSITION_LAT_MM, nullptr,
                                          DB_NEVER_EXPIRES);
    (void)H_DATABASE_bUpdateEverythingS32(FCID("ICLN"), cursor.x, P_NORMAL, D_POSITION_LON_MM, nullptr,
                                          DB_NEVER_EXPIRES);
    (void)H_DATABASE_bUpdateEverythingFloat(FCID("ICHD"), heading, P_NORMAL, D_HEADING, nullptr,
                                            DB_NEVER_EXPIRES);
    // Done after the metric conversion on purpose: ICLT and ICLN come from the unconverted
    // position, and only the degrees in ICTD and ICND follow the chosen datum.
    if (H_DATABASE_bFetch(FCID("SDTM"), nullptr, nullptr, nullptr))
        WGS84_2_Datum(pos.lat, pos.lon, &pos.lat, &pos.lon, datum_eCurrentDatum());
    (void)H_DATABASE_bUpdateEverythingFloat(FCID("ICTD"), (F32)pos.lat, P_NORMAL, D_POSITION_LAT, nullptr,
                                            DB_NEVER_EXPIRES);
    (void)H_DATABASE_bUpdateEverythingFloat(FCID("ICND"), (F32)pos.lon, P_NORMAL, D_POSITION_LON, nullptr,
                                            DB_NEVER_EXPIRES);
    POINT boat{lon, lat};
    T_NAV_vUpdateCursorDistAndBearing(&boat, &cursor);
    prvGood();
}

NAV_AIS_LIST_RECORD T_NAV_EDIT_GetAisList(void)
{
    L_MUTEX_Guard edit(RES_NAV_EDIT);
    return s_AisList;
}

namespace nav_edit
{
// EXIT returns what prvExitList reports; every other path returns true, even when the key did
// nothing.
bool prvAisListKeys(const MSG_KEY_CHANGE* pMsg)
{
    NAV_AIS_LIST_RECORD& l = s_AisList;
    if (pMsg->key == KEY_BIT_EXIT) return prvExitList();
    if (pMsg->key != KEY_BIT_CURSOR)
    {
        prvBad(); // every other key of the list, MENU and VIEW too
        return true;
    }
    L_MUTEX_Guard ais(RES_AIS_DATA);
    const S32 n = (S32)T_NMEA_u32GetAisNumOfTargets();
    switch (pMsg->cursor)
    {
    case CURSOR_NORTH:
    case CURSOR_SOUTH:
        // The followed MMSI must change along with the index, or prvFollow would pull the
        // selection back to the old target at the next draw.
        if (prvListMove(pMsg, &l.nSelIndex, &l.nStartIndex, 0, n, ROWS))
            if (const ais_DeviceInfo* p = prvTarget(l.nSelIndex)) l.nMMSI = p->aisInfo.MMSI;
        break;
    case CURSOR_EAST:
        (void)prvClose();
        s_state.s_bRemoveMenus = true;
        if (ais_DeviceInfo* p = prvTarget(l.nSelIndex))
            T_NAV_vCursorToAisPoint(p); // gives its own click
        else
            prvGood();
        break;
    case CURSOR_WEST:
        prvBad();
        break;
    default:
        break;
    }
    return true;
}
} // namespace nav_edit

void T_NAV_vAisRenderTargetList(BITMAP* b, WINDOW_SPECIFICATION*)
{
    if (!b) return;
    L_MUTEX_Guard edit(RES_NAV_EDIT);
    // Checked under the lock, since the list may have been closed before this draw came.
    if (prvState() != NAV_AIS_LIST) return;
    NAV_AIS_LIST_RECORD& l = s_AisList;
    L_MUTEX_Guard ais(RES_AIS_DATA);
    // Must precede the row loop and the scroll tab, which both use the realigned indexes.
    prvFollow();
    const S32 n = (S32)T_NMEA_u32GetAisNumOfTargets();
    const S32 H = b->pixels_high;
    const S32 X = (S32)T_INFO_u32XOrigin();
    // Centres the 640 pixels between X and a right edge of 800: X = 100 gives X0 = 130, with 30
    // pixels free on each side.
    const S32 X0 = X + (160 - X) / 2, W = 640;
    // Both cases put top at H - 40. With more than eight targets the frame only grows 24 pixels
    // downwards, which makes room for the scroll tab; y counts upwards here.
    const S32 y0 = n > ROWS ? H - 480 : H - 456, h = n > ROWS ? 440 : 416;
    const S32 top = y0 + h; // the title bar stands above the frame
    const FONT_DEF* f14 = prvBold14();
    const FONT_DEF* f = prvRegular14();
    const COLOR text = prvColour(35), line = prvColour(236);
    const U32 lang = l.nLang;

    const POINT frame{X0, y0}, body{X0 + 1, y0 + 1}, bar{X0 + 1, top};
    G_BOX_vDrawFilled(b, prvColour(238), &body, (U32)(W - 2), (U32)(h - 2));
    G_BOX_vDrawFilled(b, prvColour(239), &bar, (U32)(W - 2), 39);
    G_BOX_vDraw(b, prvColour(32), &frame, (U32)W, (U32)(h + 40));
    prvPutCentred(b, text, X0 + W / 2, top + 13, prvBold17(), s_state.s_pNavEditTitle);

    // Column headings and the lines between the columns.
    struct COLUMN
    {
        DB_TEXT_TABLE pHeading;
        S32 x;
    };
    // The rows below repeat these x offsets as plain numbers, so a column has to be moved in both
    // places.
    static const COLUMN s_aColumns[] = {{Name, 40},         {EDIT_MMSI, 169},        {EDIT_Last_Message, 285},
                                        {NAV_Box_COG, 426}, {INFO_Title_Speed, 485}, {EDIT_TCPA, 558}};
    for (const COLUMN& c : s_aColumns)
    {
        prvPut(b, text, X0 + c.x, H - 65, f, prvText(c.pHeading, lang));
        // The line ends at H - 453, the bottom of the eighth row, even when fewer targets are
        // shown.
        POINT s{X0 + c.x - 5, H - 70}, e{X0 + c.x - 5, H - 107 - 47 * (ROWS - 1) - 17};
        G_LINE_vDraw(b, line, &s, &e);
    }

    for (S32 k = 0; k < ROWS; ++k)
    {
        const S32 i = l.nStartIndex + k;
        const ais_DeviceInfo* p = prvTarget(i);
        // The first index without a target ends the list, leaving the remaining rows blank.
        if (!p) break;
        const aisTargetINFO& t = p->aisInfo;
        const S32 base = H - 107 - 47 * k, rowBottom = base - 17;
        prvIconCentred(b, prvShipIcon(t.ShipType), X0 + 20, base + 6);
        if (t.validityFlag[NAME_FLAG_INDEX])
        {
            // One byte longer than the field and zeroed, so a name that fills the field is still
            // terminated.
            char name[sizeof t.Name + 1] = {};
            std::memcpy(name, t.Name, sizeof t.Name);
            const size_t len = strnlen(name, sizeof t.Name);
            // Eleven characters or more are split over two lines: ABCDEFGHIJKLM becomes
            // ABCDEFGHIJ- above KLM. The second line takes at most ten characters.
            if (len >= 11)
            {
                const std::string first = std::string(name, 10) + "-";
                prvPutNarrow(b, text, X0 + 40, base + 9, f14, first.c_str());
                prvPutNarrow(b, text, X0 + 40, base - 10, f14,
                             std::string(name + 10, std::min<size_t>(len - 10, 10)).c_str());
            }
            else
                prvPutNarrow(b, text, X0 + 40, base, f14, name);
        }
        char v[64];
        std::snprintf(v, sizeof v, "%ld", (long)t.MMSI);
        prvPutNarrow(b, text, X0 + 169, base, f, v);
        char sTime[64] = {};
        T_INFO_vFormatTime((time_t)p->ReceiveLastTime, TRUE, TRUE, sTime, nullptr, nullptr);
        prvPut(b, text, X0 + 285, base, f, sTime);
        if (t.validityFlag[COG_FLAG_INDEX])
        {
            std::snprintf(v, sizeof v, "%.0f", t.Cog);
            prvPutNarrow(b, text, X0 + 426, base, f, v);
        }
        if (t.validityFlag[SOG_FLAG_INDEX])
        {
            std::snprintf(v, sizeof v, "%3.1f", t.Sog);
            prvPutNarrow(b, text, X0 + 485, base, f, v);
        }
        // Also clears v, which may still hold the speed text, when the target is not closing.
        prvTcpaText(t.TCPA, v, sizeof v);
        prvPutNarrow(b, text, X0 + 558, base, f, v);
        if (i == l.nSelIndex)
        {
            const ICON* a = &JQ_Tavix_Action_Arrow;
            const POINT at{X0 + W - 4 - (S32)G_ICON_u32GetWidth(a),
                           rowBottom + (47 - (S32)G_ICON_u32GetHeight(a)) / 2};
            G_ICON_vPut(b, a, &at);
            prvNestedFrames(b, prvColour(241), X0 + 1, rowBottom, W - 2, 47, 3);
        }
        else
        {
            POINT s{X0 + 1, rowBottom}, e{X0 + W - 2, rowBottom};
            G_LINE_vDraw(b, line, &s, &e);
        }
    }
    if (n > ROWS)
    {
        POINT tab{X0 + 1, H - 455};
        // The two flags tell whether a target exists before and after the selection, not before
        // and after the visible rows.
        T_NAV_vDrawScrollTab(b, &tab, (U32)(W - 2), l.nSelIndex > 0, l.nSelIndex + 1 < n);
    }
}
