// The chart-source adapter: which chart source is active (the source kind), the lake-chart
// engine opened on a record of the layer list and the built-in vector-tile chart, the render of
// a chart image for the chart task, the texts of lake-chart objects near a position and the
// lake-chart card names; the layer list of the layered lake-chart cards (records, cache ids,
// metadata, the card scan and the second-slot merge), the lake lists, and the built-in
// vector-tile data's queries.
//
// Locks: RES_CHART_GENERIC (71, recursive) guards the instances, the work blocks, the layer
// list and the lake lists; every call below that reads or changes them takes it. The chart task
// holds RES_TZW_JQIMAGE (104) around each render and path switch, so the order is 104, 71,
// then RES_DATABASE. Texts handed out point into the lists: they stay readable until the list
// has been rebuilt twice (a rebuild keeps the list before it).
#pragma once
#include "lsvc/l_types.h"
#include "zuriderev/gp_types.h"

// ---- source kinds ---------------------------------------------------------------------------

enum U_CHART_GENERIC_CHART_SOURCE_MODE : S32
{
    CSM_NORMAL = 0,         // Zuriderev charts (chart cards or the internal chart set)
    CSM_TARNWOLDEN = 1,     // a layer of a lake-chart card through the lake-chart engine
    CSM_VELDRA = 2,         // never set
    CSM_TEST = 3,           // never set
    CSM_TAMRISKBASEMAP = 4, // the built-in vector-tile chart
    CSM_UNKNOWN = 5         // never set
};

// The kind as published in IPCS (what other tasks read); before the first publication the
// adapter's own kind, CSM_TAMRISKBASEMAP at start. No lock.
U_CHART_GENERIC_CHART_SOURCE_MODE U_CHART_GENERIC_eGetChartSourceMode(void);
BOOLEAN U_CHART_GENERIC_bIsChartZuriderev(void);  // kind 0
BOOLEAN U_CHART_GENERIC_bIsChartTarnwolden(void); // kind 1
BOOLEAN U_CHART_GENERIC_bIsChartTamrisk(void);    // kind 4
// Zuriderev charts become the source (IPCS 0, priority 2); nothing is closed.
void U_CHART_GENERIC_vSetChartSourceZuriderev(void);

// ---- opening and closing -----------------------------------------------------------------------

// Closes the source: the lake-chart instance, its heap and buffers go and the kind becomes 4
// (IPCS 4); Zuriderev (kind 0) stays as it is; an open vector-tile file stays open. Chart task.
void U_CHART_GENERIC_vChartCardClose(void);
// After a close, opens layer record u32Index in the lake-chart engine for images of nMapX x
// nMapY pixels (heap and 8-bit image carved from the chart task's image memory), sets kind 1
// and nudges the pane's zoom item (SNCL in the left pane of a chart-plus-chart view, else SNCS)
// from 8 or less to one more. A record that is not there, a missing layer directory or an
// instance the engine refuses (logged) leave the kind of the close. IPCS is published either
// way. bBaseMap is not used. Chart task.
void U_CHART_GENERIC_vChartCardOpen(U32 u32Index, U32 nMapX, U32 nMapY, BOOLEAN bBaseMap);
// After a close, opens the built-in vector-tile chart "/usr/lorvat/jqbmus.kim" (an open file
// is kept and reused) when it passes the engine's check, paints the 1024 x 768 target with
// colour-table entry 34, sets kind 4 and nudges the zoom as above; IPCS is published either way.
// The arguments are not used. Chart task.
void U_CHART_GENERIC_vChartCardOpenTamrisk(U32 u32Index, U32 nMapX, U32 nMapY, BOOLEAN bBaseMap);
// Points the open lake-chart instance at layer record s32Index (under RES_TZW_JQIMAGE): TRUE.
// FALSE for a record that is not there or whose layer directory is missing (nothing changes),
// and when the engine cannot open it: the engine has then freed the instance, so the adapter
// closes the lake chart (no path, kind 4, IPCS 4). nMapX and nMapY are not used. Chart task.
BOOLEAN U_CHART_GENERIC_vChartCardOpen_TarnwoldenDualMMCPath(S32 s32Index, U32 nMapX, U32 nMapY);
// The cache id of the layer the engine has open (8 bytes; all zero for none).
void U_CHART_GENERIC_vGetCurrentPathName(char* pOut);

// ---- render ------------------------------------------------------------------------------

// Renders the active source into the view's bitmap. In the shop demo (CCST 6 with IPCG) the SD
// card task draws the built-in lake-chart card picture into it: the request is acknowledged
// within 2 s or the result is 0x8100. Kind 1: the lake-chart layer (0x8100 without an
// instance, when the overlay record CLMO cannot be found, or on an engine error; a card
// change handled meanwhile renders the vector-tile chart). Kind 4: the vector-tile chart. Other
// kinds: 0x8100. 0x80000000 on success. Chart task, under RES_TZW_JQIMAGE.
ERRORCODE U_CHART_GENERIC_vRenderChart(struct tag_NAV_VIEW_INFO* pNVI, BOOLEAN bRight);
// Renders the built-in vector-tile chart into the view's bitmap, of any size, whatever the source
// kind (beside card charts, and under the perspective view): what kind 4 renders. Takes
// RES_CHART_GENERIC; the chart task holds RES_TZW_JQIMAGE around it.
ERRORCODE U_CHART_GENERIC_eRenderBaseMap(struct tag_NAV_VIEW_INFO* pNVI);
// Image-distance factor of a lake-chart image: the asked scale over the engine's nearest
// (kept); with no view the last factor; 1.0 for other kinds. No lock.
double U_CHART_GENERIC_fScaleAdjustment(struct tag_NAV_VIEW_INFO* pNVI);
// The engine's abort question between tiles: TRUE while the chart task wants the detailed
// render aborted. Both arguments are not used.
int U_CHART_GENERIC_bAbortCallBack_Tarnwolden(void* hInstance, void* pData);

// ---- object texts near a position (kind 1) ----------------------------------------------------

// Starts listing the texts of the lake-chart objects near a position (degrees), within 25
// pixels of the chart view drawn last (ICPM; without it 20 m, at the scale level of the pane);
// TRUE when the engine started.
BOOLEAN U_CHART_GENERIC_bEnumChartInfoBegin(double fLatitude, double fLongitude);
// The next text line (tab or line-end separated, cut at a carriage return), or null at the end;
// valid until the next call.
const char* U_CHART_GENERIC_pcEnumChartInfoNext(void);
void U_CHART_GENERIC_pcEnumChartInfoEnd(void);
// Contour following for a trolling-motor link; the engine has none: null. Nothing calls it.
void* U_CHART_GENERIC_vTZWPilotInit(double fLatitude, double fLongitude, int maxTrackPoints,
                                    double trackPointSpacing, char* pickText, int* pnPickDepth,
                                    int* pnazimuthFromStart, int* pndeeperFlag, int* pnuserPicked);

// ---- shop demo ------------------------------------------------------------------------------

// TRUE in the shop demonstration (system state CCST 6 with the item IPCG set).
BOOLEAN U_CHART_GENERIC_bIsPOSMode(void);
// Sets IPCG (priority 2, never expires) to bPOSMode while CCST is 6, else to FALSE.
void U_CHART_GENERIC_vSetPOSMode(BOOLEAN bPOSMode);

// ---- cards ----------------------------------------------------------------------------------

// Kinds of card in a slot (CSL0, CSL1).
enum LK_MAP_CARD_TYPE : S32
{
    UNKNOWN = -1,
    ZURIDEREV = 0,
    SKELVAN = 1,     // satellite-photo lake card
    NILVARDAS = 2,   // live-mapping card
    CHARTSELECT = 3, // layered card
    TARNWOLDEN = 4,
    PELLANDORIX = 5, // fishing-spot card
    TARNWOLDEN_PLUS = 6
};

// Card name of the lake-chart card in slot u32Device (0 or 1), at most 13 characters:
// "ChartSelect" for a layered card, the sixth line of its "Tarnwold/p0p1minfo.txt", else the
// engine's name from setup.bin ("%s+" for type 6, "%s-PQ" for type 5); empty for a slot without
// a lake-chart card. Null for a slot above 1. Valid until the next call for that slot.
char* U_CHART_GENERIC_pcChartCardName(U32 u32Device);
// TRUE when the card in the slot is a lake-chart card (CSL0/CSL1 1 or more).
BOOLEAN U_CHART_GENERIC_bIsChartCardValid(U32 u32Device);
// The two map-prefix characters of a lake-chart setup.bin (bytes 8 and 9 of its first 24; the
// path in the system's form), in a static buffer; null when the file cannot be read.
const char* U_CHART_GENERIC_pGetPrefix(const char* pFile);

// ---- the layer list --------------------------------------------------------------------------

// A layer offered by the chart select task; the texts are UI strings.
typedef struct InfoNodeTag
{
    U32 u32Index; // layer-list index; all ones for the OFF entry
    S32 s32GroupIndex;
    char cLakeName[64];
    char cLayerName[16]; // the layer type
    char cLayerDescriptor[128];
} LAYERINFONODE;

// Rebuilds the layer list from the slots flagged by u32Device0/u32Device1: each lake directory
// of a layered card is a group (its base layer and sub-layers), slot 1's lakes merged into
// slot 0's without duplicates. bCS0/bCS1 report layers found, bPQ0/bPQ1 a fishing-spot card
// ("lakes"). Navigation task.
void U_CHART_GENERIC_vSetupChartSelect(U32 u32Device0, U32 u32Device1, BOOLEAN* bCS0, BOOLEAN* bCS1,
                                       BOOLEAN* bPQ0, BOOLEAN* bPQ1);
// Appends a whole card of slot u32DeviceNum as one new group (a card with aerial photos adds its
// aerial record, a live-mapping card one record per layer folder). Navigation task.
void U_CHART_GENERIC_vAddCard(LK_MAP_CARD_TYPE eCard, U32 u32DeviceNum);
// The merge test of a second-slot layer: the index of the same lake's layer of that type (a
// duplicate, recorded; *bNewLayer FALSE), the index after the lake's group for a new layer
// (*bNewLake FALSE, *s32Grouping its group), or -1 for a new lake. cLayerType may end in a line
// end (CR, LF), which is not compared.
S32 U_CHART_GENERIC_s32FindExistingLayerIndex(const char* cNewLake, const char* cLayerType,
                                              const char* cGroupLakeId, const char* cMapVersion,
                                              BOOLEAN* bNewLake, BOOLEAN* bNewLayer, S32* s32Grouping);
// Reads a layer metadata file (format in u_chart_generic_layers.cpp). bWrite TRUE: into record
// u32Entry (which must exist), *bValidLake TRUE, TRUE. bWrite FALSE: only the version (into
// pMapVersion, 64 bytes) and the group lake id (pGroupLakeID, 20 bytes), TRUE. FALSE (logged,
// nothing of the list changed) for a file that cannot be opened, a field of another tag or too
// long for its record field, a text field of more than 127 bytes, a required field that is
// empty, or a file that ends early.
BOOLEAN U_CHART_GENERIC_bReadMetaData(const char* cFileName, U32 u32Entry, BOOLEAN* bValidLake,
                                      BOOLEAN bWrite, char* pGroupLakeID, char* pMapVersion);
// Gives record u32Entry slot u32Device's next cache id ("0AA", "0AB" ... "0ZA": 651 per slot).
void U_CHART_GENERIC_vSetCacheID(U32 u32Entry, U32 u32Device);
// Records u32Start .. u32End - 1 move up by one (record u32Start is left as it was).
void U_CHART_GENERIC_vShiftRecords(U32 u32Start, U32 u32End);
// Moves record u32LastEntry, just added at its group's end, forward to its priority place.
void U_CHART_GENERIC_vReprioritizeLayerList(U32 u32LastEntry);
// The default name of a layer type (case-blind), or pLayerDir itself when none matches.
const char* U_CHART_GENERIC_pcFindLayerDescriptor(const char* pLayerDir);

// Questions (0, 1, UNKNOWN or null when the list is not loaded or the index is out of range).
U32 U_CHART_GENERIC_u32NumOfRecords(void);
U32 U_CHART_GENERIC_u32GetChartSelectGroups(void);
U32 U_CHART_GENERIC_u32NumOfPartialRecords(void);
U32 U_CHART_GENERIC_u32NumOfDuplicateRecords(void);
U32 U_CHART_GENERIC_u32GetGroupingFromIndex(U32 u32Index);
U32 U_CHART_GENERIC_u32GetGroupDisplayIDFromIndex(U32 u32Index); // 1 without a record
LK_MAP_CARD_TYPE U_CHART_GENERIC_eGetCardTypeFromIndex(U32 u32Index);
const char* U_CHART_GENERIC_pGetLayerID(U32 u32Index); // the layer type ("2D", "AER")
// The cache id and the path of a record whose layer directory ("%s/tarnwold") exists.
const char* U_CHART_GENERIC_pGetChartCacheID(U32 u32Index);
const char* U_CHART_GENERIC_pGetLayerPath(U32 u32Index);
BOOLEAN U_CHART_GENERIC_bChartValid(S32 s32Index); // the record's layer directory exists
// Product layer id and version of a layered-card record whose layer directory exists.
const char* U_CHART_GENERIC_pGetProductLayerID(U32 u32Index);
const char* U_CHART_GENERIC_pGetProductLayerVersion(U32 u32Index);
// Index of the first record with that product layer id / cache id; the record count for none.
S32 U_CHART_GENERIC_s32GetIndexFromProductLayerID(const char* pProductID);
U32 U_CHART_GENERIC_u32IndexFromCacheID(const char* pCacheID);
U32 U_CHART_GENERIC_u32FirstLayerOfType(LK_MAP_CARD_TYPE eType); // 0 for none
U32 U_CHART_GENERIC_u32FirstLayerOfGroup(U32 u32Grouping);       // 0 for none
U32 U_CHART_GENERIC_u32NumberLayers(U32 u32Grouping);
const char* U_CHART_GENERIC_pGetGroupLakeID(U32 u32Grouping);         // of the group's first record
const char* U_CHART_GENERIC_pGetChartSelectLakeName(U32 u32Grouping); // of the group's last record
// Fills one node per record of the group, in list order, at most u32AllocatedLayers: TRUE;
// FALSE when the list is not loaded.
BOOLEAN U_CHART_GENERIC_vGetChartSelectLayers(LAYERINFONODE* pLayerInfo, U32 u32Grouping,
                                              U32 u32AllocatedLayers);
// Layers whose download is incomplete (partial.txt) and second-slot duplicates.
const char* U_CHART_GENERIC_pGetPartialProductLayerID(U32 u32Index);
const char* U_CHART_GENERIC_pGetPartialLayerPath(const char* pProductLayerID); // first id beginning so
const char* U_CHART_GENERIC_pGetDuplicateProductLayerID(U32 u32Index);
const char* U_CHART_GENERIC_pGetDuplicateProductLayerVersion(U32 u32Index);

// ---- lake lists ------------------------------------------------------------------------------

// Rebuilds the lake-chart lake list from the lakelist.txt of each group's first layer that has
// one; always TRUE. Navigation task.
BOOLEAN U_CHART_GENERIC_bLoadTWLakeList(void);
// u32Type 0: the lake-chart lake list (kind 1 only); any other value the fishing-spot list.
U32 U_CHART_GENERIC_nLakeListGetNumberOfRecords(U32 u32Type);
BOOLEAN U_CHART_GENERIC_bLakeListIsRecordValid(U32 u32Index, U32 u32Type);
const char* U_CHART_GENERIC_pcLakeListGetName(U32 u32Index, U32 u32Type);
// Lake-chart lakes (kind 1) only: FALSE, "", 0.0 or 0 otherwise.
BOOLEAN U_CHART_GENERIC_bLakeListIsHiDef(U32 u32Index);
const char* U_CHART_GENERIC_pcLakeListGetInfo1(U32 u32Index); // "%s County", or the county text
const char* U_CHART_GENERIC_pcLakeListGetInfo2(U32 u32Index); // "%.0f Acres" (Hi-Def TreVun, ...)
double U_CHART_GENERIC_dLakeListGetLatitude(U32 u32Index);
double U_CHART_GENERIC_dLakeListGetLongitude(U32 u32Index);
// The chart scale index (8 to 31) that shows the whole lake; 8 for an index past the end.
S32 U_CHART_GENERIC_s32LakeListGetChartScale(U32 u32Index);
// The base and overlay records of the layered-card lake nearest the boat (an aerial layer of
// it becomes the base, the chart the overlay); base 0 and overlay -1 without a fix. Chart task.
void U_CHART_GENERIC_vFindClosestLake(U32* u32BaseLayer, S32* s32OverlayLayer);

// ---- built-in vector-tile data --------------------------------------------------------------

// The built-in set is "/usr/lorvat/jqbmus.kim" with its segments "jqbmus.k01" .. (the data
// directory on a host); a card carries a newer edition at its root. The identity queries take
// no lock and use handles of their own; the calls on the built-in file's handle take
// RES_CHART_GENERIC.

// Closes and forgets the built-in file's handle; once, when the system starts running.
void U_CHART_GENERIC_u32InitTamriskLibrary(void);
// TRUE when the built-in set passes the engine's check.
BOOLEAN U_CHART_GENERIC_bHasTamriskData(void);
// Part number, minor version and software number (build x 1000) of "<cPath>/jqbmus.kim"
// (cPath "/usr/lorvat", "/mnt/mmc0", ...); 0 when the set fails the check. Any thread.
U32 U_CHART_GENERIC_u32GetTamriskDataPartNumber(const char* cPath);
U32 U_CHART_GENERIC_u32GetTamriskDataVersionNumber(const char* cPath);
U32 U_CHART_GENERIC_u32GetTamriskDataSoftwareNumber(const char* cPath);
// Part number of the built-in set, opened and kept open when it is not; 0 when it fails the
// check or cannot be opened.
U32 U_CHART_GENERIC_u32GetCurrentTamriskDataPartNumber(void);
// Build text of the built-in set (opened and kept open as above), copied into a static buffer
// that stays readable; null when the set fails the check or has no build text. Any thread.
const char* U_CHART_GENERIC_pcGetTamriskDataCurrentSoftwareNumber(void);

// Point query on the built-in chart: appends the features within 25 pixels of the position
// (degrees) at the scale of the chart view drawn last (ICPM) to the query items; TRUE when
// there are items. FALSE, items unchanged, without a valid ICPM.
BOOLEAN U_CHART_GENERIC_bTamriskInfo(double fLatitude, double fLongitude);
U32 U_CHART_GENERIC_u32GetTotalTamriskItem(void);
// Item u32Cnt's position (degrees) and attribute count; its icon (null for none or past the
// items). No lock.
struct tag_ICON* U_CHART_GENERIC_pGetTamriskInfo(U32 u32Cnt, U32* u32AttribCnt, double* fLat, double* fLon);
// Attribute u32Attrib of item u32Item as one UI text, "title: description" (or the
// description alone), at most 254 bytes of the current text form: the title is cut first,
// then the description; its byte length through u32Len. A static buffer, valid until the next
// call; empty past the items. No lock.
char* U_CHART_GENERIC_pcTamriskInfoAttrib(U32 u32Item, U32 u32Attrib, U32* u32Len);
// Frees the query items.
void U_CHART_GENERIC_vFreeTamriskInfo(void);

// Sets the update progress to 0.
void U_CHART_GENERIC_u32InitUpdateMapdata(void);
// Replaces the built-in set with the card's (cFromPath "/mnt/mmc0" or "/mnt/mmc1"): the
// built-in file is closed, a stale "test.kim" set removed, the card's set copied (below), the
// chart selection SCSL written again so that the charts reload. 0 when the set was replaced,
// 1 when the installed one was kept. Chart task; holds RES_CHART_GENERIC throughout, so no
// render or query runs meanwhile.
U32 U_CHART_GENERIC_u32UpdateTamriskEmbeddedData(const char* cFromPath);
// Copies "<dir>/jqbmus.kim" and its segments 1, 2 ... up to the first missing one into a
// staging folder beside the built-in set, the progress rising by 100 / (files on the card,
// gaps counted) after each file; when the staged set passes the engine's check, the installed
// main file and all 99 segment numbers are deleted and the staged files moved in, the main file
// last. Any failure deletes the staged files, keeps the installed set, logs and gives -1; 0 on
// success. The progress ends at 100 either way.
S32 U_CHART_GENERIC_CopyAllChartFile(const char* inDirectoryPath);
// Percentage (0..100) of the copy in progress; a plain read, any thread.
U32 U_CHART_GENERIC_u32GetUpdateMapdataPercent(void);
