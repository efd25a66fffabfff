// Composition of a full page by the running view task: a background view and several
// overlays (text, alpha boxes, lines), timed from the view's draw to the last overlay's, set
// beside plain copies of the same page in the same run: between two buffers that stay in the
// cache (copy_per_compose), and into the framebuffer's four display pages in turn, the memory
// the view task composes into, which leaves the cache between its uses (page_copy_per_compose).
// Reported as frames per second of each and their ratios. Figures: bench/figures.md.
#include "graphics/color.h"
#include "graphics/g_box.h"
#include "graphics/g_line.h"
#include "graphics/g_string.h"
#include "graphics/g_truetype.h"
#include "graphics/u_fonts.h"
#include "lsvc/gen/lsvc.h"
#include "lsvc/l_clock.h"
#include "lsvc/l_mbox.h"
#include "lsvc/l_sema.h"
#include "lsvc/l_task.h"
#include "lsvc/l_utils.h"
#include "platform/dd_util.h"
#include "system/h_database.h"
#include "ui/t_view.h"
#include "ui/u_view.h"
#include <atomic>
#include "bench_root.h"
#include <benchmark/benchmark.h>
#include <cstdlib>
#include <fcntl.h>
#include <mutex>
#include <sys/mman.h>
#include <unistd.h>
#include <string>
#include <vector>

namespace
{
std::atomic<U64> s_u64Start{0}, s_u64Busy{0};
std::atomic<int> s_nFrames{0};
std::string s_root;

void DrawView(BITMAP* b, WINDOW_SPECIFICATION* ps)
{
    s_u64Start = L_CLOCK_qwGetTimeInNans();
    const WINDOW_LOCATION& w = ps->drawWindow;
    POINT at = {w.s32ClipLeft, w.s32ClipBottom};
    G_BOX_vDrawFilled(b, 0x2A69, &at, (U32)(w.s32ClipRight - w.s32ClipLeft + 1),
                      (U32)(w.s32ClipTop - w.s32ClipBottom + 1));
    for (S32 x = 0; x < 800; x += 40)
    {
        POINT a = {x, 0}, e = {x, 479};
        G_LINE_vDraw(b, 0x7BEF, &a, &e);
    }
    for (S32 y = 0; y < 480; y += 40)
    {
        POINT a = {0, y}, e = {799, y};
        G_LINE_vDraw(b, 0x7BEF, &a, &e);
    }
}

void DrawDataBoxes(BITMAP* b, WINDOW_SPECIFICATION*)
{
    for (S32 i = 0; i < 5; ++i)
    {
        POINT at = {0, 480 - 96 * (i + 1)};
        G_BOX_vDrawFilledAlpha(b, gCOLOR_pcolColorTable[128], &at, 160, 94, 80);
        POINT t = {8, 480 - 96 * i - 40};
        G_STRING_vPut(b, 0xFFFF, &t, myriad_pro_bold_size32_font_def_ptr,
                      reinterpret_cast<const BYTE*>("12.4 kts"));
    }
}

void DrawBanner(BITMAP* b, WINDOW_SPECIFICATION*)
{
    POINT at = {160, 0};
    G_BOX_vDrawFilled(b, gCOLOR_pcolColorTable[237], &at, 640, 34);
    POINT t = {300, 8};
    G_STRING_vPut(b, 0xFFFF, &t, myriad_pro_bold_size17_font_def_ptr,
                  reinterpret_cast<const BYTE*>("Simulation: the boat follows a route"));
}

void DrawMenu(BITMAP* b, WINDOW_SPECIFICATION*)
{
    POINT at = {420, 100};
    G_BOX_vDrawFilledAlpha(b, gCOLOR_pcolColorTable[32], &at, 360, 370, 64);
    for (S32 r = 0; r < 6; ++r)
    {
        POINT t = {440, 440 - 54 * r};
        G_STRING_vPut(b, 0xFFFF, &t, myriad_pro_bold_size19_font_def_ptr,
                      reinterpret_cast<const BYTE*>("Chart Detail Level"));
    }
}

void DrawLast(BITMAP*, WINDOW_SPECIFICATION*)
{
    s_u64Busy += L_CLOCK_qwGetTimeInNans() - s_u64Start;
    ++s_nFrames;
}

void prvInit()
{
    static std::once_flag once;
    std::call_once(once,
                   []
                   {
                       s_root = BenchRoot_sLayOut();
                       opt_nolog = TRUE;
                       L_UTILS_vInitServices();
                       H_DATABASE_vInit();
                       L_MBOX_DefineSema(M_DISPLAY, SEMA_MBOX_DISPLAY);
                       L_MBOX_DefineSema(M_VIEW, SEMA_MBOX_VIEW);
                       (void)G_TRUETYPE_bInit();
                       U_FONTS_vSelectFontSet(LANGUAGE_ENGLISH);
                       L_TASK_Start(DISPTASK);
                       L_SEMA_Wait(SEMA_DISPINIT_COMPLETE);
                       L_TASK_Start(VIEWTASK);
                       while (!H_DATABASE_bFetch(FCID("TVUE"), nullptr, nullptr, nullptr))
                           L_CLOCK_Sleep(1);
                       U_VIEW_bRegisterLayer(DrawView, CHART_VIEW_PRIORITY, USED_BY_NONE, 0, 0, TRUE, nullptr,
                                             nullptr, nullptr);
                       U_VIEW_bRegisterLayer(DrawDataBoxes, INFO_CHART_LAYER, CHART_VIEW_PRIORITY, 0, 0, TRUE,
                                             nullptr, nullptr, nullptr);
                       U_VIEW_bRegisterLayer(DrawBanner, SIMULATION_MESSAGE_LAYER, USED_BY_ALL, 0, 0, TRUE,
                                             nullptr, nullptr, nullptr);
                       U_VIEW_bRegisterLayer(DrawMenu, MAIN_MENU_LAYER, USED_BY_ALL, 0, 0, TRUE, nullptr,
                                             nullptr, nullptr);
                       U_VIEW_bRegisterLayer(DrawLast, VIRTUAL_DISPLAY_VIEW_LAYER, USED_BY_ALL, 0, 0, TRUE,
                                             nullptr, nullptr, nullptr);
                       H_DATABASE_bUpdateValueS32(FCID("CVEW"), CHART_VIEW_PRIORITY, P_NORMAL);
                       while (s_nFrames.load() == 0)
                           L_CLOCK_Sleep(1);
                   });
}

void BM_ComposedPageVersusPlainCopy(benchmark::State& state)
{
    prvInit();
    s_u64Busy = 0;
    const int first = s_nFrames.load();
    for (auto _ : state)
    {
        const int before = s_nFrames.load();
        T_VIEW_vRequestExpeditedViewUpdate();
        while (s_nFrames.load() == before)
            L_CLOCK_Sleep(1);
    }
    const int frames = s_nFrames.load() - first;
    const double composeS = (double)s_u64Busy.load() / 1e9;

    // The same page copied plainly, in the same run.
    std::vector<U16> src(800 * 480, 0x2A69), dst(800 * 480);
    const int copies = 200;
    const U64 t0 = L_CLOCK_qwGetTimeInNans();
    for (int i = 0; i < copies; ++i)
    {
        DD_UTIL_Memcpy(dst.data(), src.data(), (int)(src.size() * 2));
        benchmark::DoNotOptimize(dst.data());
    }
    const double copyS = (double)(L_CLOCK_qwGetTimeInNans() - t0) / 1e9;

    // ... and into the display pages of the framebuffer file, one after the other.
    double pageS = 0;
    const int fd = open((s_root + "/dev/fb0").c_str(), O_RDWR);
    const size_t pageBytes = src.size() * 2, mapBytes = 4 * pageBytes;
    void* map = fd >= 0 ? mmap(nullptr, mapBytes, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0) : MAP_FAILED;
    if (fd >= 0) close(fd);
    if (map == MAP_FAILED)
    {
        state.SkipWithError("no framebuffer file");
        return;
    }
    U8* pages = static_cast<U8*>(map);
    const U64 t1 = L_CLOCK_qwGetTimeInNans();
    for (int i = 0; i < copies; ++i)
    {
        DD_UTIL_Memcpy(pages + (size_t)(i % 4) * pageBytes, src.data(), (int)pageBytes);
        benchmark::DoNotOptimize(pages);
    }
    pageS = (double)(L_CLOCK_qwGetTimeInNans() - t1) / 1e9;
    munmap(map, mapBytes);

    const double composeFps = frames > 0 && composeS > 0 ? frames / composeS : 0;
    const double copyFps = copyS > 0 ? copies / copyS : 0, pageFps = pageS > 0 ? copies / pageS : 0;
    state.counters["compose_fps"] = composeFps;
    state.counters["copy_fps"] = copyFps;
    state.counters["page_copy_fps"] = pageFps;
    state.counters["copy_per_compose"] = composeFps > 0 ? copyFps / composeFps : 0;
    state.counters["page_copy_per_compose"] = composeFps > 0 ? pageFps / composeFps : 0;
}
BENCHMARK(BM_ComposedPageVersusPlainCopy)->UseRealTime()->Unit(benchmark::kMillisecond);
} // namespace
