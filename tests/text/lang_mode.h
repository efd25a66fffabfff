// Test helper: selects a language through the store and brings the wide-string flag along.
#pragma once
#include "graphics/u_wstring.h"
#include "system/datadict.h"
#include "system/h_database.h"

inline void SetLanguage(U32 u32Lang)
{
    (void)H_DATABASE_bUpdateValueU32(FCID("SLNG"), u32Lang, P_HIGHEST);
    U_WSTRING_vUpdateCurrentLanguage();
}

// Wide-text mode (Japanese) for the life of the object, English after it.
struct WideMode
{
    WideMode() { SetLanguage(22); }
    ~WideMode() { SetLanguage(0); }
};
