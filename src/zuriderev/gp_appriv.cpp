// The aerial-photo index's record reader (the chart reader's record scheme on an aerial-photo
// file), its mark and the box test of its spatial index.
#include "zuriderev/gp_apchart.h"
#include "zuriderev/zr_io.h"

namespace
{
constexpr U32 MARK_ADDRESS = 4;
constexpr U32 END_OF_CHAIN = 0xFFFFFFFFu;

// Region code of a corner against box B: 1 above, else 2 below; plus 4 east, else 8 west.
SINT prvRegion(SINT x, SINT y, SINT bx1, SINT by1, SINT bx2, SINT by2)
{
    SINT code = y > by2 ? 1 : y < by1 ? 2 : 0;
    code += x > bx2 ? 4 : x < bx1 ? 8 : 0;
    return code;
}
} // namespace

void ap_SetRecordContext(RECORDCONTEXT2* pRec, SINT iChartId, U32 ulAddress)
{
    SetRecordContext(pRec, iChartId, ulAddress);
}

void ap_SetRecordPointer(RECORDCONTEXT2* pRec, U32 ulAddress)
{
    SetRecordPointer(pRec, ulAddress);
}

void ap_SetRecordReadingType(RECORDCONTEXT2* pRec, SINT iReadingType)
{
    SetRecordReadingType(pRec, iReadingType);
}

void ap_MoveRecordPointer(RECORDCONTEXT2* pRec, S32 slCount)
{
    MoveRecordPointer(pRec, slCount);
}

void ap_NextRecord(RECORDCONTEXT2* pRec)
{
    NextRecord(pRec);
}

SINT ap_GetRecordTypeAndLength(RECORDCONTEXT2* pRec)
{
    return GetRecordTypeAndLength(pRec);
}

SINT ap_GetNextRecordTypeAndLength(RECORDCONTEXT2* pRec)
{
    return GetNextRecordTypeAndLength(pRec);
}

SINT ap_FindRecord(RECORDCONTEXT2* pRec, SINT t)
{
    const U32 size = zr_FileSize(pRec->sChartContext.ChartId);
    for (;;)
    {
        const U32 start = pRec->sChartContext.Address;
        const SINT type = ap_GetRecordTypeAndLength(pRec);
        if (type == t && !ap_IsRecordDeleted(pRec)) return t;
        U32 next = pRec->ulNextRecordAddress;
        if (type == 0)
        {
            next = ch2_ReadLong(&pRec->sChartContext);
            if (next == END_OF_CHAIN) return 0;
        }
        // Every step leads forward inside the file, so the search ends.
        if (next <= start || next >= size) return 0;
        ap_SetRecordPointer(pRec, next);
    }
}

BOOLEAN ap_IsEndOfRecord(const RECORDCONTEXT2* pRec)
{
    return IsEndOfRecord(pRec);
}

BOOLEAN ap_IsRecordDeleted(const RECORDCONTEXT2* pRec)
{
    return IsRecordDeleted(pRec);
}

ERRORCODE ap_ChartPresence(SINT iChartId)
{
    CHARTCONTEXT2 c = {iChartId, MARK_ADDRESS, 0};
    return ch2_ReadLong(&c) == AP_FILE_MARK ? AP_SUCCESS : AP_WARN_NOT_PRESENT;
}

SINT ap_CheckBoundingBoxesInMeters(SINT ax1, SINT ay1, SINT ax2, SINT ay2, SINT bx1, SINT by1, SINT bx2,
                                   SINT by2)
{
    SINT x1 = ax1, x2 = ax2;
    if (bx2 < bx1)
    {
        x1 = zr_Geodesy().nv_AllAround(x1);
        x2 = zr_Geodesy().nv_AllAround(x2);
        bx1 = zr_Geodesy().nv_AllAround(bx1);
        bx2 = zr_Geodesy().nv_AllAround(bx2);
    }
    const SINT c1 = prvRegion(x1, ay1, bx1, by1, bx2, by2), c2 = prvRegion(x2, ay2, bx1, by1, bx2, by2);
    if (c1 == 0 && c2 == 0) return 2;
    if ((c1 & c2) == 0) return 1;
    // Both corners beyond one side: apart, unless A itself crosses the meridian.
    return ax2 < ax1 ? 1 : 0;
}
