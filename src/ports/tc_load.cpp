// Station records and their loading: each record is copied into the table's UC_Buffer and
// decoded from there into a staged copy of the working record, which replaces the caller's
// only when the whole record was accepted; a refused record logs one line.
#include "lsvc/l_utils.h"
#include "ports/gp_tc.h"
#include "zuriderev/gp2readb.h"
#include <algorithm>
#include <cmath>
#include <cstring>
#include <initializer_list>
#include <limits>

namespace
{
// The NOAA loaders scale tide heights to millimetres because they end up in 16-bit integer fields:
// 1.5 ft becomes 457.2 before truncation. The tc_BA loaders keep heights as doubles and use FEET_M
// instead.
constexpr double FEET_MM = 304.8;
constexpr double METRES_MM = 1000.0;
constexpr double FEET_M = 0.3048;
// The service value packs three fields. For 0x0081 the unit bits give 1 (feet, for tides), the
// kind bits 0 and the method bits 0x80. For currents, unit 2 marks a hydraulic station and a
// nonzero kind a rotary one.
constexpr U16 UNIT_BITS = 0x0003;
constexpr U16 KIND_BITS = 0x000C;
constexpr U16 METHOD_BITS = 0x00F0;
constexpr U16 KIND_ROTARY_NORTH = 0x0008; // rotary with reference direction 0
constexpr S32 KNOWN_ROWS = 133;           // rows of the constituent table
// Reaches the last field that prvSecondaryCurrent reads, the 4-byte number at offset 60.
constexpr S32 SECONDARY_CURRENT_BYTES = 64;
constexpr S32 BA_SIMPLE_SEASONAL = 88; // a simplified record longer than this has seasonal values

// Marker for a number that is not given: a double with every bit set, which is a NaN. Since a NaN
// compares unequal even to itself, == cannot detect it; IsNaF compares the bytes.
const double kNotGiven = []
{
    double d;
    memset(&d, 0xFF, sizeof d);
    return d;
}();

// The bytes copied into the buffer, read at offsets with the memory-cursor reads; a field
// beyond them is not given (numbers) or 0.
struct Bytes
{
    // Borrowed pointer, not a copy: once the buffer is filled again, an existing Bytes shows the
    // new data but keeps the old count. The loaders therefore build a new one after each copy.
    U8* b;
    S32 n;
    explicit Bytes(UC_BUFFER* buffer) : b(buffer->Buff), n(std::min<S32>(buffer->Count, BP_UC_BUFFER_SIZE)) {}
    // Written as n - size so that a large at cannot overflow the sum. With n = 10 and size = 4 the
    // last valid offset is 6.
    bool has(S32 at, S32 size) const { return at >= 0 && at <= n - size; }
    double number(S32 at) const
    {
        if (!has(at, 4)) return kNotGiven;
        U8* p = b + at;
        return ch_ReadFloatCache(&p);
    }
    S32 word(S32 at) const
    {
        if (!has(at, 2)) return 0;
        U8* p = b + at;
        return ch_ReadWordCache(&p);
    }
    S32 byte(S32 at) const
    {
        if (!has(at, 1)) return 0;
        U8* p = b + at;
        return ch_ReadByteCache(&p);
    }
    U32 dword(S32 at) const
    {
        if (!has(at, 4)) return 0;
        U8* p = b + at;
        return ch_GetChUDblWordCache(&p);
    }
};

bool prvGiven(double v)
{
    return !IsNaF(&v);
}

// Truncation toward zero into [lo, hi] (not given: 0).
template <class T> T prvTrunc(double v)
{
    // The second test catches NaNs other than the marker. Clamping must come before the cast,
    // because casting a double outside T's range is undefined. For S16, 40000.7 gives 32767 and
    // -3.9 gives -3; for U16 a negative value gives 0.
    if (!prvGiven(v) || std::isnan(v)) return 0;
    const double lo = (double)std::numeric_limits<T>::lowest(), hi = (double)std::numeric_limits<T>::max();
    return (T)(v < lo ? lo : (v > hi ? hi : v));
}

// Degrees to arc-minutes, (degrees x 60 + 0.5) truncated, an angle outside a turn brought in.
U16 prvArcMinutes(double degrees)
{
    if (!prvGiven(degrees) || !std::isfinite(degrees)) return 0;
    double m = std::trunc(degrees * 60.0 + 0.5);
    // The inner fmod can leave a negative remainder, so a turn is added and the result reduced
    // once more. 361 degrees gives 21660 and becomes 60, while exactly 360 degrees stays 21600.
    if (m < 0 || m > 21600) m = std::fmod(std::fmod(m, 21600.0) + 21600.0, 21600.0);
    return (U16)m;
}

// The result must be in the unit of LocalTimeOffset, since the loaders subtract one from the
// other. A stored 300 becomes 18000.
S32 prvMeridian(const Bytes& r)
{
    return r.word(2) * 60;
}

// Each call overwrites the table's single UC_Buffer, so whatever is needed from an earlier record
// must be decoded before the next call. The length reported back is dropped, as Bytes takes its
// count from the buffer.
ERRORCODE prvCopy(BPTABLE* t, S32 item, U32 offset, S32 max)
{
    S32 length = 0;
    return bp_GetPortServiceData(t, item, offset, &length, &t->HarmonicInfoTable.UC_Buffer, max);
}

ERRORCODE prvRefuse(const BPTABLE* t, ERRORCODE status, const char* what, S32 value)
{
    log_me("tides: chart %d: station record refused: %s (%d)", t ? (int)t->ChartId : -1, what, (int)value);
    return status;
}

// The constituents of one axis: n pairs {amplitude, phase degrees} from at; zero amplitudes
// and rows the table lacks are dropped, each stored one keeps its row.
S32 prvAxis(const Bytes& r, S32 at, S32 n, double factor, tide_component* out)
{
    S32 count = 0;
    for (S32 k = 0; k < n; ++k)
    {
        const double a = r.number(at + 8 * k), g = r.number(at + 8 * k + 4);
        if (!prvGiven(a) || a == 0 || k >= KNOWN_ROWS) continue;
        // The phase is stored as a fixed-point fraction of a turn: 90 degrees becomes 0.25, or
        // 16384.
        out[count].phase = prvGiven(g) ? tc_ToFixed(g / 360.0) : 0;
        out[count].amplitude = prvTrunc<U16>(a * factor);
        // Dropping pairs closes the gaps in out, so k is the only link left between an entry and
        // its row in the constituent table.
        out[count].index = (U16)k;
        ++count;
    }
    return count;
}

// Number of pairs of a record: (length - fixed) / size, none for a shorter record.
S32 prvPairs(S32 length, S32 fixedPart, S32 size)
{
    return length > fixedPart ? (length - fixedPart) / size : 0;
}

// Staged constituents, moved into the table's arrays on success.
struct Axes
{
    tide_component a[BP_MAX_CONSTITUENTS], b[BP_MAX_CONSTITUENTS];
    // Both arrays are copied whole, so the zeros of a value-initialised Axes also clear what an
    // earlier station left behind. Call it only after the last step that can fail. n is the number
    // of pairs in the record, not the number kept by prvAxis.
    void commit(BPTABLE* t, S32 n) const
    {
        HARMONICINFOTABLE& h = t->HarmonicInfoTable;
        memcpy(h.HarmonicComponentA, a, sizeof a);
        memcpy(h.HarmonicComponentB, b, sizeof b);
        h.num_cst = n;
    }
};

// Writes straight into *w, so a caller that may still fail must pass a staged copy. The doubles
// keep the marker for numbers not given, whereas the matching engine fields are then left as they
// were.
void prvSecondaryCurrent(TC_GLOBALS* w, const Bytes& r)
{
    const S32 lto = w->pBPTable->HarmonicInfoTable.LocalTimeOffset;
    SECONDARY_CURRENT_DATA& sc = w->SecondaryCurrent;
    w->nMeridian = sc.meridian_offset = prvMeridian(r);
    sc.local_offset_diff = lto - sc.meridian_offset;
    // Each row ties a record offset to the double and the engine field it feeds, so the four times
    // share one conversion.
    struct
    {
        S32 at;
        double* d;
        S32* s;
    } times[] = {{4, &w->dSlackFloodTimeDiff, &sc.slack_flood_time_diff},
                 {8, &w->dHighTimeDiff, &sc.flood_time_diff},
                 {12, &w->dSlackEbbTimeDiff, &sc.slack_ebb_time_diff},
                 {16, &w->dLowTimeDiff, &sc.ebb_time_diff}};
    for (auto& f : times)
    {
        const double v = r.number(f.at);
        *f.d = prvGiven(v) ? v * 60.0 : v;
        if (prvGiven(v)) *f.s = tc_DifferenceSeconds(v * 60.0);
    }
    const double flood = r.number(20), ebb = r.number(24);
    w->dHighRatio = flood;
    w->dLowRatio = ebb;
    if (prvGiven(flood)) sc.flood_speed_ratio = tc_ToFixed(flood);
    if (prvGiven(ebb)) sc.ebb_speed_ratio = tc_ToFixed(ebb);
    w->dHighDiff = w->dLowDiff = 0;
    sc.flood_speed_diff = sc.ebb_speed_diff = 0;
    // A record of 28 bytes or fewer ends with the two ratios; the direction fields then keep their
    // previous values.
    if (r.n > 28)
    {
        const double fd = r.number(44), ed = r.number(60);
        w->dSecFloodDirection = prvGiven(fd) ? fd : 0;
        w->dSecEbbDirection = prvGiven(ed) ? ed : 0;
        sc.flood_direction = prvArcMinutes(fd);
        sc.ebb_direction = prvArcMinutes(ed);
    }
}
} // namespace

// Must stay below kNotGiven: within one source file, dynamic initialisation runs in order of
// definition, and this copies the finished marker.
const double TC_NOT_GIVEN = kNotGiven;

// True only for the exact marker pattern; a NaN with other bits counts as given, which is why the
// conversions test for NaN separately.
BOOL IsNaF(const double* p)
{
    return memcmp(p, &kNotGiven, sizeof kNotGiven) == 0 ? TRUE : FALSE;
}

BOOL IsNaN(U8** ppCursor, double* p)
{
    *p = ch_ReadFloatCache(ppCursor);
    return IsNaF(p);
}

// 16.16 fixed point, rounded half away from zero and saturated at both ends. 1.5 gives 98304 and
// -0.25 gives -16384; 40000 exceeds the range and gives 0x7FFFFFFF. The marker, being a NaN, gives
// 0.
fixed tc_ToFixed(double x)
{
    if (std::isnan(x)) return 0;
    const double v = x > 0 ? x * 65536.0 + 0.5 : x * 65536.0 - 0.5;
    if (v >= 2147483647.0) return 0x7FFFFFFF;
    if (v <= -2147483648.0) return (fixed)0x80000000u;
    return (fixed)v;
}

double tc_ToFLOAT(fixed v)
{
    return v / 65536.0;
}

// Must run before a loader, since the loaders take their table from pBPTable. Everything else in
// the record is reset.
void tc_InitGlobalsStruct(TC_GLOBALS* p, SINT, BPTABLE* pTable)
{
    *p = TC_GLOBALS{};
    p->pBPTable = pTable;
}

// With refOffset 0 the record at offset is itself harmonic. Otherwise offset holds a subordinate
// station's differences, which are decoded first, and refOffset names the harmonic record; value
// and len are then replaced by those of the reference and steer the rest of the decoding.
ERRORCODE tc_NOAATideDataLoad(TC_GLOBALS* g, S32 item, U32 offset, U32 refOffset, U16 length,
                              U16* pServiceValue)
{
    BPTABLE* t = g->pBPTable;
    const S32 lto = t->HarmonicInfoTable.LocalTimeOffset;
    TC_GLOBALS w = *g;
    U16 value = *pServiceValue, len = length;
    U32 record = offset;
    if (refOffset != 0)
    {
        ERRORCODE st = prvCopy(t, item, offset, length);
        if (!BP_bSuccess(st)) return st;
        const Bytes r(&t->HarmonicInfoTable.UC_Buffer);
        SECONDARY_TIDE_DATA& sd = w.SecondaryTide;
        w.nMeridian = sd.meridian_offset = prvMeridian(r);
        sd.local_offset_diff = lto - sd.meridian_offset;
        // Taken into locals now because the reference record will overwrite the buffer. The height
        // differences cannot be scaled yet: their unit comes from the reference's service value.
        const double hwTime = r.number(4), hwRatio = r.number(8), hwDiff = r.number(12);
        const double lwTime = r.number(16), lwRatio = r.number(20), lwDiff = r.number(24);
        // The doubles as read (the marker kept); the engine's fields only when given.
        w.dHighTimeDiff = hwTime;
        w.dLowTimeDiff = lwTime;
        w.dHighRatio = hwRatio;
        w.dLowRatio = lwRatio;
        w.dHighDiff = hwDiff;
        w.dLowDiff = lwDiff;
        if (prvGiven(hwTime)) sd.hw_time_diff = tc_DifferenceSeconds(hwTime * 60.0);
        if (prvGiven(lwTime)) sd.lw_time_diff = tc_DifferenceSeconds(lwTime * 60.0);
        if (prvGiven(hwRatio)) sd.hw_height_ratio = tc_ToFixed(hwRatio);
        if (prvGiven(lwRatio)) sd.lw_height_ratio = tc_ToFixed(lwRatio);
        U16 word = 0;
        U32 along = 0;
        st = bp_GetPortServiceDataInfo(t, item, refOffset, &value, &len, &word, &along);
        if (!BP_bSuccess(st)) return st;
        *pServiceValue = value;
        if ((value & METHOD_BITS) != 0)
            return prvRefuse(t, TC_ERR_REFERENCE, "reference of a tide station not harmonic", value);
        // Points into the caller's record, not the staged w, which ceases to exist on return. The
        // link becomes valid data once *g = w has run, and it ties the record to its address: a
        // copy of it would still refer to *g.
        sd.primary = &g->PrimaryTide;
        const double factor = (value & UNIT_BITS) == 1 ? FEET_MM : METRES_MM;
        if (prvGiven(hwDiff))
        {
            w.dHighDiff = hwDiff * factor;
            // 1.5 ft gives 457.2 + 0.5, truncated to 457. Values beyond S16 are clamped by
            // prvTrunc.
            sd.hw_height_diff = prvTrunc<S16>(hwDiff * factor + 0.5);
        }
        if (prvGiven(lwDiff))
        {
            w.dLowDiff = lwDiff * factor;
            sd.lw_height_diff = prvTrunc<S16>(lwDiff * factor + 0.5);
        }
        record = refOffset;
    }
    // The 36 fixed bytes end with the mean level at offset 32; the pairs follow. A length of 68
    // gives 4 pairs.
    const S32 n = prvPairs(len, 36, 8);
    if (n > BP_MAX_CONSTITUENTS) return prvRefuse(t, TC_ERR_TOO_MANY, "constituents", n);
    const ERRORCODE st = prvCopy(t, item, record, len);
    if (!BP_bSuccess(st)) return st;
    const Bytes r(&t->HarmonicInfoTable.UC_Buffer);
    const double unit = (value & UNIT_BITS) == 1 ? FEET_MM : METRES_MM;
    const S32 meridian = prvMeridian(r);
    w.nRefMeridian = w.PrimaryTide.meridian_offset = meridian;
    // A subordinate station keeps the meridian read from its own record, and the shift below is
    // computed from that one.
    if (refOffset == 0) w.nMeridian = meridian;
    w.PrimaryTide.local_offset_diff = lto - meridian;
    w.nMeridianShift = lto - w.nMeridian;
    for (int i = 0; i < 4; ++i)
    {
        const double v = r.number(16 + 4 * i);
        w.dLevel[i] = prvGiven(v) ? v * unit : v;
    }
    const double z0 = r.number(32);
    w.dZ0 = prvGiven(z0) ? z0 * unit : z0;
    // dZ0 may still hold the marker here; prvTrunc turns it into 0.
    w.PrimaryTide.mean_level = prvTrunc<S16>(w.dZ0);
    Axes axes = {};
    w.PrimaryTide.count = prvAxis(r, 36, n, unit, axes.a);
    // The constituents live in the table, not in the record, so the next station loaded through
    // the same table replaces them for this one too.
    w.PrimaryTide.components = t->HarmonicInfoTable.HarmonicComponentA;
    axes.commit(t, n);
    *g = w;
    return TC_SUCCESS;
}

// Changes *g directly, and only after the copy succeeded. tc_NOAACurrentDataLoad passes its staged
// record, so a later refusal there discards these values as well.
ERRORCODE tc_SecondaryCurrentDataLoad(TC_GLOBALS* g, S32 item, U32 offset, UC_BUFFER* pBuffer)
{
    S32 length = 0;
    const ERRORCODE st =
        bp_GetPortServiceData(g->pBPTable, item, offset, &length, pBuffer, SECONDARY_CURRENT_BYTES);
    if (!BP_bSuccess(st)) return st;
    prvSecondaryCurrent(g, Bytes(pBuffer));
    return TC_SUCCESS;
}

ERRORCODE tc_NOAACurrentDataLoad(TC_GLOBALS* g, S32 item, U32 offset, S32 refTableType, U32 refOffset,
                                 U16 length, U16* pServiceValue)
{
    BPTABLE* t = g->pBPTable;
    const S32 lto = t->HarmonicInfoTable.LocalTimeOffset;
    TC_GLOBALS w = *g;
    U16 value = *pServiceValue, len = length;
    U32 record = offset;
    // The reference may belong to a different item than the subordinate record, so the item is
    // tracked together with the offset.
    S32 recordItem = item;
    if (refOffset != 0)
    {
        ERRORCODE st = tc_SecondaryCurrentDataLoad(&w, item, offset, &t->HarmonicInfoTable.UC_Buffer);
        if (!BP_bSuccess(st)) return st;
        st = bp_GetItemId(t, refTableType, &recordItem);
        if (!BP_bSuccess(st)) return st;
        U16 word = 0;
        U32 along = 0;
        st = bp_GetPortServiceDataInfo(t, recordItem, refOffset, &value, &len, &word, &along);
        if (!BP_bSuccess(st)) return st;
        *pServiceValue = value;
        if ((value & METHOD_BITS) != 0)
            return prvRefuse(t, TC_ERR_REFERENCE, "reference of a current station not harmonic", value);
        w.SecondaryCurrent.reference = &g->PrimaryCurrent;
        record = refOffset;
    }
    const S32 hydraulic = (value & UNIT_BITS) == 2 ? 1 : 0;
    // Hydraulic stations are scaled by 100, others by 1000; the factor applies to the mean levels
    // and to both axes' amplitudes.
    const double e = hydraulic ? 100.0 : 1000.0;
    const bool bRotary = (value & KIND_BITS) != 0;
    // A rotary record has two axes: 44 bytes, n pairs, a 4-byte second mean level, then n more
    // pairs. So 112 bytes give (112 - 48) / 16 = 4, while a record with one axis needs 76 bytes
    // for 4 pairs.
    const S32 n = bRotary ? prvPairs(len, 48, 16) : prvPairs(len, 44, 8);
    if (n > BP_MAX_CONSTITUENTS) return prvRefuse(t, TC_ERR_TOO_MANY, "constituents", n);
    // Fetches just the part up to the end of the first axis; the second axis is read separately
    // below into the same buffer.
    ERRORCODE st = prvCopy(t, recordItem, record, n * 8 + 44);
    if (!BP_bSuccess(st)) return st;
    Axes axes = {};
    {
        const Bytes r(&t->HarmonicInfoTable.UC_Buffer);
        const S32 meridian = prvMeridian(r);
        w.nRefMeridian = meridian;
        if (refOffset == 0) w.nMeridian = meridian;
        w.nMeridianShift = lto - w.nMeridian;
        const double flood = r.number(20), ebb = r.number(36);
        w.dFloodDirection = prvGiven(flood) ? flood : 0;
        w.dEbbDirection = prvGiven(ebb) ? ebb : 0;
        const double z0 = r.number(40);
        w.dZ0 = prvGiven(z0) ? z0 * e : z0;
        // The second axis gets the shared fields even for a station that is not rotary; its mean
        // level and constituents are set only in the rotary branch.
        for (PRIMARY_CURRENT_DATA* a : {&w.PrimaryCurrent, &w.SecondAxis})
        {
            a->meridian_offset = meridian;
            a->local_offset_diff = lto - meridian;
            a->flood_direction = prvArcMinutes(flood);
            a->ebb_direction = prvArcMinutes(ebb);
            a->hydraulic = hydraulic;
        }
        w.PrimaryCurrent.mean_level = prvTrunc<S16>(w.dZ0);
        w.PrimaryCurrent.count = prvAxis(r, 44, n, e, axes.a);
        w.PrimaryCurrent.components = t->HarmonicInfoTable.HarmonicComponentA;
    }
    if (bRotary)
    {
        // The second axis starts where the first ended. With n = 4 it starts at 76 and takes 36
        // bytes, ending at 112, the full record; its pairs begin after the 4-byte mean level.
        S32 start = n * 8 + 44;
        st = bp_GetPortServiceDataOffset(t, recordItem, record, &start, &t->HarmonicInfoTable.UC_Buffer,
                                         n * 8 + 4);
        if (!BP_bSuccess(st)) return st;
        const Bytes r(&t->HarmonicInfoTable.UC_Buffer);
        const double z0 = r.number(0);
        w.dSecondZ0 = prvGiven(z0) ? z0 * e : z0;
        w.SecondAxis.mean_level = prvTrunc<S16>(w.dSecondZ0);
        w.SecondAxis.count = prvAxis(r, 4, n, e, axes.b);
        w.SecondAxis.components = t->HarmonicInfoTable.HarmonicComponentB;
        const U16 flood = w.PrimaryCurrent.flood_direction;
        w.Rotary = {&g->PrimaryCurrent, &g->SecondAxis,
                    (U16)((value & KIND_BITS) == KIND_ROTARY_NORTH ? 0 : flood), flood,
                    w.PrimaryCurrent.ebb_direction};
        // Replaces the link to PrimaryCurrent that the subordinate branch may have set. Like the
        // pointers in Rotary, it refers to the caller's record so that it outlives w.
        w.SecondaryCurrent.reference = &g->Rotary;
    }
    axes.commit(t, n);
    *g = w;
    return TC_SUCCESS;
}

// Expects the record already in pBuffer. From byte 32 it walks 14 sections, each a count byte
// followed by that many 4-byte numbers, so one section's position depends on the counts before it.
// A refused count leaves *s unchanged.
ERRORCODE tc_BAExtraTideDataLoad(BA_STATION* s, UC_BUFFER* pBuffer, U16 length)
{
    // Where each section's numbers go: the first slot, the step between months, the count
    // allowed, whether a number not given is stored as 0.
    struct Section
    {
        double* first;
        S32 step, most;
        bool bZero;
    };
    // The section table holds pointers into w, so w must exist first and stay in place. A step of
    // 4 moves one month down a [month][constituent] array: in section 3, number 2 goes to
    // dPhase[2][1].
    BA_STATION w = *s;
    const Section sections[14] = {
        {w.dMeanLevel, 1, 10, false},
        {&w.dPhase[0][0], 4, 12, false},
        {&w.dAmplitude[0][0], 4, 12, false},
        {&w.dPhase[0][1], 4, 12, false},
        {&w.dAmplitude[0][1], 4, 12, false},
        {&w.dPhase[0][2], 4, 12, false},
        {&w.dAmplitude[0][2], 4, 12, false},
        {&w.dPhase[0][3], 4, 12, false},
        {&w.dAmplitude[0][3], 4, 12, false},
        {w.dF4Phase, 1, 12, true},
        {w.dF4, 1, 12, true},
        {w.dF6Phase, 1, 12, true},
        {w.dF6, 1, 12, true},
        {w.dSeasonal, 1, 12, false},
    };
    const Bytes r(pBuffer);
    S32 at = 32;
    for (int k = 0; k < 14; ++k)
    {
        const S32 c = r.byte(at) & 0xFF;
        ++at;
        // The last section is optional. at is already past the count byte, so this holds when that
        // byte itself would lie beyond the record; the seasonal values are then 0 rather than not
        // given.
        if (k == 13 && at > (S32)length)
        {
            for (double& v : w.dSeasonal)
                v = 0;
            break;
        }
        const Section& sec = sections[k];
        // Without this limit a large count would write past the end of the destination array.
        if (c > sec.most) return prvRefuse(s->pBPTable, TC_WARN_NO_DATA, "extra-data count", c);
        for (S32 i = 0; i < c; ++i)
        {
            const double v = r.number(at + 4 * i);
            sec.first[i * sec.step] = sec.bZero && !prvGiven(v) ? 0 : v;
        }
        at += 4 * c;
        // Bit k tells that section k holds more than one value. A single value sits in the first
        // slot with the bit clear; 12 values in section 1 set 0x0002.
        if (c > 1) w.nFlags |= (U16)(1u << k);
    }
    *s = w;
    return TC_SUCCESS;
}

ERRORCODE tc_BATideDataLoad(BA_STATION* s, S32 item, U32 offset, U32 refOffset, U16 length,
                            U16* pServiceValue)
{
    BPTABLE* t = s->pBPTable;
    // Starts from an empty record, unlike the NOAA loaders: only the table and pParam carry over,
    // so nothing from a previous station survives a successful load.
    BA_STATION w = {};
    w.pBPTable = t;
    w.pParam = s->pParam;
    U16 value = *pServiceValue, len = length;
    U32 record = offset;
    if (refOffset != 0)
    {
        w.nOwnType = value;
        ERRORCODE st = prvCopy(t, item, offset, length);
        if (!BP_bSuccess(st)) return st;
        const Bytes r(&t->HarmonicInfoTable.UC_Buffer);
        // Reference time and time difference alternate from offset 16 to 44, the height
        // differences follow at 48 to 60, and the optional seasonal values start at 64.
        for (int i = 0; i < 4; ++i)
        {
            const double ref = r.number(16 + 8 * i), diff = r.number(20 + 8 * i);
            w.dRefTime[i] = prvGiven(ref) ? ref * 60.0 : ref;
            w.dTimeDiff[i] = prvGiven(diff) ? diff * 60.0 : diff;
            w.dHeightDiff[i] = r.number(48 + 4 * i);
        }
        for (int m = 0; m < 12; ++m)
            w.dSecSeasonal[m] = 64 + 4 * m < r.n ? r.number(64 + 4 * m) : 0;
        U16 word = 0;
        U32 along = 0;
        st = bp_GetPortServiceDataInfo(t, item, refOffset, &value, &len, &word, &along);
        if (!BP_bSuccess(st)) return st;
        *pServiceValue = value;
        // 0x80 selects the fixed layout decoded below and 0x90 the sectioned one. Without a
        // reference the method is not checked here, and anything other than 0x80 is read as
        // sectioned.
        const U16 method = value & METHOD_BITS;
        if (method != 0x80 && method != 0x90)
            return prvRefuse(t, TC_ERR_REFERENCE, "standard port of another method", value);
        record = refOffset;
    }
    w.nRefType = value;
    const ERRORCODE st = prvCopy(t, item, record, len);
    if (!BP_bSuccess(st)) return st;
    const Bytes r(&t->HarmonicInfoTable.UC_Buffer);
    w.nMeridian = prvMeridian(r);
    const double f = (value & UNIT_BITS) == 1 ? FEET_M : 1.0;
    // The differences were read before the standard port's unit was known, so they are converted
    // here; those not given keep the marker.
    if (refOffset != 0 && f != 1.0)
        for (double& d : w.dHeightDiff)
            if (prvGiven(d)) d *= f;
    double* levels[4] = {&w.dMHWS, &w.dMHWN, &w.dMLWN, &w.dMLWS};
    for (int i = 0; i < 4; ++i)
    {
        const double v = r.number(16 + 4 * i);
        *levels[i] = prvGiven(v) ? v * f : v;
    }
    if ((value & METHOD_BITS) == 0x80)
    {
        w.dMeanLevel[0] = r.number(32);
        for (int c = 0; c < 4; ++c)
        {
            w.dPhase[0][c] = r.number(36 + 8 * c);
            w.dAmplitude[0][c] = r.number(40 + 8 * c);
        }
        double* shallow[4] = {&w.dF4Phase[0], &w.dF4[0], &w.dF6Phase[0], &w.dF6[0]};
        for (int i = 0; i < 4; ++i)
        {
            const double v = r.number(68 + 4 * i);
            *shallow[i] = prvGiven(v) ? v : 0;
        }
        if (len > BA_SIMPLE_SEASONAL)
        {
            for (int m = 0; m < 12; ++m)
                w.dSeasonal[m] = r.number(84 + 4 * m);
            w.nFlags |= BA_FLAG_SEASONAL;
        }
    }
    else
    {
        // Relies on the buffer still holding the record copied above. Passing &w keeps the
        // caller's station unchanged if a section is refused.
        const ERRORCODE extra = tc_BAExtraTideDataLoad(&w, &t->HarmonicInfoTable.UC_Buffer, len);
        if (!BP_bSuccess(extra)) return extra;
    }
    *s = w;
    return TC_SUCCESS;
}

// Fills two records: c with the hourly stream, and s with the standard port when refOffset is
// nonzero. Without a reference, s and *pServiceValue are not touched.
ERRORCODE tc_BACurrentDataLoad(BA_STATION* s, BA_CURRENT_DATA* c, S32 item, U32 offset, S32 refTableType,
                               U32 refOffset, U16 length, U16* pServiceValue)
{
    BPTABLE* t = c->pBPTable;
    // Must come before the stream record is copied, since it loads its own data into the same
    // UC_Buffer.
    ERRORCODE st = tc_GetGlobalCommonConstituents(t);
    if (!BP_bSuccess(st)) return st;
    st = prvCopy(t, item, offset, length);
    if (!BP_bSuccess(st)) return st;
    BA_CURRENT_DATA w = {};
    w.pBPTable = t;
    const Bytes r(&t->HarmonicInfoTable.UC_Buffer);
    w.nMeridian = prvMeridian(r);
    for (int h = 0; h < 13; ++h)
    {
        // Each hour takes 13 bytes: a byte, a word, a 4-byte number, a word and a 4-byte number.
        // Row 6 starts at 86.
        const S32 at = 8 + 13 * h;
        BA_HOUR& hour = w.Hour[h];
        hour.dHour = r.byte(at);
        hour.dDirection = r.word(at + 1);
        hour.dSpringRate = r.number(at + 3);
        hour.dSecondDirection = r.word(at + 7);
        hour.dNeapRate = r.number(at + 9);
        if (hour.dDirection < 0)
            return prvRefuse(t, TC_WARN_NO_DATA, "stream direction", (S32)hour.dDirection);
        // Both rates are required. Rows 0 to 12 are logged as hours -6 to +6.
        if (!prvGiven(hour.dSpringRate) || !prvGiven(hour.dNeapRate))
            return prvRefuse(t, TC_WARN_NO_DATA, "stream rate not given at hour", h - 6);
    }
    if (refOffset != 0)
    {
        S32 refItem = 0;
        st = bp_GetItemId(t, refTableType, &refItem);
        if (!BP_bSuccess(st)) return st;
        U16 value = 0, len = 0, word = 0;
        U32 along = 0;
        st = bp_GetPortServiceDataInfo(t, refItem, refOffset, &value, &len, &word, &along);
        if (!BP_bSuccess(st)) return st;
        *pServiceValue = value;
        const U16 method = value & METHOD_BITS;
        if (method != 0x80 && method != 0x90)
            return prvRefuse(t, TC_ERR_REFERENCE, "standard port of a stream of another method", value);
        // The port's own offset is passed with a reference of 0, so it is loaded as a station in
        // its own right. This reuses the buffer, which is why the hours were decoded first.
        st = tc_BATideDataLoad(s, refItem, refOffset, 0, len, &value);
        if (!BP_bSuccess(st)) return st;
    }
    *c = w;
    return TC_SUCCESS;
}

// Overwrites UC_Buffer, so a record still needed there must be decoded beforehand. The three
// header fields change only if the read succeeds, and one that lies beyond the bytes delivered
// becomes 0.
ERRORCODE tc_GetGlobalCommonConstituents(BPTABLE* pTable)
{
    UC_BUFFER* b = &pTable->HarmonicInfoTable.UC_Buffer;
    const ERRORCODE st = bp_GetCommonData(pTable, 0, b, 12);
    if (!BP_bSuccess(st)) return st;
    const Bytes r(b);
    HARMONICINFOTABLE& h = pTable->HarmonicInfoTable;
    h.first_year = (S32)r.dword(0);
    h.num_epochs = (S32)r.dword(4);
    h.max_cst = (S32)r.dword(8);
    return TC_SUCCESS;
}
