// The chart list of the Zuriderev chart kit: which chart files the cards in the two slots and
// the internal chart set hold, each opened in the block cache, with the map directory of every
// chart. Built on the chart task at every chart set-up; the slot flags and card names stay
// until the next build.
#pragma once
#include "lsvc/l_types.h"
#include "zuriderev/gp2chart.h"

constexpr S32 T_CHART_READB_ENTRIES = 472;      // list entries in all
constexpr S32 T_CHART_READB_CARD_ENTRIES = 372; // completed entries per card
constexpr S32 T_CHART_READB_INTERNAL_CHARTS = 100;

// Builds the chart list: the cards present (CSD0, CSD1) first, each card's
// "VUVEDAVA/CHARTS/" in the order of its directory (NV2, NV3 charts with their map
// directories, PSG and PP files likewise, BP2 and AP files without), then the internal chart
// set under "/usr/lorvat/VUVEDAVA/CHARTS/" in the order of its built-in list. A slot whose
// card is of another chart kind only publishes the adapter's card name. Each card publishes
// its chart name as the pointer item CCHA (slot 0) or CCH1 (slot 1).
// The map directory of chart-file id c goes to pMapDirectory[c] (472 entries, cleared by the
// caller), borrowed from the chart image area. A chart whose directory cannot be read (a
// failed read, no directory record, a directory longer than its file or than the image area
// can lend) is closed, logged and left in the list with iChartId -1. Returns the number of
// list entries used. Chart task (its reads are armed here).
S32 T_CHART_READB_nInitCharts(CHARTCONFIG2* pChartList, MAPDIRECTORY2** pMapDirectory);
// TRUE when the last build took an entry from a card.
BOOLEAN T_CHART_READB_bHasZuriderevChartFromSdCard(void);
// The card in slot u32Device (0, 1) holds an NV2 chart, an NV3 (Finmark) chart; FALSE for
// other slots.
BOOLEAN T_CHART_READB_bIsChartCard(U32 u32Device);
BOOLEAN T_CHART_READB_bIsFinmarkCard(U32 u32Device);
