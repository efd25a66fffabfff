// The chart-source adapter's calls that other subsystems use.
#pragma once
#include "lsvc/l_types.h"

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
BOOLEAN U_CHART_GENERIC_bIsChartTarnwolden(void); // a lake-chart card
BOOLEAN U_CHART_GENERIC_bIsChartTamrisk(void);    // the built-in vector-tile chart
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
// Card name of a lake-chart card in a slot (at most 13 characters; empty for a slot without
// one, or when only the lake-chart engine could tell); null for a slot above 1. Valid until
// the next call for that slot.
char* U_CHART_GENERIC_pcChartCardName(U32 u32Device);
// Rebuilds the lake-chart lake list; always TRUE. Until the lake-chart reader exists the list
// stays empty.
BOOLEAN U_CHART_GENERIC_bLoadTWLakeList(void);

// Base-map queries: the vector-tile reader is not part of this build, so no base-map file
// passes its check (version 0, no software number).
// Minor part number of the base-map file "<cPath>/jqbmus.kim"; 0 when the file does not
// pass the vector-tile file check. Any thread.
U32 U_CHART_GENERIC_u32GetTamriskDataVersionNumber(const char* cPath);
// Build-number text of the base map in the data directory; null when it does not pass the
// check. Any thread.
const char* U_CHART_GENERIC_pcGetTamriskDataCurrentSoftwareNumber(void);
// Percentage (0..100) of the base-map copy in progress, as last set by the copy; a plain read.
U32 U_CHART_GENERIC_u32GetUpdateMapdataPercent(void);
