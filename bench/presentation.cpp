// Presentation drawing on one core, into a 1024 x 768 chart image: a scene of land and depth
// areas filled through the segment clipper and the filler, coastline and contour strokes,
// soundings and buoys with their lights, as a detailed render draws them once the objects
// are read. Images per second.
#include "support/presentation_window.h"
#include "zuriderev/pl_priv.h"
#include <benchmark/benchmark.h>
#include <cmath>
#include <vector>

namespace
{
const SINT W = 1024, H = 768;

struct RINGS
{
    std::vector<std::vector<SINT>> rings;
    size_t next = 0;
};

ERRORCODE Source(void* context, bool restart, SINT* buffer, bool* hidden, bool* done)
{
    RINGS* r = (RINGS*)context;
    if (restart) r->next = 0;
    const std::vector<SINT>& v = r->rings[r->next++];
    buffer[0] = (SINT)v.size();
    std::copy(v.begin(), v.end(), buffer + 1);
    *hidden = false;
    *done = r->next == r->rings.size();
    return PL_SUCCESS;
}

// A wavy band from x0 to x1, as runs of at most 64 points.
RINGS Band(SINT x0, SINT x1, int phase)
{
    RINGS r;
    std::vector<SINT> run;
    auto edge = [&](SINT x, SINT y)
    {
        run.push_back(x);
        run.push_back(y);
        if (run.size() == 128)
        {
            r.rings.push_back(run);
            run = {x, y};
        }
    };
    for (SINT y = -20; y <= H + 20; y += 8)
        edge(x0 + (SINT)(30 * std::sin((y + phase) * 0.02)), y);
    for (SINT y = H + 20; y >= -20; y -= 8)
        edge(x1 + (SINT)(30 * std::sin((y + phase) * 0.03)), y);
    edge(r.rings.empty() ? run[0] : r.rings[0][0], r.rings.empty() ? run[1] : r.rings[0][1]);
    r.rings.push_back(run);
    return r;
}
} // namespace

static void BM_PresentationDetailedScene(benchmark::State& state)
{
    static UINT16 palette[64];
    for (int i = 0; i < 64; ++i)
        palette[i] = (UINT16)(i * 0x0841);
    PresentationKit_bInstall(palette);
    PresentationWindow w(W, H);
    GR_CONTEXT& gc = w.gc;
    PLTK_WINDOWINFO& wi = w.wi;
    const PLT_CONSTDBASE& settings = w.settings;
    std::vector<RINGS> bands;
    for (int i = 0; i < 6; ++i)
        bands.push_back(Band(i * 170, i * 170 + 170, i * 40));
    NAVAID_DATA buoy{};
    buoy.ulColour[0] = 3;
    buoy.iNoInList = 1;
    buoy.ulBoyshp = 2;
    LIGHT_DATA light{};
    light.ulColour[0] = 3;
    for (auto _ : state)
    {
        int vectors = 0;
        gr_SetColor(&gc, 12);
        gr_DrawRectangle(&gc, 0, 0, W, H);
        gr_PolyFillClearInverseMask(&w.filler);
        for (int i = 0; i < 6; ++i)
        {
            AREA_LAYER_DATA area;
            const UCHAR code = i == 0 ? 62 : 38;
            pl_AreaDefaults(code, &area);
            const AREA_DRAW_INFO info{code,   i * 20,    i * 20 + 40,     PL_CHART_UNIT_METRES,
                                      3,      PL_METERS, PL_DISPMODE_DAY, PL_TOGGLE_ON,
                                      nullptr};
            if (code == 38) pl_DepthColouring(&info, &area);
            pl_AddBorder(&area, 8, 0, 1);
            pl_FinishAreaData(&area, PL_DISPMODE_DAY);
            pl_DrawAreaObject(&wi, &settings, &area, Source, &bands[i], &vectors);
        }
        gr_SetTranspAttr(&gc, 1, 7);
        for (int k = 0; k < 200; ++k)
        {
            SINT whole, tenths;
            UCHAR flags;
            ConvertSpotSoundings(k * 0.37, 0, 0, &whole, &tenths, &flags);
            PrintSpotSoundings(&wi, (k * 97) % W, (k * 61) % H, FALSE, whole,
                               (flags & PL_SOUNDING_NO_TENTHS) ? -1 : tenths, PL_TOGGLE_OFF);
        }
        for (int k = 0; k < 40; ++k)
            for (PL_SYMBOL s : {pl_NavaidSymbol(PL_CLS_BOYLAT, &buoy, PL_TOGGLE_INT, PL_TOGGLE_OFF, 0.25),
                                pl_LightSymbol(PL_CLS_BOYSPP, &light, PL_TOGGLE_INT, PL_TOGGLE_OFF, 0.25)})
            {
                gr_SetAbsPenPos(&gc, (k * 131) % W, (k * 83) % H);
                gr_PrintBitmapWithType(&gc, s.type, s.cell);
            }
        gr_SetTranspAttr(&gc, 0, 7);
        benchmark::DoNotOptimize(w.image.data());
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PresentationDetailedScene)->Unit(benchmark::kMillisecond);
