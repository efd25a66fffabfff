// Drawing the data-box column of the chart view, on one core, beside a plain fill of the same
// 160 x 480 column in the same run: the column fetches its five slots and their live values,
// formats them and draws five boxes with their digits, units, titles and edges, as on every
// redraw (at most every 100 ms). Reported as time per column.
#include "tasks/task_table.h"
#include "graphics/color.h"
#include "graphics/g_box.h"
#include "graphics/g_buffers.h"
#include "graphics/g_truetype.h"
#include "info/t_info.h"
#include "lsvc/l_utils.h"
#include "system/h_database.h"
#include "graphics/texts.h"
#include "system/u_convert.h"
#include "ui/u_view.h"
#include <benchmark/benchmark.h>

namespace
{
// The page both benchmarks draw on. It is also the mark that SetUp has run: while it is null,
// nothing has been prepared.
BITMAP* s_pPage = nullptr;

// Whichever benchmark runs first does the work and the other returns at the first line. The
// services, the database and the unit conversion are brought up before any item is stored.
void SetUp(void)
{
    if (s_pPage) return;
    TASK_TABLE_vInitServices();
    H_DATABASE_vInit();
    U_CONVERT_vInitialiseConversionUtility();
    (void)G_TRUETYPE_bInit();
    s_pPage = G_BUFFERS_pCreateBitmap(800, 480, nullptr, nullptr);
    // The array reference of five characters accepts only literals of four characters and their
    // terminator, so an identifier of the wrong length does not compile.
    auto item = [](const char(&id)[5], F32 v, DATA_TYPE t)
    { (void)H_DATABASE_bUpdateEverythingFloat(FCID(id), v, P_NORMAL, t, nullptr, DB_NEVER_EXPIRES); };
    // Values are reached in three steps: a slot item holds the identifier of a box item, and the
    // box item holds the identifier of the live item. SIS1 holds BHDG, BHDG holds IHDG, and IHDG
    // holds 123.4.
    auto choice = [](const char(&id)[5], const char(&live)[5]) {
        (void)H_DATABASE_bUpdateEverythingU32(FCID(id), FCID(live), P_NORMAL, D_FCID, Voltage,
                                              DB_NEVER_EXPIRES);
    };
    auto slot = [](const char(&id)[5], const char(&box)[5]) {
        (void)H_DATABASE_bUpdateEverythingU32(FCID(id), FCID(box), P_NORMAL, D_FCID, nullptr,
                                              DB_NEVER_EXPIRES);
    };
    item("IHDG", 123.4f, D_HEADING);
    item("IVLT", 12.3f, D_VOLTAGE);
    item("ISOG", 4.2f, D_SPEED);
    item("IDTG", 1234.5f, D_DISTANCE);
    item("IDEP", 8.7f, D_DEPTH);
    choice("BHDG", "IHDG");
    choice("BVLT", "IVLT");
    choice("BSOG", "ISOG");
    choice("BDTG", "IDTG");
    choice("BDEP", "IDEP");
    // The slots do not follow the order of the items above: distance is in the third and speed in
    // the fifth.
    slot("SIS1", "BHDG");
    slot("SIS2", "BVLT");
    slot("SIS3", "BDTG");
    slot("SIS4", "BDEP");
    slot("SIS5", "BSOG");
    auto units = [](const char(&id)[5], UNIT_TYPE u)
    { (void)H_DATABASE_bUpdateEverythingU32(FCID(id), u, P_NORMAL, D_UNITS, nullptr, DB_NEVER_EXPIRES); };
    units("SUHD", U_DEG_TRUE);
    units("SUSP", U_KNOTS);
    units("SUDS", U_NAUT_MILES_FT);
    units("SUDP", U_FEET);
    (void)H_DATABASE_bUpdateEverythingU32(FCID("SDBO"), DATA_BOXES_ON, P_NORMAL, D_FCID, nullptr,
                                          DB_NEVER_EXPIRES);
    (void)H_DATABASE_bUpdateEverythingU32(FCID("SFMT"), SMALL_TENTHS, P_NORMAL, D_UNKNOWN, nullptr,
                                          DB_NEVER_EXPIRES);
    (void)H_DATABASE_bUpdateEverythingS32(FCID("CVEW"), CHART_VIEW_PRIORITY, P_NORMAL, D_UNKNOWN, nullptr,
                                          DB_NEVER_EXPIRES);
}

void Column(benchmark::State& state)
{
    SetUp();
    WINDOW_SPECIFICATION ws{};
    // The same view that SetUp stored under CVEW, so the window and the database agree on what is
    // shown. The remaining fields stay zero.
    ws.currentLayer = CHART_VIEW_PRIORITY;
    ws.activeWindow = SPLIT_FULL_WINDOW;
    for (auto _ : state)
    {
        // The page is not cleared between passes, so each pass after the first draws over an
        // identical column.
        T_INFO_vDrawInfoLayer_Instrumentation_TrackChartView(s_pPage, &ws);
        // Makes the compiler assume the page's memory is read here, so that the drawing cannot be
        // dropped or moved out of the loop.
        benchmark::ClobberMemory();
    }
}

void ColumnFill(benchmark::State& state)
{
    // The fill needs only the page, but sharing SetUp puts both benchmarks on the same bitmap.
    SetUp();
    const POINT corner = {0, 0};
    for (auto _ : state)
    {
        G_BOX_vDrawFilled(s_pPage, gCOLOR_pcolColorTable[238], &corner, 160, 480);
        benchmark::ClobberMemory();
    }
}
} // namespace

BENCHMARK(Column)->Unit(benchmark::kMicrosecond);
BENCHMARK(ColumnFill)->Unit(benchmark::kMicrosecond);
