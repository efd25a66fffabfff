// What the detailed render lays into an image beside the chart layers: the aerial photos of a
// card's photo index (ten at a time, searched wider and narrower where none fits the view,
// blended by the overlay transparency, damaged indexes and pictures left out) and the
// port-services symbols by level. Photos are JPEG files in the card's TOPDOWN folder.
#include "chart3d/t_chart_3d.h"
#include "fixtures/ap_gen.h"
#include "fixtures/bp_gen.h"
#include "imagery/iit.h"
#include "lsvc/l_mutex.h"
#include "ports/gp_bluep.h"
#include "support.h"
#include "support/image_fixtures.h"
#include <cmath>

namespace
{
const std::string kCharts = "mnt/mmc0/VUVEDAVA/CHARTS/";
const uint8_t kPhotoRgb[3] = {40, 120, 200};

// A flat picture of w x h pixels.
Bytes FlatJpeg(int w, int h)
{
    Bytes rgb((size_t)w * h * 3);
    for (size_t i = 0; i < rgb.size(); ++i)
        rgb[i] = kPhotoRgb[i % 3];
    return Fix_Jpeg(rgb, w, h, 100);
}

// A photo of 80 x 80 m with its lower left at (x, y), meant for levels lower .. upper.
apgen::Photo Photo80(int32_t x, int32_t y, const std::string& name, int32_t lower = 0, int32_t upper = 25)
{
    apgen::Photo p;
    p.x1 = x, p.y1 = y, p.x2 = x + 80, p.y2 = y + 80;
    p.xres = p.yres = 64;
    p.lower = lower, p.upper = upper;
    p.name = name;
    return p;
}

// (alpha x chart + (256 - alpha) x photo) >> 8 in each RGB565 channel.
COLOR Blend(COLOR chart, COLOR photo, U32 a)
{
    auto ch = [&](int shift, U32 mask)
    { return (((chart >> shift) & mask) * a + ((photo >> shift) & mask) * (256 - a)) >> 8; };
    return (COLOR)(ch(11, 0x1F) << 11 | ch(5, 0x3F) << 5 | ch(0, 0x1F));
}

class ChartPhotos : public ChartTaskRun
{
  protected:
    void SetUp() override
    {
        ChartTaskRun::SetUp();
        T_CHART_3D_vInitImageToolkit();
        PutU32("SPCO", 1); // photos on land
        PutU32("SPOT", 60);
        HostFile(kCharts + "ABCD1234.NV2", nv2::Build(LandChart()));
        PutB("CSD0", TRUE);
    }
    // The card's photo index and its pictures (a flat JPEG each, unless given).
    static void Photos(const apgen::File& f, const std::vector<std::string>& pictures)
    {
        HostFile(kCharts + "ABCD1234.AP", apgen::Build(f));
        for (const std::string& p : pictures)
            HostFile(kCharts + "TOPDOWN/" + p, FlatJpeg(64, 64));
    }
    // The decoded colour of a flat picture as the toolkit gives it.
    static COLOR PhotoColour(const std::string& picture)
    {
        static uint16_t px[64 * 64];
        ItlImage img = {(unsigned char*)px, 64, 64, 2, sizeof px};
        const ItlRect r = {0, 0, 64, 64};
        L_MUTEX_Guard lock(RES_IIT);
        EXPECT_EQ(0, iitReadImage(HostPath(kCharts + "TOPDOWN/" + picture).c_str(), &img, &r, &r));
        return px[32 * 64 + 32];
    }
    // The render at the boat (level 12, 1 pixel a metre) placed on a page centred there.
    static void Render(PAGE& page, S32 scale = 12)
    {
        Boat(BOAT_X, BOAT_Y, scale);
        Tick();
        BOOLEAN bComplete = FALSE;
        ASSERT_TRUE(Place(page, {BOAT_X, BOAT_Y}, scale, nullptr, &bComplete));
        EXPECT_TRUE(bComplete);
    }
    // The page pixel of a point (metres east and north of the boat) at 1 pixel a metre.
    static COLOR At(const PAGE& page, S32 dx, S32 dy) { return page.at(400 + dx, 240 + dy); }
};

// Twelve photos over the land west of the boat come in two pages (10 + 2); a land pixel inside
// one is (153 x chart + 103 x photo) >> 8 by channel (transparency 60); land outside them and the
// water east of the coastline stay as they were.
TEST_F(ChartPhotos, TwelvePhotosInViewAreBlendedIntoTheLand)
{
    apgen::File f;
    std::vector<std::string> names;
    std::vector<POINT> centres;
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 4; ++i)
        {
            const int32_t x = BOAT_X - 390 + 95 * i, y = BOAT_Y - 200 + 150 * j;
            names.push_back("P" + std::to_string(names.size()) + ".JPG");
            f.index.push_back(apgen::PhotoEntry(Photo80(x, y, names.back())));
            centres.push_back({x + 40 - BOAT_X, y + 40 - BOAT_Y});
        }
    Photos(f, names);
    RunSystem();
    EXPECT_EQ(1u, StoreFetchU32(FCID("IPEN"))) << "photos on the card";
    PAGE page;
    Render(page);
    EXPECT_TRUE(page.Png("chart_photos_land.png"));
    const COLOR photo = PhotoColour("P0.JPG");
    for (size_t k = 0; k < centres.size(); ++k)
        EXPECT_EQ(Blend(0xFFF5, photo, 153), At(page, centres[k].x, centres[k].y)) << names[k];
    EXPECT_EQ(0xFFF5, At(page, -20, 0)) << "land between the photos";
    EXPECT_EQ(0xFFFF, At(page, 300, 0)) << "water";
}

// A search that finds nothing for the view's range is asked again at R / 2, R x 2, R / 4,
// R x 4, R / 8 and R x 8, then given up; the first range that finds a photo ends it.
TEST_F(ChartPhotos, ASearchWithoutPhotosIsWidenedAndNarrowedSixTimes)
{
    Photos({}, {});
    RunSystem();
    PAGE first;
    Render(first);
    const CHART_IMAGE* pImage = Cached({BOAT_X, BOAT_Y}, 12);
    ASSERT_NE(nullptr, pImage);
    const int base = (int)std::floor(std::log(pImage->MapContext.sMapView.fRange) * 1.4426950420544162 + 3.5);
    struct CASE
    {
        int steps; // the photo's level is the view's plus this (the range x 2^steps)
        bool bFound;
    } cases[] = {{0, true},  {-1, true}, {1, true},   {-2, true}, {2, true},
                 {-3, true}, {3, true},  {-4, false}, {4, false}};
    for (const CASE& c : cases)
    {
        SCOPED_TRACE(c.steps);
        apgen::File f;
        f.index = {
            apgen::PhotoEntry(Photo80(BOAT_X - 300, BOAT_Y, "ONE.JPG", base + c.steps, base + c.steps))};
        Photos(f, {"ONE.JPG"});
        T_CHART_vReloadCharts(0);
        ChartMail();
        PAGE page;
        Render(page);
        EXPECT_EQ(c.bFound, At(page, -260, 40) != 0xFFF5);
    }
    // Both R / 2 and R x 2 would find one: only the first range's photo is drawn.
    apgen::File f;
    f.index = {apgen::PhotoEntry(Photo80(BOAT_X - 300, BOAT_Y, "HALF.JPG", base - 1, base - 1)),
               apgen::PhotoEntry(Photo80(BOAT_X - 150, BOAT_Y, "TWICE.JPG", base + 1, base + 1))};
    Photos(f, {"HALF.JPG", "TWICE.JPG"});
    T_CHART_vReloadCharts(0);
    ChartMail();
    PAGE page;
    Render(page);
    EXPECT_NE(0xFFF5, At(page, -260, 40));
    EXPECT_EQ(0xFFF5, At(page, -110, 40));
}

// Left out, each with its log line, the rest of the image drawn: a photo of no area, a picture
// that does not decode, the photos after a damaged record, every photo of an index whose read
// fails.
TEST_F(ChartPhotos, PhotosThatCannotBeDrawnAreLeftOut)
{
    apgen::Photo flat = Photo80(BOAT_X - 400, BOAT_Y, "FLAT.JPG");
    flat.x2 = flat.x1; // no width
    apgen::File f;
    f.index = {apgen::PhotoEntry(flat), apgen::PhotoEntry(Photo80(BOAT_X - 300, BOAT_Y, "GOOD.JPG")),
               apgen::PhotoEntry(Photo80(BOAT_X - 200, BOAT_Y, "BAD.JPG")), apgen::Raw({0x05, 0x80, 0x00}),
               apgen::PhotoEntry(Photo80(BOAT_X - 100, BOAT_Y, "AFTER.JPG"))};
    Photos(f, {"FLAT.JPG", "GOOD.JPG", "AFTER.JPG"});
    HostFile(kCharts + "TOPDOWN/BAD.JPG", {0xFF, 0xD8, 0x00, 0x01, 0x02});
    RunSystem();
    PAGE page;
    const std::string log = Logged([&] { Render(page); });
    EXPECT_NE(std::string::npos, log.find("FLAT.JPG covers no area: skipped")) << log;
    EXPECT_NE(std::string::npos, log.find("BAD.JPG does not decode")) << log;
    EXPECT_NE(std::string::npos, log.find("the photo index is damaged (0x40001)")) << log;
    EXPECT_NE(0xFFF5, At(page, -260, 40)) << "GOOD.JPG";
    EXPECT_EQ(0xFFF5, At(page, -160, 40)) << "BAD.JPG";
    EXPECT_EQ(0xFFF5, At(page, -60, 40)) << "AFTER.JPG, behind the damaged record";

    // The index gone from under the chart task after the set-up: its read fails under the photo
    // layer.
    for (SINT id = 0; id < 2; ++id)
        if (U_CHART_CACHE_eGetChartFileType(id) == CHART_FILETYPE_AP) U_CHART_CACHE_vCloseChartFile((U32)id);
    chart_task::s_state.s_stateMain.bInvalidateSavedBitmap = TRUE;
    OnChart([] { chart_task::prvResetImageCache(); });
    PAGE cut;
    const std::string cutLog = Logged([&] { Render(cut); });
    EXPECT_NE(std::string::npos, cutLog.find("a read of the photo index failed")) << cutLog;
    EXPECT_EQ(0xFFF5, At(cut, -260, 40)) << "the chart without photos";
}

// A turned view: the photos are decoded into the square buffer and turned with the image.
TEST_F(ChartPhotos, PhotosOfATurnedViewTurnWithIt)
{
    apgen::File f;
    f.index = {apgen::PhotoEntry(Photo80(BOAT_X - 200, BOAT_Y - 40, "ONE.JPG"))};
    Photos(f, {"ONE.JPG"});
    RunSystem();
    Boat(BOAT_X, BOAT_Y, 12);
    PutU32("SCOR", 1);
    PutF("IHDG", 90.0f, 7); // head-up, heading east: west is down on the screen
    ChartMail();
    Tick();
    PAGE page;
    WINDOW_SPECIFICATION s{};
    s.currentLayer = CHART_VIEW_PRIORITY;
    s.activeWindow = s.drawWindowType = SPLIT_FULL_WINDOW;
    s.drawWindow = {0, 479, 799, 0};
    RunAsTask(VIEWTASK, [&] { T_CHART_vDrawChartView(page.pBitmap, &s); });
    EXPECT_TRUE(page.Png("chart_photos_turned.png"));
    const COLOR photo = Blend(0xFFF5, PhotoColour("ONE.JPG"), 153);
    EXPECT_EQ(photo, page.at(400, 240 - 160)) << "160 m west of the boat, below it";
    EXPECT_NE(photo, page.at(400 - 160, 240)) << "not where north-up would put it";
}

// Ports below level 16, tide and current stations below 19; nothing at 19. A port-services
// file the chart task can no longer read reports 0x8100.
TEST_F(ChartPhotos, PortServicesSymbolsByLevel)
{
    bpgen::Data d;
    d.languages = {{1, "English", {"Water"}}};
    d.modes = {{1, 4, {{1, {0, 0}}}}};
    d.groups = {{1, 1, 0}};
    d.items = {{1, 1, 1}};
    bpgen::Site port, tide, current;
    port.name = "Harbour", port.x = BOAT_X - 1500, port.y = BOAT_Y, port.kind = bpgen::K_PORT;
    tide.name = "Tide", tide.x = BOAT_X, tide.y = BOAT_Y + 1500, tide.kind = bpgen::K_TIDE;
    current.name = "Stream", current.x = BOAT_X + 1500, current.y = BOAT_Y - 1500,
    current.kind = bpgen::K_CURRENT;
    d.sites = {port, tide, current};
    HostFile(kCharts + "ABCD1234.BP2", bpgen::Build(d));
    RunSystem();
    const COLOR letter = gCOLOR_pcolColorTable[COLOR_CHART_KIT_INDEX + 12];
    struct CASE
    {
        S32 level;
        bool bPort, bStations;
    } cases[] = {{15, true, true}, {16, false, true}, {18, false, true}, {19, false, false}};
    for (const CASE& c : cases)
    {
        SCOPED_TRACE(c.level);
        PAGE page;
        Render(page, c.level);
        const CHART_IMAGE* pImage = Cached({BOAT_X, BOAT_Y}, c.level);
        ASSERT_NE(nullptr, pImage);
        if (c.level == 15)
        {
            EXPECT_TRUE(page.Png("chart_port_symbols_15.png"));
        }
        // The letters of the symbols in a 21-pixel box around each site.
        auto symbol = [&](const bpgen::Site& s)
        {
            const S32 x = 400 + (S32)std::lround((double)(s.x - BOAT_X) * pImage->nPixelsPerMMM / 1048576.0);
            const S32 y = 240 + (S32)std::lround((double)(s.y - BOAT_Y) * pImage->nPixelsPerMMM / 1048576.0);
            int n = 0;
            for (S32 j = y - 10; j <= y + 10; ++j)
                for (S32 i = x - 10; i <= x + 10; ++i)
                    n += i >= 0 && i < 800 && j >= 0 && j < 480 && page.at(i, j) == letter;
            return n > 20;
        };
        EXPECT_EQ(c.bPort, symbol(port));
        EXPECT_EQ(c.bStations, symbol(tide));
        EXPECT_EQ(c.bStations, symbol(current));
    }
    // The file closed under the tables: the symbols' read fails and unwinds to their own point.
    SINT bp2 = -1;
    for (SINT id = 0; id < 2; ++id)
        if (U_CHART_CACHE_eGetChartFileType(id) == CHART_FILETYPE_BP2) bp2 = id;
    ASSERT_GE(bp2, 0);
    U_CHART_CACHE_vCloseChartFile((U32)bp2);
    BITMAP* pImage = G_BUFFERS_pCreateBitmap(T_CHART_IMAGE_WIDTH, T_CHART_IMAGE_HEIGHT, nullptr, nullptr);
    NAV_VIEW_INFO nvi{};
    nvi.pBitmap = pImage;
    nvi.nChartScale = 15;
    nvi.nPixelsPerMMM = chart_task::prvNominalPixelsPerMMM(15);
    nvi.ptCenterMM = nvi.ptOffsetCenterMM = {BOAT_X, BOAT_Y};
    nvi.CenterOffset = {512, 384};
    (void)gr_ResetRotationContext(&nvi.RotContext);
    (void)gr_InitGC(&nvi.GrContext, T_CHART_IMAGE_WIDTH, T_CHART_IMAGE_HEIGHT, (VSCREENPTR)pImage->pBuffer);
    ERRORCODE st = 0;
    OnChart([&] { st = T_CHART_eRenderBluePageInfo(&nvi); });
    EXPECT_EQ(T_CHART_ERR_ABORTED, st);
    G_BUFFERS_vFreeBitmap(pImage);
}
} // namespace
