// Geometry of line and area features: the feature's list of coordinate block pointers
// (count of the record's length width, then 32-bit pointers: bits 0-29 address, 30 hidden,
// 31 starts a new part) and the blocks: first point as two 16-bit map units, then codes
//   00 end   88 x y (16-bit absolute)   89 dx dy (signed bytes)
//   8n b     dx = b, dy = nibble n       m8 b  dx = nibble m, dy = b
//   other    dx = high nibble, dy = low nibble (signed 4-bit)
// Points come out in view pixels of the chart view's scale s: divided by 2^s with the
// remainders carried (points that do not move are dropped), or multiplied at over-zoom.
#include "zuriderev/gp2chart.h"

namespace
{
constexpr SINT READ_FEATURES = 3;
constexpr SINT READ_COORDS = 4;
constexpr SINT MIN_SCALE = -14; // the deepest over-zoom of the environment limits
constexpr U32 NEW_PART = 0x80000000u;
constexpr U32 HIDDEN = 0x40000000u;
constexpr U32 ADDRESS_MASK = 0x3FFFFFFFu;

constexpr S8 prvQuot(int v, int s)
{
    return (S8)(v / (1 << s)); // truncates toward zero
}

constexpr S8 prvRem(int v, int s)
{
    return (S8)(v - (v / (1 << s)) * (1 << s));
}

constexpr int prvNibble(int n)
{
    return n >= 8 ? n - 16 : n;
}

struct ShortTable
{
    S8 v[CH2_MAX_SCALE + 1][256][4];
};
struct MediumTable
{
    S8 v[CH2_MAX_SCALE + 1][256][2];
};

constexpr ShortTable prvMakeShort()
{
    ShortTable t{};
    for (int s = 0; s <= CH2_MAX_SCALE; ++s)
        for (int b = 0; b < 256; ++b)
        {
            const int dx = prvNibble(b >> 4), dy = prvNibble(b & 15);
            t.v[s][b][0] = prvQuot(dx, s);
            t.v[s][b][1] = prvQuot(dy, s);
            t.v[s][b][2] = prvRem(dx, s);
            t.v[s][b][3] = prvRem(dy, s);
        }
    return t;
}

constexpr MediumTable prvMakeMedium()
{
    MediumTable t{};
    for (int s = 0; s <= CH2_MAX_SCALE; ++s)
        for (int b = 0; b < 256; ++b)
        {
            const int v = b >= 128 ? b - 256 : b;
            t.v[s][b][0] = prvQuot(v, s);
            t.v[s][b][1] = prvRem(v, s);
        }
    return t;
}

constexpr ShortTable s_sShort = prvMakeShort();
constexpr MediumTable s_sMedium = prvMakeMedium();

S32 prvAdd(S32 a, S32 b)
{
    return (S32)((U32)a + (U32)b); // wraps on absurd data instead of overflowing
}

void prvAppend(VECTORCONTEXT2* pVec, MAPDATA2* pData)
{
    pData->iBuf[pData->iCount++] = pVec->iAbsoluteX;
    pData->iBuf[pData->iCount++] = pVec->iAbsoluteY;
}

// An absolute point (16-bit map units) into the current point and remainders.
void prvAbsolute(const CHARTVIEW2& v, SINT x, SINT y, VECTORCONTEXT2* pVec)
{
    const S32 dx = x - (S32)v.ulViewOrigX, dy = y - (S32)v.ulViewOrigY;
    if (v.iScaling >= 0)
    {
        const S32 mask = (1 << v.iScaling) - 1;
        pVec->iAbsoluteX = dx >> v.iScaling;
        pVec->iAbsoluteY = dy >> v.iScaling;
        pVec->iRemdX = dx & mask;
        pVec->iRemdY = dy & mask;
    }
    else
    {
        pVec->iAbsoluteX = (S32)((S64)dx * ((S64)1 << -v.iScaling));
        pVec->iAbsoluteY = (S32)((S64)dy * ((S64)1 << -v.iScaling));
        pVec->iRemdX = pVec->iRemdY = 0;
    }
}

// One axis at zoom-out: carries the remainder into the quotient.
S32 prvCarry(S32 q, S32 r, S32* pRem, SINT s)
{
    *pRem += r;
    if (*pRem < 0)
    {
        *pRem += 1 << s;
        q -= 1;
    }
    else if (*pRem >= (1 << s))
    {
        *pRem -= 1 << s;
        q += 1;
    }
    return q;
}

// Decodes the block at the cursor into the buffer: true when the block ended, false when
// the buffer filled up (the cursor saved).
bool prvDecode(CHARTCONTEXT2* c, const CHARTVIEW2& v, VECTORCONTEXT2* pVec, MAPDATA2* pData)
{
    const SINT s = v.iScaling;
    const SINT ts = s >= 0 ? s : 0;
    for (;;)
    {
        const SINT code = ch2_ReadByte(c);
        if (code == 0x00)
        {
            pVec->iRemdX = pVec->iRemdY = 0;
            return true;
        }
        if (code == 0x88)
        {
            const SINT x = ch2_ReadWord(c), y = ch2_ReadWord(c);
            prvAbsolute(v, x, y, pVec);
            prvAppend(pVec, pData);
        }
        else
        {
            // q and r of each axis from the tables.
            S32 qx, qy, rx, ry;
            const S8* sh = s_sShort.v[ts][code];
            if (code == 0x89)
            {
                const S8* mx = s_sMedium.v[ts][ch2_ReadByte(c)];
                const S8* my = s_sMedium.v[ts][ch2_ReadByte(c)];
                qx = mx[0], rx = mx[1], qy = my[0], ry = my[1];
            }
            else if ((code >> 4) == 8)
            {
                const S8* mx = s_sMedium.v[ts][ch2_ReadByte(c)];
                qx = mx[0], rx = mx[1], qy = sh[1], ry = sh[3];
            }
            else if ((code & 15) == 8)
            {
                const S8* my = s_sMedium.v[ts][ch2_ReadByte(c)];
                qx = sh[0], rx = sh[2], qy = my[0], ry = my[1];
            }
            else
                qx = sh[0], qy = sh[1], rx = sh[2], ry = sh[3];
            if (s < 0)
            {
                pVec->iAbsoluteX = prvAdd(pVec->iAbsoluteX, (S32)((S64)qx * ((S64)1 << -s)));
                pVec->iAbsoluteY = prvAdd(pVec->iAbsoluteY, (S32)((S64)qy * ((S64)1 << -s)));
                prvAppend(pVec, pData);
            }
            else
            {
                qx = prvCarry(qx, rx, &pVec->iRemdX, s);
                qy = prvCarry(qy, ry, &pVec->iRemdY, s);
                if (qx == 0 && qy == 0) continue;
                pVec->iAbsoluteX = prvAdd(pVec->iAbsoluteX, qx);
                pVec->iAbsoluteY = prvAdd(pVec->iAbsoluteY, qy);
                prvAppend(pVec, pData);
            }
        }
        if (pData->iCount >= CH2_VECTOR_INTS)
        {
            pVec->uiCurrentMemoryLocation = c->Address;
            return false;
        }
    }
}

ERRORCODE prvGetVector(MAPCONTEXT2* pMap, LAYERCONTEXT2* pLayer, FEATURECONTEXT2* pFeat, VECTORCONTEXT2* pVec,
                       MAPDATA2* pData, bool bSecondList)
{
    CHARTCONTEXT2 c = {pMap->sMapHeader.iChartDeviceId, 0, READ_FEATURES};
    const CHARTVIEW2& v = pMap->sChartView;
    pData->iCount = 0;
    PROCESSSTATE2& state = pLayer->usCurrentState;
    if (state == LAYERSTATE_RETRIVED_FEATURE2)
    {
        // A scale beyond the decoding tables shows nothing of the geometry.
        if (v.iScaling > CH2_MAX_SCALE || v.iScaling < MIN_SCALE)
        {
            state = LAYERSTATE_ENDOF_RECORD2;
            return CH2_SUCCESS;
        }
        c.Address = pFeat->ulVectorOrRelationDataAddress;
        if (bSecondList) c.Address += 4 * ch2_ReadCount(&c, pFeat->ucLengthWidth);
        pVec->ulNumberOfPointerInTheCOORDS = ch2_ReadCount(&c, pFeat->ucLengthWidth);
        pVec->ulAddressOfNextCOORDS = c.Address;
        pVec->ulCOORDSPointerCounter = 0;
        pVec->iRemdX = pVec->iRemdY = 0;
        if (pVec->ulNumberOfPointerInTheCOORDS == 0)
        {
            state = LAYERSTATE_ENDOF_RECORD2;
            return CH2_SUCCESS;
        }
    }
    if (state == LAYERSTATE_RETRIVED_FEATURE2 || state == LAYERSTATE_BUFFER_RETURNED2)
    {
        c.Address = pVec->ulAddressOfNextCOORDS;
        const U32 ptr = ch2_ReadLong(&c);
        pVec->bIsHiddenLine = (ptr & HIDDEN) != 0;
        pVec->ulAddressOfNextCOORDS = c.Address;
        pVec->ulCurrentAddressOfSpatialData = ptr & ADDRESS_MASK;
        c.Address = ptr & ADDRESS_MASK;
        c.ReadingType = READ_COORDS;
        const SINT x = ch2_ReadWord(&c), y = ch2_ReadWord(&c);
        prvAbsolute(v, x, y, pVec);
    }
    else if (state == LAYERSTATE_BUFFER_FULL2)
    {
        c.Address = pVec->uiCurrentMemoryLocation;
        c.ReadingType = READ_COORDS;
    }
    else
        return CH2_SUCCESS;
    prvAppend(pVec, pData);
    if (!prvDecode(&c, v, pVec, pData))
    {
        state = LAYERSTATE_BUFFER_FULL2;
        return CH2_WARN_BUFFER_FULL;
    }
    pVec->ulCOORDSPointerCounter += 1;
    if (pVec->ulCOORDSPointerCounter >= pVec->ulNumberOfPointerInTheCOORDS)
    {
        state = LAYERSTATE_ENDOF_RECORD2;
        return CH2_SUCCESS;
    }
    state = LAYERSTATE_BUFFER_RETURNED2;
    CHARTCONTEXT2 peek = {c.ChartId, pVec->ulAddressOfNextCOORDS, READ_FEATURES};
    return (ch2_ReadLong(&peek) & NEW_PART) ? CH2_SUCCESS : CH2_WARN_PART_CONTINUES;
}
} // namespace

const S8 (&glShortTab)[CH2_MAX_SCALE + 1][256][4] = s_sShort.v;
const S8 (&glMediumTab)[CH2_MAX_SCALE + 1][256][2] = s_sMedium.v;

ERRORCODE ch2_GetVector(MAPCONTEXT2* pMap, LAYERCONTEXT2* pLayer, FEATURECONTEXT2* pFeat,
                        VECTORCONTEXT2* pVec, MAPDATA2* pData)
{
    return prvGetVector(pMap, pLayer, pFeat, pVec, pData, false);
}

ERRORCODE ch2_GetVectorForBridge(MAPCONTEXT2* pMap, LAYERCONTEXT2* pLayer, FEATURECONTEXT2* pFeat,
                                 VECTORCONTEXT2* pVec, MAPDATA2* pData)
{
    return prvGetVector(pMap, pLayer, pFeat, pVec, pData, true);
}

U32 ch2_ReadNumberOfLineSegments(RECORDCONTEXT2* pRec)
{
    SetRecordReadingType(pRec, READ_FEATURES);
    return ch2_ReadCount(&pRec->sChartContext, pRec->ucNoOfBytesForLengthsWithinRecord);
}
