// The chart reader: record cursor, map directory and headers, zoom and view placement,
// metre/pixel conversions, text resources and the port-services directory.
//
// All contexts belong to the caller; the reader keeps no state and allocates nothing. Bytes
// come through the read callbacks (gp2readb.h): a failed read unwinds to the calling task's
// armed point (chart/u_chart_cache.h), abandoning the operation. Results are chart-kit
// statuses: 0x80000000 success, 0x1xxxxxxx warnings, smaller values errors.
#pragma once
#include "graphics/g_types.h"
#include "lsvc/l_types.h"
#include "position/nv.h"
#include "zuriderev/gp2readb.h"
#include "zuriderev/gp_gl.h"

// ---- statuses --------------------------------------------------------------------------
constexpr ERRORCODE CH2_SUCCESS = 0x80000000u;
constexpr ERRORCODE CH2_ERR_NO_MAP_DIRECTORY = 0x8101u;
constexpr ERRORCODE CH2_ERR_NORTHING = 0x8105u;
constexpr ERRORCODE CH2_ERR_EASTING = 0x8106u;
constexpr ERRORCODE CH2_ERR_NO_RESOLUTION = 0x810Bu;
constexpr ERRORCODE CH2_ERR_NOT_MAP_HEADER = 0x8118u;
constexpr ERRORCODE CH2_ERR_NO_LANGUAGE_DIRECTORY = 0x811Cu;
constexpr ERRORCODE CH2_ERR_LANGUAGE_INDEX = 0x8126u;
constexpr ERRORCODE CH2_WARN_ZOOM_LIMIT = 0x10008101u;
constexpr ERRORCODE CH2_WARN_NEGATIVE_ZOOM = 0x10008102u;
constexpr ERRORCODE CH2_WARN_OUTSIDE_MAP = 0x10008104u;
constexpr ERRORCODE CH2_WARN_DIRECTORY_FULL = 0x10008105u;
constexpr ERRORCODE CH2_WARN_CHART_NOT_PRESENT = 0x1000810Du;
constexpr ERRORCODE CH2_WARN_NO_LANGUAGE = 0x10008113u;
constexpr ERRORCODE CH2_WARN_TEXT_MISSING = 0x10008114u;
constexpr ERRORCODE CH2_WARN_TEXT_RESERVED = 0x10008115u;
constexpr ERRORCODE CH2_WARN_NO_PORT_SERVICES = 0x10008126u;
constexpr ERRORCODE CH2_WARN_PORT_SERVICES_END = 0x10008127u;
constexpr ERRORCODE CH2_WARN_TEXT_TABLE_FULL = 0x10008128u;

// ---- records ---------------------------------------------------------------------------
// Record: header word (bits 0-5 type, 6-7 length width 1/2/4/4, 15 valid), length, body.
// The chain from offset 0 holds the directories (types 4, 5, 6); a type-0 record's body
// begins with the address where the chain goes on, 0xFFFFFFFF ending it. The 32-bit value
// at offset 4 is the format mark 0x081273AB.
typedef struct RecordContext2_tag
{
    CHARTCONTEXT2 sChartContext;          // the read cursor
    U16 usRecordType;                     // whole header word of the current record
    U32 ulRecordLength;                   // body bytes
    U8 ucNoOfBytesForLengthsWithinRecord; // 1, 2 or 4
    U32 ulRecordAddress;                  // first body byte
    U32 ulNextRecordAddress;              // ulRecordAddress + ulRecordLength
} RECORDCONTEXT2;

void SetRecordContext(RECORDCONTEXT2* pRec, SINT iChartId, U32 ulAddress); // reading type 0
void SetRecordPointer(RECORDCONTEXT2* pRec, U32 ulAddress);
void SetRecordReadingType(RECORDCONTEXT2* pRec, SINT iReadingType);
void MoveRecordPointer(RECORDCONTEXT2* pRec, S32 slCount);
void ResetRecordPointer(RECORDCONTEXT2* pRec);
void NextRecord(RECORDCONTEXT2* pRec);
// Reads a 16-bit length at the cursor and skips that many bytes; returns the length.
SINT SkipBlockWithinRecord(CHARTCONTEXT2* pChart);
// Reads the head at the cursor, leaves the cursor at the first body byte; the type.
SINT GetRecordTypeAndLength(RECORDCONTEXT2* pRec);
SINT GetNextRecordTypeAndLength(RECORDCONTEXT2* pRec);
// Walks the chain from the cursor to the first valid record of type t: t with the cursor at
// its body, 0 when the chain ends. A walk longer than the file has records fails like a
// failed read.
SINT FindRecord(RECORDCONTEXT2* pRec, SINT t);
BOOLEAN IsEndOfRecord(const RECORDCONTEXT2* pRec);
BOOLEAN NotEndOfRecord(const RECORDCONTEXT2* pRec);
BOOLEAN IsRecordValid(const RECORDCONTEXT2* pRec);
BOOLEAN IsRecordDeleted(const RECORDCONTEXT2* pRec);
// CH2_SUCCESS when the format mark is there, else CH2_WARN_CHART_NOT_PRESENT.
ERRORCODE ch2_ChartPresence(SINT iChartId);
// Most records a walk over this chart can pass (each is 3 bytes or more); inside the reader.
U32 ch2_u32WalkLimit(SINT iChartId);

// ---- maps ------------------------------------------------------------------------------
typedef struct AddressBlock2_tag
{
    U32 ulEBSA; // start of the chart's enciphered stretch
    U32 ulEBEA; // its end
} ADDRESSBLOCK2;

// One entry of the chart list.
typedef struct chartconfig2_tag
{
    SINT iChartId;
    BOOLEAN bDeviceIsRemovable;
    U8 ucChartSelectFileType;
    ADDRESSBLOCK2 sAddressBlock; // {0, 0}: none
} CHARTCONFIG2;

typedef struct Limits2_tag
{
    SINT iMaxScale;
    SINT iMaxOvz;
} LIMITS2;

typedef struct MapHeader2_tag
{
    SINT iChartDeviceId;
    SINT iMapId;
    SINT iMaxScale; // largest zoom that still shows the map 512 view pixels high
    U16 usMapCode;
    S16 usMapType;
    S32 slLeftInMercatorMeters, slBottomInMercatorMeters, slRightInMercatorMeters, slTopInMercatorMeters;
    U16 usMapTitle, usMapNotes;
    S32 slResolutionX, slResolutionY; // absolute pixels (map units << 14); 0: none
    U16 usIntendedUsage, usUsageLimitations;
    S32 slRangeUpper, slRangeLower;
    U32 ulAddressOfSpatialDataRecordForMap;
    U32 ulAddrOfTheFirstMapLayerRec;
    double fMaxField, fMinField;
    LIMITS2 sEnvLim;
} MAPHEADER2;

typedef struct MapDirectory2_tag
{
    SINT iNumOfMaps;
    SINT iMaxMaps;
    MAPHEADER2* sMapHeader; // the caller's array of iMaxMaps
} MAPDIRECTORY2;

typedef struct MapZoom2_tag
{
    SINT iScaling;            // zoom used
    S32 slMsize;              // 256 << iMaxOvz
    S32 slGCSizeX, slGCSizeY; // drawing area, absolute pixels
    double fMmPixX, fMmPixY;  // metres per absolute pixel
    double fEle;              // 2^iScaling
    double fCve, fCvf, fCvd;  // left edge, metres per pixel and right edge in degrees of longitude
} MAPZOOM2;

typedef struct MapView2_tag
{
    POINT sPointScreenOrg; // absolute pixel at the view's lower left
    POINT sPointLeftBottom, sPointRightTop, sPointMiddle;
    POINT sLeftBottomInMM, sRightTopInMM;
    double fRange;        // nautical miles
    POSITION sGridMiddle; // minutes
    double fGridStep;     // minutes
    double fGridKlat;
} MAPVIEW2;

typedef struct ChartView2_tag
{
    SINT iZoomLevel;
    SINT iScaling; // zoom - iMaxOvz
    U32 ulViewOrigX, ulViewOrigY;
    U32 ulViewSizeX, ulViewSizeY; // map units
} CHARTVIEW2;

typedef struct VideoMemorySize2_tag
{
    SINT iWidth, iHeight;
} VIDEOMEMORYSIZE2;

typedef struct MapContext2_tag
{
    RECORDCONTEXT2 sRecordContext;
    MAPHEADER2 sMapHeader;
    MAPZOOM2 sMapZoom;
    MAPVIEW2 sMapView;
    CHARTVIEW2 sChartView;
    U16 usNumberOfLayers, usCurrentLayerNumber;
    U32 ulAddrOfTheNextMapLayerRec;
    U32 ulLayerOnOffFlags[8];
    S32 slDepthValuesList[4];
    VIDEOMEMORYSIZE2 sVideoSize;
} MAPCONTEXT2;

ERRORCODE ch2_ClearMapDirectory(MAPDIRECTORY2* pDir);
// Maps of the chart: CH2_SUCCESS; CH2_ERR_NO_MAP_DIRECTORY; CH2_WARN_CHART_NOT_PRESENT.
ERRORCODE ch2_GetMapDirectoryCount(const CHARTCONFIG2* pChart, SINT* piCount);
// Appends the chart's maps (map ids from 0); CH2_WARN_DIRECTORY_FULL when it fills up; an
// error of a header ends the load. piCount (may be null) receives iNumOfMaps.
ERRORCODE ch2_LoadMapDirectory(const CHARTCONFIG2* pChart, MAPDIRECTORY2* pDir, SINT* piCount);
// The map header record at the cursor: CH2_SUCCESS; CH2_ERR_NOT_MAP_HEADER. A resolution
// that does not fit 31 bits once shifted by 14 is stored as 0 (no resolution).
ERRORCODE ch2_ReadMapHeader(RECORDCONTEXT2* pRec, SINT iMapId, const ADDRESSBLOCK2* pBlock,
                            MAPHEADER2* pHeader);
ERRORCODE ch2_SetMapHeader(MAPCONTEXT2* pMap, const MAPHEADER2* pHeader);
ERRORCODE ch2_GetMapHeader(const MAPCONTEXT2* pMap, MAPHEADER2* pHeader);
ERRORCODE ch2_ClearMapHeader(MAPCONTEXT2* pMap);
// |phi2 - phi1| in degrees x 111 136.2 / 2^(a - b); CH2_ERR_NORTHING (0.0) outside +-15 433 198.
ERRORCODE ch2_CalcField(SINT y1, SINT y2, SINT a, SINT b, double* pfField);

// Zoom z on a w x h surface (0: 512): CH2_SUCCESS; CH2_WARN_ZOOM_LIMIT; CH2_WARN_NEGATIVE_ZOOM;
// CH2_ERR_NO_RESOLUTION (nothing changed).
ERRORCODE ch2_CalcMapZoom(MAPCONTEXT2* pMap, SINT z, SINT w, SINT h);
ERRORCODE ch2_ClearMapZoom(MAPCONTEXT2* pMap);
ERRORCODE ch2_GetMapZoom(const MAPCONTEXT2* pMap, MAPZOOM2* pZoom);
ERRORCODE ch2_SetMapZoom(MAPCONTEXT2* pMap, const MAPZOOM2* pZoom);
// Places the view around centre (absolute pixels) with a margin in view pixels.
ERRORCODE ch2_CalcMapView(MAPCONTEXT2* pMap, POINT centre, SINT margin, BOOLEAN* pbCentred);
ERRORCODE ch2_ClearMapView(MAPCONTEXT2* pMap);
ERRORCODE ch2_GetMapView(const MAPCONTEXT2* pMap, MAPVIEW2* pView);
ERRORCODE ch2_SetMapView(MAPCONTEXT2* pMap, const MAPVIEW2* pView);
ERRORCODE ch2_CalcChartView(MAPCONTEXT2* pMap);
ERRORCODE ch2_ClearChartView(MAPCONTEXT2* pMap);

// Mercator metres <-> absolute pixels, 64-bit, half away from zero, across the 180 degree
// meridian: CH2_SUCCESS; CH2_WARN_OUTSIDE_MAP (result written); CH2_ERR_NORTHING, CH2_ERR_EASTING.
ERRORCODE ch2_MeterToPixel(const MAPCONTEXT2* pMap, POINT metres, POINT* pAbsolute);
ERRORCODE ch2_PixelToMeter(const MAPCONTEXT2* pMap, POINT absolute, POINT* pMetres);
ERRORCODE ch2_AbsolutePixels(const MAPCONTEXT2* pMap, POINT view, POINT* pAbsolute);
ERRORCODE ch2_RelativePixels(const MAPCONTEXT2* pMap, POINT absolute, POINT* pView);
ERRORCODE ch2_DegrToPixel(const MAPCONTEXT2* pMap, const POSITION* pDegrees, POINT* pAbsolute);
ERRORCODE ch2_GeographicToPixel(const MAPCONTEXT2* pMap, const GEOGRAPHIC* pGeo, POINT* pAbsolute);
ERRORCODE ch2_PixelToDegr(const MAPCONTEXT2* pMap, POINT absolute, POSITION* pDegrees);
ERRORCODE ch2_PixelToGeographic(const MAPCONTEXT2* pMap, POINT absolute, GEOGRAPHIC* pGeo);

// Grid step in minutes for a view range in nautical miles (0.1 for a range of 0).
double ch2_RoundGridStep(double range);

// ---- texts and port services -----------------------------------------------------------
constexpr int CH2_MAX_LANGUAGES = 10;
constexpr int CH2_MAX_TEXT_RECORDS = 5000;

typedef struct LanguageDirectoryItem2_tag
{
    char cLanguage[2];
    U8 ucUnicodeIndicator; // 1: texts of 16-bit little-endian units
    U32 ulAddressOfTheResourceTable;
} LANGUAGEDIRECTORYITEM2;

typedef struct LanguageDirectory2_tag
{
    SINT iNumOfLanguages;
    LANGUAGEDIRECTORYITEM2 sLanglist[CH2_MAX_LANGUAGES];
} LANGUAGEDIRECTORY2;

typedef struct resourcetable2_tag
{
    SINT iNumOfEntries;
    U32 ulAddressOfFirstRecordOutsideTable;
    U32 ulStartAddress[CH2_MAX_TEXT_RECORDS]; // first text block of the record
    U32 ulEndAddress[CH2_MAX_TEXT_RECORDS];   // behind its last one
    U16 usMinId[CH2_MAX_TEXT_RECORDS];
    U16 usMaxId[CH2_MAX_TEXT_RECORDS];
} RESOURCETABLE2;

typedef struct ResourceContext2_tag
{
    SINT iChartDeviceId;
    U16 usCurrentlySelectedLanguage;
    LANGUAGEDIRECTORY2 sLanguageDirectory;
    RESOURCETABLE2 sTextResourceTable;
} RESOURCECONTEXT2;

typedef struct bluepagescontext2_tag
{
    S32 iChartId;       // -1 with the next two: no directory
    U32 ulBeginAddress; // the directory's body
    U32 ulEndAddress;
    U32 ulNextAddress;
} BLUEPAGESCONTEXT2;

// At most 10 languages are kept. CH2_SUCCESS; CH2_ERR_NO_LANGUAGE_DIRECTORY; CH2_WARN_CHART_NOT_PRESENT.
ERRORCODE ch2_LoadLanguageDirectory(SINT iChartId, RESOURCECONTEXT2* pRes, SINT* piCount);
// CH2_SUCCESS; CH2_WARN_NO_LANGUAGE (selection kept).
ERRORCODE ch2_SetLanguage(const char* pcLetters, RESOURCECONTEXT2* pRes);
ERRORCODE ch2_GetLanguage(char* pcLetters, const RESOURCECONTEXT2* pRes);
// CH2_SUCCESS; CH2_ERR_LANGUAGE_INDEX; CH2_WARN_TEXT_TABLE_FULL.
ERRORCODE ch2_LoadTextResourceTable(RESOURCECONTEXT2* pRes);
// Text id into pcOut (no terminator); *pusLength in: room in bytes, out: bytes written.
// Missing in the selected language: the first language's text. CH2_SUCCESS;
// CH2_WARN_TEXT_MISSING; CH2_WARN_TEXT_RESERVED for ids 0..8 ("", length 0).
ERRORCODE ch2_GetResourceText(U16 usId, const RESOURCECONTEXT2* pRes, char* pcOut, U16* pusLength);
// CH2_SUCCESS; CH2_WARN_NO_PORT_SERVICES; CH2_WARN_CHART_NOT_PRESENT.
ERRORCODE ch2_LoadBluePagesDirectory(SINT iChartId, BLUEPAGESCONTEXT2* pBp);
// Next address (first = 1 restarts): CH2_SUCCESS; CH2_WARN_PORT_SERVICES_END;
// CH2_WARN_NO_PORT_SERVICES; CH2_WARN_CHART_NOT_PRESENT.
ERRORCODE ch2_GetBluePagesAddress(BLUEPAGESCONTEXT2* pBp, U32* pulAddress, SINT first);
