#include "info/t_info.h"
#include "system/h_database.h"

namespace
{
constexpr U32 DATA_BOX_COLUMN_WIDTH = 160;

bool prvValidU32(FOURCHARID id, U32* pValue)
{
    BOOLEAN bValid = FALSE;
    return H_DATABASE_bFetchU32(id, pValue, &bValid, nullptr) && bValid;
}

// A data-box slot shows something when it names (as a store id) an item the store has.
bool prvSlotInUse(FOURCHARID slot)
{
    U32 id = 0;
    if (!prvValidU32(slot, &id) || id == 0) return false;
    return H_DATABASE_bFetch(id, nullptr, nullptr, nullptr) != FALSE;
}
} // namespace

U32 T_INFO_u32XOrigin(void)
{
    U32 view = 0, option = 0;
    const bool bViewKnown = prvValidU32(FCID("CVEW"), &view);
    const S32 s32View = (S32)view;
    if (bViewKnown && (s32View <= 6 || (s32View >= 155 && s32View <= 159))) return 0;
    const bool bDiagnostic = bViewKnown && s32View >= 151 && s32View <= 153;
    if (!bDiagnostic && !(prvValidU32(FCID("SDBO"), &option) && option == DATA_BOXES_ON)) return 0;
    U32 inip = 0;
    const bool bSelfTest = prvValidU32(FCID("INIP"), &inip) && inip != 0;
    static const FOURCHARID s_aSelfTest[5] = {FCID("SC50"), FCID("SC51"), FCID("SC52"), FCID("SC53"),
                                              FCID("SC54")};
    static const FOURCHARID s_aUser[5] = {FCID("SIS1"), FCID("SIS2"), FCID("SIS3"), FCID("SIS4"),
                                          FCID("SIS5")};
    for (FOURCHARID slot : bSelfTest ? s_aSelfTest : s_aUser)
        if (prvSlotInUse(slot)) return DATA_BOX_COLUMN_WIDTH;
    return 0;
}

BOOLEAN T_INFO_bFCIDNonZero(FOURCHARID fcid)
{
    U32 v = 0;
    return prvValidU32(fcid, &v) && v != 0 ? TRUE : FALSE;
}

U8 T_INFO_u8ConvertAlphaVector(U32 u32AlphaVector)
{
    return (U8)(u32AlphaVector & 0xFF);
}
