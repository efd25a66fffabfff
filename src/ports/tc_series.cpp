// Prediction series and next events in caller time: the engine's integer results in batches
// of 256 values (50 secondary events), scaled to metres and speed units, with the phase types
// of series entries.
#include "ports/tc_methods.h"
#include "ports/tc_priv.h"
#include <algorithm>
#include <climits>
#include <cstdlib>

namespace
{
// The raw (and types) buffers are refilled from index 0 for each batch, so they need room for the
// smaller of n and one batch, not for n, and end up holding the last batch.
constexpr S32 BATCH = BP_SCRATCH_VALUES;
constexpr S32 EVENT_BATCH = 50;
// Unix time of 2000-01-01 00:00 UTC: caller times count seconds from 1970, engine times from 2000.
constexpr TC_TIME EPOCH_2000 = 946684800;
// Compared with raw speeds in thousandths: 99 gives no direction, 100 keeps it.
constexpr S32 NO_DIRECTION_BELOW = 100; // 0.1 unit
// Seconds added to a found event's time to get the start of the next search, here three hours.
constexpr U32 TIDE_APART = 10800;
constexpr U32 CURRENT_APART = 3600;
constexpr U32 SECONDARY_CURRENT_APART = 1800;

// The shift is subtracted on the way in and added back by prvCaller, so both must get the same
// station's value. With a shift of 3600, caller time 946688400 becomes engine time 0.
U32 prvEngine(TC_TIME t, S32 shift)
{
    // The difference is taken in 64 bits and then cut to 32 unsigned bits, so a time that falls
    // before 2000 after the shift wraps to a large value.
    return (U32)((S64)t - EPOCH_2000 - shift);
}

TC_TIME prvCaller(U32 t, S32 shift)
{
    return (TC_TIME)((S64)t + EPOCH_2000 + shift);
}

// Runs fill(first index, engine time, count) over batches of 256.
template <class Fill> void prvBatches(TC_TIME t, S32 step, S32 n, S32 shift, Fill fill)
{
    // Each batch's start is worked out from t, not from the batch before. For n = 600 the batches
    // start at 0, 256 and 512 with counts 256, 256 and 88; n of 0 or less runs nothing. The
    // product i * step is formed in S32 and must fit there.
    for (S32 i = 0; i < n; i += BATCH)
        fill(i, prvEngine(t + i * step, shift), std::min(BATCH, n - i));
}

// Types and values of a tide series from its raw heights, the comparison running across
// batches; the first entry takes the second's type.
struct TideTyper
{
    TIDE* out;
    // Caller time of entry 0; entry times come from it directly, without a trip through engine
    // time.
    TC_TIME t;
    S32 step;
    // Last raw height seen, kept between calls of batch, so batches must arrive in ascending
    // order.
    S32 previous;
    void batch(S32 first, const S32* raw, S32 count)
    {
        for (S32 k = 0; k < count; ++k)
        {
            // The entry index counts over the whole series, the raw index only within this batch.
            TIDE& e = out[first + k];
            e.Time = t + (first + k) * step;
            e.Intensity = raw[k] * 0.001;
            // An equal height counts as falling: raw 1200, 1250, 1250 gives RISING for the second
            // entry and FALLING for the third.
            e.Type = raw[k] > previous ? RISING : FALLING;
            previous = raw[k];
        }
    }
};

void prvFirstType(TIDE* out, S32 n)
{
    // A single entry has no second to copy from and keeps the type that batch gave it.
    if (n >= 2) out[0].Type = out[1].Type;
}

// A reversing current's entry from a signed speed.
void prvCurrentEntry(CURRENT* e, TC_TIME time, S32 speed, U16 flood, U16 ebb)
{
    e->Time = time;
    e->Intensity = speed * 0.001;
    // The sign alone decides, and zero counts as flood. A speed of -450 gives EBB_CURRENT,
    // intensity -0.45 and the ebb direction.
    e->Type = speed < 0 ? EBB_CURRENT : FLOOD_CURRENT;
    e->Direction = std::abs(speed) < NO_DIRECTION_BELOW ? 0 : (speed < 0 ? ebb : flood);
}

// The type comes from the caller, as a rotary flow's speed does not tell its phase. The speed is
// compared without taking its magnitude, unlike in prvCurrentEntry.
void prvRotaryEntry(CURRENT* e, TC_TIME time, const current_data& flow, S32 type)
{
    e->Time = time;
    e->Type = (UCHAR)type;
    e->Direction = flow.speed < NO_DIRECTION_BELOW ? 0 : flow.direction;
    e->Intensity = flow.speed * 0.001;
}

// Secondary events in batches of 50, each next batch from the last event's time + apart.
template <class Next, class Store>
void prvSecondaryEvents(TC_TIME t, S32 n, S32 shift, U32 apart, Next next, Store store)
{
    secondary_event batch[EVENT_BATCH];
    U32 from = prvEngine(t, shift);
    for (S32 i = 0; i < n; i += EVENT_BATCH)
    {
        // For n = 120 the batches hold 50, 50 and 20 events.
        const S32 count = std::min(EVENT_BATCH, n - i);
        // The callback must fill all count entries: each one is stored, and the last one's time
        // starts the next batch.
        next(from, batch, count);
        for (S32 k = 0; k < count; ++k)
            store(i + k, batch[k], prvCaller(batch[k].time, shift));
        // The gap applies only between batches; inside a batch the spacing is up to the callback.
        // The time stays in engine seconds, so no shift is involved.
        from = batch[count - 1].time + apart;
    }
}
} // namespace

ERRORCODE TC_compute_primary_tide_array(const PRIMARY_TIDE_DATA* station, TC_TIME t, S32 step, S32 n,
                                        TIDE* out, S32* raw, fixed* ratios)
{
    const S32 shift = station->local_offset_diff;
    TideTyper typer = {out, t, step, 0};
    // With one entry there is no neighbour to compare with, so the next extreme decides. The
    // ratios are used only here.
    if (n == 1)
    {
        tide_extreme next;
        next_primary_tide(&next, station, prvEngine(t, shift), ratios);
        // INT_MAX makes the comparison in batch fail, so a height before a low water is FALLING;
        // INT_MIN makes it succeed, giving RISING before a high water.
        typer.previous = next.type == TC_LOW_WATER ? INT_MAX : INT_MIN;
    }
    prvBatches(t, step, n, shift,
               [&](S32 first, U32 at, S32 count)
               {
                   compute_primary_tide_array(station, at, step, count, raw);
                   typer.batch(first, raw, count);
               });
    // Must follow the batches, since it copies the type they gave to entry 1.
    prvFirstType(out, n);
    return TC_SUCCESS;
}

ERRORCODE TC_compute_secondary_tide_array(const SECONDARY_TIDE_DATA* station, TC_TIME t, S32 step, S32 n,
                                          TIDE* out, S32* raw, fixed* ratios)
{
    const S32 shift = station->local_offset_diff;
    TideTyper typer = {out, t, step, 0};
    if (n == 1)
    {
        secondary_event next;
        next_secondary_tides(station, prvEngine(t, shift), &next, 1, ratios);
        // Same seeding as for a primary station, from the first secondary event after t.
        typer.previous = next.type == TC_LOW_WATER ? INT_MAX : INT_MIN;
    }
    prvBatches(t, step, n, shift,
               [&](S32 first, U32 at, S32 count)
               {
                   compute_secondary_tide_array(station, at, step, count, raw, ratios);
                   typer.batch(first, raw, count);
               });
    prvFirstType(out, n);
    return TC_SUCCESS;
}

ERRORCODE TC_ba_compute_primary_tide_array(const BA_TIDE_PARAM* p, TC_TIME t, S32 step, S32 n, TIDE* out,
                                           S32* raw)
{
    TideTyper typer = {out, t, step, 0};
    prvBatches(t, step, n, p->local_offset_diff,
               [&](S32 first, U32 at, S32 count)
               {
                   ba_compute_primary_tide_array(p, at, step, count, raw);
                   typer.batch(first, raw, count);
               });
    prvFirstType(out, n);
    return TC_SUCCESS;
}

// Types follow from each speed's own sign, so nothing carries over between batches and n = 1 needs
// no special case.
ERRORCODE TC_compute_primary_current_array(const PRIMARY_CURRENT_DATA* station, TC_TIME t, S32 step, S32 n,
                                           CURRENT* out, S32* raw)
{
    prvBatches(t, step, n, station->local_offset_diff,
               [&](S32 first, U32 at, S32 count)
               {
                   compute_primary_current_array(station, at, step, count, raw);
                   for (S32 k = 0; k < count; ++k)
                   {
                       prvCurrentEntry(&out[first + k], t + (first + k) * step, raw[k],
                                       station->flood_direction, station->ebb_direction);
                       // The magnitude replaces the signed speed only after the entry has read its
                       // sign; swapping the two steps would turn every ebb into a flood.
                       raw[k] = std::abs(raw[k]);
                   }
               });
    return TC_SUCCESS;
}

ERRORCODE TC_compute_secondary_current_array(const SECONDARY_CURRENT_DATA* station, TC_TIME t, S32 step,
                                             S32 n, CURRENT* out, S32* raw, fixed* ratios)
{
    prvBatches(t, step, n, station->local_offset_diff,
               [&](S32 first, U32 at, S32 count)
               {
                   compute_secondary_current_array(station, at, step, count, raw, ratios);
                   for (S32 k = 0; k < count; ++k)
                   {
                       prvCurrentEntry(&out[first + k], t + (first + k) * step, raw[k],
                                       station->flood_direction, station->ebb_direction);
                       // As for primary currents, the sign must be read before it is dropped here.
                       raw[k] = std::abs(raw[k]);
                   }
               });
    return TC_SUCCESS;
}

ERRORCODE TC_compute_primary_rotary_array(const ROTARY_CURRENT_DATA* rotary, TC_TIME t, S32 step, S32 n,
                                          CURRENT* out, current_data* raw, fixed* ratios)
{
    // Lives until the function returns, so it spans the first event search as well as all batches.
    const tc::RotaryMemo memo(rotary);
    const S32 shift = rotary->first_axis->local_offset_diff;
    rotary_extreme event;
    // The event is captured by reference and carries over from batch to batch, so this first
    // search is done once, before them.
    next_primary_rotary(&event, rotary, prvEngine(t, shift), ratios);
    prvBatches(t, step, n, shift,
               [&](S32 first, U32 at, S32 count)
               {
                   compute_primary_rotary_array(rotary, at, step, count, raw);
                   for (S32 k = 0; k < count; ++k)
                   {
                       // Engine time of this entry, comparable with event.time. With an event at
                       // 1000 and entries at 0, 600 and 1200, only the third starts a new search,
                       // from 1200. An entry exactly at the event's time still belongs to that
                       // event.
                       const U32 when = at + (U32)(k * step);
                       // Each step after the event looks for the next one.
                       while (event.type != TC_NO_CURRENT_EVENT && when > event.time)
                           next_primary_rotary(&event, rotary, when, ratios);
                       // The entry's type is derived from the event ahead of it. Once the search
                       // reports no event, the remaining entries keep that result.
                       prvRotaryEntry(&out[first + k], t + (first + k) * step, raw[k],
                                      identify_rotary(event.type));
                   }
               });
    return TC_SUCCESS;
}

ERRORCODE TC_compute_secondary_rotary_array(const SECONDARY_CURRENT_DATA* station, TC_TIME t, S32 step, S32 n,
                                            CURRENT* out, current_data* raw, S32* types, fixed* ratios)
{
    // The cast is unchecked: the station's reference must point to rotary data.
    const tc::RotaryMemo memo(static_cast<const ROTARY_CURRENT_DATA*>(station->reference));
    prvBatches(t, step, n, station->local_offset_diff,
               [&](S32 first, U32 at, S32 count)
               {
                   // Fills types in step with raw, one per entry, so no event has to be tracked
                   // here.
                   compute_secondary_rotary_array(station, at, step, count, raw, types, ratios);
                   for (S32 k = 0; k < count; ++k)
                       prvRotaryEntry(&out[first + k], t + (first + k) * step, raw[k], types[k]);
               });
    return TC_SUCCESS;
}

ERRORCODE TC_next_primary_tides(const PRIMARY_TIDE_DATA* station, TC_TIME t, TIDE* out, S32 n, fixed* ratios)
{
    const S32 shift = station->local_offset_diff;
    U32 from = prvEngine(t, shift);
    for (S32 i = 0; i < n; ++i)
    {
        tide_extreme e;
        next_primary_tide(&e, station, from, ratios);
        out[i].Type = (UCHAR)e.type;
        out[i].Time = prvCaller(e.time, shift);
        // The height is evaluated again at the event's engine time, before from moves on.
        out[i].Intensity = compute_primary_tide(station, e.time) * 0.001;
        // A low water at 5000 makes the next search start at 15800.
        from = e.time + TIDE_APART;
    }
    return TC_SUCCESS;
}

ERRORCODE TC_ba_next_primary_tides(const BA_TIDE_PARAM* p, TC_TIME t, TIDE* out, S32 n)
{
    const S32 shift = p->local_offset_diff;
    U32 from = prvEngine(t, shift);
    for (S32 i = 0; i < n; ++i)
    {
        tide_extreme e;
        ba_next_primary_tide(&e, p, from);
        out[i].Type = (UCHAR)e.type;
        out[i].Time = prvCaller(e.time, shift);
        out[i].Intensity = ba_compute_primary_tide(p, e.time) * 0.001;
        from = e.time + TIDE_APART;
    }
    return TC_SUCCESS;
}

ERRORCODE TC_next_secondary_tides(const SECONDARY_TIDE_DATA* station, TC_TIME t, TIDE* out, S32 n,
                                  fixed* ratios)
{
    prvSecondaryEvents(
        t, n, station->local_offset_diff, TIDE_APART,
        [&](U32 from, secondary_event* batch, S32 count)
        { next_secondary_tides(station, from, batch, count, ratios); },
        [&](S32 i, const secondary_event& e, TC_TIME time)
        {
            out[i].Type = (UCHAR)e.type;
            out[i].Time = time;
            // The event already carries its height, so no second evaluation is needed.
            out[i].Intensity = e.value * 0.001;
        });
    return TC_SUCCESS;
}

ERRORCODE TC_next_primary_currents(const PRIMARY_CURRENT_DATA* station, TC_TIME t, CURRENT* out, S32 n,
                                   fixed* ratios)
{
    const S32 shift = station->local_offset_diff;
    U32 from = prvEngine(t, shift);
    for (S32 i = 0; i < n; ++i)
    {
        tide_extreme e;
        next_primary_current(&e, station, from, ratios);
        const S32 speed = compute_primary_current(station, e.time);
        prvCurrentEntry(&out[i], prvCaller(e.time, shift), speed, station->flood_direction,
                        station->ebb_direction);
        // Replaces the type that prvCurrentEntry took from the sign, so it must come after that
        // call; direction and signed intensity stay as set there.
        out[i].Type = (UCHAR)e.type;
        from = e.time + CURRENT_APART;
    }
    return TC_SUCCESS;
}

ERRORCODE TC_next_secondary_currents(const SECONDARY_CURRENT_DATA* station, TC_TIME t, CURRENT* out, S32 n,
                                     fixed* ratios)
{
    prvSecondaryEvents(
        t, n, station->local_offset_diff, SECONDARY_CURRENT_APART,
        [&](U32 from, secondary_event* batch, S32 count)
        { next_secondary_currents(station, from, batch, count, ratios); },
        [&](S32 i, const secondary_event& e, TC_TIME time)
        {
            prvCurrentEntry(&out[i], time, e.value, station->flood_direction, station->ebb_direction);
            // Again the event's own type must overwrite the one taken from the sign.
            out[i].Type = (UCHAR)e.type;
        });
    return TC_SUCCESS;
}

ERRORCODE TC_next_primary_rotaries(const ROTARY_CURRENT_DATA* rotary, TC_TIME t, CURRENT* out, S32 n,
                                   fixed* ratios)
{
    const tc::RotaryMemo memo(rotary);
    const S32 shift = rotary->first_axis->local_offset_diff;
    U32 from = prvEngine(t, shift);
    for (S32 i = 0; i < n; ++i)
    {
        rotary_extreme e;
        next_primary_rotary(&e, rotary, from, ratios);
        // The braces build a current_data, direction first, then speed. The event's type is stored
        // as it is, without the identify_rotary step of the series.
        prvRotaryEntry(&out[i], prvCaller(e.time, shift), {e.direction, e.speed}, e.type);
        from = e.time + CURRENT_APART;
    }
    return TC_SUCCESS;
}

ERRORCODE TC_next_secondary_rotaries(const SECONDARY_CURRENT_DATA* station, TC_TIME t, CURRENT* out, S32 n,
                                     fixed* ratios)
{
    const tc::RotaryMemo memo(static_cast<const ROTARY_CURRENT_DATA*>(station->reference));
    prvSecondaryEvents(
        t, n, station->local_offset_diff, CURRENT_APART,
        [&](U32 from, secondary_event* batch, S32 count)
        { next_secondary_rotaries(station, from, batch, count, ratios); },
        [&](S32 i, const secondary_event& e, TC_TIME time) {
            // Here e.value supplies the speed, in the same direction-then-speed order.
            prvRotaryEntry(&out[i], time, {e.direction, e.value}, e.type);
        });
    return TC_SUCCESS;
}
