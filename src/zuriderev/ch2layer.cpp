// Layers and features of a map.
//
// Layer record (type 18) body: code (1), description (2), first feature (4), spatial data
// or annotation category (4), lower and upper limit in tenths (4 each), then triples of
// object class (1), attribute mask 1 (4), mask 2 (4). Header bits 8-10: unit 0 m, 1 ft,
// 2 fathoms. Spatial boxes (type 19) hold x1, y1, x2, y2 and the address behind their
// contents; in feature lists header bits 8-9 = 0 mean 16-bit map units, else 32-bit metres.
// Feature records: see ch2_GetFeature.
#include "zuriderev/zr_io.h"
#include "zuriderev/gp2chart.h"
#include <cstdint>
#include <cstring>

namespace
{
// Ends both walks: ch2_GetLayer and ch2_GetFeature return their end warnings when they meet a
// record of this type.
constexpr SINT TYPE_END = 0;
constexpr SINT TYPE_LAYER = 18;
constexpr SINT TYPE_BOX = 19;
// The layer and feature walks share the record context of the map, so each sets its own reading
// type again before it reads a record header.
constexpr SINT READ_LAYERS = 2;
constexpr SINT READ_FEATURES = 3;
constexpr U8 DEPTH_AREA = 38;

// A depth converted from feet or fathoms past the 32-bit range (a damaged record) is held at
// the range's end instead of overflowing.
S32 prvDepthS32(double d)
{
    // The range is tested before the cast because casting a double that does not fit into 32 bits
    // is undefined in C++. The cast itself drops the fraction: 30.48 becomes 30.
    if (d <= -2147483648.0) return INT32_MIN;
    if (d >= 2147483647.0) return INT32_MAX;
    return (S32)d;
}
// Marks an empty slot of the depth list. ch2_CountLayers turns a lower limit above 0x7FFFFFFD into
// 0, so a limit stored without unit conversion cannot be mistaken for it.
constexpr S32 NO_DEPTH = 0x7FFFFFFE;

CHARTCONTEXT2* prvCursor(MAPCONTEXT2* pMap)
{
    return &pMap->sRecordContext.sChartContext;
}

// One more record in a walk; a walk longer than the file has records is a loop.
void prvStep(U32* pSteps, SINT iChartId)
{
    // A count equal to the limit still passes; the next step fails. The counter belongs to the
    // caller: the layer walk keeps it in the map, the feature walk in the layer, and
    // ch2_CountLayers in a local variable.
    if (++*pSteps > ch2_u32WalkLimit(iChartId)) zr_FailRead();
}

bool prvUnitLayer(U8 code)
{
    // The two low bits are masked off, so all four codes of a group match: 38 gives 36 and
    // therefore counts as a layer with a unit.
    const U8 id = code & 0xFC;
    return id == 36 || id == 112 || id == 140 || id == 180;
}

// Map units to view pixels of the chart view.
S32 prvToView(S64 units, U32 origin, SINT scaling)
{
    // The difference is taken in 64 bits because units may lie below the unsigned origin. With
    // units 1000 and origin 200, scaling 3 gives 800 >> 3 = 100 and scaling -1 gives 800 * 2 =
    // 1600. The second case multiplies because the difference can be negative.
    const S64 d = units - (S64)origin;
    return (S32)(scaling >= 0 ? d >> scaling : d * ((S64)1 << -scaling));
}

void prvReadZoom(CHARTCONTEXT2* pChart, FEATURECONTEXT2* pFeat)
{
    // One byte holds both levels, the minimum in the high four bits and the maximum in the low
    // four: 0x2A means levels 2 to 10.
    const SINT z = ch2_ReadByte(pChart);
    pFeat->sFeatureRecordInfo.cMinZoomLevel = (S8)(z >> 4);
    pFeat->sFeatureRecordInfo.cMaxZoomLevel = (S8)(z & 15);
}

// Attribute length and data: noted and passed over.
void prvReadAttributes(CHARTCONTEXT2* pChart, FEATURECONTEXT2* pFeat)
{
    const U32 len = ch2_ReadCount(pChart, pFeat->ucLengthWidth);
    // Only the noted length is capped at 65535. The cursor still moves by the full length below,
    // otherwise the geometry behind the attributes would be read from the wrong place.
    pFeat->usLengthOfAttributeData = (U16)(len > 0xFFFF ? 0xFFFF : len);
    pFeat->ulAddressOfStartOfAttributes = pChart->Address;
    pFeat->ulAddressOfNextAttribute = pChart->Address;
    pFeat->slCurrentAttributePosition = -1;
    pChart->Address += len;
}

// Box of a line or area record: four 16-bit map units, stored as view pixels.
void prvReadPixelBox(MAPCONTEXT2* pMap, FEATURECONTEXT2* pFeat)
{
    CHARTCONTEXT2* c = prvCursor(pMap);
    const CHARTVIEW2& v = pMap->sChartView;
    // Separate declarators are evaluated from left to right, which keeps the reads in file order.
    // As arguments of one call they could run in any order.
    const S64 x1 = ch2_ReadWord(c), y1 = ch2_ReadWord(c), x2 = ch2_ReadWord(c), y2 = ch2_ReadWord(c);
    pFeat->iLowerLeftLonInPixels = prvToView(x1, v.ulViewOrigX, v.iScaling);
    pFeat->iLowerLeftLatInPixels = prvToView(y1, v.ulViewOrigY, v.iScaling);
    pFeat->iUpperRightLonInPixels = prvToView(x2, v.ulViewOrigX, v.iScaling);
    pFeat->iUpperRightLatInPixels = prvToView(y2, v.ulViewOrigY, v.iScaling);
}

// Without the view flag the answer is 2, the same as for a box wholly inside, so callers need no
// separate case for an unfiltered walk.
SINT prvBoxFilter(const MAPCONTEXT2* pMap, const FEATURECONTEXT2* pFeat, SINT flags)
{
    return (flags & CH2_FILTER_VIEW) ? ch2_CheckBoundBoxInPixels(pMap, pFeat) : 2;
}

SINT prvZoomFilter(const MAPCONTEXT2* pMap, const FEATURECONTEXT2* pFeat, SINT flags)
{
    return (flags & CH2_FILTER_ZOOM) ? ch2_WithinZoomRange(pMap, pFeat) : 2;
}

// Even without the view flag the point must be converted, because ch2_PointWithoutFilter is what
// fills in the view coordinates.
SINT prvPointFilter(MAPCONTEXT2* pMap, FEATURECONTEXT2* pFeat, SINT flags)
{
    return (flags & CH2_FILTER_VIEW) ? ch2_PointWithinView(pMap, pFeat) : ch2_PointWithoutFilter(pMap, pFeat);
}

// Behind the geometry of a line or area element: the pointer count and pointers, and for
// areas the second list.
U32 prvSkipGeometry(CHARTCONTEXT2* pChart, const FEATURECONTEXT2* pFeat, bool bArea)
{
    // Reading the count moves the cursor past the count itself, then 4 bytes are added for each
    // pointer. With one-byte counts, an area with 3 pointers and 2 entries in the second list
    // takes 1 + 12 + 1 + 8 = 22 bytes.
    pChart->Address += 4 * ch2_ReadCount(pChart, pFeat->ucLengthWidth);
    if (bArea) pChart->Address += 4 * ch2_ReadCount(pChart, pFeat->ucLengthWidth);
    return pChart->Address;
}

bool prvIsArea(U16 type)
{
    return type >= 24 && type <= 26;
}

void prvDeliver(const LAYERCONTEXT2* pLayer, FEATURECONTEXT2* pFeat)
{
    // The mask is looked up by object class, so ucS57Type must be set before this runs. A class
    // that the layer record does not list gets the zeroed mask left by ch2_GetLayer.
    pFeat->sAttributesPresentMask =
        pLayer->sLayerInformation.sAttributesPresentMask[pFeat->sFeatureRecordInfo.ucS57Type];
    pFeat->ucUnitOfMeasure = pLayer->ucUnitOfMeasure;
}

// Next element of a multi-element record at the cursor; false when the record has none
// left (or its bytes run past the record).
bool prvNextElement(MAPCONTEXT2* pMap, LAYERCONTEXT2* pLayer, FEATURECONTEXT2* pFeat, SINT flags)
{
    // The caller has set the cursor to ulAddressOfNextFeature, and ch2_GetFeature has already read
    // the record's header, box and shared fields into pFeat. Each complete element moves
    // ulAddressOfNextFeature behind itself, whether it is delivered or filtered out, so the next
    // call resumes there.
    CHARTCONTEXT2* c = prvCursor(pMap);
    const U16 type = pFeat->usRecordTypeOfFeature;
    FEATUREINFO2& info = pFeat->sFeatureRecordInfo;
    while (c->Address < pFeat->ulEndOfRecord)
    {
        const U32 start = c->Address;
        prvStep(&pLayer->ulFeatureSteps, c->ChartId);
        if (type == 25 || type == 33 || type == 26 || type == 34)
        {
            // Types 25 and 33 carry a zoom byte in each element. Types 26 and 34 have one for the
            // whole record, which ch2_GetFeature has already tested, so their elements are
            // accepted without a zoom test below.
            if (type == 25 || type == 33) prvReadZoom(c, pFeat);
            prvReadAttributes(c, pFeat);
            pFeat->ulVectorOrRelationDataAddress = c->Address;
            const U32 end = prvSkipGeometry(c, pFeat, prvIsArea(type));
            // An end at or before the start means that the 32-bit address wrapped or did not move.
            // On false the caller drops the rest of the record and goes on at ulEndOfRecord.
            if (end <= start || end > pFeat->ulEndOfRecord) return false;
            pLayer->ulAddressOfNextFeature = end;
            if (type == 26 || type == 34 || prvZoomFilter(pMap, pFeat, flags) == 2) return true;
            continue;
        }
        // Points: 41 class and attributes, 42 attributes, 45 value; then dx, dy.
        if (type == 41) info.ucS57Type = (U8)ch2_ReadByte(c);
        if (type == 41 || type == 42)
        {
            prvReadAttributes(c, pFeat);
            pFeat->ulVectorOrRelationDataAddress = c->Address;
        }
        if (type == 45) info.fValue = ch2_DecodeValueWord((U16)ch2_ReadWord(c));
        // The offsets count from the lower left corner of the record's box: a corner x of 700000
        // and a dx of 250 give 700250.
        const S32 dx = ch2_ReadWord(c), dy = ch2_ReadWord(c);
        if (c->Address <= start || c->Address > pFeat->ulEndOfRecord) return false;
        pLayer->ulAddressOfNextFeature = c->Address;
        // A corner near the end of the range (a damaged file) wraps like the box's far corner.
        info.lLongitudeCoordinates = (S32)((U32)pFeat->slLowerLeftLonInMercatorMeters + (U32)dx);
        info.lLatitudeCoordinates = (S32)((U32)pFeat->slLowerLeftLatInMercatorMeters + (U32)dy);
        // The flag is off when the whole box lies in the view or no view filter was asked for, so
        // the points need only conversion and no test of their own.
        if (!pFeat->bCheckWithinView)
        {
            ch2_PointWithoutFilter(pMap, pFeat);
            return true;
        }
        if (ch2_PointWithinView(pMap, pFeat) == 2) return true;
        const MAPVIEW2& v = pMap->sMapView;
        const SINT out = ch2_CheckPointAgainstRectInMeter(
            info.lLongitudeCoordinates, info.lLatitudeCoordinates, v.sLeftBottomInMM.x, v.sLeftBottomInMM.y,
            v.sRightTopInMM.x, v.sRightTopInMM.y);
        if (out & 4) return false; // ordered by x: nothing further lies in the view
    }
    return false;
}
} // namespace

// A layer code packs two numbers: the low two bits are the type, the upper six the ID. Code 38 has
// type 2 and ID 36.
SINT ch2_GetLayerTypeFromLayerCode(SINT code)
{
    return code & 3;
}

// The ID is not shifted down, so it stays a multiple of 4 and can be compared directly with codes
// such as 36 or 112.
SINT ch2_GetLayerIDFromLayerCode(SINT code)
{
    return code & 0xFC;
}

ERRORCODE ch2_SetAllLayersOn(MAPCONTEXT2* pMap)
{
    for (U32& w : pMap->ulLayerOnOffFlags)
        w = 0xFFFFFFFFu;
    return CH2_SUCCESS;
}

ERRORCODE ch2_SetAllLayersOff(MAPCONTEXT2* pMap)
{
    for (U32& w : pMap->ulLayerOnOffFlags)
        w = 0;
    return CH2_SUCCESS;
}

// Each code has one bit: code 38 is bit 6 of word 1. Only the low eight bits of the code count, so
// the word index stays within 0 to 7.
ERRORCODE ch2_SetLayerOn(MAPCONTEXT2* pMap, SINT code)
{
    pMap->ulLayerOnOffFlags[(code & 0xFF) / 32] |= 1u << (code & 31);
    return CH2_SUCCESS;
}

ERRORCODE ch2_SetLayerOff(MAPCONTEXT2* pMap, SINT code)
{
    pMap->ulLayerOnOffFlags[(code & 0xFF) / 32] &= ~(1u << (code & 31));
    return CH2_SUCCESS;
}

// ch2_GetLayer does not look at these flags, so a layer that is switched off is still returned by
// the walk.
BOOLEAN ch2_IsLayerOn(const MAPCONTEXT2* pMap, SINT code)
{
    return (pMap->ulLayerOnOffFlags[(code & 0xFF) / 32] >> (code & 31)) & 1;
}

ERRORCODE ch2_CopyLayerOnOffFlags(MAPCONTEXT2* pDest, const MAPCONTEXT2* pSrc)
{
    memcpy(pDest->ulLayerOnOffFlags, pSrc->ulLayerOnOffFlags, sizeof pDest->ulLayerOnOffFlags);
    return CH2_SUCCESS;
}

// Passing 1 restarts at the map's first layer record; any other value continues behind the last
// one read. The position is kept in the map, so one map can serve only one layer walk at a time.
// The same pLayer should be passed throughout, since it carries the running depth layer number.
ERRORCODE ch2_GetLayer(MAPCONTEXT2* pMap, LAYERCONTEXT2* pLayer, SINT first)
{
    RECORDCONTEXT2* pRec = &pMap->sRecordContext;
    CHARTCONTEXT2* c = &pRec->sChartContext;
    if (first == 1)
    {
        pMap->usCurrentLayerNumber = 1;
        pMap->ulAddrOfTheNextMapLayerRec = pMap->sMapHeader.ulAddrOfTheFirstMapLayerRec;
        pLayer->iCurrentDepthLayerNumber = 0;
        pMap->ulLayerWalkSteps = 0;
    }
    else
        pMap->usCurrentLayerNumber += 1;
    c->ChartId = pMap->sMapHeader.iChartDeviceId;
    for (;;)
    {
        prvStep(&pMap->ulLayerWalkSteps, c->ChartId);
        SetRecordPointer(pRec, pMap->ulAddrOfTheNextMapLayerRec);
        SetRecordReadingType(pRec, READ_LAYERS);
        const SINT type = GetRecordTypeAndLength(pRec);
        // The next address is left alone here, so a further call meets the end record again.
        if (type == TYPE_END) return CH2_WARN_END_OF_LAYERS;
        if (type == TYPE_BOX)
        {
            const S32 x1 = (S32)ch2_ReadLong(c), y1 = (S32)ch2_ReadLong(c);
            const S32 x2 = (S32)ch2_ReadLong(c), y2 = (S32)ch2_ReadLong(c);
            const U32 end = ch2_ReadLong(c);
            const MAPVIEW2& v = pMap->sMapView;
            const SINT o1 = ch2_CheckPointAgainstRectInMeter(x1, y1, v.sLeftBottomInMM.x, v.sLeftBottomInMM.y,
                                                             v.sRightTopInMM.x, v.sRightTopInMM.y);
            const SINT o2 = ch2_CheckPointAgainstRectInMeter(x2, y2, v.sLeftBottomInMM.x, v.sLeftBottomInMM.y,
                                                             v.sRightTopInMM.x, v.sRightTopInMM.y);
            // A common bit means that both corners lie beyond the same side of the view, so the
            // box cannot touch it and the walk jumps behind its contents. Otherwise the walk
            // enters the box by going on to the record that follows.
            pMap->ulAddrOfTheNextMapLayerRec = (o1 & o2) ? end : pRec->ulNextRecordAddress;
            continue;
        }
        MAPLAYER2& l = pLayer->sLayerInformation;
        pLayer->ucUnitOfMeasure = 0;
        l.ucLayerCode = (U8)ch2_ReadByte(c);
        if (prvUnitLayer(l.ucLayerCode))
        {
            const SINT unit = (pRec->usRecordType >> 8) & 7;
            // Header units 0, 1 and 2 are stored as 2, 3 and 4. The value 0 is left for layers
            // without a unit or with a header value above 2.
            if (unit <= 2) pLayer->ucUnitOfMeasure = (U8)(unit + 2);
        }
        // Numbers the depth areas within an unbroken run as 1, 2, 3 and so on; a layer with
        // another code sets it back to 0.
        pLayer->iCurrentDepthLayerNumber =
            l.ucLayerCode == DEPTH_AREA ? (U16)(pLayer->iCurrentDepthLayerNumber + 1) : 0;
        l.usLayerDescription = (U16)ch2_ReadWord(c);
        l.ulAddressOfFirstFeatureRecord = ch2_ReadLong(c);
        l.ulAddressOfSpatialDataRecordOrCategoryOfAnnotation = ch2_ReadLong(c);
        l.slLimitLower = (S32)ch2_ReadLong(c);
        l.slLimitUpper = (S32)ch2_ReadLong(c);
        // The limits are in tenths, so 55 becomes 5.5 in the layer's own unit; nothing is
        // converted to metres here.
        l.dLimitLower = l.slLimitLower * 0.1;
        l.dLimitUpper = l.slLimitUpper * 0.1;
        memset(l.sAttributesPresentMask, 0, sizeof l.sAttributesPresentMask);
        // A triple takes 1 + 4 + 4 = 9 bytes, and a shorter rest is left unread. The second test
        // ends the loop if the address would wrap past 32 bits.
        while (c->Address + 9 <= pRec->ulNextRecordAddress && c->Address + 9 > c->Address)
        {
            const U8 cls = (U8)ch2_ReadByte(c);
            l.sAttributesPresentMask[cls].ulAttributeBitMask1 = ch2_ReadLong(c);
            l.sAttributesPresentMask[cls].ulAttributeBitMask2 = ch2_ReadLong(c);
        }
        pMap->ulAddrOfTheNextMapLayerRec = pRec->ulNextRecordAddress;
        // This state makes the next ch2_GetFeature call start at the layer's first feature record,
        // with a fresh step count.
        pLayer->usCurrentState = LAYERSTATE_LAYERSPECIFIED2;
        pLayer->ulFeatureSteps = 0;
        // Only a type 18 record is handed out; after another type the loop goes on with the next
        // address.
        if (type == TYPE_LAYER) return CH2_SUCCESS;
    }
}

// Counts type 18 records from the first layer record up to the first record of another type, and
// collects lower depth limits on the way. It moves the shared cursor and sets the current layer
// number to 0, so it does not belong in the middle of a layer walk.
ERRORCODE ch2_CountLayers(MAPCONTEXT2* pMap)
{
    RECORDCONTEXT2* pRec = &pMap->sRecordContext;
    CHARTCONTEXT2* c = &pRec->sChartContext;
    pMap->usNumberOfLayers = 0;
    pMap->usCurrentLayerNumber = 0;
    for (S32& d : pMap->slDepthValuesList)
        d = NO_DEPTH;
    SetRecordContext(pRec, pMap->sMapHeader.iChartDeviceId, pMap->sMapHeader.ulAddrOfTheFirstMapLayerRec);
    SetRecordReadingType(pRec, READ_LAYERS);
    SINT type = GetRecordTypeAndLength(pRec);
    if (type == TYPE_END) return CH2_WARN_END_OF_LAYERS;
    U32 steps = 0;
    while (type == TYPE_LAYER)
    {
        prvStep(&steps, c->ChartId);
        pMap->usNumberOfLayers += 1;
        const U8 code = (U8)ch2_ReadByte(c);
        c->Address += 10; // description, feature and spatial addresses
        const S32 lower = (S32)ch2_ReadLong(c), upper = (S32)ch2_ReadLong(c);
        // A depth area whose limits are both 0 adds nothing to the list.
        if (code == DEPTH_AREA && !(lower == 0 && upper == 0))
        {
            S32 l = lower;
            const SINT unit = (pRec->usRecordType >> 8) & 7;
            if (l > 0x7FFFFFFD)
                l = 0;
            else if (unit == 1)
                l = prvDepthS32(zr_Geodesy().nv_FeetMeters(l, 1));
            else if (unit == 2)
                l = prvDepthS32(zr_Geodesy().nv_FathomsMeters(l, 1));
            // A value is compared only with the newest entry, which drops repeats in a row. Slots
            // 0 to 3 hold the latest values, newest first: 20, 20, 50, 100 leaves 100, 50, 20 and
            // NO_DEPTH. The regions overlap, hence memmove.
            if (l != pMap->slDepthValuesList[0])
            {
                memmove(&pMap->slDepthValuesList[1], &pMap->slDepthValuesList[0], 3 * sizeof(S32));
                pMap->slDepthValuesList[0] = l;
            }
        }
        type = GetNextRecordTypeAndLength(pRec);
    }
    return CH2_SUCCESS;
}

// This does not restart a walk: bIsFeatureRecord and ulEndOfRecord keep their values. Calling it
// while a multi-element record is still open clears the record type that prvNextElement needs to
// read the remaining elements.
ERRORCODE ch_ResetFeatureContext(FEATURECONTEXT2* pFeat)
{
    FEATUREINFO2& i = pFeat->sFeatureRecordInfo;
    i.cMinZoomLevel = i.cMaxZoomLevel = 0;
    i.ucS57Type = 0;
    i.lLatitudeCoordinates = i.lLongitudeCoordinates = 0;
    i.lxViewCoordinates = i.lyViewCoordinates = 0;
    i.fValue = 0.0;
    pFeat->usRecordTypeOfFeature = 0;
    pFeat->ulVectorOrRelationDataAddress = 0;
    pFeat->usLengthOfAttributeData = 0;
    pFeat->ulAddressOfStartOfAttributes = 0;
    return CH2_SUCCESS;
}

// The top two bits choose the scale and the low 14 bits are a signed number from -8192 to 8191.
// 0x4019 gives 25 * 1.0 = 25. 0x3FFB has its sign bit 0x2000 set, so it becomes -5, and with scale
// 0.1 the result is -0.5.
double ch2_DecodeValueWord(U16 word)
{
    static const double s_adScale[4] = {0.1, 1.0, 10.0, 100.0};
    SINT v = word & 0x3FFF;
    if (v & 0x2000) v -= 0x4000;
    return v * s_adScale[word >> 14];
}

// Returns one feature per call and silently passes over those the flags filter out. The walk's
// position is in pLayer, while pFeat remembers a multi-element record that is still open, so the
// same pair must be passed until the layer ends.
ERRORCODE ch2_GetFeature(MAPCONTEXT2* pMap, LAYERCONTEXT2* pLayer, FEATURECONTEXT2* pFeat, SINT flags)
{
    RECORDCONTEXT2* pRec = &pMap->sRecordContext;
    CHARTCONTEXT2* c = &pRec->sChartContext;
    FEATUREINFO2& info = pFeat->sFeatureRecordInfo;
    if (pLayer->usCurrentState == LAYERSTATE_NONESPECIFIED2) return CH2_ERR_NO_LAYER;
    if (pLayer->usCurrentState == LAYERSTATE_ENDOF_LAYER2) return CH2_WARN_END_OF_FEATURES;
    if (pLayer->usCurrentState == LAYERSTATE_LAYERSPECIFIED2)
    {
        pLayer->ulAddressOfNextFeature = pLayer->sLayerInformation.ulAddressOfFirstFeatureRecord;
        // Makes the walk begin with a record header, even if pFeat still has a record open from
        // another layer.
        pFeat->bIsFeatureRecord = TRUE;
    }
    pLayer->usCurrentState = LAYERSTATE_RETRIVED_FEATURE2;
    c->ChartId = pMap->sMapHeader.iChartDeviceId;
    SetRecordReadingType(pRec, READ_FEATURES);
    for (;;)
    {
        if (!pFeat->bIsFeatureRecord)
        {
            // The cursor is set again for each element because other calls on the same map may
            // have moved it since the last one.
            SetRecordPointer(pRec, pLayer->ulAddressOfNextFeature);
            if (prvNextElement(pMap, pLayer, pFeat, flags))
            {
                if (pLayer->ulAddressOfNextFeature >= pFeat->ulEndOfRecord)
                {
                    // That was the last element: the next call starts a new record.
                    pFeat->bIsFeatureRecord = TRUE;
                    pLayer->ulAddressOfNextFeature = pFeat->ulEndOfRecord;
                }
                prvDeliver(pLayer, pFeat);
                return CH2_SUCCESS;
            }
            pFeat->bIsFeatureRecord = TRUE;
            pLayer->ulAddressOfNextFeature = pFeat->ulEndOfRecord;
        }
        prvStep(&pLayer->ulFeatureSteps, c->ChartId);
        SetRecordPointer(pRec, pLayer->ulAddressOfNextFeature);
        const SINT type = GetRecordTypeAndLength(pRec);
        // The following record is the default target, set before any test so that each continue
        // below makes progress. A box outside the view or an opened multi-element record replaces
        // it.
        pLayer->ulAddressOfNextFeature = pRec->ulNextRecordAddress;
        if (IsRecordDeleted(pRec)) continue;
        pFeat->usRecordTypeOfFeature = (U16)type;
        info.bGroupFlag = (pRec->usRecordType >> 14) & 1;
        pFeat->ulEndOfRecord = pRec->ulNextRecordAddress;
        pFeat->ucLengthWidth = pRec->ucNoOfBytesForLengthsWithinRecord;
        switch (type)
        {
        case TYPE_END:
            pLayer->usCurrentState = LAYERSTATE_ENDOF_LAYER2;
            return CH2_WARN_END_OF_FEATURES;
        case TYPE_BOX:
        {
            SINT answer;
            if (((pRec->usRecordType >> 8) & 3) == 0)
            {
                prvReadPixelBox(pMap, pFeat);
                answer = ch2_CheckBoundBoxInPixels(pMap, pFeat);
            }
            else
            {
                // In this branch the fields named for pixels hold metres, which is what
                // ch2_CheckBoundBoxInMeters expects to find in them.
                pFeat->iLowerLeftLonInPixels = (S32)ch2_ReadLong(c);
                pFeat->iLowerLeftLatInPixels = (S32)ch2_ReadLong(c);
                pFeat->iUpperRightLonInPixels = (S32)ch2_ReadLong(c);
                pFeat->iUpperRightLatInPixels = (S32)ch2_ReadLong(c);
                pFeat->slLowerLeftLonInMercatorMeters = pFeat->iLowerLeftLonInPixels;
                pFeat->slLowerLeftLatInMercatorMeters = pFeat->iLowerLeftLatInPixels;
                answer = ch2_CheckBoundBoxInMeters(pMap, pFeat);
            }
            const U32 end = ch2_ReadLong(c);
            // Only a box wholly outside the view is jumped over, and only when filtering by view.
            // In other cases its contents are walked as ordinary records.
            if ((flags & CH2_FILTER_VIEW) && answer == 0) pLayer->ulAddressOfNextFeature = end;
            continue;
        }
        case 24:
        case 32:
            prvReadPixelBox(pMap, pFeat);
            info.ucS57Type = (U8)ch2_ReadByte(c);
            prvReadZoom(c, pFeat);
            // A box that is only partly in the view answers 1 and passes; the zoom answer must be
            // 2.
            if (prvBoxFilter(pMap, pFeat, flags) == 0 || prvZoomFilter(pMap, pFeat, flags) != 2) continue;
            prvReadAttributes(c, pFeat);
            pFeat->ulVectorOrRelationDataAddress = c->Address;
            prvDeliver(pLayer, pFeat);
            return CH2_SUCCESS;
        case 25:
        case 33:
        case 26:
        case 34:
            prvReadPixelBox(pMap, pFeat);
            info.ucS57Type = (U8)ch2_ReadByte(c);
            if (type == 26 || type == 34)
            {
                prvReadZoom(c, pFeat);
                if (prvZoomFilter(pMap, pFeat, flags) != 2) continue;
            }
            if (prvBoxFilter(pMap, pFeat, flags) == 0) continue;
            // Nothing is delivered yet: the next turn of the loop takes the element branch at its
            // top, starting at the first element behind the shared fields.
            pFeat->bIsFeatureRecord = FALSE;
            pLayer->ulAddressOfNextFeature = c->Address;
            continue;
        case 40:
        case 44:
            info.ucS57Type = (U8)ch2_ReadByte(c);
            prvReadZoom(c, pFeat);
            if (prvZoomFilter(pMap, pFeat, flags) != 2) continue;
            prvReadAttributes(c, pFeat);
            pFeat->ulVectorOrRelationDataAddress = c->Address;
            // The value lies between the attributes and the coordinates, so it must be read first
            // or both coordinates would be wrong.
            if (type == 44) info.fValue = ch2_DecodeValueWord((U16)ch2_ReadWord(c));
            info.lLongitudeCoordinates = (S32)ch2_ReadLong(c);
            info.lLatitudeCoordinates = (S32)ch2_ReadLong(c);
            if (prvPointFilter(pMap, pFeat, flags) != 2) continue;
            prvDeliver(pLayer, pFeat);
            return CH2_SUCCESS;
        case 41:
        case 42:
        case 45:
        {
            const S32 x = (S32)ch2_ReadLong(c), y = (S32)ch2_ReadLong(c);
            const S32 w = ch2_ReadWord(c), h = ch2_ReadWord(c);
            pFeat->slLowerLeftLonInMercatorMeters = x;
            pFeat->slLowerLeftLatInMercatorMeters = y;
            pFeat->iLowerLeftLonInPixels = x;
            pFeat->iLowerLeftLatInPixels = y;
            pFeat->iUpperRightLonInPixels = (S32)((U32)x + (U32)w);
            pFeat->iUpperRightLatInPixels = (S32)((U32)y + (U32)h);
            // Type 41 has no class here because each of its points brings its own.
            if (type != 41) info.ucS57Type = (U8)ch2_ReadByte(c);
            prvReadZoom(c, pFeat);
            if (prvZoomFilter(pMap, pFeat, flags) != 2) continue;
            SINT answer = 2;
            if (flags & CH2_FILTER_VIEW)
            {
                answer = ch2_CheckBoundBoxInMeters(pMap, pFeat);
                if (answer == 0) continue;
            }
            // The points of a type 45 record share this one set of attributes; their elements hold
            // only a value and the offsets.
            if (type == 45)
            {
                prvReadAttributes(c, pFeat);
                pFeat->ulVectorOrRelationDataAddress = c->Address;
            }
            // An answer of 1 means that the box only partly overlaps the view, so each point must
            // be tested. With 2, or without the view flag, the tests are skipped.
            pFeat->bCheckWithinView = answer != 2;
            pFeat->bIsFeatureRecord = FALSE;
            pLayer->ulAddressOfNextFeature = c->Address;
            continue;
        }
        case 54:
        {
            info.ucS57Type = (U8)ch2_ReadByte(c);
            prvReadAttributes(c, pFeat);
            pFeat->ulVectorOrRelationDataAddress = c->Address;
            // The comparison prevents the unsigned subtraction from wrapping to a huge length when
            // the attributes run past the record. Type 54 passes no view or zoom test.
            const U32 len = pFeat->ulEndOfRecord > c->Address ? pFeat->ulEndOfRecord - c->Address : 0;
            pFeat->usLengthOfRelationData = (U16)(len > 0xFFFF ? 0xFFFF : len);
            prvDeliver(pLayer, pFeat);
            return CH2_SUCCESS;
        }
        default:
            continue;
        }
    }
}

// Passing 1 starts at the feature's relation data; any other value resumes where the buffer's last
// call stopped. Each call refills the buffer from entry 0. The local cursor leaves the map's own
// read position alone.
ERRORCODE ch2_GetRelationData(SINT iChartId, const FEATURECONTEXT2* pFeat, RELATIONBUFFER2* pBuf, SINT first)
{
    if (pFeat->usRecordTypeOfFeature != 54) return CH2_ERR_NOT_RELATION;
    if (first == 1) pBuf->ulReadAddress = pFeat->ulVectorOrRelationDataAddress;
    const U32 end = pFeat->ulVectorOrRelationDataAddress + pFeat->usLengthOfRelationData;
    CHARTCONTEXT2 c = {iChartId, pBuf->ulReadAddress, READ_FEATURES};
    pBuf->iCount = 0;
    // An entry takes 1 + 4 = 5 bytes, so 12 bytes give two entries and the last two bytes are
    // ignored. The second test rejects a resume address that lies before the data.
    while (c.Address + 5 <= end && c.Address >= pFeat->ulVectorOrRelationDataAddress)
    {
        // This is reached only while another whole entry is waiting, so data that exactly fills
        // the buffer returns success instead of the warning.
        if (pBuf->iCount == CH2_RELATION_ENTRIES)
        {
            pBuf->ulReadAddress = c.Address;
            return CH2_WARN_BUFFER_FULL;
        }
        RELATIONENTRY2& e = pBuf->sEntry[pBuf->iCount++];
        e.ucCode = (U8)ch2_ReadByte(&c);
        e.ulValue = ch2_ReadLong(&c);
    }
    pBuf->ulReadAddress = c.Address;
    return CH2_SUCCESS;
}

// Both ends belong to the range: with levels 2 to 10, level 10 answers 2 and level 11 answers 0.
SINT ch2_WithinZoomRange(const MAPCONTEXT2* pMap, const FEATURECONTEXT2* pFeat)
{
    const SINT z = pMap->sChartView.iZoomLevel;
    return pFeat->sFeatureRecordInfo.cMinZoomLevel <= z && z <= pFeat->sFeatureRecordInfo.cMaxZoomLevel ? 2
                                                                                                        : 0;
}

SINT ch2_CheckBoundBoxInPixels(const MAPCONTEXT2* pMap, const FEATURECONTEXT2* pFeat)
{
    // The last visible pixel is the size minus one: a width of 800 gives 799. A box from x -50 to
    // 900 at a visible height has its corners beyond opposite sides, shares no bit and answers 1.
    const SINT r = pMap->sVideoSize.iWidth - 1, t = pMap->sVideoSize.iHeight - 1;
    const SINT o1 =
        ch2_CheckPointAgainstRect(pFeat->iLowerLeftLonInPixels, pFeat->iLowerLeftLatInPixels, 0, 0, r, t);
    const SINT o2 =
        ch2_CheckPointAgainstRect(pFeat->iUpperRightLonInPixels, pFeat->iUpperRightLatInPixels, 0, 0, r, t);
    if ((o1 | o2) == 0) return 2;
    return (o1 & o2) ? 0 : 1;
}

// The box fields must hold metres, as they do after a record of type 41, 42 or 45 or a 32-bit box;
// after a line or area record they hold view pixels.
SINT ch2_CheckBoundBoxInMeters(const MAPCONTEXT2* pMap, const FEATURECONTEXT2* pFeat)
{
    const MAPVIEW2& v = pMap->sMapView;
    return ch2_CheckBoundingBoxesInMeters(pFeat->iLowerLeftLonInPixels, pFeat->iLowerLeftLatInPixels,
                                          pFeat->iUpperRightLonInPixels, pFeat->iUpperRightLatInPixels,
                                          v.sLeftBottomInMM.x, v.sLeftBottomInMM.y, v.sRightTopInMM.x,
                                          v.sRightTopInMM.y);
}

// Always answers 2, so it can stand in for ch2_PointWithinView when no test is wanted. The metres
// become absolute pixels first, and then pixels relative to the view.
SINT ch2_PointWithoutFilter(const MAPCONTEXT2* pMap, FEATURECONTEXT2* pFeat)
{
    FEATUREINFO2& i = pFeat->sFeatureRecordInfo;
    POINT abs = {0, 0}, view = {0, 0};
    ch2_MeterToPixel(pMap, POINT{i.lLongitudeCoordinates, i.lLatitudeCoordinates}, &abs);
    ch2_RelativePixels(pMap, abs, &view);
    i.lxViewCoordinates = view.x;
    i.lyViewCoordinates = view.y;
    return 2;
}

// View coordinates are written only for a point inside the view; a rejected point leaves the
// earlier ones in pFeat.
SINT ch2_PointWithinView(const MAPCONTEXT2* pMap, FEATURECONTEXT2* pFeat)
{
    const MAPVIEW2& v = pMap->sMapView;
    const FEATUREINFO2& i = pFeat->sFeatureRecordInfo;
    if (ch2_CheckPointAgainstRectInMeter(i.lLongitudeCoordinates, i.lLatitudeCoordinates, v.sLeftBottomInMM.x,
                                         v.sLeftBottomInMM.y, v.sRightTopInMM.x, v.sRightTopInMM.y) != 0)
        return 0;
    return ch2_PointWithoutFilter(pMap, pFeat);
}
