// The chart-source adapter on generated lake-chart cards: opening and closing the lake chart with
// the zoom nudge, the render into a chart image (placement, colours, row order, the settings the
// engine is given per pane), the path switch and its failure, the scale adjustment, object texts,
// card names and the shop demo's picture.
#include "cards/t_mmc.h"
#include "chart/u_chart_generic_priv.h"
#include "fixtures/kim_gen.h"
#include "graphics/color.h"
#include "graphics/g_bmp.h"
#include "lakechart/chart.h"
#include "lsvc/l_mbox.h"
#include "lsvc/l_sema.h"
#include "nav/u_nav.h"
#include "support.h"
#include "support/services_env.h"
#include "support/task_runner.h"
#include "lsvc/h_memory.h"
#include <atomic>
#include <cmath>
#include <thread>

static const bool s_env = ServicesEnv_bRegister();

namespace
{
using namespace lakecard;

constexpr double LAT = 45.0, LON = -93.0;
constexpr COLOR SOUTH565 = 0xFC01, NORTH565 = 0x1218;
constexpr ERRORCODE OK = 0x80000000u, FAILED = 0x8100;

// Pixels per 2^20 m at which the adapter asks for `metres` per pixel at the lake.
S32 Ppm(double metres)
{
    const POSITION pos = {LAT, LON};
    POINT mm;
    (void)nv_DegrToMeter(&pos, &mm);
    return (S32)std::lround(1024.0 / U_NAV_u16ScalingMMPerKm(mm.y) * 1048576.0 / metres);
}

class LakeAdapter : public LakeCards
{
  protected:
    void SetUp() override
    {
        LakeCards::SetUp();
        TwoSlotAlpha(true);
        (void)Scan(1, 1); // 0: 2D (0AA), 1: BT (1AA), 2: AER (0AB)
    }
    static ClRenderChartParams Last(void)
    {
        ClRenderChartParams p = {};
        EXPECT_TRUE(ClGetLastRender(&p, nullptr, nullptr));
        return p;
    }
    static std::string Path(void)
    {
        char path[9] = {};
        U_CHART_GENERIC_vGetCurrentPathName(path);
        return path;
    }
};

TEST_F(LakeAdapter, AnOpenSetsTheKindAndNudgesTheZoomOnlyBelowNine)
{
    EXPECT_EQ(CSM_TAMRISKBASEMAP, U_CHART_GENERIC_eGetChartSourceMode());
    PutS32("SNCS", 8);
    Open(0);
    EXPECT_EQ(1u, StoreFetchU32(FCID("IPCS")));
    EXPECT_TRUE(U_CHART_GENERIC_bIsChartTarnwolden());
    EXPECT_EQ(9, GetS32("SNCS"));
    EXPECT_EQ("0AA", Path());
    Open(2);
    EXPECT_EQ(9, GetS32("SNCS")) << "9 stays";
    EXPECT_EQ("0AB", Path());

    struct CASE
    {
        const char* what;
        U32 record;
    } fails[] = {{"no such record", 7}, {"a negative index", 0xFFFFFFFFu}};
    for (const CASE& c : fails)
    {
        Open(c.record);
        EXPECT_EQ(4u, StoreFetchU32(FCID("IPCS"))) << c.what;
        EXPECT_EQ("", Path()) << c.what;
    }
    // A layer the engine cannot open (no grid definitions).
    ScanLayer(Root("mnt/mmc0/Bare"), Layer("2D", 1, "Bare"));
    (void)Scan(1, 0);
    ASSERT_EQ("/mnt/mmc0/Bare/", Str(U_CHART_GENERIC_pGetLayerPath(2)));
    Open(2);
    EXPECT_EQ(4u, StoreFetchU32(FCID("IPCS")));
    EXPECT_EQ("", Path());

    U_CHART_GENERIC_vSetChartSourceZuriderev();
    U_CHART_GENERIC_vChartCardClose();
    EXPECT_EQ(0u, StoreFetchU32(FCID("IPCS"))) << "a close leaves the Zuriderev charts alone";
    Open(0);
    U_CHART_GENERIC_vChartCardClose();
    EXPECT_EQ(4u, StoreFetchU32(FCID("IPCS")));
}

// Engine row 0 (the south) goes to the image's last buffer row; the tile's south half is orange.
TEST_F(LakeAdapter, ARenderFillsTheImageSouthRowLastInThePalettesColours)
{
    Open(0);
    CHART_IMAGE_BUFFER image;
    NAV_VIEW_INFO nvi = View(image, LAT, LON, Ppm(0.78125));
    ASSERT_EQ(OK, U_CHART_GENERIC_vRenderChart(&nvi, FALSE));
    double n = 0, e = 0;
    ASSERT_EQ(0, LLtoUTM(23, LAT, LON, &n, &e, 15, nullptr, 1));
    const double m = 0.78125;
    auto expected = [&](S32 engineRow)
    {
        const double north = n + (engineRow + 0.5 - 384) * m;
        const double inCell = std::fmod(north - 4982000, 200.0);
        return inCell < 100 ? SOUTH565 : NORTH565;
    };
    for (S32 r : {0, 100, 383, 500, 767})
        EXPECT_EQ(expected(r), image.row(767 - r, 512)) << "engine row " << r;
    const ClRenderChartParams p = Last();
    EXPECT_NEAR(0.78125, p.dblScale, 1e-3);
    EXPECT_NEAR(LAT, p.dblLatitude, 1e-5); // the centre in whole Mercator metres
    EXPECT_TRUE(p.bIsNorthUp);
    EXPECT_EQ(4, p.iWantDepthColors) << "no settings: the defaults";
    EXPECT_EQ(1, p.iWantContourLines);
    EXPECT_FALSE(p.bShowSafetyDepths);

    // Without an instance (closed) the render fails and draws nothing.
    U_CHART_GENERIC_vSetChartSourceZuriderev();
    EXPECT_EQ(FAILED, U_CHART_GENERIC_vRenderChart(&nvi, FALSE));
}

// Depth settings in metres: quarter metres truncated for metric data on an international model,
// else feet rounded half away from zero.
TEST_F(LakeAdapter, DepthSettingsReachTheEngineInItsUnits)
{
    Chart metric;
    metric.setup.trailer = 5;
    metric.setup.metric = true;
    WriteLayer(Root("mnt/mmc0/Metric"), Layer("2D", 1, "Metric"), false, metric);
    (void)Scan(1, 0); // 0: Alpha 2D, 1: Alpha AER, 2: Metric 2D
    struct CASE
    {
        U32 record;
        U32 model;
        F32 metres;
        int want;
    } cases[] = {
        {2, 575, 2.4f, 9}, {2, 575, -2.4f, -9}, {0, 575, 2.4f, 8}, {0, 575, -2.4f, -8}, {2, 574, 2.4f, 8}};
    CHART_IMAGE_BUFFER image;
    for (const CASE& c : cases)
    {
        PutU32("SMDL", c.model);
        Open(c.record);
        PutF("SCHD", c.metres);
        PutF("SCLO", c.metres);
        PutF("SCHZ", c.metres);
        NAV_VIEW_INFO nvi = View(image, LAT, LON, Ppm(0.78125));
        ASSERT_EQ(OK, U_CHART_GENERIC_vRenderChart(&nvi, FALSE));
        const ClRenderChartParams p = Last();
        EXPECT_EQ(c.want, p.iHighlightDepth) << c.record << " " << c.model << " " << c.metres;
        EXPECT_EQ(c.want, p.iLakeLevelOffset);
        EXPECT_EQ(c.want, p.iSafetyDepth);
        EXPECT_TRUE(p.bShowSafetyDepths);
    }
    PutU32("SMDL", 575);
}

// The overlay's items apply while the engine has the overlay layer (CLMO) open, those of the
// right pane in the right pane; otherwise the base items, in either pane.
TEST_F(LakeAdapter, ThePaneAndTheOpenLayerChooseTheSettingsItems)
{
    PutU32("SCDC", 2);
    PutS32("SCOC", 3);
    PutS32("SCRC", 5);
    PutB("SCOL", FALSE);
    Open(0);
    CHART_IMAGE_BUFFER image;
    NAV_VIEW_INFO nvi = View(image, LAT, LON, Ppm(0.78125));
    struct CASE
    {
        const char* what;
        S32 clmo;
        S32 open; // the record the engine is switched to, -1: none
        BOOLEAN bRight;
        int colors, lines;
    } cases[] = {
        {"no overlay, right pane", -1, -1, TRUE, 2, 1},
        {"overlay named, base open", 2, -1, FALSE, 2, 1},
        {"overlay open, main pane", 2, 2, FALSE, 3, 0},
        {"overlay open, right pane", 2, 2, TRUE, 5, 1},
    };
    for (const CASE& c : cases)
    {
        PutS32("CLMO", c.clmo);
        if (c.open >= 0)
        {
            ASSERT_TRUE(U_CHART_GENERIC_vChartCardOpen_TarnwoldenDualMMCPath(c.open, 0, 0));
        }
        ASSERT_EQ(OK, U_CHART_GENERIC_vRenderChart(&nvi, c.bRight)) << c.what;
        EXPECT_EQ(c.colors, Last().iWantDepthColors) << c.what;
        EXPECT_EQ(c.lines, Last().iWantContourLines) << c.what;
    }
    // The overlay layer's folder goes: the render fails and leaves the image as it was.
    std::filesystem::remove_all(Root("mnt/mmc0/Alpha/AER/tarnwold"));
    CHART_IMAGE_BUFFER untouched;
    NAV_VIEW_INFO other = View(untouched, LAT, LON, Ppm(0.78125));
    EXPECT_EQ(FAILED, U_CHART_GENERIC_vRenderChart(&other, TRUE));
    EXPECT_EQ(0x1234, untouched.row(400, 512));
}

TEST_F(LakeAdapter, NorthUpOnlyWithoutRotationInTheNorthUpOrientation)
{
    Open(0);
    CHART_IMAGE_BUFFER image;
    struct CASE
    {
        S32 rotation;
        U32 orientation;
        CL_BOOL bNorthUp;
    } cases[] = {{0, 0, TRUE}, {0, 1, FALSE}, {0, 2, FALSE}, {30, 0, FALSE}};
    for (const CASE& c : cases)
    {
        PutU32("SCOR", c.orientation);
        NAV_VIEW_INFO nvi = View(image, LAT, LON, Ppm(0.78125), c.rotation);
        ASSERT_EQ(OK, U_CHART_GENERIC_vRenderChart(&nvi, FALSE));
        EXPECT_EQ(c.bNorthUp, Last().bIsNorthUp) << c.rotation << " " << c.orientation;
        EXPECT_EQ(c.rotation, Last().iHeadingRotation);
    }
}

// The engine frees its instance when it cannot open the other layer: the lake chart is then
// closed, not reported switched.
TEST_F(LakeAdapter, APathSwitchTheEngineCannotMakeClosesTheLakeChart)
{
    Open(0);
    ASSERT_TRUE(U_CHART_GENERIC_vChartCardOpen_TarnwoldenDualMMCPath(1, 0, 0));
    EXPECT_EQ("1AA", Path());
    EXPECT_FALSE(U_CHART_GENERIC_vChartCardOpen_TarnwoldenDualMMCPath(9, 0, 0)) << "no such record";
    EXPECT_EQ("1AA", Path()) << "nothing changed";
    EXPECT_TRUE(U_CHART_GENERIC_bIsChartTarnwolden());
    std::filesystem::remove(Root("mnt/mmc0/Alpha/AER/tarnwold/ABgrddef.bin"));
    EXPECT_FALSE(U_CHART_GENERIC_vChartCardOpen_TarnwoldenDualMMCPath(2, 0, 0));
    EXPECT_EQ("", Path());
    EXPECT_EQ(4u, StoreFetchU32(FCID("IPCS")));
    CHART_IMAGE_BUFFER image;
    NAV_VIEW_INFO nvi = View(image, LAT, LON, Ppm(0.78125));
    EXPECT_EQ(0u, U_CHART_GENERIC_vRenderChart(&nvi, FALSE)) << "kind 4 without a vector-tile set";
    // A new open works on the layers that are still there.
    Open(0);
    EXPECT_EQ(OK, U_CHART_GENERIC_vRenderChart(&nvi, FALSE));
}

TEST_F(LakeAdapter, TheScaleAdjustmentIsTheAskedScaleOverTheNearestGrid)
{
    CHART_IMAGE_BUFFER image;
    NAV_VIEW_INFO nvi = View(image, LAT, LON, Ppm(1.0));
    EXPECT_EQ(1.0, U_CHART_GENERIC_fScaleAdjustment(&nvi)) << "not a lake chart";
    Open(0);
    EXPECT_NEAR(1.0 / 0.78125, U_CHART_GENERIC_fScaleAdjustment(&nvi), 1e-3);
    EXPECT_NEAR(1.0 / 0.78125, U_CHART_GENERIC_fScaleAdjustment(nullptr), 1e-3) << "the last one";
    U_CHART_GENERIC_vChartCardClose();
    EXPECT_EQ(1.0, U_CHART_GENERIC_fScaleAdjustment(nullptr));
}

TEST_F(LakeAdapter, ObjectTextsComeLineByLineWithinTwentyFivePixels)
{
    // 0.0001 degrees of latitude is 11 m.
    WriteText(Root("mnt/mmc0/Alpha/tarnwold/ABtexts.txt"),
              "45.0001 -93.0 Boat ramp\tConcrete\r\n45.0005 -93.0 Island\n");
    EXPECT_FALSE(U_CHART_GENERIC_bEnumChartInfoBegin(LAT, LON)) << "not a lake chart";
    Open(0);
    struct CASE
    {
        double metresPerPixel; // of the chart view drawn last; 0: none (20 m)
        std::vector<std::string> lines;
    } cases[] = {{0, {"Boat ramp", "Concrete"}}, {4.0, {"Boat ramp", "Concrete", "Island"}}};
    for (const CASE& c : cases)
    {
        if (c.metresPerPixel > 0) PutS32("ICPM", Ppm(c.metresPerPixel));
        ASSERT_TRUE(U_CHART_GENERIC_bEnumChartInfoBegin(LAT, LON));
        std::vector<std::string> got;
        while (const char* pc = U_CHART_GENERIC_pcEnumChartInfoNext())
            got.push_back(pc);
        U_CHART_GENERIC_pcEnumChartInfoEnd();
        EXPECT_EQ(c.lines, got) << c.metresPerPixel;
    }
}

// The name of a lake-chart card: the sixth line of its information file (without its line end,
// at most 13 characters), else the engine's from setup.bin with the kind's suffix.
TEST_F(LakeAdapter, ACardIsNamedByItsInformationFileOrItsSetup)
{
    SetupFile s;
    s.cardName = "Lake Country";
    Write(Root("mnt/mmc0/Tarnwold/setup.bin"), SetupBin(s));
    struct CASE
    {
        S32 type;
        const char* info; // sixth line, null: no file
        const char* name;
    } cases[] = {
        {TARNWOLDEN, "North Shore\r\n", "North Shore"},
        {TARNWOLDEN, "Thirteen char", "Thirteen char"},
        {TARNWOLDEN, "Fourteen chars", "Fourteen char"},
        {TARNWOLDEN, nullptr, "Lake Country"},
        {TARNWOLDEN_PLUS, nullptr, "Lake Country+"},
        {PELLANDORIX, nullptr, "Lake Country-"},
        {PELLANDORIX, "Fish Card\n", "Fish Card"},
        {CHARTSELECT, nullptr, "ChartSelect"},
        {UNKNOWN, nullptr, ""},
        {ZURIDEREV, nullptr, ""},
    };
    for (const CASE& c : cases)
    {
        PutS32("CSL0", c.type);
        std::filesystem::remove(Root("mnt/mmc0/Tarnwold/ABminfo.txt"));
        if (c.info) WriteText(Root("mnt/mmc0/Tarnwold/ABminfo.txt"), std::string("1\n2\n3\n4\n5\n") + c.info);
        EXPECT_STREQ(c.name, U_CHART_GENERIC_pcChartCardName(0)) << c.type << " " << (c.info ? c.info : "-");
    }
    // The lines are the file's as a 256-byte line reader takes them: a longer line is two.
    const struct
    {
        std::string info;
        const char* name;
    } files[] = {
        {std::string(300, 'A') + "\n2\n3\n4\n5\nSixth\n", "5"},
        {std::string(255, 'A') + "\n2\n3\n4\n5\nSixth\n", "5"},
        {std::string(254, 'A') + "\n2\n3\n4\n5\nSixth\n", "Sixth"},
        {"1\n2\n3\n", ""},
        {"", ""},
    };
    PutS32("CSL0", TARNWOLDEN);
    for (const auto& f : files)
    {
        WriteText(Root("mnt/mmc0/Tarnwold/ABminfo.txt"), f.info);
        EXPECT_STREQ(f.name, U_CHART_GENERIC_pcChartCardName(0)) << f.info.size();
    }
    std::filesystem::remove(Root("mnt/mmc0/Tarnwold/ABminfo.txt"));
    s.cardName = "Fish";
    Write(Root("mnt/mmc0/Tarnwold/setup.bin"), SetupBin(s));
    PutS32("CSL0", PELLANDORIX);
    EXPECT_STREQ("Fish-PQ", U_CHART_GENERIC_pcChartCardName(0));
    EXPECT_TRUE(U_CHART_GENERIC_bIsChartCardValid(0));
    EXPECT_EQ(nullptr, U_CHART_GENERIC_pcChartCardName(2));
    EXPECT_STREQ("Fish-PQ", U_CHART_GENERIC_pcChartCardName(0)) << "slot 2 touched nothing";
}

// The SD card task draws the demo picture; the render reports success only once it has.
TEST_F(LakeAdapter, TheShopDemoRenderWaitsForThePictureWithinABound)
{
    U_CHART_GENERIC_vSetPOSMode(TRUE);
    EXPECT_FALSE(U_CHART_GENERIC_bIsPOSMode()) << "outside the shop demonstration";
    BOOLEAN b = TRUE;
    EXPECT_TRUE(H_DATABASE_bFetchBoolean(FCID("IPCG"), &b, nullptr, nullptr) && !b);
    PutU32("CCST", STATE_POINT_OF_SALE);
    U_CHART_GENERIC_vSetPOSMode(FALSE);
    EXPECT_FALSE(U_CHART_GENERIC_bIsPOSMode()) << "the demonstration without its pictures";
    U_CHART_GENERIC_vSetPOSMode(TRUE);
    EXPECT_TRUE(U_CHART_GENERIC_bIsPOSMode());
    CHART_IMAGE_BUFFER image;
    NAV_VIEW_INFO nvi = View(image, LAT, LON, Ppm(0.78125));
    Drop("TMMC");
    EXPECT_EQ(FAILED, U_CHART_GENERIC_vRenderChart(&nvi, FALSE)) << "no SD card task";

    (void)H_DATABASE_bUpdateEverythingU32(FCID("TMMC"), M_MMC, P_NORMAL, D_MAILBOX, nullptr,
                                          DB_NEVER_EXPIRES);
    std::atomic<bool> stop{false};
    std::atomic<int> served{0};
    std::thread card(
        [&]
        {
            RunAsTask(MMCTASK,
                      [&]
                      {
                          while (!stop)
                              if (GENERIC_MESSAGE* m = L_MBOX_ReceiveWaitTicks(M_MMC, 20))
                              {
                                  if (m->Cmd == CMD_ID_LOAD_TARNWOLDEN_IMAGE)
                                  {
                                      G_BMP_vSet(reinterpret_cast<MSG_LOAD_TARNWOLDEN_IMAGE*>(m)->pBitmap,
                                                 0x07E0);
                                      ++served;
                                  }
                                  H_MEMORY_vDumpMail(m);
                              }
                      });
        });
    EXPECT_EQ(OK, U_CHART_GENERIC_vRenderChart(&nvi, FALSE));
    EXPECT_EQ(1, served.load());
    EXPECT_EQ(0x07E0, image.row(100, 100)) << "drawn before the render returned";
    stop = true;
    card.join();

    // Nobody answers: 0x8100 after the bound; while that picture is still held, at once.
    EXPECT_EQ(FAILED, U_CHART_GENERIC_vRenderChart(&nvi, FALSE));
    EXPECT_EQ(FAILED, U_CHART_GENERIC_vRenderChart(&nvi, FALSE));
    // The late answer frees the way for the next picture.
    GENERIC_MESSAGE* late = L_MBOX_Receive(M_MMC);
    ASSERT_NE(nullptr, late);
    H_MEMORY_vDumpMail(late);
    EXPECT_EQ(FAILED, U_CHART_GENERIC_vRenderChart(&nvi, FALSE)) << "sent again, not answered";
    GENERIC_MESSAGE* again = L_MBOX_Receive(M_MMC);
    EXPECT_NE(nullptr, again);
    if (again) H_MEMORY_vDumpMail(again);
    Drop("TMMC");
    PutU32("CCST", STATE_NORMAL_RUN);
}
// The built-in vector-tile chart opens once it passes the engine's check; a second open keeps
// the file handle and paints the target afresh.
TEST_F(LakeAdapter, TheVectorTileChartOpensOnceItPassesTheCheck)
{
    U_CHART_GENERIC_vSetChartSourceZuriderev();
    U_CHART_GENERIC_vChartCardOpenTamrisk(0, 0, 0, FALSE);
    EXPECT_EQ(0u, StoreFetchU32(FCID("IPCS"))) << "no file: the kind the close left";
    ASSERT_TRUE(kimgen::Write(kimgen::Sample(), TempDirs_sData()));
    PutS32("SNCS", 8);
    U_CHART_GENERIC_vChartCardOpenTamrisk(0, 0, 0, FALSE);
    EXPECT_EQ(4u, StoreFetchU32(FCID("IPCS")));
    EXPECT_EQ(9, GetS32("SNCS"));
    const TamriskInstance* t = chart_generic::prvTamriskInstance();
    ASSERT_NE(nullptr, t->kimFile);
    EXPECT_EQ(590702u, KimFile_PartNumberMajor(t->kimFile));
    ASSERT_EQ(1024, t->Bitmap.iWidth);
    ASSERT_EQ(768, t->Bitmap.iHeight);
    EXPECT_EQ(gCOLOR_pcolColorTable[34], t->Bitmap.pData[0]);
    const KimFileH first = t->kimFile;
    t->Bitmap.pData[1024 * 768 - 1] = 0x1234;
    U_CHART_GENERIC_vChartCardOpenTamrisk(0, 0, 0, FALSE);
    EXPECT_EQ(first, t->kimFile);
    EXPECT_EQ(gCOLOR_pcolColorTable[34], t->Bitmap.pData[1024 * 768 - 1]);
    // A close keeps the file open.
    U_CHART_GENERIC_vChartCardClose();
    EXPECT_EQ(first, t->kimFile);
}
} // namespace
