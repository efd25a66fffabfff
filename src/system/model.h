// The model table: the stored model id SMDL selects a feature word. Every query re-reads
// SMDL (575 when it cannot be fetched), so a model change counts from the next call.
#pragma once
#include "lsvc/l_types.h"

enum MODEL_TYPE : U32
{
    MODEL_TAVIX7_GPS_OEM = 574, // this build's pair; only 575 has a table row
    MODEL_TAVIX7_GPS = 575,
};
constexpr MODEL_TYPE MODEL_DEFAULT = MODEL_TAVIX7_GPS;

BOOLEAN MODEL_bInternationalModel1(void); // bit 0 and SIMT = 1 (SIMT absent counts as 1)
BOOLEAN MODEL_bInternationalModel2(void); // bit 1, or bit 0 and SIMT = 2
BOOLEAN MODEL_bInternationalModel3(void); // bit 2
BOOLEAN MODEL_bInternationalModel4(void); // bit 3
BOOLEAN MODEL_bDomesticModel(void);       // none of bits 0..3 (also for an unknown id)
BOOLEAN MODEL_bDisplay160x240(void);
BOOLEAN MODEL_bDisplay240x240(void);
BOOLEAN MODEL_bDisplay240x320(void);
BOOLEAN MODEL_bIsColor(void);
BOOLEAN MODEL_bSupportsCartography(void);
BOOLEAN MODEL_bFishFinderSeries(void);
BOOLEAN MODEL_bIsPlumbview(void);
BOOLEAN MODEL_bIceModel(void);

// TRUE for this build's own ids, 574 and 575; no other effect.
BOOLEAN MODEL_bRegisterModel(MODEL_TYPE Model);
// The row's name; five spaces for 0 or an id not in the table.
const char* MODEL_pcFetchModelText(MODEL_TYPE Model);
// The id of the first row named exactly modelString; -1 for none or null.
S32 MODEL_s32FindModel(const char* modelString);
