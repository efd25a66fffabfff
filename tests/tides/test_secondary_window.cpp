// Secondary stations at the ends of what the window holds: a tide station a day behind its
// reference, and a secondary of the rotary current Outer Bank (a card with one more station).
#include "tide_card.h"
#include <cmath>

namespace
{
constexpr UT_DATE MARCH_2025 = 10325;
constexpr S32 DAY = 86400;
constexpr S32 CIRCLE = 21600; // arc-minutes

S32 Arc(S32 from, S32 to) // turning clockwise, 0 .. CIRCLE - 1
{
    return ((to - from) % CIRCLE + CIRCLE) % CIRCLE;
}

double AngleApart(double a, double b)
{
    return std::fabs(std::fmod(a - b + 1.5 * CIRCLE, (double)CIRCLE) - 0.5 * CIRCLE);
}

// The reference's extremes from t on, each the first at least `apart` seconds after the last.
template <class Search> std::vector<extreme_entry> Extremes(Search search, U32 t, U32 apart, size_t n)
{
    std::vector<extreme_entry> out;
    while (out.size() < n)
    {
        extreme_entry e;
        search(&e, t);
        out.push_back(e);
        t = e.primary_time + apart;
    }
    return out;
}

class TideRotarySecondary : public TideShoalCardTest
{
};
} // namespace

TEST_F(TideCardTest, ASecondaryADayBehindItsReferenceStartsAtTheFirstShiftedExtreme)
{
    ASSERT_EQ(Query([&] { return LoadNoaa(bpgen::TC_ALPHA_CREEK, false); }), TC_SUCCESS);
    // 26 hours behind Alpha with Alpha's heights: Alpha's extremes, each 26 hours later. The
    // window then reaches back five of Alpha's extremes before the time asked.
    constexpr S32 D = 26 * 3600;
    SECONDARY_TIDE_DATA& s = g.SecondaryTide;
    s.hw_time_diff = s.lw_time_diff = D;
    s.hw_height_ratio = s.lw_height_ratio = FIXED_ONE;
    s.hw_height_diff = s.lw_height_diff = 0;
    fixed* q = table.HarmonicInfoTable.Buffer.Fixed;
    const U32 day = (U32)(TideCard_Unix(MARCH_2025, 0) - TIDECARD_EPOCH);
    const std::vector<extreme_entry> alpha =
        Extremes([&](extreme_entry* e, U32 at) { search_next_tide_extreme(e, &g.PrimaryTide, at, q); },
                 day - 2 * DAY, 60, 24);
    int fiveBack = 0;
    for (U32 t = day; t < day + DAY; t += 1800)
    {
        size_t k = 0;
        while (alpha[k].primary_time + D < t)
            ++k;
        size_t last = k;
        while (alpha[last + 1].primary_time <= t)
            ++last;
        fiveBack += k + 4 <= last;
        secondary_event events[6];
        next_secondary_tides(&s, t, events, 6, q);
        for (int i = 0; i < 6; ++i)
        {
            const extreme_entry& a = alpha[k + i];
            EXPECT_EQ(events[i].type, a.type) << t << " " << i;
            // The searches from other starts meet an extreme to a second or two.
            EXPECT_NEAR(events[i].time, a.primary_time + D, 2) << t << " " << i;
            EXPECT_EQ(events[i].value, a.value) << t << " " << i;
        }
    }
    EXPECT_GT(fiveBack, 0) << "no start had five of Alpha's extremes within the day before it";
}

TEST_F(TideRotarySecondary, ItsStrongestStreamsKeepItsOwnDirectionsAndItsSlacksTurnAsTheReference)
{
    // The day's events through the interface: floods and ebbs along the station's own axis.
    tag_currents day;
    ASSERT_EQ(Query([&] { return tc_DailyCurrentsByPortCode(&table, SHOAL, MARCH_2025, &day); }), TC_SUCCESS);
    int strongest = 0;
    for (const CURRENT& e : day.Curr)
    {
        if (e.Type != MAX_FLOOD && e.Type != MAX_EBB) continue;
        ++strongest;
        EXPECT_NEAR(e.Direction, e.Type == MAX_FLOOD ? SHOAL_FLOOD : SHOAL_EBB, 0.05) << e.Time;
    }
    EXPECT_GE(strongest, 3);

    // The events against Outer Bank's: a slack turns from the direction of the strongest
    // stream before it to that of the one after, the way Outer Bank turns and by the same
    // share of the turn.
    ASSERT_EQ(Query([&] { return LoadNoaa(SHOAL, true); }), TC_SUCCESS);
    const SECONDARY_CURRENT_DATA& s = g.SecondaryCurrent;
    ASSERT_EQ(s.reference, &g.Rotary);
    fixed* q = table.HarmonicInfoTable.Buffer.Fixed;
    const U32 t = (U32)(TideCard_Unix(MARCH_2025, 0) - TIDECARD_EPOCH);
    const std::vector<extreme_entry> bank =
        Extremes([&](extreme_entry* e, U32 at) { search_next_rotary_extreme(e, &g.Rotary, at, q); },
                 t - 6 * 3600, 3600, 40);
    auto own = [&](S32 type) { return (S32)(type == TC_MAX_FLOOD ? s.flood_direction : s.ebb_direction); };
    auto bStrongest = [](S32 type) { return type == TC_MAX_FLOOD || type == TC_MAX_EBB; };
    secondary_event events[16];
    next_secondary_rotaries(&s, t, events, 16, q);
    int slacks = 0;
    strongest = 0;
    for (const secondary_event& e : events)
    {
        ASSERT_NE(e.type, TC_NO_CURRENT_EVENT);
        size_t k = 1;
        while (k + 1 < bank.size() &&
               (bank[k].type != e.type || std::llabs((S64)bank[k].primary_time - e.time) > 3600))
            ++k;
        ASSERT_LT(k + 1, bank.size()) << e.time;
        if (bStrongest(e.type))
        {
            ++strongest;
            EXPECT_NEAR(e.direction, own(e.type), 1) << e.time;
            continue;
        }
        const extreme_entry &before = bank[k - 1], &after = bank[k + 1];
        if (!bStrongest(before.type) || !bStrongest(after.type) || before.type == after.type) continue;
        ++slacks;
        const S32 d = before.direction, A = bank[k].direction, c = after.direction;
        const S32 from = own(before.type), to = own(after.type);
        double want = 0;
        if (Arc(d, A) <= Arc(d, c))
            want = from + (double)Arc(d, A) / Arc(d, c) * Arc(from, to);
        else
            want = from - (double)Arc(A, d) / Arc(c, d) * Arc(to, from);
        EXPECT_LT(AngleApart(e.direction, want), 2) << e.time << " " << want;
    }
    EXPECT_GE(strongest, 6);
    EXPECT_GE(slacks, 4);
}

TEST_F(TideCardTest, AStationOfCurrentKindFourAndItsSecondaryHaveNoDay)
{
    // Outer Bank's record as kind 4, which is laid out as a rotary one, and Outer Shoal of it.
    PortsCard_vReset();
    bpgen::Data d = TideCard_WithShoal();
    d.stations[14][2].value = 0x0004;
    const S32 id = PortsCard_s32Open("KIND4.BP2", bpgen::Build(d), CHART_FILETYPE_BP2);
    ASSERT_EQ(PortsTable_eSetUp3(&table, id), BP_SUCCESS);
    for (const SINT code : {(SINT)bpgen::TC_OUTER_BANK, SHOAL})
    {
        tag_currents day;
        EXPECT_EQ(Query([&] { return tc_DailyCurrentsByPortCode(&table, code, MARCH_2025, &day); }),
                  TC_ERR_SEARCH)
            << code;
    }
    // The card's other stations keep their days.
    tag_currents day;
    EXPECT_EQ(Query([&] { return tc_DailyCurrentsByPortCode(&table, bpgen::TC_NARROWS, MARCH_2025, &day); }),
              TC_SUCCESS);
}
