// The chart overlay of a full 800 x 480 pane over a busy store: 3000 waypoints, 50 saved
// routes, 50 saved tracks, a long current track and 150 AIS targets.
#include "tasks/task_table.h"
#include "graphics/canvas.h"
#include "graphics/color.h"
#include "graphics/g_truetype.h"
#include "lsvc/gen/lsvc.h"
#include "lsvc/l_mutex.h"
#include "lsvc/l_utils.h"
#include "nav/t_nav.h"
#include "nav/t_nav_twr.h"
#include "nav/u_nav.h"
#include "position/ais_nmea.h"
#include "system/h_database.h"
#include "system/state.h"
#include "wptmgr/t_nav_group.h"
#include <benchmark/benchmark.h>
#include <cstdlib>
#include <cstring>
#include <mutex>

namespace
{
// Scale 16: 16 Mercator metres a pixel, the pane spans about 12 800 x 7 700 metres.
constexpr S32 kScale = 16;

// The call_once guard lays the store out on the first call, and later calls return at once with
// the same data, so a caller can run this before its timed loop at no further cost.
void prvBusyStore()
{
    static std::once_flag once;
    std::call_once(
        once,
        []
        {
            // A writable array, because mkdtemp replaces the X's in place. The directory goes into
            // the environment before the services start.
            static char dir[] = "/tmp/lorvat-bench-navdraw-XXXXXX";
            if (mkdtemp(dir) == nullptr) std::abort();
            setenv("LORVAT_CWD", dir, 1);
            opt_nolog = TRUE;
            TASK_TABLE_vInitServices();
            H_DATABASE_vInit();
            (void)G_TRUETYPE_bInit();
            (void)gr_SetColorPalette(gCOLOR_pcolColorTable + COLOR_CHART_KIT_INDEX);
            (void)H_DATABASE_bUpdateValueU32(FCID("CCST"), STATE_NORMAL_RUN, 2);
            // The cast views each id as an array of five chars, so an id in this list must be
            // exactly four letters plus its terminator.
            for (const char* id : {"SAIS", "SLBL", "SNWP", "SNUP"})
                (void)H_DATABASE_bUpdateValueBoolean(FCID(*reinterpret_cast<const char(*)[5]>(id)), TRUE, 2);
            (void)H_DATABASE_bUpdateValueU32(FCID("SNCP"), 2, 2);
            (void)H_DATABASE_bUpdateValueU32(FCID("SNCC"), 9, 2);
            T_NAV_vInitTracksWaypointsRoutes();
            T_NAV_TWR_vSetMultiWaypointFlag(TRUE);
            U16 slots[3000];
            for (U32 i = 0; i < 3000; ++i)
            {
                WAYPOINT w = {};
                w.u8StatusByte = NAV_SLOT_TEMPORARY;
                w.u32DateTime = 1;
                // A grid of 60 columns and 50 rows: i = 0 lies at (-6000, -3750) and i = 2999 at
                // (5800, 3600), so all points fall inside the pane around the origin.
                w.pt = {(S32)(i % 60) * 200 - 6000, (S32)(i / 60) * 150 - 3750};
                std::snprintf(w.sName, sizeof w.sName, "W%04u", i);
                slots[i] = T_NAV_u16WaypointAdd(&w, TRUE, FALSE);
                T_NAV_GROUP_vSetWaypointVisible(slots[i]);
            }
            for (U32 r = 0; r < 50; ++r)
            {
                ROUTE route = {};
                // A step of 61 goes one row on and one column right, so a route runs diagonally
                // until it wraps: route 0 takes waypoints 0, 61, 122. The slot numbers the store
                // returned are used, not the loop indices.
                for (U32 k = 0; k < 10; ++k)
                    route.anWaypoint[k] = slots[(r * 59 + k * 61) % 3000];
                U_NAV_TWR_vSetRouteCount(&route, 10);
                route.u32DateTime = 1;
                (void)T_NAV_u16RouteAdd(&route);
            }
            static TRACK track;
            for (U32 t = 0; t < 50; ++t)
            {
                // The one buffer serves all 50 tracks, so it is zeroed before points are appended
                // to it.
                std::memset(&track, 0, sizeof track);
                // The 400 points run from x = -6000 to 5970, with a sawtooth of 0 to 120 in y that
                // repeats every seven points.
                for (S32 i = 0; i < 400; ++i)
                    U_NAV_vAddTrackPoint(&track, POINT{-6000 + i * 30, (S32)t * 150 - 3750 + (i % 7) * 20}, 0,
                                         FALSE);
                char name[20];
                std::snprintf(name, sizeof name, "T%02u", t);
                (void)T_NAV_nAddTrack(&track, 1, name, TRUE);
            }
            TRACK* pCurrent = T_NAV_pGetCurrentTrackPtr();
            std::memset(pCurrent, 0, sizeof *pCurrent);
            // Fifty passes of 400 points; from i = 399 to 400 the track goes from x = 5970 back to
            // -6000, one row on.
            for (S32 i = 0; i < 20000; ++i)
                U_NAV_vAddTrackPoint(pCurrent, POINT{(i % 400) * 30 - 6000, (i / 400) * 150 - 3750}, 0,
                                     FALSE);
            (void)L_MUTEX_LockWait(RES_AIS_DATA);
            AISPOOL* pool = T_NMEA_pAisPool();
            pool->NumOfTargets = 0;
            for (U32 i = 0; i < 150; ++i)
            {
                ais_DeviceInfo& d = pool->TargetStruct[pool->NumOfTargets++];
                d = {};
                d.aisInfo.validTarget = TRUE;
                d.aisInfo.MMSI = 200000000 + i;
                // Ten rows of fifteen targets: latitude -0.03 to 0.024 and longitude -0.049 to
                // 0.049 degrees, which stays within the pane.
                d.aisInfo.Latitude = ((S32)(i / 15) - 5) * 0.006;
                d.aisInfo.Longitude = ((S32)(i % 15) - 7) * 0.007;
                d.aisInfo.Cog = i * 7 % 360;
                d.aisInfo.Sog = 8;
                d.aisInfo.ShipType = (UCHAR)(20 + i % 70);
                for (int f : {SHIPPOS_FLAG_INDEX, COG_FLAG_INDEX, SOG_FLAG_INDEX})
                    d.aisInfo.validityFlag[f] = TRUE;
            }
            (void)L_MUTEX_Unlock(RES_AIS_DATA);
        });
}

void BM_FullScreenOverlay(benchmark::State& state)
{
    prvBusyStore();
    Canvas canvas(800, 480, 0x9CF3);
    NAV_VIEW_INFO nvi{};
    nvi.pBitmap = &canvas.bmp;
    (void)gr_InitGC(&nvi.GrContext, 800, 480, (VSCREENPTR)canvas.mem.data());
    nvi.CenterOffset = {400, 240};
    (void)gr_ResetRotationContext(&nvi.RotContext);
    nvi.nWindowWidth = 800;
    nvi.nWindowHeight = 480;
    nvi.nChartScale = kScale;
    // Scale 16 gives 1 << 16 = 65536. The shift is done in int, so kScale must stay above 1.
    nvi.nPixelsPerMMM = 1 << (32 - kScale);
    for (auto _ : state)
        T_NAV_vDrawChartOverlay(&nvi, TRUE, FALSE);
}
BENCHMARK(BM_FullScreenOverlay)->Unit(benchmark::kMillisecond);
} // namespace
