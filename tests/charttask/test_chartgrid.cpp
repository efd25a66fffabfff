// The latitude/longitude grid (spacing by level and by chart data, the colours of degrees and
// minutes, levels beyond the tables, the date line) and the chain of layer callbacks of a
// detailed render (who acts at which layer, by photo-overlay style).
#include "graphics/g_bmp.h"
#include "nav/u_nav.h"
#include "position/nv.h"
#include "support.h"
#include <cmath>
#include <set>

namespace
{
constexpr COLOR DEGREE = 0xF800, MINUTE = 0x07E0, OTHER = 0x001F, PAPER = 0xFFFF;

// An 800 x 480 page of paper, y up.
struct Page
{
    BITMAP* pBitmap = G_BUFFERS_pCreateFullScreenBitmap();
    Page() { G_BMP_vSet(pBitmap, PAPER); }
    ~Page() { G_BUFFERS_vFreeFullScreenBitmap(pBitmap); }
    COLOR at(S32 x, S32 y) const
    {
        return ((const COLOR*)pBitmap->pBuffer)[(size_t)(479 - y) * pBitmap->__u32PixelWidthOfBuffer + x];
    }
    bool Png(const std::string& name) const
    {
        return G_PNG_bWriteRgb565((TestOutputDir() + "/" + name).c_str(), (const COLOR*)pBitmap->pBuffer, 800,
                                  480, pBitmap->__u32PixelWidthOfBuffer);
    }
};

class ChartGrid : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        const COLOR grid[3] = {DEGREE, MINUTE, OTHER};
        COLOR_vSetColorTableSection(COLOR_CHART_KIT_INDEX + 16, 3, grid);
        (void)gr_SetColorPalette(gCOLOR_pcolColorTable + COLOR_CHART_KIT_INDEX);
        PutU32("SDTM", 0);
    }
};

// A line's colour: whole degrees, whole minutes (within half a second), the others.
COLOR ColourOf(double v)
{
    const double f = std::fmod(std::fabs(v), 1.0), g = std::fmod(std::fabs(v), 1.0 / 60.0);
    if (f < 1.0 / 7200 || f > 1.0 - 1.0 / 7200) return DEGREE;
    return g < 1.0 / 7200 || g > 1.0 / 60.0 - 1.0 / 7200 ? MINUTE : OTHER;
}

TEST_F(ChartGrid, LinesAreSpacedByLevelAndChartDataAndColouredByDegreesAndMinutes)
{
    struct CASE
    {
        S32 level;
        bool bCartography;
        double lat, lon;
        double spacing; // degrees
    } cases[] = {
        {17, true, 0.05, 10.03, 6.0 / 60},
        {17, false, 0.05, 10.03, 2.0 / 60},
        {20, true, 0.4, 10.5, 1.0},
        {20, false, 0.4, 10.5, 15.0 / 60},
        {12, true, 45.0, 7.0, 15.0 / 3600},     // no minute in sight: the other colour
        {7, false, 0.0004, 0.0003, 0.5 / 3600}, // below the tables: the spacing of level 8
        {30, true, 10.0, 40.0, 30.0},           // above them: that of level 25
    };
    for (const CASE& c : cases)
    {
        SCOPED_TRACE(testing::Message()
                     << "level " << c.level << (c.bCartography ? " with" : " without") << " chart data");
        Page page;
        BITMAP pane = *page.pBitmap;
        NAV_VIEW_INFO nvi{};
        nvi.pBitmap = &pane;
        nvi.nChartScale = c.level;
        nvi.nPixelsPerMMM = chart_task::prvNominalPixelsPerMMM(c.level);
        const POSITION centre = {c.lat, c.lon};
        ASSERT_EQ(NV_SUCCESS, nv_DegrToMeter(&centre, &nvi.ptCenterMM));
        nvi.CenterOffset = {400, 240};
        (void)gr_ResetRotationContext(&nvi.RotContext);
        chart_task::prvPaneContext(&nvi.GrContext, page.pBitmap, 0, 0, 800, 480);
        T_CHART_vRenderLatLonLines(&nvi, c.bCartography ? TRUE : FALSE);
        if (c.level == 17)
        {
            EXPECT_TRUE(page.Png(c.bCartography ? "chart_grid_17.png" : "chart_grid_17_plain.png"));
        }
        // Where each line of the spacing falls, from a first line at a multiple of it.
        std::map<S32, COLOR> rows, columns;
        const double lat0 = c.lat - std::fmod(c.lat, c.spacing), lon0 = c.lon - std::fmod(c.lon, c.spacing);
        for (int k = -200; k <= 200; ++k)
        {
            const POSITION p = {lat0 + k * c.spacing, lon0 + k * c.spacing};
            if (std::fabs(p.lat) > 80.0) continue;
            POINT mm;
            ASSERT_EQ(NV_SUCCESS, nv_DegrToMeter(&p, &mm));
            POINT at = {0, mm.y - nvi.ptCenterMM.y};
            U_NAV_vConvertMMToPixel(&at, nullptr, &nvi.CenterOffset, nvi.nPixelsPerMMM);
            if (at.y >= 0 && at.y < 480) rows[at.y] = ColourOf(p.lat);
            at = {mm.x - nvi.ptCenterMM.x, 0};
            U_NAV_vConvertMMToPixel(&at, nullptr, &nvi.CenterOffset, nvi.nPixelsPerMMM);
            if (at.x >= 0 && at.x < 800) columns[at.x] = ColourOf(p.lon);
        }
        ASSERT_FALSE(rows.empty() && columns.empty());
        // Down a column no longitude line takes, and along a row no latitude line takes.
        S32 x = 17, y = 13;
        while (columns.count(x) || columns.count(x - 1) || columns.count(x + 1))
            ++x;
        while (rows.count(y) || rows.count(y - 1) || rows.count(y + 1))
            ++y;
        for (S32 r = 0; r < 480; ++r)
            ASSERT_EQ(rows.count(r) ? rows[r] : PAPER, page.at(x, r)) << "row " << r << " in column " << x;
        for (S32 q = 0; q < 800; ++q)
            ASSERT_EQ(columns.count(q) ? columns[q] : PAPER, page.at(q, y))
                << "column " << q << " in row " << y;
    }
}

// Across the date line the longitudes past 180 are drawn east of it as negative ones.
TEST_F(ChartGrid, TheGridGoesOnAcrossTheDateLine)
{
    Page page;
    BITMAP pane = *page.pBitmap;
    NAV_VIEW_INFO nvi{};
    nvi.pBitmap = &pane;
    nvi.nChartScale = 20;
    nvi.nPixelsPerMMM = chart_task::prvNominalPixelsPerMMM(20);
    const POSITION centre = {0.1, 179.99};
    ASSERT_EQ(NV_SUCCESS, nv_DegrToMeter(&centre, &nvi.ptCenterMM));
    nvi.CenterOffset = {400, 240};
    (void)gr_ResetRotationContext(&nvi.RotContext);
    chart_task::prvPaneContext(&nvi.GrContext, page.pBitmap, 0, 0, 800, 480);
    T_CHART_vRenderLatLonLines(&nvi, FALSE);
    EXPECT_TRUE(page.Png("chart_grid_dateline.png"));
    // 15' apart: 179.75 west of the centre, 180 just east, then -179.75 and -179.5.
    const double perDegree = 111323.8715697006 * nvi.nPixelsPerMMM / 1048576.0;
    for (double lon : {179.75, 180.0, 180.25, 180.5})
    {
        const S32 x = 400 + (S32)std::lround((lon - 179.99) * perDegree);
        bool bLine = false;
        for (S32 dx = -1; dx <= 1; ++dx)
            bLine = bLine || page.at(x + dx, 50) != PAPER;
        EXPECT_TRUE(bLine) << lon << " at x " << x;
    }
    EXPECT_EQ(DEGREE, page.at(400 + (S32)std::lround(0.01 * perDegree), 50)) << "180 is a whole degree";
}

// Which callback a detailed render holds after each layer, from the one the render installs.
TEST(ChartCallbacks, EachLinkActsAtItsLayersAndHandsOver)
{
    const PL_LAYERCODE_CALLBACK PHOTOS = T_CHART_vLayerCodeCallbackDrawAerialPhotos,
                                FILL = T_CHART_vLayerCodeCallbackFillUnfilledAreas,
                                GRID = T_CHART_vLayerCodeCallbackLatLonLines,
                                PUBLISH = T_CHART_vLayerCodeCallbackHidden;
    struct STEP
    {
        UCHAR code;
        PL_LAYERCODE_CALLBACK after;
    };
    struct CASE
    {
        const char* what;
        S32 style;
        PL_LAYERCODE_CALLBACK first;
        std::vector<STEP> steps;
    } cases[] = {
        // Land style: no photos at the land areas (62); the depth areas (38) draw them, and are
        // left to the fill; lines fill, grid and publish (land lines are not published at).
        {"land",
         ORVANE_OVERLAY_LAND,
         PHOTOS,
         {{62, PHOTOS}, {38, FILL}, {62, FILL}, {61, PUBLISH}, {60, nullptr}}},
        // Land and water: photos at the first layer that is no area.
        {"land and water",
         ORVANE_OVERLAY_LAND_AND_WATER,
         PHOTOS,
         {{62, PHOTOS}, {38, PHOTOS}, {61, PUBLISH}, {0x8C, nullptr}}},
        {"hidden", ORVANE_OVERLAY_HIDDEN, PHOTOS, {{61, PHOTOS}}},
        // Without photos: the grid at the first line layer, published at the first that is not
        // the land lines.
        {"no photos",
         ORVANE_OVERLAY_HIDDEN,
         GRID,
         {{62, GRID}, {61, PUBLISH}, {61, PUBLISH}, {0x5C, nullptr}}},
    };
    const S32 style = chart_task::s_state.s_eOverlayStyle;
    for (const CASE& c : cases)
    {
        SCOPED_TRACE(c.what);
        chart_task::s_state.s_eOverlayStyle = c.style;
        PLTK_WINDOWINFO wi{};
        wi.LayerCodeCallback = c.first;
        for (const STEP& s : c.steps)
        {
            wi.LayerCodeCallback(&wi, s.code);
            EXPECT_EQ(s.after, wi.LayerCodeCallback) << "after layer " << (int)s.code;
            if (!wi.LayerCodeCallback) break;
        }
    }
    chart_task::s_state.s_eOverlayStyle = style;
}
} // namespace
