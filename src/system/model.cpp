// The model table and its queries on the stored model id; any thread, asked by the menus,
// charts, navigation, start-up and device tasks.
#include "system/model.h"
#include "system/h_database.h"
#include <cstring>

namespace
{
// Ties a model id to its feature bits and its display name; the queries below all work from these
// rows.
struct MODEL_ROW
{
    MODEL_TYPE eModel;
    U64 support_flags;
    const char* sModelText;
};

// The 64-bit base type is needed because F_ICE is bit 32.
enum : U64
{
    F_INTERNATIONAL1 = 1ull << 0,
    F_INTERNATIONAL2 = 1ull << 1,
    F_INTERNATIONAL3 = 1ull << 2,
    F_INTERNATIONAL4 = 1ull << 3,
    F_DISPLAY160X240 = 1ull << 8,
    F_DISPLAY240X240 = 1ull << 9,
    F_DISPLAY240X320 = 1ull << 10,
    F_COLOR = 1ull << 19,
    F_CARTOGRAPHY = 1ull << 22,
    F_FISHFINDER = 1ull << 24,
    F_PLUMBVIEW = 1ull << 25,
    F_ICE = 1ull << 32,
};

// Only this build's own model is carried; the family's other models are not part of it.
constexpr MODEL_ROW s_modelFeatures[] = {
    {MODEL_TAVIX7_GPS, F_INTERNATIONAL1 | F_COLOR | (1ull << 21) | (1ull << 28), "TAVIX 7 GPS"},
};
} // namespace

// Null for an id without a row, such as 574. prvFlags then gives 0, so the feature queries answer
// FALSE and MODEL_bDomesticModel answers TRUE.
static const MODEL_ROW* prvRow(U32 id)
{
    for (const MODEL_ROW& r : s_modelFeatures)
        if ((U32)r.eModel == id) return &r;
    return nullptr;
}

static U64 prvFlags(void)
{
    U32 id = MODEL_DEFAULT;
    // Set again on failure, so the default holds whatever the failed fetch left in id.
    if (!H_DATABASE_bFetchU32(FCID("SMDL"), &id, nullptr, nullptr)) id = MODEL_DEFAULT;
    const MODEL_ROW* r = prvRow(id);
    return r ? r->support_flags : 0;
}

static BOOLEAN prvHas(U64 bits)
{
    // One matching bit is enough; MODEL_bDomesticModel relies on this when it passes four bits at
    // once.
    return (prvFlags() & bits) ? TRUE : FALSE;
}

// Splits the models with bit 0 into kinds: 1 makes the first, 2 the second. With another value,
// such as 3, bit 0 counts for neither, yet the model is still not domestic.
static U32 prvSimt(void)
{
    U32 v = 1;
    if (!H_DATABASE_bFetchU32(FCID("SIMT"), &v, nullptr, nullptr)) v = 1;
    return v;
}

BOOLEAN MODEL_bInternationalModel1(void)
{
    return (prvHas(F_INTERNATIONAL1) && prvSimt() == 1) ? TRUE : FALSE;
}
BOOLEAN MODEL_bInternationalModel2(void)
{
    // The flags are read once, so both tests judge the same stored model id.
    U64 f = prvFlags();
    return ((f & F_INTERNATIONAL2) || ((f & F_INTERNATIONAL1) && prvSimt() == 2)) ? TRUE : FALSE;
}
BOOLEAN MODEL_bInternationalModel3(void)
{
    return prvHas(F_INTERNATIONAL3);
}
BOOLEAN MODEL_bInternationalModel4(void)
{
    return prvHas(F_INTERNATIONAL4);
}
BOOLEAN MODEL_bDomesticModel(void)
{
    return prvHas(F_INTERNATIONAL1 | F_INTERNATIONAL2 | F_INTERNATIONAL3 | F_INTERNATIONAL4) ? FALSE : TRUE;
}
BOOLEAN MODEL_bDisplay160x240(void)
{
    return prvHas(F_DISPLAY160X240);
}
BOOLEAN MODEL_bDisplay240x240(void)
{
    return prvHas(F_DISPLAY240X240);
}
BOOLEAN MODEL_bDisplay240x320(void)
{
    return prvHas(F_DISPLAY240X320);
}
BOOLEAN MODEL_bIsColor(void)
{
    return prvHas(F_COLOR);
}
BOOLEAN MODEL_bSupportsCartography(void)
{
    return prvHas(F_CARTOGRAPHY);
}
BOOLEAN MODEL_bFishFinderSeries(void)
{
    return prvHas(F_FISHFINDER);
}
BOOLEAN MODEL_bIsPlumbview(void)
{
    return prvHas(F_PLUMBVIEW);
}
BOOLEAN MODEL_bIceModel(void)
{
    return prvHas(F_ICE);
}

BOOLEAN MODEL_bRegisterModel(MODEL_TYPE Model)
{
    // Does not consult the table: 574 is accepted although prvRow finds no row for it.
    return (Model == MODEL_TAVIX7_GPS_OEM || Model == MODEL_TAVIX7_GPS) ? TRUE : FALSE;
}

const char* MODEL_pcFetchModelText(MODEL_TYPE Model)
{
    const MODEL_ROW* r = Model ? prvRow(Model) : nullptr;
    // Both results are string literals: valid for the whole run and not to be freed.
    return r ? r->sModelText : "     ";
}

S32 MODEL_s32FindModel(const char* modelString)
{
    // Null must be caught before strcmp. The match is exact, case and spaces included: "TAVIX 7
    // GPS" gives 575, "Tavix 7 GPS" gives -1.
    if (!modelString) return -1;
    for (const MODEL_ROW& r : s_modelFeatures)
        if (strcmp(r.sModelText, modelString) == 0) return (S32)r.eModel;
    return -1;
}
