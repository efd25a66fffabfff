// Station records over any bytes: the input (a job byte, a 16-bit service value, then the
// record) is written as the record of tide and current stations of every kind in a
// port-services file, primary and secondary. The job byte chooses one of those twelve stations
// (job % 12: six tides, then six currents) and one question (job / 12 % 3): a prediction (a
// height or speed and the next extreme or event; a BA tide its day's parameters, a BA stream
// its load alone), the method's day, or a series over midnight (two hours from 23:00: a
// 25-hour one repeats the same steps). That station alone is loaded by its loader through the
// chart block cache and, when it loads, asked that question; the other stations' records are
// still in the file for the secondaries' references. One input asking every station every
// question ran at 100 a second.
#include "fixtures/bp_gen.h"
#include "fuzz/support/chart_input.h"
#include "ports/tc_methods.h"

namespace
{
constexpr U32 WHEN = 789004800;         // 2025-01-01
constexpr UT_DATE DATE = 10125;         // the same day
constexpr UT_TIME SERIES_FROM = 230000; // hhmmss
constexpr SINT HOURS = 2;
constexpr USHORT STEP = 5;
constexpr int ENTRIES = HOURS * 20 / STEP;

// The stations: a value (0xFFFF: the input's own), the reference's table and index (-1 none).
struct Station
{
    U16 value;
    S32 refTable, refIndex;
};
const Station s_aTides[] = {{0xFFFF, 0, -1}, {0x0000, 13, 0}, {0x0080, 0, -1},
                            {0x0090, 0, -1}, {0x0080, 13, 2}, {0xFFFF, 13, 3}};
const Station s_aCurrents[] = {{0xFFFF, 0, -1}, {0x000C, 0, -1}, {0x0008, 14, 1},
                               {0x0000, 14, 0}, {0x0020, 13, 2}, {0x0022, 13, 3}};

std::vector<bpgen::StationRecord> prvTable(const Station* rows, size_t n, U16 own,
                                           const std::vector<uint8_t>& bytes)
{
    std::vector<bpgen::StationRecord> out;
    for (size_t i = 0; i < n; ++i)
        out.push_back({rows[i].value == 0xFFFF ? own : rows[i].value, (uint16_t)rows[i].refTable,
                       rows[i].refIndex < 0 ? 0u : bpgen::StationOffset((uint32_t)rows[i].refIndex), bytes});
    return out;
}

fixed s_aRatios[2 * BP_MAX_CONSTITUENTS];

void prvPredictTide(const TC_GLOBALS& g)
{
    (void)compute_primary_tide(&g.PrimaryTide, WHEN);
    tide_extreme r;
    next_primary_tide(&r, &g.PrimaryTide, WHEN, s_aRatios);
}

void prvPredictCurrent(const TC_GLOBALS& g, U16 value)
{
    if (value & 0x000C)
    {
        rotary_extreme r;
        next_primary_rotary(&r, &g.Rotary, WHEN, s_aRatios);
        return;
    }
    (void)compute_primary_current(&g.PrimaryCurrent, WHEN);
    tide_extreme r;
    next_primary_current(&r, &g.PrimaryCurrent, WHEN, s_aRatios);
}

TIDE s_aSeries[ENTRIES];
CURRENT s_aFlows[ENTRIES];

enum Question
{
    PREDICT,
    DAY,
    SERIES,
    QUESTIONS
};

void prvNoaaQueries(TC_GLOBALS* g, bool bCurrent, U32 along, U16 kind, Question q)
{
    if (bCurrent)
    {
        tag_currents day;
        if (q == DAY)
            (void)tc_NOAADailyCurrents(g, along, kind, DATE, &day);
        else
            (void)tc_NOAACurrents(g, along, kind, DATE, SERIES_FROM, HOURS, STEP, s_aFlows);
        return;
    }
    tag_tides day;
    if (q == DAY)
        (void)tc_NOAADailyTides(g, along == 0, DATE, &day);
    else
        (void)tc_NOAATides(g, along == 0, DATE, SERIES_FROM, HOURS, STEP, s_aSeries);
}

void prvBaQueries(BA_STATION* s, BA_CURRENT_DATA* c, bool bCurrent, U32 along, Question q)
{
    if (bCurrent)
    {
        tag_currents day;
        if (q == DAY)
            (void)tc_BADailyCurrents(s, c, DATE, &day);
        else if (q == SERIES)
            (void)tc_BACurrents(s, c, DATE, SERIES_FROM, HOURS, STEP, s_aFlows);
        return;
    }
    BA_TIDE_PARAM param;
    if (tc_GetTideParamByDate(s, DATE, 0, &param) != TC_SUCCESS || q == PREDICT) return;
    tag_tides day;
    if (q == DAY)
        (void)tc_BADailyTides(s, along == 0, DATE, &day);
    else
        (void)tc_BATides(s, along == 0, DATE, SERIES_FROM, HOURS, STEP, s_aSeries);
}

constexpr U32 STATIONS = 6; // of each table
U32 s_station;              // 0..11: the tides, then the currents
Question s_question;

void prvStations(SINT id)
{
    // Node data depend on the time alone and most inputs probe the times an earlier one did.
    static tc::NodeStore s_nodes;
    const tc::NodeScope nodes(&s_nodes);
    static BPTABLE s_table;
    BPTABLE* t = &s_table;
    (void)bp_ResetBPTable(t);
    (void)bp_SetBluePagesStatus(t, 3, 0);
    if (!BP_bSuccess(bp_ReadBPTableAddr(t, id))) return;
    const S32 type = s_station < STATIONS ? TC_TIDE_TABLE : TC_CURRENT_TABLE;
    S32 item = 0;
    if (!BP_bSuccess(bp_GetItemId(t, type, &item))) return;
    U16 value = 0, length = 0, word = 0;
    U32 along = 0;
    const U32 offset = bpgen::StationOffset(s_station % STATIONS);
    if (!BP_bSuccess(bp_GetPortServiceDataInfo(t, item, offset, &value, &length, &word, &along))) return;
    static TC_GLOBALS s_g;
    static BA_STATION s_ba;
    static BA_CURRENT_DATA s_stream;
    tc_InitGlobalsStruct(&s_g, type == TC_CURRENT_TABLE, t);
    s_ba = BA_STATION{};
    s_ba.pBPTable = t;
    s_stream = BA_CURRENT_DATA{};
    s_stream.pBPTable = t;
    const U16 method = value & 0xF0;
    const Question q = s_question;
    U16 v = value;
    if (type == TC_TIDE_TABLE)
    {
        if (method == 0x00 || method == 0x40)
        {
            if (tc_NOAATideDataLoad(&s_g, item, offset, along, length, &v) != TC_SUCCESS) return;
            if (q == PREDICT)
                prvPredictTide(s_g);
            else
                prvNoaaQueries(&s_g, false, along, v, q);
        }
        else if (tc_BATideDataLoad(&s_ba, item, offset, along, length, &v) == TC_SUCCESS)
            prvBaQueries(&s_ba, &s_stream, false, along, q);
    }
    else if (method == 0x20)
    {
        if (tc_BACurrentDataLoad(&s_ba, &s_stream, item, offset, word, along, length, &v) == TC_SUCCESS)
            prvBaQueries(&s_ba, &s_stream, true, along, q);
    }
    else if (tc_NOAACurrentDataLoad(&s_g, item, offset, word, along, length, &v) == TC_SUCCESS)
    {
        if (q == PREDICT)
            prvPredictCurrent(s_g, v);
        else
            prvNoaaQueries(&s_g, true, along, v, q);
    }
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    FuzzChart_vInitOnce();
    opt_nolog = TRUE; // the log lines of every input only slow the run
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 3 || size > 4097) return 0;
    s_station = data[0] % (2 * STATIONS);
    s_question = (Question)(data[0] / (2 * STATIONS) % QUESTIONS);
    const U16 own = (U16)(data[1] | data[2] << 8);
    const std::vector<uint8_t> record(data + 3, data + size);
    // The file's other tables are the same for every input.
    static bpgen::Data d = []
    {
        bpgen::Data base;
        base.languages = {{1, "English", {"a"}}};
        base.modes = {{1, 4, {{1, {0, 0}}}}};
        base.groups = {{1, 1, 0}};
        base.items = {{1, 1, 1}, {1, 1, 1}};
        base.itemMap = {{13, 1}, {14, 2}};
        base.common = {{0, {0xD0, 0x07, 0, 0, 3, 0, 0, 0, 37, 0, 0, 0}}};
        return base;
    }();
    d.stations[13] = prvTable(s_aTides, 6, own, record);
    d.stations[14] = prvTable(s_aCurrents, 6, own, record);
    const std::vector<uint8_t> file = bpgen::Build(d);
    FuzzChart_vRun(file.data(), file.size(), prvStations);
    return 0;
}
