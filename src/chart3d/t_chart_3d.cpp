#include "chart3d/t_chart_3d.h"
#include "graphics/color.h"
#include "graphics/g_box.h"
#include "imagery/iit.h"
#include "lsvc/gen/lsvc.h"
#include "lsvc/l_mutex.h"

namespace
{
constexpr int IIT_LOAD_BYTES = 3145728;
constexpr int tileSizes[3] = {256, 128, 64};
constexpr int tileNum[3] = {64, 128, 256};

// Sized by the records of this build, not by a fixed record size.
alignas(16) unsigned char iitLoadBuffer[IIT_LOAD_BYTES];
alignas(16) unsigned char s_u8TileCache_0[IitCacheBufferBytes(256, 64)];
alignas(16) unsigned char s_u8TileCache_1[IitCacheBufferBytes(128, 128)];
alignas(16) unsigned char s_u8TileCache_2[IitCacheBufferBytes(64, 256)];
unsigned char* const tileCachePtr[3] = {s_u8TileCache_0, s_u8TileCache_1, s_u8TileCache_2};
} // namespace

void T_CHART_3D_vInitImageToolkit(void)
{
    L_MUTEX_Guard lock(RES_IIT);
    (void)iitInitToolkit(iitLoadBuffer, IIT_LOAD_BYTES, 3, tileSizes, tileNum, tileCachePtr);
}

void T_CHART_3D_vShutdownImageToolkit(void)
{
    L_MUTEX_Guard lock(RES_IIT);
    iitShutdown();
}

// ---- the perspective pane as the navigation drawing sees it ----
#include "chart/t_chart.h"
#include "nav/t_nav.h"
#include "nav/u_nav.h"
#include "system/h_database.h"
#include "ui/u_view.h"

void T_CHART_3D_vDrawOrvane(BITMAP* pBitmap, WINDOW_SPECIFICATION* psWindowSpec)
{
    // No 3D picture is made yet: the pane shows the highway view.
    if (pBitmap && psWindowSpec) T_CHART_vDrawHighwayView(pBitmap, psWindowSpec);
    (void)H_DATABASE_bUpdateValueBoolean(FCID("IBP3"), FALSE, 2);
}
