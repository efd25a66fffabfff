// Harmonic constituents and astronomical arguments: the constituent table, the node data of
// an instant as kept by time, and the speed ratios of a station's constituents, all in
// integer and 16.16 arithmetic (the per-component sums are in tc_sums.cpp).
#include "ports/tc_priv.h"

// Period numerator, shift, node-factor slot, V0 (turns, 2000-01-01 00:00 UT), nodal-argument
// slot; the comment names the row and its speed in degrees per hour. Rows 65, 68, 69 and 70
// are placeholders of constant argument.
const CONSTITUENT constituent_table[TC_CONSTITUENTS] = {
    {183149217, 12, 6, 0x610F, 13},   // 0 M2 28.9841043
    {176947200, 12, 0, 0x0000, 0},    // 1 S2 30.0000000
    {88232029, 10, 11, 0x0718, 4},    // 2 K1 15.0410686
    {95180421, 10, 3, 0x59F8, 8},     // 3 O1 13.9430356
    {31556925, 0, 0, 0xC718, 0},      // 4 Sa 0.0410686
    {15778463, 0, 0, 0x8E2F, 0},      // 5 Ssa 0.0821373
    {2380713, 0, 1, 0x5B54, 0},       // 6 Mm 0.5443747
    {5102886, 2, 6, 0x9EF1, 36},      // 7 MSf 1.0158957
    {4721169, 2, 2, 0x2D20, 1},       // 8 Mf 1.0980331
    {88473600, 10, 0, 0x8000, 0},     // 9 S1 15.0000000
    {99047510, 10, 3, 0xFEA4, 8},     // 10 Q1 13.3986609
    {88716498, 10, 0, 0xF8E8, 0},     // 11 P1 14.9589313
    {186654940, 12, 6, 0x05BB, 13},   // 12 N2 28.4397295
    {186178010, 12, 6, 0x1D73, 13},   // 13 NU2 28.5125832
    {176464057, 12, 12, 0x8E2F, 6},   // 14 K2 30.0821373
    {179772755, 12, 10, 0x3C63, 7},   // 15 L2 29.5284789
    {190297490, 12, 6, 0xAA67, 13},   // 16 2N2 27.8953548
    {189801789, 12, 6, 0xC21F, 13},   // 17 MU2 27.9682085
    {177189753, 12, 0, 0x021C, 0},    // 18 T2 29.9589333
    {366298434, 14, 24, 0xC21F, 19},  // 19 M4 57.9682085
    {359989598, 14, 6, 0x610F, 13},   // 20 MS4 58.9841043
    {482757677, 15, 24, 0xC21F, 19},  // 21 2MS6 87.9682085
    {85150224, 10, 4, 0x626C, 2},     // 22 J1 15.5854434
    {91545287, 10, 9, 0xABC4, 3},     // 23 M1 14.4966939
    {244198956, 13, 8, 0x1197, 39},   // 24 M3 43.4761564
    {488397912, 15, 29, 0x232E, 26},  // 25 M6 86.9523128
    {732596868, 16, 33, 0x843E, 31},  // 26 M8 115.9364170
    {82229112, 10, 5, 0x3438, 12},    // 27 OO1 16.1391017
    {103242139, 10, 3, 0xA350, 8},    // 28 2Q1 12.8542862
    {176705310, 12, 0, 0x7DE4, 0},    // 29 R2 30.0410667
    {353894400, 14, 0, 0x0000, 0},    // 30 S4 60.0000000
    {471859200, 15, 0, 0x0000, 0},    // 31 S6 90.0000000
    {180217393, 12, 6, 0x24AC, 13},   // 32 LAM2 29.4556253
    {98511863, 10, 3, 0x165B, 8},     // 33 RHO1 13.4715146
    {241153670, 13, 19, 0x6827, 14},  // 34 MK3 44.0251728
    {247322138, 13, 26, 0xBB07, 40},  // 35 2MK3 42.9271398
    {369770923, 14, 24, 0x66CB, 19},  // 36 MN4 57.4238337
    {171151465, 12, 6, 0x9EF1, 36},   // 37 2SM2 31.0158958
    {102660296, 10, 3, 0xBB07, 8},    // 38 SIGMA1 12.9271398
    {91087523, 10, 4, 0xC37B, 2},     // 39 CHI1 14.5695476
    {88960721, 10, 0, 0xFB04, 0},     // 40 PI1 14.9178647
    {87991784, 10, 0, 0x04FC, 0},     // 41 PSI1 15.0821354
    {87752822, 10, 0, 0x9547, 0},     // 42 PHI1 15.1232060
    {85550126, 10, 4, 0x4AB4, 2},     // 43 THETA1 15.5125897
    {82649744, 10, 4, 0xA608, 2},     // 44 SO1 16.0569644
    {241604428, 13, 3, 0x59F8, 8},    // 45 43.9430357
    {235714478, 13, 11, 0x0718, 4},   // 46 45.0410687
    {359488998, 14, 20, 0xEF3F, 15},  // 47 59.0662416
    {491474846, 15, 29, 0xC7DA, 26},  // 48 86.4079380
    {482307339, 15, 27, 0x504E, 23},  // 49 88.0503458
    {477246227, 15, 6, 0x610F, 13},   // 50 88.9841042
    {193569435, 12, 24, 0x66CB, 19},  // 51 27.4238337
    {173327475, 12, 7, 0xE983, 10},   // 52 30.6265120
    {182631662, 12, 20, 0xEF3F, 15},  // 53 29.0662415
    {247322138, 13, 14, 0xBB07, 18},  // 54 42.9271398
    {485763735, 15, 24, 0x66CB, 19},  // 55 87.4238337
    {94623005, 10, 4, 0x6827, 2},     // 56 14.0251728
    {183669714, 12, 3, 0x52E0, 8},    // 57 28.9019669
    {194150937, 12, 13, 0xD89B, 17},  // 58 27.3416965
    {476806108, 15, 20, 0xEF3F, 15},  // 59 89.0662416
    {173793572, 12, 24, 0x5B54, 0},   // 60 30.5443748
    {353410597, 14, 12, 0x8E2F, 6},   // 61 60.0821373
    {363342955, 14, 6, 0x05BB, 13},   // 62 58.4397295
    {91545287, 10, 9, 0xABC4, 2},     // 63 14.4966939
    {2748552, 0, 1, 0x439D, 0},       // 64 0.4715210
    {1, 0, 0, 0x0000, 0},             // 65 placeholder
    {92066932, 10, 3, 0x1D94, 8},     // 66 14.4145566
    {79546011, 10, 5, 0x8F8C, 12},    // 67 16.6834764
    {1, 0, 0, 0x0000, 0},             // 68 placeholder
    {1, 0, 0, 0x0000, 0},             // 69 placeholder
    {1, 0, 0, 0x0000, 0},             // 70 placeholder
    {290835149, 14, 26, 0xC936, 22},  // 71 73.0092772
    {565921152, 15, 11, 0x0718, 4},   // 72 75.0410686
    {416373371, 15, 31, 0x2A46, 28},  // 73 101.9933813
    {586077495, 16, 36, 0xE54D, 34},  // 74 144.9205211
    {83074702, 10, 3, 0x97D9, 9},     // 75 15.9748271
    {193569435, 12, 24, 0x66CB, 19},  // 76 27.4238337
    {197489689, 12, 24, 0x0B77, 19},  // 77 26.8794590
    {196955863, 12, 25, 0xA32E, 27},  // 78 26.9523127
    {193056564, 12, 25, 0xFE82, 27},  // 79 27.4966874
    {170699413, 12, 20, 0x2D20, 37},  // 80 31.0980331
    {190923199, 12, 28, 0xA5C0, 41},  // 81 27.8039339
    {185643221, 12, 22, 0x2BA2, 24},  // 82 28.5947204
    {182117024, 12, 21, 0x7D6E, 16},  // 83 29.1483788
    {180721336, 12, 27, 0x167D, 5},   // 84 29.3734880
    {172863871, 12, 28, 0x77B3, 11},  // 85 30.7086494
    {250498805, 13, 14, 0x5FB3, 18},  // 86 42.3827651
    {369302388, 14, 25, 0xFE82, 27},  // 87 57.4966875
    {372832340, 14, 29, 0x232E, 26},  // 88 56.9523127
    {362890559, 14, 18, 0x9D73, 21},  // 89 58.5125831
    {373309879, 14, 24, 0x0B77, 19},  // 90 56.8794591
    {356697574, 14, 10, 0x3C63, 7},   // 91 59.5284789
    {297528310, 14, 15, 0xC0C2, 25},  // 92 71.3668693
    {295275993, 14, 15, 0x1C17, 25},  // 93 71.9112441
    {286843829, 14, 19, 0x6827, 14},  // 94 74.0251728
    {286525903, 14, 23, 0x7656, 38},  // 95 74.1073103
    {291162715, 14, 24, 0xBB07, 19},  // 96 72.9271397
    {294939112, 14, 29, 0x2A46, 26},  // 97 71.9933815
    {293019976, 14, 26, 0x6DE2, 22},  // 98 72.4649025
    {497321845, 15, 30, 0xA8E9, 33},  // 99 85.3920422
    {494590795, 15, 29, 0x6C86, 26},  // 100 85.8635632
    {479788596, 15, 18, 0x9D73, 21},  // 101 88.5125832
    {485359266, 15, 25, 0xFE82, 27},  // 102 87.4966875
    {494171499, 15, 30, 0x043E, 33},  // 103 85.9364170
    {491060814, 15, 30, 0x5F92, 33},  // 104 86.4807918
    {423188002, 15, 17, 0x21D2, 30},  // 105 100.3509736
    {420865992, 15, 31, 0x739E, 28},  // 106 100.9046319
    {416708955, 15, 15, 0x1C17, 25},  // 107 101.9112440
    {412267023, 15, 16, 0x4936, 20},  // 108 103.0092771
    {729629417, 16, 29, 0xC7DA, 26},  // 109 116.4079381
    {726233231, 16, 29, 0x232E, 26},  // 110 116.9523128
    {719979197, 16, 24, 0xC21F, 19},  // 111 117.9682085
    {739541845, 16, 33, 0xCD95, 31},  // 112 114.8476676
    {736052975, 16, 33, 0x28E9, 31},  // 113 115.3920423
    {722868515, 16, 25, 0xFE82, 27},  // 114 117.4966875
    {735588555, 16, 34, 0xC0A1, 35},  // 115 115.4648960
    {729173066, 16, 30, 0x5F92, 33},  // 116 116.4807917
    {725723545, 16, 32, 0xB15D, 29},  // 117 117.0344501
    {719478248, 16, 27, 0x504E, 23},  // 118 118.0503458
    {653903167, 16, 35, 0xD4AD, 32},  // 119 129.8887363
    {651174042, 16, 35, 0x3001, 32},  // 120 130.4331108
    {648467602, 16, 35, 0x8B55, 32},  // 121 130.9774856
    {643476628, 16, 31, 0x2A46, 28},  // 122 131.9933814
    {588287318, 16, 36, 0x89F9, 34},  // 123 144.3761465
    {584176786, 16, 33, 0x28E9, 31},  // 124 145.3920423
    {581997679, 16, 33, 0x843E, 31},  // 125 145.9364170
    {579834769, 16, 30, 0x5F92, 33},  // 126 146.4807917
    {577974272, 16, 29, 0x232E, 26},  // 127 146.9523128
    {1055236460, 17, 35, 0x8B55, 32}, // 128 160.9774856
    {974154524, 17, 36, 0x89F9, 34},  // 129 174.3761465
    {971122832, 17, 36, 0xE54D, 34},  // 130 174.9205213
    {968109952, 17, 34, 0xC0A1, 35},  // 131 175.4648960
    {965515354, 17, 33, 0x843E, 31},  // 132 175.9364171
};

// The number beside each table is the slot it belongs to in the node data. Numbers 37, 38, 40 and
// 42 here are among the raw angle slots that node_data_at treats one by one, so a renumbering has
// to be carried through there as well.
const COEFFICIENT coefficient_table[13] = {
    {f73_table, 1}, {f75_table, 3},         {f76_table, 4},   {f77_table, 5},   {f78_table, 6},
    {f79_table, 7}, {f149_table, 8},        {f227_table, 11}, {f235_table, 12}, {xi_table, 37},
    {ni_table, 38}, {minus_ni_1_table, 40}, {ni_2_table, 42},
};

// These four take the numbers 9, 10, 39 and 41 that coefficient_table skips. Together the two
// lists name slots 1, 3 to 12 and 37 to 42 once each, and a slot entered in both would have two
// rules.
const COEFFICIENT coefficient_large_table[4] = {
    {f206_table, 9},
    {f215_table, 10},
    {minus_ni_q_table, 39},
    {xi_ni_r_table, 41},
};

namespace
{
// The numerator of a period with the larger shift brought down by d shifts, rounded half up.
U32 prvScaledDown(U32 x, U32 d)
{
    // A d of 0 is handled apart because d - 1 would wrap to an undefined shift count. Otherwise
    // one bit more than needed is kept, 1 is added and the last bit dropped: 10 with d = 2 goes 5,
    // 6, 3 (2.5 rounds up), while 9 goes 4, 5, 2. The periods of the table are far below 2^32, so
    // the added 1 can't overflow.
    return d == 0 ? x : ((x >> (d - 1)) + 1) >> 1;
}

// Both periods at the smaller of the two shifts.
void prvCommon(S32 a, S32 b, U32* pA, U32* pB)
{
    // A period is period / 2^shift seconds, so two numerators compare only at equal shifts. For M2
    // (shift 12) and K1 (shift 10), M2 comes down by 2 to 45787304 and K1 stays 88232029. The
    // larger shift is lowered rather than the smaller one raised, which could overflow 32 bits.
    // The rows are used as indices unchecked.
    const CONSTITUENT &ca = constituent_table[a], &cb = constituent_table[b];
    *pA = ca.shift > cb.shift ? prvScaledDown(ca.period, ca.shift - cb.shift) : ca.period;
    *pB = cb.shift > ca.shift ? prvScaledDown(cb.period, cb.shift - ca.shift) : cb.period;
}

} // namespace

namespace
{
// The store of the innermost NodeScope on this thread, or null outside any scope. Only the pointer
// is per thread: entries are filled without a lock, so one store must not be in scope on two
// threads at once.
thread_local tc::NodeStore* s_pNodes = nullptr;
} // namespace

// Scopes nest by remembering the store that was in force. The scope doesn't own the store, which
// has to outlive it.
tc::NodeScope::NodeScope(NodeStore* store) : m_pPrevious(s_pNodes)
{
    s_pNodes = store;
}

tc::NodeScope::~NodeScope()
{
    // Puts back the outer store, or null. This is right only if scopes end on the thread that
    // opened them and in reverse order, as local objects do.
    s_pNodes = m_pPrevious;
}

ERRORCODE compute_global_tide_data(global_tide_data* g, U32 t)
{
    ERRORCODE st = TC_SUCCESS;
    // g serves as the scratch area: without a store, or past the end of the node data, the result
    // is already in g. Only a result that lives in a store entry has to be copied, hence the
    // pointer comparison below.
    const global_tide_data* kept = node_data_at(g, t, &st);
    if (kept != g) *g = *kept;
    return st;
}

// Returns either scratch or an entry inside the thread's store. In the second case scratch is left
// unwritten, so callers must read through the returned pointer. That pointer holds good until a
// later call with another time lands on the same entry, or the store goes away. pStatus may be
// null.
const global_tide_data* node_data_at(global_tide_data* scratch, U32 t, ERRORCODE* pStatus)
{
    // Tested before the store is consulted, so the neutral data never takes up an entry. The
    // result is usable, and the status is a warning.
    if (t >= TC_NODE_END)
    {
        // Neutral node data: factors 1.0, arguments 0 (raw angles 0, -nu' as 1.0).
        for (int k = 0; k < TC_GLOBAL_SLOTS; ++k)
            scratch->slot[k] = k < TC_ARGUMENTS ? FIXED_ONE : 0;
        // Slot 40 is left out because it keeps the 1.0 of the loop, the -nu' named above. Zeroing
        // the whole range 37 to 42 would change the neutral data.
        scratch->slot[37] = scratch->slot[38] = scratch->slot[39] = scratch->slot[41] = scratch->slot[42] = 0;
        if (pStatus) *pStatus = TC_WARN_DATE_RANGE;
        return scratch;
    }
    if (pStatus) *pStatus = TC_SUCCESS;
    if (!s_pNodes)
    {
        // Without a scope nothing is remembered, so each call pays for the full computation even
        // when the time repeats.
        tc::vComputeNodeSlots(scratch, t);
        return scratch;
    }
    // Multiplicative hashing: the product wraps in 32 bits and its top BITS bits choose the entry,
    // which scatters neighbouring times. With 8 bits, for example, t = 1 would give entry 158 and
    // t = 2 entry 60. BITS must be at least 1, since a shift by 32 is undefined.
    tc::NodeStore::Entry& e = s_pNodes->entry[(t * 2654435761u) >> (32 - tc::NodeStore::BITS)];
    // Each time has one possible entry and a newcomer overwrites what was there, without probing
    // further. The full time is compared because different times can share an entry, and bUsed
    // keeps the time field of an unfilled entry from counting as a match.
    if (!e.bUsed || e.time != t)
    {
        tc::vComputeNodeSlots(&e.data, t);
        e.time = t;
        e.bUsed = true;
    }
    return &e.data;
}

// The part of the current cycle that has passed at t, in 16.16 turns, for a period of P / 2^shift
// seconds. For S2 (176947200, shift 12, so 43200 s) and t = 10800 the remainder is 44236800, a
// quarter of P, which gives 0x4000.
fixed period_fraction(U32 t, U32 P, U32 shift)
{
    if (P == 0) return 0;
    // (t 2^shift) mod P, the doubling of the remainder shift times done at once (exact).
    const U32 r = (U32)((((U64)(t % P)) << (shift & 31)) % P);
    // r is below P, as fixed_long_ratio requires, but rounding can still give a full 0x10000 when
    // r is just short of P. As an angle that equals 0.
    return fixed_long_ratio(r, P);
}

fixed compute_angle(S32 row, fixed phase, U32 t)
{
    // A row outside the table falls back to placeholder 65. Its period of 1 with shift 0 leaves no
    // remainder for any t, so the angle is just the phase.
    const CONSTITUENT& c = constituent_table[row >= 0 && row < TC_CONSTITUENTS ? row : 65];
    // The sum may exceed one turn and isn't reduced; only its low 16 bits reach a sine.
    return fixed_add(period_fraction(t, c.period, c.shift), phase);
}

// The row with the shorter period, that is the faster constituent. Both rows must be valid.
S32 min_period_index(S32 a, S32 b)
{
    U32 pa = 0, pb = 0;
    prvCommon(a, b, &pa, &pb);
    if (pa != pb) return pa < pb ? a : b;
    // Equal at the common shift can mean that the rounding hid a difference. The row with the
    // larger shift then wins, and with equal shifts b does, as for the identical rows 23 and 63.
    return constituent_table[a].shift > constituent_table[b].shift ? a : b;
}

// Returns a row of constituent_table, not a position in the station's components. An empty station
// gives 0, which is also the row of M2, so the result alone doesn't tell the two apart.
S32 search_min_period(const PRIMARY_TIDE_DATA* station)
{
    if (station->count <= 0) return 0;
    S32 best = tc::nRow(station->components[0]);
    for (S32 k = 1; k < station->count; ++k)
    {
        const S32 row = tc::nRow(station->components[k]);
        U32 pr = 0, pb = 0;
        // The choice is that of min_period_index(best, row): on a full tie the later component
        // replaces the earlier one.
        prvCommon(row, best, &pr, &pb);
        if (pr < pb || (pr == pb && constituent_table[row].shift >= constituent_table[best].shift))
            best = row;
    }
    return best;
}

// Each ratio is the period of row m over the component's own, which is the component's speed
// relative to m. K1 against M2 is 45787304 / 88232029, or 34009 in 16.16 (about 0.519). m should
// be the row from search_min_period, which keeps the ratios within the 0 to 1.0 that
// fixed_long_ratio is meant for. ratios needs room for station->count values, in component order.
void compute_component_ratios(const PRIMARY_TIDE_DATA* station, S32 m, fixed* ratios)
{
    const CONSTITUENT& cm = constituent_table[m];
    for (S32 k = 0; k < station->count; ++k)
    {
        const CONSTITUENT& ck = constituent_table[tc::nRow(station->components[k])];
        // Whichever period has the larger shift is brought down first; dividing unlike shifts
        // would put the ratio off by a power of two. Equal shifts take the second branch, where
        // the scaling by 0 changes nothing.
        if (ck.shift < cm.shift)
            ratios[k] = fixed_long_ratio(prvScaledDown(cm.period, cm.shift - ck.shift), ck.period);
        else
            ratios[k] = fixed_long_ratio(cm.period, prvScaledDown(ck.period, ck.shift - cm.shift));
    }
}
