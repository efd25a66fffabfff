// The aerial-photo index of a chart card: a file (chart-file type AP) listing the top-down
// photos of the card, each with the area it covers, its resolution, the view levels it is
// meant for and the name of its picture in the card's VUVEDAVA/CHARTS/TOPDOWN/ folder.
// The queries walk the index and hand back the photos that fit a view, ten at a time, into
// tables of the caller; the module keeps no state and allocates nothing. Every byte comes
// through the chart read callbacks (zuriderev/gp2readb.h): a read that fails unwinds to the
// calling task's armed point (zr_FailRead, zr_io.h), so callers arm one around each call.
//
// File layout (little-endian; records as the chart reader's, gp2chart.h: header word with
// type in bits 0-5, length width in bits 6-7, valid in bit 15, then the length):
//   0    chart-information record (type 16): 4 bytes (the mark), then the fields of
//        AP_CHARTINFO (120 bytes; a record under 130 bytes is refused)
//   4    the 32-bit mark 0x1103EF70 (inside that record's body)
//        the record after it (type 4): the 32-bit address of the first index record
//   index, walked in file order:
//        type 19 spatial box: lower-left x, y, upper-right x, y (signed, Mercator metres),
//                32-bit address of the record after everything inside the box; the records
//                inside follow the box record
//        type 17 photo: 4 skipped, covered area (4 signed), 4 skipped, x and y resolution,
//                4 skipped, upper range, lower range (signed), 8 skipped, byte n and n x 16
//                skipped bytes, byte L and L bytes of the file name (no terminator)
//        type 0  end of the index
// Any other type inside the index is a format error. A box end or a record length that does
// not lead forward in the file is one too (a damaged index could otherwise loop).
#pragma once
#include "zuriderev/gp2chart.h"

// ---- statuses ----------------------------------------------------------------------------
constexpr ERRORCODE AP_SUCCESS = 0x80000000u;
constexpr ERRORCODE AP_WARN_NOT_PRESENT = 0x10040001u; // no aerial-photo mark at offset 4
constexpr ERRORCODE AP_WARN_NO_CHART_INFO = 0x10040005u;
constexpr ERRORCODE AP_WARN_TABLE_FULL = 0x1004000Du; // ten photos handed back; call again
constexpr ERRORCODE AP_WARN_NO_PHOTO = 0x1004000Eu;   // the series found no photo
constexpr ERRORCODE AP_ERR_FORMAT = 0x00040001u;
constexpr ERRORCODE AP_ERR_SHORT_CHART_INFO = 0x00040008u;

constexpr U32 AP_FILE_MARK = 0x1103EF70u;
constexpr int AP_MAX_PHOTOS = 10;

// ---- records -----------------------------------------------------------------------------
// Despite the names both hold Mercator metres (easting, northing).
typedef struct ap_LatLong_tag
{
    SINT ilongitude;
    SINT ilatitude;
} AP_LATLONG;

typedef struct ap_ViewCorners_tag
{
    AP_LATLONG sLowerLeft;
    AP_LATLONG sUpperRight;
} AP_VIEW_CORNERS;

// One photo.
typedef struct ap_Topdown_Info_tag
{
    UCHAR ucFilePath[256]; // the picture's file name, NUL-terminated
    AP_VIEW_CORNERS sAreaCovered;
    UINT32 usXResolution, usYResolution; // pixels of the picture
    UINT32 usLowerRange, usUpperRange;   // view levels it is meant for (as signed values)
} AP_TOPDOWN_INFO;

// The result table: entries 0 .. iNoOfPhotos - 1 filled by the last call.
typedef struct ap_Topdown_Info_Photos_tag
{
    AP_TOPDOWN_INFO sAp_TopDown_Info[AP_MAX_PHOTOS];
    UINT16 iNoOfPhotos;
} AP_TOPDOWN_INFO_PHOTOS;

// The caller's cursor between the calls of a series.
typedef struct ap_SectionContext_tag
{
    UINT32 usNextEntryAddress; // where the next call resumes
    UINT16 usNextEntryIndex;   // photos found so far by the series
} AP_SECTIONCONTEXT;

typedef struct ap_chartconfig_tag
{
    SINT iChartId;               // chart-file id of the aerial-photo file
    ADDRESSBLOCK2 sAddressBlock; // its enciphered stretch (not read: the index is read as plain records)
} AP_CHARTCONFIG;

// The chart-information record, its fields in file order, each widened to the width here.
// Nothing in this system gives them a meaning.
typedef struct ap_chartinfo_tag
{
    U8 u8Field1;
    U32 u32Field2; // a 16-bit value in the file
    U32 u32Field3;
    U16 u16Fields4[7];
    char cText1[9], cText2[9]; // 8 characters and a NUL each
    U32 u32Fields5[4];
    U16 u16Fields6[11];
    U8 u8Field7;
    U16 u16Fields8[2];
    U8 u8Fields9[2];
    U16 u16Field10;
    U32 u32Fields11[7];
    U16 u16Field12;
    U32 u32Field13;
    U16 u16Field14;
} AP_CHARTINFO;

// ---- record reader (the chart reader's scheme, on an aerial-photo file) ------------------
void ap_SetRecordContext(RECORDCONTEXT2* pRec, SINT iChartId, U32 ulAddress); // reading type 0
void ap_SetRecordPointer(RECORDCONTEXT2* pRec, U32 ulAddress);
void ap_SetRecordReadingType(RECORDCONTEXT2* pRec, SINT iReadingType);
void ap_MoveRecordPointer(RECORDCONTEXT2* pRec, S32 slCount);
void ap_NextRecord(RECORDCONTEXT2* pRec);
// Reads the head at the cursor, leaves the cursor at the body; the type (bits 0-5).
SINT ap_GetRecordTypeAndLength(RECORDCONTEXT2* pRec);
SINT ap_GetNextRecordTypeAndLength(RECORDCONTEXT2* pRec);
// From the cursor on, the first valid record of type t (cursor at its body): t. A type-0
// record is a link to the 32-bit address in its body; a link to 0xFFFFFFFF, or one that does
// not lead forward inside the file, ends the search with 0.
SINT ap_FindRecord(RECORDCONTEXT2* pRec, SINT t);
BOOLEAN ap_IsEndOfRecord(const RECORDCONTEXT2* pRec);
BOOLEAN ap_IsRecordDeleted(const RECORDCONTEXT2* pRec);
// AP_SUCCESS when the mark is at offset 4, else AP_WARN_NOT_PRESENT.
ERRORCODE ap_ChartPresence(SINT iChartId);

// How box A (lower-left ax1, ay1, upper-right ax2, ay2) lies against box B: 2 inside, 1
// overlapping, 0 apart. A box B whose right is west of its left crosses the 180 degree
// meridian: its eastings and the corners' are then taken in 0 .. 40 076 600.
SINT ap_CheckBoundingBoxesInMeters(SINT ax1, SINT ay1, SINT ax2, SINT ay2, SINT bx1, SINT by1, SINT bx2,
                                   SINT by2);

// ---- queries ---------------------------------------------------------------------------
// A series starts with bFirstTime TRUE and a fresh section context; while a call returns
// AP_WARN_TABLE_FULL the caller uses the ten photos and calls again with FALSE and the same
// context. Every call empties the table first. Photos come in index order.
// Returns: AP_SUCCESS (the index ended, the series found photos); AP_WARN_NO_PHOTO (none);
// AP_WARN_TABLE_FULL; AP_ERR_FORMAT (the table keeps the photos found before).
//
// Photos overlapping the view (x1, y1 lower left, x2, y2 upper right, Mercator metres) meant
// for the level of range fRange (nautical miles): floor(log2 fRange + 3.5) between their
// lower and upper range; InDevice: and whose picture is on the card (zr_PhotoOnCard).
ERRORCODE ap_GetBestTopdownPhotosInfoInViewInDevice(SINT iChartId, const AP_CHARTCONFIG* pCfg,
                                                    BOOLEAN bFirstTime, double fRange, SINT x1, SINT y1,
                                                    SINT x2, SINT y2, AP_SECTIONCONTEXT* pSect,
                                                    AP_TOPDOWN_INFO_PHOTOS* pPhotos);
ERRORCODE ap_GetBestTopdownPhotosInfoInView(SINT iChartId, const AP_CHARTCONFIG* pCfg, BOOLEAN bFirstTime,
                                            double fRange, SINT x1, SINT y1, SINT x2, SINT y2,
                                            AP_SECTIONCONTEXT* pSect, AP_TOPDOWN_INFO_PHOTOS* pPhotos);
// The same at any level.
ERRORCODE ap_GetTopdownPhotosInfoInViewInDevice(SINT iChartId, const AP_CHARTCONFIG* pCfg, BOOLEAN bFirstTime,
                                                SINT x1, SINT y1, SINT x2, SINT y2, AP_SECTIONCONTEXT* pSect,
                                                AP_TOPDOWN_INFO_PHOTOS* pPhotos);
ERRORCODE ap_GetTopdownPhotosInfoInView(SINT iChartId, const AP_CHARTCONFIG* pCfg, BOOLEAN bFirstTime,
                                        SINT x1, SINT y1, SINT x2, SINT y2, AP_SECTIONCONTEXT* pSect,
                                        AP_TOPDOWN_INFO_PHOTOS* pPhotos);
// Every photo of the index (InDevice: whose picture is on the card), up to usMaxPhotos in the
// whole series; boxes are passed over like other records.
ERRORCODE ap_GetTopDownHandlesInDevice(SINT iChartId, const AP_CHARTCONFIG* pCfg, UINT16 usMaxPhotos,
                                       BOOLEAN bFirstTime, AP_SECTIONCONTEXT* pSect,
                                       AP_TOPDOWN_INFO_PHOTOS* pPhotos);
ERRORCODE ap_GetAllTopDownHandles(SINT iChartId, const AP_CHARTCONFIG* pCfg, UINT16 usMaxPhotos,
                                  BOOLEAN bFirstTime, AP_SECTIONCONTEXT* pSect,
                                  AP_TOPDOWN_INFO_PHOTOS* pPhotos);
// The chart-information record into *pInfo: AP_SUCCESS; AP_WARN_NOT_PRESENT;
// AP_WARN_NO_CHART_INFO (no valid type-16 record first, nor one found after a deleted one);
// AP_ERR_SHORT_CHART_INFO.
ERRORCODE ap_ChartInfo(SINT iChartId, AP_CHARTINFO* pInfo);
