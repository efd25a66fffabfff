// Composition of a full page by the running view task: a background view and several
// overlays (text, alpha boxes, lines), timed frame by frame from the view's draw to the last
// overlay's, with each layer's share, set beside plain copies of the same page in the same
// run: between two buffers that stay in the cache (copy), into the framebuffer's four display
// pages in turn (page_copy), and into a display page after a sleep of one frame, as the view
// task composes after its wait for the frame (waited_copy); and the same layers drawn back to
// back into one display page on the benchmark's own thread (compose_hot): the composition's
// work without the wait before each frame. In microseconds, as medians over the frames and
// the copies (the machine is shared: a frame the scheduler interrupts counts in the mean
// only), and as copies per composed page. Further arguments: layers kept as retained, and a
// menu that fills the page with the view told so or not. Figures: bench/figures.md.
#include "tasks/task_table.h"
#include "graphics/color.h"
#include "graphics/g_box.h"
#include "graphics/g_buffers.h"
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
#include "lsvc/dd_util.h"
#include "system/h_database.h"
#include "ui/t_view.h"
#include "ui/u_view.h"
#include <algorithm>
#include <array>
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
// The layers in drawing order, each stamping its start; the last one ends the frame.
enum PART
{
    PART_VIEW,
    PART_DATA_BOXES,
    PART_MENU,
    PART_BANNER,
    PART_COUNT
};
using FRAME = std::array<U64, PART_COUNT + 1>; // each part's start, then the frame's end

constexpr int MAX_FRAMES = 4096; // more than one run of the benchmark draws
FRAME s_aFrames[MAX_FRAMES];     // a ring, written by the view task before it counts the frame
U64 s_aAsked[MAX_FRAMES];        // when the benchmark asked for each frame
thread_local FRAME s_current;    // the view task's frame, or the benchmark thread's own draws
std::atomic<int> s_nFrames{0};
std::string s_root;

void prvStamp(int part)
{
    s_current[part] = L_CLOCK_qwGetTimeInNans();
}

void DrawView(BITMAP* b, WINDOW_SPECIFICATION* ps)
{
    prvStamp(PART_VIEW);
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
    prvStamp(PART_DATA_BOXES);
    for (S32 i = 0; i < 5; ++i)
    {
        POINT at = {0, 480 - 96 * (i + 1)};
        G_BOX_vDrawFilledAlpha(b, gCOLOR_pcolColorTable[128], &at, 160, 94, 80);
        POINT t = {8, 480 - 96 * i - 40};
        G_STRING_vPut(b, 0xFFFF, &t, myriad_pro_bold_size32_font_def_ptr,
                      reinterpret_cast<const BYTE*>("12.4 kts"));
    }
}

std::atomic<bool> s_bMenuCoversPage{false}; // the menu is an opaque page of its own

BOOLEAN prvMenuCovers(void)
{
    return s_bMenuCoversPage ? TRUE : FALSE;
}

void DrawMenu(BITMAP* b, WINDOW_SPECIFICATION*)
{
    prvStamp(PART_MENU);
    POINT at = {420, 100};
    if (s_bMenuCoversPage)
    {
        POINT page = {0, 0};
        G_BOX_vDrawFilled(b, gCOLOR_pcolColorTable[237], &page, 800, 480);
    }
    else
        G_BOX_vDrawFilledAlpha(b, gCOLOR_pcolColorTable[32], &at, 360, 370, 64);
    for (S32 r = 0; r < 6; ++r)
    {
        POINT t = {440, 440 - 54 * r};
        G_STRING_vPut(b, 0xFFFF, &t, myriad_pro_bold_size19_font_def_ptr,
                      reinterpret_cast<const BYTE*>("Chart Detail Level"));
    }
}

void DrawBanner(BITMAP* b, WINDOW_SPECIFICATION*)
{
    prvStamp(PART_BANNER);
    POINT at = {160, 0};
    G_BOX_vDrawFilled(b, gCOLOR_pcolColorTable[237], &at, 640, 34);
    POINT t = {300, 8};
    G_STRING_vPut(b, 0xFFFF, &t, myriad_pro_bold_size17_font_def_ptr,
                  reinterpret_cast<const BYTE*>("Simulation: the boat follows a route"));
}

void DrawLast(BITMAP*, WINDOW_SPECIFICATION*)
{
    prvStamp(PART_COUNT);
    const int n = s_nFrames.load(std::memory_order_relaxed);
    s_aFrames[n % MAX_FRAMES] = s_current;
    s_nFrames.store(n + 1, std::memory_order_release);
}

void prvInit()
{
    static std::once_flag once;
    std::call_once(once,
                   []
                   {
                       s_root = BenchRoot_sLayOut();
                       opt_nolog = TRUE;
                       TASK_TABLE_vInitServices();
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
                       U_VIEW_bRegisterLayer(DrawMenu, MAIN_MENU_LAYER, USED_BY_ALL, 0, 0, TRUE, nullptr,
                                             nullptr, nullptr);
                       U_VIEW_bRegisterLayer(DrawBanner, SIMULATION_MESSAGE_LAYER, USED_BY_ALL, 0, 0, TRUE,
                                             nullptr, nullptr, nullptr);
                       U_VIEW_bRegisterLayer(DrawLast, VIRTUAL_DISPLAY_VIEW_LAYER, USED_BY_ALL, 0, 0, TRUE,
                                             nullptr, nullptr, nullptr);
                       H_DATABASE_bUpdateValueS32(FCID("CVEW"), CHART_VIEW_PRIORITY, P_NORMAL);
                       while (s_nFrames.load() == 0)
                           L_CLOCK_Sleep(1);
                   });
}

double prvMedian(std::vector<double> v)
{
    if (v.empty()) return 0;
    std::nth_element(v.begin(), v.begin() + v.size() / 2, v.end());
    return v[v.size() / 2];
}

double prvMean(const std::vector<double>& v)
{
    double sum = 0;
    for (double x : v)
        sum += x;
    return v.empty() ? 0 : sum / (double)v.size();
}

// Microseconds of each of n copies of src into dst(i).
template <typename DEST> std::vector<double> prvCopies(const std::vector<U16>& src, int n, DEST dst)
{
    std::vector<double> us;
    for (int i = 0; i < n; ++i)
    {
        const U64 t = L_CLOCK_qwGetTimeInNans();
        DD_UTIL_Memcpy(dst(i), src.data(), (int)(src.size() * sizeof(U16)));
        benchmark::DoNotOptimize(dst(i));
        us.push_back((double)(L_CLOCK_qwGetTimeInNans() - t) / 1e3);
    }
    return us;
}

// How the layers below the banner are kept between frames.
enum RETAIN
{
    RETAIN_NONE,         // every layer draws every frame
    RETAIN_UNCHANGED,    // the view, data boxes and menu are retained and unchanged
    RETAIN_BOXES_CHANGE, // ... and the data boxes change before every frame
    MENU_PAGE,           // nothing retained; the menu fills the page, which the view is not told
    MENU_PAGE_COVERS     // ... and is told: the frame starts at the menu
};
constexpr LAYER_ID RETAINED_LAYERS[] = {CHART_VIEW_PRIORITY, INFO_CHART_LAYER, MAIN_MENU_LAYER};

void BM_ComposedPageVersusPlainCopy(benchmark::State& state)
{
    prvInit();
    const RETAIN retain = (RETAIN)state.range(0);
    const bool bRetain = retain == RETAIN_UNCHANGED || retain == RETAIN_BOXES_CHANGE;
    for (LAYER_ID l : RETAINED_LAYERS)
        T_VIEW_vSetLayerRetained(l, bRetain ? TRUE : FALSE);
    s_bMenuCoversPage = retain == MENU_PAGE || retain == MENU_PAGE_COVERS;
    T_VIEW_vSetLayerCover(MAIN_MENU_LAYER, retain == MENU_PAGE_COVERS ? prvMenuCovers : nullptr);
    L_CLOCK_Sleep(50); // the frame these ask for is not one of the timed ones
    const int first = s_nFrames.load();
    for (auto _ : state)
    {
        const int before = s_nFrames.load();
        if (retain == RETAIN_BOXES_CHANGE) T_VIEW_vLayerChanged(INFO_CHART_LAYER);
        L_CLOCK_Sleep(20); // past the wait for the frame the last one was shown in
        s_aAsked[before % MAX_FRAMES] = L_CLOCK_qwGetTimeInNans();
        T_VIEW_vRequestExpeditedViewUpdate();
        while (s_nFrames.load(std::memory_order_acquire) == before)
            L_CLOCK_Sleep(1);
    }
    const int last = s_nFrames.load(std::memory_order_acquire);
    for (LAYER_ID l : RETAINED_LAYERS)
        T_VIEW_vSetLayerRetained(l, FALSE);
    T_VIEW_vSetLayerCover(MAIN_MENU_LAYER, nullptr);
    s_bMenuCoversPage = false;
    // A frame of retained layers starts from a copy before any layer draws: it is timed from
    // the request (asked), which also counts the view task's wake-up.
    std::vector<double> total, asked;
    std::vector<std::vector<double>> parts(PART_COUNT);
    for (int f = first; f < last; ++f)
    {
        const FRAME& s = s_aFrames[f % MAX_FRAMES];
        asked.push_back((double)(s[PART_COUNT] - s_aAsked[f % MAX_FRAMES]) / 1e3);
        total.push_back((double)(s[PART_COUNT] - s[PART_VIEW]) / 1e3);
        for (int p = 0; p < PART_COUNT; ++p)
            parts[p].push_back((double)(s[p + 1] - s[p]) / 1e3);
    }
    // The view's stamp is an old frame's.
    if (retain == RETAIN_UNCHANGED || retain == MENU_PAGE_COVERS) total = asked;

    // The same page copied plainly, in the same run.
    constexpr int COPIES = 200;
    std::vector<U16> src(800 * 480, 0x2A69), dst(800 * 480);
    const std::vector<double> copy = prvCopies(src, COPIES, [&](int) { return dst.data(); });

    // ... and into the display pages of the framebuffer file, one after the other.
    const int fd = open((s_root + "/dev/fb0").c_str(), O_RDWR);
    const size_t pageBytes = src.size() * sizeof(U16), mapBytes = 4 * pageBytes;
    void* map = fd >= 0 ? mmap(nullptr, mapBytes, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0) : MAP_FAILED;
    if (fd >= 0) close(fd);
    if (map == MAP_FAILED)
    {
        state.SkipWithError("no framebuffer file");
        return;
    }
    U8* pages = static_cast<U8*>(map);
    auto page = [&](int i) { return pages + (size_t)(i % 4) * pageBytes; };
    const std::vector<double> pageCopy = prvCopies(src, COPIES, page);
    std::vector<double> waitedCopy;
    for (int i = 0; i < 60; ++i)
    {
        L_CLOCK_Sleep(17);
        waitedCopy.push_back(prvCopies(src, 1, [&](int) { return page(i); })[0]);
    }
    // The layers drawn back to back, hot, into one display page of the same file.
    BITMAP* pPage = G_BUFFERS_pCreateFullScreenBitmapHeader();
    pPage->pBuffer = reinterpret_cast<U32*>(pages);
    WINDOW_SPECIFICATION window = {
        CHART_VIEW_PRIORITY, SPLIT_RIGHT_WINDOW, SPLIT_FULL_WINDOW, {0, 479, 799, 0}, FALSE, 0};
    std::vector<double> hot;
    std::vector<std::vector<double>> hotParts(PART_COUNT);
    for (int i = 0; i < COPIES; ++i)
    {
        for (DRAW_FUNCTION* draw : {DrawView, DrawDataBoxes, DrawMenu, DrawBanner})
            draw(pPage, &window);
        prvStamp(PART_COUNT);
        hot.push_back((double)(s_current[PART_COUNT] - s_current[PART_VIEW]) / 1e3);
        for (int p = 0; p < PART_COUNT; ++p)
            hotParts[p].push_back((double)(s_current[p + 1] - s_current[p]) / 1e3);
    }
    G_BUFFERS_vFreeFullScreenBitmapHeader(pPage);
    munmap(map, mapBytes);

    const double composeUs = prvMedian(total), copyUs = prvMedian(copy), pageUs = prvMedian(pageCopy),
                 waitedUs = prvMedian(waitedCopy);
    state.counters["compose_us"] = composeUs;
    state.counters["asked_us"] = prvMedian(asked);
    state.counters["copy_per_asked"] = copyUs > 0 ? prvMedian(asked) / copyUs : 0;
    state.counters["compose_us_mean"] = prvMean(total);
    state.counters["view_us"] = prvMedian(parts[PART_VIEW]);
    state.counters["data_boxes_us"] = prvMedian(parts[PART_DATA_BOXES]);
    state.counters["menu_us"] = prvMedian(parts[PART_MENU]);
    state.counters["banner_us"] = prvMedian(parts[PART_BANNER]);
    state.counters["copy_us"] = copyUs;
    state.counters["page_copy_us"] = pageUs;
    state.counters["copy_per_compose"] = copyUs > 0 ? composeUs / copyUs : 0;
    state.counters["copy_per_compose_mean"] = prvMean(copy) > 0 ? prvMean(total) / prvMean(copy) : 0;
    state.counters["page_copy_per_compose"] = pageUs > 0 ? composeUs / pageUs : 0;
    state.counters["compose_hot_us"] = prvMedian(hot);
    state.counters["copy_per_compose_hot"] = copyUs > 0 ? prvMedian(hot) / copyUs : 0;
    state.counters["hot_view_us"] = prvMedian(hotParts[PART_VIEW]);
    state.counters["hot_data_boxes_us"] = prvMedian(hotParts[PART_DATA_BOXES]);
    state.counters["hot_menu_us"] = prvMedian(hotParts[PART_MENU]);
    state.counters["hot_banner_us"] = prvMedian(hotParts[PART_BANNER]);
    state.counters["waited_copy_us"] = waitedUs;
    state.counters["waited_copy_per_compose"] = waitedUs > 0 ? composeUs / waitedUs : 0;
}
BENCHMARK(BM_ComposedPageVersusPlainCopy)
    ->ArgName("retain")
    ->Arg(RETAIN_NONE)
    ->Arg(RETAIN_UNCHANGED)
    ->Arg(RETAIN_BOXES_CHANGE)
    ->Arg(MENU_PAGE)
    ->Arg(MENU_PAGE_COVERS)
    ->UseRealTime()
    ->MinTime(2.0)
    ->Unit(benchmark::kMillisecond);
} // namespace
