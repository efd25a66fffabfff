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
// Lakes in the lake list of type u32Type (0: the lake-chart card's).
U32 U_CHART_GENERIC_nLakeListGetNumberOfRecords(U32 u32Type);
// Records of the layered card's layer list; 0 when none is loaded.
U32 U_CHART_GENERIC_u32NumOfRecords(void);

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
