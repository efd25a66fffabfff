#include "nav/t_nav.h"
#include "cards/t_mmc.h"
#include "cards/u_movinand.h"
#include "chart/t_chart.h"
#include "chart/t_chart_info.h"
#include "chart/t_chart_layer.h"
#include "chart/t_chart_select.h"
#include "chart/u_chart_generic.h"
#include "chart3d/t_chart_3d.h"
#include "fishing/sfs.h"
#include "graphics/color.h"
#include "graphics/g_bmp.h"
#include "graphics/g_box.h"
#include "graphics/g_buffers.h"
#include "graphics/g_circle.h"
#include "graphics/g_icon.h"
#include "graphics/g_icons.h"
#include "graphics/g_image.h"
#include "graphics/g_line.h"
#include "graphics/g_pixel.h"
#include "graphics/g_string.h"
#include "graphics/u_fonts.h"
#include "graphics/u_wstring.h"
#include "info/t_info.h"
#include "info/t_nav_info.h"
#include "imagery/t_html.h"
#include "info/t_nav_infobox.h"
#include "lsvc/gen/lsvc.h"
#include "lsvc/l_clock.h"
#include "lsvc/l_mbox.h"
#include "lsvc/l_mutex.h"
#include "lsvc/l_sema.h"
#include "lsvc/l_task.h"
#include "lsvc/l_timer.h"
#include "lsvc/l_utils.h"
#include "nav/t_nav_nvram.h"
#include "nav/t_nav_twr.h"
#include "nav/u_nav.h"
#include "navedit/t_nav_edit.h"
#include "navedit/t_nav_targetlist.h"
#include "platform/h_display.h"
#include "position/ais_nmea.h"
#include "position/datum.h"
#include "position/magvar.h"
#include "position/nv.h"
#include "system/error.h"
#include "system/h_database.h"
#include "system/h_memory.h"
#include "system/h_tick.h"
#include "system/language.h"
#include "system/model.h"
#include "system/state.h"
#include "system/texts.h"
#include "system/u_convert.h"
#include "system/u_shutdown.h"
#include "system/u_taskmbox.h"
#include "ui/t_menu.h"
#include "ui/t_messagebox.h"
#include "ui/t_view.h"
#include "ui/u_dialog.h"
#include "ui/u_keyboard.h"
#include "ui/u_menu.h"
#include "wptmgr/t_nav_group.h"
#include "wptmgr/t_nav_group_data.h"
#include "zuriderev/gp_gl.h"
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <sys/syscall.h>
#include <unistd.h>
#include <vector>
constexpr U16 NONE16 = 0xFFFF;
constexpr U32 NONE32 = 0xFFFF;
struct NAV_VIEW
{
    LAYER_ID view;
    SPLIT_WINDOW_TYPE split;
};
// The routes-under-cursor items after the travelled or the last saved route changed (with the
// routes under the cursor).
namespace nav_cursor
{
void prvRefreshRouteSlot(S32 s32Route);
void prvRebuildRouteSlots(void);
} // namespace nav_cursor
// The chart-card tab, the lake-chart layer menus and the card slots (with the chart-source
// menus below).
namespace nav_cursor
{
void prvRegisterChartCardTab(void);
void prvLakeChartMenus(void);
void prvFishingSpotMenus(void);
void prvFishingSpotCards(void);
void prvChartSlotsReread(void);
void prvBaseOverlayResetItem(void);
} // namespace nav_cursor
namespace nav_cursor
{
// Set where the single express items are registered, cleared where the cursor removes them.
extern BOOLEAN s_bLastRouteMenuCreated;
extern BOOLEAN s_bCurrentActiveRouteMenuCreated;
extern BOOLEAN s_bLastWaypointMenuCreated;
// What the card slots last showed, and the chart-card tab's once-flag.
extern BOOLEAN s_bChartCardTabRegistered;
extern BOOLEAN s_bPellandorixKnown;
extern BOOLEAN s_bPellandorixAvailable;
extern BOOLEAN s_bTwoPellandorixCards;
} // namespace nav_cursor
namespace nav_cursor
{
extern const NAV_VIEW s_aCursorToWaypointPanes[15];
} // namespace nav_cursor
namespace nav_cursor
{
extern BOOLEAN s_bCursorToWaypointMenuCreated;
} // namespace nav_cursor
constexpr U32 NO_WAYPOINT = 0xFFFF;
constexpr U32 MARK_LONGEST_MS = 1499;
constexpr TICKS SNAP_DELAY_MS = 600;
constexpr S32 DRAW_WORLD_MM = 40076600;
constexpr S32 DRAW_HALF_WORLD_MM = 20038300;
// Centre-relative offset of p, x taken the short way across the date line.
POINT Offset(const POINT& p, const POINT& centre)
{
    S32 dx = p.x - centre.x;
    if (dx > DRAW_HALF_WORLD_MM)
        dx -= DRAW_WORLD_MM;
    else if (dx < -DRAW_HALF_WORLD_MM)
        dx += DRAW_WORLD_MM;
    return POINT{dx, p.y - centre.y};
}
// Half the side of the clip square: the distance 800 pixels span.
S32 ClipL(const NAV_VIEW_INFO* pNVI)
{
    return pNVI->nPixelsPerMMM > 0 ? 838860800 / pNVI->nPixelsPerMMM : 0x7FFFFFFF;
}
bool StrictlyInside(const POINT& p, S32 L)
{
    return p.x > -L && p.x < L && p.y > -L && p.y < L;
}
bool WithinBounds(const POINT& p, S32 L)
{
    return p.x >= -L && p.x <= L && p.y >= -L && p.y <= L;
}
POINT ToPixel(const NAV_VIEW_INFO* pNVI, POINT p)
{
    U_NAV_vConvertMMToPixel(&p, &pNVI->RotContext, &pNVI->CenterOffset, pNVI->nPixelsPerMMM);
    return p;
}
// Metres on the ground at the view centre's latitude in Mercator metres.
S32 GroundToMM(const NAV_VIEW_INFO* pNVI, S64 metres)
{
    return (S32)(metres * U_NAV_u16ScalingMMPerKm(pNVI->ptCenterMM.y) / 1024);
}

S32 RawColour(U32 u32Entry)
{
    return (S32)(0x80000000u | gCOLOR_pcolColorTable[u32Entry]);
}
COLOR Entry(U32 u32Entry)
{
    return gCOLOR_pcolColorTable[u32Entry];
}
// Colour (palette index or raw) and width (1: the plain pen, more: the brush).
void SetPen(NAV_VIEW_INFO* pNVI, S32 colour, S32 width)
{
    GR_CONTEXT* gc = &pNVI->GrContext;
    (void)gr_SetColor(gc, colour);
    if (width > 1)
    {
        (void)gr_SetDrawingTool(gc, BRUSH);
        (void)gr_SetPixelSize(gc, width);
    }
    else
    {
        (void)gr_SetDrawingTool(gc, STD_PEN);
        (void)gr_SetPixelSize(gc, 1);
    }
}
void RestorePen(NAV_VIEW_INFO* pNVI)
{
    GR_CONTEXT* gc = &pNVI->GrContext;
    (void)gr_SetPatternStatus(gc, FALSE);
    (void)gr_SetDrawingTool(gc, STD_PEN);
    (void)gr_SetPixelSize(gc, 1);
}
void MoveTo(NAV_VIEW_INFO* pNVI, const POINT& p)
{
    (void)gr_SetAbsPenPos(&pNVI->GrContext, p.x, p.y);
}
void LineTo(NAV_VIEW_INFO* pNVI, const POINT& p)
{
    (void)gr_DrawAbsLine(&pNVI->GrContext, p.x, p.y);
}
void Segment(NAV_VIEW_INFO* pNVI, const POINT& a, const POINT& b)
{
    MoveTo(pNVI, a);
    LineTo(pNVI, b);
}
// Clips a segment of offsets to the clip square and draws it only when both clipped ends
// lie in the square (a segment passing outside a corner draws nothing).
void ClippedSegment(NAV_VIEW_INFO* pNVI, POINT a, POINT b, S32 L)
{
    if (!U_NAV_vClipLineToBox(&a, &b, -L, L)) return;
    if (!WithinBounds(a, L) || !WithinBounds(b, L)) return;
    Segment(pNVI, ToPixel(pNVI, a), ToPixel(pNVI, b));
}

const FONT_DEF* Font14()
{
    return U_WSTRING_bIsUnicodeLanguage() ? arialuni_size14_font_def_ptr
                                          : myriad_pro_bold_size14_font_def_ptr;
}
// A plain 8-bit text as a UI text of the current language.
void Widen(const char* sText, char* sOut, U32 u32Size)
{
    std::snprintf(sOut, u32Size, "%s", sText);
    if (U_WSTRING_bIsUnicodeLanguage()) U_WSTRING_vReplaceNarrowWithWide(sOut, u32Size);
}
void PutText(BITMAP* pBitmap, COLOR colour, POINT at, const FONT_DEF* pFont, const char* sText)
{
    G_STRING_vPut(pBitmap, colour, &at, pFont, (const BYTE*)sText);
}
U32 TextWidth(const FONT_DEF* pFont, const char* sText)
{
    return G_STRING_u32GetWidth(pFont, (const BYTE*)sText);
}
const char* LanguageText(const char* const* pTable)
{
    const int n = nCurrentLanguage();
    return pTable[n >= 0 && n < LANGUAGE_COUNT ? n : 0];
}

// Store reads: TRUE when the item exists and its value is valid.
bool FetchU32(const char (&id)[5], U32* p)
{
    BOOLEAN v = FALSE;
    return H_DATABASE_bFetchU32(FCID(id), p, &v, nullptr) && v;
}
bool FetchS32(const char (&id)[5], S32* p)
{
    BOOLEAN v = FALSE;
    return H_DATABASE_bFetchS32(FCID(id), p, &v, nullptr) && v;
}
bool FetchFloat(const char (&id)[5], F32* p)
{
    BOOLEAN v = FALSE;
    return H_DATABASE_bFetchFloat(FCID(id), p, &v, nullptr) && v;
}
bool FetchBool(const char (&id)[5], BOOLEAN* p)
{
    BOOLEAN v = FALSE;
    return H_DATABASE_bFetchBoolean(FCID(id), p, &v, nullptr) && v;
}
bool IsTrue(const char (&id)[5])
{
    BOOLEAN b = FALSE;
    return FetchBool(id, &b) && b;
}
U32 Palette()
{
    U32 u = 0;
    return FetchU32("SPAL", &u) ? u : 0;
}

// The boat and AIS symbols are 32-bit pictures.
IMAGE32 AsImage(const ICON* pIcon)
{
    return IMAGE32{pIcon->pBitmap, nullptr, pIcon->nWidth, pIcon->nHeight, 0};
}
void PutTurned(BITMAP* pBitmap, const ICON* pIcon, POINT at, double dDegrees)
{
    const IMAGE32 image = AsImage(pIcon);
    const POINT centre = {pIcon->nWidth / 2, pIcon->nHeight / 2};
    G_IMAGE32_vPutRotated(pBitmap, &image, &at, &centre, dDegrees * M_PI / 180.0);
}
// A stored distance in metres as a whole number, 0 for anything not a sane distance.
S64 Metres(double f)
{
    return f > 0 && f < 4.0e7 ? (S64)f : 0;
}
// A stored angle brought into 0 .. 360 (0 for anything not finite).
double Angle360(double f)
{
    return std::isfinite(f) ? std::fmod(std::fmod(f, 360.0) + 360.0, 360.0) : 0.0;
}
// The symbol of a heading in 10-degree steps: turned by (36 - n) x 10 degrees.
double TenDegreeTurn(double heading)
{
    heading = Angle360(heading);
    const S32 n = (S32)(std::fmod(heading + 365.0, 360.0) / 10.0);
    return (36 - n) * 10.0;
}
double ReduceByRotation(double value, S32 nRotation)
{
    return std::fmod(value - nRotation + 360.0, 360.0);
}
// A whole-degree direction in pixels: (sin, cos) x length, 16.16 rounded.
POINT Along(POINT from, S32 degrees, S64 length)
{
    return POINT{(S32)(from.x + ((length * U_NAV_nIntSin(degrees) + 0x8000) >> 16)),
                 (S32)(from.y + ((length * U_NAV_nIntCos(degrees) + 0x8000) >> 16))};
}
// The view's current layer, -3 meaning the current view.
LAYER_ID ViewItem()
{
    S32 v = 0;
    if (!FetchS32("CVEW", &v) || v == -3) return U_VIEW_eCurrentView();
    return (LAYER_ID)v;
}
bool InstrumentView(LAYER_ID v)
{
    return v == CHART_PLUS_BIRDS_EYE_INSTRUMENT_VIEW_PRIORITY || v == CHART_INSTRUMENT_VIEW_PRIORITY;
}

bool InClip(const BITMAP* b, const POINT& p)
{
    return p.x >= b->s32ClipLeft && p.x <= b->s32ClipRight && p.y >= b->s32ClipBottom && p.y <= b->s32ClipTop;
}
enum AIS_FAMILY
{
    AIS_CARGO,
    AIS_DREDGE,
    AIS_PASSENGER,
    AIS_TUG,
    AIS_LAW,
    AIS_TOW,
    AIS_SAIL,
    AIS_UNKNOWN
};
