// A generated chart opened through the cache and one of its maps set up as the drawing
// sets it up: zoom, view and chart view on a 512 x 512 surface.
#pragma once
#include "chart_files.h"
#include "fixtures/nv2_gen.h"
#include "zuriderev/gp2chart.h"
#include <gtest/gtest.h>
#include <vector>

// A map of 65 536 x 65 536 m at the equator with one map unit per metre (iMaxScale 21).
inline nv2::Map MetreMap(std::vector<nv2::Layer> layers)
{
    nv2::Map m;
    m.left = 0;
    m.bottom = 0;
    m.right = 65536;
    m.top = 65536;
    m.resolutionX = 65536;
    m.resolutionY = 65536;
    m.layers = std::move(layers);
    return m;
}

class ChartMap : public ::testing::Test
{
  protected:
    void SetUp() override { ChartFiles_vReset(); }
    void TearDown() override { ChartFiles_vReset(); }

    SINT iChart = -1;
    std::vector<MAPHEADER2> headers;
    MAPDIRECTORY2 dir = {};
    MAPCONTEXT2 map = {};

    // Opens the chart and loads its maps; true when that worked.
    bool Open(const nv2::Chart& c) { return OpenBytes(nv2::Build(c)); }
    bool OpenBytes(const std::vector<uint8_t>& bytes)
    {
        const char* path = "/usr/lorvat/VUVEDAVA/CHARTS/FEAT.NV2";
        ChartFiles_vWrite(path, bytes);
        iChart = (SINT)U_CHART_CACHE_u32OpenChartFile(DEVICE_MOVINAND, path, CHART_FILETYPE_NV2);
        if (iChart == (SINT)U_CHART_CACHE_NO_FILE) return false;
        headers.assign(4, MAPHEADER2{});
        dir = {0, 4, headers.data()};
        ch2_ClearMapDirectory(&dir);
        const CHARTCONFIG2 cfg = {iChart, FALSE, 0, {0, 0}};
        ERRORCODE st = 0;
        if (ChartFiles_nOnChartTask([&] { st = ch2_LoadMapDirectory(&cfg, &dir, nullptr); }) != 0)
            return false;
        return st == CH2_SUCCESS && dir.iNumOfMaps > 0;
    }

    // Map i at zoom z, its view's lower left at absolute pixel origin (map units << 14).
    void View(SINT z, POINT origin = {0, 0}, SINT i = 0)
    {
        ch2_ClearMapHeader(&map);
        ch2_ClearMapZoom(&map);
        ch2_ClearMapView(&map);
        ch2_ClearChartView(&map);
        ch2_SetMapHeader(&map, &headers[i]);
        ch2_SetAllLayersOn(&map);
        map.sVideoSize = {512, 512};
        ch2_CalcMapZoom(&map, z, 512, 512);
        const POINT centre = {origin.x + map.sMapZoom.slGCSizeX / 2, origin.y + map.sMapZoom.slGCSizeY / 2};
        BOOLEAN centred = FALSE;
        ch2_CalcMapView(&map, centre, 0, &centred);
        ch2_CalcChartView(&map);
    }

    // Runs fn on the chart task; false when a chart read below it failed.
    template <class F> bool OnTask(F fn) { return ChartFiles_nOnChartTask(fn) == 0; }
};
