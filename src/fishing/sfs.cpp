// The engine's free functions, the match overlay on the chart and the preview drawing.
#include "fishing/sfs.h"
#include "fishing/cfishsearch.h"
#include "fishing/latlong_utmconversion.h"
#include "graphics/g_box.h"
#include "graphics/g_icons.h"
#include "graphics/g_icon.h"
#include "nav/t_nav.h"
#include "nav/u_nav.h"
#include "position/nv.h"
#include "system/h_database.h"
#include "system/u_convert.h"
#include <algorithm>
#include <cmath>

namespace
{
CFishSearch* prvEngine()
{
    return CFishSearch::instance();
}

// The engine's only message to the chart: its images are rendered again (the chart task sets
// the item back once it has heard it).
void prvRedrawCharts()
{
    (void)H_DATABASE_bUpdateValueBoolean(FCID("CSMR"), TRUE, P_NORMAL);
}

constexpr COLOR SFS_SQUARE_COLOUR = 0xF81F; // opaque magenta
constexpr int SFS_ICON_BLOCK = 32;          // pixels a zoomed-out icon stands for
constexpr int SFS_ICON_SCALE = 12;          // above this scale: icons, else squares
constexpr int SFS_LARGEST_CELL = 99;        // pixels; larger cells draw nothing
// Half and whole length of the equator in the Mercator metres that nv_DegrToMeter gives; prvPixel
// uses them to wrap the x distance.
constexpr S64 HALF_WORLD_MM = 20038300, WORLD_MM = 40076600;

// The pixel of a Mercator position, the near way across the 180th meridian.
POINT prvPixel(const NAV_VIEW_INFO* pNVI, const BITMAP* pBitmap, double lat, double lon, int cx, int cy)
{
    const POSITION pos = {lat, lon};
    POINT mm = {0, 0};
    (void)nv_DegrToMeter(&pos, &mm);
    S64 dx = (S64)mm.x - cx;
    // With the view centre at 20000000 and a point at -20000000, dx is -40000000; adding the world
    // width makes it 76600, a short way east instead of a world to the west.
    if (dx > HALF_WORLD_MM) dx -= WORLD_MM;
    if (dx < -HALF_WORLD_MM) dx += WORLD_MM;
    POINT p = {(PIXEL)dx, (PIXEL)((S64)mm.y - cy)};
    // The position is already relative to the view centre, so half the bitmap size is the offset
    // that puts the centre in the middle of the image.
    U_NAV_vConvertMMToPixelSfsRotation(&p, &pNVI->RotContext, pNVI->nPixelsPerMMM, pBitmap->pixels_wide / 2,
                                       pBitmap->pixels_high / 2);
    return p;
}
} // namespace

BOOLEAN Sfs_LoadLakeData(char* pPath, char* pLakeNamePath, char* pLakeName)
{
    const bool b = prvEngine()->bLoadLake(pPath, pLakeNamePath, pLakeName);
    // Sent after a failed load as well, so the charts are rendered again whatever became of the
    // lake.
    prvRedrawCharts();
    return b ? TRUE : FALSE;
}

void Sfs_LoadLakeDataFromInternal(void)
{
    prvEngine()->vLoadLakeFromInternal();
    prvRedrawCharts();
}

void Sfs_ClearSearchResult(void)
{
    prvEngine()->vClearSearchResult();
    prvRedrawCharts();
}

BOOLEAN Sfs_bRenderOverlay(int s32SequenceNo)
{
    return prvEngine()->bCheckSequenceNo(s32SequenceNo) ? TRUE : FALSE;
}

BOOLEAN Sfs_IsLakeLoaded(void)
{
    return prvEngine()->bIsLakeLoaded() ? TRUE : FALSE;
}

void vGetSfsStatus(char* pLakeName, BOOLEAN* bIsLoaded, U32* pLoadingTimer, U32* pLoadingPercentage,
                   BOOLEAN* bIsSearching, U32* pSearchingTimer, U32* pSearchPercentage, S32* s32TotalResult)
{
    prvEngine()->vGetSfsStatus(pLakeName, bIsLoaded, pLoadingTimer, pLoadingPercentage, bIsSearching,
                               pSearchingTimer, pSearchPercentage, s32TotalResult);
}

U32 Sfs_GetTotalPoints(void)
{
    return prvEngine()->u32GetTotalPoints();
}

S32 Sfs_GetMaxDepth(UNIT_TYPE eDepthUnit)
{
    const S32 feet = prvEngine()->s32GetMaxDepth();
    // The engine counts depth in feet; rounding means a lake of 16 feet (4.88 m) reports 5 metres.
    if (eDepthUnit != U_METRES) return feet;
    return (S32)lround(dGenericConvert((double)feet, U_FEET, U_METRES));
}

S32 Sfs_GetTotalSearchResultPoints(void)
{
    return prvEngine()->s32GetMatchingCount();
}

void Sfs_vUTMtoLatLon(double dUTMx, double dUTMy, double* pdLat, double* pdLon, int u32Zone)
{
    ConvertUTMtoLatLonDouble(dUTMx, dUTMy, pdLat, pdLon, u32Zone);
}

SFS_FISH_SEARCH_INFO* pGetSearchCondition(void)
{
    return prvEngine()->pGetSearchCondition();
}

BOOLEAN Sfs_SearchLakeBySpieces(FISH_INFO_SPECIES_SEARCH_INFO* pSpeciesSearchInfo)
{
    const bool b = prvEngine()->bSearchSpieces(pSpeciesSearchInfo);
    prvRedrawCharts();
    return b ? TRUE : FALSE;
}

BOOLEAN Sfs_SearchLakeAdvanceSearch(CAdvancedSearchData* pAdvanceSearch)
{
    (void)prvEngine()->s32AdvancedSearch(pAdvanceSearch);
    prvRedrawCharts();
    // The answer comes from the engine's match state after the search, not from the search call's
    // own result.
    return prvEngine()->bHasSearchResult() ? TRUE : FALSE;
}

void Sfs_InitAdvanceSearch(CAdvancedSearchData* pAdvanceSearch)
{
    if (!pAdvanceSearch) return;
    *pAdvanceSearch = CAdvancedSearchData{};
    // Must follow the assignment above, which would otherwise set the type back to the struct's
    // default.
    pAdvanceSearch->s32ProximitySearchType = SFS_NO_PROXIMITY;
}

BOOLEAN Sfs_LoadLake(void)
{
    (void)prvEngine()->bLoadTestLake();
    prvRedrawCharts();
    return TRUE;
}

void Sfs_vResetForTest(void)
{
    prvEngine()->vResetForTest();
}

// ---- the overlay ----

void U_NAV_vConvertMMToPixelSfsRotation(POINT* pPoint, const GP_ROTCONTEXT* pRotContext, int nPixelsPerMMM,
                                        int offsetX, int offsetY)
{
    const POINT offset = {offsetX, offsetY};
    U_NAV_vConvertMMToPixel(pPoint, pRotContext, &offset, nPixelsPerMMM);
}

int T_Sfs_vRenderSfsOverlay(NAV_VIEW_INFO* pNVI, BITMAP* pBitmap, int cx, int cy, int ChartLeftXMM,
                            int ChartBottomYMM, int ChartRightXMM, int ChartTopYMM, int* ps32SequenceNo)
{
    CFishSearch* e = prvEngine();
    double lon0, lat0, lon1, lat1, ux0, uy0, ux1, uy1;
    // Nothing is drawn unless the lake has both boundaries and the last search left a result. The
    // boundary calls fill longitude before latitude, while POSITION takes latitude first.
    if (!pNVI || !pBitmap || !e->bGetLakeBoundary(&lon0, &lat0, &lon1, &lat1) || !e->bHasSearchResult() ||
        !e->bGetLakeBoundaryinUTM(&ux0, &uy0, &ux1, &uy1))
        return 0;
    POINT ll = {0, 0}, ur = {0, 0};
    const POSITION pll = {lat0, lon0}, pur = {lat1, lon1};
    (void)nv_DegrToMeter(&pll, &ll);
    (void)nv_DegrToMeter(&pur, &ur);
    // The lake misses the chart when both its corners lie beyond the same edge. Past this test the
    // two rectangles overlap, which the clipping below needs to give a lower left that is not
    // beyond its upper right.
    if ((ll.x < ChartLeftXMM && ur.x < ChartLeftXMM) || (ll.x > ChartRightXMM && ur.x > ChartRightXMM) ||
        (ll.y < ChartBottomYMM && ur.y < ChartBottomYMM) || (ll.y > ChartTopYMM && ur.y > ChartTopYMM))
        return 0;
    const int s = e->s32GetCellSize(), z = e->s32GetUtmZone();
    // The cell size and the bitmap sides are divisors below.
    if (s <= 0 || pBitmap->pixels_wide <= 0 || pBitmap->pixels_high <= 0) return 0;
    // Mercator metres per pixel on each axis.
    const double mx = std::fabs((double)ChartRightXMM - ChartLeftXMM) / pBitmap->pixels_wide;
    const double my = std::fabs((double)ChartTopYMM - ChartBottomYMM) / pBitmap->pixels_high;

    // The visible part of the lake, in the lake's UTM zone.
    const POINT vll = {std::max(ll.x, ChartLeftXMM), std::max(ll.y, ChartBottomYMM)};
    const POINT vur = {std::min(ur.x, ChartRightXMM), std::min(ur.y, ChartTopYMM)};
    POSITION dll = {0, 0}, dur = {0, 0};
    (void)nv_MeterToDegr(&vll, &dll);
    (void)nv_MeterToDegr(&vur, &dur);
    double X0, Y0, X1, Y1;
    // Only two corners are converted, so the UTM rectangle follows the visible one approximately:
    // grid lines and meridians are not quite parallel.
    e->vGetUtmPosition(dll.lat, dll.lon, &X0, &Y0);
    e->vGetUtmPosition(dur.lat, dur.lon, &X1, &Y1);

    if (pNVI->nChartScale > SFS_ICON_SCALE)
    {
        const ICON* icon = &JQ_Tavix_Pellandorix_Data_Icon;
        // D and E are the block sides in metres: what 32 pixels cover, but not less than one cell.
        // At 10 metres per pixel and 20 metre cells a block is 320 metres.
        int D = std::max(s, (int)(mx * SFS_ICON_BLOCK / s * s)),
            E = std::max(s, (int)(my * SFS_ICON_BLOCK / s * s));
        int cols, rows;
        // When the visible part is narrower or lower than one block, a single block covers all of
        // it.
        if (D > X1 - X0 || E > Y1 - Y0)
        {
            D = (int)(X1 - X0), E = (int)(Y1 - Y0);
            cols = rows = 1;
        }
        else
        {
            // The extra block takes the remainder: 1000 metres in blocks of 320 gives 4, the last
            // running from 960 and cut off at 1000 by the min below.
            cols = (int)((X1 - X0) / D + 1);
            rows = (int)((Y1 - Y0) / E + 1);
        }
        for (int c = 0; c < cols; ++c)
            for (int r = 0; r < rows; ++r)
            {
                const double left = std::max(X0, X0 + (double)c * D),
                             bottom = std::max(Y0, Y0 + (double)r * E);
                const double right = std::min(X1, X0 + (double)(c + 1) * D);
                const double top = std::min(Y1, Y0 + (double)(r + 1) * E);
                double lon, lat;
                // At most one icon is drawn for a block, at the position the engine returns, so
                // crowded matches do not pile up when zoomed out.
                if (!e->bHasFishInBoundary(left, bottom, right, top, &lon, &lat)) continue;
                POINT p = prvPixel(pNVI, pBitmap, lat, lon, cx, cy);
                // Moves the anchor by half the icon so that the icon is centred on the match.
                p.x -= icon->nWidth / 2, p.y -= icon->nHeight / 2;
                G_ICON_vPut(pBitmap, icon, &p);
            }
    }
    else
    {
        // Pixels a cell covers on its larger axis, at least 1: a 20 metre cell at 5 metres per
        // pixel gives 4, and boxes of 16 x 16.
        const int v = std::max(1, (int)std::max(s / my, s / mx));
        if (v <= SFS_LARGEST_CELL)
        {
            // The opaque square at angle 0 is exactly a filled box of 4v x 4v pixels.
            (void)e->bForEachMatchIn(X0, Y0, X1, Y1,
                                     [&](double x, double y)
                                     {
                                         double lat = 0, lon = 0;
                                         ConvertUTMtoLatLonDouble(x, y, &lat, &lon, z);
                                         POINT p = prvPixel(pNVI, pBitmap, lat, lon, cx, cy);
                                         p.x -= v / 2, p.y -= v / 2;
                                         G_BOX_vDrawFilled(pBitmap, SFS_SQUARE_COLOUR, &p, (U32)(4 * v),
                                                           (U32)(4 * v));
                                         return false;
                                     });
        }
    }
    // Reported even when no block or cell drew anything; the caller passes the number to
    // Sfs_bRenderOverlay to learn whether a newer search needs drawing.
    if (ps32SequenceNo) *ps32SequenceNo = e->s32GetSequenceNo();
    return 1;
}

// ---- the preview ----

void Sfs_vRenderPreview(BITMAP* pBitmap, POINT pt)
{
    // The sizes start at 0 so that the test below draws nothing unless the engine fills them in.
    int w = 0, h = 0;
    unsigned char* data = nullptr;
    (void)prvEngine()->bGetPreViewIcon(&w, &h, &data);
    if (!pBitmap || w <= 0 || h <= 0) return;
    // The image only borrows the engine's pixel pointer; nothing is copied or freed here.
    const IMAGE32 image = {data, nullptr, w, h, ICON_PNG_IMAGE32};
    constexpr int BOX = 150;
    POINT anchor = pt;
    // An image of 100 x 50 moves by 25 and 50. If either side exceeds the box, neither axis is
    // centred.
    if (w <= BOX && h <= BOX) anchor.x += (BOX - w) >> 1, anchor.y += (BOX - h) >> 1;
    G_IMAGE32_vPut(pBitmap, &image, &anchor);
}
