// The aerial-photo index's queries: the walk over a view (spatial boxes entered only where
// they overlap it), the walk over every photo, and the chart-information record.
#include "zuriderev/gp_apchart.h"
#include "zuriderev/gp_util.h"
#include "zuriderev/zr_io.h"
#include <climits>
#include <cmath>
#include <cstddef>
#include <cstring>

namespace
{
constexpr SINT TYPE_END = 0, TYPE_DIRECTORY = 4, TYPE_CHART_INFO = 16, TYPE_PHOTO = 17, TYPE_BOX = 19;
constexpr U32 MIN_CHART_INFO = 130;
constexpr double LOG2_E = 1.4426950420544162;

// What a walk asks of a photo.
struct WALK
{
    SINT iChartId;
    bool bView;  // overlaps the view
    bool bLevel; // meant for the level of fRange
    bool bFile;  // its picture is on the card
    double fRange;
    SINT x1, y1, x2, y2;
};

SINT prvLevel(double fRange)
{
    const double v = std::floor(std::log(fRange) * LOG2_E + 3.5);
    // No range (0 or less, not a number) is no level.
    if (!(v > -1e6)) return INT32_MIN;
    return v > 1e6 ? INT32_MAX : (SINT)v;
}

// The series' cursor: after the chart information and the directory record, at the first
// index record or where the series stopped. AP_SUCCESS or AP_ERR_FORMAT.
ERRORCODE prvStart(SINT iChartId, BOOLEAN bFirstTime, AP_SECTIONCONTEXT* pSect,
                   AP_TOPDOWN_INFO_PHOTOS* pPhotos, RECORDCONTEXT2* pRec)
{
    pPhotos->iNoOfPhotos = 0;
    ap_SetRecordContext(pRec, iChartId, 0);
    if (ap_FindRecord(pRec, TYPE_CHART_INFO) != TYPE_CHART_INFO) return AP_ERR_FORMAT;
    ap_NextRecord(pRec);
    if (ap_GetRecordTypeAndLength(pRec) != TYPE_DIRECTORY) return AP_ERR_FORMAT;
    if (bFirstTime)
    {
        ap_SetRecordPointer(pRec, ch2_ReadLong(&pRec->sChartContext));
        pSect->usNextEntryIndex = 0;
    }
    else
        ap_SetRecordPointer(pRec, pSect->usNextEntryAddress);
    return AP_SUCCESS;
}

// The photo record at the cursor (just past its head) as the walk asks: true with entry *pEntry
// filled when the photo passes the walk's tests.
bool prvReadPhoto(RECORDCONTEXT2* pRec, const WALK& w, AP_TOPDOWN_INFO* pEntry)
{
    CHARTCONTEXT2* c = &pRec->sChartContext;
    c->Address += 4;
    AP_VIEW_CORNERS area;
    area.sLowerLeft.ilongitude = (SINT)ch2_ReadLong(c);
    area.sLowerLeft.ilatitude = (SINT)ch2_ReadLong(c);
    area.sUpperRight.ilongitude = (SINT)ch2_ReadLong(c);
    area.sUpperRight.ilatitude = (SINT)ch2_ReadLong(c);
    if (w.bView)
    {
        const AP_LATLONG &a = area.sLowerLeft, &b = area.sUpperRight;
        SINT overlap = ap_CheckBoundingBoxesInMeters(w.x1, w.y1, w.x2, w.y2, a.ilongitude, a.ilatitude,
                                                     b.ilongitude, b.ilatitude);
        if (overlap == 0)
            overlap = ap_CheckBoundingBoxesInMeters(a.ilongitude, a.ilatitude, b.ilongitude, b.ilatitude,
                                                    w.x1, w.y1, w.x2, w.y2);
        if (overlap == 0) return false;
    }
    c->Address += 4;
    pEntry->usXResolution = ch2_ReadLong(c);
    pEntry->usYResolution = ch2_ReadLong(c);
    c->Address += 4;
    const SINT upper = (SINT)ch2_ReadLong(c), lower = (SINT)ch2_ReadLong(c);
    if (w.bLevel)
    {
        const SINT level = prvLevel(w.fRange);
        if (level < lower || level > upper) return false;
    }
    c->Address += 8;
    const SINT n = ch2_ReadByte(c);
    c->Address += (U32)n * 16;
    // A byte length: the name and its terminator always fit the 256 bytes.
    char name[256];
    const SINT L = ch2_ReadByte(c);
    ch2_ReadBlock((U8*)name, L, c);
    name[L] = 0;
    if (w.bFile && !zr_PhotoOnCard(w.iChartId, name)) return false;
    pEntry->sAreaCovered = area;
    (void)ut_strcpy((char*)pEntry->ucFilePath, name);
    pEntry->usLowerRange = (UINT32)lower;
    pEntry->usUpperRange = (UINT32)upper;
    return true;
}

// The end of the index: where a later call of the series stops again, and the series' result.
ERRORCODE prvEnd(AP_SECTIONCONTEXT* pSect, U32 ulEndAddress)
{
    pSect->usNextEntryAddress = ulEndAddress;
    return pSect->usNextEntryIndex != 0 ? AP_SUCCESS : AP_WARN_NO_PHOTO;
}

// A step to an address that does not lead forward inside the file would let a damaged index
// loop or run off its file.
bool prvForward(U32 ulFrom, U32 ulTo, SINT iChartId)
{
    return ulTo > ulFrom && ulTo < zr_FileSize(iChartId);
}

// The walk of a series. Over a view (w.bView) boxes are entered only where they meet it and
// any record but a box, a photo or the end is a format error; over all photos every record
// follows the one before, up to usMaxPhotos in the series.
ERRORCODE prvWalk(const WALK& w, UINT16 usMaxPhotos, BOOLEAN bFirstTime, AP_SECTIONCONTEXT* pSect,
                  AP_TOPDOWN_INFO_PHOTOS* pPhotos)
{
    RECORDCONTEXT2 rec;
    const ERRORCODE st = prvStart(w.iChartId, bFirstTime, pSect, pPhotos, &rec);
    if (st != AP_SUCCESS) return st;
    CHARTCONTEXT2* c = &rec.sChartContext;
    for (;;)
    {
        const U32 start = c->Address;
        const SINT type = ap_GetRecordTypeAndLength(&rec);
        if (!w.bView && pSect->usNextEntryIndex >= usMaxPhotos) return AP_SUCCESS;
        if (type == TYPE_END) return prvEnd(pSect, start);
        const U32 next = rec.ulNextRecordAddress;
        if (!prvForward(start, next, w.iChartId)) return AP_ERR_FORMAT;
        if (type == TYPE_BOX && w.bView)
        {
            const SINT x1 = (SINT)ch2_ReadLong(c), y1 = (SINT)ch2_ReadLong(c);
            const SINT x2 = (SINT)ch2_ReadLong(c), y2 = (SINT)ch2_ReadLong(c);
            const U32 end = ch2_ReadLong(c);
            if (ap_CheckBoundingBoxesInMeters(w.x1, w.y1, w.x2, w.y2, x1, y1, x2, y2) != 0)
                ap_SetRecordPointer(&rec, next); // into the box
            else if (prvForward(start, end, w.iChartId))
                ap_SetRecordPointer(&rec, end); // past everything inside it
            else
                return AP_ERR_FORMAT;
            continue;
        }
        if (type == TYPE_PHOTO && prvReadPhoto(&rec, w, &pPhotos->sAp_TopDown_Info[pPhotos->iNoOfPhotos]))
        {
            ++pPhotos->iNoOfPhotos;
            ++pSect->usNextEntryIndex;
            if (pPhotos->iNoOfPhotos == AP_MAX_PHOTOS)
            {
                // The view walk goes on after the record, the other after the photo's name.
                pSect->usNextEntryAddress = w.bView ? next : c->Address;
                return AP_WARN_TABLE_FULL;
            }
        }
        else if (type != TYPE_PHOTO && w.bView)
            return AP_ERR_FORMAT;
        ap_SetRecordPointer(&rec, next);
    }
}

WALK prvView(SINT iChartId, bool bLevel, bool bFile, double fRange, SINT x1, SINT y1, SINT x2, SINT y2)
{
    return {iChartId, true, bLevel, bFile, fRange, x1, y1, x2, y2};
}

// The chart-information fields in file order: where each goes, the bytes it takes in the
// record, its values (a text is one value of 8 characters).
struct INFO_FIELD
{
    size_t offset, size, elementSize;
    U8 u8ReadWidth; // 1, 2 or 4; 0: a text of 8 characters
};
#define AP_INFO(member, width)                                                                               \
    {                                                                                                        \
        offsetof(AP_CHARTINFO, member), sizeof(AP_CHARTINFO::member), sizeof(AP_CHARTINFO::member[0]), width \
    }
#define AP_INFO_ONE(member, width)                                                                           \
    {                                                                                                        \
        offsetof(AP_CHARTINFO, member), sizeof(AP_CHARTINFO::member), sizeof(AP_CHARTINFO::member), width    \
    }
const INFO_FIELD s_aInfoFields[] = {
    AP_INFO_ONE(u8Field1, 1),   AP_INFO_ONE(u32Field2, 2),  AP_INFO_ONE(u32Field3, 4),
    AP_INFO(u16Fields4, 2),     AP_INFO_ONE(cText1, 0),     AP_INFO_ONE(cText2, 0),
    AP_INFO(u32Fields5, 4),     AP_INFO(u16Fields6, 2),     AP_INFO_ONE(u8Field7, 1),
    AP_INFO(u16Fields8, 2),     AP_INFO(u8Fields9, 1),      AP_INFO_ONE(u16Field10, 2),
    AP_INFO(u32Fields11, 4),    AP_INFO_ONE(u16Field12, 2), AP_INFO_ONE(u32Field13, 4),
    AP_INFO_ONE(u16Field14, 2),
};
#undef AP_INFO
#undef AP_INFO_ONE
} // namespace

ERRORCODE ap_GetBestTopdownPhotosInfoInViewInDevice(SINT iChartId, const AP_CHARTCONFIG*, BOOLEAN bFirstTime,
                                                    double fRange, SINT x1, SINT y1, SINT x2, SINT y2,
                                                    AP_SECTIONCONTEXT* pSect, AP_TOPDOWN_INFO_PHOTOS* pPhotos)
{
    return prvWalk(prvView(iChartId, true, true, fRange, x1, y1, x2, y2), 0, bFirstTime, pSect, pPhotos);
}

ERRORCODE ap_GetBestTopdownPhotosInfoInView(SINT iChartId, const AP_CHARTCONFIG*, BOOLEAN bFirstTime,
                                            double fRange, SINT x1, SINT y1, SINT x2, SINT y2,
                                            AP_SECTIONCONTEXT* pSect, AP_TOPDOWN_INFO_PHOTOS* pPhotos)
{
    return prvWalk(prvView(iChartId, true, false, fRange, x1, y1, x2, y2), 0, bFirstTime, pSect, pPhotos);
}

ERRORCODE ap_GetTopdownPhotosInfoInViewInDevice(SINT iChartId, const AP_CHARTCONFIG*, BOOLEAN bFirstTime,
                                                SINT x1, SINT y1, SINT x2, SINT y2, AP_SECTIONCONTEXT* pSect,
                                                AP_TOPDOWN_INFO_PHOTOS* pPhotos)
{
    return prvWalk(prvView(iChartId, false, true, 0.0, x1, y1, x2, y2), 0, bFirstTime, pSect, pPhotos);
}

ERRORCODE ap_GetTopdownPhotosInfoInView(SINT iChartId, const AP_CHARTCONFIG*, BOOLEAN bFirstTime, SINT x1,
                                        SINT y1, SINT x2, SINT y2, AP_SECTIONCONTEXT* pSect,
                                        AP_TOPDOWN_INFO_PHOTOS* pPhotos)
{
    return prvWalk(prvView(iChartId, false, false, 0.0, x1, y1, x2, y2), 0, bFirstTime, pSect, pPhotos);
}

ERRORCODE ap_GetTopDownHandlesInDevice(SINT iChartId, const AP_CHARTCONFIG*, UINT16 usMaxPhotos,
                                       BOOLEAN bFirstTime, AP_SECTIONCONTEXT* pSect,
                                       AP_TOPDOWN_INFO_PHOTOS* pPhotos)
{
    return prvWalk({iChartId, false, false, true, 0.0, 0, 0, 0, 0}, usMaxPhotos, bFirstTime, pSect, pPhotos);
}

ERRORCODE ap_GetAllTopDownHandles(SINT iChartId, const AP_CHARTCONFIG*, UINT16 usMaxPhotos,
                                  BOOLEAN bFirstTime, AP_SECTIONCONTEXT* pSect,
                                  AP_TOPDOWN_INFO_PHOTOS* pPhotos)
{
    return prvWalk({iChartId, false, false, false, 0.0, 0, 0, 0, 0}, usMaxPhotos, bFirstTime, pSect, pPhotos);
}

ERRORCODE ap_ChartInfo(SINT iChartId, AP_CHARTINFO* pInfo)
{
    const ERRORCODE st = ap_ChartPresence(iChartId);
    if (st != AP_SUCCESS) return st;
    RECORDCONTEXT2 rec;
    ap_SetRecordContext(&rec, iChartId, 0);
    const SINT type = ap_GetRecordTypeAndLength(&rec);
    if (ap_IsRecordDeleted(&rec))
    {
        ap_SetRecordPointer(&rec, 0);
        if (ap_FindRecord(&rec, TYPE_CHART_INFO) != TYPE_CHART_INFO) return AP_WARN_NO_CHART_INFO;
    }
    else if (type != TYPE_CHART_INFO)
        return AP_WARN_NO_CHART_INFO;
    if (rec.ulRecordLength < MIN_CHART_INFO) return AP_ERR_SHORT_CHART_INFO;
    CHARTCONTEXT2* c = &rec.sChartContext;
    c->Address += 4;
    U8* const pOut = reinterpret_cast<U8*>(pInfo);
    for (const INFO_FIELD& f : s_aInfoFields)
    {
        U8* p = pOut + f.offset;
        if (f.u8ReadWidth == 0)
        {
            ch2_ReadBlock(p, 8, c);
            p[8] = 0;
            continue;
        }
        for (size_t i = 0; i < f.size / f.elementSize; ++i, p += f.elementSize)
        {
            const U32 v = ch2_ReadCount(c, f.u8ReadWidth);
            if (f.elementSize == 1)
                *p = (U8)v;
            else if (f.elementSize == 2)
            {
                const U16 w = (U16)v;
                memcpy(p, &w, 2);
            }
            else
                memcpy(p, &v, 4);
        }
    }
    return AP_SUCCESS;
}
