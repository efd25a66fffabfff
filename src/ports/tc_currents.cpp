// NOAA currents at harmonic stations: the signed speed along the flood-ebb axis with its
// slacks and strongest flood and ebb, and rotary currents from two components with their
// local maxima and minima, merged and classified as flood, ebb or slack.
#include "ports/tc_priv.h"
#include <algorithm>

namespace
{
constexpr U32 EVENT_WINDOW = 108000; // 30 hours
// The loop in next_primary_current runs on to this point, but a sign change seen at or after
// EVENT_WINDOW is reported as no event.
constexpr U32 SEARCH_END = 144000;   // 40 hours
constexpr U32 PROBE = 3600;
// Small step used to leave a moment where the value is exactly zero, and to get past an extreme
// just found before searching on.
constexpr U32 SKIP = 600;
constexpr U32 MERGE_BACK = 11400; // a rotary search starts this far before the time asked
constexpr U32 MERGE_SPAN = 10800; // extremes this close merge into the strongest
constexpr S32 CIRCLE = 21600;     // arc-minutes
constexpr S32 HALF_CIRCLE = 10800;

const PRIMARY_CURRENT_DATA* prvCurrent(const void* p)
{
    return static_cast<const PRIMARY_CURRENT_DATA*>(p);
}

const ROTARY_CURRENT_DATA* prvRotary(const void* p)
{
    return static_cast<const ROTARY_CURRENT_DATA*>(p);
}

// Plain terms and derivative terms of a reversing current.
struct CurrentSet
{
    // The derivative terms are built from the plain ones, so the two are renewed together and for
    // the same moment.
    local_tide_data plain, derivative;
};

void prvSetupCurrent(const PRIMARY_CURRENT_DATA* station, fixed* ratios, CurrentSet* set, U32 t)
{
    setup_primary_current(station, ratios, &set->plain, t);
    set_derivative_terms(station, &set->plain, ratios, &set->derivative);
}

// The 16.16 speed of a harmonic sum without the mean.
fixed prvSpeed(const PRIMARY_CURRENT_DATA* s, fixed sum)
{
    // For a hydraulic station the sum's square root, keeping its sign, is scaled by 10 before the
    // mean is added, and the result by 10 again: a sum of 4.0 with mean 3 gives (20 + 3) * 10 =
    // 230, and -4.0 gives (-20 + 3) * 10 = -170.
    const fixed mean = int_to_fixed(s->mean_level);
    if (!s->hydraulic) return fixed_add(sum, mean);
    const fixed root = sum >= 0 ? fixed_square_root(sum) : fixed_minus(fixed_square_root(fixed_minus(sum)));
    return fixed_multiply_int(fixed_add(fixed_multiply(root, 0xA0000), mean), 10);
}

// No station offset is applied here, so the secondary time equals the primary one.
void prvEntry(extreme_entry* entry, S32 type, U32 time, S32 value, S32 direction)
{
    entry->primary_time = time;
    entry->secondary_time = time;
    entry->type = type;
    entry->value = value;
    entry->direction = direction;
}

// True when a direction lies on the open half circle of the ebb direction, the line through
// the mean of the flood and ebb directions dividing the circle.
bool prvOnEbbSide(const ROTARY_CURRENT_DATA* rotary, S32 direction)
{
    // With flood 5400 and ebb 16200 the dividing line is at 10800 and the ebb offset is 5400, so
    // directions between 10800 and 21600 count as ebb: 18000 has offset 7200 and passes, 5400 has
    // offset 16200 and does not. A direction on the line itself is not ebb.
    const S32 d = ((S32)rotary->flood_direction + (S32)rotary->ebb_direction) / 2;
    auto offset = [d](S32 x) { return ((x - d) % CIRCLE + CIRCLE) % CIRCLE; };
    const S32 b = offset(rotary->ebb_direction), x = offset(direction);
    if (b == 0 || b == HALF_CIRCLE) return false; // no open half contains it
    return b < HALF_CIRCLE ? (x > 0 && x < HALF_CIRCLE) : x > HALF_CIRCLE;
}

// Type 0 looks for the larger speed, other types for the smaller. Equal speeds do not count as
// stronger, so the candidate found first stays.
bool prvStronger(S32 type, S32 speed, S32 than)
{
    return type == 0 ? speed > than : speed < than;
}

// What the live memo of this thread holds: results by start time (searches) and by time
// (flows) in open-addressed tables; a full table keeps no more.
constexpr U32 MEMO_SLOTS = 256; // a day asks for about 70 searches, a day series a few
// At most 192 of the 256 slots are filled. The free ones are what ends the probing loops in
// prvSearchSlot and prvFlowSlot, which have no other stop.
constexpr U32 MEMO_KEEP = MEMO_SLOTS * 3 / 4;

struct MemoSearch
{
    U32 start;
    S32 direction; // +1 next, -1 previous; 0 a free slot
    tide_extreme result;
};

struct MemoFlow
{
    U32 time;
    bool bUsed;
    current_data flow;
};

struct Memo
{
    // Set only while an owning RotaryMemo lives. The tables below outlast it and may serve the
    // next owner.
    const ROTARY_CURRENT_DATA* rotary = nullptr;
    U32 searches = 0, flows = 0;
    MemoSearch search[MEMO_SLOTS];
    MemoFlow flow[MEMO_SLOTS];
    // The station's speed ratios, worked out by the memo's first search (every search sets them,
    // hit or not, and they depend on the station alone).
    bool bRatios = false;
    S32 nRatios = 0;
    // The first axis's ratios come first and the second's follow directly, the layout that
    // setup_rotary expects.
    fixed ratios[2 * BP_MAX_CONSTITUENTS];
    // The station the tables were found for, by value: a later memo for one alike keeps them.
    bool bKept = false;
    ROTARY_CURRENT_DATA kept{};
    PRIMARY_CURRENT_DATA keptAxis[2]{};
    // Copies of the component rows, because the pointers inside keptAxis belong to the caller and
    // may be stale by the time of the next comparison.
    tide_component keptComponents[2][BP_MAX_CONSTITUENTS];
};

// One memo per thread, so searches on different threads need no lock and do not see each other's
// results.
thread_local Memo s_memo;

bool prvMemoFor(const ROTARY_CURRENT_DATA* rotary)
{
    return s_memo.rotary != nullptr && s_memo.rotary == rotary;
}

U32 prvSlot(U32 key)
{
    // The multiplication carries differences in the low bits into the top 8, which pick the slot:
    // key 1 gives 158. The shift fits 256 slots and has to change together with MEMO_SLOTS.
    return (key * 2654435761u) >> 24; // 8 bits: MEMO_SLOTS
}

// The slot of a search: its entry, or the free slot where it goes.
MemoSearch* prvSearchSlot(U32 start, S32 direction)
{
    // Entries are never removed singly, only all at once by the RotaryMemo constructor, so meeting
    // a free slot proves that the search is not in the table.
    for (U32 i = prvSlot(start);; i = (i + 1) % MEMO_SLOTS)
    {
        MemoSearch& m = s_memo.search[i];
        if (m.direction == 0 || (m.start == start && m.direction == direction)) return &m;
    }
}

MemoFlow* prvFlowSlot(U32 time)
{
    for (U32 i = prvSlot(time);; i = (i + 1) % MEMO_SLOTS)
    {
        MemoFlow& m = s_memo.flow[i];
        if (!m.bUsed || m.time == time) return &m;
    }
}

// Speed and direction from the two component sums: the first along the reference direction,
// the second 90 degrees clockwise of it; no direction without speed.
void prvFlow(const ROTARY_CURRENT_DATA* rotary, const local_tide_data* first, const local_tide_data* second,
             U32 t, current_data* result)
{
    fixed angle = 0, magnitude = 0;
    cartesian_to_polar(sum_components(rotary->first_axis, first, t),
                       sum_components(rotary->second_axis, second, t), &angle, &magnitude);
    result->speed = round_fixed_to_int(magnitude);
    result->direction = 0;
    if (result->speed == 0) return;
    // The angle is a fraction of the circle. With a reference direction of 18000 and an angle of
    // 0.25, which is 5400 arc-minutes, the sum 23400 wraps to 1800.
    S32 direction = (S32)rotary->reference_direction + round_fixed_to_int(fixed_multiply_int(angle, CIRCLE));
    if (direction > CIRCLE - 1) direction -= CIRCLE;
    result->direction = direction;
}
} // namespace

namespace
{
bool prvAxisAlike(const PRIMARY_CURRENT_DATA& a, const PRIMARY_CURRENT_DATA& b, const tide_component* kept)
{
    // The counts are compared before the rows, so the comparison does not read beyond the rows
    // that were kept.
    return a.mean_level == b.mean_level && a.count == b.count && a.meridian_offset == b.meridian_offset &&
           a.local_offset_diff == b.local_offset_diff && a.flood_direction == b.flood_direction &&
           a.ebb_direction == b.ebb_direction && a.hydraulic == b.hydraulic &&
           std::equal(a.components, a.components + a.count, kept,
                      [](const tide_component& x, const tide_component& y)
                      { return x.phase == y.phase && x.amplitude == y.amplitude && x.index == y.index; });
}

// The rows must fit the fixed arrays of the memo, and a null pointer is accepted only for an axis
// without rows.
bool prvKeepable(const PRIMARY_CURRENT_DATA* axis)
{
    return axis != nullptr && axis->count >= 0 && axis->count <= BP_MAX_CONSTITUENTS &&
           (axis->count == 0 || axis->components != nullptr);
}

// True when the kept tables were found for a station with the same values as this one.
bool prvKeptFor(const ROTARY_CURRENT_DATA* r)
{
    const ROTARY_CURRENT_DATA& k = s_memo.kept;
    // bKept is tested first, because until something has been kept the stored values are only
    // zeros and mean nothing.
    return s_memo.bKept && r->reference_direction == k.reference_direction &&
           r->flood_direction == k.flood_direction && r->ebb_direction == k.ebb_direction &&
           prvAxisAlike(*r->first_axis, s_memo.keptAxis[0], s_memo.keptComponents[0]) &&
           prvAxisAlike(*r->second_axis, s_memo.keptAxis[1], s_memo.keptComponents[1]);
}

void prvKeep(const ROTARY_CURRENT_DATA* r)
{
    // A station that cannot be copied leaves bKept false. Its results are still used while its
    // memo lives, but the next owner starts with empty tables.
    s_memo.bKept = prvKeepable(r->first_axis) && prvKeepable(r->second_axis);
    if (!s_memo.bKept) return;
    s_memo.kept = *r;
    const PRIMARY_CURRENT_DATA* axes[2] = {r->first_axis, r->second_axis};
    for (int i = 0; i < 2; ++i)
    {
        s_memo.keptAxis[i] = *axes[i];
        std::copy(axes[i]->components, axes[i]->components + axes[i]->count, s_memo.keptComponents[i]);
    }
}
} // namespace

// The first memo alive on a thread owns the tables and a nested one changes nothing. Searches for
// a different station under that owner fail prvMemoFor and run without the memo.
tc::RotaryMemo::RotaryMemo(const ROTARY_CURRENT_DATA* rotary) : m_bOwner(s_memo.rotary == nullptr)
{
    if (!m_bOwner) return;
    s_memo.rotary = rotary;
    // The results depend on the station's values alone: those of the last station kept serve
    // one alike (the next query of the same station) while the tables have room.
    if (prvKeepable(rotary->first_axis) && prvKeepable(rotary->second_axis) && prvKeptFor(rotary) &&
        s_memo.searches < MEMO_KEEP && s_memo.flows < MEMO_KEEP)
        return;
    // Clearing the markers is enough to empty the tables. The ratios go as well, as they belong to
    // the station before.
    prvKeep(rotary);
    s_memo.searches = s_memo.flows = 0;
    s_memo.bRatios = false;
    for (MemoSearch& m : s_memo.search)
        m.direction = 0;
    for (MemoFlow& m : s_memo.flow)
        m.bUsed = false;
}

tc::RotaryMemo::~RotaryMemo()
{
    // Only the pointer is reset; the tables remain for a later memo of a station with the same
    // values.
    if (m_bOwner) s_memo.rotary = nullptr;
}

// ---- reversing currents -----------------------------------------------------------------------

fixed evaluate_primary_current(const void* station, void*, void* local, U32 t)
{
    const PRIMARY_CURRENT_DATA* s = prvCurrent(station);
    return prvSpeed(s, sum_variable_components(s, static_cast<const local_tide_data*>(local), t));
}

// The ratios argument is not used, so callers without any may pass null. This has to run before
// evaluate_primary_current, which reads the terms it sets.
void setup_primary_current(const void* station, void*, void* local, U32 t)
{
    (void)compute_local_tide_data(prvCurrent(station), static_cast<local_tide_data*>(local), t);
}

S32 compute_primary_current(const PRIMARY_CURRENT_DATA* station, U32 t)
{
    local_tide_data local;
    setup_primary_current(station, nullptr, &local, t);
    return round_fixed_to_int(evaluate_primary_current(station, nullptr, &local, t));
}

// The terms are set once and renewed only when tc::bStale finds them too old for the entry's time,
// which saves a setup for every entry.
void compute_primary_current_array(const PRIMARY_CURRENT_DATA* station, U32 t0, S32 step, S32 n, S32* speeds)
{
    local_tide_data local;
    setup_primary_current(station, nullptr, &local, t0);
    U32 nodal = t0;
    for (S32 i = 0; i < n; ++i)
    {
        // Each time is worked out from the index in unsigned arithmetic, so a negative step also
        // works and runs backwards from t0.
        const U32 t = t0 + (U32)i * (U32)step;
        if (tc::bStale(nodal, t))
        {
            setup_primary_current(station, nullptr, &local, t);
            nodal = t;
        }
        speeds[i] = round_fixed_to_int(evaluate_primary_current(station, nullptr, &local, t));
    }
}

// Probes hourly for a sign change in the speed (a slack) or in its derivative (a strongest flood
// or ebb), then narrows it down with search_zero. The derivative of the plain sum also serves
// hydraulic stations, because the signed root rises with the sum and keeps its extremes in place.
// The ratios array is the caller's work space and is filled here.
void next_primary_current(tide_extreme* result, const PRIMARY_CURRENT_DATA* station, U32 t, fixed* ratios)
{
    // Held in 64 bits so that adding the windows to a late start time does not wrap around.
    const U64 start = t;
    compute_component_ratios(station, search_min_period(station), ratios);
    CurrentSet set;
    prvSetupCurrent(station, ratios, &set, t);
    U32 nodal = t;
    auto refresh = [&](U32 at)
    {
        if (!tc::bStale(nodal, at)) return;
        prvSetupCurrent(station, ratios, &set, at);
        nodal = at;
    };
    fixed V = 0, D = 0; // speed and derivative at the last probe
    auto probe = [&](U32 at)
    {
        fixed sum = 0;
        sum_with_derivative(station, &set.plain, &set.derivative, at, &sum, &D);
        V = prvSpeed(station, sum);
    };
    probe(t);
    // A zero has no sign to compare against, so the start moves on by 10 minutes until both values
    // have one. An event exactly at the time asked is thereby passed over.
    while ((V == 0 || D == 0) && (U64)t + SKIP < start + EVENT_WINDOW)
    {
        t += SKIP;
        refresh(t);
        probe(t);
    }
    U32 s = t;
    fixed Vs = V, Ds = D;
    do
    {
        t = s + PROBE;
        refresh(t);
        probe(t);
        // The sign at the earlier probe tells the direction of change: a flood running before the
        // zero means that ebb follows.
        const S32 slack = Vs > 0 ? TC_SLACK_BEFORE_EBB : TC_SLACK_BEFORE_FLOOD;
        if (V == 0)
        {
            *result = {slack, t};
            return;
        }
        // Slack is tested before the strongest current, so an hour that holds both gives the
        // slack.
        if (!fixed_same_sign(V, Vs))
        {
            if ((U64)t >= start + EVENT_WINDOW)
                *result = {TC_NO_CURRENT_EVENT, t};
            else
                *result = {slack, search_zero(station, ratios, &set.plain, &nodal, s, t, Vs, V,
                                              setup_primary_current, evaluate_primary_current)};
            return;
        }
        // The kind follows the derivative's sign at the earlier probe, positive standing for the
        // strongest ebb. prvNextLocal reads its derivative by the same convention, where a value
        // not above zero leads to a maximum.
        const S32 strongest = Ds > 0 ? TC_MAX_EBB : TC_MAX_FLOOD;
        if (D == 0)
        {
            *result = {strongest, t};
            return;
        }
        if (!fixed_same_sign(D, Ds))
        {
            if ((U64)t >= start + EVENT_WINDOW)
                *result = {TC_NO_CURRENT_EVENT, t};
            else
                *result = {strongest, search_zero(station, ratios, &set.derivative, &nodal, s, t, Ds, D,
                                                  setup_derivative, evaluate_tide_derivative)};
            return;
        }
        // No change in this hour, so the later probe becomes the start of the next one.
        s = t;
        Vs = V;
        Ds = D;
    } while ((U64)t < start + SEARCH_END);
    *result = {TC_NO_CURRENT_EVENT, t};
}

// The extreme comes from the tide search and keeps the type given there. Its speed is then
// computed with terms set for the very time found; the direction stays 0, as the sign of the speed
// already tells the side of the axis.
void search_next_current_extreme(extreme_entry* entry, const PRIMARY_CURRENT_DATA* station, U32 t,
                                 fixed* ratios)
{
    tide_extreme r;
    next_primary_tide(&r, station, t, ratios);
    prvEntry(entry, r.type, r.time, compute_primary_current(station, r.time), 0);
}

void search_previous_current_extreme(extreme_entry* entry, const PRIMARY_CURRENT_DATA* station, U32 t,
                                     fixed* ratios)
{
    tide_extreme r;
    previous_primary_tide(&r, station, t, ratios);
    prvEntry(entry, r.type, r.time, compute_primary_current(station, r.time), 0);
}

// ---- rotary currents ------------------------------------------------------------------------------

void compute_primary_rotary_data(const ROTARY_CURRENT_DATA* rotary, local_tide_data* first,
                                 local_tide_data* second, U32 t)
{
    global_tide_data scratch;
    // Both axes share one set of node data, taken at the first axis's meridian offset. The scratch
    // space has to live until both sets of terms are made.
    const global_tide_data* g = node_data_at(&scratch, t - (U32)rotary->first_axis->meridian_offset, nullptr);
    set_tide_data(rotary->first_axis, g, first);
    set_tide_data(rotary->second_axis, g, second);
}

// With a memo alive for this station, a moment asked before is answered from the table. Once 192
// flows are kept, further ones are still computed but no longer stored.
void compute_primary_rotary(current_data* result, const ROTARY_CURRENT_DATA* rotary, U32 t)
{
    MemoFlow* m = prvMemoFor(rotary) ? prvFlowSlot(t) : nullptr;
    if (m && m->bUsed)
    {
        *result = m->flow;
        return;
    }
    local_tide_data first, second;
    compute_primary_rotary_data(rotary, &first, &second, t);
    prvFlow(rotary, &first, &second, t, result);
    if (m && s_memo.flows < MEMO_KEEP)
    {
        *m = {t, true, *result};
        ++s_memo.flows;
    }
}

// Terms are carried from entry to entry until stale, whereas compute_primary_rotary sets them for
// its own moment, so the memo is neither read nor filled here.
void compute_primary_rotary_array(const ROTARY_CURRENT_DATA* rotary, U32 t0, S32 step, S32 n,
                                  current_data* results)
{
    local_tide_data first, second;
    compute_primary_rotary_data(rotary, &first, &second, t0);
    U32 nodal = t0;
    for (S32 i = 0; i < n; ++i)
    {
        const U32 t = t0 + (U32)i * (U32)step;
        if (tc::bStale(nodal, t))
        {
            compute_primary_rotary_data(rotary, &first, &second, t);
            nodal = t;
        }
        prvFlow(rotary, &first, &second, t, &results[i]);
    }
}

// Has the untyped signature that search_zero calls back. The plain terms must be set before the
// derivative terms made from them, and the second axis's ratios start right after the first axis's
// rows.
void setup_rotary(const void* rotary, void* ratios, void* work, U32 t)
{
    const ROTARY_CURRENT_DATA* r = prvRotary(rotary);
    rotary_working_set* w = static_cast<rotary_working_set*>(work);
    const fixed* q = static_cast<const fixed*>(ratios);
    compute_primary_rotary_data(r, &w->first, &w->second, t);
    set_derivative_terms(r->first_axis, &w->first, q, &w->first_derivative);
    set_derivative_terms(r->second_axis, &w->second, q + r->first_axis->count, &w->second_derivative);
}

namespace
{
// The speed's derivative (up to a positive factor) from both axes' sums without the means.
fixed prvRotaryDerivative(const ROTARY_CURRENT_DATA* r, fixed s1, fixed d1, fixed s2, fixed d2)
{
    // The squared speed is s1 * s1 + s2 * s2, so s1 * d1 + s2 * d2 has its zeros where the speed
    // has an extreme, and no square root is needed. The means enter only the sums, since a
    // constant has no derivative. Both axes are scaled alike, which keeps their products
    // comparable.
    s1 = fixed_scale(fixed_add(int_to_fixed(r->first_axis->mean_level), s1), 128);
    s2 = fixed_scale(fixed_add(int_to_fixed(r->second_axis->mean_level), s2), 128);
    return fixed_add(fixed_multiply(fixed_scale(d1, 128), s1), fixed_multiply(fixed_scale(d2, 128), s2));
}
} // namespace

// The working set must have been filled by setup_rotary for a moment near t; the ratios are not
// needed again here.
fixed evaluate_rotary_current_derivative(const void* rotary, void*, void* work, U32 t)
{
    const ROTARY_CURRENT_DATA* r = prvRotary(rotary);
    const rotary_working_set* w = static_cast<const rotary_working_set*>(work);
    fixed s1 = 0, s2 = 0, d1 = 0, d2 = 0;
    sum_with_derivative(r->first_axis, &w->first, &w->first_derivative, t, &s1, &d1);
    sum_with_derivative(r->second_axis, &w->second, &w->second_derivative, t, &s2, &d2);
    return prvRotaryDerivative(r, s1, d1, s2, d2);
}

namespace
{
// The rotary working set of a local-extreme search, with both components' speed ratios
// relative to the faster of their fastest rows.
struct RotarySearch
{
    const ROTARY_CURRENT_DATA* rotary;
    fixed* ratios;
    rotary_working_set set;
    // The moment the terms were last set for. It is shared with search_zero through its address,
    // so that a renewal there is known here too.
    U32 nodal;

    RotarySearch(const ROTARY_CURRENT_DATA* r, fixed* q, U32 t) : rotary(r), ratios(q), nodal(t)
    {
        setup_rotary(rotary, ratios, &set, t);
    }
    fixed at(U32 t)
    {
        if (!tc::bStale(nodal, t)) return evaluate_rotary_current_derivative(rotary, ratios, &set, t);
        // Probes an hour apart set up at nearly every one: set up and summed in one pass.
        nodal = t;
        global_tide_data scratch;
        const global_tide_data* g = node_data_at(&scratch, t - (U32)rotary->first_axis->meridian_offset, nullptr);
        fixed s1 = 0, s2 = 0, d1 = 0, d2 = 0;
        // This pass also renews the stored terms, so later calls near this time can take the
        // shorter way above.
        set_terms_and_sum(rotary->first_axis, g, ratios, t, &set.first, &set.first_derivative, &s1, &d1);
        set_terms_and_sum(rotary->second_axis, g, ratios + rotary->first_axis->count, t, &set.second,
                          &set.second_derivative, &s2, &d2);
        return prvRotaryDerivative(rotary, s1, d1, s2, d2);
    }
    // Expects s before e, with vs and ve the values at those ends and of opposite sign.
    U32 zero(U32 s, U32 e, fixed vs, fixed ve)
    {
        return search_zero(rotary, ratios, &set, &nodal, s, e, vs, ve, setup_rotary,
                           evaluate_rotary_current_derivative);
    }
};

// Both components' speed ratios relative to the faster of their fastest rows.
void prvRotaryRatios(const ROTARY_CURRENT_DATA* r, fixed* ratios)
{
    // One common row is needed for both axes: their derivatives are added together, and ratios
    // relative to different rows would shift the zero of the sum.
    const S32 m = min_period_index(search_min_period(r->first_axis), search_min_period(r->second_axis));
    compute_component_ratios(r->first_axis, m, ratios);
    compute_component_ratios(r->second_axis, m, ratios + r->first_axis->count);
}

// A local-extreme search through the memo; the ratios are left as the search leaves them.
template <class F>
void prvMemoSearch(tide_extreme* result, const ROTARY_CURRENT_DATA* rotary, U32 t, S32 direction,
                   fixed* ratios, F search)
{
    const bool bMemo = prvMemoFor(rotary);
    if (!bMemo)
        prvRotaryRatios(rotary, ratios);
    else
    {
        // The ratios depend on the station alone, so they are worked out once and then copied,
        // even when the result itself comes from the table, because callers find them in their
        // array after every search.
        if (!s_memo.bRatios)
        {
            prvRotaryRatios(rotary, s_memo.ratios);
            s_memo.nRatios =
                std::max<S32>(rotary->first_axis->count, 0) + std::max<S32>(rotary->second_axis->count, 0);
            s_memo.bRatios = true;
        }
        std::copy(s_memo.ratios, s_memo.ratios + s_memo.nRatios, ratios);
    }
    // The slot is kept across the search below, so the search passed in must not add to this table
    // itself; prvNextLocal and prvPreviousLocal do not.
    MemoSearch* m = bMemo ? prvSearchSlot(t, direction) : nullptr;
    if (m && m->direction != 0)
    {
        *result = m->result;
        return;
    }
    search(result);
    // A full table only means that this result will be computed again next time.
    if (m && s_memo.searches < MEMO_KEEP)
    {
        *m = {t, direction, *result};
        ++s_memo.searches;
    }
}

// A local extreme with its direction and speed.
rotary_extreme prvWithFlow(const ROTARY_CURRENT_DATA* rotary, const tide_extreme& e)
{
    rotary_extreme r = {e.type, e.time, 0, 0};
    // Without an event there is no moment to evaluate, so direction and speed stay 0.
    if (e.type == TC_NO_CURRENT_EVENT) return r;
    current_data flow;
    compute_primary_rotary(&flow, rotary, e.time);
    r.direction = flow.direction;
    r.speed = flow.speed;
    return r;
}
} // namespace

namespace
{
// Finds the next maximum or minimum of the speed by hourly probes of its derivative. The two types
// used here only tell maximum from minimum; flood or ebb is decided later by
// identify_rotary_event.
void prvNextLocal(tide_extreme* result, const ROTARY_CURRENT_DATA* rotary, U32 t, fixed* ratios)
{
    RotarySearch search(rotary, ratios, t);
    // Cannot wrap, because next_local_primary_rotary turns away start times too close to the end
    // of the range.
    const U32 w = t + EVENT_WINDOW;
    fixed R = search.at(t);
    // A start exactly on an extreme has no sign to follow, so it moves on by 10 minutes until it
    // has one or the window is used up.
    while (R == 0)
    {
        t += SKIP;
        if (t >= w)
        {
            *result = {TC_NO_CURRENT_EVENT, t};
            return;
        }
        R = search.at(t);
    }
    U32 s = t;
    fixed Rs = R;
    do
    {
        t = s + PROBE;
        R = search.at(t);
        const S32 type = Rs <= 0 ? TC_MAX_FLOOD : TC_SLACK_BEFORE_FLOOD;
        if (R == 0)
        {
            *result = {type, t};
            return;
        }
        if (!fixed_same_sign(R, Rs))
        {
            *result =
                t >= w ? tide_extreme{TC_NO_CURRENT_EVENT, t} : tide_extreme{type, search.zero(s, t, Rs, R)};
            return;
        }
        s = t;
        Rs = R;
    } while (t < w);
    *result = {TC_NO_CURRENT_EVENT, t};
}

// The mirror of prvNextLocal, going back in time. The known probe is now the later end of each
// hour, after the extreme, so the sign test for the type is reversed, and search.zero still gets
// the earlier end first.
void prvPreviousLocal(tide_extreme* result, const ROTARY_CURRENT_DATA* rotary, U32 t, fixed* ratios)
{
    RotarySearch search(rotary, ratios, t);
    // Does not fall below zero, since previous_local_primary_rotary turns away times under 108000.
    const U32 w = t - EVENT_WINDOW;
    fixed R = search.at(t);
    while (R == 0)
    {
        t -= SKIP;
        if (t <= w)
        {
            *result = {TC_NO_CURRENT_EVENT, t};
            return;
        }
        R = search.at(t);
    }
    U32 e = t;
    fixed Re = R;
    do
    {
        t = e - PROBE;
        R = search.at(t);
        const S32 type = Re > 0 ? TC_MAX_FLOOD : TC_SLACK_BEFORE_FLOOD;
        if (R == 0)
        {
            *result = {type, t};
            return;
        }
        if (!fixed_same_sign(R, Re))
        {
            *result =
                t <= w ? tide_extreme{TC_NO_CURRENT_EVENT, t} : tide_extreme{type, search.zero(t, e, R, Re)};
            return;
        }
        e = t;
        Re = R;
    } while (t > w);
    *result = {TC_NO_CURRENT_EVENT, t};
}

} // namespace

void next_local_primary_rotary(tide_extreme* result, const ROTARY_CURRENT_DATA* rotary, U32 t, fixed* ratios)
{
    // The largest start accepted is 4294859295, for which t + 108000 is exactly the largest 32-bit
    // value.
    if (t > 0u - EVENT_WINDOW - 1)
    {
        *result = {TC_NO_CURRENT_EVENT, t};
        return;
    }
    prvMemoSearch(result, rotary, t, 1, ratios, [&](tide_extreme* r) { prvNextLocal(r, rotary, t, ratios); });
}

void previous_local_primary_rotary(tide_extreme* result, const ROTARY_CURRENT_DATA* rotary, U32 t,
                                   fixed* ratios)
{
    // A start below 108000 would put the end of the backward window before time zero.
    if (t <= EVENT_WINDOW - 1)
    {
        *result = {TC_NO_CURRENT_EVENT, t};
        return;
    }
    prvMemoSearch(result, rotary, t, -1, ratios,
                  [&](tide_extreme* r) { prvPreviousLocal(r, rotary, t, ratios); });
}

// A maximum is named by the side its own direction lies on. At a minimum the direction tells
// little, so the flow at the next local extreme, sought from an hour later, decides which current
// the slack precedes. That search also writes to the ratios array.
S32 identify_rotary_event(const rotary_extreme* event, const ROTARY_CURRENT_DATA* rotary, fixed* ratios)
{
    if (event->type == TC_MAX_FLOOD)
        return prvOnEbbSide(rotary, event->direction) ? TC_MAX_EBB : TC_MAX_FLOOD;
    if (event->type != TC_SLACK_BEFORE_FLOOD) return event->type;
    tide_extreme after;
    next_local_primary_rotary(&after, rotary, event->time + PROBE, ratios);
    current_data flow = {0, 0};
    compute_primary_rotary(&flow, rotary, after.time);
    return prvOnEbbSide(rotary, flow.direction) ? TC_SLACK_BEFORE_EBB : TC_SLACK_BEFORE_FLOOD;
}

// A slack is counted with the phase it ends, so the slack before ebb still belongs to the flood.
S32 identify_rotary(S32 type)
{
    switch (type)
    {
    case TC_MAX_FLOOD:
    case TC_SLACK_BEFORE_EBB:
        return TC_FLOOD_PHASE;
    case TC_MAX_EBB:
    case TC_SLACK_BEFORE_FLOOD:
        return TC_EBB_PHASE;
    default:
        return TC_NO_CURRENT_EVENT;
    }
}

BOOL is_null_rotary_extreme(const extreme_entry* entry)
{
    return entry->type == TC_NO_CURRENT_EVENT ? TRUE : FALSE;
}

// Merging: from a little before the time asked, each local extreme is taken as the candidate
// and replaced by a stronger one of its type that follows within 3 hours, until the
// candidate lies after (before) the time asked.
void next_primary_rotary(rotary_extreme* result, const ROTARY_CURRENT_DATA* rotary, U32 t, fixed* ratios)
{
    // The first search starts SKIP later, at t - 10800, so an extreme up to 3 hours before the
    // time asked can still merge with a stronger one after it. Early times are held at 0 instead
    // of wrapping.
    U32 a = t >= MERGE_BACK ? t - MERGE_BACK : 0;
    rotary_extreme cand;
    do
    {
        tide_extreme local;
        next_local_primary_rotary(&local, rotary, a + SKIP, ratios);
        if (local.type == TC_NO_CURRENT_EVENT)
        {
            *result = {TC_NO_CURRENT_EVENT, local.time, 0, 0};
            return;
        }
        cand = prvWithFlow(rotary, local);
        // Moves over every local extreme met, also those of the other type or weaker ones, so that
        // each search goes on from the last one seen.
        U32 last = local.time;
        for (;;)
        {
            tide_extreme next;
            next_local_primary_rotary(&next, rotary, last + SKIP, ratios);
            // The 3 hours count from the present candidate and move with it: a maximum of 50 at
            // 10:00 replaced by one of 60 at 12:00 leaves the window open until 15:00.
            if (next.type == TC_NO_CURRENT_EVENT || next.time > cand.time + MERGE_SPAN) break;
            const rotary_extreme found = prvWithFlow(rotary, next);
            if (found.type == cand.type && prvStronger(cand.type, found.speed, cand.speed)) cand = found;
            last = next.time;
        }
        a = cand.time;
    } while (a <= t);
    // Named only after the merging, because the comparisons above need the plain types for maximum
    // and minimum.
    cand.type = identify_rotary_event(&cand, rotary, ratios);
    *result = cand;
}

void search_next_rotary_extreme(extreme_entry* entry, const ROTARY_CURRENT_DATA* rotary, U32 t, fixed* ratios)
{
    rotary_extreme r;
    next_primary_rotary(&r, rotary, t, ratios);
    prvEntry(entry, r.type, r.time, r.speed, r.direction);
}

// Works like next_primary_rotary but backwards, from 3 hours after the time asked, until the
// merged candidate lies before that time.
void search_previous_rotary_extreme(extreme_entry* entry, const ROTARY_CURRENT_DATA* rotary, U32 t,
                                    fixed* ratios)
{
    U32 a = t + MERGE_BACK;
    rotary_extreme cand;
    do
    {
        tide_extreme local;
        previous_local_primary_rotary(&local, rotary, a - SKIP, ratios);
        if (local.type == TC_NO_CURRENT_EVENT)
        {
            prvEntry(entry, TC_NO_CURRENT_EVENT, local.time, 0, 0);
            return;
        }
        cand = prvWithFlow(rotary, local);
        U32 last = local.time;
        for (;;)
        {
            tide_extreme prev;
            previous_local_primary_rotary(&prev, rotary, last - SKIP, ratios);
            // Written as a sum because cand.time - MERGE_SPAN would wrap around for times near
            // zero.
            if (prev.type == TC_NO_CURRENT_EVENT || prev.time + MERGE_SPAN < cand.time) break;
            const rotary_extreme found = prvWithFlow(rotary, prev);
            if (found.type == cand.type && prvStronger(cand.type, found.speed, cand.speed)) cand = found;
            last = prev.time;
        }
        a = cand.time;
    } while (a >= t);
    // The naming still looks forward in time, as a slack is called after the current that follows
    // it.
    cand.type = identify_rotary_event(&cand, rotary, ratios);
    prvEntry(entry, cand.type, cand.time, cand.speed, cand.direction);
}
