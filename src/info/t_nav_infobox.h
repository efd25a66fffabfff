// The navigation data boxes: the renderers the navigation task offers as data-box choices
// (each draws one 158 x 94 box with its lower-left corner at *ppt, on the view task's thread,
// from the store at draw time), and the information layer of the bird's-eye view.
#pragma once
#include <ctime>
#include "graphics/g_fonts.h"
#include "lsvc/l_types.h"
#include "system/datadict.h"
#include "ui/u_view.h"

// Where the caller stacks the boxes.
enum VIB_DIRECTION : U32
{
    VIBD_DOWN = 0,
    VIBD_RIGHT = 1,
};

// The signature every renderer shares.
typedef void NAV_INFOBOX_RENDERER(BITMAP* pBitmap, POINT* ppt, VIB_DIRECTION eDirection, U32 nLang);

// Box width and height.
constexpr S32 NAV_INFOBOX_WIDTH = 158;
constexpr S32 NAV_INFOBOX_HEIGHT = 94;

// Latitude over longitude (nothing while ILTD is missing; an invalid position blinks).
NAV_INFOBOX_RENDERER IBRF_vRenderPositionInfoBox;
// Time with seconds over the date; the time alone, large (nothing without a valid IDTM).
NAV_INFOBOX_RENDERER IBRF_vRenderTimeDateInfoBox;
NAV_INFOBOX_RENDERER IBRF_vRenderTimeOnlyInfoBox;
// Sun and moon from the almanac for ILTD, ILND and the UTC date of IDTM (nothing unless all
// three can be read, nor for a day without sunrise or sunset): sunrise over sunset with the
// AM/PM suffix; the next new moon, first quarter, full moon and last quarter, month first.
NAV_INFOBOX_RENDERER IBRF_vRenderSunriseSunsetInfoBox;
NAV_INFOBOX_RENDERER IBRF_vRenderMoonPhaseInfoBox;
// The AM/PM suffix of a local time into a 20-byte buffer: empty without SITF or with the
// 24-hour clock; "AM" (hour 11 and before) or "PM", in the 16-bit languages from their tables.
constexpr U32 AMPM_BYTES = 20;
void IBRF_vAddAmPm(char* pUnitString, struct tm* pLocalTime);
// Two values one over the other, only while navigating: XTE/DTG, TTG/speed, CMG/SMG, TRK/CMG.
NAV_INFOBOX_RENDERER IBRF_vRenderCrossTrackOverErrorDistanceToGoInfoBox;
NAV_INFOBOX_RENDERER IBRF_vRenderTimeToGoOverSpeedInfoBox;
NAV_INFOBOX_RENDERER IBRF_vRenderCourseMadeGoodOverSpeedMadeGoodInfoBox;
NAV_INFOBOX_RENDERER IBRF_vRenderCurrentTrackOverCourseMadeGoodInfoBox;
// The destination's name over the time to go; steps ppt right by a box for VIBD_RIGHT.
NAV_INFOBOX_RENDERER IBRF_vRenderWayPointOverTimeToGoInfoBox;
// Three rows: a time, "NEXT" or "END" with the waypoint's name, a distance.
NAV_INFOBOX_RENDERER IBRF_vRenderDistanceToGoOverTimeToGoInfoBox;
NAV_INFOBOX_RENDERER IBRF_vRenderDistanceToGoOverEstimatedTimeArrivalInfoBox;
NAV_INFOBOX_RENDERER IBRF_vRenderDistanceToGoOverTimeToGoFinalInfoBox;
NAV_INFOBOX_RENDERER IBRF_vRenderDistanceToGoOverEstimatedTimeArrivalFinalInfoBox;

// The shared layouts. The dual box (nothing while not navigating): fcidUpper over fcidLower
// as data-box values. The three-row box: TopFcid; the icon of entry u8Icon of the large
// waypoint icons with the label (9 pt) over the name (14 pt), both right-aligned and left out
// when null; BottomFcid. Label and name are in the language's text form.
void T_NAV_INFOBOX_vRenderDualInfoBox2(BITMAP* pBitmap, POINT* ppt, U32 nLang, FOURCHARID fcidUpper,
                                       FOURCHARID fcidLower);
void IBRF_vRender3RowWaypointInfoBox955(BITMAP* pBitmap, POINT* ppt, U32 nLang, BYTE* pMiddleRowLabelText,
                                        BYTE* pWaypointName, FOURCHARID TopFcid, FOURCHARID BottomFcid,
                                        U8 u8Icon);

// The bird's-eye view's information layer: the same data-box column as the chart views.
void T_NAV_INFOBOX_vDrawInfoLayer_Instrumentation_BigDigitsViews(BITMAP* pBitmap,
                                                                 WINDOW_SPECIFICATION* psWindowSpec);
