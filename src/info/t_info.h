// What other tasks ask of the information task's data-box column: its width and two small
// store tests. Plain reads of the store, any thread.
#pragma once
#include "graphics/g_fonts.h"
#include "lsvc/l_types.h"
#include "system/u_convert.h"
#include "ui/u_view.h"
#include "system/datadict.h"
#include <ctime>

// SDBO value that shows the data-box column.
constexpr U32 DATA_BOXES_ON = 2;

// The x at which the area right of the data-box column starts: 160 while the column is shown
// with at least one box in use, else 0 (always 0 for views 6 and below and 155 to 159).
U32 T_INFO_u32XOrigin(void);
// TRUE when the item can be fetched, is valid and is not zero.
BOOLEAN T_INFO_bFCIDNonZero(FOURCHARID fcid);
// The low byte of an alpha vector (0x333333 gives 51).
U8 T_INFO_u8ConvertAlphaVector(U32 u32AlphaVector);
// The time of day (sTime) and date (sDate) of UTC seconds nTime as the user reads them: local
// by SLTZ minutes and one hour more with SDST (both needed), "%02d:%02d" with SITF 4, else
// the 12-hour clock ("%d:%02d" and " AM"/" PM" when bIncludeAMPM); the date by SIDF
// (1 dd.mm.yy, 2 yy.mm.dd, else mm/dd/yy); "---" while SITF or SIDF is missing; both empty for
// nTime 0. Either text may be null; each holds at least 32 bytes. With bForceUnicode the texts
// are in the language's text form. *pbBlinkStateOn (may be null) gets the blink phase.
void T_INFO_vFormatTimeAscii(time_t nTime, BOOLEAN bIncludeSeconds, BOOLEAN bIncludeAMPM, char* sTime,
                             char* sDate, BOOLEAN* pbBlinkStateOn, BOOLEAN bForceUnicode);

// The forms the other tasks call before the information task and its data boxes are built.
// The time and date of UTC seconds nTime as UI strings in the user's formats (as above, each
// buffer at least 32 bytes); the blink phase is always off.
void T_INFO_vFormatTime(time_t nTime, BOOLEAN bIncludeSeconds, BOOLEAN bIncludeAMPM, char* sTime, char* sDate,
                        BOOLEAN* pbBlinkStateOn);
// dDistance metres in *punits with one decimal (no switch to a smaller unit yet); sValue holds
// at least 16 bytes.
void T_INFO_vFormatDistance(double dDistance, UNIT_TYPE* punits, char* sValue);
// A data item's value with one decimal and units of two blanks; *pbDataValid from the store.
// Value and units texts hold at least 16 and 3 bytes.
void T_INFO_vGetData(FOURCHARID fcid, BOOLEAN* pbDataValid, char* psValue, char* psUnits,
                     const FONT_DEF* pValueFont, const FONT_DEF* pUnitFont, U32 nLang);
// The instrument panes of the track-chart and chart-instrument views: nothing is drawn yet.
void T_INFO_vDrawInfoLayer_Instrumentation_TrackChartView(BITMAP* pBitmap, WINDOW_SPECIFICATION* psWindowSpec);
void T_INFO_vDrawInfoLayer_Instrumentation_ChartInstrumentView(BITMAP* pBitmap,
                                                               WINDOW_SPECIFICATION* psWindowSpec);
