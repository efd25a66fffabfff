// The chart reader: record cursor, map directory and headers, zoom and view placement,
// metre/pixel conversions, text resources and the port-services directory; layers and
// features, their geometry and attributes with the kit's object tables, range and
// view-box calculations, and the chart object search.
//
// All contexts belong to the caller; the reader keeps no state and allocates nothing. Bytes
// come through the read callbacks (gp2readb.h): a failed read unwinds to the calling task's
// armed point (zr_FailRead, zr_io.h), abandoning the operation. Results are chart-kit
// statuses: 0x80000000 success, 0x1xxxxxxx warnings, smaller values errors.
#pragma once
#include "zuriderev/g_types.h"
#include "lsvc/l_types.h"
#include "zuriderev/gp2readb.h"
#include "zuriderev/gp_gl.h"
#include "zuriderev/gp_navig.h"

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
// A count or length of a record's length width (1, 2 or 4) at the cursor.
U32 ch2_ReadCount(CHARTCONTEXT2* pChart, U8 width);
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
    // Records passed in this walk of the layer chain, kept here because callers may hand
    // each step a fresh layer context; more than the file holds means a loop.
    U32 ulLayerWalkSteps;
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

// ---- layers and features ---------------------------------------------------------------
constexpr ERRORCODE CH2_ERR_SEARCH_NOT_STARTED = 0x8104u;
constexpr ERRORCODE CH2_ERR_ROUND_FRACTION = 0x810Eu;
constexpr ERRORCODE CH2_ERR_NO_MAP = 0x810Fu;
constexpr ERRORCODE CH2_ERR_NO_LAYER = 0x8119u;
constexpr ERRORCODE CH2_ERR_NOT_RELATION = 0x811Au;
constexpr ERRORCODE CH2_ERR_NO_DECODER = 0x811Du;
constexpr ERRORCODE CH2_ERR_UNKNOWN_ATTRIBUTE = 0x811Eu;
constexpr ERRORCODE CH2_ERR_ATTRIBUTE_NOT_FOUND = 0x811Fu;
constexpr ERRORCODE CH2_ERR_NO_LIST_ENTRY = 0x8120u;
constexpr ERRORCODE CH2_WARN_BUFFER_FULL = 0x10008103u;
constexpr ERRORCODE CH2_WARN_POINTS_COINCIDE = 0x1000810Eu;
constexpr ERRORCODE CH2_WARN_END_OF_LAYERS = 0x10008110u;
constexpr ERRORCODE CH2_WARN_END_OF_FEATURES = 0x10008111u;
constexpr ERRORCODE CH2_WARN_PART_CONTINUES = 0x10008112u;
constexpr ERRORCODE CH2_WARN_NO_ATTRIBUTES = 0x10008116u;
constexpr ERRORCODE CH2_WARN_ATTRIBUTE_ABSENT = 0x10008117u;
constexpr ERRORCODE CH2_WARN_NO_MORE_ATTRIBUTES = 0x10008118u;
constexpr ERRORCODE CH2_WARN_VALUE_UNKNOWN = 0x10008119u;
constexpr ERRORCODE CH2_WARN_VALUE_NOT_AVAILABLE = 0x1000811Au;
constexpr ERRORCODE CH2_WARN_ID_NOT_FOUND = 0x1000812Bu;

// Layer code: id = code & 0xFC, geometry = code & 3 (0 point, 1 line, 2 area, 3 other).
enum
{
    LAYERSTATE_NONESPECIFIED2 = 0,
    LAYERSTATE_LAYERSPECIFIED2 = 1,
    LAYERSTATE_RETRIVED_FEATURE2 = 2,
    LAYERSTATE_ENDOF_RECORD2 = 3,
    LAYERSTATE_ENDOF_LAYER2 = 4,
    LAYERSTATE_BUFFER_FULL2 = 5,
    LAYERSTATE_BUFFER_RETURNED2 = 6,
};
typedef U16 PROCESSSTATE2;

// Attribute list position p is present when bit 31 - p of mask 1 (p < 32) or bit 63 - p of
// mask 2 is set.
typedef struct AttributesPresent2_tag
{
    U32 ulAttributeBitMask1;
    U32 ulAttributeBitMask2;
} ATTRIBUTESPRESENT2;

typedef struct MapLayer2_tag
{
    U8 ucLayerCode;
    U16 usLayerDescription;
    S32 slLimitLower, slLimitUpper; // tenths
    double dLimitLower, dLimitUpper;
    U32 ulAddressOfFirstFeatureRecord;
    U32 ulAddressOfSpatialDataRecordOrCategoryOfAnnotation;
    ATTRIBUTESPRESENT2 sAttributesPresentMask[256]; // by object class code
} MAPLAYER2;

typedef struct layercontext2_tag
{
    U8 ucUnitOfMeasure; // 2 metres, 3 feet, 4 fathoms; 0 none
    U16 iLayerNumber;
    U16 iCurrentDepthLayerNumber; // consecutive code-38 layers up to this one
    MAPLAYER2 sLayerInformation;
    U32 ulAddressOfNextFeature;
    PROCESSSTATE2 usCurrentState;
    // Records passed in this walk of the current layer's features; more than the file holds
    // means a loop.
    U32 ulFeatureSteps;
} LAYERCONTEXT2;

typedef struct featureinfo2_tag
{
    S8 cMinZoomLevel, cMaxZoomLevel;
    U8 ucS57Type;
    S32 lLatitudeCoordinates, lLongitudeCoordinates; // metres, y and x
    S32 lxViewCoordinates, lyViewCoordinates;        // view pixels
    double fValue;
    BOOLEAN bGroupFlag;
} FEATUREINFO2;

typedef struct featurecontext2_tag
{
    FEATUREINFO2 sFeatureRecordInfo;
    U16 usRecordTypeOfFeature;
    U32 ulVectorOrRelationDataAddress;
    U16 usLengthOfRelationData;
    BOOLEAN bIsFeatureRecord; // the next call starts a new record
    BOOLEAN bCheckWithinView;
    U16 usLengthOfAttributeData;
    U32 ulAddressOfStartOfAttributes;
    U32 ulAddressOfNextAttribute;
    S32 slCurrentAttributePosition;
    ATTRIBUTESPRESENT2 sAttributesPresentMask;
    U8 ucUnitOfMeasure;
    S32 slLowerLeftLonInMercatorMeters, slLowerLeftLatInMercatorMeters;
    S32 iLowerLeftLonInPixels, iLowerLeftLatInPixels, iUpperRightLonInPixels, iUpperRightLatInPixels;
    // Reader state of a multi-element record (not part of the delivered feature).
    U32 ulEndOfRecord;
    U8 ucLengthWidth;
} FEATURECONTEXT2;

constexpr int CH2_RELATION_ENTRIES = 128;
typedef struct relationentry2_tag
{
    U8 ucCode;
    U32 ulValue;
} RELATIONENTRY2;

typedef struct relationbuffer2_tag
{
    RELATIONENTRY2 sEntry[CH2_RELATION_ENTRIES];
    SINT iCount;
    U32 ulReadAddress;
} RELATIONBUFFER2;

// Feature filter flags.
constexpr SINT CH2_FILTER_VIEW = 1;
constexpr SINT CH2_FILTER_ZOOM = 2;

// Next layer (first = 1 restarts): CH2_SUCCESS; CH2_WARN_END_OF_LAYERS. A chain longer than
// the file fails like a failed read.
ERRORCODE ch2_GetLayer(MAPCONTEXT2* pMap, LAYERCONTEXT2* pLayer, SINT first);
// Counts the layers and fills the list of the last four lower depth limits (tenths of a
// metre, newest first): CH2_SUCCESS; CH2_WARN_END_OF_LAYERS for an empty chain.
ERRORCODE ch2_CountLayers(MAPCONTEXT2* pMap);
ERRORCODE ch2_SetAllLayersOn(MAPCONTEXT2* pMap);
ERRORCODE ch2_SetAllLayersOff(MAPCONTEXT2* pMap);
ERRORCODE ch2_SetLayerOn(MAPCONTEXT2* pMap, SINT code);
ERRORCODE ch2_SetLayerOff(MAPCONTEXT2* pMap, SINT code);
BOOLEAN ch2_IsLayerOn(const MAPCONTEXT2* pMap, SINT code);
ERRORCODE ch2_CopyLayerOnOffFlags(MAPCONTEXT2* pDest, const MAPCONTEXT2* pSrc);
SINT ch2_GetLayerTypeFromLayerCode(SINT code);
SINT ch2_GetLayerIDFromLayerCode(SINT code);
// Next feature of the layer: CH2_SUCCESS; CH2_WARN_END_OF_FEATURES; CH2_ERR_NO_LAYER.
ERRORCODE ch2_GetFeature(MAPCONTEXT2* pMap, LAYERCONTEXT2* pLayer, FEATURECONTEXT2* pFeat, SINT flags);
ERRORCODE ch_ResetFeatureContext(FEATURECONTEXT2* pFeat);
// Relation entries into the buffer: CH2_SUCCESS; CH2_WARN_BUFFER_FULL (call again with
// first = 0); CH2_ERR_NOT_RELATION.
ERRORCODE ch2_GetRelationData(SINT iChartId, const FEATURECONTEXT2* pFeat, RELATIONBUFFER2* pBuf, SINT first);
// Value word: bits 0-13 signed, bits 14-15 scale 0.1, 1, 10, 100.
double ch2_DecodeValueWord(U16 word);
// Filters of the feature walk: 2 inside, 1 partly, 0 outside.
SINT ch2_WithinZoomRange(const MAPCONTEXT2* pMap, const FEATURECONTEXT2* pFeat);
SINT ch2_CheckBoundBoxInPixels(const MAPCONTEXT2* pMap, const FEATURECONTEXT2* pFeat);
SINT ch2_CheckBoundBoxInMeters(const MAPCONTEXT2* pMap, const FEATURECONTEXT2* pFeat);
SINT ch2_PointWithinView(const MAPCONTEXT2* pMap, FEATURECONTEXT2* pFeat);
SINT ch2_PointWithoutFilter(const MAPCONTEXT2* pMap, FEATURECONTEXT2* pFeat);

// ---- vector geometry -------------------------------------------------------------------
constexpr int CH2_MAX_SCALE = 6; // decoding tables cover scales 0..6
constexpr int CH2_VECTOR_INTS = 128;

typedef struct vectorcontext2_tag
{
    S32 iAbsoluteX, iAbsoluteY;
    S32 iRemdX, iRemdY;
    U32 uiCurrentMemoryLocation;
    U32 ulAddressOfNextCOORDS;
    U32 ulNumberOfPointerInTheCOORDS;
    U32 ulCOORDSPointerCounter;
    U32 ulCurrentAddressOfSpatialData;
    BOOLEAN bIsHiddenLine;
} VECTORCONTEXT2;

typedef struct mapdata2_tag
{
    SINT iCount; // integers held, two per point
    S32 iBuf[CH2_VECTOR_INTS];
} MAPDATA2;

// Next buffer of points (view pixels): CH2_WARN_BUFFER_FULL (block goes on),
// CH2_WARN_PART_CONTINUES (next block continues the part), CH2_SUCCESS (a part ended, or
// in state 3 the geometry). A scale beyond the tables delivers nothing (success, state 3).
ERRORCODE ch2_GetVector(MAPCONTEXT2* pMap, LAYERCONTEXT2* pLayer, FEATURECONTEXT2* pFeat,
                        VECTORCONTEXT2* pVec, MAPDATA2* pData);
ERRORCODE ch2_GetVectorForBridge(MAPCONTEXT2* pMap, LAYERCONTEXT2* pLayer, FEATURECONTEXT2* pFeat,
                                 VECTORCONTEXT2* pVec, MAPDATA2* pData);
U32 ch2_ReadNumberOfLineSegments(RECORDCONTEXT2* pRec);
// Quotient and remainder tables by scale 0..6 and code byte.
// Short: {q(dx), q(dy), r(dx), r(dy)} of the two signed nibbles; medium: {q(v), r(v)} of the
// signed byte; q = trunc(v / 2^s), r = v - q 2^s.
extern const S8 (&glShortTab)[CH2_MAX_SCALE + 1][256][4];
extern const S8 (&glMediumTab)[CH2_MAX_SCALE + 1][256][2];

// ---- attributes ------------------------------------------------------------------------
typedef struct AttributeDspCnt2_tag
{
    U8 ucDirectionAlignmentAndJustification;
    S32 iSymbolSizeAndRotation;
    S8 cOffsetX, cOffsetY;
} ATTRIBUTEDSPCNT2;

typedef struct AttributeInfo_tag
{
    U16 usAttributeCode;
    U8 ucAttributeType; // 0 none, 1 enum, 2 list, 3 code, 4 float, 5 signed, 6 unsigned,
                        // 7 text, 8 text resource id, 9 display control
    union
    {
        S32 slSignedInteger;
        U32 ulUnsignedInteger;
        double fFloat;
        U32 ulResourceId;
        U8 ucEnum;
        struct
        {
            SINT iNoOfCharsInString;
            char cString[256];
        } sString;
        struct
        {
            SINT iNoInList;
            U8 ucAttributeListValue[256];
        } sList;
        struct
        {
            SINT iNoInDisplayControl;
            ATTRIBUTEDSPCNT2 sForZoomLevel[16];
        } sDisplayControl;
    } uAttributeValue;
    U8 ucUnitOfMeasure;
} ATTRIBUTEINFO2;

ERRORCODE ch2_GetSpecificAttribute(MAPCONTEXT2* pMap, FEATURECONTEXT2* pFeat, ATTRIBUTEINFO2* pInfo,
                                   U16 code);
ERRORCODE ch2_GetAttribute(MAPCONTEXT2* pMap, FEATURECONTEXT2* pFeat, ATTRIBUTEINFO2* pInfo, SINT first);
ERRORCODE ch2_DecodeAttributeDisplayControl(const ATTRIBUTEDSPCNT2* pDc, SINT* pDir56, SINT* pDir03,
                                            SINT* pDir4, SINT* pDir7, SINT* pSize913, SINT* pSize08,
                                            SINT* pOffX, SINT* pOffY);
char ch2_GetAttributeStorageType(U16 code);
SINT ch2_GetAttributeDetailsFromAttributeCode(U16 code, SINT* pDivisor, char details[2]);
const char* ch2_GetAttributeEnumText(U16 code, SINT value);
const char* ch2_GetAttributeTextDescription(U16 code);
const char* ch2_GetAttributeCodeTextPointer(U16 code);
// The class row: acronym (7), point, line, area flags, class code, layer id, 64 list codes.
const char* ch2_GetS57CodeTextPointer(SINT classCode);
const char* ch2_GetLayerTextDescription(SINT layerCode);
SINT ch2_PositionOfAttributeInList(SINT classCode, U16 code);
U16 ch2_AttributeAtPositionForS57(SINT classCode, SINT position);
// Table sizes, for the checks of the transcription.
SINT ch2_nAttributeRows(void);
SINT ch2_nValueTexts(void);

// ---- ranges and view geometry ----------------------------------------------------------
ERRORCODE ch2_LinearDistance(const MAPCONTEXT2* pMap, POINT p, POINT q, SINT bMetres, double* pDistance);
ERRORCODE ch2_AutoRange(POINT a, POINT b, double minRange, SINT size, double* pRange);
ERRORCODE ch2_RoundRange(double range, double* pRounded);
ERRORCODE ch2_RoundToMileFrac(double value, double fraction, double* pRounded);
ERRORCODE ctk2r_GetViewRange(const MAPCONTEXT2* pMap, double* pRange);
ERRORCODE ch2_CalcScale(const MAPCONTEXT2* pMap, double range, SINT* pZoom);
ERRORCODE ch2_SetScreenSize(MAPCONTEXT2* pMap, SINT width, SINT height);
ERRORCODE ch2_CalcRatio(double value, SINT divisor, double* pRatio);
ERRORCODE ch2_IsPointInsideView(const MAPCONTEXT2* pMap, const POINT* p, SINT margin, BOOLEAN* pInside);
ERRORCODE ch2_IsSegmentOutsideView(const MAPCONTEXT2* pMap, const POINT* a, const POINT* b, SINT margin,
                                   BOOLEAN* pOutside);
ERRORCODE ch2_ViewIntersection(const MAPCONTEXT2* pMap, double slope, double intercept, POINT* pFirst,
                               POINT* pSecond);

// ---- object search ---------------------------------------------------------------------
typedef struct searchcriteria2_tag
{
    U8 ucS57Type;  // 0 any
    U32 ulUNIQID;  // 0 any
    U16 usVALFLAG; // 0 without value, 1 points with value, other all
    S32 lLatitudeCoordinates, lLongitudeCoordinates;
    double fMaxDistance; // 0 no limit
} SEARCHCRITERIA2;

typedef struct searchcontext2_tag
{
    char ucValidString[6];
    SEARCHCRITERIA2 sCriteria;
    FEATURECONTEXT2 sNearestTable[10];
    double fDistanceTable[10];
    double fMaxDist;
    S32 iNearestCount;
    S32 iNearestIdx;
    S32 iSameDistNum;
    S32 iSameDistIdx;
} SEARCHCONTEXT2;

typedef struct searchidresult2_tag
{
    U32 ulCount;
    MAPCONTEXT2 sMap[10];
    FEATURECONTEXT2 sFeature[10];
} SEARCHIDRESULT2;

SINT ch2_CheckPointAgainstRect(S32 x, S32 y, S32 l, S32 b, S32 r, S32 t);
SINT ch2_CheckPointAgainstRectInMeter(S32 x, S32 y, S32 l, S32 b, S32 r, S32 t);
SINT ch2_CheckBoundingBoxesInMeters(S32 ax1, S32 ay1, S32 ax2, S32 ay2, S32 bx1, S32 by1, S32 bx2, S32 by2);
ERRORCODE ch2_InitNearest(SEARCHCONTEXT2* pSearch, SINT bNew);
ERRORCODE ch2_AddNewNearest(SEARCHCONTEXT2* pSearch, SINT bNew, double distance,
                            const FEATURECONTEXT2* pFeat);
SINT ch2_LayerMatching(const MAPCONTEXT2* pMap, SINT layerCode, SINT wanted, SINT bAllLayers);
SINT ch2_FeatureMatching(MAPCONTEXT2* pMap, FEATURECONTEXT2* pFeat, const SEARCHCRITERIA2* pCrit);
ERRORCODE ch2_PointInsidePolygon(MAPCONTEXT2* pMap, LAYERCONTEXT2* pLayer, FEATURECONTEXT2* pFeat,
                                 const POINT* p, double* pResult);
ERRORCODE ch2_FindPoint(MAPCONTEXT2* pMap, SINT layerCode, FEATURECONTEXT2* pFeat, SEARCHCONTEXT2* pSearch,
                        SINT bNew, SINT bFilter, SINT bAllLayers);
ERRORCODE ch2_FindLine(MAPCONTEXT2* pMap, SINT layerCode, FEATURECONTEXT2* pFeat, SEARCHCONTEXT2* pSearch,
                       SINT bNew, SINT bFilter, SINT bAllLayers, SINT mode);
ERRORCODE ch2_FindArea(MAPCONTEXT2* pMap, SINT layerCode, FEATURECONTEXT2* pFeat, SEARCHCONTEXT2* pSearch,
                       SINT bNew, SINT bFilter, SINT bAllLayers, SINT mode);
ERRORCODE ch2_FindPointByID(SINT iChartId, const MAPDIRECTORY2* pDir, U32 id, MAPCONTEXT2* pMap,
                            FEATURECONTEXT2* pFeat);
ERRORCODE ch2_FindPointByIDInArea(SINT iChartId, S32 l, S32 b, S32 r, S32 t, const MAPDIRECTORY2* pDir,
                                  U32 id, MAPCONTEXT2* pMap, FEATURECONTEXT2* pFeat);
ERRORCODE ch2_FindPointByMultipeIDsInArea(SINT iChartId, S32 l, S32 b, S32 r, S32 t,
                                          const MAPDIRECTORY2* pDir, const U32* pIds, SINT nIds,
                                          SEARCHIDRESULT2* pResult);
