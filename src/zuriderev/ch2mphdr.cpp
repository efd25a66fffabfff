// Map directory, map headers, zoom, view placement and metre/pixel conversions.
//
// Map directory record (type 4) body: one 32-bit address of a map header record per map.
// Map header record (type 17) body, 52 bytes:
//   0 code (2)   2 type (2)   4 left (4)   8 bottom (4)   12 right (4)   16 top (4)
//   20 title (2)   22 notes (2)   24 resolution x (4)   28 resolution y (4), map units
//   32 usage (2)   34 limitations (2)   36 range upper (4)   40 range lower (4)
//   44 spatial data record (4)   48 first layer record (4)
#include "zuriderev/gp2chart.h"
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <climits>
#include <cstring>

namespace
{
constexpr U32 MAP_DIRECTORY = 4;
constexpr U32 MAP_HEADER = 17;
constexpr SINT READING_TYPE_ENCIPHERED = 1;
constexpr S32 X_LIMIT = 20038300;
constexpr S32 Y_LIMIT = 15433198;
constexpr S32 HEADER_Y_LIMIT = 15433199;
// This is twice X_LIMIT, so one addition or subtraction brings an easting just past either end of
// the range back into it.
constexpr S64 CIRCUMFERENCE = 40076600;
constexpr double EPSILON = 2.220446049250313e-16;
constexpr double LOG2E = 1.4426950420544162;
constexpr double DEG_PER_M = 8.982799339438e-6;
constexpr double METRES_PER_TWO_MINUTES = 3704.54;
constexpr SINT ENV_MAX_SCALE = 6;
constexpr SINT ENV_MAX_OVZ = 14;

// A status passes when at least one of its top four bits is set, so warnings pass along with
// success. Code that must tell the two apart compares with the status itself.
bool prvOk(ERRORCODE st)
{
    return (st & 0xF0000000u) != 0;
}

// Rounds to float precision but stays a double, so the stored factors carry about seven
// significant digits.
double prvSingle(double v)
{
    return (double)(float)v;
}

// A double as int, saturating; NaN gives 0. File values reach these conversions.
S32 prvToInt(double v)
{
    // NaN would fail both comparisons below and reach the cast, which is undefined for it, so it
    // is caught first.
    if (std::isnan(v)) return 0;
    if (v >= (double)INT_MAX) return INT_MAX;
    if (v <= (double)INT_MIN) return INT_MIN;
    return (S32)v;
}

S32 prvToS32(S64 v)
{
    return v > INT_MAX ? INT_MAX : v < INT_MIN ? INT_MIN : (S32)v;
}

// (a ± b / 2) / b with the half signed like a: division rounding half away from zero.
S64 prvRoundDiv(S64 a, S64 b)
{
    // For example, -7 / 2 becomes (-7 - 1) / 2 = -4, and 7 / 2 becomes 4. Adding the half unsigned
    // would round negative values towards zero.
    const S64 half = b / 2;
    return (a >= 0 ? a + half : a - half) / b;
}

// Width of the map and easting of x from its left edge, across the 180 degree meridian
// when the right edge lies below the left one.
void prvEastings(const MAPHEADER2& h, S64 x, S64* pdx, S64* prx)
{
    // The subtraction is done in 64 bits because two header values from a file can differ by more
    // than an S32 holds.
    S64 dx = (S64)h.slRightInMercatorMeters - h.slLeftInMercatorMeters;
    S64 rx = x - h.slLeftInMercatorMeters;
    if (dx < 0)
    {
        // A left edge of 20000000 with a right edge of -19900000 gives a negative dx. Both edges
        // and x then go through nv_AllAround, so that width and offset are measured on the same
        // scale.
        const S64 left = zr_Geodesy().nv_AllAround(h.slLeftInMercatorMeters);
        dx = zr_Geodesy().nv_AllAround(h.slRightInMercatorMeters) - left;
        rx = zr_Geodesy().nv_AllAround((S32)x) - left;
    }
    *pdx = dx;
    *prx = rx;
}

bool prvOutside(const MAPHEADER2& h, const POINT& p)
{
    // The edges belong to the map: a pixel equal to the resolution still counts as inside.
    return p.x < 0 || p.x > h.slResolutionX || p.y < 0 || p.y > h.slResolutionY;
}

// v << z for z >= 0, an arithmetic shift right by -z below.
S64 prvShift(S64 v, SINT z)
{
    if (z > 40) z = 40;
    if (z < -63) z = -63;
    // Multiplying avoids a left shift of a negative value. The right shift rounds down and not
    // towards zero: -5 >> 1 is -3.
    return z >= 0 ? v * ((S64)1 << z) : v >> -z;
}

// Ids become 0 here, while ch2_ClearMapHeader sets them to -1. Code, type, title, notes, usage and
// limitations keep their old values.
void prvClearHeader(MAPHEADER2* p)
{
    p->iChartDeviceId = p->iMapId = p->iMaxScale = 0;
    p->slLeftInMercatorMeters = p->slBottomInMercatorMeters = 0;
    p->slRightInMercatorMeters = p->slTopInMercatorMeters = 0;
    p->slResolutionX = p->slResolutionY = 0;
    p->slRangeUpper = p->slRangeLower = 0;
    p->ulAddressOfSpatialDataRecordForMap = p->ulAddrOfTheFirstMapLayerRec = 0;
    p->fMaxField = p->fMinField = 0.0;
    p->sEnvLim.iMaxScale = p->sEnvLim.iMaxOvz = 0;
}

// Resolution in map units to absolute pixels; 0 (none) when it does not fit 31 bits.
S32 prvResolution(U32 mapUnits)
{
    // One map unit is 16384 pixels. 131071 units give 2147467264 and still fit; 131072 give 2^31
    // and so yield 0, which the zoom and the pixel conversions treat as no resolution.
    const U64 v = (U64)mapUnits << 14;
    return v > (U64)INT_MAX ? 0 : (S32)v;
}

// Finds the chart's map directory: its map count, the cursor at its first address.
ERRORCODE prvFindDirectory(const CHARTCONFIG2* pChart, RECORDCONTEXT2* pRec, SINT* piCount)
{
    // The chart is probed before a record is read. On either failure *piCount stays unwritten,
    // which is why the callers start their count at 0.
    const ERRORCODE st = ch2_ChartPresence(pChart->iChartId);
    if (st != CH2_SUCCESS) return st;
    SetRecordContext(pRec, pChart->iChartId, 0);
    if (FindRecord(pRec, MAP_DIRECTORY) != (SINT)MAP_DIRECTORY) return CH2_ERR_NO_MAP_DIRECTORY;
    *piCount = (SINT)(pRec->ulRecordLength / 4);
    return CH2_SUCCESS;
}
} // namespace

ERRORCODE ch2_ClearMapDirectory(MAPDIRECTORY2* pDir)
{
    // iMaxMaps is an input here: the caller must set it to the number of headers the array holds
    // before clearing.
    pDir->iNumOfMaps = 0;
    for (SINT i = 0; i < pDir->iMaxMaps; ++i)
        prvClearHeader(&pDir->sMapHeader[i]);
    return CH2_SUCCESS;
}

ERRORCODE ch2_GetMapDirectoryCount(const CHARTCONFIG2* pChart, SINT* piCount)
{
    RECORDCONTEXT2 rec;
    SINT count = 0;
    const ERRORCODE st = prvFindDirectory(pChart, &rec, &count);
    *piCount = count;
    return st;
}

// Appends the chart's maps behind those already in the directory, so one directory can hold
// several charts. Clear it first with ch2_ClearMapDirectory. A failure midway keeps the maps read
// up to then.
ERRORCODE ch2_LoadMapDirectory(const CHARTCONFIG2* pChart, MAPDIRECTORY2* pDir, SINT* piCount)
{
    RECORDCONTEXT2 dir;
    SINT count = 0;
    ERRORCODE st = prvFindDirectory(pChart, &dir, &count);
    if (st != CH2_SUCCESS) return st;
    // A directory that is full from the start returns here and leaves *piCount alone. One that
    // fills up inside the loop still reports its count.
    if (count > 0 && pDir->iNumOfMaps >= pDir->iMaxMaps) return CH2_WARN_DIRECTORY_FULL;
    for (SINT i = 0; i < count; ++i)
    {
        if (pDir->iNumOfMaps >= pDir->iMaxMaps)
        {
            st = CH2_WARN_DIRECTORY_FULL;
            break;
        }
        // Each map gets its own context, so reading its header does not move the directory cursor,
        // which must stay on the next 4-byte address.
        RECORDCONTEXT2 map;
        SetRecordContext(&map, pChart->iChartId, ch2_ReadLong(&dir.sChartContext));
        // The map id is the position within this chart's directory record and not the index in
        // pDir, so ids repeat when several charts are loaded.
        st = ch2_ReadMapHeader(&map, i, &pChart->sAddressBlock, &pDir->sMapHeader[pDir->iNumOfMaps]);
        if (!prvOk(st)) return st;
        pDir->iNumOfMaps += 1;
    }
    // This is the total held by the directory, including maps that were there before the call.
    if (piCount != nullptr) *piCount = pDir->iNumOfMaps;
    // The chart is probed again because it may have gone away during the reads; that warning then
    // replaces the status of the last header.
    if (ch2_ChartPresence(pChart->iChartId) == CH2_WARN_CHART_NOT_PRESENT) st = CH2_WARN_CHART_NOT_PRESENT;
    return st;
}

ERRORCODE ch2_ReadMapHeader(RECORDCONTEXT2* pRec, SINT iMapId, const ADDRESSBLOCK2* pBlock,
                            MAPHEADER2* pHeader)
{
    CHARTCONTEXT2* pChart = &pRec->sChartContext;
    // Both ends of the block belong to it. Inside it the address becomes relative to the block
    // start: with ulEBSA 1000, address 1200 turns into 200. The reading type has to be set before
    // the first read below.
    if (pBlock != nullptr && pBlock->ulEBSA <= pChart->Address && pChart->Address <= pBlock->ulEBEA)
    {
        SetRecordReadingType(pRec, READING_TYPE_ENCIPHERED);
        pChart->Address -= pBlock->ulEBSA;
    }
    else
        SetRecordReadingType(pRec, 0);
    if (GetRecordTypeAndLength(pRec) != (SINT)MAP_HEADER) return CH2_ERR_NOT_MAP_HEADER;
    MAPHEADER2& h = *pHeader;
    h.iChartDeviceId = pChart->ChartId;
    h.iMapId = iMapId;
    h.iMaxScale = 0;
    // Each read moves the cursor, so these calls must stay in the order of the record body.
    h.usMapCode = (U16)ch2_ReadWord(pChart);
    h.usMapType = (S16)ch2_ReadWord(pChart);
    h.slLeftInMercatorMeters = (S32)ch2_ReadLong(pChart);
    h.slBottomInMercatorMeters = (S32)ch2_ReadLong(pChart);
    h.slRightInMercatorMeters = (S32)ch2_ReadLong(pChart);
    h.slTopInMercatorMeters = (S32)ch2_ReadLong(pChart);
    h.usMapTitle = (U16)ch2_ReadWord(pChart);
    h.usMapNotes = (U16)ch2_ReadWord(pChart);
    h.slResolutionX = prvResolution(ch2_ReadLong(pChart));
    h.slResolutionY = prvResolution(ch2_ReadLong(pChart));
    h.usIntendedUsage = (U16)ch2_ReadWord(pChart);
    h.usUsageLimitations = (U16)ch2_ReadWord(pChart);
    h.slRangeUpper = (S32)ch2_ReadLong(pChart);
    h.slRangeLower = (S32)ch2_ReadLong(pChart);
    h.ulAddressOfSpatialDataRecordForMap = ch2_ReadLong(pChart);
    h.ulAddrOfTheFirstMapLayerRec = ch2_ReadLong(pChart);
    h.sEnvLim.iMaxScale = ENV_MAX_SCALE;
    h.sEnvLim.iMaxOvz = ENV_MAX_OVZ;
    // These field values remain in place when one of the early returns below is taken; iMaxScale
    // is then still 0.
    h.fMaxField = 6.0;
    h.fMinField = -14.0;

    const S32 left = h.slLeftInMercatorMeters, right = h.slRightInMercatorMeters;
    const S32 bottom = h.slBottomInMercatorMeters, top = h.slTopInMercatorMeters;
    if ((S64)std::llabs(left) > X_LIMIT || (S64)std::llabs(right) > X_LIMIT ||
        (S64)std::llabs(bottom) > HEADER_Y_LIMIT || (S64)std::llabs(top) > HEADER_Y_LIMIT)
        return CH2_SUCCESS;
    // Without a resolution there is no scale to derive (the zoom refuses the map).
    if (h.slResolutionX <= 0 || h.slResolutionY <= 0) return CH2_SUCCESS;
    // This is the zoom at which 512 view pixels span the map's height: a resolution of 2^26 gives
    // log2(2^26 / 2^9) = 17. EPSILON lifts a result that lands a hair below a whole number.
    h.iMaxScale = prvToInt(std::floor(std::log(h.slResolutionY * std::ldexp(1.0, -9)) * LOG2E + EPSILON));
    // Computes the northing covered by as many pixels as the map is wide. A height of 100000 m
    // with resolutions of 2^25 by 2^26 gives 50000 m.
    const double hd = std::trunc(((double)top - bottom) / ((double)h.slResolutionY / h.slResolutionX));
    // The clamp to 4e9 keeps the cast to S64 defined; prvToS32 then saturates, and ch2_CalcField
    // refuses a northing out of range.
    const S32 y2 = prvToS32((S64)bottom + (S64)std::fmax(std::fmin(hd, 4e9), -4e9));
    // The first call has equal zooms and gives the full field; the second divides it by
    // 2^iMaxScale, which is the field at zoom 0.
    if (prvOk(ch2_CalcField(bottom, y2, h.iMaxScale, h.iMaxScale, &h.fMaxField)))
        (void)ch2_CalcField(bottom, y2, h.iMaxScale, 0, &h.fMinField);
    return CH2_SUCCESS;
}

// Zoom and view are not recomputed. After a header change, call ch2_CalcMapZoom and then
// ch2_CalcMapView again.
ERRORCODE ch2_SetMapHeader(MAPCONTEXT2* pMap, const MAPHEADER2* pHeader)
{
    pMap->sMapHeader = *pHeader;
    return CH2_SUCCESS;
}

ERRORCODE ch2_GetMapHeader(const MAPCONTEXT2* pMap, MAPHEADER2* pHeader)
{
    *pHeader = pMap->sMapHeader;
    return CH2_SUCCESS;
}

ERRORCODE ch2_ClearMapHeader(MAPCONTEXT2* pMap)
{
    // Zero is a valid map id, so both ids are set to -1 after the wipe.
    memset(&pMap->sMapHeader, 0, sizeof pMap->sMapHeader);
    pMap->sMapHeader.iChartDeviceId = -1;
    pMap->sMapHeader.iMapId = -1;
    pMap->usNumberOfLayers = 0;
    pMap->usCurrentLayerNumber = 0;
    return CH2_SUCCESS;
}

// Converts both northings to latitudes, takes their difference in degrees, scales it to a length
// and halves it for each zoom step from b up to a. With a - b = 3 the result is an eighth of the
// full field.
ERRORCODE ch2_CalcField(SINT y1, SINT y2, SINT a, SINT b, double* pfField)
{
    if (y1 < -Y_LIMIT || y1 > Y_LIMIT || y2 < -Y_LIMIT || y2 > Y_LIMIT)
    {
        *pfField = 0.0;
        return CH2_ERR_NORTHING;
    }
    // The inner part is the inverse Mercator projection on a sphere; the factor on the tangent
    // then adjusts the latitude. 57.29577951308 below turns radians into degrees.
    auto phi = [](SINT y)
    {
        return std::atan(std::tan(2.0 * std::atan(std::exp(y * 1.5677942451917318e-7)) - 1.570796327) *
                         1.0067642927);
    };
    const double d = std::fabs(phi(y2) * 57.29577951308 - phi(y1) * 57.29577951308);
    *pfField = prvSingle(d * 111136.2 / std::ldexp(1.0, a - b));
    return CH2_SUCCESS;
}

// Needs the header in place first. Both warnings at the end come after the zoom has been filled
// in, so the result can be used; only a missing resolution leaves it unchanged.
ERRORCODE ch2_CalcMapZoom(MAPCONTEXT2* pMap, SINT z, SINT w, SINT h)
{
    const MAPHEADER2& hd = pMap->sMapHeader;
    MAPZOOM2& zm = pMap->sMapZoom;
    if (w == 0) w = 512;
    if (h == 0) h = 512;
    if (hd.slResolutionX <= 0 || hd.slResolutionY <= 0) return CH2_ERR_NO_RESOLUTION;
    // Zoom 10 with a width of 800 gives fEle = 1024 and a width of 819200 absolute pixels. A
    // negative zoom gives a fraction for fEle.
    if (z < hd.iMaxScale)
    {
        zm.iScaling = z;
        zm.fEle = std::ldexp(1.0, z);
        zm.slGCSizeX = prvToInt(zm.fEle * w);
        zm.slGCSizeY = prvToInt(zm.fEle * h);
    }
    else
    {
        // From the largest zoom on, w and h are ignored and the field is a square of 512 view
        // pixels. With iMaxScale 17 that is 67108864, the full 2^26 pixels of the height.
        zm.iScaling = hd.iMaxScale;
        zm.fEle = std::ldexp(1.0, hd.iMaxScale);
        zm.slGCSizeX = zm.slGCSizeY = prvToInt(zm.fEle * 512);
    }
    const SINT ovz = hd.sEnvLim.iMaxOvz;
    // 22 is the largest shift whose result, 2^30, fits a signed 32-bit integer; other values give
    // 0.
    zm.slMsize = ovz >= 0 && ovz < 23 ? 256 << ovz : 0;
    S64 dx, rx;
    // Only the width is wanted; it comes from prvEastings so that a map across the 180 degree
    // meridian gets a positive one.
    prvEastings(hd, hd.slRightInMercatorMeters, &dx, &rx);
    zm.fMmPixX = prvSingle((double)dx / hd.slResolutionX);
    zm.fMmPixY =
        prvSingle(((double)hd.slTopInMercatorMeters - hd.slBottomInMercatorMeters) / hd.slResolutionY);
    zm.fEle = prvSingle(zm.fEle);
    zm.fCve = prvSingle(hd.slLeftInMercatorMeters * DEG_PER_M);
    zm.fCvf = prvSingle(zm.fMmPixX * DEG_PER_M);
    zm.fCvd = prvSingle(hd.slRightInMercatorMeters * DEG_PER_M);
    const SINT limit = std::min(hd.iMaxScale, hd.sEnvLim.iMaxScale + hd.sEnvLim.iMaxOvz);
    if (z > limit) return CH2_WARN_ZOOM_LIMIT;
    if (z < 0) return CH2_WARN_NEGATIVE_ZOOM;
    return CH2_SUCCESS;
}

ERRORCODE ch2_ClearMapZoom(MAPCONTEXT2* pMap)
{
    memset(&pMap->sMapZoom, 0, sizeof pMap->sMapZoom);
    pMap->sMapZoom.fEle = 1.0;
    return CH2_SUCCESS;
}

ERRORCODE ch2_GetMapZoom(const MAPCONTEXT2* pMap, MAPZOOM2* pZoom)
{
    *pZoom = pMap->sMapZoom;
    return CH2_SUCCESS;
}

ERRORCODE ch2_SetMapZoom(MAPCONTEXT2* pMap, const MAPZOOM2* pZoom)
{
    pMap->sMapZoom = *pZoom;
    return CH2_SUCCESS;
}

// Header and zoom must be set before this call. It places the view, derives its corners in pixels
// and metres, and ends with the grid. The order matters, since ch2_RoundGridStep needs the range
// and the grid anchor needs the corners in metres.
ERRORCODE ch2_CalcMapView(MAPCONTEXT2* pMap, POINT centre, SINT margin, BOOLEAN* pbCentred)
{
    const MAPHEADER2& hd = pMap->sMapHeader;
    const MAPZOOM2& zm = pMap->sMapZoom;
    MAPVIEW2& v = pMap->sMapView;
    // At the largest zoom the view starts at the map's origin and the requested centre has no
    // influence.
    if (hd.iMaxScale == zm.iScaling)
    {
        v.sPointScreenOrg = {0, 0};
        *pbCentred = FALSE;
    }
    else
    {
        bool bClamped = false;
        auto place = [&bClamped](S32 c, S32 size, S32 resolution)
        {
            // A view larger than the map leaves 0 as the only origin. Otherwise, with a size of
            // 819200, centre 1000000 gives origin 590400, while centre 300000 would give -109600
            // and is clamped to 0.
            const S64 hi = std::max<S64>((S64)resolution - size, 0);
            S64 o = (S64)c - size / 2;
            if (o < 0 || o > hi) bClamped = true;
            return (S32)std::min(std::max<S64>(o, 0), hi);
        };
        v.sPointScreenOrg.x = place(centre.x, zm.slGCSizeX, hd.slResolutionX);
        v.sPointScreenOrg.y = place(centre.y, zm.slGCSizeY, hd.slResolutionY);
        *pbCentred = bClamped ? FALSE : TRUE;
    }
    const POINT org = v.sPointScreenOrg;
    // The margin comes in view pixels and is scaled to absolute pixels. It moves the corners
    // inwards but leaves the middle where it is.
    const S32 mm = prvToInt(margin * zm.fEle);
    v.sPointMiddle = {prvToS32((S64)org.x + zm.slGCSizeX / 2), prvToS32((S64)org.y + zm.slGCSizeY / 2)};
    v.sPointLeftBottom = {prvToS32((S64)org.x + mm), prvToS32((S64)org.y + mm)};
    v.sPointRightTop = {prvToS32((S64)org.x + zm.slGCSizeX - mm), prvToS32((S64)org.y + zm.slGCSizeY - mm)};
    // The field height is divided by 3704.54, twice 1852.27, so the range is half the height in
    // roughly nautical miles.
    v.fRange = prvSingle(zm.fEle * hd.fMinField / METRES_PER_TWO_MINUTES);
    // A corner outside the map gives a warning, which passes this test; a failed conversion ends
    // the work with the grid not yet computed.
    ERRORCODE st = ch2_PixelToMeter(pMap, v.sPointLeftBottom, &v.sLeftBottomInMM);
    if (!prvOk(st)) return st;
    st = ch2_PixelToMeter(pMap, v.sPointRightTop, &v.sRightTopInMM);
    if (!prvOk(st)) return st;
    v.fGridStep = ch2_RoundGridStep(v.fRange);

    const POINT lb = v.sLeftBottomInMM, rt = v.sRightTopInMM;
    POINT anchor;
    // The grid is anchored at the middle of the view, but on the equator when the view spans it.
    // The sum is formed in 64 bits.
    anchor.y = (lb.y < 0) == (rt.y < 0) ? (S32)(((S64)lb.y + rt.y) / 2) : 0;
    // For differing signs, a negative left edge means the view spans Greenwich and the anchor is
    // 0.
    if ((lb.x < 0) == (rt.x < 0))
        anchor.x = (S32)(((S64)lb.x + rt.x) / 2);
    else
        anchor.x = lb.x < 0 ? 0 : 20038299; // the view crosses the 180 degree meridian
    // nv_DistCorrection below gets the latitude as this call leaves it, so it must run before the
    // rounding replaces that value.
    st = zr_Geodesy().nv_MeterToDegr(&anchor, &v.sGridMiddle);
    if (!prvOk(st)) return st;
    (void)zr_Geodesy().nv_DistCorrection(v.sGridMiddle.lat, &v.fGridKlat);
    // From here on the grid middle is in minutes, rounded down to a multiple of the step: 52.37
    // degrees with step 5 is 3142.2 minutes and becomes 3140.
    v.sGridMiddle.lat = std::floor(v.sGridMiddle.lat * 60.0 / v.fGridStep) * v.fGridStep;
    v.sGridMiddle.lon = std::floor(v.sGridMiddle.lon * 60.0 / v.fGridStep) * v.fGridStep;
    return centre.x > hd.slResolutionX || centre.y > hd.slResolutionY ? CH2_WARN_OUTSIDE_MAP : CH2_SUCCESS;
}

ERRORCODE ch2_ClearMapView(MAPCONTEXT2* pMap)
{
    memset(&pMap->sMapView, 0, sizeof pMap->sMapView);
    return CH2_SUCCESS;
}

ERRORCODE ch2_GetMapView(const MAPCONTEXT2* pMap, MAPVIEW2* pView)
{
    *pView = pMap->sMapView;
    return CH2_SUCCESS;
}

ERRORCODE ch2_SetMapView(MAPCONTEXT2* pMap, const MAPVIEW2* pView)
{
    pMap->sMapView = *pView;
    return CH2_SUCCESS;
}

// Run this after ch2_CalcMapZoom and ch2_CalcMapView, since it reads the results of both.
ERRORCODE ch2_CalcChartView(MAPCONTEXT2* pMap)
{
    CHARTVIEW2& cv = pMap->sChartView;
    const SINT ovz = std::min(std::max(pMap->sMapHeader.sEnvLim.iMaxOvz, 0), 31);
    // The base-2 logarithm is rounded to the nearest whole number: a range of 6 gives floor(0.5 +
    // 2.58) = 3, so level 6.
    cv.iZoomLevel = prvToInt(std::floor(0.5 + std::log2(pMap->sMapView.fRange))) + 3;
    cv.iScaling = pMap->sMapZoom.iScaling - pMap->sMapHeader.sEnvLim.iMaxOvz;
    // Shifting by iMaxOvz goes from absolute pixels to coarser units. With 14, origin 590400
    // becomes 36 and size 819200 becomes 50.
    cv.ulViewOrigX = (U32)(pMap->sMapView.sPointScreenOrg.x >> ovz);
    cv.ulViewOrigY = (U32)(pMap->sMapView.sPointScreenOrg.y >> ovz);
    cv.ulViewSizeX = (U32)(pMap->sMapZoom.slGCSizeX >> ovz);
    cv.ulViewSizeY = (U32)(pMap->sMapZoom.slGCSizeY >> ovz);
    return CH2_SUCCESS;
}

ERRORCODE ch2_ClearChartView(MAPCONTEXT2* pMap)
{
    memset(&pMap->sChartView, 0, sizeof pMap->sChartView);
    return CH2_SUCCESS;
}

ERRORCODE ch2_MeterToPixel(const MAPCONTEXT2* pMap, POINT metres, POINT* pAbsolute)
{
    const MAPHEADER2& h = pMap->sMapHeader;
    // The limits are tested first, which also keeps the easting in range for nv_AllAround.
    if (metres.y > Y_LIMIT || metres.y < -Y_LIMIT)
    {
        *pAbsolute = {0, 0};
        return CH2_ERR_NORTHING;
    }
    if (metres.x > X_LIMIT || metres.x < -X_LIMIT)
    {
        *pAbsolute = {0, 0};
        return CH2_ERR_EASTING;
    }
    const S64 dy = (S64)h.slTopInMercatorMeters - h.slBottomInMercatorMeters;
    S64 dx, rx;
    prvEastings(h, metres.x, &dx, &rx);
    // A map of no extent has no scale.
    if (dx == 0 || dy == 0)
    {
        *pAbsolute = {0, 0};
        return CH2_ERR_NO_RESOLUTION;
    }
    const S64 ry = (S64)metres.y - h.slBottomInMercatorMeters;
    // Scales the offset from the bottom edge linearly. With bottom 1000, top 3000 and resolution
    // 16384, northing 2500 gives 1500 * 16384 / 2000 = 12288. The product needs 64 bits. Pixel y
    // therefore grows towards the north.
    pAbsolute->y = prvToS32(prvRoundDiv(ry * h.slResolutionY, dy));
    pAbsolute->x = prvToS32(prvRoundDiv(rx * h.slResolutionX, dx));
    return prvOutside(h, *pAbsolute) ? CH2_WARN_OUTSIDE_MAP : CH2_SUCCESS;
}

// Inverse of ch2_MeterToPixel, up to rounding. A pixel outside the map is still converted and only
// adds a warning.
ERRORCODE ch2_PixelToMeter(const MAPCONTEXT2* pMap, POINT absolute, POINT* pMetres)
{
    const MAPHEADER2& h = pMap->sMapHeader;
    if (h.slResolutionX <= 0 || h.slResolutionY <= 0)
    {
        *pMetres = {0, 0};
        return CH2_ERR_NO_RESOLUTION;
    }
    S64 dx, rx;
    prvEastings(h, h.slRightInMercatorMeters, &dx, &rx);
    const S64 dy = (S64)h.slTopInMercatorMeters - h.slBottomInMercatorMeters;
    const S64 y = h.slBottomInMercatorMeters + prvRoundDiv((S64)absolute.y * dy, h.slResolutionY);
    S64 x = h.slLeftInMercatorMeters + prvRoundDiv((S64)absolute.x * dx, h.slResolutionX);
    // On a map across the meridian the sum can pass the limit: 20100000 becomes -19976600.
    if (x > X_LIMIT) x -= CIRCUMFERENCE;
    if (x < -X_LIMIT) x += CIRCUMFERENCE;
    *pMetres = {prvToS32(x), prvToS32(y)};
    return prvOutside(h, absolute) ? CH2_WARN_OUTSIDE_MAP : CH2_SUCCESS;
}

// Scales a view pixel by 2^iScaling and adds the view origin: at scaling 3 with origin 1000, view
// pixel 5 becomes 1040.
ERRORCODE ch2_AbsolutePixels(const MAPCONTEXT2* pMap, POINT view, POINT* pAbsolute)
{
    const SINT z = pMap->sMapZoom.iScaling;
    const POINT& org = pMap->sMapView.sPointScreenOrg;
    *pAbsolute = {prvToS32(prvShift(view.x, z) + org.x), prvToS32(prvShift(view.y, z) + org.y)};
    return CH2_SUCCESS;
}

// The reverse of ch2_AbsolutePixels. 2^z absolute pixels share one view pixel, so with origin 1000
// and scaling 3 both 1040 and 1047 give 5. Pixels before the origin round down to negative values.
ERRORCODE ch2_RelativePixels(const MAPCONTEXT2* pMap, POINT absolute, POINT* pView)
{
    const SINT z = pMap->sMapZoom.iScaling;
    const POINT& org = pMap->sMapView.sPointScreenOrg;
    *pView = {prvToS32(prvShift((S64)absolute.x - org.x, -z)),
              prvToS32(prvShift((S64)absolute.y - org.y, -z))};
    return CH2_SUCCESS;
}

// When the conversion to metres fails, *pAbsolute is left unwritten.
ERRORCODE ch2_DegrToPixel(const MAPCONTEXT2* pMap, const POSITION* pDegrees, POINT* pAbsolute)
{
    POINT m;
    const ERRORCODE st = zr_Geodesy().nv_DegrToMeter(pDegrees, &m);
    if (!prvOk(st)) return st;
    return ch2_MeterToPixel(pMap, m, pAbsolute);
}

ERRORCODE ch2_GeographicToPixel(const MAPCONTEXT2* pMap, const GEOGRAPHIC* pGeo, POINT* pAbsolute)
{
    POINT m;
    const ERRORCODE st = zr_Geodesy().nv_GeographicToMeters(&m, pGeo);
    if (!prvOk(st)) return st;
    return ch2_MeterToPixel(pMap, m, pAbsolute);
}

// A warning that the pixel lies outside the map is not passed on; the caller gets the status of
// the second conversion.
ERRORCODE ch2_PixelToDegr(const MAPCONTEXT2* pMap, POINT absolute, POSITION* pDegrees)
{
    POINT m;
    const ERRORCODE st = ch2_PixelToMeter(pMap, absolute, &m);
    if (!prvOk(st)) return st;
    return zr_Geodesy().nv_MeterToDegr(&m, pDegrees);
}

ERRORCODE ch2_PixelToGeographic(const MAPCONTEXT2* pMap, POINT absolute, GEOGRAPHIC* pGeo)
{
    POINT m;
    const ERRORCODE st = ch2_PixelToMeter(pMap, absolute, &m);
    if (!prvOk(st)) return st;
    return zr_Geodesy().nv_MetersToGeographic(&m, pGeo);
}
