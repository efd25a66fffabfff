// The information task and its drawing: the data-box settings and choice lists (the task's
// own thread, mailbox TINF), the value formatters every task uses, one data box, the
// data-box column with its overlays and banners, the chart-instrument bars and the cursor
// bar. The formatters and the drawing run on the caller's thread (the drawing on the view
// task inside layer callbacks) and keep no state of their own between calls; they read the
// task's single-word statics without a lock.
#pragma once
#include "graphics/g_fonts.h"
#include "lsvc/l_types.h"
#include "system/datadict.h"
#include "system/u_convert.h"
#include "ui/u_view.h"
#include <ctime>

// SDBO: how values are shown.
enum DATA_BOXES_OPTION : U32
{
    DATA_BOXES_OFF = 0,     // none
    DATA_BOXES_OVERLAY = 1, // outlined texts on the picture
    DATA_BOXES_ON = 2,      // the boxed column at the left edge
};

// SFMT: the digits after the decimal point.
enum DIGITS_FORMAT : U32
{
    DONT_FORCE = 0,   // take SFMT
    SMALL_TENTHS = 1, // in a smaller font
    LARGE_TENTHS = 2, // in the value font
    NO_TENTHS = 3,    // no fraction where the format allows
};

// Background of a box or bar (see T_INFO_vDrawInfoBar).
enum INFO_BOX_STYLE : U32
{
    IBS_NONE = 1,
    IBS_GRAY_ROUNDED_BORDER = 2,
    IBS_GRAY_ROUNDED_BORDER_SANS_BACKGROUND = 3,
    IBS_ALWAYS_BLACK_ROUNDED_BAR = 4,
    IBS_DK_GRAY_ROUNDED_BAR = 5,
    IBS_LT_GRAY_ROUNDED_BAR = 6,
    IBS_WHITE_ROUNDED_BAR = 7,
    IBS_BLACK_BAR = 8,
    IBS_RED_BAR = 9,
    IBS_WHITE_BAR = 10,
    IBS_ALWAYS_WHITE_BAR = 11,
    IBS_SEMITRANSPARENT_TAVIX_DARK_GRAY_BAR = 12,
    IBS_SEMITRANSPARENT_GRAY_ROUNDED_BORDER = 13,
    IBS_TAVIX_LIGHT_GRAY_BAR = 14,
    IBS_TAVIX_DARK_GRAY_BAR = 15,
    IBS_TAVIX_VELTRAMORE_YELLOW_BAR = 16,
};

// Layout of value, units and title in a box; 2, 3, 5, 7 and 9 share the instrumentation layout.
enum INFO_JUSTIFICATION : U32
{
    INSTRUMENTATION_JUSTIFY_LEFT = 1,
    INSTRUMENTATION_JUSTIFY_CENTER = 2,
    INSTRUMENTATION_JUSTIFY_RIGHT = 3,
    INSTRUMENTATION_JUSTIFY_RIGHT_NO_TICK = 4,
    CHARTPLOTTER_JUSTIFY_RIGHT = 5,
    JUSTIFY_LEFT = 6,
    JUSTIFY_CENTER = 7,
    JUSTIFY_RIGHT = 8,
    JUSTIFY_LEFT_INDENTED = 9,
};

// The five slot settings of each slot set, slot 1 (top box) first.
extern const FOURCHARID fcidSelectionNavigation[5]; // SC50 .. SC54, while navigating
extern const FOURCHARID fcidSelectionSonar[5];      // SIS1 .. SIS5
extern const FOURCHARID fcidSelectionTrackChart[5]; // SIS1 .. SIS5

// Bytes of a value text: every formatter below writes at most this much (text and end).
constexpr U32 T_INFO_VALUE_BYTES = 40;

// ---- the task -----------------------------------------------------------------------------
// Thread body of INFOTASK (mailbox M_INFO, published as TINF); never returns.
void T_INFO_vMain(void);
// Writes the slot, SDBO and SFMT defaults: priority 2 when forcing (the factory reset), else
// 15 so that stored user values win.
void T_INFO_vSetDefaultSettings(BOOLEAN bForceFactoryDefaults);
// Builds one choice list from the store items beginning with cMatch that carry a text table:
// entry 0 "Off" (value 0), then sorted by their text in nLang (10 characters compared; equal
// texts in arrival order), at most 50 entries in all. Returns the number of entries.
U32 vFetchAllBeginningWith(char cMatch, DB_TEXT_TABLE* aChoices, U32* aValues, U32 nLang);
// (Re)registers the readout menus with fresh lists (info task's thread).
void T_INFO_vUpdateInfoboxChoices(void);
// The blink phase: toggled once a second; invalid values are drawn only while it is TRUE.
BOOLEAN T_INFO_bBlinkState(void);
// The low byte of an alpha vector (0x333333 gives 51).
U8 T_INFO_u8ConvertAlphaVector(U32 u32AlphaVector);
// Sets the alpha of the semi-transparent box styles to the vector's low byte.
void T_INFO_vSetAlpha(U32 u32AlphaVector);

// ---- value formatting (any thread) --------------------------------------------------------
// The time of day (sTime) and date (sDate) of UTC seconds nTime as the user reads them: local
// by SLTZ minutes and one hour more with SDST (both needed), "%02d:%02d" with SITF 4, else
// the 12-hour clock ("%d:%02d" and " AM"/" PM" when bIncludeAMPM); the date by SIDF
// (1 dd.mm.yy, 2 yy.mm.dd, else mm/dd/yy); "---" while SITF or SIDF is missing; both empty for
// nTime 0. Either text may be null; each holds at least 32 bytes. With bForceUnicode the texts
// are in the language's text form, else 8-bit. *pbBlinkStateOn (may be null) gets the blink
// phase. Example: 7 March 2026 13:05 UTC, SITF 3, SIDF 0: "1:05 PM", "03/07/26".
void T_INFO_vFormatTimeAscii(time_t nTime, BOOLEAN bIncludeSeconds, BOOLEAN bIncludeAMPM, char* sTime,
                             char* sDate, BOOLEAN* pbBlinkStateOn, BOOLEAN bForceUnicode);
// The same in the language's text form: the time and date formatter of the whole program.
void T_INFO_vFormatTime(time_t nTime, BOOLEAN bIncludeSeconds, BOOLEAN bIncludeAMPM, char* sTime, char* sDate,
                        BOOLEAN* pbBlinkStateOn);
// dDistance metres in *punits without its sign: "%.0f" from 99.95, "%.1f" from 9.995, else
// "%.2f"; below 0.1 (below 1 km) in the small unit, *punits changed to it: feet for
// U_NAUT_MILES_FT and statute miles, metres ("%.0f") for U_NAUT_MILES_M, metres with two
// decimals for U_KM. Example: 500 m in U_KM gives "500.00" and U_METRES. sValue holds
// T_INFO_VALUE_BYTES; language form.
void T_INFO_vFormatDistance(double dDistance, UNIT_TYPE* punits, char* sValue);
// dDistance metres of depth in units: "%.1f" for metres, feet and fathoms below 99.95 unless
// bNoTenths, else "%.0f"; the sign kept. sValue holds T_INFO_VALUE_BYTES; language form.
void T_INFO_vFormatDepth(double dDistance, UNIT_TYPE units, char* sValue, BOOLEAN bNoTenths);
// Splits a number text at its '.': pInteger gets the text before it (with the '.' when
// bKeepDecimal), *ppTenths points at the '.' inside pSource; FALSE (*ppTenths NULL, pInteger
// the whole text) when there is none, FALSE at once when pInteger or ppTenths is NULL.
// pInteger holds as much as pSource.
BOOLEAN T_INFO_pSplitTenths(char* pSource, char* pInteger, char** ppTenths, BOOLEAN bKeepDecimal);
// Value text (sValue, T_INFO_VALUE_BYTES, language form), units text (*psUnits, a table
// entry), validity and pixel widths of the store item fcid by its data type; returns value
// width plus units width, or 0 (nothing written) when the item does not exist. nMinWidth
// cuts waypoint names; nValueStringSize limits them. pnValueWidth and pnUnitsWidth may be NULL.
S32 T_INFO_nInfoStrings(char* sValue, const char** psUnits, BOOLEAN* pbDataValid, S32 nMinWidth,
                        FOURCHARID fcid, const FONT_DEF* pValueFont, const FONT_DEF* pUnitsFont,
                        const FONT_DEF* pTenthsFont, DIGITS_FORMAT eDigitsFormat, U32 nLang,
                        S32 nValueStringSize, S32* pnValueWidth, S32* pnUnitsWidth);
// A data item's value and units texts as a data box shows them (T_INFO_nInfoStrings with the
// setting's format); units "  " when the item does not exist. *pbDataValid from the store
// (may be null). psValue holds T_INFO_VALUE_BYTES, psUnits 20 bytes.
void T_INFO_vGetData(FOURCHARID fcid, BOOLEAN* pbDataValid, char* psValue, char* psUnits,
                     const FONT_DEF* pValueFont, const FONT_DEF* pUnitFont, U32 nLang);

// ---- one data box (caller's thread; a negative x counts from the right edge, a negative y
// from the top) -----------------------------------------------------------------------------
// A background bar; at y > 0 one pixel lower and two taller (boxes stacked at y and y + 96
// tile). A style outside the table draws nothing.
void T_INFO_vDrawInfoBar(BITMAP* pBitmap, S32 nBoxWidth, S32 nHeight, S32 nXPosition, S32 nYPosition,
                         INFO_BOX_STYLE eBoxStyle);
// The box of store item fcid: bar, value (tenths in pTenthsFont with SMALL_TENTHS), units and
// title; its width, or 0 (nothing drawn) when the item does not exist. An invalid value and
// its title are left out while the blink phase is off. DONT_FORCE takes SFMT.
S32 T_INFO_nDrawDigitsInfoBox(BITMAP* pBitmap, S32 nMinWidth, S32 nHeight, S32 nXPosition, S32 nYPosition,
                              FOURCHARID fcid, const FONT_DEF* pValueFont, const FONT_DEF* pUnitsFont,
                              const FONT_DEF* pTenthsFont, DIGITS_FORMAT eForceFormat,
                              INFO_BOX_STYLE eBoxStyle, INFO_JUSTIFICATION eJustification, U32 nLang);
// The same with the value font for the tenths and DONT_FORCE.
S32 T_INFO_nDrawInfoBox(BITMAP* pBitmap, S32 nMinWidth, S32 nHeight, S32 nXPosition, S32 nYPosition,
                        FOURCHARID fcid, const FONT_DEF* pValueFont, const FONT_DEF* pUnitsFont,
                        INFO_BOX_STYLE eBoxStyle, INFO_JUSTIFICATION eJustification, U32 nLang);
// The short title of the live item fcid ("COG" for IHDG), baseline at *ppt + 5; nothing for
// an item without a title.
void T_INFO_vDrawInfoBoxTitle(BITMAP* pBitmap, POINT* ppt, FOURCHARID fcid, const FONT_DEF* pUnitsFont,
                              U32 nLang);
// The width a box would take; 0 when the item does not exist.
S32 T_INFO_nMeasureInfoBox(S32 nMinWidth, FOURCHARID fcid, const FONT_DEF* pValueFont,
                           const FONT_DEF* pUnitsFont, INFO_BOX_STYLE eBoxStyle, U32 nLang);
S32 T_INFO_nMeasureDigitsInfoBox(S32 nMinWidth, FOURCHARID fcid, const FONT_DEF* pValueFont,
                                 const FONT_DEF* pUnitsFont, const FONT_DEF* pTenthsFont,
                                 DIGITS_FORMAT eForceFormat, INFO_BOX_STYLE eBoxStyle, U32 nLang);
// Entry nLang of a text table: at the point, 5 higher, or ending at x (colour 131).
void T_INFO_vDrawText(BITMAP* pBitmap, S32 nXPosition, S32 nYPosition, DB_TEXT_TABLE pString,
                      const FONT_DEF* pFont, U32 nLang);
void T_INFO_vDrawInfoTitleText(BITMAP* pBitmap, S32 nXPosition, S32 nYPosition, DB_TEXT_TABLE pString,
                               const FONT_DEF* pFont, U32 nLang);
void T_INFO_vDrawTextRight(BITMAP* pBitmap, S32 nXPosition, S32 nYPosition, DB_TEXT_TABLE pString,
                           const FONT_DEF* pFont, U32 nLang);
// TRUE when the item can be fetched, is valid and is not zero.
BOOLEAN T_INFO_bFCIDNonZero(FOURCHARID fcid);
// TRUE when the slot setting exists, is of type D_FCID and names an existing item.
BOOLEAN T_INFO_bFCIDIsValidSelection(FOURCHARID fcid);
// The same for slot nBox (0 to 4) of the slot set in use; FALSE for other boxes.
BOOLEAN T_INFO_bFCIDIsValidBoxSelection(int nBox);

// ---- the column, overlays and banners (view task) -----------------------------------------
// Layer callbacks: the column of the navigation slots while navigating, else of the standard
// slots; the sonar form; the cursor bar alone.
void T_INFO_vDrawInfoLayer_Instrumentation_TrackChartView(BITMAP* pBitmap,
                                                          WINDOW_SPECIFICATION* psWindowSpec);
void T_INFO_vDrawInfoLayer_Instrumentation_SonarView(BITMAP* pBitmap, WINDOW_SPECIFICATION* psWindowSpec);
void T_INFO_vDrawInfoLayer_Instrumentation_Bare(BITMAP* pBitmap, WINDOW_SPECIFICATION* psWindowSpec);
// The column (or overlay), cursor bar and navigation banner of a slot set of
// number_of_infoboxes slots (at most 5).
void T_INFO_vDrawInfoLayer_Instrumentation_Common(BITMAP* pBitmap, WINDOW_SPECIFICATION* psWindowSpec,
                                                  const FOURCHARID* fcidSelection, S32 number_of_infoboxes);
// The x at which the area right of the data-box column starts: 160 while the column is shown
// with a slot naming an existing item, else 0 (always 0 for views 6 and below and 155 to
// 159; the diagnostic views 151 to 153 show it whatever SDBO says). Any thread.
U32 T_INFO_u32XOrigin(void);
// 162 when a box of the slot set overlapping rows nMinY .. nMaxY would be drawn, else 0.
S32 T_INFO_nBoxWidth_Common(S32 nMinY, S32 nMaxY, const FOURCHARID* fcidSelection);
S32 T_INFO_nBoxWidth_TrackChartView(S32 nMinY, S32 nMaxY);
S32 T_INFO_nBoxWidth_SonarView(S32 nMinY, S32 nMaxY);
// Text colour of overlay texts in view eView (an RGB565 value where the chart asks for a raw
// grey, else a colour-table index); the outline colour index to *pu32ColorOutline.
U32 T_INFO_u32GetDataBoxOverlayColor(LAYER_ID eView, U32* pu32ColorOutline);
// The overlay texts of chart and sonar views (nothing with DATA_BOXES_OFF).
void T_INFO_vDrawChartDataBoxOverlay_Chartplotter(BITMAP* pBitmap, LAYER_ID eView);
void T_INFO_vDrawSonarDataBoxOverlay(BITMAP* pBitmap, LAYER_ID eView);
// The destination banner at *ppt (only with DATA_BOXES_ON).
void T_INFO_vDrawInfoLayer_WaypointIndicatorBar(BITMAP* pBitmap, POINT* ppt);

// ---- the instrument bars, the cursor bar and the cursor (view task) -----------------------
// Layer callback of the chart-instrument views: compass tape, cross-track bar, then the column.
void T_INFO_vDrawInfoLayer_Instrumentation_ChartInstrumentView(BITMAP* pBitmap,
                                                               WINDOW_SPECIFICATION* psWindowSpec);
// The bar of bearing, distance and position from the boat to the active chart cursor, and
// the cursor symbol; pt.x is -2 from every caller.
void T_INFO_vDrawInfoLayer_ActiveCursor(BITMAP* pBitmap, WINDOW_SPECIFICATION* psWindowSpec, POINT pt);
// The cursor symbol centred on ICPX, ICPY.
void T_INFO_vDrawCursor(BITMAP* pBitmap, U32 nLang, BOOLEAN bWaypointCursorEnabled);
// Six small boxes of DDB1 .. DDB6 along the top left (development aid).
void T_INFO_vDrawInfoLayer_Debug(BITMAP* pBitmap, INFO_JUSTIFICATION eJustify, U32 nLang);
