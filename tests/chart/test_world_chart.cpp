// The stand-in internal world chart the build makes (tools/gen/worldchart.h) as the chart kit
// reads it: every map has a field, so a best scale level for the view choice, and every place
// lies well inside one of them. One whole-world map of square pixels has none.
#include "../../tools/gen/worldchart.h"
#include "chart/t_chart_priv.h"
#include "chart_files.h"
#include "position/nv.h"
#include "zuriderev/gp2chart.h"
#include <gtest/gtest.h>
#include <vector>

namespace
{
class WorldChart : public ::testing::Test
{
  protected:
    void SetUp() override { ChartFiles_vReset(); }
    void TearDown() override { ChartFiles_vReset(); }
    std::vector<MAPHEADER2> headers;

    // The chart's map headers as the chart set-up loads them; false when that fails.
    bool Load(const nv2::Chart& c)
    {
        const char* path = "/usr/lorvat/VUVEDAVA/CHARTS/world.nv2";
        ChartFiles_vWrite(path, nv2::Build(c));
        const SINT id = (SINT)U_CHART_CACHE_u32OpenChartFile(DEVICE_MOVINAND, path, CHART_FILETYPE_NV2);
        if (id == (SINT)U_CHART_CACHE_NO_FILE) return false;
        headers.assign(c.maps.size(), MAPHEADER2{});
        MAPDIRECTORY2 dir = {0, (SINT)headers.size(), headers.data()};
        ch2_ClearMapDirectory(&dir);
        const CHARTCONFIG2 cfg = {id, FALSE, 0, {0, 0}};
        ERRORCODE st = 0;
        if (ChartFiles_nOnChartTask([&] { st = ch2_LoadMapDirectory(&cfg, &dir, nullptr); }) != 0)
            return false;
        return st == CH2_SUCCESS && dir.iNumOfMaps == (SINT)c.maps.size();
    }
};

TEST_F(WorldChart, EveryMapHasAScaleAndEveryPlaceLiesWellInsideOne)
{
    ASSERT_TRUE(Load(worldchart::WorldChart()));
    for (const MAPHEADER2& h : headers)
        EXPECT_NE(chart_task::prvBestScale(&h), CHART_BEST_SCALE_NONE) << h.iMapId;
    struct PLACE
    {
        double lat, lon;
        int64_t inside; // metres from every edge of some map
    } places[] = {{0, 0, 1 << 20},        {47.62, -122.44, 1 << 20}, {65.5, -179.9, 1 << 20},
                  {65.5, 179.9, 1 << 20}, {-33.9, 151.2, 1 << 20},   {-77.8, 166.7, 1 << 20},
                  {79.5, 10.0, 0},        {-79.5, -179.99, 0}};
    for (const PLACE& p : places)
    {
        const POSITION pos = {p.lat, p.lon};
        POINT mm;
        ASSERT_TRUE(NV_OK(nv_DegrToMeter(&pos, &mm)));
        int64_t best = -1;
        for (const MAPHEADER2& h : headers)
        {
            int64_t w = (int64_t)mm.x - h.slLeftInMercatorMeters;
            if (w < 0) w += worldchart::WORLD; // a map across the date line
            const int64_t e = (int64_t)h.slRightInMercatorMeters - h.slLeftInMercatorMeters;
            const int64_t width = e < 0 ? e + worldchart::WORLD : e;
            const int64_t in = std::min({w, width - w, (int64_t)mm.y - h.slBottomInMercatorMeters,
                                         (int64_t)h.slTopInMercatorMeters - mm.y});
            best = std::max(best, in);
        }
        EXPECT_GE(best, p.inside) << p.lat << " " << p.lon;
    }
}

// Square pixels on the whole world: the field is measured over the width's span up from the
// bottom edge, past the latitude limit, so the map has no scale and no view takes it.
TEST_F(WorldChart, OneWholeWorldMapOfSquarePixelsHasNoScale)
{
    nv2::Chart c;
    nv2::Map m = worldchart::Square(-worldchart::X_LIMIT, -worldchart::Y_LIMIT);
    m.right = worldchart::X_LIMIT, m.top = worldchart::Y_LIMIT;
    m.resolutionY = (uint32_t)(m.resolutionX * (2.0 * worldchart::Y_LIMIT) / worldchart::WORLD);
    c.maps = {m};
    ASSERT_TRUE(Load(c));
    EXPECT_EQ(chart_task::prvBestScale(&headers[0]), CHART_BEST_SCALE_NONE);
}
} // namespace
