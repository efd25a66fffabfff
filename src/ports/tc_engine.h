// The harmonic engine of NOAA tide and current stations, in integer and 16.16 arithmetic
// (ports/tc_fixed.h): a predicted value is the station's mean plus, per constituent,
// f H cos(V0 + speed t + u - g), with the node factor f and nodal argument u tabulated over
// the lunar node cycle and the equilibrium argument V0 at the epoch.
//
// Engine time: unsigned seconds since 2000-01-01 00:00 on the station's standard-time clock.
// The arguments are evaluated at engine time, node data at engine time minus the station's
// meridian (universal time), which the tables serve for 0 .. TC_NODE_END - 1 only; outside
// it the node data are refused (TC_WARN_DATE_RANGE) and neutral factors (1.0, argument 0)
// are used, so callers refuse such dates before they ask.
//
// Heights are millimetres, speeds thousandths of the station's unit (positive flood),
// directions arc-minutes (21 600 a turn). Every record belongs to the caller; nothing is
// allocated and no state survives a call, but the speed ratios live in the station table's
// shared Buffer: predictions on one port-services table must not overlap.
#pragma once
#include "ports/gp_tc.h"

// ---- constituents and node tables -------------------------------------------------------------
typedef struct tag_constituent
{
    U32 period;    // period in seconds times 2^shift; below 2^30
    U32 shift;     // 0 .. 17
    U32 node_slot; // node-factor slot 0 .. 36 of global_tide_data
    U32 v0;        // equilibrium argument at 2000-01-01 00:00 UT, 16.16 turns
    U32 arg_slot;  // nodal-argument slot 0 .. 41
} CONSTITUENT;

constexpr int TC_CONSTITUENTS = 133;
// The row is the constituent number of a station's tide_component.index.
extern const CONSTITUENT constituent_table[TC_CONSTITUENTS];

// Node tables (tools/gen/tidegen.cpp): 769 entries every 2^21 s and 3073 every 2^19 s from
// 2000-01-01 00:00 UT, both spanning TC_NODE_END seconds.
constexpr U32 TC_NODE_END = 1610612736u;
constexpr int TC_NODE_SMALL = 769;
constexpr int TC_NODE_LARGE = 3073;
extern const S32 f73_table[TC_NODE_SMALL], f75_table[TC_NODE_SMALL], f76_table[TC_NODE_SMALL],
    f77_table[TC_NODE_SMALL], f78_table[TC_NODE_SMALL], f79_table[TC_NODE_SMALL], f149_table[TC_NODE_SMALL],
    f227_table[TC_NODE_SMALL], f235_table[TC_NODE_SMALL], xi_table[TC_NODE_SMALL], ni_table[TC_NODE_SMALL],
    minus_ni_1_table[TC_NODE_SMALL], ni_2_table[TC_NODE_SMALL];
extern const S32 f206_table[TC_NODE_LARGE], f215_table[TC_NODE_LARGE], minus_ni_q_table[TC_NODE_LARGE],
    xi_ni_r_table[TC_NODE_LARGE];

typedef struct tag_coefficient
{
    const S32* table;
    S32 slot;
} COEFFICIENT;
extern const COEFFICIENT coefficient_table[13];      // the 769-entry tables and their slots
extern const COEFFICIENT coefficient_large_table[4]; // the 3073-entry tables

// Node factors (slots 0 .. 42) and nodal arguments (43 + k for argument slot k) of an instant.
constexpr int TC_GLOBAL_SLOTS = 85;
constexpr int TC_ARGUMENTS = 43;
typedef struct tag_global_tide_data
{
    fixed slot[TC_GLOBAL_SLOTS];
} global_tide_data;

typedef struct tag_local_tide_term
{
    fixed amplitude; // node factor x H (derivative terms: x the speed ratio as well)
    fixed phase;     // 1.0 + u + V0 - g, turns
} local_tide_term;

typedef struct tag_local_tide_data
{
    local_tide_term term[BP_MAX_CONSTITUENTS];
} local_tide_data;

// Fills the slots for universal time t: TC_SUCCESS; TC_WARN_DATE_RANGE from TC_NODE_END on
// (neutral values, no table read).
ERRORCODE compute_global_tide_data(global_tide_data* g, U32 t);
// The same data without a copy: the entry of the thread's node store (below) while one is in
// scope, else *scratch filled; the status as above when pStatus is given.
const global_tide_data* node_data_at(global_tide_data* scratch, U32 t, ERRORCODE* pStatus);

// Node data depend on the time alone: while a NodeScope exists on a thread, those computed
// there are kept in its store by time (one entry a slot, the last one winning) and given again,
// across queries and stations, for as long as the store lives.
namespace tc
{
struct NodeStore
{
    static constexpr U32 BITS = 14;
    struct Entry
    {
        U32 time;
        bool bUsed;
        global_tide_data data;
    } entry[1u << BITS];
};

class NodeScope
{
  public:
    explicit NodeScope(NodeStore* store);
    ~NodeScope();
    NodeScope(const NodeScope&) = delete;
    NodeScope& operator=(const NodeScope&) = delete;

  private:
    NodeStore* m_pPrevious;
};
} // namespace tc
void set_tide_data(const PRIMARY_TIDE_DATA* station, const global_tide_data* g, local_tide_data* local);
// Sum of the components at station time t, without (with) the mean.
fixed sum_variable_components(const PRIMARY_TIDE_DATA* station, const local_tide_data* local, U32 t);
fixed sum_components(const PRIMARY_TIDE_DATA* station, const local_tide_data* local, U32 t);
// Sum of amplitude x sine: with the derivative terms -(dh/dt) over the fastest component's
// angular speed; positive while the value falls.
fixed compute_primary_derivative(const PRIMARY_TIDE_DATA* station, const local_tide_data* local, U32 t);
// The plain sum without the mean and the derivative sum at t, in one pass: the derivative terms
// have the plain terms' phases (set_derivative_terms).
void sum_with_derivative(const PRIMARY_TIDE_DATA* station, const local_tide_data* local,
                         const local_tide_data* derivative, U32 t, fixed* pSum, fixed* pDerivative);
// set_tide_data, set_derivative_terms and sum_with_derivative at t in one pass: the working set
// of a probe that had to be set up anew, and its two sums.
void set_terms_and_sum(const PRIMARY_TIDE_DATA* station, const global_tide_data* g, const fixed* ratios, U32 t,
                       local_tide_data* local, local_tide_data* derivative, fixed* pSum, fixed* pDerivative);
// Derivative terms from the plain ones: each amplitude times its speed ratio.
void set_derivative_terms(const PRIMARY_TIDE_DATA* station, const local_tide_data* local, const fixed* ratios,
                          local_tide_data* derivative);
// Row of the station's fastest constituent (0 for a station without constituents).
S32 search_min_period(const PRIMARY_TIDE_DATA* station);
S32 min_period_index(S32 a, S32 b);
// speed_k / speed of row m for every component, at most 1.0 when m is the fastest.
void compute_component_ratios(const PRIMARY_TIDE_DATA* station, S32 m, fixed* ratios);
// Argument fraction of a row at time t plus phase, turns.
fixed compute_angle(S32 row, fixed phase, U32 t);
// (t 2^shift mod P) / P in 16.16, 0 .. 0x10000.
fixed period_fraction(U32 t, U32 P, U32 shift);

// ---- tide heights and extremes ---------------------------------------------------------------
enum
{
    TC_HIGH_WATER = 0,
    TC_LOW_WATER = 1,
    TC_NO_TIDE_EXTREME = 6,
};

typedef struct tag_tide_extreme
{
    S32 type;
    U32 time;
} tide_extreme;

// An entry of the extremes window of secondary stations.
typedef struct tag_extreme_entry
{
    U32 primary_time;
    U32 secondary_time;
    S32 type;
    S32 value;     // height or speed
    S32 direction; // rotary currents
} extreme_entry;

// The working set of a search is recomputed when the evaluation time lies more than this
// from the time its node data were computed for.
constexpr U32 TC_NODAL_REFRESH = 1800;

// A zero search's pair: setup recomputes a working set for t, evaluate gives a 16.16 value.
typedef void (*TC_SETUP)(const void* context, void* aux, void* work, U32 t);
typedef fixed (*TC_EVALUATE)(const void* context, void* aux, void* work, U32 t);

ERRORCODE compute_local_tide_data(const PRIMARY_TIDE_DATA* station, local_tide_data* local, U32 t);
void setup_derivative(const void* station, void* ratios, void* local, U32 t);
fixed evaluate_tide_derivative(const void* station, void* ratios, void* local, U32 t);
S32 compute_primary_tide(const PRIMARY_TIDE_DATA* station, U32 t);
// n heights at t0, t0 + step, ... (step may be negative).
void compute_primary_tide_array(const PRIMARY_TIDE_DATA* station, U32 t0, S32 step, S32 n, S32* heights);
// The first extreme after t within 40 hours, or the last before; type 6 when none.
void next_primary_tide(tide_extreme* result, const PRIMARY_TIDE_DATA* station, U32 t, fixed* ratios);
void previous_primary_tide(tide_extreme* result, const PRIMARY_TIDE_DATA* station, U32 t, fixed* ratios);
void search_next_tide_extreme(extreme_entry* entry, const PRIMARY_TIDE_DATA* station, U32 t, fixed* ratios);
void search_previous_tide_extreme(extreme_entry* entry, const PRIMARY_TIDE_DATA* station, U32 t,
                                  fixed* ratios);
BOOL is_null_tide_extreme(const extreme_entry* entry);
// The zero between s < e whose values vs, ve differ in sign: secant and bisection mixed; a
// bracket of 60 s or less returns its secant point. *pNodal is the working set's time.
U32 search_zero(const void* context, void* aux, void* work, U32* pNodal, U32 s, U32 e, fixed vs, fixed ve,
                TC_SETUP setup, TC_EVALUATE evaluate);

// ---- currents ------------------------------------------------------------------------------------
enum
{
    TC_MAX_FLOOD = 0,
    TC_MAX_EBB = 1,
    TC_SLACK_BEFORE_FLOOD = 2,
    TC_SLACK_BEFORE_EBB = 3,
    TC_FLOOD_PHASE = 4,
    TC_EBB_PHASE = 5,
    TC_NO_CURRENT_EVENT = 8,
};

typedef struct tag_rotary_extreme
{
    S32 type;
    U32 time;
    S32 direction; // arc-minutes
    S32 speed;
} rotary_extreme;

// Working set of a rotary station: both components and their derivative terms.
typedef struct tag_rotary_working_set
{
    local_tide_data first, second, first_derivative, second_derivative;
} rotary_working_set;

S32 compute_primary_current(const PRIMARY_CURRENT_DATA* station, U32 t);
// The 16.16 speed from a working set of plain terms (hydraulic: 10 (10 sqrt(sum) + mean)).
fixed evaluate_primary_current(const void* station, void* ratios, void* local, U32 t);
void setup_primary_current(const void* station, void* ratios, void* local, U32 t);
void compute_primary_current_array(const PRIMARY_CURRENT_DATA* station, U32 t0, S32 step, S32 n, S32* speeds);
// The first slack or strongest current after t (a slack wins within one hourly step).
void next_primary_current(tide_extreme* result, const PRIMARY_CURRENT_DATA* station, U32 t, fixed* ratios);
void search_next_current_extreme(extreme_entry* entry, const PRIMARY_CURRENT_DATA* station, U32 t,
                                 fixed* ratios);
void search_previous_current_extreme(extreme_entry* entry, const PRIMARY_CURRENT_DATA* station, U32 t,
                                     fixed* ratios);

void compute_primary_rotary(current_data* result, const ROTARY_CURRENT_DATA* rotary, U32 t);
void compute_primary_rotary_array(const ROTARY_CURRENT_DATA* rotary, U32 t0, S32 step, S32 n,
                                  current_data* results);
void compute_primary_rotary_data(const ROTARY_CURRENT_DATA* rotary, local_tide_data* first,
                                 local_tide_data* second, U32 t);
void setup_rotary(const void* rotary, void* ratios, void* work, U32 t);
fixed evaluate_rotary_current_derivative(const void* rotary, void* ratios, void* work, U32 t);
// Local maximum (type 0) or minimum (2) of the speed within 30 hours; 8 when none.
void next_local_primary_rotary(tide_extreme* result, const ROTARY_CURRENT_DATA* rotary, U32 t, fixed* ratios);
void previous_local_primary_rotary(tide_extreme* result, const ROTARY_CURRENT_DATA* rotary, U32 t,
                                   fixed* ratios);
// The next or previous rotary event, near extremes merged; types 0 .. 3, 8 when none.
void next_primary_rotary(rotary_extreme* result, const ROTARY_CURRENT_DATA* rotary, U32 t, fixed* ratios);
void search_next_rotary_extreme(extreme_entry* entry, const ROTARY_CURRENT_DATA* rotary, U32 t,
                                fixed* ratios);
void search_previous_rotary_extreme(extreme_entry* entry, const ROTARY_CURRENT_DATA* rotary, U32 t,
                                    fixed* ratios);
S32 identify_rotary_event(const rotary_extreme* event, const ROTARY_CURRENT_DATA* rotary, fixed* ratios);
// Phase type of the time before an event: 0, 3 flood (4); 1, 2 ebb (5); others 8.
S32 identify_rotary(S32 type);
BOOL is_null_rotary_extreme(const extreme_entry* entry);

// ---- secondary stations: the extremes window ---------------------------------------------------
// A secondary station's values are its reference's, moved in time and scaled by corrections
// interpolated between the high- and low-water (strongest flood and ebb) ones. The window holds
// twelve consecutive reference extremes as a ring around the current entry (the first whose
// secondary time is not before the evaluation time); its least and greatest values, the oldest
// and newest entries weighted by the evaluation time's place between the previous and the
// current entry, decide how far a value counts as high or low:
//   v(x) = 0 at the least value, 0.5 at 0, 1.0 at the greatest (tides, reversing currents);
//   w(x) = 0 .. 1.0 from the least to the greatest (rotary speeds).
constexpr int TC_WINDOW = 12;

struct tag_extremes_window;
typedef void (*TC_SEARCH_EXTREME)(extreme_entry* entry, const void* reference, U32 t, fixed* ratios);
typedef BOOL (*TC_IS_NULL)(const extreme_entry* entry);
typedef void (*TC_SECONDARY_TIME)(struct tag_extremes_window* w, S32 i);
typedef void (*TC_SLACK_SEARCH)(struct tag_extremes_window* w, const void* reference, fixed* ratios);

typedef struct tag_extremes_window
{
    extreme_entry entry[TC_WINDOW];
    S32 current, previous;
    S32 minimum, maximum;
    U32 slack_primary, slack_secondary; // currents: the slack between previous and current
    U32 step;                           // 10 800 s between searches for tides, 3 600 for currents
    const void* station;                // SECONDARY_TIDE_DATA or SECONDARY_CURRENT_DATA
    TC_SEARCH_EXTREME search_next, search_previous;
    TC_IS_NULL is_null;
    TC_SECONDARY_TIME secondary_time;
    TC_SLACK_SEARCH slack_search;
} extremes_window;

// The window of a secondary tide, current or rotary station (its reference is the station's).
void init_tide_window(extremes_window* w, const SECONDARY_TIDE_DATA* station);
void init_current_window(extremes_window* w, const SECONDARY_CURRENT_DATA* station);
void init_rotary_window(extremes_window* w, const SECONDARY_CURRENT_DATA* station);
// Fills the window around t and places the current entry.
void load_extremes_array(extremes_window* w, const void* reference, U32 t, fixed* ratios);
// Moves on by one extreme: FALSE (nothing changed) when the newest entry is null.
BOOL advance_extremes_window(extremes_window* w, const void* reference, fixed* ratios);
void update_extremes(extremes_window* w, U32 t);
fixed tide_value_fraction(const extremes_window* w, S32 x);
fixed rotary_speed_fraction(const extremes_window* w, S32 x);
void compute_secondary_tide_time(extremes_window* w, S32 i);
void compute_secondary_current_time(extremes_window* w, S32 i);
void compute_secondary_rotary_time(extremes_window* w, S32 i);
void search_current_slack(extremes_window* w, const void* reference, fixed* ratios);
void skip_slack_search(extremes_window* w, const void* reference, fixed* ratios);
// The primary time of secondary time t between the window's anchors (the slack splits a
// current's bracket); the product is formed in 64 bits. Equal secondary anchors: p1 - 1.
U32 secondary_to_primary(const extremes_window* w, U32 t);
// Corrected values from a reference height or speed at the window's current state.
S32 secondary_tide_height(const extremes_window* w, S32 h);
S32 secondary_current_speed(const extremes_window* w, S32 x);
// {offset, ratio} of a rotary speed correction; the corrected speed is offset + ratio x speed.
typedef struct tag_rotary_correction
{
    S32 offset;
    fixed ratio;
} rotary_correction;
void interpolate_rotary_data(rotary_correction* result, S32 speed, const SECONDARY_CURRENT_DATA* station,
                             const extremes_window* w);
// The corrected direction of reference direction A (arc-minutes); 10 800 when the window has
// no usable bracketing extremes.
S32 secondary_rotary_direction(const extremes_window* w, S32 A);

// The secondary station's reference set up for a current slack search, and its speed.
void setup_secondary_current(const void* station, void* window, void* local, U32 t);
fixed evaluate_secondary_current(const void* station, void* window, void* local, U32 t);

// n values at t0, t0 + step, ... (secondary engine times; step > 0).
void compute_secondary_tide_array(const SECONDARY_TIDE_DATA* station, U32 t0, S32 step, S32 n, S32* heights,
                                  fixed* ratios);
void compute_secondary_current_array(const SECONDARY_CURRENT_DATA* station, U32 t0, S32 step, S32 n,
                                     S32* speeds, fixed* ratios);
// {direction, speed} and the phase type (4 flood, 5 ebb, 8 none) of each step.
void compute_secondary_rotary_array(const SECONDARY_CURRENT_DATA* station, U32 t0, S32 step, S32 n,
                                    current_data* results, S32* types, fixed* ratios);

// A secondary event: {type, secondary time, value} (tides and currents), with the direction
// for rotary currents.
typedef struct tag_secondary_event
{
    S32 type;
    U32 time;
    S32 value;
    S32 direction;
} secondary_event;

// The next n events after t. Tides: high and low waters at least 3 hours apart. Currents:
// strongest flood and ebb with a slack emitted between two of opposite sign (it takes one of
// the n places). Rotaries: their four event types. Past the last reference extreme the rest
// are null (type 6 for tides, 8 for currents) at the last time reached.
void next_secondary_tides(const SECONDARY_TIDE_DATA* station, U32 t, secondary_event* events, S32 n,
                          fixed* ratios);
void next_secondary_currents(const SECONDARY_CURRENT_DATA* station, U32 t, secondary_event* events, S32 n,
                             fixed* ratios);
void next_secondary_rotaries(const SECONDARY_CURRENT_DATA* station, U32 t, secondary_event* events, S32 n,
                             fixed* ratios);
