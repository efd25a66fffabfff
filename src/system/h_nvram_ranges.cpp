// The stated ranges of the settings that have one: the menu choices, slider limits and levels
// their owners offer. A value read from the settings files outside its range is damage.
#include "system/h_nvram.h"
#include <cmath>
#include <cstdio>
#include <cstring>

namespace
{
enum RANGE_KIND : U8
{
    R_U32,   // unsigned min..max
    R_S32,   // signed min..max
    R_FLOAT, // a finite float min..max
    R_LIST   // one of the listed signed values
};
struct NVR_RANGE
{
    FOURCHARID id;
    RANGE_KIND eKind;
    double dMin, dMax;
    const S32* ps32List; // R_LIST: dMax values
};

constexpr S32 s_as32TrackSeconds[] = {1, 5, 10, 15, 30, 60};
constexpr S32 s_as32NorthReference[] = {U_DEG_TRUE, U_DEG_MAGNETIC};
// Distances and speeds are offered in several units; only their lower ends agree.
constexpr double ANY = HUGE_VAL;

// Settings of two choices, 0 and 1 (off and on for most).
constexpr FOURCHARID s_aOnOff[] = {
    FCID("SNWP"), FCID("SNWD"), FCID("SNCM"), FCID("SNUP"), FCID("SAZM"), FCID("SARS"), FCID("SDST"),
    FCID("SPVO"), FCID("SVOS"), FCID("SP3E"), FCID("SP3O"), FCID("SNOE"), FCID("SNGE"), FCID("SNNE"),
    FCID("SLBL"), FCID("SAIS"), FCID("SNHL"), FCID("SGSC"), FCID("SNTP"), FCID("SGPO"), FCID("SCLG"),
    FCID("SCSS"), FCID("SCOE"), FCID("SCSN"), FCID("SDBV"), FCID("SLNS"),
};
constexpr NVR_RANGE ON_OFF = {0, R_U32, 0, 1, nullptr};

// clang-format off
constexpr NVR_RANGE s_aRanges[] = {
    // choices and levels
    {FCID("SBAK"), R_U32, 0, 10, nullptr},
    {FCID("STMD"), R_U32, 0, 2, nullptr},
    {FCID("SCOR"), R_U32, 0, 2, nullptr},
    {FCID("SCCP"), R_U32, 0, 3, nullptr},
    {FCID("SIDF"), R_U32, 0, 2, nullptr},
    {FCID("SITF"), R_U32, 3, 4, nullptr},
    {FCID("SIPF"), R_U32, 5, 7, nullptr},
    {FCID("SCMB"), R_U32, 0, 2, nullptr},
    {FCID("SCDL"), R_U32, 0, 4, nullptr},
    {FCID("SDBO"), R_U32, 0, 2, nullptr},
    {FCID("SPCO"), R_U32, 0, 2, nullptr},
    {FCID("SPOT"), R_U32, 0, 100, nullptr},
    {FCID("SNRC"), R_U32, 0, 16, nullptr},
    {FCID("SUPC"), R_U32, 0, 2, nullptr}, {FCID("SUPS"), R_U32, 0, 2, nullptr},
    {FCID("SUHD"), R_LIST, 0, 2, s_as32NorthReference},
    {FCID("SNTI"), R_LIST, 0, 6, s_as32TrackSeconds},
    {FCID("SLTZ"), R_S32, -660, 840, nullptr},
    {FCID("SCRC"), R_S32, -1, 10, nullptr},
    // chart scale indices (9 is the first on lake-chart cards)
    {FCID("SNCS"), R_S32, 8, 25, nullptr}, {FCID("SNCL"), R_S32, 8, 25, nullptr},
    {FCID("SNBS"), R_S32, 8, 25, nullptr},
    // floats, internal units
    {FCID("SNGA"), R_FLOAT, 0, 89, nullptr},
    {FCID("SNTD"), R_FLOAT, 0, ANY, nullptr}, {FCID("SNCR"), R_FLOAT, 0, ANY, nullptr},
    {FCID("SNAO"), R_FLOAT, 0, ANY, nullptr}, {FCID("SNAA"), R_FLOAT, 0, ANY, nullptr},
    {FCID("SNOS"), R_FLOAT, 0, ANY, nullptr},
};
// clang-format on

const NVR_RANGE* prvFind(FOURCHARID id)
{
    for (FOURCHARID o : s_aOnOff)
        if (o == id) return &ON_OFF;
    for (const NVR_RANGE& r : s_aRanges)
        if (r.id == id) return &r;
    return nullptr;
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
        for (U32 i = 0; i < (U32)r.dMax; ++i)
            if ((S32)raw == r.ps32List[i]) return true;
        return false;
    }
    return false;
}

void prvDescribe(const NVR_RANGE& r, U32 raw, char* pc, size_t n)
{
    F32 f;
    memcpy(&f, &raw, sizeof f);
    switch (r.eKind)
    {
    case R_U32:
        snprintf(pc, n, "%u, outside %u to %u", (unsigned)raw, (unsigned)r.dMin, (unsigned)r.dMax);
        break;
    case R_S32:
        snprintf(pc, n, "%d, outside %d to %d", (int)(S32)raw, (int)r.dMin, (int)r.dMax);
        break;
    case R_FLOAT:
        if (r.dMax == ANY)
            snprintf(pc, n, "%g, not a number from %g up", (double)f, r.dMin);
        else
            snprintf(pc, n, "%g, outside %g to %g", (double)f, r.dMin, r.dMax);
        break;
    case R_LIST:
    {
        int at = snprintf(pc, n, "%d, none of", (int)(S32)raw);
        for (U32 i = 0; i < (U32)r.dMax && at > 0 && (size_t)at < n; ++i)
            at += snprintf(pc + at, n - (size_t)at, " %d", (int)r.ps32List[i]);
        break;
    }
    }
}
} // namespace

BOOLEAN H_NVRAM_bInStatedRange(FOURCHARID id, U32 u32Value, char* pcWhy, size_t size)
{
    const NVR_RANGE* r = prvFind(id);
    if (!r || prvInside(*r, u32Value)) return TRUE;
    if (pcWhy && size > 0) prvDescribe(*r, u32Value, pcWhy, size);
    return FALSE;
}
