// Chart geometry decoding (every point of a drawn chart passes it) at one map unit a pixel
// and at zoom-out, and a nearest-point search over a layer of a thousand soundings.
#include "chart/u_chart_cache.h"
#include "fixtures/nv2_gen.h"
#include "zuriderev/gp2chart.h"
#include <benchmark/benchmark.h>
#include <cstdlib>
#include <mutex>
#include <string>
#include <unistd.h>

namespace
{
// Builds a small chart file, opens it through the chart cache and times two readers of it.
// prvChart makes the file once and hands out the same id afterwards; prvMap turns that id into a
// map context at a given zoom, outside the timed loops. One benchmark walks the long block to its
// end, the other searches the soundings. The two constants size the chart and also scale the
// reported item counts.
constexpr int BLOCK_POINTS = 4000, SOUNDINGS = 1000;

// The chart: one area of a long block, one layer of soundings; its chart-file id.
SINT prvChart()
{
    static SINT s_id = -1;
    static std::once_flag once;
    std::call_once(once,
                   []
                   {
                       U_CHART_CACHE_vInit();
                       std::vector<uint8_t> codes;
                       for (int i = 0; i < BLOCK_POINTS; ++i)
                           codes.push_back(i % 3 ? 0x11 : 0x1F);
                       codes.push_back(0x00);
                       nv2::Chart c;
                       c.coords = {nv2::Block(100, 100, codes)};
                       nv2::Layer area, points;
                       area.code = 38;
                       area.features = {
                           nv2::Record(24).box(0, 0, 9000, 9000).u8(41).u8(0x0F).attrs({}).ptrs({{0}})};
                       points.code = 140;
                       // The positions repeat after 500 records, so sounding i and sounding i +
                       // 500 share a place. Records 250 and 750 both get 250, 250 (250 * 7 = 1750
                       // and 250 * 13 = 3250, each modulo 500).
                       for (int i = 0; i < SOUNDINGS; ++i)
                           points.features.push_back(nv2::Record(44)
                                                         .u8(136)
                                                         .u8(0x0F)
                                                         .attrs({})
                                                         .u16(0x4005)
                                                         .u32((uint32_t)(i * 7 % 500))
                                                         .u32((uint32_t)(i * 13 % 500)));
                       nv2::Map m;
                       m.right = m.top = 65536;
                       m.resolutionX = m.resolutionY = 65536;
                       m.layers = {area, points};
                       c.maps = {m};
                       char name[] = "/tmp/lorvat-bench-features-XXXXXX";
                       const int fd = mkstemp(name);
                       const std::vector<uint8_t> bytes = nv2::Build(c);
                       // A short write aborts too, as a cut-off chart would give meaningless
                       // times.
                       if (fd < 0 || write(fd, bytes.data(), bytes.size()) != (ssize_t)bytes.size()) abort();
                       close(fd);
                       s_id = (SINT)U_CHART_CACHE_u32OpenChartFile(DEVICE_MOVINAND, name, CHART_FILETYPE_NV2);
                       // Must follow the open: the name goes at once, while the data last as long
                       // as the file is held open.
                       unlink(name);
                   });
    return s_id;
}

MAPCONTEXT2 prvMap(SINT z)
{
    const SINT id = prvChart();
    MAPHEADER2 h = {};
    MAPDIRECTORY2 dir = {0, 1, &h};
    ch2_ClearMapDirectory(&dir);
    const CHARTCONFIG2 cfg = {id, FALSE, 0, {0, 0}};
    ch2_LoadMapDirectory(&cfg, &dir, nullptr);
    MAPCONTEXT2 m;
    // The context starts uninitialised, so its parts are cleared before the calls below fill them.
    ch2_ClearMapHeader(&m);
    ch2_ClearMapZoom(&m);
    ch2_ClearMapView(&m);
    ch2_ClearChartView(&m);
    ch2_SetMapHeader(&m, &h);
    ch2_SetAllLayersOn(&m);
    m.sVideoSize = {512, 512};
    ch2_CalcMapZoom(&m, z, 512, 512);
    BOOLEAN centred;
    // Centres the view at half the map's size at this zoom, which is read from sMapZoom;
    // ch2_CalcMapZoom therefore has to run first.
    ch2_CalcMapView(&m, {m.sMapZoom.slGCSizeX / 2, m.sMapZoom.slGCSizeY / 2}, 0, &centred);
    ch2_CalcChartView(&m);
    return m;
}
} // namespace

static void BM_ChartGeometry(benchmark::State& state)
{
    MAPCONTEXT2 m = prvMap((SINT)state.range(0));
    for (auto _ : state)
    {
        // Zeroed contexts make each pass start again at the first point of the block.
        LAYERCONTEXT2 layer = {};
        FEATURECONTEXT2 f = {};
        VECTORCONTEXT2 v = {};
        MAPDATA2 d;
        ch2_GetLayer(&m, &layer, 1);
        ch2_GetFeature(&m, &layer, &f, 0);
        int points = 0;
        // ch2_GetVector moves the layer state on as it hands out pieces, and the end-of-record
        // state stops the loop. iCount counts single coordinates, two to a point.
        while (layer.usCurrentState != LAYERSTATE_ENDOF_RECORD2)
        {
            ch2_GetVector(&m, &layer, &f, &v, &d);
            points += d.iCount / 2;
        }
        benchmark::DoNotOptimize(points);
    }
    // Counts the points stored in the block, not those handed out, so the rates at both zooms have
    // the same base.
    state.SetItemsProcessed(state.iterations() * BLOCK_POINTS);
}
BENCHMARK(BM_ChartGeometry)->Arg(14)->Arg(17);

static void BM_ChartNearestPoints(benchmark::State& state)
{
    MAPCONTEXT2 m = prvMap(14);
    SEARCHCONTEXT2 s = {};
    s.sCriteria.usVALFLAG = 2;
    // The search position equals that of soundings 250 and 750, so an exact match exists.
    s.sCriteria.lLongitudeCoordinates = 250;
    s.sCriteria.lLatitudeCoordinates = 250;
    for (auto _ : state)
    {
        FEATURECONTEXT2 f;
        benchmark::DoNotOptimize(ch2_FindPoint(&m, 0, &f, &s, 1, 1, 1));
    }
    state.SetItemsProcessed(state.iterations() * SOUNDINGS);
}
BENCHMARK(BM_ChartNearestPoints);
