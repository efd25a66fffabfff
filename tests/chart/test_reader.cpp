// The chart reader on generated and hand-made chart files: records and the directory chain,
// map headers, zoom and view, metre/pixel conversions, texts and port services.
#include "chart_files.h"
#include "fixtures/nv2_bytes.h"
#include "fixtures/nv2_gen.h"
#include "fixtures/nv2_samples.h"
#include "position/nv.h"
#include "zuriderev/gp2chart.h"
#include <cmath>
#include <cstring>
#include <gtest/gtest.h>

namespace
{
const char* const kPath = "/usr/lorvat/VUVEDAVA/CHARTS/GEN.NV2";

// Chart files live in a store that is emptied before and after each test. Tests go from bytes to
// an open chart id, then to map headers or a text context, and run the record reads on the chart
// task.
class ChartReader : public ::testing::Test
{
  protected:
    void SetUp() override { ChartFiles_vReset(); }
    void TearDown() override { ChartFiles_vReset(); }

    // A failed open is only recorded as a test failure and the id is still returned, so later
    // checks in the same test may fail as a consequence.
    SINT OpenChart(const std::vector<uint8_t>& bytes, const char* path = kPath)
    {
        ChartFiles_vWrite(path, bytes);
        const U32 id = U_CHART_CACHE_u32OpenChartFile(DEVICE_MOVINAND, path, CHART_FILETYPE_NV2);
        EXPECT_NE(id, U_CHART_CACHE_NO_FILE);
        return (SINT)id;
    }
    // Only the chart id is set. The address block stays zero, and the test that needs an
    // enciphered stretch fills it in itself.
    static CHARTCONFIG2 Config(SINT id)
    {
        CHARTCONFIG2 c = {};
        c.iChartId = id;
        return c;
    }
    // Loads the maps of the charts into a directory of n entries.
    static std::vector<MAPHEADER2> LoadMaps(const std::vector<SINT>& ids, ERRORCODE* pStatus, int n = 8)
    {
        std::vector<MAPHEADER2> headers(n);
        // The directory points into the vector's storage, so the vector must keep its size until
        // loading is over; it is cut to the number of loaded maps only afterwards.
        MAPDIRECTORY2 dir = {0, n, headers.data()};
        EXPECT_EQ(ch2_ClearMapDirectory(&dir), CH2_SUCCESS);
        // The call gives 0 when the work ran to its end and 1 when a read unwound out of it. The
        // status left in pStatus is that of the last chart, as each load overwrites it.
        EXPECT_EQ(ChartFiles_nOnChartTask(
                      [&]
                      {
                          for (SINT id : ids)
                          {
                              const CHARTCONFIG2 c = Config(id);
                              *pStatus = ch2_LoadMapDirectory(&c, &dir, nullptr);
                          }
                      }),
                  0);
        headers.resize(dir.iNumOfMaps);
        return headers;
    }
    static MAPCONTEXT2 Context(const MAPHEADER2& h)
    {
        // The context starts with indeterminate contents, so all four parts are cleared first. The
        // header is set last because clearing it afterwards would lose the map again.
        MAPCONTEXT2 m;
        ch2_ClearMapHeader(&m);
        ch2_ClearMapZoom(&m);
        ch2_ClearMapView(&m);
        ch2_ClearChartView(&m);
        ch2_SetMapHeader(&m, &h);
        return m;
    }
    static ERRORCODE Text(const RESOURCECONTEXT2& res, U16 id, std::string* pOut, U16 room = 64)
    {
        char buf[256];
        // The fill makes bytes the reader did not write visible as '#', so a length that is too
        // large shows up in the compared text.
        memset(buf, '#', sizeof buf);
        ERRORCODE st = 0;
        EXPECT_EQ(ChartFiles_nOnChartTask([&] { st = ch2_GetResourceText(id, &res, buf, &room); }), 0);
        // room goes in as the space in bytes and comes back as the text's length. The string is
        // built from that length and not up to a zero byte, since wide texts contain zero bytes.
        pOut->assign(buf, st == CH2_SUCCESS ? room : 0);
        return st;
    }
    // Languages, one selected, its texts indexed.
    static ERRORCODE Resources(SINT id, RESOURCECONTEXT2* pRes, const char* letters, SINT* pCount = nullptr)
    {
        // The steps depend on each other: the languages must be loaded before one can be selected,
        // and the selection decides whose texts are indexed. Each step runs only after success, so
        // the status returned is that of the first step that did not succeed.
        memset(pRes, 0, sizeof *pRes);
        pRes->iChartDeviceId = id;
        ERRORCODE st = 0;
        SINT count = 0;
        EXPECT_EQ(ChartFiles_nOnChartTask(
                      [&]
                      {
                          st = ch2_LoadLanguageDirectory(id, pRes, &count);
                          if (st == CH2_SUCCESS) st = ch2_SetLanguage(letters, pRes);
                          if (st == CH2_SUCCESS) st = ch2_LoadTextResourceTable(pRes);
                      }),
                  0);
        if (pCount) *pCount = count;
        return st;
    }
};
} // namespace

TEST_F(ChartReader, TwoMapsWithTheirScalesAndCorners)
{
    const SINT id = OpenChart(nv2::Build(nv2::TwoMapChart()));
    SINT count = -1;
    ERRORCODE st = 0;
    const CHARTCONFIG2 cfg = Config(id);
    ASSERT_EQ(ChartFiles_nOnChartTask([&] { st = ch2_GetMapDirectoryCount(&cfg, &count); }), 0);
    EXPECT_EQ(st, CH2_SUCCESS);
    EXPECT_EQ(count, 2);

    const std::vector<MAPHEADER2> maps = LoadMaps({id}, &st);
    EXPECT_EQ(st, CH2_SUCCESS);
    ASSERT_EQ(maps.size(), 2u);
    const MAPHEADER2& h = maps[0];
    EXPECT_EQ(h.iChartDeviceId, id);
    EXPECT_EQ(h.iMapId, 0);
    EXPECT_EQ(maps[1].iMapId, 1);
    EXPECT_EQ(h.usMapCode, 7);
    // The header holds the resolution shifted left by 14, so the file's 2048 becomes 33554432
    // pixels.
    EXPECT_EQ(h.slResolutionX, 2048 << 14);
    EXPECT_EQ(h.slResolutionY, 1024 << 14);
    // Zoom 15 is where 512 screen pixels span the whole height, as 512 << 15 equals 1024 << 14.
    EXPECT_EQ(h.iMaxScale, 15);
    EXPECT_EQ(maps[1].iMaxScale, 17);
    EXPECT_EQ(h.sEnvLim.iMaxScale, 6);
    EXPECT_EQ(h.sEnvLim.iMaxOvz, 14);
    EXPECT_GT(h.fMaxField, 0.0);
    // The field halves with each zoom step down, and fifteen halvings from zoom 15 divide it by
    // 2^15 = 32768.
    EXPECT_NEAR(h.fMinField, h.fMaxField / 32768.0, 1e-5); // the field at zoom 0
    EXPECT_EQ(h.fMaxField, (double)(float)h.fMaxField);

    const MAPCONTEXT2 m = Context(h);
    POINT px;
    // Pixel (0, 0) is the south-west corner and y grows to the north. The map spans 200000 metres
    // each way, and its far corner still counts as inside.
    EXPECT_EQ(ch2_MeterToPixel(&m, {-100000, 6000000}, &px), CH2_SUCCESS);
    EXPECT_EQ(px.x, 0);
    EXPECT_EQ(px.y, 0);
    EXPECT_EQ(ch2_MeterToPixel(&m, {100000, 6200000}, &px), CH2_SUCCESS);
    EXPECT_EQ(px.x, h.slResolutionX);
    EXPECT_EQ(px.y, h.slResolutionY);
    // A point off the map is converted by the same scale and not clamped, so a caller that accepts
    // the warning can still use the pixel.
    EXPECT_EQ(ch2_MeterToPixel(&m, {100001, 6100000}, &px), CH2_WARN_OUTSIDE_MAP);
    EXPECT_EQ(px.x, h.slResolutionX + 168); // 1 m is 167.77 pixels
    EXPECT_EQ(ch2_MeterToPixel(&m, {0, 5999999}, &px), CH2_WARN_OUTSIDE_MAP);
    EXPECT_EQ(px.y, -84); // -83.89 rounds away from zero
    // Coordinates beyond the range of the whole projection are errors, unlike points that merely
    // miss this map.
    EXPECT_EQ(ch2_MeterToPixel(&m, {0, 15433199}, &px), CH2_ERR_NORTHING);
    EXPECT_EQ(ch2_MeterToPixel(&m, {20038301, 0}, &px), CH2_ERR_EASTING);
    POINT back;
    // Half the width lies midway between -100000 and 100000, so 0. A quarter of 200000 metres
    // above 6000000 gives 6050000.
    EXPECT_EQ(ch2_PixelToMeter(&m, {h.slResolutionX / 2, h.slResolutionY / 4}, &back), CH2_SUCCESS);
    EXPECT_EQ(back.x, 0);
    EXPECT_EQ(back.y, 6050000);
}

TEST_F(ChartReader, ZoomAtAndAboveTheLargestScale)
{
    const SINT id = OpenChart(nv2::Build(nv2::TwoMapChart()));
    ERRORCODE st = 0;
    const std::vector<MAPHEADER2> maps = LoadMaps({id}, &st);
    MAPCONTEXT2 m = Context(maps[0]);
    struct CASE
    {
        // From the map's largest scale on, the drawing size becomes a square of 512 and the
        // scaling stays at 15. Below it the screen size is kept and shifted by the zoom. A
        // negative zoom shifts the other way, so 800 by 480 at -1 gives 400 by 240.
        SINT z;
        ERRORCODE st;
        SINT scaling, sizeX, sizeY;
    } const cases[] = {
        {15, CH2_SUCCESS, 15, 512 << 15, 512 << 15},
        {16, CH2_WARN_ZOOM_LIMIT, 15, 512 << 15, 512 << 15},
        {14, CH2_SUCCESS, 14, 800 << 14, 480 << 14},
        {-1, CH2_WARN_NEGATIVE_ZOOM, -1, 400, 240},
    };
    for (const CASE& k : cases)
    {
        EXPECT_EQ(ch2_CalcMapZoom(&m, k.z, 800, 480), k.st) << k.z;
        EXPECT_EQ(m.sMapZoom.iScaling, k.scaling) << k.z;
        EXPECT_EQ(m.sMapZoom.slGCSizeX, k.sizeX) << k.z;
        EXPECT_EQ(m.sMapZoom.slGCSizeY, k.sizeY) << k.z;
    }
    EXPECT_EQ(m.sMapZoom.slMsize, 256 << 14);
    // Metres per pixel at full resolution, 200000 over 2048 << 14, kept with float precision. The
    // value does not follow the zoom, which is -1 after the last case.
    EXPECT_EQ(m.sMapZoom.fMmPixX, (double)(float)(200000.0 / (2048 << 14)));

    // A view in the middle of the map at zoom 12, then its chart view.
    ASSERT_EQ(ch2_CalcMapZoom(&m, 12, 512, 512), CH2_SUCCESS);
    BOOLEAN centred = FALSE;
    const POINT centre = {maps[0].slResolutionX / 2, maps[0].slResolutionY / 2};
    // The map view is built on the zoom just calculated, so the order matters. The origin lies
    // half of the 512 pixel screen, shifted by 12, from the centre, and the border of 10 moves the
    // lower left corner inwards by 10 << 12.
    EXPECT_EQ(ch2_CalcMapView(&m, centre, 10, &centred), CH2_SUCCESS);
    EXPECT_TRUE(centred);
    EXPECT_EQ(m.sMapView.sPointScreenOrg.x, centre.x - (256 << 12));
    EXPECT_EQ(m.sMapView.sPointLeftBottom.x, m.sMapView.sPointScreenOrg.x + (10 << 12));
    EXPECT_GT(m.sMapView.fRange, 0.0);
    // The chart view counts in the file's own units, 14 shifts coarser than absolute pixels. Zoom
    // 12 therefore becomes scaling -2, and a 512 pixel side covers 512 >> 2 = 128 units.
    EXPECT_EQ(ch2_CalcChartView(&m), CH2_SUCCESS);
    EXPECT_EQ(m.sChartView.iScaling, -2);
    EXPECT_EQ(m.sChartView.ulViewSizeX, 512u >> 2);
    EXPECT_EQ(m.sChartView.ulViewOrigX, (U32)(m.sMapView.sPointScreenOrg.x >> 14));
    // Off the map's corner the view is clamped and says so.
    EXPECT_EQ(ch2_CalcMapView(&m, {maps[0].slResolutionX + 5, 0}, 0, &centred), CH2_WARN_OUTSIDE_MAP);
    EXPECT_FALSE(centred);
    // Centring on y = 0 would put the origin at -(256 << 12); the clamp holds it at the map's
    // lower edge.
    EXPECT_EQ(m.sMapView.sPointScreenOrg.y, 0);
    POINT view = {3, 4}, abs, rel;
    // A view pixel is scaled by the zoom of 12 and moved by the screen origin, and
    // ch2_RelativePixels undoes both. The trip is exact because the absolute offset is a multiple
    // of 1 << 12.
    ch2_AbsolutePixels(&m, view, &abs);
    EXPECT_EQ(abs.x, (3 << 12) + m.sMapView.sPointScreenOrg.x);
    ch2_RelativePixels(&m, abs, &rel);
    EXPECT_EQ(rel.x, 3);
    EXPECT_EQ(rel.y, 4);
}

TEST_F(ChartReader, HeadersBeyondTheLimitsOrWithoutResolution)
{
    nv2::Chart c;
    nv2::Map wide = nv2::HarbourMap();
    wide.top = 15433200; // beyond the header limit
    nv2::Map huge = nv2::HarbourMap();
    huge.resolutionY = 1u << 17; // 2^31 once shifted: no longer a resolution
    nv2::Map flat = nv2::HarbourMap();
    flat.resolutionX = 0;
    c.maps = {wide, huge, flat};
    const SINT id = OpenChart(nv2::Build(c));
    ERRORCODE st = 0;
    const std::vector<MAPHEADER2> maps = LoadMaps({id}, &st);
    ASSERT_EQ(maps.size(), 3u);
    // A map with unusable limits or resolution keeps its place in the directory, so the map count
    // and ids do not shift. It gets maximum scale 0 and fixed field limits instead of calculated
    // ones.
    for (const MAPHEADER2& h : maps)
    {
        EXPECT_EQ(h.iMaxScale, 0);
        EXPECT_EQ(h.fMaxField, 6.0);
        EXPECT_EQ(h.fMinField, -14.0);
    }
    // Only the side that does not fit is set to 0; the good one keeps its value.
    EXPECT_EQ(maps[1].slResolutionY, 0);
    EXPECT_EQ(maps[1].slResolutionX, 2048 << 14);
    MAPCONTEXT2 m = Context(maps[1]);
    EXPECT_EQ(ch2_CalcMapZoom(&m, 10, 0, 0), CH2_ERR_NO_RESOLUTION);
    // No conversion divides by a missing resolution or a map of no extent.
    POINT p = {1, 1};
    // The error also overwrites the result, so the preset of (1, 1) does not survive.
    EXPECT_EQ(ch2_PixelToMeter(&m, {10, 10}, &p), CH2_ERR_NO_RESOLUTION);
    EXPECT_EQ(p.x, 0);
    // With top equal to bottom the height in metres is zero, and that height is the divisor when
    // metres become pixels.
    MAPHEADER2 empty = maps[0];
    empty.slTopInMercatorMeters = empty.slBottomInMercatorMeters;
    m = Context(empty);
    EXPECT_EQ(ch2_MeterToPixel(&m, {0, empty.slBottomInMercatorMeters}, &p), CH2_ERR_NO_RESOLUTION);
    // The largest resolution that still fits.
    c.maps = {nv2::HarbourMap()};
    c.maps[0].resolutionY = (1u << 17) - 1;
    // Emptying the store lets the new chart take the same path as the first one; the earlier id is
    // not used after this.
    ChartFiles_vReset();
    const SINT id2 = OpenChart(nv2::Build(c));
    const std::vector<MAPHEADER2> big = LoadMaps({id2}, &st);
    // (2^17 - 1) << 14 is 2147467264, just below 2^31. Zoom 22 would need a height of 512 << 22 =
    // 2^31, so the largest scale is 21.
    EXPECT_EQ(big[0].slResolutionY, (S32)(((1u << 17) - 1) << 14));
    EXPECT_EQ(big[0].iMaxScale, 21);
}

TEST_F(ChartReader, MapsAcrossTheDateLineConvertContinuously)
{
    MAPHEADER2 h = {};
    // The header is filled by hand, without a chart file. From 20000000 to the date line at
    // 20038300 are 38300 metres, and 61700 more lead to -19976600. With a resolution of 100000 one
    // pixel is one metre.
    h.slLeftInMercatorMeters = 20000000;
    h.slRightInMercatorMeters = -19976600; // 100 000 m wide across 180 degrees
    h.slBottomInMercatorMeters = 0;
    h.slTopInMercatorMeters = 100000;
    h.slResolutionX = 100000;
    h.slResolutionY = 100000;
    const MAPCONTEXT2 m = Context(h);
    POINT px, back;
    for (S32 x : {20000000, 20038300, -20038300, -19976600})
    {
        EXPECT_EQ(ch2_MeterToPixel(&m, {x, 50000}, &px), CH2_SUCCESS) << x;
        // The unwrapped easting rises steadily across the date line, so 20038300 and -20038300
        // both give pixel 38300.
        EXPECT_EQ(px.x, nv_AllAround(x) - 20000000) << x;
        EXPECT_EQ(ch2_PixelToMeter(&m, px, &back), CH2_SUCCESS);
        // Both sides are unwrapped before comparing, because the date line itself may come back
        // with either sign.
        EXPECT_EQ(nv_AllAround(back.x), nv_AllAround(x));
        EXPECT_LE(std::abs(back.x), 20038300);
    }
    // The values step over the date line at 38300 and past the map's east edge at 100000. The
    // status is dropped, as only the range of the easting counts here.
    for (S32 p : {0, 38299, 38300, 38301, 100000, 150000})
    {
        (void)ch2_PixelToMeter(&m, {p, 0}, &back);
        EXPECT_LE(std::abs(back.x), 20038300) << p;
    }
}

TEST_F(ChartReader, TwoChartsAppendToOneDirectoryAndAFullOneWarns)
{
    const SINT a = OpenChart(nv2::Build(nv2::TwoMapChart()));
    nv2::Chart one;
    one.maps = {nv2::CoastMap()};
    const SINT b = OpenChart(nv2::Build(one), "/usr/lorvat/VUVEDAVA/CHARTS/ONE.NV2");
    ERRORCODE st = 0;
    std::vector<MAPHEADER2> maps = LoadMaps({a, b}, &st);
    ASSERT_EQ(maps.size(), 3u);
    EXPECT_EQ(maps[2].iChartDeviceId, b);
    // Map ids start again at 0 in each chart, so a directory entry is identified by chart id and
    // map id together.
    EXPECT_EQ(maps[2].iMapId, 0);
    EXPECT_EQ(maps[2].usMapCode, 8);
    // The first chart already fills both places. The warning comes from the second load, and the
    // two entries stay.
    maps = LoadMaps({a, b}, &st, 2);
    EXPECT_EQ(maps.size(), 2u);
    EXPECT_EQ(st, CH2_WARN_DIRECTORY_FULL);
}

TEST_F(ChartReader, ChainsFromTheTextsExamples)
{
    const SINT id = OpenChart(std::vector<uint8_t>(std::begin(kNv2HandMade), std::end(kNv2HandMade)));
    RECORDCONTEXT2 rec;
    SINT type = -1, found4 = -1, found5 = -1;
    ASSERT_EQ(ChartFiles_nOnChartTask(
                  [&]
                  {
                      SetRecordContext(&rec, id, 0x20);
                      type = GetRecordTypeAndLength(&rec);
                  }),
              0);
    EXPECT_EQ(type, 5);
    // The low six bits of 0x80C5 are the type, 5. The head takes six bytes, two for this code and
    // four for the length, so the body starts at 0x20 + 6 = 0x26 and the next record at 0x26 + 7 =
    // 0x2D.
    EXPECT_EQ(rec.usRecordType, 0x80C5);
    EXPECT_EQ(rec.ucNoOfBytesForLengthsWithinRecord, 4);
    EXPECT_EQ(rec.ulRecordLength, 7u);
    EXPECT_EQ(rec.ulRecordAddress, 0x26u);
    EXPECT_EQ(rec.ulNextRecordAddress, 0x2Du);
    EXPECT_TRUE(IsRecordValid(&rec));
    ASSERT_EQ(ChartFiles_nOnChartTask(
                  [&]
                  {
                      SetRecordContext(&rec, id, 0);
                      found4 = FindRecord(&rec, 4); // only a deleted one, then the end link
                      // A search moves the context along the chain, so it is set back to the start
                      // before the second one. FindRecord gives the type it found, or 0 at the end
                      // of the chain, and on a hit leaves the read position at the body.
                      SetRecordContext(&rec, id, 0);
                      found5 = FindRecord(&rec, 5);
                  }),
              0);
    EXPECT_EQ(found4, 0);
    EXPECT_EQ(found5, 5);
    EXPECT_EQ(rec.sChartContext.Address, 0x26u);
    SINT count = -1;
    ERRORCODE st = 0;
    const CHARTCONFIG2 cfg = Config(id);
    ASSERT_EQ(ChartFiles_nOnChartTask([&] { st = ch2_GetMapDirectoryCount(&cfg, &count); }), 0);
    // This chart has no map directory, which is an error for the map count but does not keep its
    // texts from loading.
    EXPECT_EQ(st, CH2_ERR_NO_MAP_DIRECTORY);
    RESOURCECONTEXT2 res;
    EXPECT_EQ(Resources(id, &res, "EN"), CH2_SUCCESS);
    std::string text;
    EXPECT_EQ(Text(res, 16, &text), CH2_SUCCESS);
    EXPECT_EQ(text, "hi");
    // A record of length 0 ends at once; the next record head is read behind a partly read body.
    ChartFiles_vReset();
    const SINT z = OpenChart({0x01, 0x80, 0x00, 0x02, 0x80, 0x02, 0xAA, 0xBB, 0x03, 0x80, 0x00});
    ASSERT_EQ(ChartFiles_nOnChartTask(
                  [&]
                  {
                      SetRecordContext(&rec, z, 0);
                      GetRecordTypeAndLength(&rec);
                      EXPECT_TRUE(IsEndOfRecord(&rec));
                      EXPECT_EQ(GetNextRecordTypeAndLength(&rec), 2);
                      (void)ch2_ReadByte(&rec.sChartContext);
                      EXPECT_TRUE(NotEndOfRecord(&rec));
                      // The next head is worked out from the record's address and length and not
                      // from the read position, so a caller may leave a body half read.
                      EXPECT_EQ(GetNextRecordTypeAndLength(&rec), 3);
                  }),
              0);
}

TEST_F(ChartReader, DeletedDirectoryPassedOverAndNoMarkNoChart)
{
    nv2::Chart c = nv2::TwoMapChart();
    // The walk has to skip the deleted directory and go on to the valid one, which gives the same
    // two maps.
    c.deletedMapDirectory = true;
    const SINT id = OpenChart(nv2::Build(c));
    ERRORCODE st = 0;
    EXPECT_EQ(LoadMaps({id}, &st).size(), 2u);
    EXPECT_EQ(st, CH2_SUCCESS);

    // Without the mark the maps, the texts and the port services each report an absent chart as a
    // plain warning. The task call still returns 0, so this is no unwind.
    c.mark = false;
    ChartFiles_vReset();
    const SINT bare = OpenChart(nv2::Build(c));
    EXPECT_EQ(LoadMaps({bare}, &st).size(), 0u);
    EXPECT_EQ(st, CH2_WARN_CHART_NOT_PRESENT);
    RESOURCECONTEXT2 res;
    EXPECT_EQ(Resources(bare, &res, "EN"), CH2_WARN_CHART_NOT_PRESENT);
    BLUEPAGESCONTEXT2 bp;
    ASSERT_EQ(ChartFiles_nOnChartTask([&] { st = ch2_LoadBluePagesDirectory(bare, &bp); }), 0);
    EXPECT_EQ(st, CH2_WARN_CHART_NOT_PRESENT);
}

TEST_F(ChartReader, TextsWithFallBackToTheFirstLanguage)
{
    const SINT id = OpenChart(nv2::Build(nv2::TwoMapChart()));
    RESOURCECONTEXT2 res;
    SINT count = 0;
    ASSERT_EQ(Resources(id, &res, "DE", &count), CH2_SUCCESS);
    EXPECT_EQ(count, 2);
    EXPECT_EQ(res.sTextResourceTable.iNumOfEntries, 2);
    char letters[2];
    ch2_GetLanguage(letters, &res);
    // The letters are not zero terminated, so the string is built from exactly two of them.
    EXPECT_EQ(std::string(letters, 2), "DE");
    struct CASE
    {
        // Texts are looked up in DE first and then in EN. A text longer than the room is cut to it
        // and still counts as success, while ids 30 and 1000 are in neither language.
        U16 id, room;
        ERRORCODE st;
        const char* text;
    } const cases[] = {
        {10, 64, CH2_SUCCESS, "Hafen"},      {350, 64, CH2_SUCCESS, "Feuer"},
        {300, 64, CH2_SUCCESS, "Pier"},  // inside a DE range, missing there: from EN
        {400, 64, CH2_SUCCESS, "Light"}, // above every DE range: from EN
        {20, 8, CH2_SUCCESS, "abcdefgh"},    {30, 64, CH2_WARN_TEXT_MISSING, ""},
        {5, 64, CH2_WARN_TEXT_RESERVED, ""}, {1000, 64, CH2_WARN_TEXT_MISSING, ""},
    };
    for (const CASE& k : cases)
    {
        std::string text;
        EXPECT_EQ(Text(res, k.id, &text, k.room), k.st) << k.id;
        EXPECT_EQ(text, k.text) << k.id;
    }
    EXPECT_EQ(ch2_SetLanguage("FR", &res), CH2_WARN_NO_LANGUAGE);
    // A selection that fails leaves the earlier one in force. DE is index 1, counted from 0, so
    // with two languages 2 is the first index refused.
    EXPECT_EQ(res.usCurrentlySelectedLanguage, 1);
    res.usCurrentlySelectedLanguage = 2;
    ERRORCODE st = 0;
    ASSERT_EQ(ChartFiles_nOnChartTask([&] { st = ch2_LoadTextResourceTable(&res); }), 0);
    EXPECT_EQ(st, CH2_ERR_LANGUAGE_INDEX);
}

TEST_F(ChartReader, UnicodeTextsKeepWholeUnitsAndTheirLength)
{
    nv2::Chart c;
    nv2::Language ru{"RU", true, {}};
    // The stray byte makes the first text an odd seven bytes long, which no whole number of
    // two-byte units fills.
    ru.records = {{10, 20, {{10, nv2::Wide("abc") + "x"}, {11, nv2::Wide("hello")}}}};
    c.languages = {ru};
    const SINT id = OpenChart(nv2::Build(c));
    RESOURCECONTEXT2 res;
    ASSERT_EQ(Resources(id, &res, "RU"), CH2_SUCCESS);
    std::string text;
    EXPECT_EQ(Text(res, 10, &text, 7), CH2_SUCCESS); // 7 bytes stored, room 7
    EXPECT_EQ(text, nv2::Wide("abc"));               // three units: 6 bytes, length 6
    // Five bytes would hold two units and half of a third, so the cut falls after the second unit,
    // at four bytes.
    EXPECT_EQ(Text(res, 11, &text, 5), CH2_SUCCESS);
    EXPECT_EQ(text, nv2::Wide("he"));
}

TEST_F(ChartReader, TextsPastAnUncutTableAreNotTakenFromTheNextLanguage)
{
    nv2::Chart c;
    nv2::Language en{"EN", false, {{{10, 20, {{10, "ten"}}}}}};
    nv2::Language de{"DE", false, {{{10, 20, {{10, "zehn"}}}}}};
    nv2::Language fr{"FR", false, {{{30, 40, {{30, "trente"}}}}}}; // written right behind DE's
    c.languages = {en, de, fr};
    const SINT id = OpenChart(nv2::Build(c));
    RESOURCECONTEXT2 res;
    ASSERT_EQ(Resources(id, &res, "DE"), CH2_SUCCESS);
    std::string text;
    // Id 30 is neither in DE nor in EN, the fallback. Only a search running on past the end of DE
    // could find it in FR.
    EXPECT_EQ(Text(res, 30, &text), CH2_WARN_TEXT_MISSING);
    EXPECT_EQ(text, "");
}

TEST_F(ChartReader, AtMostTenLanguagesAreKept)
{
    nv2::Chart c;
    for (int i = 0; i < 12; ++i)
        c.languages.push_back({std::string{'L', (char)('A' + i)}, false, {{{10, 10, {{10, "x"}}}}}});
    const SINT id = OpenChart(nv2::Build(c));
    RESOURCECONTEXT2 res;
    SINT count = 0;
    // The names run from LA to LL, so LJ is the tenth and last one kept. The surplus languages are
    // dropped without a warning, and LK cannot be selected.
    EXPECT_EQ(Resources(id, &res, "LJ", &count), CH2_SUCCESS);
    EXPECT_EQ(count, 10);
    EXPECT_EQ(res.sLanguageDirectory.iNumOfLanguages, 10);
    EXPECT_EQ(ch2_SetLanguage("LK", &res), CH2_WARN_NO_LANGUAGE);
}

TEST_F(ChartReader, PortServicesDirectory)
{
    const SINT id = OpenChart(nv2::Build(nv2::TwoMapChart()));
    BLUEPAGESCONTEXT2 bp;
    std::vector<ERRORCODE> st;
    std::vector<U32> addr;
    ASSERT_EQ(ChartFiles_nOnChartTask(
                  [&]
                  {
                      st.push_back(ch2_LoadBluePagesDirectory(id, &bp));
                      for (int i = 0; i < 5; ++i)
                      {
                          U32 a = 0;
                          // The last argument restarts the list. Calls 0 to 2 deliver the three
                          // addresses, call 3 meets the end, and call 4 begins again.
                          st.push_back(ch2_GetBluePagesAddress(&bp, &a, i == 0 || i == 4));
                          addr.push_back(a);
                      }
                  }),
              0);
    EXPECT_EQ(st, (std::vector<ERRORCODE>{CH2_SUCCESS, CH2_SUCCESS, CH2_SUCCESS, CH2_SUCCESS,
                                          CH2_WARN_PORT_SERVICES_END, CH2_SUCCESS}));
    EXPECT_EQ(addr[0], 0x100u);
    EXPECT_EQ(addr[2], 0x300u);
    EXPECT_EQ(addr[4], 0x100u); // first = 1 starts over

    nv2::Chart none;
    none.maps = {nv2::CoastMap()};
    const SINT id2 = OpenChart(nv2::Build(none), "/usr/lorvat/VUVEDAVA/CHARTS/NONE.NV2");
    ERRORCODE s1 = 0, s2 = 0;
    U32 a = 0;
    ASSERT_EQ(ChartFiles_nOnChartTask(
                  [&]
                  {
                      // A failed load sets the chart id of the context to -1, and the following
                      // request gives the same warning instead of an address.
                      s1 = ch2_LoadBluePagesDirectory(id2, &bp);
                      s2 = ch2_GetBluePagesAddress(&bp, &a, 1);
                  }),
              0);
    EXPECT_EQ(s1, CH2_WARN_NO_PORT_SERVICES);
    EXPECT_EQ(s2, CH2_WARN_NO_PORT_SERVICES);
    EXPECT_EQ(bp.iChartId, -1);
}

// Reads that cannot end, or that fall off the file, unwind to the arm point with the cache
// lock free.
TEST_F(ChartReader, MalformedChainsAndShortFilesUnwind)
{
    nv2::Writer loop;
    loop.head(0x8050, 4);
    loop.u32(0x081273AB);
    // The first record fills bytes 0 to 7, so this link record stands at address 8, which is also
    // the value it holds.
    loop.head(0x8080, 4); // a link back to itself
    loop.u32(8);
    const SINT a = OpenChart(loop.out);
    ERRORCODE st = 0;
    const CHARTCONFIG2 cfg = Config(a);
    SINT count = 0;
    // The result 1 means that the task unwound. The work was left midway, so status and count are
    // not looked at.
    EXPECT_EQ(ChartFiles_nOnChartTask([&] { st = ch2_GetMapDirectoryCount(&cfg, &count); }), 1);

    // A text record whose length wraps the address around to itself.
    nv2::Chart c;
    c.languages = {{"EN", false, {}}};
    std::vector<uint8_t> bytes = nv2::Build(c);
    const size_t texts = bytes.size() - 10; // the language's end record
    bytes.resize(texts);
    nv2::Writer w;
    w.out = bytes;
    // The body starts six bytes after the head's address A, and A + 6 + 0xFFFFFFFA wraps in 32
    // bits to A again.
    w.head(0x80B0, (uint32_t)(0u - 6u)); // type 48, 4-byte length: next record = this one
    const SINT b = OpenChart(w.out, "/usr/lorvat/VUVEDAVA/CHARTS/WRAP.NV2");
    RESOURCECONTEXT2 res = {};
    // The calls are made directly, since Resources() expects the task to run to its end. The
    // zeroed context leaves language 0, EN, selected.
    res.iChartDeviceId = b;
    EXPECT_EQ(ChartFiles_nOnChartTask(
                  [&]
                  {
                      ch2_LoadLanguageDirectory(b, &res, &count);
                      ch2_LoadTextResourceTable(&res);
                  }),
              1);

    // The map directory names a header beyond the end of the file.
    std::vector<uint8_t> cut = nv2::Build(nv2::TwoMapChart());
    // Forty bytes keep the start of the chart but cut off the map header, so the failing read
    // comes from following an address and not from opening the file.
    cut.resize(40);
    const SINT d = OpenChart(cut, "/usr/lorvat/VUVEDAVA/CHARTS/CUT.NV2");
    std::vector<MAPHEADER2> headers(4);
    MAPDIRECTORY2 dir = {0, 4, headers.data()};
    CHARTCONFIG2 cut2 = Config(d);
    EXPECT_EQ(ChartFiles_nOnChartTask([&] { st = ch2_LoadMapDirectory(&cut2, &dir, nullptr); }), 1);
    // A map header inside the enciphered stretch is not read.
    ChartFiles_vReset();
    const SINT e = OpenChart(nv2::Build(nv2::TwoMapChart()), "/usr/lorvat/VUVEDAVA/CHARTS/ENC.NV2");
    CHARTCONFIG2 enc = Config(e);
    // The file itself is whole here; only the address block from 40 to 0xFFFF makes the load stop
    // at the header.
    enc.sAddressBlock = {40, 0xFFFF};
    dir.iNumOfMaps = 0;
    EXPECT_EQ(ChartFiles_nOnChartTask([&] { st = ch2_LoadMapDirectory(&enc, &dir, nullptr); }), 1);
    // An unwind leaves the reader without its normal returns, so a lock still held would show
    // here.
    EXPECT_TRUE(ChartFiles_bCacheLockFree());
}

// More text records than the index holds: the rest, from the first record left out on, is
// searched in turn.
TEST_F(ChartReader, TextsBeyondTheFullIndexAreFoundByWalking)
{
    nv2::Chart c;
    nv2::Language en{"EN", false, {}};
    // Each record covers a single id, so the index fills up by records, and two of them are left
    // without a place.
    for (U16 i = 0; i < CH2_MAX_TEXT_RECORDS + 2; ++i)
        en.records.push_back({(U16)(10 + i), (U16)(10 + i), {{(U16)(10 + i), std::to_string(10 + i)}}});
    c.languages = {en};
    const SINT id = OpenChart(nv2::Build(c));
    RESOURCECONTEXT2 res;
    EXPECT_EQ(Resources(id, &res, "EN"), CH2_WARN_TEXT_TABLE_FULL);
    EXPECT_EQ(res.sTextResourceTable.iNumOfEntries, CH2_MAX_TEXT_RECORDS);
    std::string text;
    // With 5000 places, 5009 is the last id in the index. 5010 and 5011 are the two left out, and
    // 5012 was not written at all.
    for (U16 n : {10, 5009, 5010, 5011})
    {
        EXPECT_EQ(Text(res, n, &text), CH2_SUCCESS) << n;
        EXPECT_EQ(text, std::to_string(n));
    }
    EXPECT_EQ(Text(res, 5012, &text), CH2_WARN_TEXT_MISSING);
}

TEST_F(ChartReader, ReservedIdsGiveAnEmptyText)
{
    const SINT id = OpenChart(nv2::Build(nv2::TwoMapChart()));
    RESOURCECONTEXT2 res;
    ASSERT_EQ(Resources(id, &res, "EN"), CH2_SUCCESS);
    for (U16 n : {0, 5, 8})
    {
        char out[4] = {'#', '#', '#', '#'};
        U16 room = 4;
        ERRORCODE st = 0;
        ASSERT_EQ(ChartFiles_nOnChartTask([&] { st = ch2_GetResourceText(n, &res, out, &room); }), 0);
        EXPECT_EQ(st, CH2_WARN_TEXT_RESERVED);
        // A reserved id writes the terminator and nothing more, so the second byte is still '#',
        // and the length comes back as 0.
        EXPECT_EQ(out[0], '\0');
        EXPECT_EQ(out[1], '#');
        EXPECT_EQ(room, 0);
    }
}

TEST_F(ChartReader, APortServicesDirectoryEndsAtItsLastWholeAddress)
{
    nv2::Writer w;
    w.head(0x8050, 4);
    w.u32(0x081273AB);
    w.head(0x8046, 6); // type 6, two-byte length 6: one address and two stray bytes
    w.u32(0x1234);
    w.u16(0xBEEF);
    w.endRecord();
    const SINT id = OpenChart(w.out);
    BLUEPAGESCONTEXT2 bp;
    std::vector<ERRORCODE> st;
    ASSERT_EQ(ChartFiles_nOnChartTask(
                  [&]
                  {
                      st.push_back(ch2_LoadBluePagesDirectory(id, &bp));
                      U32 a = 0;
                      // A second address would need bytes 4 to 7 of a body of six. Asking again
                      // after the end gives the end again.
                      for (int i = 0; i < 3; ++i)
                          st.push_back(ch2_GetBluePagesAddress(&bp, &a, i == 0));
                  }),
              0);
    EXPECT_EQ(st, (std::vector<ERRORCODE>{CH2_SUCCESS, CH2_SUCCESS, CH2_WARN_PORT_SERVICES_END,
                                          CH2_WARN_PORT_SERVICES_END}));
}
