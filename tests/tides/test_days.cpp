// Days of events and series of every station kind of the tide card (harmonic and secondary
// tides, a reversing current with its slacks, its secondary, the rotary Outer Bank and its
// secondary Outer Shoal, the British Admiralty ports and stream) through the interface, each
// entry as shown, against the recorded values of tests/tides/days.txt. Set
// LORVAT_WRITE_TIDE_DAYS to a path to write what the engine gives there instead.
#include "tide_card.h"
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace
{
class TideDays : public TideShoalCardTest
{
};

std::string Line(const char* what, SINT code, UT_DATE date, ERRORCODE st)
{
    char b[64];
    std::snprintf(b, sizeof b, "%s %d %06u %08X:", what, (int)code, (unsigned)date, (unsigned)st);
    return b;
}

void Add(std::string* line, const TIDE& t)
{
    char b[64];
    std::snprintf(b, sizeof b, " %u/%lld/%.3f", (unsigned)t.Type, (long long)t.Time, t.Intensity);
    *line += b;
}

void Add(std::string* line, const CURRENT& c)
{
    char b[80];
    std::snprintf(b, sizeof b, " %u/%lld/%.4f/%.3f", (unsigned)c.Type, (long long)c.Time, c.Direction,
                  c.Intensity);
    *line += b;
}

std::vector<std::string> Recorded()
{
    std::ifstream f(std::string(LORVAT_SOURCE_DIR) + "/tests/tides/days.txt");
    std::vector<std::string> out;
    for (std::string s; std::getline(f, s);)
        out.push_back(s);
    return out;
}

constexpr SINT HOURS = 26;
constexpr USHORT STEP = 10; // 30 minutes: 52 entries
const UT_DATE s_aDays[] = {10125, 150325, 300625, 311025, 290228, 151240};
const UT_DATE s_aSeriesDays[] = {150325, 151240};

const TIDE (&Entries(const tag_tides& d))[TC_DAY_TIDES]
{
    return d.Tide;
}

const CURRENT (&Entries(const tag_currents& d))[TC_DAY_CURRENTS]
{
    return d.Curr;
}

// Each station's days, then its series from 23:00 of the series days, one line each.
template <class Entry, class Day, class DayFn, class SeriesFn>
void Collect(const char* what, const std::vector<SINT>& codes, DayFn dayFn, SeriesFn seriesFn,
             std::vector<std::string>* out)
{
    for (const SINT code : codes)
    {
        for (const UT_DATE date : s_aDays)
        {
            Day day{};
            const ERRORCODE st = PortsCard_eQuery([&] { return dayFn(code, date, &day); });
            std::string line = Line(what, code, date, st);
            for (const Entry& e : Entries(day))
                Add(&line, e);
            out->push_back(line);
        }
        for (const UT_DATE date : s_aSeriesDays)
        {
            UT_DATETIME start{};
            ASSERT_EQ(ut_mkdatetime(&start, date, 230000), UT_OK);
            Entry series[HOURS * 20 / STEP]{};
            const ERRORCODE st = PortsCard_eQuery([&] { return seriesFn(code, start, series); });
            std::string line = Line("series", code, date, st);
            for (const Entry& e : series)
                Add(&line, e);
            out->push_back(line);
        }
    }
}
} // namespace

TEST_F(TideDays, EveryStationKindGivesTheRecordedDaysAndSeries)
{
    std::vector<std::string> got;
    BPTABLE* p = &table;
    Collect<TIDE, tag_tides>(
        "tides",
        {bpgen::TC_ALPHA, bpgen::TC_ALPHA_CREEK, bpgen::TC_ALPHA_POINT, bpgen::TC_KILO, bpgen::TC_BRAVO,
         bpgen::TC_BRAVO_EXTRA, bpgen::TC_BRAVO_QUAY, bpgen::TC_BRAVO_COVE},
        [p](SINT code, UT_DATE date, tag_tides* day) { return tc_DailyTidesByPortCode(p, code, date, day); },
        [p](SINT code, UT_DATETIME start, TIDE* series)
        { return tc_GetTidesByPortCode(p, code, start, HOURS, STEP, series); },
        &got);
    Collect<CURRENT, tag_currents>(
        "currents",
        {bpgen::TC_NARROWS, bpgen::TC_NARROWS_BEND, bpgen::TC_OUTER_BANK, bpgen::TC_BRAVO_RACE, SHOAL},
        [p](SINT code, UT_DATE date, tag_currents* day)
        { return tc_DailyCurrentsByPortCode(p, code, date, day); },
        [p](SINT code, UT_DATETIME start, CURRENT* series)
        { return tc_GetCurrentsByPortCode(p, code, start, HOURS, STEP, series); },
        &got);
    if (const char* path = std::getenv("LORVAT_WRITE_TIDE_DAYS"))
    {
        std::ofstream f(path);
        for (const std::string& s : got)
            f << s << '\n';
        GTEST_SKIP() << "written to " << path;
    }
    const std::vector<std::string> want = Recorded();
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < got.size(); ++i)
        EXPECT_EQ(got[i], want[i]);
}
