// The stated ranges of the settings that have one: the menu choices, slider limits, levels,
// units and ids their owners offer. A value read from the settings files outside its range is
// damage: it is not loaded (its owner gives the setting its default), or, where the setting's
// owner states a rule for a bad value, it is loaded as that rule repairs it.
#include "system/h_nvram.h"
#include <cmath>
#include <cstdio>
#include <cstring>

namespace
{
enum RANGE_KIND : U8
{
    R_U32,     // unsigned min..max
    R_S32,     // signed min..max
    R_FLOAT,   // a finite float min..max
    R_LIST,    // one of the listed signed values
    R_SPANS,   // inside one of the listed signed spans (pairs of ends)
    R_NIBBLES, // every 4-bit field at most max (eight packed choices)
    R_SLOT     // 0, or the id of an item whose first letter is one of the listed ones
};
enum REPAIR : U8
{
    REPAIR_NONE,  // refused: the owner gives its default
    REPAIR_CLAMP, // loaded as the nearer end of its range
    REPAIR_FIXED  // loaded as one fixed value
};
// One setting's range. The rows are made by the helpers below, one row per setting.
struct NVR_RANGE
{
    FOURCHARID id;
    RANGE_KIND eKind;
    double dMin, dMax;   // the ends; R_NIBBLES: dMax is the largest field
    const S32* ps32List; // R_LIST: the values; R_SPANS: the ends, two by two
    U32 nList;           // the number of values (R_LIST) or of spans (R_SPANS)
    const char* pcFirst; // R_SLOT: the first letters allowed
    REPAIR eRepair;
    U32 u32Repair; // REPAIR_FIXED: the value loaded
};

constexpr NVR_RANGE Range(const char (&id)[5], RANGE_KIND k, double lo, double hi)
{
    return {FCID(id), k, lo, hi, nullptr, 0, nullptr, REPAIR_NONE, 0};
}
constexpr NVR_RANGE Choices(const char (&id)[5], U32 lo, U32 hi)
{
    return Range(id, R_U32, lo, hi);
}
constexpr NVR_RANGE OnOff(const char (&id)[5])
{
    return Choices(id, 0, 1);
}
constexpr NVR_RANGE Signed(const char (&id)[5], S32 lo, S32 hi)
{
    return Range(id, R_S32, lo, hi);
}
constexpr NVR_RANGE Float(const char (&id)[5], double lo, double hi)
{
    return Range(id, R_FLOAT, lo, hi);
}
template <size_t N> constexpr NVR_RANGE OneOf(const char (&id)[5], const S32 (&list)[N])
{
    return {FCID(id), R_LIST, 0, 0, list, N, nullptr, REPAIR_NONE, 0};
}
template <size_t N> constexpr NVR_RANGE Spans(const char (&id)[5], const S32 (&ends)[N])
{
    static_assert(N % 2 == 0, "spans come in pairs of ends");
    return {FCID(id), R_SPANS, 0, 0, ends, N / 2, nullptr, REPAIR_NONE, 0};
}
constexpr NVR_RANGE Nibbles(const char (&id)[5], U32 max)
{
    return Range(id, R_NIBBLES, 0, max);
}
constexpr NVR_RANGE Slot(const char (&id)[5], const char* first)
{
    return {FCID(id), R_SLOT, 0, 0, nullptr, 0, first, REPAIR_NONE, 0};
}
constexpr NVR_RANGE Clamped(const char (&id)[5], U32 lo, U32 hi)
{
    return {FCID(id), R_U32, (double)lo, (double)hi, nullptr, 0, nullptr, REPAIR_CLAMP, 0};
}
constexpr NVR_RANGE Repaired(const char (&id)[5], U32 lo, U32 hi, U32 value)
{
    return {FCID(id), R_U32, (double)lo, (double)hi, nullptr, 0, nullptr, REPAIR_FIXED, value};
}

// Distances and speeds are offered in several units; only their lower ends agree.
constexpr double ANY = HUGE_VAL;
// Mercator metres: the latitude limit, the world's half width, and the greatest north-south
// difference of two positions.
constexpr S32 Y_LIMIT = 15433198, X_LIMIT = 20038300, Y_SPAN = 2 * Y_LIMIT;

constexpr S32 s_as32TrackSeconds[] = {1, 5, 10, 15, 30, 60};
constexpr S32 s_as32NorthReference[] = {U_DEG_TRUE, U_DEG_MAGNETIC};
constexpr S32 s_as32Palettes[] = {1, 3}; // normal, night
constexpr S32 s_as32TemperatureUnits[] = {U_CELSIUS, U_FAHRENHEIT};
constexpr S32 s_as32SpeedUnits[] = {U_KNOTS, U_MPH, U_KPH};
constexpr S32 s_as32DistanceUnits[] = {U_STAT_MILES, U_KM, U_NAUT_MILES_FT, U_NAUT_MILES_M};
constexpr S32 s_as32DepthUnits[] = {U_METRES, U_FEET, U_FATHOMS};
constexpr S32 s_as32GpsSources[] = {6, 7, 14}; // external, internal, automatic
// Views: background views and test patterns, accessory views, diagnostic and system views.
constexpr S32 s_as32Views[] = {20, 89, 100, 132, 150, 160};

// clang-format off
constexpr NVR_RANGE s_aRanges[] = {
    // start-up: model, first boot, demonstration, languages
    Repaired("SMDL", 471, 643, 575), // the family's model ids; another is this build's model
    Repaired("SQCD", 0, 1, 1), // stored once the first boot began: it is not begun again
    OnOff("SDEN"), OnOff("SSEN"), OnOff("SRDF"), OnOff("SSRD"), OnOff("SVST"),
    Choices("SLNG", 0, 26), OnOff("SLNS"),
    // keyboard task's restore, tone task, display task, menu task, view-key task
    OnOff("SDBV"), OnOff("SCDW"), OnOff("SCIW"),
    Clamped("STON", 1, 3), Choices("STMD", 0, 2),
    Choices("SBAK", 0, 10), OneOf("SPAL", s_as32Palettes),
    Choices("SUSR", 1, 2),
    Spans("SVEW", s_as32Views),
    // water temperature, speed and trip log, battery, accessories, screen snapshots, profiles
    OneOf("SUTE", s_as32TemperatureUnits), Float("SATM", 0, 50), Float("SATX", 0, 50),
    Float("SCAT", -10, 10), Float("SCAX", -10, 10), OnOff("SFTM"),
    Signed("SCAS", -20, 20), OneOf("SUSP", s_as32SpeedUnits), OneOf("SUDS", s_as32DistanceUnits),
    OnOff("SFSP"),
    Float("SLBV", 8.0, 13.5),
    OnOff("SVAC"),
    Choices("SCSC", 0, 2), OnOff("SVCR"),
    Choices("SUPC", 0, 2), Choices("SUPS", 0, 2),
    // NMEA task: sources, receiver, compass, output, position, AIS
    OneOf("SGPP", s_as32GpsSources), Clamped("SNAM", 0, 3), OnOff("SGPO"), OnOff("SCCG"),
    OnOff("SITP"), OnOff("SVGD"), Signed("SCHO", -30, 30), OnOff("SNHL"),
    OnOff("SNOE"), OnOff("SNTP"), OnOff("SGSC"),
    Signed("SLAT", -Y_LIMIT, Y_LIMIT), Signed("SLON", -X_LIMIT, X_LIMIT),
    OnOff("SAIS"), OnOff("SLBL"), Signed("STCL", 0, 3600),
    Float("SCPA", 0, 99.99), Choices("STCP", 0, 6039),
    // the remote's key assignments
    Choices("SK01", 0, 1), Choices("SK52", 0, 4), Choices("SK53", 0, 2), Choices("SK54", 0, 2),
    Choices("SK62", 0, 2), Choices("SK63", 0, 4), Choices("SK64", 0, 4),
    // navigation settings
    OneOf("SUHD", s_as32NorthReference), Choices("SCOR", 0, 2), OneOf("SNTI", s_as32TrackSeconds),
    Float("SNTD", 0, ANY), Float("SNCR", 0, ANY), OnOff("SNWP"), OnOff("SNWD"),
    Float("SNAO", 0, ANY), Float("SNAA", 0, ANY), Choices("SDTM", 0, 29), Choices("SCCP", 0, 3),
    OnOff("SPVO"), Float("SNGA", 0, 89), OnOff("SNCM"), OnOff("SNUP"), Float("SNOS", 0, ANY),
    OnOff("SVOS"), OnOff("SAZM"), OnOff("SARS"), OnOff("SDST"), Signed("SLTZ", -660, 840),
    Choices("SIDF", 0, 2), Choices("SITF", 3, 4), Choices("SIPF", 5, 7),
    Signed("SNBS", 8, 25), Signed("SNCS", 8, 25), Signed("SNCL", 8, 25), // 9 is the first on lake-chart cards
    Signed("SNLT", -Y_LIMIT, Y_LIMIT), Signed("SNLN", -X_LIMIT, X_LIMIT),
    Nibbles("SNS1", 3), Nibbles("SNS2", 3), Nibbles("SNS3", 3), Nibbles("SNS4", 3),
    Nibbles("SNS5", 3), Nibbles("SNS6", 3), Nibbles("SNS7", 3), Nibbles("SNS8", 3),
    Choices("SNRC", 0, 16), Choices("SNDC", 0, 15), Choices("SNDS", 0, 3),
    Choices("SNCC", 0, 15), Choices("SNCP", 0, 3), OnOff("SCTV"),
    Choices("SPOT", 0, 100), Choices("SPCO", 0, 2), OnOff("SP3E"), OnOff("SP23"), OnOff("SP3O"),
    OnOff("SPNI"), OnOff("SPRG"), OnOff("SPRB"),
    Choices("SWDI", 0, 82), OnOff("STOS"),
    Signed("SCOT", -Y_SPAN, Y_SPAN), Signed("SCON", -X_LIMIT, X_LIMIT),
    Clamped("SNWS", 0, 3), // a larger sort order is kept as 3
    Choices("SNDG", 0, 0xFFFF), Choices("SUID", 0, 0x7C0),
    // the navigation views: shown or not, split positions in percent
    OnOff("SV17"), OnOff("SVNA"), OnOff("SVHI"), OnOff("SVCH"), OnOff("SVCB"), OnOff("SVCC"),
    OnOff("SV20"), OnOff("SVCO"), OnOff("SV19"), OnOff("SVIC"), OnOff("SVI2"), OnOff("SVCN"),
    Signed("SZCH", 20, 80), Signed("SZCB", 20, 80), Signed("SZCC", 20, 80), Signed("SZCO", 20, 80),
    Signed("SZI2", 20, 80),
    // chart settings; depths in metres
    Choices("SCMB", 0, 2), OnOff("SCOE"), OnOff("SCLG"), OnOff("SCSS"), Choices("SCDL", 0, 4),
    Float("SCSD", 0, 60), OnOff("SCSN"),
    Float("SCHD", 0, 260), Float("SCOD", 0, 260), Float("SCRD", 0, 260),
    Float("SCHR", 0, 20), Float("SCOQ", 0, 20), Float("SCRQ", 0, 20),
    Float("SCHZ", 0, 10), Float("SCOZ", 0, 10), Float("SCRZ", 0, 10),
    OnOff("SCCL"), OnOff("SCOL"), OnOff("SCRL"),
    Choices("SCDC", 0, 10), Signed("SCOC", -1, 10), Signed("SCRC", -1, 10),
    Choices("SCSL", 0, 4), OnOff("SCTS"), OnOff("SCYS"),
    // data boxes: the slots name a choice item (B for every slot, Q for the navigation ones)
    Slot("SIS1", "B"), Slot("SIS2", "B"), Slot("SIS3", "B"), Slot("SIS4", "B"), Slot("SIS5", "B"),
    Slot("SC50", "BQ"), Slot("SC51", "BQ"), Slot("SC52", "BQ"), Slot("SC53", "BQ"), Slot("SC54", "BQ"),
    Choices("SDBO", 0, 2), Choices("SFMT", 1, 3), OneOf("SUDP", s_as32DepthUnits),
    // the countdown timer: at most 23:59:59
    Choices("STAW", 0, 86399),
};
// clang-format on

const NVR_RANGE* prvFind(FOURCHARID id)
{
    for (const NVR_RANGE& r : s_aRanges)
        if (r.id == id) return &r;
    return nullptr;
}

bool prvIdCharacter(U32 c)
{
    return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

bool prvInside(const NVR_RANGE& r, U32 raw)
{
    switch (r.eKind)
    {
    case R_U32:
        return raw >= (U32)r.dMin && raw <= (U32)r.dMax;
    case R_S32:
        return (S32)raw >= (S32)r.dMin && (S32)raw <= (S32)r.dMax;
    case R_FLOAT:
    {
        F32 f;
        memcpy(&f, &raw, sizeof f);
        return std::isfinite(f) && f >= r.dMin && f <= r.dMax;
    }
    case R_LIST:
        for (U32 i = 0; i < r.nList; ++i)
            if ((S32)raw == r.ps32List[i]) return true;
        return false;
    case R_SPANS:
        for (U32 i = 0; i < r.nList; ++i)
            if ((S32)raw >= r.ps32List[2 * i] && (S32)raw <= r.ps32List[2 * i + 1]) return true;
        return false;
    case R_NIBBLES:
        for (U32 shift = 0; shift < 32; shift += 4)
            if (((raw >> shift) & 0xFu) > (U32)r.dMax) return false;
        return true;
    case R_SLOT:
        return raw == 0 || (strchr(r.pcFirst, (int)(raw & 0xFF)) && (raw & 0xFF) != 0 &&
                            prvIdCharacter((raw >> 8) & 0xFF) && prvIdCharacter((raw >> 16) & 0xFF) &&
                            prvIdCharacter(raw >> 24));
    }
    return false;
}

U32 prvRepair(const NVR_RANGE& r, U32 raw)
{
    if (r.eRepair == REPAIR_FIXED) return r.u32Repair;
    return raw < (U32)r.dMin ? (U32)r.dMin : (U32)r.dMax; // REPAIR_CLAMP, unsigned ranges
}

void prvDescribe(const NVR_RANGE& r, U32 raw, char* pc, size_t n)
{
    F32 f;
    memcpy(&f, &raw, sizeof f);
    int at = 0;
    switch (r.eKind)
    {
    case R_U32:
        at = snprintf(pc, n, "%u, outside %u to %u", (unsigned)raw, (unsigned)r.dMin, (unsigned)r.dMax);
        break;
    case R_S32:
        at = snprintf(pc, n, "%d, outside %d to %d", (int)(S32)raw, (int)r.dMin, (int)r.dMax);
        break;
    case R_FLOAT:
        if (r.dMax == ANY)
            at = snprintf(pc, n, "%g, not a number from %g up", (double)f, r.dMin);
        else
            at = snprintf(pc, n, "%g, outside %g to %g", (double)f, r.dMin, r.dMax);
        break;
    case R_LIST:
        at = snprintf(pc, n, "%d, none of", (int)(S32)raw);
        for (U32 i = 0; i < r.nList && at > 0 && (size_t)at < n; ++i)
            at += snprintf(pc + at, n - (size_t)at, " %d", (int)r.ps32List[i]);
        break;
    case R_SPANS:
        at = snprintf(pc, n, "%d, outside", (int)(S32)raw);
        for (U32 i = 0; i < r.nList && at > 0 && (size_t)at < n; ++i)
            at += snprintf(pc + at, n - (size_t)at, "%s %d to %d", i ? "," : "", (int)r.ps32List[2 * i],
                           (int)r.ps32List[2 * i + 1]);
        break;
    case R_NIBBLES:
        at = snprintf(pc, n, "%08X, a field above %u", (unsigned)raw, (unsigned)r.dMax);
        break;
    case R_SLOT:
        at = snprintf(pc, n, "%08X, neither 0 nor an id beginning with", (unsigned)raw);
        for (const char* c = r.pcFirst; *c && at > 0 && (size_t)at < n; ++c)
            at += snprintf(pc + at, n - (size_t)at, "%s %c", c == r.pcFirst ? "" : " or", *c);
        break;
    }
    if (at < 0 || (size_t)at >= n) return;
    if (r.eRepair == REPAIR_NONE)
        snprintf(pc + at, n - (size_t)at, ": the default is taken");
    else
        snprintf(pc + at, n - (size_t)at, ": loaded as %u", (unsigned)prvRepair(r, raw));
}
} // namespace

NVR_LOAD H_NVRAM_eJudgeStoredValue(FOURCHARID id, U32 u32Value, U32* pu32Loaded, char* pcWhy, size_t size)
{
    if (pcWhy && size > 0) pcWhy[0] = 0;
    const NVR_RANGE* r = prvFind(id);
    if (!r || prvInside(*r, u32Value))
    {
        if (pu32Loaded) *pu32Loaded = u32Value;
        return NVR_LOAD_AS_STORED;
    }
    if (pcWhy && size > 0) prvDescribe(*r, u32Value, pcWhy, size);
    if (r->eRepair == REPAIR_NONE) return NVR_LOAD_REFUSED;
    if (pu32Loaded) *pu32Loaded = prvRepair(*r, u32Value);
    return NVR_LOAD_REPAIRED;
}

BOOLEAN H_NVRAM_bSignedSetting(FOURCHARID id)
{
    const NVR_RANGE* r = prvFind(id);
    return r && r->eKind == R_S32 ? TRUE : FALSE;
}

U32 H_NVRAM_u32RangedSettings(FOURCHARID* pIds, U32 u32Max)
{
    const U32 n = (U32)(sizeof s_aRanges / sizeof s_aRanges[0]);
    for (U32 i = 0; pIds && i < n && i < u32Max; ++i)
        pIds[i] = s_aRanges[i].id;
    return n;
}
