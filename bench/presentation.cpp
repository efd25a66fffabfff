// Presentation drawing on one core, into a 1024 x 768 chart image: a scene of land and depth
// areas filled through the segment clipper and the filler, coastline and contour strokes,
// soundings and buoys with their lights, as a detailed render draws them once the objects
// are read; and a busy generated chart file drawn whole by the layer driver, its records
// walked and read through the block cache. Images per second.
#include "chart/u_chart_cache.h"
#include "fixtures/nv2_gen.h"
#include "support/presentation_window.h"
#include "zuriderev/pl_priv.h"
#include <benchmark/benchmark.h>
#include <cmath>
#include <cstdlib>
#include <mutex>
#include <unistd.h>
#include <vector>

namespace
{
// Draws two kinds of chart picture repeatedly and reports images per second. The first benchmark
// calls the drawing functions directly, with area outlines supplied run by run through a callback.
// The second builds a chart file, opens it through the chart cache, prepares a map view and lets
// the layer driver walk the records. Palette, outlines, chart and view are set up before the timed
// loops, which clear the image and the filler's mask before each drawing.
const SINT W = 1024, H = 768;

// One area outline cut into runs of x, y pairs, with next as the index of the run to hand out. The
// cursor lives here, so an outline can serve one drawing at a time.
struct RINGS
{
    std::vector<std::vector<SINT>> rings;
    size_t next = 0;
};

// Hands pl_DrawAreaObject one run per call. After done has been reported, the next call must ask
// for a restart, or next would index past the last run.
ERRORCODE Source(void* context, bool restart, SINT* buffer, bool* hidden, bool* done)
{
    RINGS* r = (RINGS*)context;
    if (restart) r->next = 0;
    const std::vector<SINT>& v = r->rings[r->next++];
    // The first element counts SINTs, not points: a full run of 64 points gives 128, and the
    // buffer needs room for 129 elements.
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
        // Two values a point, so 128 is 64 points. The next run begins with the point that ended
        // this one, which keeps the outline unbroken across runs.
        if (run.size() == 128)
        {
            r.rings.push_back(run);
            run = {x, y};
        }
    };
    // Down one edge and back up the other, 102 points each, from 20 pixels above the image to 20
    // below, so the clipper has work at both ends. With the closing point that makes 205 points,
    // in runs of 64, 64, 64 and 16.
    for (SINT y = -20; y <= H + 20; y += 8)
        edge(x0 + (SINT)(30 * std::sin((y + phase) * 0.02)), y);
    for (SINT y = H + 20; y >= -20; y -= 8)
        edge(x1 + (SINT)(30 * std::sin((y + phase) * 0.03)), y);
    // Closes the outline on its first point, which sits in the first stored run, or still in the
    // current one if none has filled up. edge takes its arguments by value, so the push cannot
    // disturb them.
    edge(r.rings.empty() ? run[0] : r.rings[0][0], r.rings.empty() ? run[1] : r.rings[0][1]);
    r.rings.push_back(run);
    return r;
}
} // namespace

static void BM_PresentationDetailedScene(benchmark::State& state)
{
    static UINT16 palette[64];
    // From 32 on the product exceeds 16 bits and the cast keeps the low part: 32 * 0x0841 =
    // 0x10820 becomes 0x0820. The factor is odd, so all 64 entries still differ.
    for (int i = 0; i < 64; ++i)
        palette[i] = (UINT16)(i * 0x0841);
    PresentationKit_bInstall(palette);
    PresentationWindow w(W, H);
    GR_CONTEXT& gc = w.gc;
    PLTK_WINDOWINFO& wi = w.wi;
    const PLT_CONSTDBASE& settings = w.settings;
    std::vector<RINGS> bands;
    // Bands are 170 pixels wide and start 170 apart, but the two edges of a band wave at different
    // rates and phases, so neighbours overlap in places and leave gaps in others.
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
            // The order counts: the defaults fill the record, depth colouring and the border then
            // alter it, and it is finished before drawing. Only the code 38 areas are coloured by
            // depth; band 3, for instance, passes the limits 60 and 100.
            pl_AreaDefaults(code, &area);
            const AREA_DRAW_INFO info{code,   i * 20,    i * 20 + 40,     PL_CHART_UNIT_METRES,
                                      3,      PL_METERS, PL_DISPMODE_DAY, PL_TOGGLE_ON,
                                      nullptr};
            if (code == 38) pl_DepthColouring(&info, &area);
            pl_AddBorder(&area, 8, 0, 1);
            pl_FinishAreaData(&area, PL_DISPMODE_DAY);
            pl_DrawAreaObject(&wi, &settings, &area, Source, &bands[i], &vectors);
        }
        // Switched back after the symbols, so the areas of the next image are drawn with the
        // attribute at 0 again.
        gr_SetTranspAttr(&gc, 1, 7);
        for (int k = 0; k < 200; ++k)
        {
            SINT whole, tenths;
            UCHAR flags;
            // The depths run from 0 to 73.63 in steps of 0.37, so whole and fractional values both
            // occur. When the flags rule out tenths, -1 is passed in their place.
            ConvertSpotSoundings(k * 0.37, 0, 0, &whole, &tenths, &flags);
            PrintSpotSoundings(&wi, (k * 97) % W, (k * 61) % H, FALSE, whole,
                               (flags & PL_SOUNDING_NO_TENTHS) ? -1 : tenths, PL_TOGGLE_OFF);
        }
        for (int k = 0; k < 40; ++k)
            for (PL_SYMBOL s : {pl_NavaidSymbol(PL_CLS_BOYLAT, &buoy, PL_TOGGLE_INT, PL_TOGGLE_OFF, 0.25),
                                pl_LightSymbol(PL_CLS_BOYSPP, &light, PL_TOGGLE_INT, PL_TOGGLE_OFF, 0.25)})
            {
                // The pen is set before each symbol, not once per pair, so buoy and light land on
                // the same spot whatever printing does to the pen.
                gr_SetAbsPenPos(&gc, (k * 131) % W, (k * 83) % H);
                gr_PrintBitmapWithType(&gc, s.type, s.cell);
            }
        gr_SetTranspAttr(&gc, 0, 7);
        benchmark::DoNotOptimize(w.image.data());
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PresentationDetailedScene)->Unit(benchmark::kMillisecond);

namespace
{
// A closed ring of absolute points as one coordinate block. (GCC 12 misreads the block's
// insert, inlined here at -O2, as a copy past a 4-byte array.)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wpragmas"
#pragma GCC diagnostic ignored "-Warray-bounds"
#pragma GCC diagnostic ignored "-Wstringop-overread"
std::vector<uint8_t> Ring(const std::vector<std::pair<uint16_t, uint16_t>>& pts)
{
    // The first point goes to Block as the start, so pts must not be empty. Each later point
    // becomes five bytes, 0x88 and then x and y with the low byte first: (600, 760) gives 88 58 02
    // F8 02. Nothing here closes the shape; the areas repeat their first point, while the contours
    // pass three points and stay open.
    std::vector<uint8_t> codes;
    for (size_t i = 1; i < pts.size(); ++i)
        for (uint8_t b : {(uint8_t)0x88, (uint8_t)pts[i].first, (uint8_t)(pts[i].first >> 8),
                          (uint8_t)pts[i].second, (uint8_t)(pts[i].second >> 8)})
            codes.push_back(b);
    codes.push_back(0x00);
    return nv2::Block(pts[0].first, pts[0].second, codes);
}
#pragma GCC diagnostic pop

// A busy harbour chart of one metre map: 8 bands of depth areas (5 layers of 12 areas), land
// areas, 4 layers of 60 contour lines, 4 layers of 400 soundings and 3 of 80 buoys; the map
// set up for a 1024 x 768 image at zoom 14.
struct BusyChart
{
    // dir keeps a pointer into this vector and is told it has four entries, so the vector must not
    // be resized once dir is set.
    std::vector<MAPHEADER2> headers = std::vector<MAPHEADER2>(4);
    MAPDIRECTORY2 dir{};
    MAPCONTEXT2 map{};
    // Turns true only at the end of the constructor; if opening the file or loading the directory
    // fails, it stays false and the benchmark is skipped.
    bool ok = false;
    BusyChart()
    {
        U_CHART_CACHE_vInit();
        const U8 LNDARE = PresentationKit_ucClassCode("LNDARE"),
                 DEPARE = PresentationKit_ucClassCode("DEPARE"),
                 DEPCNT = PresentationKit_ucClassCode("DEPCNT"),
                 SOUNDG = PresentationKit_ucClassCode("SOUNDG"),
                 BOYLAT = PresentationKit_ucClassCode("BOYLAT");
        nv2::Chart c;
        nv2::Map m;
        m.right = m.top = 65536;
        m.resolutionX = m.resolutionY = 65536;
        auto layer = [](uint8_t code, int32_t lower, int32_t upper)
        {
            nv2::Layer l;
            l.code = code;
            l.lowerTenths = lower;
            l.upperTenths = upper;
            return l;
        };
        nv2::Layer land = layer(62, 0, 0);
        for (uint16_t k = 0; k < 12; ++k)
        {
            const uint16_t x = (uint16_t)(k * 85), y = 600;
            // Records refer to coordinate blocks by index, so the block is added first and the
            // record takes size() - 1. The list is shared by all layers: land uses blocks 0 to 11,
            // depth areas 12 to 71 and contours 72 to 311.
            c.coords.push_back(
                Ring({{x, y}, {(uint16_t)(x + 80), y}, {(uint16_t)(x + 80), 760}, {x, 760}, {x, y}}));
            land.features.push_back(nv2::Record(24)
                                        .box(x, y, x + 80, 760)
                                        .u8(LNDARE)
                                        .u8(0x0F)
                                        .attrs({})
                                        .ptrs({{(uint32_t)c.coords.size() - 1}}));
        }
        // push_back copies the layer, so it comes after the features have been filled in. The same
        // holds for the map, which is copied into the chart once all layers are there.
        m.layers.push_back(land);
        for (int band = 0; band < 5; ++band)
        {
            // Each layer covers the next 20 tenths, from 0 to 20 up to 80 to 100. The contour
            // layers below give the same value as lower and upper limit: 0, 20, 40 and 60.
            nv2::Layer depth = layer(38, band * 20, band * 20 + 20);
            for (uint16_t k = 0; k < 12; ++k)
            {
                // Areas are 84 wide at a spacing of 85 and 108 high at a spacing of 110, so they
                // do not overlap. The topmost ends at y = 558, below the land that starts at 600.
                const uint16_t x = (uint16_t)(k * 85), y = (uint16_t)(band * 110 + 10);
                c.coords.push_back(Ring({{x, y},
                                         {(uint16_t)(x + 84), y},
                                         {(uint16_t)(x + 84), (uint16_t)(y + 108)},
                                         {(uint16_t)(x + 10), (uint16_t)(y + 100)},
                                         {x, y}}));
                depth.features.push_back(nv2::Record(24)
                                             .box(x, y, x + 84, y + 108)
                                             .u8(DEPARE)
                                             .u8(0x0F)
                                             .attrs({})
                                             .ptrs({{(uint32_t)c.coords.size() - 1}}));
            }
            m.layers.push_back(depth);
        }
        for (int l = 0; l < 4; ++l)
        {
            nv2::Layer contours = layer(37, l * 20, l * 20);
            for (uint16_t k = 0; k < 60; ++k)
            {
                const uint16_t x = (uint16_t)(k * 17), y = (uint16_t)(l * 140 + 20);
                c.coords.push_back(
                    Ring({{x, y}, {(uint16_t)(x + 15), (uint16_t)(y + 40)}, {x, (uint16_t)(y + 90)}}));
                contours.features.push_back(nv2::Record(32)
                                                .box(x, y, x + 15, y + 90)
                                                .u8(DEPCNT)
                                                .u8(0x0F)
                                                .attrs({})
                                                .ptrs({{(uint32_t)c.coords.size() - 1}}));
            }
            m.layers.push_back(contours);
        }
        for (int l = 0; l < 4; ++l)
        {
            nv2::Layer soundings = layer(140, 0, 0);
            for (uint32_t k = 0; k < 400; ++k)
                soundings.features.push_back(nv2::Record(44)
                                                 .u8(SOUNDG)
                                                 .u8(0x0F)
                                                 .attrs({})
                                                 .u16(0x0040 + k % 200)
                                                 .u32(k * 37 % 1020)
                                                 .u32((k * 53 + l * 11) % 590));
            m.layers.push_back(soundings);
        }
        for (int l = 0; l < 3; ++l)
        {
            nv2::Layer navaids = layer(88, 0, 0);
            for (uint32_t k = 0; k < 80; ++k)
                navaids.features.push_back(nv2::Record(40, 2)
                                               .u8(BOYLAT)
                                               .u8(0x0F)
                                               .attrs({})
                                               .u32(k * 61 % 1000 + 10)
                                               .u32((k * 29 + l * 97) % 580 + 10));
            m.layers.push_back(navaids);
        }
        c.maps = {m};
        char name[] = "/tmp/lorvat-bench-render-XXXXXX";
        const int fd = mkstemp(name);
        const std::vector<uint8_t> bytes = nv2::Build(c);
        if (fd < 0 || write(fd, bytes.data(), bytes.size()) != (ssize_t)bytes.size()) abort();
        close(fd);
        const SINT id = (SINT)U_CHART_CACHE_u32OpenChartFile(DEVICE_MOVINAND, name, CHART_FILETYPE_NV2);
        unlink(name);
        if (id == (SINT)U_CHART_CACHE_NO_FILE) return;
        dir = {0, 4, headers.data()};
        ch2_ClearMapDirectory(&dir);
        const CHARTCONFIG2 cfg = {id, FALSE, 0, {0, 0}};
        if (ch2_LoadMapDirectory(&cfg, &dir, nullptr) != CH2_SUCCESS || dir.iNumOfMaps < 1) return;
        // The map context is cleared part by part before use. The header goes in before the zoom
        // is calculated, and the view and chart view build on that zoom.
        ch2_ClearMapHeader(&map);
        ch2_ClearMapZoom(&map);
        ch2_ClearMapView(&map);
        ch2_ClearChartView(&map);
        ch2_SetMapHeader(&map, &headers[0]);
        ch2_SetAllLayersOn(&map);
        map.sVideoSize = {1024, 768};
        ch2_CalcMapZoom(&map, 14, 1024, 768);
        BOOLEAN centred = FALSE;
        // Half of the zoomed map's size puts the view on its middle, so ch2_CalcMapZoom must
        // already have filled sMapZoom.
        ch2_CalcMapView(&map, {map.sMapZoom.slGCSizeX / 2, map.sMapZoom.slGCSizeY / 2}, 0, &centred);
        ch2_CalcChartView(&map);
        ok = true;
    }
};
} // namespace

static void BM_PresentationChartRender(benchmark::State& state)
{
    static UINT16 palette[64];
    for (int i = 0; i < 64; ++i)
        palette[i] = (UINT16)(i * 0x0841);
    PresentationKit_bInstall(palette);
    // Static because the library may enter this function several times while it settles the
    // iteration count; the file is built and opened on the first entry only.
    static BusyChart chart;
    if (!chart.ok)
    {
        state.SkipWithError("the chart did not open");
        return;
    }
    PresentationWindow w(W, H);
    plt_SetLayerOnOff(w.wi.pltGroupOn, &chart.map, PL_DETAILED, nullptr, nullptr);
    int layers = 0;
    for (auto _ : state)
    {
        w.Clear(12);
        gr_PolyFillClearInverseMask(&w.filler);
        PL_DRAW_FLAGS flags{3, FALSE, FALSE};
        // The first call passes 1 to begin the walk through the layers, and the later ones pass 0
        // to go on from there. The walk ends at the first status other than success, or after 64
        // calls.
        ERRORCODE e = pltr_DrawLayer(&w.wi, &chart.map, nullptr, &w.settings, 1, &flags);
        for (layers = 1; e == PL_SUCCESS && layers < 64; ++layers)
            e = pltr_DrawLayer(&w.wi, &chart.map, nullptr, &w.settings, 0, &flags);
        benchmark::DoNotOptimize(w.image.data());
    }
    // Counts the calls made for the last image, including the one that ended the walk: if the
    // third call does not return success, the figure is 3.
    state.counters["layers"] = layers;
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PresentationChartRender)->Unit(benchmark::kMillisecond);
