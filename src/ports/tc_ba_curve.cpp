// The British Admiralty standard-port tide curve: the parameter record of a date, the mean
// level by the age of the moon, four constituents standing for groups of 20 with fixed ratios
// and phase offsets, shallow-water terms on the semidiurnal part, and the next high or low water.
#include "ports/tc_methods.h"
#include "ports/tc_priv.h"
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

// Source pair, constituent row, phase offset (turns), ratio.
const BA_ELEMENT ba_m2_elements[BA_M2_ELEMENTS] = {
    {BA_M2, 0, 0, 65536},      // M2
    {BA_M2, 16, 60075, 1661},  // 2N2, 330 degrees
    {BA_M2, 17, 60075, 2003},  // MU2
    {BA_M2, 12, 62805, 12548}, // N2, 345 degrees
    {BA_M2, 13, 62805, 2383},  // NU2
    {BA_M2, 32, 2731, 484},    // LAM2, 15 degrees
    {BA_M2, 15, 2731, 1853},   // L2
};
// Ratios are in 65536ths of the source pair's amplitude: the first row takes the pair whole and
// 17836 gives about 0.272 of it. Offsets of 0 leave the pair's phase as it is.
const BA_ELEMENT ba_s2_elements[BA_S2_ELEMENTS] = {
    {BA_S2, 1, 0, 65536},  // S2
    {BA_S2, 18, 0, 3841},  // T2
    {BA_S2, 14, 0, 17836}, // K2
};
const BA_ELEMENT ba_simple_elements[BA_SIMPLE_ELEMENTS] = {
    {BA_K1, 2, 0, 65536},  // K1
    {BA_K1, 40, 0, 1271},  // PI1
    {BA_K1, 11, 0, 21688}, // P1
    {BA_K1, 42, 0, 933},   // PHI1
    {BA_K1, 22, 0, 3664},  // J1
    {BA_O1, 3, 0, 65536},  // O1
    {BA_O1, 28, 0, 1661},  // 2Q1
    {BA_O1, 38, 0, 2003},  // SIGMA1
    {BA_O1, 10, 0, 12548}, // Q1
    {BA_O1, 33, 0, 2384},  // RHO1
};

namespace
{
constexpr U32 WINDOW = 144000; // 40 hours
constexpr U32 FLAT_STEP = 600;
constexpr U32 PROBE = 10800;
constexpr U32 NARROWEST = 180;
constexpr S32 DAY = 86400;

// value x 1000 truncated into 16 bits.
S16 prvMilli(double v)
{
    const double x = std::trunc(v * 1000.0);
    // NaN is the one value unequal to itself, and it must leave here because std::clamp would pass
    // it on to the integer cast.
    if (!(x == x)) return 0;
    return (S16)std::clamp(x, -32768.0, 32767.0);
}

// The month's value when its section came month by month, else the single value.
double prvMonthly(const double* values, S32 stride, U16 flags, U16 flag, S32 month)
{
    return values[(flags & flag) ? month * stride : 0];
}

// One pair of the parameter record: amplitude (x 1000) and, when not 0, its phase.
ERRORCODE prvPair(BA_PAIR* pair, double amplitude, double phaseDegrees)
{
    *pair = {0, 0};
    if (!tc_bGiven(amplitude)) return TC_WARN_NO_DATA;
    pair->amplitude = prvMilli(amplitude);
    // An amplitude that truncates to 0 ends here with phase 0, so a missing phase matters only
    // where there is a term to turn.
    if (pair->amplitude == 0) return TC_SUCCESS;
    if (!tc_bGiven(phaseDegrees)) return TC_WARN_NO_DATA;
    pair->phase = tc_ToFixed(phaseDegrees / 360.0);
    return TC_SUCCESS;
}

// The curve of one parameter record with its terms refreshed as the time moves.
struct Curve
{
    const BA_TIDE_PARAM* p;
    BA_GROUPS groups;
    BA_TERMS terms;
    U32 prepared;

    // The groups must exist before the terms are computed from them. They hold pointers into their
    // own component array, so a copied Curve would still point into the one it was copied from.
    Curve(const BA_TIDE_PARAM* param, U32 t) : p(param), prepared(t)
    {
        ba_make_groups(p, &groups);
        compute_local_ba_tide_data(&groups, &terms, t);
    }
    fixed at(U32 t)
    {
        if (tc::bStale(prepared, t))
        {
            compute_local_ba_tide_data(&groups, &terms, t);
            prepared = t;
        }
        return compute_ba_tide(p, &groups, &terms, t);
    }
};

// The previous (direction -1) or next new or full moon of a local moment, skipping a quarter.
ERRORCODE prvSpring(SLONG offset, UT_DATETIME* when, SINT direction)
{
    SINT kind = 0;
    ERRORCODE st = tc_GetNextPrevMoonPhase(offset, when, &kind, direction);
    // Kinds 1 and 3 are the quarters. The first call has moved the moment to the quarter, so a
    // second step in the same direction reaches the neighbouring new or full moon.
    if (st == TC_SUCCESS && (kind == 1 || kind == 3))
        st = tc_GetNextPrevMoonPhase(offset, when, &kind, direction);
    return st;
}
} // namespace

// The count is rounded up: 1.2 days give 2, exactly 1 day gives 1, and -0.5 gives 0. When either
// date fails to convert, pDays keeps its old value.
ERRORCODE ddays(SLONG offset, UT_DATE d1, UT_TIME t1, UT_DATE d2, UT_TIME t2, SINT* pDays)
{
    TC_TIME a = 0, b = 0;
    if (tc_date2time(offset, d1, t1, &a) != UT_OK || tc_date2time(offset, d2, t2, &b) != UT_OK)
        return TC_ERR_DATE;
    *pDays = (SINT)std::ceil(((double)a - (double)b) / DAY);
    return TC_SUCCESS;
}

// Negative days move forward, which is how the stream code asks for the day after. Date and time
// are replaced together, and only once both conversions have succeeded.
ERRORCODE subtract_days(SLONG offset, UT_DATE* pDate, UT_TIME* pTime, SINT days)
{
    TC_TIME t = 0;
    if (tc_date2time(offset, *pDate, *pTime, &t) != UT_OK) return TC_ERR_DATE;
    UT_DATE d = 0;
    UT_TIME h = 0;
    if (tc_time2date(t - (TC_TIME)days * DAY, &d, &h, offset) != UT_OK) return TC_ERR_DATE;
    *pDate = d;
    *pTime = h;
    return TC_SUCCESS;
}

// table[0] is a lag in days, table[1] the level for more than 7 days from springs, and table[2] to
// table[9] the levels for 0 to 7 days. pLevel is written only on success.
ERRORCODE tc_BA_Mean_Level(SLONG offset, UT_DATE date, UT_TIME time, const double table[10], double* pLevel)
{
    UT_DATETIME last = {date, time}, next = {date, time};
    ERRORCODE st = prvSpring(offset, &last, -1);
    if (st != TC_SUCCESS) return st;
    st = prvSpring(offset, &next, 1);
    if (st != TC_SUCCESS) return st;
    SINT since = 0, to = 0;
    st = ddays(offset, date, time, last.Date, last.Time, &since);
    if (st != TC_SUCCESS) return st;
    st = ddays(offset, next.Date, next.Time, date, time, &to);
    if (st != TC_SUCCESS) return st;
    const double lagValue = table[0];
    // The lag is checked and limited before the cast to whole days, which drops the fraction: 1.8
    // counts as 1. A missing lag counts as 0.
    const SINT lag =
        tc_bGiven(lagValue) && std::isfinite(lagValue) ? (SINT)std::clamp(lagValue, -30.0, 30.0) : 0;
    // The lag puts springs later than the moon. With 5 days since, 10 to go and a lag of 2, a is 3
    // and b is 12, so n is 3 and the level is table[5].
    const SINT a = since - lag, b = to + lag;
    // A lag past the days to the next spring would point before the table: the spring level.
    const SINT n = std::max(0, std::min(std::abs(a), b));
    const double level = n <= 7 ? table[n + 2] : table[1];
    if (!tc_bGiven(level)) return TC_WARN_NO_DATA;
    *pLevel = level;
    return TC_SUCCESS;
}

ERRORCODE tc_GetTideParamByDate(BA_STATION* s, UT_DATE date, UT_TIME time, BA_TIDE_PARAM* p)
{
    // The station keeps the caller's pointer even when a later step fails, so the record must stay
    // alive, or the old pointer be put back, before the station is used again.
    s->pParam = p;
    *p = BA_TIDE_PARAM{};
    p->meridian_offset = s->nMeridian;
    p->local_offset_diff = s->pBPTable->HarmonicInfoTable.LocalTimeOffset - s->nMeridian;
    ULONG month = 0;
    (void)ut_getmonth(date, &month);
    if (month < 1 || month > 12) return TC_ERR_DATE;
    const S32 mi = (S32)month - 1;
    const U16 f = s->nFlags;
    double mean = s->dMeanLevel[0];
    if (f & 0x0001)
    {
        const ERRORCODE st = tc_BA_Mean_Level(s->nMeridian, date, time, s->dMeanLevel, &mean);
        if (st != TC_SUCCESS) return st;
    }
    else if (!tc_bGiven(mean))
        return TC_WARN_NO_DATA;
    p->mean_level = prvMilli(mean);
    for (S32 k = 0; k < 4; ++k)
    {
        // Flag bits go in twos, phase below amplitude: k = 0 tests 0x0002 and 0x0004, k = 3 tests
        // 0x0080 and 0x0100. The two shallow-water pairs carry the pattern on.
        const U16 phaseFlag = (U16)(0x0002 << (2 * k)), amplitudeFlag = (U16)(0x0004 << (2 * k));
        const ERRORCODE st = prvPair(&p->pair[k], prvMonthly(&s->dAmplitude[0][k], 4, f, amplitudeFlag, mi),
                                     prvMonthly(&s->dPhase[0][k], 4, f, phaseFlag, mi));
        if (st != TC_SUCCESS) return st;
    }
    ERRORCODE st = prvPair(&p->pair[BA_F4], prvMonthly(s->dF4, 1, f, 0x0400, mi),
                           prvMonthly(s->dF4Phase, 1, f, 0x0200, mi));
    if (st != TC_SUCCESS) return st;
    st = prvPair(&p->pair[BA_F6], prvMonthly(s->dF6, 1, f, 0x1000, mi),
                 prvMonthly(s->dF6Phase, 1, f, 0x0800, mi));
    if (st != TC_SUCCESS) return st;
    const double seasonal = prvMonthly(s->dSeasonal, 1, f, BA_FLAG_SEASONAL, mi);
    if (!tc_bGiven(seasonal)) return TC_WARN_NO_DATA;
    p->seasonal = prvMilli(seasonal);
    return TC_SUCCESS;
}

void ba_make_groups(const BA_TIDE_PARAM* p, BA_GROUPS* groups)
{
    const BA_ELEMENT* tables[3] = {ba_m2_elements, ba_s2_elements, ba_simple_elements};
    const S32 counts[3] = {BA_M2_ELEMENTS, BA_S2_ELEMENTS, BA_SIMPLE_ELEMENTS};
    tide_component* c = groups->components;
    for (int g = 0; g < 3; ++g)
    {
        PRIMARY_TIDE_DATA& group = groups->group[g];
        group = PRIMARY_TIDE_DATA{};
        group.components = c;
        group.count = counts[g];
        group.meridian_offset = p->meridian_offset;
        group.local_offset_diff = p->local_offset_diff;
        for (S32 i = 0; i < counts[g]; ++i)
        {
            const BA_ELEMENT& e = tables[g][i];
            const BA_PAIR& source = p->pair[e.source];
            c->phase = fixed_add(source.phase, e.offset);
            // The ratio is 16.16 fixed point: 12548 on an amplitude of 1000 gives 191.47, stored
            // as 191.
            c->amplitude = (U16)round_fixed_to_int(fixed_multiply_int(e.ratio, (S32)(U16)source.amplitude));
            c->index = (U16)e.row;
            ++c;
        }
    }
    // The level goes into the last group alone: compute_ba_tide adds none itself and reads none
    // from the two semidiurnal groups.
    groups->group[2].mean_level = (S16)(p->mean_level + p->seasonal);
}

void compute_local_ba_tide_data(const BA_GROUPS* groups, BA_TERMS* terms, U32 t)
{
    global_tide_data scratch;
    const global_tide_data* g = node_data_at(&scratch, t - (U32)groups->group[0].meridian_offset, nullptr);
    for (int k = 0; k < 3; ++k)
        set_tide_data(&groups->group[k], g, &terms->terms[k]);
}

fixed compute_ba_tide(const BA_TIDE_PARAM* p, const BA_GROUPS* groups, const BA_TERMS* terms, U32 t)
{
    // C and S add the semidiurnal terms as vectors, so that both groups together have one
    // amplitude R and one phase phi for the shallow-water terms.
    fixed C = 0, S = 0;
    for (int k = 0; k < 2; ++k)
    {
        const PRIMARY_TIDE_DATA& group = groups->group[k];
        for (S32 i = 0; i < group.count; ++i)
        {
            const local_tide_term& term = terms->terms[k].term[i];
            const fixed angle = compute_angle(group.components[i].index, term.phase, t);
            C = fixed_add(C, fixed_multiply(term.amplitude, fixed_positive_cos(angle)));
            S = fixed_add(S, fixed_multiply(term.amplitude, fixed_positive_sin(angle)));
        }
    }
    fixed phi = 0, R = 0;
    cartesian_to_polar(C, fixed_minus(S), &phi, &R);
    const fixed A = fixed_scale(R, 1000); // metres
    // Amplitudes are in thousandths, and A is put into metres before it is raised to powers: with
    // A = 2 and an f4 amplitude of 10, W4 peaks at 4 x 10 = 40, in the unit of C.
    const fixed A2 = fixed_square(A);
    fixed W4 = 0, W6 = 0;
    const BA_PAIR &f4 = p->pair[BA_F4], &f6 = p->pair[BA_F6];
    if (f4.amplitude != 0)
        W4 = fixed_multiply(fixed_multiply_int(A2, f4.amplitude),
                            fixed_positive_cos(fixed_add(fixed_multiply_int(phi, 2), f4.phase)));
    if (f6.amplitude != 0)
        W6 = fixed_multiply(fixed_multiply_int(fixed_multiply(A2, A), f6.amplitude),
                            fixed_positive_cos(fixed_add(fixed_multiply_int(phi, 3), f6.phase)));
    const fixed diurnal = sum_components(&groups->group[2], &terms->terms[2], t);
    return fixed_add(fixed_add(C, diurnal), fixed_add(W4, W6));
}

S32 ba_compute_primary_tide(const BA_TIDE_PARAM* p, U32 t)
{
    Curve curve(p, t);
    return round_fixed_to_int(curve.at(t));
}

void ba_compute_primary_tide_array(const BA_TIDE_PARAM* p, U32 t0, S32 step, S32 count, S32* heights)
{
    Curve curve(p, t0);
    for (S32 i = 0; i < count; ++i)
        heights[i] = round_fixed_to_int(curve.at(t0 + (U32)i * (U32)step));
}

// The search leaves any flat start, brackets the first turn with wide probes, narrows the bracket
// by halving and finishes with a parabola. When no turn is found, the result carries the time at
// which it gave up.
void ba_next_primary_tide(tide_extreme* result, const BA_TIDE_PARAM* p, U32 s)
{
    Curve curve(p, s);
    const U32 end = s + WINDOW;
    const fixed h0 = curve.at(s);
    U32 t = s;
    fixed h = h0;
    do
    {
        t += FLAT_STEP;
        h = curve.at(t);
    } while (h == h0 && t < end);
    if (h == h0)
    {
        *result = {TC_NO_TIDE_EXTREME, end};
        return;
    }
    const bool bLow = h < h0;
    const S32 type = bLow ? TC_LOW_WATER : TC_HIGH_WATER;
    // Bracket: three points whose middle one is the most extreme.
    U32 p0 = s, p1 = t, p2 = t;
    fixed h1 = h, hp0 = h0, h2 = h;
    bool bFalling = h1 < hp0;
    for (;;)
    {
        p2 = p1 + PROBE;
        h2 = curve.at(p2);
        // An equal height counts as a turn, because the extreme then lies between the two points.
        // A probe at or past end still gives no extreme, even when it shows a turn.
        const bool bStop = h2 == h1 || (h2 < h1) != bFalling;
        if (p2 >= end)
        {
            *result = {TC_NO_TIDE_EXTREME, p2};
            return;
        }
        if (bStop) break;
        p0 = p1;
        hp0 = h1;
        p1 = p2;
        h1 = h2;
        bFalling = h1 < hp0;
    }
    auto better = [bLow](fixed a, fixed b) { return bLow ? a <= b : a >= b; };
    U32 u = p0, v = p1, w = p2;
    fixed hu = hp0, hv = h1, hw = h2;
    while (w - u > NARROWEST)
    {
        const U32 x = (U32)(((U64)u + v) >> 1);
        const fixed hx = curve.at(x);
        if (better(hx, hu) && better(hx, hv))
        {
            w = v;
            hw = hv;
            v = x;
            hv = hx;
            continue;
        }
        const U32 y = (U32)(((U64)v + w) >> 1);
        const fixed hy = curve.at(y);
        if (better(hy, hv) && better(hy, hw))
        {
            u = v;
            hu = hv;
            v = y;
            hv = hy;
            continue;
        }
        // Neither midpoint beats its neighbours, so v stays in the middle and both ends move in:
        // 0, 10800, 21600 becomes 5400, 10800, 16200.
        u = x;
        hu = hx;
        w = y;
        hw = hy;
    }
    // With hu = 10, hv = 14, hw = 12 and v - u = 90, d is -6 and the shift is (-2 / -6) x 45 = 15
    // seconds later. A d of 0 means no curvature, and v stays.
    const fixed d = fixed_subtract(fixed_add(hu, hw), fixed_multiply_int(hv, 2));
    if (d != 0)
        v += (U32)round_fixed_to_int(
            fixed_multiply_int(fixed_divide(fixed_subtract(hu, hw), d), (S32)((v - u) / 2)));
    *result = {type, v};
}
