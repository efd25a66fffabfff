// The per-component work of every probe: node data of an instant, a station's terms from them
// and the sums of those terms. Its only comparisons are loop bounds and a row guard that
// loaded stations always pass (the fuzz build leaves them untraced).
#include "ports/tc_priv.h"
#include <cstring>

namespace
{
// T[i] + x (T[i+1] - T[i]) / 2^bits, rounded half away from zero.
template <int bits> fixed prvSample(const S32* table, U32 t)
{
    const U32 i = t >> bits;
    const S32 x = (S32)(t & ((1u << bits) - 1));
    const S32 p = x * (table[i + 1] - table[i]);
    // Sign and magnitude by mask (all ones for a negative product), without a branch.
    const U32 m = 0u - ((U32)p >> 31);
    const U32 rounded = ((((U32)p ^ m) - m) + (1u << (bits - 1))) >> bits;
    return (fixed)((U32)table[i] + ((rounded ^ m) - m));
}

// A component's argument fraction at t plus its phase term: (t 2^shift mod P) / P rounded
// half up, as fixed_long_ratio gives it for r < P, in one division.
fixed prvRowAngle(const CONSTITUENT& row, fixed phase, U32 t)
{
    const U64 r = ((U64)t << row.shift) % row.period;
    return fixed_add((fixed)(((r << 17) + row.period) / (2 * (U64)row.period)), phase);
}

fixed prvAngle(const tide_component& c, fixed phase, U32 t)
{
    return prvRowAngle(constituent_table[tc::nRow(c)], phase, t);
}

// A component's term from the node data: node factor x H, and 1.0 + u + V0 - g.
local_tide_term prvTerm(const tide_component& c, const CONSTITUENT& row, const global_tide_data* g)
{
    return {fixed_multiply_int(g->slot[row.node_slot], (S32)c.amplitude),
            fixed_add(FIXED_ONE, fixed_subtract(fixed_add(g->slot[TC_ARGUMENTS + row.arg_slot], (fixed)row.v0), c.phase))};
}

// Sum of amplitude x wave(angle) over the components.
template <fixed (*wave)(fixed)>
fixed prvWaveSum(const PRIMARY_TIDE_DATA* station, const local_tide_data* local, U32 t)
{
    fixed sum = 0;
    for (S32 k = 0; k < station->count; ++k)
    {
        const local_tide_term& term = local->term[k];
        sum = fixed_add(sum, fixed_multiply(term.amplitude, wave(prvAngle(station->components[k], term.phase, t))));
    }
    return sum;
}
} // namespace

void tc::vComputeNodeSlots(global_tide_data* g, U32 t)
{
    // The searches ask for node data at every probe: each slot is written once, into a local
    // copy handed out at the end.
    fixed s[TC_ARGUMENTS], u[TC_GLOBAL_SLOTS - TC_ARGUMENTS];
    for (const COEFFICIENT& c : coefficient_table)
        s[c.slot] = prvSample<21>(c.table, t);
    for (const COEFFICIENT& c : coefficient_large_table)
        s[c.slot] = prvSample<19>(c.table, t);
    s[0] = FIXED_ONE;
    s[2] = fixed_multiply(65007, s[7]);
    s[13] = fixed_square(s[3]);
    s[24] = fixed_square(s[6]);
    s[33] = fixed_square(s[24]);
    s[14] = fixed_multiply(s[3], s[6]);
    s[15] = fixed_multiply(s[14], s[6]);
    s[16] = fixed_multiply(s[14], s[12]);
    s[17] = fixed_multiply(s[15], s[6]);
    s[18] = fixed_multiply(s[6], s[10]);
    s[19] = fixed_multiply(s[6], s[11]);
    s[20] = fixed_multiply(s[6], s[12]);
    s[21] = fixed_multiply(s[20], s[12]);
    s[22] = fixed_multiply(s[18], s[12]);
    s[25] = fixed_multiply(s[24], s[10]);
    s[26] = fixed_multiply(s[24], s[11]);
    s[27] = fixed_multiply(s[24], s[12]);
    s[29] = fixed_multiply(s[24], s[6]);
    s[30] = fixed_multiply(s[29], s[10]);
    s[31] = fixed_multiply(s[29], s[11]);
    s[32] = fixed_multiply(s[29], s[12]);
    s[34] = fixed_multiply(s[33], s[10]);
    s[35] = fixed_multiply(s[33], s[11]);
    s[36] = fixed_multiply(s[29], s[24]);
    s[23] = fixed_multiply(s[19], fixed_square(s[11]));
    s[28] = fixed_square(s[20]);
    const fixed xi = s[37], nu = s[38], xi2 = fixed_multiply_int(xi, 2);
    u[0] = 0;
    u[1] = fixed_subtract(FIXED_ONE, xi2);
    u[2] = fixed_subtract(FIXED_ONE, nu);
    u[3] = s[39];
    u[4] = s[40];
    u[5] = fixed_add(FIXED_ONE, s[42]);
    u[6] = fixed_subtract(FIXED_ONE, s[42]);
    u[7] = s[41];
    u[8] = fixed_add(FIXED_ONE, fixed_subtract(xi2, nu));
    u[9] = fixed_subtract(2 * FIXED_ONE, u[8]);
    u[10] = fixed_add(u[2], u[2]);
    u[11] = fixed_add(u[6], u[6]);
    u[12] = fixed_add(u[1], u[2]);
    u[13] = fixed_add(u[8], u[2]);
    u[14] = fixed_add(u[13], u[4]);
    u[15] = fixed_add(u[13], u[6]);
    u[16] = fixed_add(u[15], u[6]);
    u[17] = fixed_add(u[8], u[8]);
    u[18] = fixed_add(u[13], u[8]);
    u[19] = fixed_add(u[13], u[13]);
    u[20] = fixed_add(u[18], u[6]);
    u[21] = fixed_add(u[13], u[7]);
    u[22] = fixed_add(u[19], u[4]);
    u[23] = fixed_add(u[15], u[13]);
    u[24] = fixed_add(u[7], u[15]);
    u[25] = fixed_add(u[19], u[8]);
    u[26] = fixed_add(u[19], u[13]);
    u[27] = fixed_add(u[19], u[7]);
    u[28] = fixed_add(u[26], u[4]);
    u[29] = fixed_add(u[19], u[15]);
    u[30] = fixed_add(u[26], u[8]);
    u[31] = fixed_add(u[19], u[19]);
    u[32] = fixed_add(u[26], u[14]);
    u[33] = fixed_add(u[26], u[7]);
    u[34] = fixed_add(u[31], u[13]);
    u[35] = fixed_add(u[31], u[7]);
    u[36] = fixed_subtract(3 * FIXED_ONE, u[13]);
    u[37] = fixed_add(u[36], u[6]);
    u[38] = fixed_add(u[14], fixed_multiply_int(u[4], 2));
    u[39] = fixed_subtract(fixed_add(u[13], xi), nu);
    u[40] = fixed_add(2 * FIXED_ONE, fixed_subtract(u[19], u[4]));
    u[41] = fixed_add(FIXED_ONE, fixed_subtract(u[19], u[11]));
    std::memcpy(g->slot, s, sizeof s);
    std::memcpy(g->slot + TC_ARGUMENTS, u, sizeof u);
}
void set_tide_data(const PRIMARY_TIDE_DATA* station, const global_tide_data* g, local_tide_data* local)
{
    for (S32 k = 0; k < station->count; ++k)
    {
        const tide_component& c = station->components[k];
        local->term[k] = prvTerm(c, constituent_table[tc::nRow(c)], g);
    }
}

void set_terms_and_sum(const PRIMARY_TIDE_DATA* station, const global_tide_data* g, const fixed* ratios, U32 t,
                       local_tide_data* local, local_tide_data* derivative, fixed* pSum, fixed* pDerivative)
{
    fixed sum = 0, slope = 0;
    for (S32 k = 0; k < station->count; ++k)
    {
        const tide_component& c = station->components[k];
        const CONSTITUENT& row = constituent_table[tc::nRow(c)];
        const local_tide_term term = prvTerm(c, row, g);
        local->term[k] = term;
        derivative->term[k] = {fixed_multiply(term.amplitude, ratios[k]), term.phase};
        const fixed angle = prvRowAngle(row, term.phase, t);
        sum = fixed_add(sum, fixed_multiply(term.amplitude, fixed_positive_cos(angle)));
        slope = fixed_add(slope, fixed_multiply(derivative->term[k].amplitude, fixed_positive_sin(angle)));
    }
    *pSum = sum;
    *pDerivative = slope;
}

fixed sum_variable_components(const PRIMARY_TIDE_DATA* station, const local_tide_data* local, U32 t)
{
    return prvWaveSum<fixed_positive_cos>(station, local, t);
}

fixed sum_components(const PRIMARY_TIDE_DATA* station, const local_tide_data* local, U32 t)
{
    return fixed_add(int_to_fixed(station->mean_level), sum_variable_components(station, local, t));
}

void sum_with_derivative(const PRIMARY_TIDE_DATA* station, const local_tide_data* local,
                         const local_tide_data* derivative, U32 t, fixed* pSum, fixed* pDerivative)
{
    fixed sum = 0, slope = 0;
    for (S32 k = 0; k < station->count; ++k)
    {
        // Both terms of a component share its phase, so one angle serves the two sums.
        const fixed angle = prvAngle(station->components[k], local->term[k].phase, t);
        sum = fixed_add(sum, fixed_multiply(local->term[k].amplitude, fixed_positive_cos(angle)));
        slope = fixed_add(slope, fixed_multiply(derivative->term[k].amplitude, fixed_positive_sin(angle)));
    }
    *pSum = sum;
    *pDerivative = slope;
}

void set_derivative_terms(const PRIMARY_TIDE_DATA* station, const local_tide_data* local, const fixed* ratios,
                          local_tide_data* derivative)
{
    for (S32 k = 0; k < station->count; ++k)
    {
        derivative->term[k].amplitude = fixed_multiply(local->term[k].amplitude, ratios[k]);
        derivative->term[k].phase = local->term[k].phase;
    }
}

fixed compute_primary_derivative(const PRIMARY_TIDE_DATA* station, const local_tide_data* local, U32 t)
{
    return prvWaveSum<fixed_positive_sin>(station, local, t);
}
