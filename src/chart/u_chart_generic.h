// The chart-source adapter's calls that other subsystems use.
#pragma once
#include "lsvc/l_types.h"
#include "zuriderev/gp_types.h"

// TRUE in the shop demonstration (system state CCST 6 with the item IPCG set).
BOOLEAN U_CHART_GENERIC_bIsPOSMode(void);
// Sets IPCG (the lake-chart demonstration presentation, priority 2, never expires) to
// bPOSMode while the system state CCST is the shop demonstration (6), else to FALSE.
void U_CHART_GENERIC_vSetPOSMode(BOOLEAN bPOSMode);

// Chart sources.
enum U_CHART_GENERIC_CHART_SOURCE_MODE : S32
{
    CSM_NORMAL = 0,     // Zuriderev
    CSM_TARNWOLDEN = 1, // lake chart
    CSM_VELDRA = 2,
    CSM_TEST = 3,
    CSM_TAMRISKBASEMAP = 4, // vector-tile base map
    CSM_UNKNOWN = 5
};

// The chart source in use: IPCS while it is valid, else Zuriderev charts.
U_CHART_GENERIC_CHART_SOURCE_MODE U_CHART_GENERIC_eGetChartSourceMode(void);
BOOLEAN U_CHART_GENERIC_bIsChartZuriderev(void);  // Zuriderev charts
BOOLEAN U_CHART_GENERIC_bIsChartTarnwolden(void); // a lake-chart card
BOOLEAN U_CHART_GENERIC_bIsChartTamrisk(void);    // the built-in vector-tile chart
// Zuriderev charts become the source (IPCS 0, priority 2); nothing is closed.
void U_CHART_GENERIC_vSetChartSourceZuriderev(void);
// Closes the source: Zuriderev stays as it is, any other kind becomes the vector-tile chart
// (IPCS 4). Chart task.
void U_CHART_GENERIC_vChartCardClose(void);
// Opens layer record u32Index in the lake-chart engine, after a close. This build has no
// lake-chart engine: the open fails (logged) and the kind the close left is published.
void U_CHART_GENERIC_vChartCardOpen(U32 u32Index, U32 nMapX, U32 nMapY, BOOLEAN bBaseMap);
// Opens the built-in vector-tile chart, after a close; without a vector-tile reader in this
// build its check fails and the kind the close left is published.
void U_CHART_GENERIC_vChartCardOpenTamrisk(U32 u32Index, U32 nMapX, U32 nMapY, BOOLEAN bBaseMap);
// Points the open lake-chart engine at another layer record; FALSE (no engine in this build).
BOOLEAN U_CHART_GENERIC_vChartCardOpen_TarnwoldenDualMMCPath(S32 s32Index, U32 nMapX, U32 nMapY);
// The cache id of the layer the engine has open (8 bytes; all zero for none).
void U_CHART_GENERIC_vGetCurrentPathName(char* pOut);
// Renders the open lake-chart or vector-tile source into the view's bitmap; 0x8100 (nothing
// drawn) while neither engine is built.
ERRORCODE U_CHART_GENERIC_vRenderChart(struct tag_NAV_VIEW_INFO* pNVI, BOOLEAN bRight);
// Image-distance factor of a lake-chart image; 1.0 for other kinds (and while no engine is built).
double U_CHART_GENERIC_fScaleAdjustment(struct tag_NAV_VIEW_INFO* pNVI);
// Lakes in the lake list of type u32Type (0: the lake-chart card's, needing the lake-chart
// source; any other: the fishing-spot card list).
U32 U_CHART_GENERIC_nLakeListGetNumberOfRecords(U32 u32Type);
// Records of the layered card's layer list; 0 when none is loaded.
U32 U_CHART_GENERIC_u32NumOfRecords(void);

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

// The layer list, rebuilt by the navigation task when the slots were probed again (CSLR).
// Scans the slots flagged by u32Device0/u32Device1: bCS0/bCS1 report layers of a layered card,
// bPQ0/bPQ1 a fishing-spot card ("lakes/lakelist.txt"). The layer metadata reader is not part of
// this build, so no lake directory yields layers and the list starts empty. Navigation task.
void U_CHART_GENERIC_vSetupChartSelect(U32 u32Device0, U32 u32Device1, BOOLEAN* bCS0, BOOLEAN* bCS1,
                                       BOOLEAN* bPQ0, BOOLEAN* bPQ1);
// Appends a whole card of slot u32DeviceNum as one new group of layer records (a card with
// aerial photos adds its aerial record, a live-mapping card one record per layer folder).
void U_CHART_GENERIC_vAddCard(LK_MAP_CARD_TYPE eCard, U32 u32DeviceNum);
// Group number of a layer record; 0 when the list is not loaded or the index is out of range.
U32 U_CHART_GENERIC_u32GetGroupingFromIndex(U32 u32Index);
// Lake groups of the layer list; 0 when it is not loaded.
U32 U_CHART_GENERIC_u32GetChartSelectGroups(void);
// Display type of a record's group; 1 when there is no such record.
U32 U_CHART_GENERIC_u32GetGroupDisplayIDFromIndex(U32 u32Index);
// Card type of a record; UNKNOWN when there is no such record.
LK_MAP_CARD_TYPE U_CHART_GENERIC_eGetCardTypeFromIndex(U32 u32Index);
// Layer type code of a record ("2D", "AER", ...), valid until the list is rebuilt; null when
// there is no such record.
const char* U_CHART_GENERIC_pGetLayerID(U32 u32Index);
// Cache id of a record; null when there is none (this build gives records no cache ids yet).
const char* U_CHART_GENERIC_pGetChartCacheID(U32 u32Index);
// Index of the first record of a card type; 0 when there is none.
U32 U_CHART_GENERIC_u32FirstLayerOfType(LK_MAP_CARD_TYPE eType);
// The base and overlay records of the layered-card lake nearest the boat; base 0 and no
// overlay (-1) while the lake positions are not read (no layered-card records in this build).
void U_CHART_GENERIC_vFindClosestLake(U32* u32BaseLayer, S32* s32OverlayLayer);
// TRUE when the card in slot u32Device is a chart card of another kind (CSL0/CSL1 1 or more).
BOOLEAN U_CHART_GENERIC_bIsChartCardValid(U32 u32Device);
// The two map-prefix characters of a lake-chart setup.bin (bytes 8 and 9 of its first 24; the
// path in the system's form), in a static buffer; null when the file cannot be read.
const char* U_CHART_GENERIC_pGetPrefix(const char* pFile);
// Card name of a lake-chart card in a slot (at most 13 characters; empty for a slot without
// one, or when only the lake-chart engine could tell); null for a slot above 1. Valid until
// the next call for that slot.
char* U_CHART_GENERIC_pcChartCardName(U32 u32Device);
// Rebuilds the lake-chart lake list; always TRUE. Until the lake-chart reader exists the list
// stays empty.
BOOLEAN U_CHART_GENERIC_bLoadTWLakeList(void);

// Base-map queries: the vector-tile reader is not part of this build, so no base-map file
// passes its check (part, version and software number 0, no data) and no update copies anything.
// Forgets the built-in file's handle; once, when the system starts running.
void U_CHART_GENERIC_u32InitTamriskLibrary(void);
// TRUE when the built-in vector-tile file passes its check.
BOOLEAN U_CHART_GENERIC_bHasTamriskData(void);
// Part and software number of "<cPath>/jqbmus.kim"; 0 when it fails the check.
U32 U_CHART_GENERIC_u32GetTamriskDataPartNumber(const char* cPath);
U32 U_CHART_GENERIC_u32GetTamriskDataSoftwareNumber(const char* cPath);
// Part number of the built-in file; 0 when it fails the check.
U32 U_CHART_GENERIC_u32GetCurrentTamriskDataPartNumber(void);
// Sets the update progress to 0.
void U_CHART_GENERIC_u32InitUpdateMapdata(void);
// Copies the card's vector-tile file set into the data directory; 0.
U32 U_CHART_GENERIC_u32UpdateTamriskEmbeddedData(const char* cFromPath);
// Minor part number of the base-map file "<cPath>/jqbmus.kim"; 0 when the file does not
// pass the vector-tile file check. Any thread.
U32 U_CHART_GENERIC_u32GetTamriskDataVersionNumber(const char* cPath);
// Build-number text of the base map in the data directory; null when it does not pass the
// check. Any thread.
const char* U_CHART_GENERIC_pcGetTamriskDataCurrentSoftwareNumber(void);
// Percentage (0..100) of the base-map copy in progress, as last set by the copy; a plain read.
U32 U_CHART_GENERIC_u32GetUpdateMapdataPercent(void);

// Records of the lake lists (u32Type 0 the lake-chart lakes, any other the fishing-spot
// lakes; the lake-chart calls below read type 0 only). Each takes RES_CHART_GENERIC. Invalid
// records give FALSE, null names, empty info lines ("%s County" and the acreage for a
// lake-chart lake), position 0 and scale 0. Any thread.
BOOLEAN U_CHART_GENERIC_bLakeListIsRecordValid(U32 u32Index, U32 u32Type);
const char* U_CHART_GENERIC_pcLakeListGetName(U32 u32Index, U32 u32Type);
BOOLEAN U_CHART_GENERIC_bLakeListIsHiDef(U32 u32Index);
double U_CHART_GENERIC_dLakeListGetLatitude(U32 u32Index);  // degrees
double U_CHART_GENERIC_dLakeListGetLongitude(U32 u32Index); // degrees
S32 U_CHART_GENERIC_s32LakeListGetChartScale(U32 u32Index); // 8..31, 0 without a lake-chart source
const char* U_CHART_GENERIC_pcLakeListGetInfo1(U32 u32Index);
const char* U_CHART_GENERIC_pcLakeListGetInfo2(U32 u32Index);
