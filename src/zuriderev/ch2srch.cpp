// Chart object search: the ten nearest points, lines or areas to a position, handed out
// one per call, further rounds for the next ten; objects by unique id; the outcode tests
// of the layer and feature readers.
#include "zuriderev/gp2chart.h"
#include "zuriderev/gp_util.h"
#include <cmath>
#include <cstring>

namespace
{
constexpr U16 ATTR_UNIQID = 191;
constexpr SINT NEAREST = 10;
// Six bytes with the terminator, all of which are compared in prvFind.
constexpr char VALID[6] = "VALID";

// As in the map code, warnings pass this test. End codes therefore have to be compared before it
// is applied.
bool prvOk(ERRORCODE st)
{
    return (st & 0xF0000000u) != 0;
}

enum class Kind
{
    Point,
    Line,
    Area
};

// Reference position in view pixels.
POINT prvReferencePixel(const MAPCONTEXT2* pMap, const SEARCHCRITERIA2& c)
{
    // The criteria coordinates are used as Mercator metres, longitude as x and latitude as y. The
    // result is relative to the view origin, so header, zoom and view must be set.
    POINT abs = {0, 0}, view = {0, 0};
    ch2_MeterToPixel(pMap, POINT{c.lLongitudeCoordinates, c.lLatitudeCoordinates}, &abs);
    ch2_RelativePixels(pMap, abs, &view);
    return view;
}

double prvHypot(double dx, double dy)
{
    return std::sqrt(dx * dx + dy * dy);
}

// Smallest distance (view pixels) from r to the first part of a line's geometry; a
// negative value when it has fewer than two points in every buffer.
ERRORCODE prvLineDistance(MAPCONTEXT2* pMap, LAYERCONTEXT2* pLayer, FEATURECONTEXT2* pFeat, POINT r,
                          SINT mode, double* pBest)
{
    // The vector context starts empty and keeps the position in the geometry from one buffer to
    // the next.
    VECTORCONTEXT2 vec = {};
    MAPDATA2 data;
    *pBest = -1.0;
    for (;;)
    {
        const ERRORCODE st = ch2_GetVector(pMap, pLayer, pFeat, &vec, &data);
        if (!prvOk(st)) return st;
        // The buffer holds x and y in turn, so n counts points. A buffer with a single point adds
        // no distance.
        const SINT n = data.iCount / 2;
        if (n > 1)
            for (SINT i = 0; i < n; ++i)
            {
                const double x0 = data.iBuf[2 * i], y0 = data.iBuf[2 * i + 1];
                double d = prvHypot(x0 - r.x, y0 - r.y);
                // Mode 0 also measures to the segments between the points; other modes use the
                // points alone.
                if (mode == 0 && i + 1 < n)
                {
                    const double x1 = data.iBuf[2 * i + 2], y1 = data.iBuf[2 * i + 3];
                    const double ex = x1 - x0, ey = y1 - y0, len2 = ex * ex + ey * ey;
                    // Two equal points have no direction, and this test avoids a division by zero.
                    if (len2 > 0.0)
                    {
                        // t locates the foot of the perpendicular along the segment. For (0,0) to
                        // (10,0) and r = (4,3), t is 0.4, the foot is (4,0) and the distance 3,
                        // against 5 from the first point. A foot outside the segment's box does
                        // not count, which leaves the distance to the points.
                        const double t = ((r.x - x0) * ex + (r.y - y0) * ey) / len2;
                        const double fx = std::round(x0 + t * ex), fy = std::round(y0 + t * ey);
                        if (fx >= std::fmin(x0, x1) && fx <= std::fmax(x0, x1) && fy >= std::fmin(y0, y1) &&
                            fy <= std::fmax(y0, y1))
                            d = std::fmin(d, prvHypot(fx - r.x, fy - r.y));
                    }
                }
                if (*pBest < 0.0 || d < *pBest) *pBest = d;
            }
        // Success marks the end of a part, so later parts are not measured. Another passing status
        // goes on with the next buffer unless the record has ended.
        if (st == CH2_SUCCESS || pLayer->usCurrentState == LAYERSTATE_ENDOF_RECORD2) return CH2_SUCCESS;
    }
}

// Distance in nautical miles from the reference to the nearest point of the area's box.
ERRORCODE prvBoxDistance(const MAPCONTEXT2* pMap, const FEATURECONTEXT2* pFeat, POINT r,
                         const SEARCHCRITERIA2& c, double* pDistance)
{
    // Clamping the reference to the box gives its nearest point; a reference inside the box stays
    // as it is. The box is in view pixels, hence the way back through absolute pixels to metres.
    POINT nearest = r;
    if (nearest.x < pFeat->iLowerLeftLonInPixels) nearest.x = pFeat->iLowerLeftLonInPixels;
    if (nearest.x > pFeat->iUpperRightLonInPixels) nearest.x = pFeat->iUpperRightLonInPixels;
    if (nearest.y < pFeat->iLowerLeftLatInPixels) nearest.y = pFeat->iLowerLeftLatInPixels;
    if (nearest.y > pFeat->iUpperRightLatInPixels) nearest.y = pFeat->iUpperRightLatInPixels;
    POINT abs = {0, 0}, metres = {0, 0};
    ch2_AbsolutePixels(pMap, nearest, &abs);
    const ERRORCODE st = ch2_PixelToMeter(pMap, abs, &metres);
    if (!prvOk(st)) return st;
    return ch2_LinearDistance(pMap, metres, POINT{c.lLongitudeCoordinates, c.lLatitudeCoordinates}, 1,
                              pDistance);
}

// One walk over the map, listing the nearest objects of the kind.
ERRORCODE prvWalk(MAPCONTEXT2* pMap, Kind kind, SINT layerCode, SEARCHCONTEXT2* pSearch, SINT bNew,
                  SINT bFilter, SINT bAllLayers, SINT mode)
{
    // Walks layers of the wanted geometry, and in each layer every feature the reader hands out.
    // Matching features with a distance go to ch2_AddNewNearest, which sorts them and drops what
    // earlier rounds have handed out. That depends on each round walking in the same order.
    const SEARCHCRITERIA2& c = pSearch->sCriteria;
    const SINT geometry = kind == Kind::Point ? 0 : kind == Kind::Line ? 1 : 2;
    const POINT ref = prvReferencePixel(pMap, c);
    const POINT refMetres = {c.lLongitudeCoordinates, c.lLatitudeCoordinates};
    LAYERCONTEXT2 layer = {};
    FEATURECONTEXT2 feat = {};
    // The last argument is 1 to start at the first layer and 0 to go on from the current one.
    for (ERRORCODE st = ch2_GetLayer(pMap, &layer, 1); st == CH2_SUCCESS; st = ch2_GetLayer(pMap, &layer, 0))
    {
        const SINT code = layer.sLayerInformation.ucLayerCode;
        if (ch2_GetLayerTypeFromLayerCode(code) != geometry ||
            !ch2_LayerMatching(pMap, code, layerCode, bAllLayers))
            continue;
        for (;;)
        {
            ERRORCODE fs = ch2_GetFeature(pMap, &layer, &feat, bFilter ? 3 : 0);
            // The end of the features passes prvOk, so it has to be recognised before that test.
            if (fs == CH2_WARN_END_OF_FEATURES) break;
            if (!prvOk(fs)) return fs;
            if (!ch2_FeatureMatching(pMap, &feat, &c)) continue;
            double d = -1.0;
            if (kind == Kind::Point)
            {
                const POINT p = {feat.sFeatureRecordInfo.lLongitudeCoordinates,
                                 feat.sFeatureRecordInfo.lLatitudeCoordinates};
                fs = ch2_LinearDistance(pMap, p, refMetres, 1, &d);
                if (!prvOk(fs)) return fs;
                // A maximum distance of 0 means no limit.
                if (c.fMaxDistance == 0.0 || c.fMaxDistance >= d) ch2_AddNewNearest(pSearch, bNew, d, &feat);
            }
            else if (kind == Kind::Line)
            {
                // In mode 0 a line counts only if the reference lies in its box. The test comes
                // before the geometry is read and so saves that work.
                if (mode == 0 && (ref.x < feat.iLowerLeftLonInPixels || ref.x > feat.iUpperRightLonInPixels ||
                                  ref.y < feat.iLowerLeftLatInPixels || ref.y > feat.iUpperRightLatInPixels))
                    continue;
                fs = prvLineDistance(pMap, &layer, &feat, ref, mode, &d);
                if (!prvOk(fs)) return fs;
                // This distance is in view pixels, and fMaxDistance is compared on that scale. A
                // negative value means that no usable points were found.
                if (d >= 0.0 && (c.fMaxDistance == 0.0 || c.fMaxDistance >= d))
                    ch2_AddNewNearest(pSearch, bNew, d, &feat);
            }
            else
            {
                if (mode != 1)
                {
                    // Gives 0 for an area that contains the reference and -1 otherwise, so the
                    // areas listed this way tie and keep the order of the walk.
                    fs = ch2_PointInsidePolygon(pMap, &layer, &feat, &ref, &d);
                    if (!prvOk(fs)) return fs;
                }
                else
                {
                    fs = prvBoxDistance(pMap, &feat, ref, c, &d);
                    if (!prvOk(fs)) return fs;
                }
                if (d >= 0.0)
                {
                    ch2_AddNewNearest(pSearch, bNew, d, &feat);
                    if (mode == 1) return CH2_SUCCESS;
                }
            }
        }
    }
    return CH2_SUCCESS;
}

ERRORCODE prvFind(MAPCONTEXT2* pMap, Kind kind, SINT layerCode, FEATURECONTEXT2* pFeat,
                  SEARCHCONTEXT2* pSearch, SINT bNew, SINT bFilter, SINT bAllLayers, SINT mode)
{
    // Guards against continuing in a context that no search has started, whose table and counters
    // would hold arbitrary values.
    if (!bNew && memcmp(pSearch->ucValidString, VALID, sizeof VALID) != 0) return CH2_ERR_SEARCH_NOT_STARTED;
    // The caller fills in the criteria before a new search. For lines and areas the flag is forced
    // to 0, so ch2_FeatureMatching leaves out record types 44 and 45.
    if (bNew)
    {
        ut_strcpy(pSearch->ucValidString, VALID);
        if (kind != Kind::Point) pSearch->sCriteria.usVALFLAG = 0;
    }
    else if (pSearch->iNearestIdx < pSearch->iNearestCount)
    {
        *pFeat = pSearch->sNearestTable[pSearch->iNearestIdx++];
        return CH2_SUCCESS;
    }
    else if (pSearch->iNearestCount < NEAREST)
        return CH2_WARN_END_OF_FEATURES;
    // Must run before the walk, because it takes the last distance of the old table before new
    // entries overwrite it.
    ch2_InitNearest(pSearch, bNew);
    const ERRORCODE st = prvWalk(pMap, kind, layerCode, pSearch, bNew, bFilter, bAllLayers, mode);
    // With exactly 20 matches the third round stays empty and ends here. A reader error goes
    // through unchanged.
    if (pSearch->iNearestCount == 0) return prvOk(st) ? CH2_WARN_END_OF_FEATURES : st;
    *pFeat = pSearch->sNearestTable[0];
    pSearch->iNearestIdx = 1;
    return st;
}

bool prvHasId(MAPCONTEXT2* pMap, FEATURECONTEXT2* pFeat, U32 id)
{
    ATTRIBUTEINFO2 info;
    // The value is compared only when the attribute was read, since info is otherwise not filled
    // in.
    return ch2_GetSpecificAttribute(pMap, pFeat, &info, ATTR_UNIQID) == CH2_SUCCESS &&
           info.uAttributeValue.ulUnsignedInteger == id;
}

void prvClearMap(MAPCONTEXT2* pMap, SINT iChartId)
{
    ch2_ClearMapHeader(pMap);
    ch2_ClearMapZoom(pMap);
    ch2_ClearMapView(pMap);
    ch2_ClearChartView(pMap);
    // The wipes above do not touch the record context, so the chart to read from is set
    // separately.
    pMap->sRecordContext.sChartContext.ChartId = iChartId;
}

bool prvOverlaps(const MAPHEADER2& h, S32 l, S32 b, S32 r, S32 t)
{
    const S32 ml = h.slLeftInMercatorMeters, mb = h.slBottomInMercatorMeters;
    const S32 mr = h.slRightInMercatorMeters, mt = h.slTopInMercatorMeters;
    SINT a = ch2_CheckBoundingBoxesInMeters(l, b, r, t, ml, mb, mr, mt);
    // The second test swaps the roles. It matters for a map across the 180 degree meridian: its
    // right edge lies below its left one, and for such a first box the result is not 0, so the map
    // is not skipped.
    if (a == 0) a = ch2_CheckBoundingBoxesInMeters(ml, mb, mr, mt, l, b, r, t);
    return a != 0;
}

// Walks every map of the chart (inside the area when one is given) and calls hit for each
// feature; hit answers true to end the walk. Status of the readers, or success.
template <class Hit>
ERRORCODE prvWalkIds(SINT iChartId, const MAPDIRECTORY2* pDir, const S32* pArea, MAPCONTEXT2* pMap,
                     FEATURECONTEXT2* pFeat, bool* pbEnded, Hit hit)
{
    *pbEnded = false;
    LAYERCONTEXT2 layer = {};
    // One directory can hold several charts, so maps of other charts are passed over.
    for (SINT i = 0; i < pDir->iNumOfMaps; ++i)
    {
        const MAPHEADER2& h = pDir->sMapHeader[i];
        if (h.iChartDeviceId != iChartId) continue;
        if (pArea && !prvOverlaps(h, pArea[0], pArea[1], pArea[2], pArea[3])) continue;
        // Header and view corners are set before the first layer is read. When hit ends the walk,
        // pMap and pFeat still describe the object found.
        ch2_SetMapHeader(pMap, &h);
        MAPVIEW2& v = pMap->sMapView;
        // Without an area the whole map is the view, so that no spatial box hides an object.
        v.sLeftBottomInMM =
            pArea ? POINT{pArea[0], pArea[1]} : POINT{h.slLeftInMercatorMeters, h.slBottomInMercatorMeters};
        v.sRightTopInMM =
            pArea ? POINT{pArea[2], pArea[3]} : POINT{h.slRightInMercatorMeters, h.slTopInMercatorMeters};
        for (ERRORCODE st = ch2_GetLayer(pMap, &layer, 1); st == CH2_SUCCESS;
             st = ch2_GetLayer(pMap, &layer, 0))
            for (;;)
            {
                const ERRORCODE fs = ch2_GetFeature(pMap, &layer, pFeat, pArea ? CH2_FILTER_VIEW : 0);
                if (fs == CH2_WARN_END_OF_FEATURES) break;
                if (!prvOk(fs)) return fs;
                if (hit())
                {
                    *pbEnded = true;
                    return CH2_SUCCESS;
                }
            }
    }
    return CH2_SUCCESS;
}
} // namespace

// Returns one bit for each side the point lies beyond: 1 above, 2 below, 4 right, 8 left. Above
// and left gives 9. A point on an edge counts as inside and gives 0.
SINT ch2_CheckPointAgainstRect(S32 x, S32 y, S32 l, S32 b, S32 r, S32 t)
{
    SINT code = 0;
    if (y > t) code |= 1;
    if (y < b) code |= 2;
    if (x > r) code |= 4;
    if (x < l) code |= 8;
    return code;
}

SINT ch2_CheckPointAgainstRectInMeter(S32 x, S32 y, S32 l, S32 b, S32 r, S32 t)
{
    // A right edge below the left one means the box crosses the 180 degree meridian. All three
    // eastings are then converted together; converting only some would mix two scales.
    if (r < l)
    {
        x = zr_Geodesy().nv_AllAround(x);
        l = zr_Geodesy().nv_AllAround(l);
        r = zr_Geodesy().nv_AllAround(r);
    }
    return ch2_CheckPointAgainstRect(x, y, l, b, r, t);
}

// Compares two corners of box a with box b: 2 when both are inside, 0 when a lies wholly beyond
// one side, and 1 for a partial overlap.
SINT ch2_CheckBoundingBoxesInMeters(S32 ax1, S32 ay1, S32 ax2, S32 ay2, S32 bx1, S32 by1, S32 bx2, S32 by2)
{
    const SINT o1 = ch2_CheckPointAgainstRectInMeter(ax1, ay1, bx1, by1, bx2, by2);
    const SINT o2 = ch2_CheckPointAgainstRectInMeter(ax2, ay2, bx1, by1, bx2, by2);
    if ((o1 | o2) == 0) return 2;
    // A shared bit means both corners lie beyond the same side. When box a itself crosses the
    // meridian this proves nothing, so it is kept as a possible overlap.
    if (o1 & o2) return ax2 < ax1 ? 1 : 0;
    return 1;
}

ERRORCODE ch2_InitNearest(SEARCHCONTEXT2* pSearch, SINT bNew)
{
    if (bNew)
    {
        pSearch->iSameDistNum = 0;
        pSearch->fMaxDist = 0.0;
    }
    else
    {
        // A later round skips ten more objects than the one before, up to the tenth distance. The
        // table must be full, which prvFind has checked.
        pSearch->iSameDistNum += NEAREST;
        pSearch->fMaxDist = pSearch->fDistanceTable[NEAREST - 1];
    }
    pSearch->iNearestCount = pSearch->iNearestIdx = pSearch->iSameDistIdx = 0;
    return CH2_SUCCESS;
}

ERRORCODE ch2_AddNewNearest(SEARCHCONTEXT2* pSearch, SINT bNew, double distance, const FEATURECONTEXT2* pFeat)
{
    // Passes over the objects of earlier rounds. If the tenth distance was 4.2, the first ten met
    // in round two at up to 4.2 are skipped, and an eleventh at 4.2 is taken. The tolerance covers
    // small differences in computed distances.
    if (!bNew && pSearch->iSameDistIdx < pSearch->iSameDistNum &&
        (distance < pSearch->fMaxDist || std::fabs(distance - pSearch->fMaxDist) < 0.0001))
    {
        pSearch->iSameDistIdx += 1;
        return CH2_SUCCESS;
    }
    SINT at = 0;
    // A new entry goes behind those of equal distance, so ties stay in walk order. The skipping
    // above relies on this, since it also takes ties in walk order.
    while (at < pSearch->iNearestCount && !(pSearch->fDistanceTable[at] > distance))
        ++at;
    // Ten entries are at least as near, so the object is left out. A later round can still bring
    // it up.
    if (at >= NEAREST) return CH2_SUCCESS;
    // In a full table the last entry is overwritten; otherwise the table grows by one slot. Moving
    // from the back keeps entries from being overwritten before they are copied.
    const SINT last = pSearch->iNearestCount < NEAREST ? pSearch->iNearestCount : NEAREST - 1;
    for (SINT i = last; i > at; --i)
    {
        pSearch->sNearestTable[i] = pSearch->sNearestTable[i - 1];
        pSearch->fDistanceTable[i] = pSearch->fDistanceTable[i - 1];
    }
    pSearch->sNearestTable[at] = *pFeat;
    pSearch->fDistanceTable[at] = distance;
    if (pSearch->iNearestCount < NEAREST) pSearch->iNearestCount += 1;
    return CH2_SUCCESS;
}

SINT ch2_LayerMatching(const MAPCONTEXT2* pMap, SINT layerCode, SINT wanted, SINT bAllLayers)
{
    // A wanted code of 0 accepts each layer code. Without bAllLayers the layer must also be
    // switched on.
    return (wanted == 0 || wanted == layerCode) && (bAllLayers || ch2_IsLayerOn(pMap, layerCode));
}

SINT ch2_FeatureMatching(MAPCONTEXT2* pMap, FEATURECONTEXT2* pFeat, const SEARCHCRITERIA2* pCrit)
{
    // Type and id filters are off when they are 0. The id test comes second because it has to look
    // up an attribute.
    if (pCrit->ucS57Type != 0 && pFeat->sFeatureRecordInfo.ucS57Type != pCrit->ucS57Type) return 0;
    if (pCrit->ulUNIQID != 0 && !prvHasId(pMap, pFeat, pCrit->ulUNIQID)) return 0;
    const U16 t = pFeat->usRecordTypeOfFeature;
    // The flag selects by record type: 0 leaves out 44 and 45, 1 leaves out 40 to 42, and other
    // values accept all types.
    if (pCrit->usVALFLAG == 0) return t != 44 && t != 45;
    if (pCrit->usVALFLAG == 1) return t != 40 && t != 41 && t != 42;
    return 1;
}

// Counts the edges that cross the point's height to its left; an odd count means inside. The first
// part is the outline, and later parts are holes. The result is 0 inside and -1 outside.
ERRORCODE ch2_PointInsidePolygon(MAPCONTEXT2* pMap, LAYERCONTEXT2* pLayer, FEATURECONTEXT2* pFeat,
                                 const POINT* p, double* pResult)
{
    VECTORCONTEXT2 vec = {};
    MAPDATA2 data;
    bool inside = false;
    SINT part = 0, crossings = 0;
    ERRORCODE st = CH2_SUCCESS;
    for (;;)
    {
        st = ch2_GetVector(pMap, pLayer, pFeat, &vec, &data);
        if (!prvOk(st)) break;
        for (SINT i = 0; i + 3 < data.iCount; i += 2)
        {
            const double x0 = data.iBuf[i], y0 = data.iBuf[i + 1], x1 = data.iBuf[i + 2],
                         y1 = data.iBuf[i + 3];
            // An end point at exactly the point's height counts as above it, so a corner shared by
            // two edges is not counted twice. Horizontal edges fail both tests, which also rules
            // out a zero divisor below.
            if ((y1 >= p->y && y0 < p->y) || (y1 < p->y && p->y <= y0))
                if (x0 + (p->y - y0) * (x1 - x0) / (y1 - y0) < p->x) ++crossings;
        }
        // Success closes a part. Until then the count runs on, because a part can be spread over
        // several buffers.
        if (st == CH2_SUCCESS)
        {
            const bool odd = (crossings & 1) != 0;
            if (part == 0)
                inside = odd;
            else if (inside && odd)
                inside = false;
            ++part;
            crossings = 0;
            // Outside the outline or inside a hole the answer is settled, and the remaining parts
            // need not be read.
            if (!inside || pLayer->usCurrentState == LAYERSTATE_ENDOF_RECORD2) break;
        }
        if (pLayer->usCurrentState != LAYERSTATE_BUFFER_FULL2 &&
            pLayer->usCurrentState != LAYERSTATE_BUFFER_RETURNED2)
            break;
    }
    *pResult = inside ? 0.0 : -1.0;
    return st;
}

ERRORCODE ch2_FindPoint(MAPCONTEXT2* pMap, SINT layerCode, FEATURECONTEXT2* pFeat, SEARCHCONTEXT2* pSearch,
                        SINT bNew, SINT bFilter, SINT bAllLayers)
{
    // Points have no mode; the 0 fills the parameter.
    return prvFind(pMap, Kind::Point, layerCode, pFeat, pSearch, bNew, bFilter, bAllLayers, 0);
}

ERRORCODE ch2_FindLine(MAPCONTEXT2* pMap, SINT layerCode, FEATURECONTEXT2* pFeat, SEARCHCONTEXT2* pSearch,
                       SINT bNew, SINT bFilter, SINT bAllLayers, SINT mode)
{
    return prvFind(pMap, Kind::Line, layerCode, pFeat, pSearch, bNew, bFilter, bAllLayers, mode);
}

ERRORCODE ch2_FindArea(MAPCONTEXT2* pMap, SINT layerCode, FEATURECONTEXT2* pFeat, SEARCHCONTEXT2* pSearch,
                       SINT bNew, SINT bFilter, SINT bAllLayers, SINT mode)
{
    return prvFind(pMap, Kind::Area, layerCode, pFeat, pSearch, bNew, bFilter, bAllLayers, mode);
}

ERRORCODE ch2_FindPointByID(SINT iChartId, const MAPDIRECTORY2* pDir, U32 id, MAPCONTEXT2* pMap,
                            FEATURECONTEXT2* pFeat)
{
    // The caller's map context is wiped first. On success it holds the header of the map with the
    // object.
    prvClearMap(pMap, iChartId);
    bool found = false;
    const ERRORCODE st =
        prvWalkIds(iChartId, pDir, nullptr, pMap, pFeat, &found, [&] { return prvHasId(pMap, pFeat, id); });
    if (!prvOk(st)) return st;
    return found ? CH2_SUCCESS : CH2_WARN_ID_NOT_FOUND;
}

ERRORCODE ch2_FindPointByIDInArea(SINT iChartId, S32 l, S32 b, S32 r, S32 t, const MAPDIRECTORY2* pDir,
                                  U32 id, MAPCONTEXT2* pMap, FEATURECONTEXT2* pFeat)
{
    prvClearMap(pMap, iChartId);
    // The order left, bottom, right, top is the one prvWalkIds expects.
    const S32 area[4] = {l, b, r, t};
    bool found = false;
    const ERRORCODE st =
        prvWalkIds(iChartId, pDir, area, pMap, pFeat, &found, [&] { return prvHasId(pMap, pFeat, id); });
    if (!prvOk(st)) return st;
    return found ? CH2_SUCCESS : CH2_WARN_ID_NOT_FOUND;
}

ERRORCODE ch2_FindPointByMultipeIDsInArea(SINT iChartId, S32 l, S32 b, S32 r, S32 t,
                                          const MAPDIRECTORY2* pDir, const U32* pIds, SINT nIds,
                                          SEARCHIDRESULT2* pResult)
{
    // The low 16 bits of ulCount hold the number of results and the high bits are kept as they
    // are. New hits go behind those of earlier calls.
    U32 count = pResult->ulCount & 0xFFFF;
    for (U32 i = count; i < NEAREST; ++i)
        prvClearMap(&pResult->sMap[i], iChartId);
    // One hit per id is expected: with three results present and two ids the walk ends at five, or
    // earlier when the ten slots are full.
    const U32 goal = count + (U32)(nIds > 0 ? nIds : 0);
    MAPCONTEXT2 map;
    FEATURECONTEXT2 feat = {};
    prvClearMap(&map, iChartId);
    const S32 area[4] = {l, b, r, t};
    bool ended = false;
    ERRORCODE st = CH2_SUCCESS;
    if (count < goal && count < NEAREST)
        st = prvWalkIds(iChartId, pDir, area, &map, &feat, &ended,
                        [&]
                        {
                            ATTRIBUTEINFO2 info;
                            if (ch2_GetSpecificAttribute(&map, &feat, &info, ATTR_UNIQID) != CH2_SUCCESS)
                                return false;
                            for (SINT i = 0; i < nIds && count < NEAREST; ++i)
                                if (pIds[i] == info.uAttributeValue.ulUnsignedInteger)
                                {
                                    // Map and feature are copied because the walk goes on using
                                    // both variables.
                                    pResult->sMap[count] = map;
                                    pResult->sFeature[count] = feat;
                                    ++count;
                                }
                            return count >= goal || count >= NEAREST;
                        });
    // The count is stored before the status is tested, so hits made before a reader error are
    // kept.
    pResult->ulCount = (pResult->ulCount & 0xFFFF0000u) | count;
    if (!prvOk(st)) return st;
    return count > 0 ? CH2_SUCCESS : CH2_WARN_ID_NOT_FOUND;
}
