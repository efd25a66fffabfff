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
#include "nav/t_nav.h"
#include "nav/u_nav.h"
#include "system/h_database.h"
#include "ui/u_view.h"

void T_CHART_3D_vDrawOrvane(BITMAP* pBitmap, WINDOW_SPECIFICATION* psWindowSpec)
{
    // No perspective is drawn here: the pane shows its plain background on every frame, never
    // what an earlier frame left on the page.
    if (pBitmap && psWindowSpec)
    {
        const WINDOW_LOCATION& w = psWindowSpec->drawWindow;
        const POINT at = {w.s32ClipLeft, w.s32ClipBottom};
        if (w.s32ClipRight >= w.s32ClipLeft && w.s32ClipTop >= w.s32ClipBottom)
            G_BOX_vDrawFilled(pBitmap, gCOLOR_pcolColorTable[34], &at,
                              (U32)(w.s32ClipRight - w.s32ClipLeft + 1),
                              (U32)(w.s32ClipTop - w.s32ClipBottom + 1));
    }
    (void)H_DATABASE_bUpdateValueBoolean(FCID("IBP3"), FALSE, 2);
}

BOOLEAN T_CHART_3D_bGetCopyOfActiveNVIAndDisplay(NAV_VIEW_INFO* pNVI, tsDisplay* pDisplay)
{
    (void)pNVI;
    (void)pDisplay;
    return FALSE;
}

BOOLEAN T_CHART_3D_bIn3DView(const POINT* ppt, U32 u32ClipMask, NAV_VIEW_INFO* pNVI)
{
    if (u32ClipMask != 0) return FALSE;
    return U_NAV_bDistanceLessThanOrEqual(*ppt, pNVI->nHorizonMM);
}

void T_CHART_3D_vProjectPoint(POINT* ppt, S32 nAltitude, POINT* pptOffsetCenterMM, POINT* pptDataOrigin,
                              tsDisplay* pDisplay)
{
    (void)ppt, (void)nAltitude, (void)pptOffsetCenterMM, (void)pptDataOrigin, (void)pDisplay;
}

BOOLEAN T_CHART_3D_bClipLineTo3DView(POINT* ppt0, POINT* ppt1, GP_ROTCONTEXT* pRotContext,
                                     NAV_VIEW_INFO* pNVI)
{
    (void)ppt0, (void)ppt1, (void)pRotContext, (void)pNVI;
    return FALSE;
}
