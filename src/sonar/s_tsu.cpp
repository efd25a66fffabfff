// A stored column of sonar samples, on the caller's thread; built but nothing in this build
// calls it.
#include "sonar/s_tsu.h"
#include "lsvc/dd_util.h"
#include <cstring>

void S_TSU_vResetColumn(TSU_STORE_COLUMN* pTsuColumn)
{
    pTsuColumn->u8SampleFactor = 1;
    pTsuColumn->u32SamplesInStore = 0;
    pTsuColumn->fDepthMetres = 0.0f;
    pTsuColumn->bNoiseTooHighForBlend = FALSE;
    pTsuColumn->Location.bPositionValid = FALSE;
    pTsuColumn->u32TimeStamp = 0;
    // The buffer and its length are kept, so both must be set before the first reset.
    if (pTsuColumn->au8Data != nullptr) std::memset(pTsuColumn->au8Data, 0, pTsuColumn->u32TSUDataLength);
}

BOOLEAN S_TSU_vCopyTsuColumn(TSU_STORE_COLUMN* DestColumn, TSU_STORE_COLUMN* SrcColumn)
{
    if (DestColumn->au8Data == nullptr || SrcColumn->au8Data == nullptr ||
        DestColumn->u32TSUDataLength < SrcColumn->u32TSUDataLength)
        return FALSE;
    // The structure copy overwrites the data pointer; saving it and putting it back keeps the two
    // columns from sharing one buffer. The destination also takes over the source's data length,
    // which limits what later copies it accepts.
    U8* own = DestColumn->au8Data;
    DD_UTIL_Memcpy(DestColumn, SrcColumn, (int)sizeof(TSU_STORE_COLUMN));
    DestColumn->au8Data = own;
    DD_UTIL_Memcpy(own, SrcColumn->au8Data, (int)SrcColumn->u32TSUDataLength);
    return TRUE;
}
