// A chart scene drawn with the presentation's pieces: a land area, a depth area against the
// safety depth, a coastline, a sounding and a red lateral buoy with its light, in the white
// cartography palette over a background of colour-table entry 100.
#include "support/golden_image.h"
#include "support/presentation_window.h"
#include "zuriderev/kit_surface.h"
#include "zuriderev/pl_priv.h"
#include "zuriderev/pltk.h"
#include <gtest/gtest.h>
#include <vector>

namespace
{
const SINT W = 320, H = 240;
UINT16 s_aTable[256];

struct VECTORS
{
    std::vector<std::vector<SINT>> rings;
    size_t next = 0;
    size_t hidden = (size_t)-1; // the ring marked hidden
};

ERRORCODE Source(void* context, bool restart, SINT* buffer, bool* hidden, bool* done)
{
    VECTORS* v = (VECTORS*)context;
    if (restart) v->next = 0;
    const std::vector<SINT>& r = v->rings[v->next++];
    buffer[0] = (SINT)r.size();
    std::copy(r.begin(), r.end(), buffer + 1);
    *hidden = v->next - 1 == v->hidden;
    *done = v->next == v->rings.size();
    return PL_SUCCESS;
}

std::vector<SINT> Box(SINT x0, SINT y0, SINT x1, SINT y1)
{
    return {x0, y0, x1, y0, x1, y1, x0, y1, x0, y0};
}
} // namespace

TEST(Scene, LandDepthCoastlineSoundingAndBuoy)
{
    PresentationKit_vWhiteTable(s_aTable);
    ASSERT_TRUE(PresentationKit_bInstall(s_aTable + 148));
    PresentationWindow w(W, H);
    w.Clear(PL_DIRECT_COLOUR(s_aTable[100]));
    PLTK_WINDOWINFO& wi = w.wi;
    const PLT_CONSTDBASE& settings = w.settings;
    int vectors = 0;

    // Land (code 62) on the left, a depth area of 2 to 5 m (code 38) in the middle.
    AREA_LAYER_DATA land;
    pl_AreaDefaults(62, &land);
    pl_FinishAreaData(&land, settings.DispMode);
    VECTORS landRing{{Box(10, 10, 100, 230)}};
    ASSERT_EQ(pl_DrawAreaObject(&wi, &settings, &land, Source, &landRing, &vectors), PL_SUCCESS);
    AREA_LAYER_DATA depth;
    pl_AreaDefaults(38, &depth);
    const AREA_DRAW_INFO info{38,           20,     50, PL_CHART_UNIT_METRES, 3, PL_METERS, PL_DISPMODE_DAY,
                              PL_TOGGLE_ON, nullptr};
    ASSERT_EQ(pl_DepthColouring(&info, &depth), PL_SUCCESS);
    pl_FinishAreaData(&depth, settings.DispMode);
    VECTORS depthRing{{Box(100, 10, 200, 230)}};
    ASSERT_EQ(pl_DrawAreaObject(&wi, &settings, &depth, Source, &depthRing, &vectors), PL_SUCCESS);
    // Coastline (code 61) along the land's edge.
    LINE_LAYER_DATA coast;
    pl_LineDefaults(61, settings.DispMode, &coast);
    ASSERT_EQ(coast.NumOfLines, 1);
    VECTORS coastline{{{100, 10, 100, 230}}};
    ASSERT_EQ(pl_DrawLineObject(&wi, &settings, &coast, Source, &coastline, &vectors), PL_SUCCESS);
    // Point layers draw with symbol transparency on (colour 7), which keeps text unboxed too.
    gr_SetTranspAttr(&w.gc, 1, 7);
    // A sounding of 12.3 m in the open water.
    SINT whole, tenths;
    UCHAR flags;
    ConvertSpotSoundings(12.3, 0, 0, &whole, &tenths, &flags);
    gr_SetColor(&w.gc, 0);
    PrintSpotSoundings(&wi, 260, 180, FALSE, whole, (flags & PL_SOUNDING_NO_TENTHS) ? -1 : tenths,
                       PL_TOGGLE_OFF);
    // A red lateral can buoy with its red light at view range 0.25.
    NAVAID_DATA buoy{};
    for (ULONG& c : buoy.ulColour)
        c = 255;
    buoy.ulColour[0] = 3;
    buoy.iNoInList = 1;
    buoy.ulBoyshp = 2;
    const PL_SYMBOL b = pl_NavaidSymbol(PL_CLS_BOYLAT, &buoy, PL_TOGGLE_INT, PL_TOGGLE_OFF, 0.25);
    LIGHT_DATA light{};
    light.ulColour[0] = 3;
    const PL_SYMBOL l = pl_LightSymbol(PL_CLS_BOYSPP, &light, PL_TOGGLE_INT, PL_TOGGLE_OFF, 0.25);
    EXPECT_EQ(b.type, 53);
    EXPECT_EQ(b.cell, 38);
    EXPECT_EQ(l.type, 57);
    EXPECT_EQ(l.cell, 2);
    for (PL_SYMBOL sym : {b, l})
    {
        const PIXELPOS hot = plt_pFindBitmapSlot(sym.type)->pivots[sym.cell];
        gr_SetAbsPenPos(&w.gc, 250 - hot.px, 80 - hot.py);
        EXPECT_EQ(gr_PrintBitmapWithType(&w.gc, sym.type, sym.cell), GR_SUCCESS);
    }

    EXPECT_EQ(w.at(50, 120), 0xFFF5);  // land, kit 3
    EXPECT_EQ(w.at(150, 120), 0xB7FF); // depth area, kit 14
    EXPECT_EQ(w.at(240, 220), 0x1234); // open water keeps the background
    EXPECT_EQ(w.at(100, 120), 0x0000); // coastline, kit 0
    // The sounding prints "12" in font 1 and its tenths "3" in font 0, on the water.
    bool inked = false;
    for (SINT y = 165; y < 195; ++y)
        for (SINT x = 245; x < 280; ++x)
            inked |= w.at(x, y) == 0x0000;
    EXPECT_TRUE(inked);

    EXPECT_TRUE(w.WritePng(TestOutputDir() + "/presentation_scene.png"));
}

namespace
{
int s_iPolls;
BOOL StopAtOnce(void)
{
    ++s_iPolls;
    return TRUE;
}
} // namespace

// The checkpoint is asked every 64 vectors across the objects of a layer and after each area.
TEST(Scene, CheckpointStopsLongObjects)
{
    KitSurface s(64, 64);
    GP_ROTCONTEXT rot;
    gr_ResetRotationContext(&rot);
    POINT centre{32, 32};
    PLTK_WINDOWINFO wi;
    pltr_InitWL(&wi, &s.gc, &rot, &centre, &centre);
    wi.pCheckpointFunction = StopAtOnce;
    PLT_CONSTDBASE settings{};
    settings.pRotateInfo = &rot;
    settings.OldEyesOn = PL_TOGGLE_OFF;
    VECTORS many;
    for (int i = 0; i < 100; ++i)
        many.rings.push_back({1, 1, 30, 30});
    LINE_LAYER_DATA line;
    pl_LineDefaults(61, PL_DISPMODE_DAY, &line);
    int vectors = 0;
    s_iPolls = 0;
    EXPECT_EQ(pl_DrawLineObject(&wi, &settings, &line, Source, &many, &vectors), PL_ERR_ABORTED);
    EXPECT_EQ(vectors, 64);
    EXPECT_EQ(s_iPolls, 1);
    AREA_LAYER_DATA border;
    pl_AreaDefaults(50, &border);
    pl_FinishAreaData(&border, PL_DISPMODE_DAY);
    VECTORS one{{{1, 1, 30, 30}}};
    vectors = 0;
    EXPECT_EQ(pl_DrawAreaObject(&wi, &settings, &border, Source, &one, &vectors), PL_ERR_ABORTED);
    EXPECT_EQ(s_iPolls, 2);
}

// A hidden boundary part is left out of an area's border but stroked as part of a line.
TEST(Scene, HiddenVectorsAreLeftOutOfBordersOnly)
{
    GP_ROTCONTEXT rot;
    gr_ResetRotationContext(&rot);
    POINT centre{32, 32};
    PLT_CONSTDBASE settings{};
    settings.pRotateInfo = &rot;
    settings.OldEyesOn = PL_TOGGLE_OFF;
    VECTORS two{{{2, 2, 60, 2}, {2, 50, 60, 50}}, 0, 1};
    int vectors = 0;
    KitSurface area(64, 64);
    PLTK_WINDOWINFO wi;
    pltr_InitWL(&wi, &area.gc, &rot, &centre, &centre);
    AREA_LAYER_DATA border;
    pl_AreaDefaults(50, &border);
    pl_FinishAreaData(&border, PL_DISPMODE_DAY);
    ASSERT_EQ(pl_DrawAreaObject(&wi, &settings, &border, Source, &two, &vectors), PL_SUCCESS);
    // The border's dashes along the first part only.
    const KIT_PIXELS drawn = area.drawn();
    EXPECT_FALSE(drawn.empty());
    EXPECT_TRUE((drawn - KitRect(2, 2, 59, 2)).empty());
    KitSurface line(64, 64);
    pltr_InitWL(&wi, &line.gc, &rot, &centre, &centre);
    LINE_LAYER_DATA stroke;
    pl_LineDefaults(61, PL_DISPMODE_DAY, &stroke);
    ASSERT_EQ(pl_DrawLineObject(&wi, &settings, &stroke, Source, &two, &vectors), PL_SUCCESS);
    EXPECT_EQ(line.drawn(), KitRect(2, 2, 59, 2) + KitRect(2, 50, 59, 50));
}
