// NOAA tide heights at a harmonic station and its high and low waters: an extreme is a zero
// of the derivative, bracketed by 3-hour probes within 40 hours and located by search_zero,
// which the current and rotary searches share.
#include "ports/tc_priv.h"

namespace
{
constexpr U32 WINDOW = 144000;     // 40 hours
constexpr U32 PROBE = 10800;       // 3 hours
constexpr U32 SKIP = 600;          // past a zero derivative at the start
constexpr U32 SECANT_BRACKET = 60; // a bracket this short ends the zero search

const PRIMARY_TIDE_DATA* prvStation(const void* p)
{
    return static_cast<const PRIMARY_TIDE_DATA*>(p);
}

// The secant offset of the zero between two values of opposite sign over d seconds; values
// so large that their difference wraps cannot move it outside the bracket.
U32 prvSecant(fixed vs, fixed ve, U32 d)
{
    // With vs = 3, ve = -1 and d = 60 the offset is 3/4 of 60, or 45 seconds.
    const S32 x = round_fixed_to_int(fixed_multiply_int(fixed_divide(vs, fixed_subtract(vs, ve)), (S32)d));
    return x < 0 ? 0 : ((U32)x > d ? d : (U32)x);
}

// The working set and the derivative terms for t, with the search's speed ratios.
struct Search
{
    const PRIMARY_TIDE_DATA* station;
    fixed* ratios;
    local_tide_data derivative;
    // The time the derivative terms were last built for. Whoever rebuilds them must store the new
    // time here, and search_zero does so through the pointer that zero() hands it.
    U32 nodal;

    // The caller's ratios array is overwritten here and needs an entry for each of the station's
    // components. It has to be filled before setup_derivative, which multiplies by it.
    Search(const PRIMARY_TIDE_DATA* s, fixed* r, U32 t) : station(s), ratios(r), nodal(t)
    {
        compute_component_ratios(station, search_min_period(station), ratios);
        setup_derivative(station, ratios, &derivative, t);
    }
    fixed at(U32 t)
    {
        if (tc::bStale(nodal, t))
        {
            setup_derivative(station, ratios, &derivative, t);
            nodal = t;
        }
        return compute_primary_derivative(station, &derivative, t);
    }
    U32 zero(U32 s, U32 e, fixed vs, fixed ve)
    {
        return search_zero(station, ratios, &derivative, &nodal, s, e, vs, ve, setup_derivative,
                           evaluate_tide_derivative);
    }
};

void prvEntry(extreme_entry* entry, const tide_extreme& r, S32 value)
{
    entry->primary_time = r.time;
    entry->secondary_time = r.time;
    entry->type = r.type;
    entry->value = value;
    entry->direction = 0;
}
} // namespace

// Node data is looked up at t less the station's meridian offset, while the callers sum the terms
// at the unshifted t. The status comes from node_data_at, and the terms are set whatever it says.
ERRORCODE compute_local_tide_data(const PRIMARY_TIDE_DATA* station, local_tide_data* local, U32 t)
{
    global_tide_data scratch;
    ERRORCODE st = TC_SUCCESS;
    set_tide_data(station, node_data_at(&scratch, t - (U32)station->meridian_offset, &st), local);
    return st;
}

// Has the shape search_zero expects of a setup callback, hence the untyped pointers and no status.
// The plain amplitudes are set again on each call, and only then scaled.
void setup_derivative(const void* station, void* ratios, void* local, U32 t)
{
    const PRIMARY_TIDE_DATA* s = prvStation(station);
    local_tide_data* l = static_cast<local_tide_data*>(local);
    const fixed* r = static_cast<const fixed*>(ratios);
    (void)compute_local_tide_data(s, l, t);
    // The searches use just the sign of the derivative and the quotient of two of its values, so a
    // scale common to all ratios does not move a zero.
    for (S32 k = 0; k < s->count; ++k)
        l->term[k].amplitude = fixed_multiply(l->term[k].amplitude, r[k]);
}

fixed evaluate_tide_derivative(const void* station, void*, void* local, U32 t)
{
    return compute_primary_derivative(prvStation(station), static_cast<const local_tide_data*>(local), t);
}

S32 compute_primary_tide(const PRIMARY_TIDE_DATA* station, U32 t)
{
    local_tide_data local;
    (void)compute_local_tide_data(station, &local, t);
    return round_fixed_to_int(sum_components(station, &local, t));
}

// The terms are reused from one height to the next and rebuilt when bStale finds them too old for
// the new time.
void compute_primary_tide_array(const PRIMARY_TIDE_DATA* station, U32 t0, S32 step, S32 n, S32* heights)
{
    local_tide_data local;
    (void)compute_local_tide_data(station, &local, t0);
    U32 nodal = t0;
    for (S32 i = 0; i < n; ++i)
    {
        // The unsigned product wraps, so a negative step runs backwards: t0 = 10000, step = -600
        // and i = 2 give 8800.
        const U32 t = t0 + (U32)i * (U32)step;
        if (tc::bStale(nodal, t))
        {
            (void)compute_local_tide_data(station, &local, t);
            nodal = t;
        }
        heights[i] = round_fixed_to_int(sum_components(station, &local, t));
    }
}

// Narrows s .. e around a sign change; vs and ve must be nonzero and of opposite sign. Work must
// already hold the terms for *pNodal, and both are updated together as the search moves.
U32 search_zero(const void* context, void* aux, void* work, U32* pNodal, U32 s, U32 e, fixed vs, fixed ve,
                TC_SETUP setup, TC_EVALUATE evaluate)
{
    for (;;)
    {
        const U32 d = e - s;
        const U32 x = prvSecant(vs, ve, d);
        if (d <= SECANT_BRACKET) return s + x;
        // One third midpoint and two thirds secant, so an end value close to zero cannot stall the
        // search. For d = 10800 and x = 8100 the step is (5400 + 16200) / 3 = 7200. The 64-bit sum
        // cannot overflow.
        U32 mid = s + (U32)(((U64)(d >> 1) + 2 * (U64)x) / 3);
        if (mid <= s || mid >= e) mid = (U32)(((U64)s + e) >> 1);
        if (tc::bStale(*pNodal, mid))
        {
            setup(context, aux, work, mid);
            *pNodal = mid;
        }
        const fixed v = evaluate(context, aux, work, mid);
        if (v == 0) return mid;
        // The probe replaces the end whose sign it shares, which keeps the zero between s and e.
        if (fixed_same_sign(v, vs))
        {
            s = mid;
            vs = v;
        }
        else
        {
            e = mid;
            ve = v;
        }
    }
}

void next_primary_tide(tide_extreme* result, const PRIMARY_TIDE_DATA* station, U32 t, fixed* ratios)
{
    // From here on t + WINDOW would wrap past the end of the 32-bit time.
    if (t >= 0u - WINDOW)
    {
        *result = {TC_NO_TIDE_EXTREME, t};
        return;
    }
    Search search(station, ratios, t);
    const U32 w = t + WINDOW;
    fixed D = search.at(t);
    // A start that lies on an extreme would find itself again, so it moves on in 10-minute steps
    // until the derivative has a sign.
    while (D == 0)
    {
        t += SKIP;
        if (t >= w)
        {
            *result = {TC_NO_TIDE_EXTREME, t};
            return;
        }
        D = search.at(t);
    }
    U32 s = t;
    fixed Ds = D;
    for (;;)
    {
        t = s + PROBE;
        D = search.at(t);
        // Ds is the sign before the crossing; a positive value is taken as a falling tide, so low
        // water follows.
        const S32 type = Ds > 0 ? TC_LOW_WATER : TC_HIGH_WATER;
        if (D == 0)
        {
            *result = {type, t};
            return;
        }
        // Tested before the sign change, so a bracket that ends at or past the window is not
        // searched. Without skips, the 13th probe is at 140400 seconds and the 14th, at 151200,
        // ends the search.
        if (t >= w)
        {
            *result = {TC_NO_TIDE_EXTREME, t};
            return;
        }
        if (!fixed_same_sign(D, Ds))
        {
            *result = {type, search.zero(s, t, Ds, D)};
            return;
        }
        s = t;
        Ds = D;
    }
}

// Mirror of next_primary_tide: probes step back from t, and the bracket passed to the zero search
// runs from the new probe up to the previous one.
void previous_primary_tide(tide_extreme* result, const PRIMARY_TIDE_DATA* station, U32 t, fixed* ratios)
{
    if (t <= WINDOW - 1)
    {
        *result = {TC_NO_TIDE_EXTREME, t};
        return;
    }
    Search search(station, ratios, t);
    const U32 w = t - WINDOW;
    fixed D = search.at(t);
    while (D == 0)
    {
        t -= SKIP;
        if (t <= w)
        {
            *result = {TC_NO_TIDE_EXTREME, t};
            return;
        }
        D = search.at(t);
    }
    U32 e = t;
    fixed De = D;
    for (;;)
    {
        t = e - PROBE;
        D = search.at(t);
        // De lies on the later side of the crossing, so the test is the reverse of the forward
        // one: a negative value after the extreme means low water.
        const S32 type = De <= 0 ? TC_LOW_WATER : TC_HIGH_WATER;
        if (D == 0)
        {
            *result = {type, t};
            return;
        }
        if (t <= w)
        {
            *result = {TC_NO_TIDE_EXTREME, t};
            return;
        }
        if (!fixed_same_sign(D, De))
        {
            *result = {type, search.zero(t, e, D, De)};
            return;
        }
        e = t;
        De = D;
    }
}

// When no extreme is found, the entry still gets the time where the search stopped and the height
// there; only its type tells, which is_null_tide_extreme tests.
void search_next_tide_extreme(extreme_entry* entry, const PRIMARY_TIDE_DATA* station, U32 t, fixed* ratios)
{
    tide_extreme r;
    next_primary_tide(&r, station, t, ratios);
    prvEntry(entry, r, compute_primary_tide(station, r.time));
}

void search_previous_tide_extreme(extreme_entry* entry, const PRIMARY_TIDE_DATA* station, U32 t,
                                  fixed* ratios)
{
    tide_extreme r;
    previous_primary_tide(&r, station, t, ratios);
    prvEntry(entry, r, compute_primary_tide(station, r.time));
}

BOOL is_null_tide_extreme(const extreme_entry* entry)
{
    return entry->type == TC_NO_TIDE_EXTREME ? TRUE : FALSE;
}
