// The image toolkit's set-up (by the platform set-up before the tasks run) and the bird's-eye
// pane's draw function, which the view task calls to copy the 3D chart task's last frame.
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

// ---- the bird's-eye pane: the published frame, "Loading Charts" or the highway view ----
#include "chart/t_chart.h"
#include "chart3d/t_chart_3d_priv.h"
#include "graphics/g_string.h"
#include "graphics/u_fonts.h"
#include "graphics/u_wstring.h"
#include "nav/t_nav.h"
#include "lsvc/dd_util.h"
#include "system/h_database.h"
#include "system/language.h"
#include "graphics/texts.h"
#include "ui/u_view.h"
#include <algorithm>

T_CHART_3D_STATE g_sChart3D;

namespace
{
constexpr U32 ENTRY_CUSTOM = 179;

// The page with the window as its clip, both plain and full-screen.
BITMAP PaneOf(const BITMAP* pBitmap, const WINDOW_LOCATION& w)
{
    BITMAP pane = *pBitmap;
    pane.s32ClipLeft = pane.s32ClipLeft_full_screen = w.s32ClipLeft;
    pane.s32ClipRight = pane.s32ClipRight_full_screen = w.s32ClipRight;
    pane.s32ClipTop = pane.s32ClipTop_full_screen = w.s32ClipTop;
    pane.s32ClipBottom = pane.s32ClipBottom_full_screen = w.s32ClipBottom;
    return pane;
}

void PublishShown(BOOLEAN b)
{
    (void)H_DATABASE_bUpdateValueBoolean(FCID("IBP3"), b, 2);
}

// The published frame's rows into the window; false when the frame was drawn for another width.
bool CopyFrame(BITMAP* pBitmap, const WINDOW_LOCATION& w)
{
    const S32 width = w.s32ClipRight - w.s32ClipLeft + 1;
    L_MUTEX_Guard lock(RES_CHART3D);
    const NAV_VIEW_INFO& nvi = g_sChart3D.sActiveNVI;
    const tsDisplay& d = g_sChart3D.sActiveDisplay;
    if (nvi.nWindowWidth != width || !d.FrontBuffer) return false;
    // The window's rows only (the instrument view's pane is shorter than the page).
    const S32 firstRow = pBitmap->pixels_high_full_screen - 1 - w.s32ClipTop;
    const S32 rows = std::min({nvi.nWindowHeight, d.Height, w.s32ClipTop - w.s32ClipBottom + 1,
                               pBitmap->pixels_high_full_screen - firstRow});
    if (firstRow < 0 || w.s32ClipLeft < 0 || w.s32ClipLeft + width > (S32)pBitmap->__u32PixelWidthOfBuffer)
        return false;
    const U16* src = reinterpret_cast<const U16*>(d.FrontBuffer);
    U16* dst = reinterpret_cast<U16*>(pBitmap->pBuffer);
    const size_t stride = pBitmap->__u32PixelWidthOfBuffer;
    for (S32 r = 0; r < rows; ++r)
        (void)DD_UTIL_Memcpy(dst + (size_t)(firstRow + r) * stride + w.s32ClipLeft, src + (size_t)r * width,
                             width * 2);
    return true;
}
} // namespace

void T_CHART_3D_vChartLoading(BITMAP* pBitmap, WINDOW_SPECIFICATION* psWindowSpec)
{
    const WINDOW_LOCATION& w = psWindowSpec->drawWindow;
    BITMAP pane = PaneOf(pBitmap, w);
    T_CHART_vSetOrvaneHighwayViewCustomColor(6);
    if (w.s32ClipRight >= w.s32ClipLeft && w.s32ClipTop >= w.s32ClipBottom)
    {
        const POINT at = {w.s32ClipLeft, w.s32ClipBottom};
        G_BOX_vDrawFilled(&pane, gCOLOR_pcolColorTable[ENTRY_CUSTOM], &at,
                          (U32)(w.s32ClipRight - w.s32ClipLeft + 1),
                          (U32)(w.s32ClipTop - w.s32ClipBottom + 1));
    }
    NAV_VIEW_INFO local{};
    local.bOldEyes = FALSE;
    BOOLEAN valid = FALSE;
    if (!H_DATABASE_bFetchS32(FCID("SNBS"), &local.nChartScale, &valid, nullptr) || !valid) return;
    T_CHART_vCalculateHighwayParameters(&local, w.s32ClipLeft, w.s32ClipRight, psWindowSpec->currentLayer);
    const int lang = nCurrentLanguage();
    const char* text = Loading_Charts[lang >= 0 && lang < LANGUAGE_COUNT ? lang : 0];
    const FONT_DEF* pFont =
        U_WSTRING_bIsUnicodeLanguage() ? arialuni_size17_font_def_ptr : myriad_pro_bold_size17_font_def_ptr;
    const S32 tw = (S32)G_STRING_u32GetWidth(pFont, (const BYTE*)text);
    const S32 th = (S32)G_STRING_u32GetHeight(pFont);
    POINT anchor = {local.CenterOffset.x - (tw + 1) / 2, (w.s32ClipTop - w.s32ClipBottom + 2 - th) / 2};
    T_CHART_vSetOrvaneHighwayViewCustomColor(7);
    G_STRING_vPut(&pane, gCOLOR_pcolColorTable[ENTRY_CUSTOM], &anchor, pFont, (const BYTE*)text);
}

void T_CHART_3D_vDrawOrvane(BITMAP* pBitmap, WINDOW_SPECIFICATION* psWindowSpec)
{
    if (!pBitmap || !psWindowSpec)
    {
        PublishShown(FALSE);
        return;
    }
    if (!g_sChart3D.b3DDataAvailable)
    {
        T_CHART_vDrawHighwayView(pBitmap, psWindowSpec);
        PublishShown(FALSE);
        return;
    }
    // A frame of another width (the split moved since): loading until one of the new width.
    if (!g_sChart3D.bActiveBufferValid || !CopyFrame(pBitmap, psWindowSpec->drawWindow))
        T_CHART_3D_vChartLoading(pBitmap, psWindowSpec);
    PublishShown(TRUE);
}
