// The chart task driven as the process drives it: its start on its own thread, its mailbox and
// ticks handled there, while the navigation task (started the same way) answers the slot
// hand-over (CSLR) on its thread. Charts are generated files on the test's card folders and in
// its data directory. Each test is one run of the tasks from their start (ctest gives each test
// its own process).
#pragma once
#include "chart/t_chart.h"
#include "chart/t_chart_priv.h"
#include "chart/t_chart_readb.h"
#include "fixtures/nv2_gen.h"
#include "graphics/color.h"
#include "graphics/g_buffers.h"
#include "graphics/g_png.h"
#include "lsvc/gen/lsvc.h"
#include "lsvc/l_mbox.h"
#include "lsvc/l_sema.h"
#include "lsvc/linux_fs.h"
#include "nav/t_nav.h"
#include "support/golden_image.h"
#include "support/menu_capture.h"
#include "support/presentation_window.h"
#include "support/store_fetch.h"
#include "support/task_runner.h"
#include "support/temp_dirs.h"
#include "system/h_database.h"
#include "lsvc/h_memory.h"
#include "system/language.h"
#include "system/state.h"
#include "graphics/texts.h"
#include "system/u_convert.h"
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <thread>
#include <vector>

inline FOURCHARID Id(const char* id)
{
    return FOURCHARID(id[0], id[1], id[2], id[3]);
}
inline void PutU32(const char* id, U32 v, U32 prio = P_NORMAL)
{
    (void)H_DATABASE_bUpdateEverythingU32(Id(id), v, prio, D_UNKNOWN, nullptr, DB_NEVER_EXPIRES);
}
inline void PutS32(const char* id, S32 v, U32 prio = P_NORMAL)
{
    (void)H_DATABASE_bUpdateEverythingS32(Id(id), v, prio, D_UNKNOWN, nullptr, DB_NEVER_EXPIRES);
}
inline void PutF(const char* id, F32 v, U32 prio = P_NORMAL)
{
    (void)H_DATABASE_bUpdateEverythingFloat(Id(id), v, prio, D_UNKNOWN, nullptr, DB_NEVER_EXPIRES);
}
inline void PutB(const char* id, BOOLEAN v, U32 prio = P_NORMAL)
{
    (void)H_DATABASE_bUpdateEverythingBoolean(Id(id), v, prio, D_UNKNOWN, nullptr, DB_NEVER_EXPIRES);
}
inline S32 GetS32(const char* id)
{
    S32 v = 0x7EADBEEF;
    (void)H_DATABASE_bFetchS32(Id(id), &v, nullptr, nullptr);
    return v;
}

// A file or folder under the host root ("mnt/mmc0/...") or, for "/usr/lorvat/...", the data
// directory; folders made on the way.
inline std::filesystem::path HostPath(const std::string& rel)
{
    const std::string data = "/usr/lorvat/";
    if (rel.compare(0, data.size(), data) == 0)
        return std::filesystem::path(TempDirs_sData()) / rel.substr(data.size());
    return std::filesystem::path(TempDirs_sRoot()) / rel;
}
inline void HostFile(const std::string& rel, const std::vector<uint8_t>& bytes)
{
    const std::filesystem::path p = HostPath(rel);
    std::filesystem::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), (std::streamsize)bytes.size());
}
inline void HostText(const std::string& rel, const std::string& text)
{
    HostFile(rel, std::vector<uint8_t>(text.begin(), text.end()));
}
inline void HostFolder(const std::string& rel)
{
    std::filesystem::create_directories(HostPath(rel));
}

// ---- generated charts ------------------------------------------------------------------------

using nv2::Ring;

inline nv2::Layer LayerOf(uint8_t code, std::vector<nv2::Rec> features)
{
    nv2::Layer l;
    l.code = code;
    l.features = std::move(features);
    return l;
}

// A square map of 65 536 map units a side, one unit per metre, its lower left at (x0, y0): the
// reader gives it best scale level 12 (one pixel a metre at that level).
inline nv2::Map SquareMap(int32_t x0, int32_t y0, std::vector<nv2::Layer> layers)
{
    nv2::Map m;
    m.left = x0;
    m.bottom = y0;
    m.right = x0 + 65536;
    m.top = y0 + 65536;
    m.resolutionX = m.resolutionY = 65536;
    m.layers = std::move(layers);
    return m;
}

// A map of side 2^(B + 4) metres centred at (cx, cy): the reader gives it best scale level B.
inline nv2::Map LevelMap(int B, int32_t cx, int32_t cy)
{
    const int32_t half = (int32_t)1 << (B + 3);
    nv2::Map m;
    m.left = cx - half;
    m.right = cx + half;
    m.bottom = cy - half;
    m.top = cy + half;
    m.resolutionX = m.resolutionY = 65536;
    m.layers = {LayerOf(61, {})};
    return m;
}

// Land over the left half of a square map at the origin (kit colour 3), a coastline along its
// edge: at level 12 the land ends 100 pixels right of the point (32 668, 32 768).
inline nv2::Chart LandChart(void)
{
    nv2::Chart c;
    c.coords = {Ring({{0, 0}, {32768, 0}, {32768, 65535}, {0, 65535}, {0, 0}}),
                Ring({{32768, 0}, {32768, 65535}})};
    const U8 LNDARE = PresentationKit_ucClassCode("LNDARE"), COALNE = PresentationKit_ucClassCode("COALNE");
    c.maps = {SquareMap(
        0, 0,
        {
            LayerOf(62, {nv2::Record(24).box(0, 0, 32768, 65535).u8(LNDARE).u8(0x0F).attrs({}).ptrs({{0}})}),
            LayerOf(61,
                    {nv2::Record(32).box(32768, 0, 32768, 65535).u8(COALNE).u8(0x0F).attrs({}).ptrs({{1}})}),
        })};
    c.languages = {{"EN", false, {{10, 11, {{10, "Land"}}}}}, {"FR", false, {{10, 11, {{10, "Terre"}}}}}};
    return c;
}

// A port-services file of the chart's name: the format mark and an empty directory chain.
inline std::vector<uint8_t> PortServicesFile(void)
{
    nv2::Chart c;
    c.mapDirectory = false;
    c.portServices = true;
    return nv2::Build(c);
}

constexpr S32 BOAT_X = 32668, BOAT_Y = 32768; // 100 m west of the coastline

// ---- the tasks ---------------------------------------------------------------------------------

inline void OnNav(const std::function<void()>& fn)
{
    RunAsTask(NAVTASK, fn);
}
inline void NavMail(void)
{
    OnNav([] { T_NAV_vHandleSemaphore(SEMA_MBOX_NAV); });
}

// Runs fn on the chart task while the navigation task answers its mail, as both tasks run side
// by side in the process (the set-up waits for the navigation task's CSLR answer).
inline void OnChart(const std::function<void()>& fn)
{
    std::atomic<bool> done{false};
    std::thread t(
        [&]
        {
            RunAsTask(CHARTTASK, fn);
            done = true;
        });
    while (!done)
    {
        NavMail();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    t.join();
    NavMail();
}
inline void ChartMail(void)
{
    OnChart([] { T_CHART_vHandleSemaphore(SEMA_MBOX_CHART); });
}
inline void Tick(void)
{
    OnChart([] { T_CHART_vHandleSemaphore(SEMA_CHART_REDRAW); });
}
inline void PostToChart(CMD_ID cmd)
{
    auto* m = static_cast<GENERIC_MESSAGE*>(H_MEMORY_pvMalloc(sizeof(GENERIC_MESSAGE)));
    memset(m, 0, sizeof *m);
    m->Cmd = cmd;
    (void)L_MBOX_Send(M_CHART, &m->msghdr, 3, 0);
}

// TRUE once, when the semaphore was signalled since the last look.
inline bool Signalled(SEMA s)
{
    if (L_SEMA_GetWaitingTaskID(s) != -5) return false;
    (void)L_SEMA_SetPending(s);
    return true;
}

class ChartTaskRun : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        U_CONVERT_vInitialiseConversionUtility();
        ASSERT_TRUE(PresentationKit_bInstall(gCOLOR_pcolColorTable + COLOR_CHART_KIT_INDEX));
        U_CHART_CACHE_vInit();
        (void)L_MBOX_DefineSema(M_CHART, SEMA_MBOX_CHART);
        PutU32("CCST", STATE_NORMAL_RUN);
        PutU32("SPAL", 0);
        MenuCapture_Start();
        (void)H_DATABASE_bUpdateEverythingU32(FCID("TALR"), M_ALARM, P_NORMAL, D_MAILBOX, nullptr,
                                              DB_NEVER_EXPIRES);
        OnNav(T_NAV_vInit);
        NavMail();
        OnChart(T_CHART_vInit);
    }

    // The boat still at a point, the chart view shown at a scale level.
    static void Boat(S32 x, S32 y, S32 scale)
    {
        PutU32("IPFI", 1, 7);
        PutS32("ILAT", y, 7);
        PutS32("ILON", x, 7);
        PutF("IHDG", 0.0f, 7);
        PutU32("SCOR", 0);
        PutS32("SNCS", scale);
        PutS32("CVEW", CHART_VIEW_PRIORITY);
        // The task takes its notifications first (a scale change would abort the next render).
        ChartMail();
    }

    // The card in slot 0 with the land chart and its port-services file, present.
    static void LandCard(void)
    {
        HostFile("mnt/mmc0/VUVEDAVA/CHARTS/ABCD1234.NV2", nv2::Build(LandChart()));
        HostFile("mnt/mmc0/VUVEDAVA/CHARTS/ABCD1234.BP2", PortServicesFile());
        PutB("CSD0", TRUE);
    }

    static void RunSystem(void)
    {
        PostToChart(CMD_ID_RUN_SYSTEM);
        ChartMail();
        ChartMail(); // the task's own notifications of the start
    }

    // A page of 800 x 480 with the cached image placed for a full pane centred on the point.
    struct PAGE
    {
        BITMAP* pBitmap = G_BUFFERS_pCreateFullScreenBitmap();
        ~PAGE() { G_BUFFERS_vFreeFullScreenBitmap(pBitmap); }
        COLOR at(S32 x, S32 y) const
        {
            return ((const COLOR*)pBitmap->pBuffer)[(size_t)(pBitmap->pixels_high_full_screen - 1 - y) *
                                                        pBitmap->__u32PixelWidthOfBuffer +
                                                    x];
        }
        // The pixels of colour c in the rectangle (x0, y0) .. (x1, y1), origin at the bottom.
        int Count(COLOR c, S32 x0 = 0, S32 y0 = 0, S32 x1 = 799, S32 y1 = 479) const
        {
            int n = 0;
            for (S32 y = y0; y <= y1; ++y)
                for (S32 x = x0; x <= x1; ++x)
                    n += at(x, y) == c;
            return n;
        }
        bool Png(const std::string& name) const
        {
            return G_PNG_bWriteRgb565((TestOutputDir() + "/" + name).c_str(), (const COLOR*)pBitmap->pBuffer,
                                      800, 480, pBitmap->__u32PixelWidthOfBuffer);
        }
    };
    static BOOLEAN Place(PAGE& page, POINT centre, S32 scale, BOOLEAN* pbCovered = nullptr,
                         BOOLEAN* pbComplete = nullptr)
    {
        NAV_VIEW_INFO nvi{};
        nvi.pBitmap = page.pBitmap;
        nvi.ptCenterMM = nvi.ptOffsetCenterMM = centre;
        nvi.CenterOffset = {400, 240};
        nvi.nWindowWidth = 800;
        nvi.nWindowHeight = 480;
        nvi.nChartScale = scale;
        BOOLEAN bOverzoom = FALSE, bCovered = FALSE, bComplete = FALSE;
        const BOOLEAN b =
            T_CHART_bRenderingAvailable(&nvi, 0, 0, &bOverzoom, &bCovered, &bComplete, FALSE, 0);
        if (pbCovered) *pbCovered = bCovered;
        if (pbComplete) *pbComplete = bComplete;
        return b;
    }
    // The cached image of the main pane for a point and scale (plain, no layer path).
    static CHART_IMAGE* Cached(POINT centre, S32 scale, BOOLEAN* pbCovered = nullptr)
    {
        POINT rel;
        BOOLEAN bCovered = FALSE;
        char path[8] = "";
        CHART_IMAGE* p = T_CHART_pGetChartImage(&centre, 0, scale, &rel, &bCovered, FALSE, path, 0,
                                                CHART_TYPE_MAIN, FALSE);
        if (pbCovered) *pbCovered = bCovered;
        return p;
    }
};

// A card file of another name in slot 0's chart folder.
inline void CardChart(const std::string& name, const std::vector<uint8_t>& bytes)
{
    HostFile("mnt/mmc0/VUVEDAVA/CHARTS/" + name, bytes);
}
// The names of slot 0's chart folder in the order the directory lists them.
inline std::vector<std::string> CardOrder(void)
{
    std::vector<std::string> names;
    if (LORVAT_DIR* d = FS_OpenDir(HostPath("mnt/mmc0/VUVEDAVA/CHARTS").c_str()))
    {
        while (LORVAT_DIRENT* e = FS_ReadDir(d))
        {
            char name[256];
            FS_DirEnt2Name(e, name);
            names.push_back(name);
        }
        FS_CloseDir(d);
    }
    return names;
}

// Runs fn with standard output captured; the text.
inline std::string Logged(const std::function<void()>& fn)
{
    fflush(stdout);
    ::testing::internal::CaptureStdout();
    fn();
    fflush(stdout);
    return ::testing::internal::GetCapturedStdout();
}
inline int Occurrences(const std::string& text, const std::string& what)
{
    int n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}
