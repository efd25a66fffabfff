// Navigation utilities: fixed-point geometry from Mercator metres to screen pixels (integer
// logarithm, sine and cosine, segment intersection, distance test, square and highway-view
// clipping, rotation, the plain, rotated and highway projections), the latitude scaling
// table, the text form of a latitude or longitude and its parser, heading arithmetic; and
// the track delta ring. No state; any task may call them. The ring operations take no lock:
// the caller holds the one that guards the track it passes.
#pragma once
#include "zuriderev/g_types.h"
#include "lsvc/l_types.h"
#include "nav/u_nav_twr.h"
#include "system/datadict.h"
#include "zuriderev/gp_gl.h"

// A complete second set of navigation tables (an import image or an export selection).
typedef struct tag_NAV_DATA_SPACE
{
    WAYPOINT* pWaypoint;        // NAV_MAX_WAYPOINT_SLOTS slots
    ROUTE* pRoute;              // NAV_MAX_ROUTES routes
    TRACK_HEADER* pTrackHeader; // NAV_MAX_TRACKS headers
    U16 u16WaypointCount;
    U16 u16RouteCount;
    U16 u16TrackCount;
} NAV_DATA_SPACE;

// The waypoint manager's choice handed to the card export: item ids in choice order.
constexpr U16 NAV_SELECT_EXPORT_MAX = 3000;
typedef struct tag_SELECT_EXPORT_DATA
{
    U16 SelectedExportCount;
    U16 SelectedExportIDs[NAV_SELECT_EXPORT_MAX];
} SELECT_EXPORT_DATA;

// Clock formats (SITF) and position formats (SIPF) share one numbering: the settings store
// these values, and the menus offer them.
enum NAV_FORMAT_ENUM
{
    F_12HOUR = 3,    // clock format: 12-hour
    F_24HOUR = 4,    // 24-hour
    F_DD_DDDDD = 5,  // position format: degrees
    F_DD_MM_MMM = 6, // degrees and minutes
    F_DD_MM_SS = 7   // degrees, minutes and seconds
};
// TRUE for a value of SIPF that names one of the three position formats.
constexpr bool U_NAV_bIsPositionFormat(U32 u32Format)
{
    return u32Format >= F_DD_DDDDD && u32Format <= F_DD_MM_SS;
}
enum INFO_POSITION_SPACING
{
    IPS_NO_SPACE = 0,
    IPS_SPACE
};

// Degree mark of the 8-bit texts (0x00BA in the UTF-16 ones).
constexpr U8 NAV_DEGREE_MARK = 0xBA;

// floor(log2 |nVal|); 0 for 0 and 1.
S32 U_NAV_nIntLog2(S32 nVal);
// Sine / cosine of whole degrees (any value) x 65 536: sin(30) = 32 768, cos(180) = -65 536.
S32 U_NAV_nIntSin(S32 nAngle);
S32 U_NAV_nIntCos(S32 nAngle);
// Parameter of the crossing along pt1-pt2 with the line pt3-pt4, 16.16 fixed point (65 536 =
// pt2); 0x7FFFFFFF for parallel lines. *ps32CrossProduct (may be null) gets the direction
// cross product clamped to 32 bits.
S32 U_NAV_s32LineSegmentIntersection(POINT pt1, POINT pt2, POINT pt3, POINT pt4, S32* ps32CrossProduct);
// TRUE when the length of ptMM is at most nThresholdMM.
BOOLEAN U_NAV_bDistanceLessThanOrEqual(POINT ptMM, S32 nThresholdMM);
// Replaces both points by the part of the segment inside the square [lower, upper]^2; a
// segment wholly outside ends on the border. TRUE when any part of it lies inside.
BOOLEAN U_NAV_vClipLineToBox(POINT* ppt0, POINT* ppt1, S32 nLowerLimit, S32 nUpperLimit);
// Centre-relative metres to pixels (nPixelsPerMMM: pixels per metre x 2^20).
void U_NAV_vConvertMMToPixel(POINT* pPoint, const GP_ROTCONTEXT* pRotContext, const POINT* pCenterOffset,
                             S32 nPixelsPerMMM);
void U_NAV_vConvertMMToPixelNoRotation(POINT* pPoint, const POINT* pCenterOffset, S32 nPixelsPerMMM);
// Perspective pixel of a point seen from nEyeOffsetMM behind the centre, half that high;
// (0, 0) at or behind the eye.
void U_NAV_vConvertMMToHighwayViewPixel(POINT* pPoint, S32 nAltitude, GP_ROTCONTEXT* pRotContext,
                                        POINT* pCenterOffset, S32 nPixelsPerMMM, S32 nEyeOffsetMM);
// FALSE when no part of the segment is visible in the highway view (points unchanged); else
// TRUE with both points replaced by the visible part.
BOOLEAN U_NAV_bClipLineToHighwayView(POINT* ppt0, POINT* ppt1, GP_ROTCONTEXT* pRotContext, S32 nEyeOffsetMM);
void U_NAV_vRotatePoint(const GP_ROTCONTEXT* pRotInfo, POINT* pptBefore, POINT* pptAfter);
// Scaling for a latitude band (Mercator y): 1019 at the equator, 5820 at 15 433 198.
U16 U_NAV_u16ScalingMMPerKm(S32 nLatMM);
// Text of a latitude (eType D_POSITION_LAT) or longitude in language nLang's text form:
// 45.5 gives "N 45º30.000'" with F_DD_MM_MMM and IPS_SPACE. sValue holds at least 68 bytes.
void U_NAV_vFormatPosition(DATA_TYPE eType, double dValue, char* sValue, NAV_FORMAT_ENUM eFormat, U32 nLang,
                           INFO_POSITION_SPACING ePositionHasSpace);
// "S 12º30'" gives -12.5 and TRUE; an unknown hemisphere letter gives FALSE (value stored
// unsigned); no space after the letter gives FALSE. Every format parses.
BOOLEAN U_NAV_bParsePosition(DATA_TYPE eType, char* sValue, double* pdValue, NAV_FORMAT_ENUM eFormat,
                             U32 nLang);
// nHeading1 - nHeading2 in -179 .. 180; nHeading + nOffset in 0 .. 359.
S16 U_NAV_nHeadingDiff(U16 nHeading1, U16 nHeading2);
U16 U_NAV_nHeadingSum(U16 nHeading, S16 nOffset);

// ---- the track delta ring ---------------------------------------------------------------

enum TRACKPOINT_TYPE
{
    TRACKPOINT_INVALID = 0, // past the end
    TRACKPOINT_NORMAL = 1,
    TRACKPOINT_GAP = 2 // this point starts a new segment
};
constexpr U16 NAV_TRACK_MAX_POINTS = NAV_TRACK_DELTAS + 1;
constexpr S16 NAV_GAP_MARK_1 = 0x7FFF;
constexpr S16 NAV_GAP_MARK_2 = -32768;

// Empties the track (count and first slot 0); nothing else changes.
void U_NAV_vClearTrack(TRACK_HEADER* pTrackHeader);
// Appends a point; long steps are split at midpoints, a step across the 180 degree meridian
// goes the short way, a full ring drops its oldest entries. With bGapPoint the point starts a
// new segment (two marks and the step: three entries).
void U_NAV_vAddTrackPoint(TRACK* pTrack, POINT ptNew, U16 u16Depth, BOOLEAN bGapPoint);
// TRUE when slot nDeltaIndex holds the first mark of a gap pair followed, inside the ring,
// by its second mark and the step after them.
BOOLEAN U_NAV_bTrackDeltaIsGapPoint(const TRACK* pTrack, U16 nDeltaIndex);
// Iterator over the points: start with *pu16Iterator 0 and keep *ppt between calls.
TRACKPOINT_TYPE U_NAV_eScanTrack(TRACK* pTrack, U16* pu16Iterator, POINT* ppt, U16* pu16Depth);
// Cuts the track at the segment that holds ptRemove (keeping the points up to its older
// end); TRUE when something was removed.
BOOLEAN U_NAV_bRemoveTrackPoint(TRACK* pTrack, POINT ptRemove);
// x brought into -20 038 300 .. 20 038 300 by whole world widths; y clamped to +-15 433 198.
POINT U_NAV_ptNormalise(S64 x, S64 y);
// An x difference taken the short way across the 180 degree meridian (one world width off).
S64 U_NAV_s64ShortDx(S64 dx);
