// NOAA secondary stations: the window of twelve reference extremes, the secondary times and
// corrected values it gives, and the secondary series and event lists of tides, reversing
// currents and rotary currents. One mechanism serves all three, parameterised by the
// window's five functions.
#include "ports/tc_priv.h"
#include <algorithm>
#include <climits>

namespace
{
constexpr S32 HALF = 0x8000;  // 0.5 in 16.16
constexpr S32 CIRCLE = 21600; // arc-minutes
constexpr S32 NO_DIRECTION = 10800;
// Seconds to move away from a known extreme before searching for its neighbour, so that the search
// does not find the same one again. Event lists use the same distance as the least spacing of two
// reported extremes.
constexpr U32 TIDE_STEP = 10800;
constexpr U32 CURRENT_STEP = 3600;
// Seconds past an extreme at which the search for the following slack begins.
constexpr U32 SLACK_START = 300;
// Advances toward one time: corrections far beyond any real station's (hours, not days) would
// otherwise walk the reference to the end of time.
constexpr int MAX_ADVANCE = 64;

// The window holds its station as an untyped pointer. This cast holds only for windows set up by
// init_tide_window, and prvCurrent only for the two current kinds.
const SECONDARY_TIDE_DATA* prvTide(const extremes_window* w)
{
    return static_cast<const SECONDARY_TIDE_DATA*>(w->station);
}

const SECONDARY_CURRENT_DATA* prvCurrent(const extremes_window* w)
{
    return static_cast<const SECONDARY_CURRENT_DATA*>(w->station);
}

// The window is a ring, so any index may be passed, negative ones included: -1 is the last slot.
const extreme_entry& prvAt(const extremes_window* w, S32 i)
{
    return w->entry[((i % TC_WINDOW) + TC_WINDOW) % TC_WINDOW];
}

// The part of a span given by a 16.16 fraction, rounded to an integer: 0x8000 of 100 is 50.
S32 prvScaled(fixed fraction, S32 span)
{
    return round_fixed_to_int(fixed_multiply_int(fraction, span));
}

// The reference searches with the window's signature.
void prvNextTide(extreme_entry* e, const void* r, U32 t, fixed* q)
{
    search_next_tide_extreme(e, static_cast<const PRIMARY_TIDE_DATA*>(r), t, q);
}
void prvPreviousTide(extreme_entry* e, const void* r, U32 t, fixed* q)
{
    search_previous_tide_extreme(e, static_cast<const PRIMARY_TIDE_DATA*>(r), t, q);
}
void prvNextCurrent(extreme_entry* e, const void* r, U32 t, fixed* q)
{
    search_next_current_extreme(e, static_cast<const PRIMARY_CURRENT_DATA*>(r), t, q);
}
void prvPreviousCurrent(extreme_entry* e, const void* r, U32 t, fixed* q)
{
    search_previous_current_extreme(e, static_cast<const PRIMARY_CURRENT_DATA*>(r), t, q);
}
void prvNextRotary(extreme_entry* e, const void* r, U32 t, fixed* q)
{
    search_next_rotary_extreme(e, static_cast<const ROTARY_CURRENT_DATA*>(r), t, q);
}
void prvPreviousRotary(extreme_entry* e, const void* r, U32 t, fixed* q)
{
    search_previous_rotary_extreme(e, static_cast<const ROTARY_CURRENT_DATA*>(r), t, q);
}

void prvInit(extremes_window* w, const void* station, U32 step, TC_SEARCH_EXTREME next,
             TC_SEARCH_EXTREME previous, TC_IS_NULL isNull, TC_SECONDARY_TIME time, TC_SLACK_SEARCH slack)
{
    *w = extremes_window{};
    // Only the step, the station and the functions are set here. The entries stay zero until
    // load_extremes_array fills them, so that call must come before the window is used.
    w->step = step;
    w->station = station;
    w->search_next = next;
    w->search_previous = previous;
    w->is_null = isNull;
    w->secondary_time = time;
    w->slack_search = slack;
}

// Advances while the current entry's secondary time is before t, stopping at a null entry;
// the extremes are updated for t when it got there.
void prvAdvanceTo(extremes_window* w, const void* reference, U32 t, fixed* ratios)
{
    // The window moves only forward, so a series has to ask for its times in rising order.
    for (int i = 0; w->entry[w->current].secondary_time < t; ++i)
    {
        // Giving up leaves the limits as the last update_extremes set them and the window at its
        // last bracket; the caller is not told and goes on with that bracket.
        if (i == MAX_ADVANCE || w->is_null(&w->entry[w->current]) ||
            !advance_extremes_window(w, reference, ratios))
            return;
    }
    update_extremes(w, t);
}

// The arc from a increasing to b (wrapping at a turn), 0 .. CIRCLE - 1.
S32 prvArc(S32 a, S32 b)
{
    // The double modulo makes a negative difference positive: from 21000 to 600 is -20400, which
    // becomes 1200, the short way across north.
    return ((b - a) % CIRCLE + CIRCLE) % CIRCLE;
}

// Events past the last reference extreme: null at the time reached.
void prvNullFrom(secondary_event* events, S32 k, S32 n, S32 type, U32 time)
{
    for (; k < n; ++k)
        events[k] = {type, time, 0, 0};
}

// Emits the window's events from t: the current entry, then the first at least a step
// later. emit returns the count written (it may add a slack before the event).
template <class Emit>
void prvEvents(extremes_window* w, const void* reference, U32 t, secondary_event* events, S32 n,
               fixed* ratios, S32 nullType, Emit emit)
{
    // Places the window so that its current entry is the first event in secondary time from t on,
    // unless the reference's extremes run out before that.
    load_extremes_array(w, reference, t, ratios);
    S32 k = 0;
    while (k < n)
    {
        // A copy, because the advances below may reuse the entry's slot in the ring.
        const extreme_entry c = w->entry[w->current];
        if (w->is_null(&c))
        {
            prvNullFrom(events, k, n, nullType, c.secondary_time);
            return;
        }
        // The limits must belong to this event's time before emit runs, since emit's corrections
        // are scaled between them.
        update_extremes(w, c.secondary_time);
        k += emit(c, events + k, n - k);
        // Corrections can push two secondary times close together or swap them. Entries less than
        // a step after the reported event are passed over, so the list moves steadily forward.
        const U32 target = c.secondary_time + w->step;
        for (int i = 0; w->entry[w->current].secondary_time < target; ++i)
        {
            // When the reference has no further extremes, or the advance limit is reached, the
            // rest of the list is filled with null events rather than left unset.
            if (i == MAX_ADVANCE || !advance_extremes_window(w, reference, ratios))
            {
                prvNullFrom(events, k, n, nullType, w->entry[w->current].secondary_time);
                return;
            }
        }
    }
}
} // namespace

// Ties the window to the tide functions, without a slack search. The reference later passed to
// load_extremes_array must be the station's primary tide record, because the searches cast it
// unchecked.
void init_tide_window(extremes_window* w, const SECONDARY_TIDE_DATA* station)
{
    prvInit(w, station, TIDE_STEP, prvNextTide, prvPreviousTide, is_null_tide_extreme, compute_secondary_tide_time,
            skip_slack_search);
}

// Reversing currents add a slack to each bracket. The stored slack function also serves as the
// flag by which secondary_to_primary knows this kind of window.
void init_current_window(extremes_window* w, const SECONDARY_CURRENT_DATA* station)
{
    prvInit(w, station, CURRENT_STEP, prvNextCurrent, prvPreviousCurrent, is_null_tide_extreme,
            compute_secondary_current_time, search_current_slack);
}

// Rotary windows have their own null test and time correction. They need no slack search, because
// their slacks are entries of the window themselves.
void init_rotary_window(extremes_window* w, const SECONDARY_CURRENT_DATA* station)
{
    prvInit(w, station, CURRENT_STEP, prvNextRotary, prvPreviousRotary, is_null_rotary_extreme,
            compute_secondary_rotary_time, skip_slack_search);
}

void load_extremes_array(extremes_window* w, const void* reference, U32 t, fixed* ratios)
{
    extreme_entry* e = w->entry;
    // Slot 5 takes the last reference extreme before t and slot 6 the one after it, which leaves
    // five older and five newer neighbours for the limits.
    w->current = 6;
    w->previous = 5;
    w->search_previous(&e[5], reference, t, ratios);
    // Goes backwards from slot 5, each search starting one step before the extreme just found.
    for (int i = 4; i >= 0; --i)
        w->search_previous(&e[i], reference, e[i + 1].primary_time - w->step, ratios);
    w->search_next(&e[6], reference, e[5].primary_time + w->step, ratios);
    for (int i = 7; i < TC_WINDOW; ++i)
        w->search_next(&e[i], reference, e[i - 1].primary_time + w->step, ratios);
    while (e[w->current].primary_time < t && w->current < TC_WINDOW - 1)
        w->previous = w->current++;
    // The limits have to exist before the secondary times, whose corrections are scaled between
    // them. On a new window those times are still zero, and update_extremes then uses a weight of
    // one half.
    update_extremes(w, t);
    for (int i = 0; i < TC_WINDOW; ++i)
        w->secondary_time(w, i);
    // The bracket was chosen in reference time. If the corrections put the previous event after t,
    // the bracket moves back; stopping at current = 1 keeps previous at 0 or above.
    while (t < e[w->previous].secondary_time && w->current > 1)
    {
        --w->current;
        --w->previous;
    }
    // Needs the final previous and current entries and their secondary times, so it follows the
    // moves above.
    w->slack_search(w, reference, ratios);
    // The opposite case: the corrected current event lies before t, and the window advances until
    // one does not.
    for (int i = 0; i < MAX_ADVANCE && e[w->current].secondary_time < t; ++i)
        if (!advance_extremes_window(w, reference, ratios)) break;
    // Repeated now that the secondary times are known and give the real weight.
    update_extremes(w, t);
}

// Moves the bracket on by one extreme and refills one slot with a new one. It does not renew the
// limits, so callers follow it with update_extremes.
BOOL advance_extremes_window(extremes_window* w, const void* reference, fixed* ratios)
{
    // With current = 6, j is slot 0, the oldest entry, and k is slot 11, the newest.
    const S32 j = (w->current + 6) % TC_WINDOW, k = (j + TC_WINDOW - 1) % TC_WINDOW;
    // Nothing lies beyond a null extreme. The window is left unchanged.
    if (w->is_null(&w->entry[k])) return FALSE;
    w->search_next(&w->entry[j], reference, w->entry[k].primary_time + w->step, ratios);
    w->previous = w->current;
    w->current = (w->current + 1) % TC_WINDOW;
    // The new entry's time is corrected with the limits of the last update_extremes.
    w->secondary_time(w, j);
    w->slack_search(w, reference, ratios);
    return TRUE;
}

// Sets the lowest and highest reference values around t, the scale on which all secondary
// corrections are interpolated. The ten middle entries count in full; the two at the ends enter
// through the weight g.
void update_extremes(extremes_window* w, U32 t)
{
    // With current = 6, o is 12, which prvAt reads as slot 0; o + 11 is then slot 11.
    const S32 o = w->current + 6;
    S32 m = INT_MAX, M = INT_MIN;
    for (S32 i = 1; i <= 10; ++i)
    {
        const S32 v = prvAt(w, o + i).value;
        m = std::min(m, v);
        M = std::max(M, v);
    }
    // g: 1.0 at the previous entry's secondary time, 0 at the current one's.
    S64 num = (S64)w->entry[w->current].secondary_time - t;
    S64 den = (S64)w->entry[w->current].secondary_time - w->entry[w->previous].secondary_time;
    // Covers two equal secondary times, among them the zeros of a window still being loaded, where
    // no ratio can be formed.
    fixed g = HALF;
    if (den != 0)
    {
        // Corrections may have put the current event before the previous one. Turning both signs
        // keeps the quotient and gives the ratio a positive divisor.
        if (den < 0)
        {
            num = -num;
            den = -den;
        }
        // The clamp holds the weight between 0 and 1.0 for a t outside the bracket.
        g = fixed_long_ratio((U32)std::clamp<S64>(num, 0, den), (U32)den);
    }
    const S32 oldest = prvAt(w, o).value, newest = prvAt(w, o + 11).value;
    if (oldest > M) M = oldest + prvScaled(g, M - oldest);
    if (oldest < m) m = oldest + prvScaled(g, m - oldest);
    if (newest > M) M += prvScaled(g, newest - M);
    if (newest < m) m += prvScaled(g, newest - m);
    w->minimum = m;
    w->maximum = M;
}

// Places a reference value on a scale of 0 at the minimum, one half at zero and 1.0 at the
// maximum, each side with its own slope. With limits -400 and 600, x = -100 gives 0.5 - 100 / 800
// = 0.375 and x = 300 gives 0.5 + 300 / 1200 = 0.75.
fixed tide_value_fraction(const extremes_window* w, S32 x)
{
    const S64 m = w->minimum, M = w->maximum;
    // These two tests also guard the divisions: past them, a negative x means a negative minimum,
    // and any other x a positive maximum.
    if (x >= M) return FIXED_ONE;
    if (x <= m) return 0;
    if (x < 0) return HALF - fixed_long_ratio((U32) - (S64)x, (U32)(-2 * m));
    return HALF + fixed_long_ratio((U32)x, (U32)(2 * M));
}

// Rotary speeds are placed linearly between the limits, with no fixed point at zero: limits 20 and
// 120 and a speed of 45 give 0.25. Equal limits are caught by the tests before the division.
fixed rotary_speed_fraction(const extremes_window* w, S32 x)
{
    const S64 m = w->minimum, M = w->maximum;
    if (x <= m) return 0;
    if (x >= M) return FIXED_ONE;
    return fixed_long_ratio((U32)(x - m), (U32)(M - m));
}

void compute_secondary_tide_time(extremes_window* w, S32 i)
{
    const SECONDARY_TIDE_DATA* s = prvTide(w);
    extreme_entry& e = w->entry[i];
    // Blends the two time differences by the height of the extreme. With 600 seconds for low
    // water, 1800 for high water and a fraction of 0.75, the correction is 600 + 900 = 1500. A
    // negative correction works too, as the unsigned addition wraps.
    const fixed v = tide_value_fraction(w, e.value);
    e.secondary_time =
        e.primary_time + (U32)(s->lw_time_diff + prvScaled(v, s->hw_time_diff - s->lw_time_diff));
}

// The strongest flow takes its own time difference D, and weaker ones move towards S, the mean of
// the two slack differences. With D = 1200, S = 600 and a flow of 50 against a limit of 200, the
// correction is 600 + 150 = 750.
void compute_secondary_current_time(extremes_window* w, S32 i)
{
    const SECONDARY_CURRENT_DATA* s = prvCurrent(w);
    extreme_entry& e = w->entry[i];
    const bool bFlood = e.type == TC_MAX_FLOOD;
    // Ebb values change sign, so that one calculation serves both directions.
    const S64 x = bFlood ? (S64)e.value : -(S64)e.value, X = bFlood ? (S64)w->maximum : -(S64)w->minimum;
    const S32 D = bFlood ? s->flood_time_diff : s->ebb_time_diff;
    S32 correction = D;
    if (x < X)
    {
        const S32 S = (s->slack_flood_time_diff + s->slack_ebb_time_diff) / 2;
        correction = S;
        // A maximum that runs against its own direction has a negative x and keeps the plain slack
        // mean. Here 0 <= x < X, so the divisor is positive.
        if (x >= 0) correction = S + prvScaled(fixed_long_ratio((U32)x, (U32)X), D - S);
    }
    e.secondary_time = e.primary_time + (U32)correction;
}

// The correction runs from base at the lowest speed of the window to base + span at the highest. A
// strong maximum thus gets its own difference and a weak one the slack mean; a faint slack gets
// its own difference and a fast one the mean of the maxima.
void compute_secondary_rotary_time(extremes_window* w, S32 i)
{
    const SECONDARY_CURRENT_DATA* s = prvCurrent(w);
    extreme_entry& e = w->entry[i];
    const S32 F = s->flood_time_diff, E = s->ebb_time_diff, SF = s->slack_flood_time_diff,
              SE = s->slack_ebb_time_diff;
    // The starting values serve types not named below: the mean of the two maxima's differences,
    // whatever the speed.
    S32 base = (E + F) / 2, span = 0;
    switch (e.type)
    {
    case TC_MAX_FLOOD:
        base = (SE + SF) / 2;
        span = F - base;
        break;
    case TC_MAX_EBB:
        base = (SE + SF) / 2;
        span = E - base;
        break;
    // With SF = 600, both maxima at 1200 and a speed fraction of 0.25, the correction is 600 + 150
    // = 750.
    case TC_SLACK_BEFORE_FLOOD:
        base = SF;
        span = (E + F) / 2 - SF;
        break;
    case TC_SLACK_BEFORE_EBB:
        base = SE;
        span = (E + F) / 2 - SE;
        break;
    default:
        break;
    }
    e.secondary_time = e.primary_time + (U32)(base + prvScaled(rotary_speed_fraction(w, e.value), span));
}

void search_current_slack(extremes_window* w, const void* reference, fixed* ratios)
{
    const SECONDARY_CURRENT_DATA* s = prvCurrent(w);
    const extreme_entry &p = w->entry[w->previous], &c = w->entry[w->current];
    tide_extreme r;
    // Asks the reference for the first event after the previous extreme; it may be a slack or
    // already the next maximum.
    next_primary_current(&r, static_cast<const PRIMARY_CURRENT_DATA*>(reference),
                         p.primary_time + SLACK_START, ratios);
    if (r.type == TC_SLACK_BEFORE_FLOOD || r.type == TC_SLACK_BEFORE_EBB)
    {
        // The slack is kept in both times, corrected by the difference of its own type. It becomes
        // the inner point at which secondary_to_primary splits the bracket.
        w->slack_primary = r.time;
        w->slack_secondary = r.time + (U32)(r.type == TC_SLACK_BEFORE_FLOOD ? s->slack_flood_time_diff
                                                                            : s->slack_ebb_time_diff);
        return;
    }
    // No slack comes first, as between two floods without a turn. The midpoints stand in for it,
    // summed in 64 bits because two 32-bit times can overflow.
    w->slack_primary = (U32)(((U64)p.primary_time + c.primary_time) >> 1);
    w->slack_secondary = (U32)(((U64)p.secondary_time + c.secondary_time) >> 1);
}

// For windows without a separate slack; secondary_to_primary then treats the bracket as one piece.
void skip_slack_search(extremes_window*, const void*, fixed*) {}

// Turns a secondary time back into the reference time by a straight line between two known pairs.
// With secondary 1000 to 23000 against primary 0 to 20000, t = 12000 gives 11000 * 20000 / 22000 =
// 10000. A t outside the bracket is extrapolated.
U32 secondary_to_primary(const extremes_window* w, U32 t)
{
    const extreme_entry &p = w->entry[w->previous], &c = w->entry[w->current];
    U32 p1 = p.primary_time, s1 = p.secondary_time, p2 = c.primary_time, s2 = c.secondary_time;
    // A current's bracket is split at the slack, so that the slack's own correction holds there
    // and each half gets its own slope.
    if (w->slack_search == search_current_slack)
    {
        // Read as a signed difference, so that unsigned times compare by distance.
        if ((S32)(t - w->slack_secondary) < 0)
        {
            p2 = w->slack_primary;
            s2 = w->slack_secondary;
        }
        else
        {
            p1 = w->slack_primary;
            s1 = w->slack_secondary;
        }
    }
    // A bracket without width has no slope; this also keeps the division below from a zero
    // divisor.
    if (s2 == s1) return p1 - 1;
    // 64 bits: brackets wider than about 12 hours 52 minutes overflow a 32-bit product.
    const S64 product = (S64)(S32)(t - s1) * (S64)(S32)(p2 - p1);
    return p1 + (U32)(S32)(product / (S64)(S32)(s2 - s1));
}

// Ratio and difference both slide from the low water to the high water values with v. With ratios
// 0.8 and 1.2, differences 20 and 60, v = 0.75 and h = 300, the ratio is 1.1 and the result 330 +
// 30 + 20 = 380.
S32 secondary_tide_height(const extremes_window* w, S32 h)
{
    const SECONDARY_TIDE_DATA* s = prvTide(w);
    const fixed v = tide_value_fraction(w, h);
    const fixed r = fixed_add(s->lw_height_ratio,
                              fixed_multiply(v, fixed_subtract(s->hw_height_ratio, s->lw_height_ratio)));
    return round_fixed_to_int(fixed_multiply_int(r, h)) +
           prvScaled(v, s->hw_height_diff - s->lw_height_diff) + s->lw_height_diff;
}

// As for heights, with the ebb values at 0 and the flood values at 1.0. A reference speed of zero
// sits at one half and gives the mean of the two differences: 10 for flood and 4 for ebb make 7.
S32 secondary_current_speed(const extremes_window* w, S32 x)
{
    const SECONDARY_CURRENT_DATA* s = prvCurrent(w);
    const fixed v = tide_value_fraction(w, x);
    const fixed r = fixed_add(s->ebb_speed_ratio,
                              fixed_multiply(v, fixed_subtract(s->flood_speed_ratio, s->ebb_speed_ratio)));
    return round_fixed_to_int(fixed_multiply_int(r, x)) +
           prvScaled(v, (S32)s->flood_speed_diff - (S32)s->ebb_speed_diff) + s->ebb_speed_diff;
}

// Chooses the speed correction for the flow at one moment. The window must already stand at that
// moment, since its limits and the type of its current event both enter.
void interpolate_rotary_data(rotary_correction* result, S32 speed, const SECONDARY_CURRENT_DATA* station,
                             const extremes_window* w)
{
    const fixed half = fixed_scale(rotary_speed_fraction(w, speed), 2);
    // On the scale of e, 0 is the ebb correction and 1.0 the flood one; the slowest flow starts in
    // the middle.
    fixed e = HALF;
    switch (w->entry[w->current].type)
    {
    case TC_MAX_FLOOD:
    // Before this slack the flood is still running, so it leans to the flood side like a strongest
    // flood; the next pair does the same for the ebb.
    case TC_SLACK_BEFORE_EBB:
        e = HALF + half;
        break;
    case TC_MAX_EBB:
    case TC_SLACK_BEFORE_FLOOD:
        e = HALF - half;
        break;
    default:
        break;
    }
    result->offset =
        station->ebb_speed_diff + prvScaled(e, (S32)station->flood_speed_diff - (S32)station->ebb_speed_diff);
    result->ratio =
        fixed_add(station->ebb_speed_ratio,
                  fixed_multiply(e, fixed_subtract(station->flood_speed_ratio, station->ebb_speed_ratio)));
}

// Maps the reference direction A into the station's own pair of directions. It finds how far A has
// turned between the previous event's direction d and the target's c, and turns the same share
// between the station's flood and ebb directions. With A equal to c, a strongest flow gets exactly
// the station's direction of its kind.
S32 secondary_rotary_direction(const extremes_window* w, S32 A)
{
    const SECONDARY_CURRENT_DATA* s = prvCurrent(w);
    const extreme_entry& current = w->entry[w->current];
    if (w->is_null(&current)) return NO_DIRECTION;
    const bool bSlack = current.type == TC_SLACK_BEFORE_FLOOD || current.type == TC_SLACK_BEFORE_EBB;
    // A slack has no set direction to turn towards, so the entry after it is the target.
    const extreme_entry& target = bSlack ? prvAt(w, w->current + 1) : current;
    const extreme_entry& previous = w->entry[w->previous];
    if (w->is_null(&target) || w->is_null(&previous)) return NO_DIRECTION;
    const S32 c = target.direction, d = previous.direction;
    S32 k = target.type;
    fixed e = 0;
    // Tells whether A lies on the increasing arc from d to c; otherwise the turn goes the other
    // way and is measured on the arc from c to d.
    if (prvArc(d, A) <= prvArc(d, c))
    {
        // On this arc the start is the opposite of the target. The subtraction relies on the two
        // maximum types being 0 and 1.
        k = (k == TC_MAX_FLOOD || k == TC_MAX_EBB) ? 1 - k : 0;
        e = fixed_long_ratio((U32)prvArc(A, c), (U32)prvArc(d, c));
    }
    else
        e = fixed_long_ratio((U32)prvArc(A, d), (U32)prvArc(c, d));
    S32 f = 0, g = 0;
    if (k != 0)
    {
        f = s->ebb_direction;
        // A full circle is added where needed, so that g is not below f and the interpolation can
        // cross north.
        g = s->flood_direction + (s->flood_direction < s->ebb_direction ? CIRCLE : 0);
    }
    else
    {
        f = s->flood_direction;
        g = s->ebb_direction + (s->ebb_direction < s->flood_direction ? CIRCLE : 0);
    }
    // With f = 21000, g = 600 + 21600 = 22200 and e = 0.25, the result is 22200 - 300 = 21900,
    // which the next line brings back to 300.
    S32 direction = g - prvScaled(e, g - f);
    if (direction >= CIRCLE) direction -= CIRCLE;
    return direction;
}

// Setup half of the callback pair that search_zero uses for a secondary current. The working set
// is that of the reference, and the window argument is not needed here.
void setup_secondary_current(const void* station, void*, void* local, U32 t)
{
    const SECONDARY_CURRENT_DATA* s = static_cast<const SECONDARY_CURRENT_DATA*>(station);
    (void)compute_local_tide_data(static_cast<const PRIMARY_CURRENT_DATA*>(s->reference),
                                  static_cast<local_tide_data*>(local), t);
}

fixed evaluate_secondary_current(const void* station, void* window, void* local, U32 t)
{
    const SECONDARY_CURRENT_DATA* s = static_cast<const SECONDARY_CURRENT_DATA*>(station);
    const extremes_window* w = static_cast<const extremes_window*>(window);
    // The conversion uses the window's present bracket, so the window must not be advanced while a
    // search with this function is running.
    const U32 p = secondary_to_primary(w, t);
    const S32 x = round_fixed_to_int(evaluate_primary_current(s->reference, nullptr, local, p));
    // On the integer scale of the event speeds it is compared with.
    return (fixed)secondary_current_speed(w, x);
}

void compute_secondary_tide_array(const SECONDARY_TIDE_DATA* station, U32 t0, S32 step, S32 n, S32* heights,
                                  fixed* ratios)
{
    extremes_window w;
    init_tide_window(&w, station);
    const PRIMARY_TIDE_DATA* ref = station->primary;
    load_extremes_array(&w, ref, t0, ratios);
    local_tide_data local;
    // Remembers the moment the working set was computed for, in reference time, as are the times
    // later compared with it.
    U32 nodal = secondary_to_primary(&w, t0);
    (void)compute_local_tide_data(ref, &local, nodal);
    for (S32 i = 0; i < n; ++i)
    {
        // Computed afresh from t0 for each entry, in unsigned arithmetic.
        const U32 t = t0 + (U32)i * (U32)step;
        // Must come before the conversion, which reads the bracket this call sets.
        prvAdvanceTo(&w, ref, t, ratios);
        const U32 p = secondary_to_primary(&w, t);
        // The working set serves a limited span around its moment; a long series computes it again
        // whenever it has moved too far.
        if (tc::bStale(nodal, p))
        {
            (void)compute_local_tide_data(ref, &local, p);
            nodal = p;
        }
        heights[i] = secondary_tide_height(&w, round_fixed_to_int(sum_components(ref, &local, p)));
    }
}

void compute_secondary_current_array(const SECONDARY_CURRENT_DATA* station, U32 t0, S32 step, S32 n,
                                     S32* speeds, fixed* ratios)
{
    extremes_window w;
    init_current_window(&w, station);
    // The station's reference is untyped. It must be a reversing current record here and a rotary
    // one in compute_secondary_rotary_array.
    const PRIMARY_CURRENT_DATA* ref = static_cast<const PRIMARY_CURRENT_DATA*>(station->reference);
    load_extremes_array(&w, ref, t0, ratios);
    local_tide_data local;
    U32 nodal = secondary_to_primary(&w, t0);
    setup_primary_current(ref, nullptr, &local, nodal);
    for (S32 i = 0; i < n; ++i)
    {
        const U32 t = t0 + (U32)i * (U32)step;
        prvAdvanceTo(&w, ref, t, ratios);
        const U32 p = secondary_to_primary(&w, t);
        if (tc::bStale(nodal, p))
        {
            setup_primary_current(ref, nullptr, &local, p);
            nodal = p;
        }
        // The reference speed is rounded to the integer scale of the window's extremes before it
        // is corrected.
        speeds[i] = secondary_current_speed(
            &w, round_fixed_to_int(evaluate_primary_current(ref, nullptr, &local, p)));
    }
}

void compute_secondary_rotary_array(const SECONDARY_CURRENT_DATA* station, U32 t0, S32 step, S32 n,
                                    current_data* results, S32* types, fixed* ratios)
{
    extremes_window w;
    init_rotary_window(&w, station);
    const ROTARY_CURRENT_DATA* ref = static_cast<const ROTARY_CURRENT_DATA*>(station->reference);
    load_extremes_array(&w, ref, t0, ratios);
    for (S32 i = 0; i < n; ++i)
    {
        const U32 t = t0 + (U32)i * (U32)step;
        prvAdvanceTo(&w, ref, t, ratios);
        current_data flow;
        // Each flow is computed directly for its reference time; this loop keeps no working set of
        // its own.
        compute_primary_rotary(&flow, ref, secondary_to_primary(&w, t));
        rotary_correction rc;
        // Speed and direction are both corrected from the reference flow and the same window
        // state, so they come after the advance.
        interpolate_rotary_data(&rc, flow.speed, station, &w);
        results[i].speed = rc.offset + round_fixed_to_int(fixed_multiply_int(rc.ratio, flow.speed));
        results[i].direction = secondary_rotary_direction(&w, flow.direction);
        // The type comes from the window's current entry, the event the flow is heading for.
        types[i] = identify_rotary(w.entry[w.current].type);
    }
}

void next_secondary_tides(const SECONDARY_TIDE_DATA* station, U32 t, secondary_event* events, S32 n,
                          fixed* ratios)
{
    extremes_window w;
    init_tide_window(&w, station);
    prvEvents(&w, station->primary, t, events, n, ratios, TC_NO_TIDE_EXTREME,
              [&](const extreme_entry& c, secondary_event* out, S32)
              {
                  *out = {c.type, c.secondary_time, secondary_tide_height(&w, c.value), 0};
                  // One reference extreme gives one event. The room argument can be ignored,
                  // because prvEvents calls only while at least one place is free.
                  return 1;
              });
}

void next_secondary_currents(const SECONDARY_CURRENT_DATA* station, U32 t, secondary_event* events, S32 n,
                             fixed* ratios)
{
    extremes_window w;
    init_current_window(&w, station);
    const PRIMARY_CURRENT_DATA* ref = static_cast<const PRIMARY_CURRENT_DATA*>(station->reference);
    local_tide_data local;
    U32 nodal = 0;
    bool bFirst = true;
    // Speed and time of the last event carry over from one call of the lambda to the next, so that
    // a change of sign between two events can be found.
    S32 before = 0;
    U32 since = t;
    prvEvents(
        &w, ref, t, events, n, ratios, TC_NO_CURRENT_EVENT,
        [&](const extreme_entry& c, secondary_event* out, S32 room)
        {
            // Put off until the first event, because evaluating the current needs the window that
            // prvEvents has loaded by then. The speed at t itself shows whether a slack comes
            // before the first maximum.
            if (bFirst)
            {
                bFirst = false;
                setup_secondary_current(station, &w, &local, t);
                nodal = t;
                before = (S32)evaluate_secondary_current(station, &w, &local, t);
            }
            const bool bStrongest = c.type == TC_MAX_FLOOD || c.type == TC_MAX_EBB;
            const S32 speed = bStrongest ? secondary_current_speed(&w, c.value) : 0;
            S32 k = 0;
            // A change of direction since the last event means a slack lies between. Two maxima
            // running the same way are listed without one.
            if (!int_same_sign(speed, before))
            {
                // The first probe recomputes the working set.
                nodal = since - TC_NODAL_REFRESH - 1;
                // With no time between the two events there is nothing to search, and the slack is
                // put at the earlier moment.
                const U32 z = c.secondary_time <= since
                                  ? since
                                  : search_zero(station, &w, &local, &nodal, since, c.secondary_time, before,
                                                speed, setup_secondary_current, evaluate_secondary_current);
                out[k++] = {c.type == TC_MAX_FLOOD ? TC_SLACK_BEFORE_FLOOD : TC_SLACK_BEFORE_EBB, z, 0, 0};
                // The list is full after the slack: the maximum is left out rather than written
                // past the end.
                if (k == room) return k;
            }
            out[k++] = {bStrongest ? c.type : TC_NO_CURRENT_EVENT, c.secondary_time, speed, 0};
            // This maximum is the starting point for the next slack search.
            before = speed;
            since = c.secondary_time;
            return k;
        });
}

void next_secondary_rotaries(const SECONDARY_CURRENT_DATA* station, U32 t, secondary_event* events, S32 n,
                             fixed* ratios)
{
    extremes_window w;
    init_rotary_window(&w, station);
    prvEvents(&w, station->reference, t, events, n, ratios, TC_NO_CURRENT_EVENT,
              [&](const extreme_entry& c, secondary_event* out, S32)
              {
                  rotary_correction rc;
                  // Here the window's current entry is the event itself, so its own type decides
                  // between the flood and ebb corrections.
                  interpolate_rotary_data(&rc, c.value, station, &w);
                  const S32 speed = rc.offset + round_fixed_to_int(fixed_multiply_int(rc.ratio, c.value));
                  *out = {c.type, c.secondary_time, speed, secondary_rotary_direction(&w, c.direction)};
                  // Slacks are entries of the rotary window, so they need no search of their own
                  // as in next_secondary_currents.
                  return 1;
              });
}
