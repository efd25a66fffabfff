#include "nav/t_nav.h"
#include "graphics/g_buffers.h"
#include "platform/h_display.h"
#include "lsvc/gen/lsvc.h"
#include "lsvc/l_mutex.h"
#include <algorithm>
#include <cstring>

namespace
{
ROUTE s_CurrentRoute;
} // namespace

ROUTE* T_NAV_pGetCurrentRoute(void)
{
    return &s_CurrentRoute;
}

void T_NAV_vUpdateCurrentRouteArray(U16 uCheckWptIndex)
{
    (void)L_MUTEX_LockWait(RES_NAV_DATA);
    U32 n = std::min<U32>(U_NAV_TWR_u32RouteCount(&s_CurrentRoute), NAV_MAX_ROUTE_LEGS);
    for (U32 i = 1; i < n; ++i)
        if (s_CurrentRoute.anWaypoint[i] == uCheckWptIndex)
        {
            std::memmove(&s_CurrentRoute.anWaypoint[i], &s_CurrentRoute.anWaypoint[i + 1],
                         (n - i - 1) * sizeof(U16));
            U_NAV_TWR_vSetRouteCount(&s_CurrentRoute, n - 1);
            break;
        }
    (void)L_MUTEX_Unlock(RES_NAV_DATA);
}

// Stubs until the navigation task is built.
void T_NAV_vUpdateCursorWaypoint(U32 nCursorWaypoint)
{
    (void)nCursorWaypoint;
}
void T_NAV_vUnregister_Last_Waypoint_Menu(void) {}
void T_NAV_vUnregister_Last_Saved_Route_Menu(void) {}
void T_NAV_vRemoveTargetNow(void) {}
void T_NAV_vRemoveGridNow(void) {}
void T_NAV_vUpdateCursorToWaypointMenuRegistration(void) {}

// The snapshot preview page and its header, while the navigation task shows one.
static BITMAP* s_pSnapshotPreview = nullptr;

BOOLEAN T_NAV_bIsMyInstrumentView(LAYER_ID eView)
{
    if (eView == UNKNOWN_VIEW) eView = U_VIEW_eCurrentView();
    return eView == CHART_INSTRUMENT_VIEW_PRIORITY || eView == CHART_PLUS_BIRDS_EYE_INSTRUMENT_VIEW_PRIORITY;
}

BOOLEAN T_NAV_bIsMyBirdsEyeCursorView(LAYER_ID eView, SPLIT_WINDOW_TYPE eSplit)
{
    if (eView == UNKNOWN_VIEW) eView = U_VIEW_eCurrentView();
    if (eSplit == UNKNOWN_SPLIT) eSplit = U_VIEW_eCurrentSplit();
    if (eView == BIRDS_EYE_VIEW_PRIORITY || eView == BIG_DIGITS_BIRDS_EYE_VIEW_PRIORITY) return TRUE;
    return eSplit == SPLIT_LEFT_WINDOW && (eView == CHART_PLUS_BIRDS_EYE_VIEW_PRIORITY ||
                                           eView == CHART_PLUS_BIRDS_EYE_INSTRUMENT_VIEW_PRIORITY);
}

void T_NAV_vUnRegisterSnapshotPreviewLayer(void)
{
    if (!s_pSnapshotPreview) return;
    (void)U_VIEW_bUnRegisterLayer(SNAPSHOT_PREVIEW_LAYER);
    H_DISPLAY_vFreeDisplayBuffer(s_pSnapshotPreview->pBuffer);
    G_BUFFERS_vFreeFullScreenBitmapHeader(s_pSnapshotPreview);
    s_pSnapshotPreview = nullptr;
}

// ---- navigation drawing ----
#include "chart/t_chart.h"
#include "chart/u_chart_generic.h"
#include "chart3d/t_chart_3d.h"
#include "cards/t_mmc.h"
#include "graphics/color.h"
#include "graphics/g_bmp.h"
#include "graphics/g_box.h"
#include "graphics/g_circle.h"
#include "graphics/g_icons.h"
#include "graphics/g_image.h"
#include "graphics/g_line.h"
#include "graphics/g_pixel.h"
#include "graphics/g_string.h"
#include "graphics/u_fonts.h"
#include "graphics/u_wstring.h"
#include "info/t_info.h"
#include "lsvc/l_sema.h"
#include "nav/t_nav_nvram.h"
#include "nav/t_nav_twr.h"
#include "nav/u_nav.h"
#include "navedit/t_nav_edit.h"
#include "position/ais_nmea.h"
#include "position/nv.h"
#include "system/h_database.h"
#include "system/h_memory.h"
#include "system/h_tick.h"
#include "system/language.h"
#include "system/model.h"
#include "system/texts.h"
#include "system/u_convert.h"
#include "ui/u_dialog.h"
#include "wptmgr/t_nav_group.h"
#include "wptmgr/t_nav_group_data.h"
#include <cmath>
#include <cstdio>
#include <vector>

namespace
{
constexpr S32 DRAW_WORLD_MM = 40076600;
constexpr S32 DRAW_HALF_WORLD_MM = 20038300;

// The last heading-line setting the boat read.
BOOLEAN s_bHeadingLine = FALSE;
// Proximity-flag candidates of this draw.
S16 s_ProxTable[NAV_MAX_WAYPOINT_SLOTS];
U32 s_u32WPPCount = 0;
// The view whose bitmap the proximity flags go to.
NAV_VIEW_INFO* s_pFlagView = nullptr;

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
// Limit of the saved-route and track tests: the larger bitmap side in Mercator metres.
S32 BitmapLimit(const NAV_VIEW_INFO* pNVI)
{
    const S64 side = std::max(pNVI->pBitmap->pixels_wide, pNVI->pBitmap->pixels_high);
    return pNVI->nPixelsPerMMM > 0 ? (S32)std::min<S64>((side << 20) / pNVI->nPixelsPerMMM, 0x7FFFFFFF)
                                   : 0x7FFFFFFF;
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
const FONT_DEF* Font17()
{
    return U_WSTRING_bIsUnicodeLanguage() ? arialuni_size17_font_def_ptr
                                          : myriad_pro_bold_size17_font_def_ptr;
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

// Scale-bar tables.
#define ROW(a, b, c, u, m)                                                                                   \
    SCALE_BAR_LENGTHS                                                                                        \
    {                                                                                                        \
        a, b, c, u, m                                                                                        \
    }
#define X(s, k1, k2, k3, ku, km, m1, m2, m3, mu, mm, f1, f2, f3, fu, fm, s1, s2, s3, su, sm_)                \
    ROW(k1, k2, k3, ku, km),
const SCALE_BAR_LENGTHS s_aScaleBarKM[18] = {
#include "nav/scale_bars.def"
};
#undef X
#define X(s, k1, k2, k3, ku, km, m1, m2, m3, mu, mm, f1, f2, f3, fu, fm, s1, s2, s3, su, sm_)                \
    ROW(m1, m2, m3, mu, mm),
const SCALE_BAR_LENGTHS s_aScaleBarNM_M[18] = {
#include "nav/scale_bars.def"
};
#undef X
#define X(s, k1, k2, k3, ku, km, m1, m2, m3, mu, mm, f1, f2, f3, fu, fm, s1, s2, s3, su, sm_)                \
    ROW(f1, f2, f3, fu, fm),
const SCALE_BAR_LENGTHS s_aScaleBarNM_FT[18] = {
#include "nav/scale_bars.def"
};
#undef X
#define X(s, k1, k2, k3, ku, km, m1, m2, m3, mu, mm, f1, f2, f3, fu, fm, s1, s2, s3, su, sm_)                \
    ROW(s1, s2, s3, su, sm_),
const SCALE_BAR_LENGTHS s_aScaleBarSM[18] = {
#include "nav/scale_bars.def"
};
#undef X
#undef ROW

// COG/SOG statute miles per tick by scale index 8 to 25.
const double s_adCogSogTick[18] = {
    15.0 / 5280, 30.0 / 5280, 60.0 / 5280, 160.0 / 5280, 330.0 / 5280, 724.0 / 5280, 1550.0 / 5280, 0.5, 1,
    2,           4,           8,           15,           30,           60,           130,           215, 500};

// Boat.
// Pixel distance between two pixels.
double PixelDistance(const POINT& a, const POINT& b)
{
    return std::hypot((double)a.x - b.x, (double)a.y - b.y);
}
POINT PixelAlong(const POINT& from, double degrees, double length)
{
    const double r = degrees * M_PI / 180.0;
    return POINT{(S32)std::lround(from.x + length * std::sin(r)),
                 (S32)std::lround(from.y + length * std::cos(r))};
}
bool InClip(const BITMAP* b, const POINT& p)
{
    return p.x >= b->s32ClipLeft && p.x <= b->s32ClipRight && p.y >= b->s32ClipBottom && p.y <= b->s32ClipTop;
}

// The off-screen test of the ticked course line: the heading points into the screen's
// Mercator extent around the view centre.
bool HeadingReachesScreen(const NAV_VIEW_INFO* pNVI, double h)
{
    const S64 hx = ((S64)400 << 20) / std::max(pNVI->nPixelsPerMMM, 1);
    const S64 hy = ((S64)240 << 20) / std::max(pNVI->nPixelsPerMMM, 1);
    const POINT& c = pNVI->ptCenterMM;
    const POINT corners[4] = {{(S32)(c.x - hx), (S32)(c.y - hy)},
                              {(S32)(c.x + hx), (S32)(c.y - hy)},
                              {(S32)(c.x + hx), (S32)(c.y + hy)},
                              {(S32)(c.x - hx), (S32)(c.y + hy)}};
    // The bearings to the four corners span the screen as seen from the boat.
    double a[4];
    for (int i = 0; i < 4; ++i)
        if (!(nv_RouteAngle(&pNVI->ptBoatMM, &corners[i], &a[i]) & 0xF0000000u)) return false;
    // Smallest arc holding all four bearings: the largest gap between them lies outside.
    std::sort(a, a + 4);
    double gapStart = a[3], gap = a[0] + 360.0 - a[3];
    for (int i = 0; i < 3; ++i)
        if (a[i + 1] - a[i] > gap) gap = a[i + 1] - a[i], gapStart = a[i];
    const double from = std::fmod(gapStart + gap, 360.0), span = 360.0 - gap;
    return std::fmod(h - from + 720.0, 360.0) <= span;
}

void RenderCogSog(NAV_VIEW_INFO* pNVI, const POINT& B, double h, double fSog, COLOR lineColour)
{
    BITMAP* bmp = pNVI->pBitmap;
    const S32 scale = std::clamp(pNVI->nChartScale, 8, 25);
    const double J = s_adCogSogTick[scale - 8];
    const double heading = Angle360(pNVI->fBoatHeading);
    if ((B.x < 0 || B.x >= 800 || B.y < 0 || B.y >= 480) && !HeadingReachesScreen(pNVI, heading)) return;
    U32 units = 0;
    const bool small = J < 0.5;
    double factor = 1;
    const char* sUnit = "Unknown";
    if (!FetchU32("SUDS", &units)) units = U_STAT_MILES;
    switch (units)
    {
    case U_STAT_MILES:
        factor = small ? 5280 : 1, sUnit = LanguageText(small ? ft : sm);
        break;
    case U_NAUT_MILES:
    case U_NAUT_MILES_FT:
        factor = small ? 5280 : 0.8689763, sUnit = LanguageText(small ? ft : nm);
        break;
    case U_KM:
        factor = small ? 1609.3472 : 1.6093472, sUnit = LanguageText(small ? m : km);
        break;
    case U_NAUT_MILES_M:
        factor = small ? 1609.3472 : 0.8689763, sUnit = LanguageText(small ? m : nm);
        break;
    default:
        break;
    }
    const double rot = pNVI->RotContext.AngleRad * 180.0 / M_PI;
    const double t = heading - 90.0 - rot;
    const double st = 18 * std::sin(t * M_PI / 180.0), ct = 18 * std::cos(t * M_PI / 180.0);
    const POINT bow = PixelAlong(B, h, G_ICON_u32GetHeight(&boat_icon_stationary));
    const FONT_DEF* pFont = Font14();
    S32 nUp = 0;
    (void)FetchS32("SCOR", &nUp);
    const bool swap = nUp == 0 && h > 90 && h < 270;
    for (int i = 0; i < 5; ++i)
    {
        const double R = i * J;
        POINT T = bow;
        char sTime[32], sDist[32];
        if (i == 0)
        {
            std::snprintf(sTime, sizeof sTime, "min");
            std::snprintf(sDist, sizeof sDist, "%s", sUnit);
        }
        else
        {
            POINT ptMM;
            (void)nv_PolarToGeographic(pNVI->ptBoatMM, R * 0.86897624, heading, &ptMM);
            T = ToPixel(pNVI, Offset(ptMM, pNVI->ptCenterMM));
            if (fSog > 0)
            {
                const double minutes = R * 5280 * 0.3048 / fSog / 60;
                if (minutes >= 1400)
                    std::snprintf(sTime, sizeof sTime, ">1 Day");
                else
                    std::snprintf(sTime, sizeof sTime, "%.1f", minutes);
            }
            else
                std::snprintf(sTime, sizeof sTime, "%.1f", 0.0);
            const double d = R * factor;
            std::snprintf(sDist, sizeof sDist, d < 10 ? "%.1f" : "%.0f", d);
            if (i == 1)
            {
                POINT a = bow, e = PixelAlong(B, h, std::min(4 * PixelDistance(T, B), 4000.0));
                if (U_NAV_vClipLineToBox(&a, &e, -800, 1600))
                {
                    SetPen(pNVI, RawColour(39), 2);
                    Segment(pNVI, a, e);
                    RestorePen(pNVI);
                }
            }
            POINT a = {(S32)std::lround(T.x - st), (S32)std::lround(T.y - ct)};
            POINT b = {(S32)std::lround(T.x + st), (S32)std::lround(T.y + ct)};
            G_LINE_vDraw(bmp, Entry(39), &a, &b);
            POINT a2 = {a.x, a.y - 1}, b2 = {b.x, b.y + 1};
            G_LINE_vDraw(bmp, Entry(39), &a2, &b2);
        }
        char wTime[64], wDist[64];
        Widen(sTime, wTime, sizeof wTime);
        Widen(sDist, wDist, sizeof wDist);
        const S32 dw = (S32)TextWidth(pFont, wDist);
        POINT pTime, pDist;
        if (!swap)
        {
            pTime = {(S32)std::lround(T.x - st + 2), (S32)std::lround(T.y - ct - 9)};
            pDist = {(S32)std::lround(T.x + st - 2) - dw, (S32)std::lround(T.y + ct - 9)};
        }
        else
        {
            pTime = {(S32)std::lround(T.x + st), (S32)std::lround(T.y + ct - 9)};
            pDist = {(S32)std::lround(T.x - st - 2) - dw, (S32)std::lround(T.y - ct - 9)};
        }
        if (InClip(bmp, pTime)) PutText(bmp, lineColour, pTime, pFont, wTime);
        if (InClip(bmp, pDist)) PutText(bmp, lineColour, pDist, pFont, wDist);
    }
}
} // namespace

const SCALE_BAR_LENGTHS* T_NAV_pGetScaleBarLengths(S32 nChartScale)
{
    const S32 row = std::clamp(nChartScale, 8, 25) - 8;
    switch (H_DATABASE_CurrentUnits(D_DISTANCE))
    {
    case U_NAUT_MILES_FT:
        return &s_aScaleBarNM_FT[row];
    case U_NAUT_MILES_M:
        return &s_aScaleBarNM_M[row];
    case U_KM:
        return &s_aScaleBarKM[row];
    default:
        return &s_aScaleBarSM[row];
    }
}

void T_NAV_vRenderBoat(NAV_VIEW_INFO* pNVI)
{
    if (U_CHART_GENERIC_bIsPOSMode()) return;
    BITMAP* bmp = pNVI->pBitmap;
    const S32 lineColour = Palette() == 1 ? 32 : 35;
    const S32 L = ClipL(pNVI);
    const POINT boat = Offset(pNVI->ptBoatMM, pNVI->ptCenterMM);
    if (!StrictlyInside(boat, L))
    {
        if (pNVI->bCursorActive)
        {
            POINT a = {0, 0}, b = boat;
            if (U_NAV_vClipLineToBox(&a, &b, -L, L))
            {
                POINT pb = ToPixel(pNVI, b), pc = pNVI->CenterOffset;
                G_LINE_vDraw(bmp, Entry(lineColour), &pc, &pb);
            }
        }
        return;
    }
    const POINT B = ToPixel(pNVI, boat);
    if (pNVI->bCursorActive)
    {
        SetPen(pNVI, RawColour(lineColour), 3);
        Segment(pNVI, B, pNVI->CenterOffset);
        RestorePen(pNVI);
    }
    F32 fSog = 0, fCompass = 0;
    U32 gpsType = 0, heading = 0;
    BOOLEAN bCompass = FALSE;
    (void)FetchFloat("ISOG", &fSog);
    (void)FetchU32("GPSC", &gpsType);
    const bool bHdc = FetchFloat("IHDC", &fCompass);
    s_bHeadingLine = FetchU32("SNHL", &heading) ? (BOOLEAN)heading : FALSE;
    (void)FetchBool("IPCD", &bCompass);
    const bool compass = gpsType == 5 || bCompass == TRUE;
    const bool noFix = T_CHART_bGPSNoFix();
    if (fSog < 0.25f && !compass)
    {
        const ICON* pIcon = noFix ? &boat_icon_no_gps : &boat_icon_stationary;
        const POINT at = {B.x - pIcon->nWidth / 2 - 1, B.y - pIcon->nHeight / 2};
        G_ICON_vPut(bmp, pIcon, &at);
        return;
    }
    double h = Angle360(pNVI->fBoatHeading), c = bHdc ? Angle360(fCompass) : 0.0;
    if (pNVI->nChartRotation != 0)
    {
        h = ReduceByRotation(h, pNVI->nChartRotation);
        c = ReduceByRotation(c, pNVI->nChartRotation);
    }
    if (fSog >= 0.25f)
    {
        U32 projection = 0;
        (void)FetchU32("SCCP", &projection);
        if (projection == 1)
        {
            const S32 k = (S32)(std::fmod(h + 365.0, 360.0) / 10.0);
            const POINT end = PixelAlong(B, k * 10.0, 175);
            POINT a = {B.x - 1, B.y}, e = end, b = B, e2 = {end.x + 1, end.y};
            G_LINE_vDraw(bmp, Entry(39), &a, &e);
            G_LINE_vDraw(bmp, Entry(39), &b, &e2);
            G_CIRCLE_vDrawFilled(bmp, Entry(39), &e, 5);
            G_CIRCLE_vDrawFilled(bmp, Entry(39), &e, 5);
        }
        else if (projection == 2)
        {
            const S32 w = bmp->s32ClipLeft == 0 ? pNVI->nWindowWidth - 160 : pNVI->nWindowWidth;
            const S32 len = std::min(w, pNVI->nWindowHeight * 9 / 10) * 10 / 4;
            SetPen(pNVI, RawColour(39), 2);
            Segment(pNVI, B, PixelAlong(B, std::lround(h), len));
            RestorePen(pNVI);
        }
        else if (projection == 3)
            RenderCogSog(pNVI, B, h, fSog, Entry(lineColour));
    }
    static const ICON* const s_apBoat[3] = {&boat_icon_0, &boat_icon_0_medium, &boat_icon_0_small};
    const ICON* pIcon = noFix ? &boat_icon_no_gps
                              : s_apBoat[pNVI->nChartScale <= 13   ? 0
                                         : pNVI->nChartScale <= 21 ? 1
                                                                   : 2];
    PutTurned(bmp, pIcon, B, TenDegreeTurn(compass ? c : h));
    if (s_bHeadingLine == 1 && compass)
    {
        const double cr = std::lround(c);
        const POINT bow = PixelAlong(B, cr, boat_icon_stationary.nHeight / 2);
        const POINT corner = {800, 480};
        const POINT end = PixelAlong(bow, cr, PixelDistance(B, corner));
        POINT a = bow, e = end, a2 = {bow.x, bow.y - 1}, e2 = {end.x, end.y - 1};
        G_LINE_vDraw(bmp, 0x9192, &a, &e);
        G_LINE_vDraw(bmp, 0x9192, &a2, &e2);
    }
}

void T_NAV_vRenderNupArrow(NAV_VIEW_INFO* pNVI)
{
    BITMAP* bmp = pNVI->pBitmap;
    const S32 bw = NupBox.nWidth, bh = NupBox.nHeight, aw = NupArrow.nWidth, ah = NupArrow.nHeight;
    const LAYER_ID view = ViewItem();
    const S32 left = view == CHART_ON_LEFT_PLUS_SI_DI_ON_RIGHT_VIEW_PRIORITY ? 0 : bmp->s32ClipLeft;
    POINT box = {pNVI->nWindowWidth + left - 10 - bw - aw / 2, bmp->s32ClipBottom + 25};
    if (InstrumentView(view)) box.y += 86;
    G_ICON_vPut(bmp, &NupBox, &box);
    const POINT arrow = {box.x + bw - 4, box.y + bh + 1 - ah / 2 + std::abs(bh - ah) / 2};
    const POINT centre = {aw / 2, ah / 2};
    G_ICON_vPutRotatedAngle(bmp, &NupArrow, &arrow, &centre, pNVI->RotContext.AngleRad);
}

// Waypoints.
namespace
{
// A boxed scale label: box of colour entry 238 with its lower-left corner at
// (P.x + 4 - width / 2, P.y - 3), the text 4 pixels right of and above that corner.
void BoxedLabel(BITMAP* bmp, const POINT& P, const char* sText)
{
    char w[64];
    Widen(sText, w, sizeof w);
    const FONT_DEF* pFont = Font14();
    const S32 tw = (S32)TextWidth(pFont, w);
    const POINT corner = {P.x + 4 - tw / 2, P.y - 3};
    G_BOX_vDrawFilled(bmp, Entry(238), &corner, (U32)(tw + 8), 19);
    PutText(bmp, Entry(35), POINT{corner.x + 4, corner.y + 4}, pFont, w);
}

// The first bytes of a name that drawing shows: 10 bytes (5 characters in the wide languages).
void ShownName(const char* sName, char* sOut /* 20 bytes */)
{
    std::memset(sOut, 0, 20);
    std::memcpy(sOut, sName, 10);
}

// A name drawn four times in the outline colour around the anchor, then in its colour.
void OutlinedName(BITMAP* bmp, POINT anchor, const FONT_DEF* pFont, const char* sName, COLOR text,
                  COLOR outline)
{
    static const S32 s_aOff[4][2] = {{-1, -1}, {1, 1}, {-1, 1}, {1, -1}};
    for (const auto& o : s_aOff)
    {
        char copy[40];
        std::memcpy(copy, sName, sizeof copy);
        POINT p = {anchor.x + o[0], anchor.y + o[1]};
        T_NAV_EDIT_vRenderWyptRteTrkName(bmp, outline, &p, pFont, (const BYTE*)copy);
    }
    char copy[40];
    std::memcpy(copy, sName, sizeof copy);
    T_NAV_EDIT_vRenderWyptRteTrkName(bmp, text, &anchor, pFont, (const BYTE*)copy);
}

// The name shortened to a pixel room: leading characters that fit, then "...".
void ShortenName(const char* sShown, S32 pixelRoom, S32 iconWidth, char* sOut /* 40 bytes */)
{
    std::memset(sOut, 0, 40);
    const FONT_DEF* pFont = Font14();
    char ellipsis[16];
    Widen("...", ellipsis, sizeof ellipsis);
    const S32 ew = (S32)TextWidth(pFont, ellipsis);
    if (pixelRoom <= ew + iconWidth) return;
    const S32 R = pixelRoom - iconWidth - ew;
    const bool wide = U_WSTRING_bIsUnicodeLanguage();
    S32 taken = 0;
    U32 n = 0;
    while (n < 10)
    {
        S32 w;
        U32 step;
        if (wide)
        {
            const U16 code = (U16)(((U8)sShown[n] << 8) | (U8)sShown[n + 1]);
            if (code == 0) break;
            if (n == 0 && MODEL_bInternationalModel4() && nCurrentLanguage() != LANGUAGE_JAPANESE)
                w = (S32)T_NAV_EDIT_u32GetWidthChineseWypt(pFont, code);
            else
                w = (S32)G_FONTS_u32GetWidth(pFont, (BYTE)sShown[n + 1]);
            step = 2;
        }
        else
        {
            if (sShown[n] == 0) break;
            w = (S32)G_FONTS_u32GetWidth(pFont, (BYTE)sShown[n]);
            step = 1;
        }
        if (taken + w >= R) break;
        taken += w;
        n += step;
    }
    std::memcpy(sOut, sShown, n);
    const U32 ellipsisBytes = wide ? 6 : 3;
    std::memcpy(sOut + n, ellipsis, std::min<U32>(ellipsisBytes, (wide ? 18u : 39u) - n));
}

POINT IconCorner(const ICON* pIcon, const POINT& P)
{
    return POINT{P.x + 1 - pIcon->nWidth / 2, P.y - pIcon->nHeight / 2};
}
} // namespace

void T_NAV_vRenderWaypoint(S32 nIndex, WAYPOINT* pWaypoint, NAV_VIEW_INFO* pNVI, S32 s32DeclutterWaypoint,
                           BOOLEAN bRadar)
{
    (void)bRadar;
    const U8 kind = U_NAV_TWR_u8Kind(pWaypoint->u8StatusByte);
    if (kind < NAV_SLOT_WAYPOINT || kind > NAV_SLOT_MOB) return;
    const POINT off = Offset(pWaypoint->pt, pNVI->ptCenterMM);
    if (!StrictlyInside(off, ClipL(pNVI))) return;
    BITMAP* bmp = pNVI->pBitmap;
    const POINT P = ToPixel(pNVI, off);
    U32 declutter = 0;
    (void)FetchU32("SNWD", &declutter);
    const bool hidden = declutter != 0 && s32DeclutterWaypoint == -1;
    const ICON* pIcon = g_NAV_Icons_Large[pWaypoint->u8Icon < NAV_ICON_COUNT ? pWaypoint->u8Icon : 0];
    if (hidden && pWaypoint->u8Icon != MOB_ICON) pIcon = &Waypoint_dctr_icon;
    const ROUTE* pRoute = T_NAV_pGetCurrentRoute();
    if (U_NAV_TWR_u32RouteCount(pRoute) != 0 && pRoute->anWaypoint[0] == nIndex) pIcon = &WaypointStart_icon;
    const POINT corner = IconCorner(pIcon, P);
    G_ICON_vPut(bmp, pIcon, &corner);
    if (s32DeclutterWaypoint != -1)
    {
        POINT centre = {corner.x + pIcon->nWidth / 2, corner.y + pIcon->nHeight / 2};
        T_NAV_vDrawCastingRings(pNVI, &centre);
    }
    F32 fWaterSpeed = 0;
    (void)FetchFloat("ISPD", &fWaterSpeed); // no speed sensor: the waypoint is a candidate
    if (IsTrue("SNWP") && pNVI->nChartScale <= 16 && fWaterSpeed <= 15.0f &&
        s_u32WPPCount < NAV_MAX_WAYPOINT_SLOTS)
        s_ProxTable[s_u32WPPCount++] = (S16)nIndex;
    if (hidden) return;
    char shown[20], name[40] = {};
    ShownName(pWaypoint->sName, shown);
    const FONT_DEF* pFont = Font14();
    const S32 pixelRoom = (S32)(((S64)s32DeclutterWaypoint * pNVI->nPixelsPerMMM) >> 20);
    const S32 nameWidth = (S32)T_NAV_EDIT_u32GetWidthWaypointName(pFont, shown);
    if (declutter == 0 || pixelRoom <= 0 || pixelRoom >= nameWidth + pIcon->nWidth)
        std::memcpy(name, shown, sizeof shown);
    else
        ShortenName(shown, pixelRoom, pIcon->nWidth, name);
    const bool dark = Palette() == 1;
    OutlinedName(bmp, POINT{P.x + pIcon->nWidth / 2 + 1, P.y - 9}, pFont, name, Entry(dark ? 32 : 35),
                 Entry(dark ? 35 : 32));
}

void T_NAV_vRenderCursorWaypoint(NAV_VIEW_INFO* pNVI, BOOLEAN bRadar)
{
    (void)bRadar;
    U32 slot = NAV_NONE;
    if (!FetchU32("ICWP", &slot) || slot == NAV_NONE) return;
    const WAYPOINT* pW = T_NAV_pGetWaypoint(slot);
    if (!pW) return;
    const U8 kind = U_NAV_TWR_u8Kind(pW->u8StatusByte);
    if (kind < NAV_SLOT_WAYPOINT || kind > NAV_SLOT_MOB) return;
    const POINT off = Offset(pW->pt, pNVI->ptCenterMM);
    if (!StrictlyInside(off, ClipL(pNVI))) return;
    BITMAP* bmp = pNVI->pBitmap;
    const POINT P = ToPixel(pNVI, off);
    const ICON* pIcon = g_NAV_Icons_Large[pW->u8Icon < NAV_ICON_COUNT ? pW->u8Icon : 0];
    const POINT corner = IconCorner(pIcon, P);
    G_ICON_vPut(bmp, pIcon, &corner);
    POINT centre = {corner.x + pIcon->nWidth / 2, corner.y + pIcon->nHeight / 2};
    T_NAV_vDrawCastingRings(pNVI, &centre);
    char shown[20];
    ShownName(pW->sName, shown);
    const FONT_DEF* pFont = Font17();
    const S32 nameWidth = (S32)T_NAV_EDIT_u32GetWidthWaypointName(pFont, shown);
    const POINT box = {P.x + pIcon->nWidth / 2 - 2, P.y - 12};
    G_BOX_vDrawFilled(bmp, Entry(238), &box, (U32)(nameWidth + 9), 23);
    POINT at = {P.x + pIcon->nWidth / 2 + 2, P.y - 11};
    T_NAV_EDIT_vRenderWyptRteTrkName(bmp, Entry(35), &at, pFont, (const BYTE*)shown);
}

void T_NAV_vDrawCastingRings(NAV_VIEW_INFO* pNVI, POINT* pt)
{
    F32 fRadius = 0;
    if (pNVI->nChartScale > 12 || !FetchFloat("SNCR", &fRadius)) return;
    const double scaling = U_NAV_u16ScalingMMPerKm(pNVI->ptCenterMM.y) / 1024.0;
    const U32 D = (U32)std::lround(2.0 * (double)Metres(fRadius) * scaling * pNVI->nPixelsPerMMM / 1048576.0);
    // A ring wider than the screen's diagonal around an icon on it is not seen (a damaged
    // setting could ask for millions of pixels).
    if (D == 0 || D > 2000) return;
    for (U32 i = 0; i < 4; ++i)
        G_CIRCLE_vDraw(pNVI->pBitmap, Entry(37), pt, D + i);
}

void T_NAV_vFormatProximityDistance(float WP_Dist, UNIT_TYPE eUnits, char* sText, U32 u32Size)
{
    const double m = WP_Dist;
    switch (eUnits)
    {
    case U_STAT_MILES:
        if (m * 3.2808333 < 1000)
            std::snprintf(sText, u32Size, "%3.0fft", dConvertFromInternal(m, D_DISTANCE, U_FEET));
        else
            std::snprintf(sText, u32Size, "%.2fsm", dConvertFromInternal(m, D_DISTANCE, U_STAT_MILES));
        break;
    case U_KM:
        if (m < 1000)
            std::snprintf(sText, u32Size, "%3.0fm", m);
        else
            std::snprintf(sText, u32Size, "%.2fkm", dConvertFromInternal(m, D_DISTANCE, U_KM));
        break;
    case U_NAUT_MILES_M:
        if (m < 1000)
            std::snprintf(sText, u32Size, "%3.0fm", m);
        else
            std::snprintf(sText, u32Size, "%.2fnm", dConvertFromInternal(m, D_DISTANCE, U_NAUT_MILES));
        break;
    case U_NAUT_MILES_FT:
        // Feet up to 1000 ft, as in statute miles.
        if (m * 3.2808333 < 1000)
            std::snprintf(sText, u32Size, "%3.0fft", dConvertFromInternal(m, D_DISTANCE, U_FEET));
        else
            std::snprintf(sText, u32Size, "%.2fnm", dConvertFromInternal(m, D_DISTANCE, U_NAUT_MILES));
        break;
    case U_NAUT_MILES:
        std::snprintf(sText, u32Size, "%.2fnm", dConvertFromInternal(m, D_DISTANCE, U_NAUT_MILES));
        break;
    default:
        std::snprintf(sText, u32Size, "%.2fkm", dConvertFromInternal(m, D_DISTANCE, U_KM));
        break;
    }
}

void T_NAV_vDrawProximityFlag(POINT* pt, float WP_Dist)
{
    if (!s_pFlagView) return;
    BITMAP* bmp = s_pFlagView->pBitmap;
    U32 units = U_STAT_MILES;
    (void)FetchU32("SUDS", &units);
    char text[32], wide[64];
    T_NAV_vFormatProximityDistance(WP_Dist, (UNIT_TYPE)units, text, sizeof text);
    Widen(text, wide, sizeof wide);
    const FONT_DEF* pFont = Font14();
    const S32 iw = PBox_R.nWidth, h = PBox_R.nHeight, mw = std::max<S32>(PBox_Middle.nWidth, 1);
    const S32 ew = PBox_End_R.nWidth, eh = PBox_End_R.nHeight;
    const S32 sw = (S32)TextWidth(pFont, wide);
    const S32 o = sw - 15;
    const S32 n = o > 0 ? (o + mw - 1) / mw : 0;
    const S32 W = iw + ew + o;
    const S32 B = bmp->s32ClipBottom, Lc = bmp->s32ClipLeft, R = bmp->s32ClipRight;
    const S32 T = IsTrue("ICAC") ? 421 : bmp->s32ClipTop;
    const bool tooHigh = pt->y + h > T, tooWide = pt->x + W > R;
    const COLOR colour = Entry(Palette() == 2 ? 40 : 35);
    auto tiles = [&](S32 x, S32 y)
    {
        for (S32 i = 0; i < n; ++i, x += mw)
        {
            const POINT at = {x, y};
            G_ICON_vPut(bmp, &PBox_Middle, &at);
        }
        return x;
    };
    const POINT origin = {0, 0};
    if (!tooHigh && !tooWide)
    {
        if (pt->y < B || pt->x < Lc || pt->x + h > R) return;
        G_ICON_vPut(bmp, &PBox_R, pt);
        const S32 x0 = pt->x + iw - 1, y0 = pt->y + h - eh;
        const POINT end = {tiles(x0, y0), y0};
        G_ICON_vPut(bmp, &PBox_End_R, &end);
        PutText(bmp, colour, POINT{x0 - 8, y0 + 13}, pFont, wide);
    }
    else if (tooHigh && !tooWide)
    {
        if (pt->y - h < B || pt->y > T || pt->x + iw < Lc || pt->x + iw + h > R) return;
        const POINT at = {pt->x + iw, pt->y};
        G_ICON_vPutRotatedAngle(bmp, &PBox_L, &at, &origin, M_PI);
        const S32 x0 = pt->x + iw + 1, y0 = pt->y - h + 1;
        const POINT end = {tiles(x0, y0), y0};
        G_ICON_vPut(bmp, &PBox_End_R, &end);
        PutText(bmp, colour, POINT{pt->x + iw - 6, pt->y - h + 15}, pFont, wide);
    }
    else if (!tooHigh)
    {
        const S32 P = pt->x - iw + 2;
        if (pt->y < B || pt->y + h > T || P - W < Lc || P > R) return;
        const POINT pole = {P, pt->y};
        G_ICON_vPut(bmp, &PBox_L, &pole);
        const POINT cap = {P - o - ew, pt->y + h - eh};
        G_ICON_vPut(bmp, &PBox_End_L, &cap);
        const S32 x1 = P - o;
        (void)tiles(x1, pt->y + h - eh);
        PutText(bmp, colour, POINT{x1 - 5, pt->y + h - eh + 13}, pFont, wide);
    }
    else
    {
        if (pt->y - h < B || pt->y > T || pt->x - W < Lc || pt->x > R) return;
        G_ICON_vPutRotatedAngle(bmp, &PBox_R, pt, &origin, M_PI);
        const POINT cap = {pt->x - W + 1, pt->y - h + 1};
        G_ICON_vPut(bmp, &PBox_End_L, &cap);
        const S32 x1 = pt->x - W + 1 + ew;
        (void)tiles(x1, pt->y - h + 1);
        PutText(bmp, colour, POINT{x1 - 3, pt->y - h + 12}, pFont, wide);
    }
}

void T_NAV_vRenderWaypointGrid(NAV_VIEW_INFO* pNVI)
{
    U32 slot = NAV_NONE;
    F32 fAngle = 0;
    if (!FetchU32("IGWP", &slot) || slot == NAV_NONE) return;
    const WAYPOINT* pW = T_NAV_pGetWaypoint(slot);
    if (!pW || U_NAV_TWR_u8Kind(pW->u8StatusByte) == NAV_SLOT_FREE || !FetchFloat("SNGA", &fAngle)) return;
    const SCALE_BAR_LENGTHS* row = T_NAV_pGetScaleBarLengths(pNVI->nChartScale);
    const S32 d = GroundToMM(pNVI, row->nMeters);
    GP_ROTCONTEXT rot;
    (void)gr_ResetRotationContext(&rot);
    (void)gr_SetRotationAngle(&rot, fAngle);
    const POINT c = Offset(pW->pt, pNVI->ptCenterMM);
    const S32 L = ClipL(pNVI);
    auto place = [&](S64 x, S64 y)
    {
        POINT before = {(S32)x, (S32)y}, after;
        U_NAV_vRotatePoint(&rot, &before, &after);
        return POINT{after.x + c.x, after.y + c.y};
    };
    const char* const labels[3] = {row->sNumber, row->sNumber2, row->sNumber3};
    for (S32 k = 3; k >= -3; --k)
    {
        SetPen(pNVI, 23, 2);
        ClippedSegment(pNVI, place(-3LL * d, (S64)k * d), place(3LL * d, (S64)k * d), L);
        ClippedSegment(pNVI, place((S64)k * d, -3LL * d), place((S64)k * d, 3LL * d), L);
        RestorePen(pNVI);
        if (k < 0)
        {
            const POINT p = place(0, (S64)k * d);
            if (WithinBounds(p, L)) BoxedLabel(pNVI->pBitmap, ToPixel(pNVI, p), labels[-k - 1]);
        }
    }
}

// Routes and tracks.
namespace
{
bool BeyondSameSide(const POINT& a, const POINT& b, S32 L)
{
    return (a.x < -L && b.x < -L) || (a.x > L && b.x > L) || (a.y < -L && b.y < -L) || (a.y > L && b.y > L);
}
void Line2(NAV_VIEW_INFO* pNVI, const POINT& a, const POINT& b)
{
    POINT pts[2] = {a, b};
    T_NAV_vRenderPolyLineMM(pts, 2, pNVI);
}
const WAYPOINT* StoredWaypoint(U32 slot)
{
    const WAYPOINT* p = T_NAV_pGetWaypoint(slot);
    return p && U_NAV_TWR_u8Kind(p->u8StatusByte) != NAV_SLOT_FREE ? p : nullptr;
}
S32 TrackColour(U32 u32Color)
{
    const U32 pal = Palette();
    if (u32Color == 15 && pal == 1) return 0;
    if (u32Color == 12 && pal == 2) return 15;
    if (u32Color == 0 && pal == 3) return 15;
    return (S32)u32Color;
}
// The chart kit's line pattern 49 and the two 3 x 3 track-point bitmaps, registered once.
const UCHAR s_au8Patterns[3][8] = {{0xCC, 0xCC, 0xCC, 0xCC, 0xCC, 0xCC, 0xCC, 0xCC},
                                   {0x80, 0x41, 0x22, 0x14, 0x08, 0x14, 0x22, 0x41},
                                   {0x80, 0x00, 0x22, 0x00, 0x08, 0x00, 0x22, 0x00}};
const UCHAR s_au8CurrentPoint[6] = {0x00, 0x00, 0x07, 0x00, 0x00, 0x00};
const UCHAR s_au8SavedPoint[6] = {0x77, 0x70, 0x7F, 0x70, 0x77, 0x70};
void RegisterDrawingResources(GR_CONTEXT* gc)
{
    if (PatternInfo[49].ptr != &s_au8Patterns[0][0]) (void)gr_InitPattern(&s_au8Patterns[0][0], 49, 8, 8, 8);
    if (BitmapInfo[4].ptr != s_au8CurrentPoint) (void)gr_InitBitmap(gc, s_au8CurrentPoint, 4, 3, 3, 6, 1);
    if (BitmapInfo[5].ptr != s_au8SavedPoint) (void)gr_InitBitmap(gc, s_au8SavedPoint, 5, 3, 3, 6, 1);
    (void)gr_SetBitmapZoom(gc, 1, 1);
    (void)gr_SetBitmapDirection(gc, 0);
}
void DashedOn(NAV_VIEW_INFO* pNVI)
{
    GR_CONTEXT* gc = &pNVI->GrContext;
    (void)gr_SetPatternType(gc, 49);
    (void)gr_SetPatternIndex(gc, 0);
    (void)gr_ResetPattern(gc);
    (void)gr_SetPatternStatus(gc, TRUE);
}
POINT s_aSavedRoutePoints[NAV_MAX_ROUTE_LEGS];

// The legs of the followed stored route that the route being navigated skips: chart palette
// 7, width 2, drawn with the pane's polyline.
void SkippedLegs(NAV_VIEW_INFO* pNVI, const ROUTE* pFollowed,
                 void (*pfnPolyline)(POINT*, S32, NAV_VIEW_INFO*))
{
    const ROUTE* pCur = T_NAV_pGetCurrentRoute();
    const U32 nCur = std::min<U32>(U_NAV_TWR_u32RouteCount(pCur), NAV_MAX_ROUTE_LEGS);
    const U32 n = std::min<U32>(U_NAV_TWR_u32RouteCount(pFollowed), NAV_MAX_ROUTE_LEGS);
    auto skipped = [&](U32 i)
    {
        return std::find(pCur->anWaypoint, pCur->anWaypoint + nCur, pFollowed->anWaypoint[i]) ==
               pCur->anWaypoint + nCur;
    };
    auto at = [&](U16 slot, POINT* p)
    {
        const WAYPOINT* pW = StoredWaypoint(slot);
        if (pW) *p = Offset(pW->pt, pNVI->ptCenterMM);
        return pW != nullptr;
    };
    SetPen(pNVI, 7, 2);
    POINT leg[2];
    if (n > 0 && nCur > 0 && skipped(0) && at(pCur->anWaypoint[0], &leg[0]) &&
        at(pFollowed->anWaypoint[0], &leg[1]))
        pfnPolyline(leg, 2, pNVI);
    for (U32 i = 1; i < n; ++i)
        if ((skipped(i) || skipped(i - 1)) && at(pFollowed->anWaypoint[i - 1], &leg[0]) &&
            at(pFollowed->anWaypoint[i], &leg[1]))
            pfnPolyline(leg, 2, pNVI);
    RestorePen(pNVI);
}
} // namespace

void T_NAV_vRenderPolyLineMM(POINT* pptBuffer, S32 nPointCount, NAV_VIEW_INFO* pNVI)
{
    if (nPointCount <= 0) return;
    const S32 L = ClipL(pNVI);
    bool visible = StrictlyInside(pptBuffer[0], L);
    if (visible) MoveTo(pNVI, ToPixel(pNVI, pptBuffer[0]));
    for (S32 i = 1; i < nPointCount; ++i)
    {
        const POINT P = pptBuffer[i - 1], N = pptBuffer[i];
        if (visible && StrictlyInside(N, L))
        {
            LineTo(pNVI, ToPixel(pNVI, N));
            continue;
        }
        if (!visible && BeyondSameSide(P, N, L))
        {
            visible = false;
            continue;
        }
        POINT a = P, b = N;
        const bool any = U_NAV_vClipLineToBox(&a, &b, -L, L);
        visible = b.x == N.x && b.y == N.y && StrictlyInside(N, L);
        if (any && WithinBounds(a, L) && WithinBounds(b, L))
            Segment(pNVI, ToPixel(pNVI, a), ToPixel(pNVI, b));
    }
}

void T_NAV_vRenderRoute(NAV_VIEW_INFO* pNVI, ROUTE* pRoute)
{
    const U32 count = std::min<U32>(U_NAV_TWR_u32RouteCount(pRoute), NAV_MAX_ROUTE_LEGS);
    if (count == 0) return;
    const NAV_ROUTE_OUTLINE* pOut = T_NAV_pGetRouteOutline();
    const POINT& c = pNVI->ptCenterMM;
    const S32 L = ClipL(pNVI);
    S32 legColour = RawColour(Palette() == 1 ? 32 : 35);
    const WAYPOINT* pLast = StoredWaypoint(pRoute->anWaypoint[count - 1]);
    if (T_NAV_u16GetMOBWaypoint() == NAV_NONE && IsTrue("CCNC"))
    {
        if (pLast)
        {
            SetPen(pNVI, 20, 1);
            (void)gr_SetDrawingTool(&pNVI->GrContext, BRUSH);
            POINT a = Offset(pNVI->ptBoatMM, c), b = Offset(pLast->pt, c);
            if (U_NAV_vClipLineToBox(&a, &b, -L, L)) Segment(pNVI, ToPixel(pNVI, a), ToPixel(pNVI, b));
            RestorePen(pNVI);
        }
        legColour = (S32)0x80000000;
    }
    else
    {
        const ROUTE* pFollowed = pOut->pCurrentRoute;
        if (pFollowed) SkippedLegs(pNVI, pFollowed, T_NAV_vRenderPolyLineMM);
        std::vector<POINT> pts((size_t)std::max<S32>(pOut->nRoutePointUsed, 0));
        const S32 used = std::min<S32>(pOut->nRoutePointUsed, NAV_MAX_ROUTE_LEGS);
        for (S32 i = 0; i < used; ++i)
            pts[(size_t)i] = Offset(pOut->ptRoutePoint[i], c);
        const S32 target = std::clamp<S32>(pOut->nRoutePointTarget, 0, std::max<S32>(used - 1, 0));
        if (used > 1 && target >= 1)
        {
            SetPen(pNVI, 7, 2);
            T_NAV_vRenderPolyLineMM(&pts[1], target, pNVI);
            RestorePen(pNVI);
        }
        if (used > 1)
        {
            U32 nip = 0;
            (void)FetchU32("INIP", &nip);
            SetPen(pNVI, legColour, 2);
            if (pOut->bStartedRouteInMiddle && (S32)nip < used)
                Line2(pNVI, pts[0], pts[nip]);
            else if (target >= 1)
                Line2(pNVI, pts[(size_t)target - 1], pts[(size_t)target]);
            RestorePen(pNVI);
            SetPen(pNVI, RawColour(238), 2);
            T_NAV_vRenderPolyLineMM(&pts[(size_t)target], used - target, pNVI);
            RestorePen(pNVI);
        }
    }
    if (pNVI->bCursorActive && pLast)
    {
        POINT a = Offset(pLast->pt, c), b = {0, 0};
        if (U_NAV_vClipLineToBox(&a, &b, -L, L))
        {
            SetPen(pNVI, legColour, 3);
            DashedOn(pNVI);
            Segment(pNVI, ToPixel(pNVI, a), pNVI->CenterOffset);
            RestorePen(pNVI);
        }
    }
}

void T_NAV_vRenderSavedRoute(ROUTE* pRoute, NAV_VIEW_INFO* pNVI, BOOLEAN bHighlightedRoute, BOOLEAN bRadar)
{
    (void)bRadar;
    const U32 count = std::min<U32>(U_NAV_TWR_u32RouteCount(pRoute), NAV_MAX_ROUTE_LEGS);
    if (count == 0 || U_CHART_GENERIC_bIsPOSMode()) return;
    const S32 M = BitmapLimit(pNVI);
    S32 n = 0;
    S32 minX = 0x7FFFFFFF, minY = 0x7FFFFFFF, maxX = -0x7FFFFFFF, maxY = -0x7FFFFFFF;
    for (U32 i = 0; i < count; ++i)
    {
        const WAYPOINT* pW = StoredWaypoint(pRoute->anWaypoint[i]);
        if (!pW) continue;
        const POINT o = Offset(pW->pt, pNVI->ptCenterMM);
        s_aSavedRoutePoints[n++] = o;
        minX = std::min(minX, o.x), maxX = std::max(maxX, o.x), minY = std::min(minY, o.y),
        maxY = std::max(maxY, o.y);
    }
    if (n == 0 || maxX < -M || minX > M || maxY < -M || minY > M) return;
    const S32 colour = bHighlightedRoute ? RawColour(36)
                       : Palette() == 1  ? RawColour(32)
                                         : (S32)(0x80000000u | 0xBDD7);
    SetPen(pNVI, colour, 2);
    T_NAV_vRenderPolyLineMM(s_aSavedRoutePoints, n, pNVI);
    RestorePen(pNVI);
    const U32 first = pRoute->anWaypoint[0];
    const WAYPOINT* pFirst = StoredWaypoint(first);
    if (!pFirst) return;
    const POINT o = Offset(pFirst->pt, pNVI->ptCenterMM);
    if (!StrictlyInside(o, ClipL(pNVI))) return;
    char name[48] = {};
    if (!T_NAV_TWR_bGetNameOfLastRouteStartingAt(first, name)) return;
    BITMAP* bmp = pNVI->pBitmap;
    const POINT P = ToPixel(pNVI, o);
    const POINT anchor = {P.x + 16, P.y - 39};
    U32 cursorWp = NAV_NONE;
    const bool underCursor = FetchU32("ICWP", &cursorWp) && cursorWp == first;
    const FONT_DEF* pFont = underCursor ? Font17() : Font14();
    COLOR text = Entry(bHighlightedRoute ? 35 : 101);
    if (underCursor)
    {
        const S32 w = (S32)T_NAV_EDIT_u32GetWidthWaypointName(pFont, name);
        if (bHighlightedRoute)
        {
            const POINT box = {anchor.x - 4, anchor.y - 1};
            G_BOX_vDrawFilled(bmp, Entry(238), &box, (U32)(w + 9), 23);
        }
        else
            G_BOX_vDrawFilled(bmp, Entry(100), &anchor, (U32)(w + 1), 25);
    }
    const COLOR outline = text == Entry(35) ? Entry(32) : Entry(35);
    OutlinedName(bmp, anchor, pFont, name, text, outline);
}

void T_NAV_vRenderRouteForPopupWindow(ROUTE* pRoute, NAV_VIEW_INFO* pNVI)
{
    const U32 count = std::min<U32>(U_NAV_TWR_u32RouteCount(pRoute), NAV_MAX_ROUTE_LEGS);
    S32 n = 0;
    for (U32 i = 0; i < count; ++i)
        if (const WAYPOINT* pW = StoredWaypoint(pRoute->anWaypoint[i]))
            s_aSavedRoutePoints[n++] = Offset(pW->pt, pNVI->ptCenterMM);
    SetPen(pNVI, RawColour(Palette() == 1 ? 32 : 236), 2);
    T_NAV_vRenderPolyLineMM(s_aSavedRoutePoints, n, pNVI);
    RestorePen(pNVI);
}

void T_NAV_vRenderTrack(TRACK* pTrack, NAV_VIEW_INFO* pNVI, BOOLEAN bCurrentTrack, U32 u32Style, U32 u32Color)
{
    if (!pTrack || U_CHART_GENERIC_bIsPOSMode()) return;
    BOOLEAN bVisible = TRUE;
    if (bCurrentTrack && FetchBool("SCTV", &bVisible) && !bVisible) return;
    RegisterDrawingResources(&pNVI->GrContext);
    const S32 M = BitmapLimit(pNVI);
    const S32 colour = TrackColour(u32Color);
    SetPen(pNVI, colour, u32Style == 3 ? 2 : 1);
    if (u32Style == 1) DashedOn(pNVI);
    U16 it = 0, depth = 0;
    POINT pt = {0, 0}, last = {-1000, -1000};
    bool prevVisible = false, prevNormal = false;
    for (;;)
    {
        const TRACKPOINT_TYPE t = U_NAV_eScanTrack(pTrack, &it, &pt, &depth);
        if (t == TRACKPOINT_INVALID) break;
        const POINT o = Offset(pt, pNVI->ptCenterMM);
        const bool visible = o.x > -M && o.x < M && o.y > -M && o.y < M;
        const bool normal = t == TRACKPOINT_NORMAL;
        if (visible)
        {
            const POINT P = ToPixel(pNVI, o);
            if (u32Style == 0)
            {
                if (!(std::abs(P.x - last.x) <= 3 && std::abs(P.y - last.y) <= 3))
                {
                    last = P;
                    if (normal)
                    {
                        MoveTo(pNVI, POINT{P.x - 1, P.y - 1});
                        (void)gr_PrintBitmapWithType(&pNVI->GrContext, bCurrentTrack ? 4 : 5, 0);
                    }
                }
            }
            else if (prevVisible && prevNormal && normal)
                LineTo(pNVI, P);
            else
                MoveTo(pNVI, P);
        }
        prevVisible = visible;
        prevNormal = normal;
    }
    if (bCurrentTrack && u32Style != 0 && prevVisible && prevNormal)
    {
        const POINT b = Offset(pNVI->ptBoatMM, pNVI->ptCenterMM);
        if (b.x > -M && b.x < M && b.y > -M && b.y < M) LineTo(pNVI, ToPixel(pNVI, b));
    }
    RestorePen(pNVI);
}

void T_NAV_vDrawChartTwrSelected(NAV_VIEW_INFO* pNVI, U16* pTwrItemsSelected)
{
    (void)L_MUTEX_LockWait(RES_NAV_DATA);
    T_NAV_vRenderBoat(pNVI);
    const U16 unit = T_NAV_GROUP_DATA_u16Getu7UnitID();
    for (const U16* p = pTwrItemsSelected; p && *p != 0xFFFF; ++p)
    {
        const U16 id = *p;
        if (U_NAV_TWR_bIsWaypointId(id))
        {
            if (WAYPOINT* pW = T_NAV_pGetWaypoint(id & 0x0FFF))
                if (U_NAV_TWR_u8Kind(pW->u8StatusByte) != NAV_SLOT_FREE)
                    T_NAV_vRenderWaypoint(id & 0x0FFF, pW, pNVI, 0x7FFFFFFF, FALSE);
        }
        else if (U_NAV_TWR_bIsRouteId(id))
        {
            ROUTE* pR = T_NAV_pGetRoute(id & 0x07FF);
            if (pR && U_NAV_TWR_u32RouteCount(pR) != 0) T_NAV_vRenderRouteForPopupWindow(pR, pNVI);
        }
        else if (U_NAV_TWR_bIsTrackIdOf(id, unit))
        {
            const U32 index = id & 0x3F;
            TRACK* pT = T_NAV_NVRAM_pLoadTrack((S32)index);
            if (pT && pT->sHeader.u16Count != 0)
                T_NAV_vRenderTrack(pT, pNVI, FALSE, T_NAV_nGetTrackStyle(index), T_NAV_nGetTrackColor(index));
            T_NAV_NVRAM_vReleaseTrack();
        }
    }
    (void)L_MUTEX_Unlock(RES_NAV_DATA);
}

// AIS targets.
namespace
{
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
AIS_FAMILY ShipFamily(U32 t)
{
    if ((t >= 20 && t <= 29) || t == 33 || t == 34 || t == 38 || t == 39 || (t >= 54 && t <= 59))
        return AIS_DREDGE;
    if ((t >= 40 && t <= 49) || t == 53 || (t >= 70 && t <= 89)) return AIS_CARGO;
    if (t == 30 || t == 37 || (t >= 60 && t <= 69)) return AIS_PASSENGER;
    if (t == 50 || t == 52) return AIS_TUG;
    if (t == 35) return AIS_LAW;
    if (t == 31 || t == 32) return AIS_TOW;
    if (t == 36) return AIS_SAIL;
    return AIS_UNKNOWN;
}
// Symbols by family and variant (normal, stale, alarm).
const ICON* const s_apAisSymbol[8][3] = {
    {&cargo_boat_0, &cargo_boat_grey0, &cargo_boat_red0},
    {&dredge_boat_0, &dredge_boat_grey0, &dredge_boat_red0},
    {&passenger_boat_0, &passenger_boat_grey0, &passenger_boat_red0},
    {&tug_boat_0, &tug_boat_grey0, &tug_boat_red0},
    {&law_boat_0, &law_boat_grey0, &law_boat_red0},
    {&tow_boat_0, &tow_boat_grey0, &tow_boat_red0},
    {&sail_boat_0, &sail_boat_grey0, &sail_boat_red0},
    {&unknown_boat_0, &unknown_boat_grey0, &unknown_boat_red0},
};
const ICON* const s_apAisBirdsEye[8][3] = {
    {&cargo_boat_birds_eye, &cargo_boat_birds_eye_grey, &cargo_boat_birds_eye_red},
    {&dredge_boat_birds_eye, &dredge_boat_birds_eye_grey, &dredge_boat_birds_eye_red},
    {&passenger_boat_birds_eye, &passenger_boat_birds_eye_grey, &passenger_boat_birds_eye_red},
    {&tug_boat_birds_eye, &tug_boat_birds_eye_grey, &tug_boat_birds_eye_red},
    {&law_boat_birds_eye, &law_boat_birds_eye_grey, &law_boat_birds_eye_red},
    {&tow_boat_birds_eye, &tow_boat_birds_eye_grey, &tow_boat_birds_eye_red},
    {&sail_boat_birds_eye, &sail_boat_birds_eye_grey, &sail_boat_birds_eye_red},
    {&unknown_boat_birds_eye, &unknown_boat_birds_eye_grey, &unknown_boat_birds_eye_red},
};
// 0 normal, 1 stale (660 s or more since last heard), 2 alarm.
int AisVariant(const ais_DeviceInfo* p)
{
    if (p->bAisAlarmActive) return 2;
    U32 now = 0;
    if (FetchU32("IDTM", &now) && H_TICK_u32ElapsedTime((U32)p->ReceiveLastTime, now) >= 660) return 1;
    return 0;
}
// The target's position in Mercator metres; FALSE when it has none.
bool AisPosition(const ais_DeviceInfo* p, POINT* pt)
{
    if (!p->aisInfo.validityFlag[SHIPPOS_FLAG_INDEX]) return false;
    const POSITION pos = {p->aisInfo.Latitude, p->aisInfo.Longitude};
    return (nv_DegrToMeter(&pos, pt) & 0xF0000000u) != 0;
}
void AisLabel(const ais_DeviceInfo* p, char* sOut, U32 u32Size)
{
    char s[32];
    if (p->aisInfo.CallSign[0] != 0)
        std::snprintf(s, sizeof s, "%.7s", (const char*)p->aisInfo.CallSign);
    else
        std::snprintf(s, sizeof s, "%ld", (long)p->aisInfo.MMSI);
    Widen(s, sOut, u32Size);
}
char sMMSI[512];

// Metres on the ground as pixels: ((ppm x metres + 512) >> 10) x scaling + 0x80000 >> 20,
// capped at Lmax (a negative or too long result is Lmax).
S64 GroundPixels(const NAV_VIEW_INFO* pNVI, S64 metres, S64 Lmax)
{
    const S64 scaling = U_NAV_u16ScalingMMPerKm(pNVI->ptCenterMM.y);
    const S64 px = ((((S64)pNVI->nPixelsPerMMM * metres + 512) >> 10) * scaling + 0x80000) >> 20;
    return px < 0 || px > Lmax ? Lmax : px;
}
// A pixel line along a whole-degree direction, clipped to [lo, hi]^2, with a marker centred
// on its (clipped) end.
void VectorWithMarker(NAV_VIEW_INFO* pNVI, POINT P, S32 degrees, S64 length, S32 lo, S32 hi, S32 colour,
                      const ICON* pMarker)
{
    POINT a = P, b = Along(P, degrees, length);
    if (!U_NAV_vClipLineToBox(&a, &b, lo, hi)) return;
    SetPen(pNVI, colour, 1);
    Segment(pNVI, a, b);
    RestorePen(pNVI);
    const POINT corner = {b.x - pMarker->nWidth / 2, b.y - pMarker->nHeight / 2};
    G_ICON_vPut(pNVI->pBitmap, pMarker, &corner);
}

void DrawAisTargets(NAV_VIEW_INFO* pNVI)
{
    BITMAP* bmp = pNVI->pBitmap;
    const S32 L = ClipL(pNVI);
    const S64 Lmax = 2LL * L;
    F32 fOwn = 0;
    (void)FetchFloat("ISOG", &fOwn);
    const double ownKnots = dConvertFromInternal(fOwn, D_SPEED, U_KNOTS);
    U32 courseTime = 0;
    (void)FetchU32("STCL", &courseTime);
    const bool labels = IsTrue("SLBL") && pNVI->nChartScale <= 17;
    ais_DeviceInfo* p = nullptr;
    for (S32 n = 0; T_NMEA_bScanAisPoints(n, &p); ++n)
    {
        const int variant = AisVariant(p);
        POINT mm;
        if (!AisPosition(p, &mm)) continue; // no position: nothing to place
        const POINT off = Offset(mm, pNVI->ptCenterMM);
        if (!StrictlyInside(off, L)) continue;
        const POINT P = ToPixel(pNVI, off);
        const ICON* pIcon = s_apAisSymbol[ShipFamily(p->aisInfo.ShipType)][variant];
        const bool course = p->aisInfo.validityFlag[COG_FLAG_INDEX];
        const bool speed = p->aisInfo.validityFlag[SOG_FLAG_INDEX];
        const bool alarm = p->bAisAlarmActive;
        if (course)
        {
            double a = Angle360(p->aisInfo.Cog);
            if (pNVI->nChartRotation != 0) a = std::fmod(a + 360.0 - pNVI->nChartRotation, 360.0);
            PutTurned(bmp, pIcon, P, TenDegreeTurn(a));
            const S32 deg = (S32)std::lround(a);
            // A course without a speed has no vector: the circle sits on the target.
            S64 len = 0;
            if (courseTime != 0 && speed)
                len = GroundPixels(pNVI, Metres(p->aisInfo.Sog * 0.5144444 * courseTime), Lmax);
            VectorWithMarker(pNVI, P, deg, len, -800, 800, 0, &AIS_circle);
            if (alarm)
            {
                const S64 cpa =
                    p->aisInfo.TCPA > 0 && speed
                        ? GroundPixels(pNVI, Metres(p->aisInfo.TCPA * p->aisInfo.Sog * 30.866667), Lmax)
                        : 0;
                VectorWithMarker(pNVI, P, deg, cpa, 0, 1600, 9, &red_x_icon);
            }
        }
        else
        {
            const POINT corner = {P.x - pIcon->nWidth / 2 - 1, P.y - pIcon->nHeight / 2};
            G_ICON_vPut(bmp, pIcon, &corner);
        }
        if (alarm)
        {
            const POINT boat = Offset(pNVI->ptBoatMM, pNVI->ptCenterMM);
            if (StrictlyInside(boat, L))
            {
                double h = Angle360(pNVI->fBoatHeading);
                if (pNVI->nChartRotation != 0) h = ReduceByRotation(h, pNVI->nChartRotation);
                const S64 len = p->aisInfo.TCPA > 0 && ownKnots >= 0.25
                                    ? GroundPixels(pNVI, Metres(p->aisInfo.TCPA * ownKnots * 30.866667), Lmax)
                                    : 0;
                VectorWithMarker(pNVI, ToPixel(pNVI, boat), (S32)std::lround(h), len, 0, 1600, 9,
                                 &red_x_icon);
            }
        }
        if (labels)
        {
            AisLabel(p, sMMSI, sizeof sMMSI);
            PutText(bmp, Entry(101), POINT{P.x + pIcon->nWidth / 2 + 1, P.y - 9}, Font14(), sMMSI);
        }
    }
}
} // namespace

// Chart overlay.
namespace
{
// Candidates' distances, made once (3000 records).
struct PROX_RECORD
{
    float fBoat;
    float fCenter;
    S32 x, y;
};
PROX_RECORD s_aProxRecords[NAV_MAX_WAYPOINT_SLOTS];

float GroundDistance(const POINT& a, const POINT& b)
{
    POSITION pa, pb;
    double course = 0, nm = 0;
    (void)nv_MeterToDegr(&a, &pa);
    (void)nv_MeterToDegr(&b, &pb);
    (void)nv_RouteAngle(&a, &b, &course);
    (void)nv_CalcDistance(&pa, &pb, course, &nm);
    return (float)dConvertToInternal(nm, D_DISTANCE, U_NAUT_MILES);
}

// A circle of radius R Mercator metres around offset c, from angle a0 to a1 in 5-degree
// steps; a point beyond the clip square lifts the pen. TRUE when any point was inside.
bool DrawCircleMM(NAV_VIEW_INFO* pNVI, POINT c, S64 R, S32 a0 = 0, S32 a1 = 360)
{
    S64 ppm = pNVI->nPixelsPerMMM, cx = c.x, cy = c.y, r = R, L = ClipL(pNVI);
    S32 s = 0;
    if (ppm > 0xFFFF) s = U_NAV_nIntLog2((S32)ppm) - 15;
    ppm >>= s, cx <<= s, cy <<= s, r <<= s, L <<= s;
    bool prev = false, any = false;
    for (S32 a = a0; a <= a1; a += 5)
    {
        const S64 x = cx + ((r * U_NAV_nIntSin(a)) >> 16), y = cy + ((r * U_NAV_nIntCos(a)) >> 16);
        if (x < -L || x > L || y < -L || y > L)
        {
            prev = false;
            continue;
        }
        POINT p = {(S32)x, (S32)y};
        U_NAV_vConvertMMToPixel(&p, &pNVI->RotContext, &pNVI->CenterOffset, (S32)ppm);
        if (prev)
            LineTo(pNVI, p);
        else
            MoveTo(pNVI, p);
        prev = any = true;
    }
    return any;
}

void TargetRings(NAV_VIEW_INFO* pNVI)
{
    U32 slot = NAV_NONE;
    if (!FetchU32("ITWP", &slot) || slot == NAV_NONE) return;
    const WAYPOINT* pW = StoredWaypoint(slot);
    if (!pW) return;
    const SCALE_BAR_LENGTHS* row = T_NAV_pGetScaleBarLengths(pNVI->nChartScale);
    const S64 d = GroundToMM(pNVI, row->nMeters);
    const POINT c = Offset(pW->pt, pNVI->ptCenterMM);
    const POINT C = ToPixel(pNVI, c);
    const char* const labels[3] = {row->sNumber, row->sNumber2, row->sNumber3};
    BITMAP* bmp = pNVI->pBitmap;
    for (int i = 1; i <= 3; ++i)
    {
        SetPen(pNVI, 23, 2);
        const bool any = DrawCircleMM(pNVI, c, i * d);
        RestorePen(pNVI);
        if (!any) continue;
        const S32 rp = (S32)((i * d * pNVI->nPixelsPerMMM) >> 20);
        const POINT P = {C.x, C.y - rp};
        if (P.x >= -32 && P.x < bmp->pixels_wide + 32 && P.y >= -32 && P.y < bmp->pixels_high + 32)
            BoxedLabel(bmp, P, labels[i - 1]);
    }
}

void ArrivalAndCorridor(NAV_VIEW_INFO* pNVI)
{
    U32 nip = 0;
    F32 fOff = 0, fArrive = 0;
    if (T_NAV_u16GetMOBWaypoint() != NAV_NONE) return;
    if (!FetchFloat("SNAO", &fOff) || !FetchFloat("SNAA", &fArrive) || !FetchU32("INIP", &nip) || nip == 0)
        return;
    if (IsTrue("CCNC")) return;
    const ROUTE* pRoute = T_NAV_pGetCurrentRoute();
    const U32 count = std::min<U32>(U_NAV_TWR_u32RouteCount(pRoute), NAV_MAX_ROUTE_LEGS);
    const WAYPOINT* p1 = nip < count ? StoredWaypoint(pRoute->anWaypoint[nip]) : nullptr;
    const WAYPOINT* p0 = nip - 1 < count ? StoredWaypoint(pRoute->anWaypoint[nip - 1]) : nullptr;
    SetPen(pNVI, 20, 2);
    if (fArrive != 0 && p1)
        (void)DrawCircleMM(pNVI, Offset(p1->pt, pNVI->ptCenterMM), GroundToMM(pNVI, Metres(fArrive)));
    if (fOff != 0 && p0 && p1)
    {
        const NAV_ROUTE_OUTLINE* pOut = T_NAV_pGetRouteOutline();
        const POINT P0 = Offset(pOut->bRecalculate ? pOut->ptRecalculateOrigin : p0->pt, pNVI->ptCenterMM);
        const POINT P1 = Offset(p1->pt, pNVI->ptCenterMM);
        F32 fTrack = 0;
        (void)FetchFloat("ITRK", &fTrack);
        const S32 T = (S32)Angle360(fTrack);
        const S64 r = GroundToMM(pNVI, Metres(fOff));
        (void)DrawCircleMM(pNVI, P1, r, T - 90, T + 90);
        (void)DrawCircleMM(pNVI, P0, r, T + 90, T + 270);
        const S32 L = ClipL(pNVI);
        for (S32 a : {T - 90, T + 90})
            ClippedSegment(pNVI, Along(P0, a, r), Along(P1, a, r), L);
    }
    RestorePen(pNVI);
}

void ProximityFlags(NAV_VIEW_INFO* pNVI, bool bCursor)
{
    const U32 n = std::min<U32>(s_u32WPPCount, NAV_MAX_WAYPOINT_SLOTS);
    if (n == 0) return;
    U32 used = 0;
    for (U32 i = 0; i < n; ++i)
    {
        const WAYPOINT* pW = StoredWaypoint((U16)s_ProxTable[i]);
        if (!pW) continue;
        s_aProxRecords[used++] = {GroundDistance(pNVI->ptBoatMM, pW->pt),
                                  GroundDistance(pNVI->ptCenterMM, pW->pt), pW->pt.x, pW->pt.y};
    }
    std::sort(s_aProxRecords, s_aProxRecords + used,
              [bCursor](const PROX_RECORD& a, const PROX_RECORD& b)
              { return bCursor ? a.fCenter < b.fCenter : a.fBoat < b.fBoat; });
    used = std::min<U32>(used, 10);
    s_u32WPPCount = used;
    s_pFlagView = pNVI;
    for (U32 i = used; i-- > 0;)
    {
        const PROX_RECORD& r = s_aProxRecords[i];
        POINT P = ToPixel(pNVI, Offset(POINT{r.x, r.y}, pNVI->ptCenterMM));
        T_NAV_vDrawProximityFlag(&P, bCursor ? r.fCenter : r.fBoat);
    }
}

void NorthArrowAndLabel(NAV_VIEW_INFO* pNVI, BOOLEAN bLeftPane)
{
    const LAYER_ID current = U_VIEW_eCurrentView();
    bool north = IsTrue("SNUP");
    if ((current == CHART_PLUS_CHART_VIEW_PRIORITY || current == CHART_PLUS_CHART_ICE_VIEW_PRIORITY) &&
        bLeftPane)
        north = false;
    if (!north) return;
    T_NAV_vRenderNupArrow(pNVI);
    U32 orientation = 0;
    (void)FetchU32("SCOR", &orientation);
    F32 f = 0;
    const char* label = orientation == 0   ? "N-up"
                        : orientation == 1 ? (FetchFloat("IHDC", &f) ? "H-up" : "COG")
                        : orientation == 2 ? "C-up"
                                           : nullptr;
    if (!label) return;
    BITMAP* bmp = pNVI->pBitmap;
    const LAYER_ID view = ViewItem();
    const S32 left = view == CHART_ON_LEFT_PLUS_SI_DI_ON_RIGHT_VIEW_PRIORITY ? 0 : bmp->s32ClipLeft;
    POINT at = {pNVI->nWindowWidth + left - 10 - NupBox.nWidth - NupArrow.nWidth / 2 + 6,
                bmp->s32ClipBottom + NupBox.nHeight / 2 + 19};
    if (InstrumentView(view)) at.y += 86;
    char w[32];
    Widen(label, w, sizeof w);
    PutText(bmp, Entry(35), at, Font14(), w);
}

NAV_VIEW_INFO s_SnapshotNVI;
void PerspectiveOutline(NAV_VIEW_INFO* pNVI);
} // namespace

void T_NAV_vDrawChartOverlay(NAV_VIEW_INFO* pNVI, BOOLEAN bRenderCursorWaypoint, BOOLEAN bLeftPane)
{
    const bool bCursor = IsTrue("ICAC");
    (void)L_MUTEX_LockWait(RES_NAV_DATA);
    std::fill(std::begin(s_ProxTable), std::end(s_ProxTable), (S16)-1);
    s_u32WPPCount = 0;
    RegisterDrawingResources(&pNVI->GrContext);
    if (IsTrue("SAIS"))
    {
        (void)L_MUTEX_LockWait(RES_AIS_DATA);
        DrawAisTargets(pNVI);
        (void)L_MUTEX_Unlock(RES_AIS_DATA);
    }
    TargetRings(pNVI);
    T_NAV_vRenderWaypointGrid(pNVI);
    const LAYER_ID view = U_VIEW_eCurrentView();
    if ((view == CHART_PLUS_BIRDS_EYE_VIEW_PRIORITY ||
         view == CHART_PLUS_BIRDS_EYE_INSTRUMENT_VIEW_PRIORITY) &&
        IsTrue("SPVO"))
        PerspectiveOutline(pNVI);
    F32 fDrift = 0;
    S32 dlt = 0, dln = 0;
    if (FetchFloat("CNDA", &fDrift) && fDrift > 0 && FetchS32("IDLT", &dlt) && FetchS32("IDLN", &dln))
    {
        SetPen(pNVI, 20, 2);
        (void)DrawCircleMM(pNVI, Offset(POINT{dln, dlt}, pNVI->ptCenterMM), GroundToMM(pNVI, Metres(fDrift)));
        RestorePen(pNVI);
    }
    ArrivalAndCorridor(pNVI);
    if (!U_CHART_GENERIC_bIsPOSMode())
    {
        (void)L_MUTEX_LockWait(RES_NAV_DATA);
        S32 index = -1;
        TRACK_HEADER* pHeader = nullptr;
        while (T_NAV_bScanVisibleTracks(&pNVI->ptCenterMM, ClipL(pNVI), &index, &pHeader))
        {
            TRACK* pTrack = T_NAV_NVRAM_pLoadTrack(index);
            T_NAV_vRenderTrack(pTrack, pNVI, FALSE, T_NAV_nGetTrackStyle((U32)index),
                               T_NAV_nGetTrackColor((U32)index));
            T_NAV_NVRAM_vReleaseTrack();
        }
        (void)L_MUTEX_Unlock(RES_NAV_DATA);
    }
    U32 style = 0, colour = 0;
    (void)FetchU32("SNCP", &style);
    (void)FetchU32("SNCC", &colour);
    T_NAV_vRenderTrack(T_NAV_pGetCurrentTrackPtr(), pNVI, TRUE, style, colour);
    U32 followed = 0xFFFFFFFFu;
    if (!FetchU32("CCRT", &followed)) followed = 0xFFFFFFFFu;
    for (U32 i = 0; i < NAV_MAX_ROUTES; ++i)
    {
        ROUTE* pR = T_NAV_pGetRoute(i);
        if (pR && U_NAV_TWR_u32RouteCount(pR) != 0 && !(pR->u32CountWord & ROUTE_HIDE) && i != followed)
            T_NAV_vRenderSavedRoute(pR, pNVI, FALSE, FALSE);
    }
    U32 cursorWp = NAV_NONE;
    if (FetchU32("ICWP", &cursorWp) && cursorWp != NAV_NONE)
    {
        const S32 r = T_NAV_TWR_s32GetIndexOfLastRouteStartingAt((S32)cursorWp);
        ROUTE* pR = r >= 0 ? T_NAV_pGetRoute((U32)r) : nullptr;
        if (pR && U_NAV_TWR_u32RouteCount(pR) != 0 && !(pR->u32CountWord & ROUTE_HIDE))
            T_NAV_vRenderSavedRoute(pR, pNVI, TRUE, FALSE);
    }
    T_NAV_vRenderRoute(pNVI, T_NAV_pGetCurrentRoute());
    S32 index = -1;
    WAYPOINT* pW = nullptr;
    const S32* pDeclutter = T_NAV_TWR_pGetDeclutterWaypointTable(bLeftPane);
    while (T_NAV_bScanWaypoints(&index, &pW, FALSE))
    {
        if (U_NAV_TWR_bHidden(pW->u8StatusByte)) continue;
        if (U_NAV_TWR_u8Kind(pW->u8StatusByte) != NAV_SLOT_TEMPORARY &&
            !T_NAV_GROUP_bCheckWaypointIsInVisibleGroup((U32)index))
            continue;
        T_NAV_vRenderWaypoint(index, pW, pNVI, pDeclutter ? pDeclutter[index] : 0, FALSE);
    }
    ProximityFlags(pNVI, bCursor);
    if (bRenderCursorWaypoint) T_NAV_vRenderCursorWaypoint(pNVI, FALSE);
    (void)L_MUTEX_Unlock(RES_NAV_DATA);
    T_NAV_vRenderBoat(pNVI);
    NorthArrowAndLabel(pNVI, bLeftPane);
    NAV_SNAPSHOT_STATE* pSnap = T_NAV_pGetSnapshotState();
    if (bRenderCursorWaypoint && pSnap->pSnapshotThumbnailPreview)
    {
        s_SnapshotNVI.RotContext = pNVI->RotContext;
        s_SnapshotNVI.CenterOffset = pNVI->CenterOffset;
        s_SnapshotNVI.ptCenterMM = pNVI->ptCenterMM;
        s_SnapshotNVI.nPixelsPerMMM = pNVI->nPixelsPerMMM;
        s_SnapshotNVI.GrContext = pNVI->GrContext;
        s_SnapshotNVI.bOldEyes = FALSE;
        if (pSnap->bRegisterThumbnailLayer)
        {
            pSnap->bRegisterThumbnailLayer = FALSE;
            (void)U_VIEW_bRegisterLayer(T_NAV_vDrawPreviewThumbnail, SNAPSHOT_THUMBNAIL_LAYER,
                                        U_VIEW_eCurrentView(), 0, 0, TRUE, nullptr, nullptr, nullptr);
        }
    }
}

// Notice and snapshot layers.
void T_NAV_vTrackMemoryWarning(BITMAP* pBitmap, WINDOW_SPECIFICATION* psWindowSpec)
{
    (void)psWindowSpec;
    U_DIALOG_vDrawDialog(pBitmap, LanguageText(TrackMemoryWarning), Font14(), nullptr, nullptr,
                         JUSTIFICATION_CENTER, JUSTIFICATION_CENTER);
}

void T_NAV_vDrawPreviewThumbnail(BITMAP* pBitmap, WINDOW_SPECIFICATION* psWindowSpec)
{
    const THUMBNAIL_HEADER_TYPE* pThumb = T_NAV_pGetSnapshotState()->pSnapshotThumbnailPreview;
    if (!pThumb || !pThumb->snapshot) return;
    (void)L_MUTEX_LockWait(RES_NAV_DATA);
    const S32 h = Waypointcursor_icon.nWidth / 2;
    const POINT off = Offset(pThumb->snapshot->Header.Image_Waypoint.pt, s_SnapshotNVI.ptCenterMM);
    POINT P = off;
    U_NAV_vConvertMMToPixel(&P, &s_SnapshotNVI.RotContext, &s_SnapshotNVI.CenterOffset,
                            s_SnapshotNVI.nPixelsPerMMM);
    POINT F, stemFrom;
    const LAYER_ID view = psWindowSpec ? psWindowSpec->currentLayer : U_VIEW_eCurrentView();
    if (view == CHART_PLUS_SI_VIEW_PRIORITY)
    {
        F = {P.x + h, P.y - 67};
        stemFrom = {P.x + h + 1, P.y};
    }
    else
    {
        const S32 centre = P.x + 107 > pBitmap->s32ClipRight ? pBitmap->s32ClipRight - 107 : P.x;
        F = {centre - 107, P.y - h - 134};
        stemFrom = {P.x, P.y + 1 - h};
    }
    G_BOX_vDrawFilled(pBitmap, Entry(128), &F, 214, 134);
    const POINT f1 = {F.x + 1, F.y + 1}, f6 = {F.x + 6, F.y + 6};
    G_BOX_vDrawFilled(pBitmap, Entry(131), &f1, 212, 132);
    G_BOX_vDrawFilled(pBitmap, Entry(128), &f6, 202, 122);
    const COLOR* pImage = pThumb->snapshot->ImageData;
    for (S32 i = 0; i < 120; ++i)
        for (S32 j = 0; j < 200; ++j)
        {
            const POINT q = {F.x + 7 + j, F.y + 7 + i};
            if (InClip(pBitmap, q)) *G_PIXEL_pcolLogical(pBitmap, q.x, q.y) = pImage[i * 200 + j];
        }
    (void)L_MUTEX_Unlock(RES_NAV_DATA);
    SetPen(&s_SnapshotNVI, RawColour(131), 2);
    Segment(&s_SnapshotNVI, stemFrom, P);
    RestorePen(&s_SnapshotNVI);
}

// The view task's snapshot image and preview border, and the info task's layer of the
// chart-plus-bird's-eye instrument view.
BOOLEAN T_VIEW_bRequestSnapshotImage(BITMAP** pBitmap, const char* sName, SEMA sema);
void T_VIEW_vDrawSnapshotPreviewBorder(BITMAP* pBitmap);
void T_INFO_vDrawInfoLayer_Instrumentation_ChartInstrumentView(BITMAP* pBitmap,
                                                               WINDOW_SPECIFICATION* psWindowSpec);

void T_NAV_vViewSnapshot(void)
{
    const THUMBNAIL_HEADER_TYPE* pThumb = T_NAV_pGetSnapshotState()->pSnapshotThumbnailPreview;
    if (pThumb && !pThumb->bWrongSizeThumbnail && !s_pSnapshotPreview)
    {
        BITMAP* pImage = nullptr;
        if (T_VIEW_bRequestSnapshotImage(&pImage, pThumb->sName, 0) && pImage)
        {
            s_pSnapshotPreview = pImage;
            (void)U_VIEW_bRegisterLayer(T_NAV_vRenderViewSnapshot, SNAPSHOT_PREVIEW_LAYER,
                                        U_VIEW_eCurrentView(), 0, 0, TRUE, nullptr, nullptr, nullptr);
            (void)L_SEMA_Signal(SEMA_KEYCLICK_GOOD);
            return;
        }
    }
    (void)L_SEMA_Signal(SEMA_KEYCLICK_BAD);
}

void T_NAV_vRenderViewSnapshot(BITMAP* pBitmap, WINDOW_SPECIFICATION* psWindowSpec)
{
    (void)psWindowSpec;
    if (BITMAP* pImage = s_pSnapshotPreview) G_BMP_vCopyRegion(pImage, pBitmap, 0, 0, 800);
    T_VIEW_vDrawSnapshotPreviewBorder(pBitmap);
}

void T_NAV_vRefreshBirdEyesViews(void)
{
    auto removePanes = []
    {
        (void)U_VIEW_bUnRegisterLayerSplit(CHART_PLUS_BIRDS_EYE_VIEW_PRIORITY, SPLIT_LEFT_WINDOW);
        (void)U_VIEW_bUnRegisterLayerSplit(CHART_PLUS_BIRDS_EYE_VIEW_PRIORITY, SPLIT_RIGHT_WINDOW);
        (void)U_VIEW_bUnRegisterLayer(INFO_CHART_PLUS_BIRDS_EYE_INSTRUMENT_LAYER);
        (void)U_VIEW_bUnRegisterLayerSplit(CHART_PLUS_BIRDS_EYE_INSTRUMENT_VIEW_PRIORITY, SPLIT_LEFT_WINDOW);
        (void)U_VIEW_bUnRegisterLayerSplit(CHART_PLUS_BIRDS_EYE_INSTRUMENT_VIEW_PRIORITY, SPLIT_RIGHT_WINDOW);
    };
    U32 source = CSM_UNKNOWN;
    const bool bSource = FetchU32("IPCS", &source);
    if (T_NAV_eGetCurrentMapSource() == CSM_TAMRISKBASEMAP)
    {
        (void)U_VIEW_bUnRegisterLayer(BIRDS_EYE_VIEW_PRIORITY);
        removePanes();
        return;
    }
    // The mode banners come with the view task's texts.
    (void)U_VIEW_bRegisterLayer(T_CHART_3D_vDrawOrvane, BIRDS_EYE_VIEW_PRIORITY, (LAYER_ID)0, 0, FCID("SVHI"),
                                TRUE, nullptr, nullptr, nullptr);
    if (bSource && source == CSM_TARNWOLDEN)
    {
        removePanes();
        return;
    }
    const struct
    {
        LAYER_ID view;
        FOURCHARID control;
        BOOLEAN bShown;
        FOURCHARID split;
    } panes[2] = {{CHART_PLUS_BIRDS_EYE_VIEW_PRIORITY, FCID("SVCB"), TRUE, FCID("SZCB")},
                  {CHART_PLUS_BIRDS_EYE_INSTRUMENT_VIEW_PRIORITY, FCID("SVI2"), FALSE, FCID("SZI2")}};
    for (const auto& p : panes)
    {
        const FOURCHARID control = p.control, split = p.split;
        (void)U_VIEW_bRegisterLayerSplit(T_CHART_3D_vDrawOrvane, p.view, (LAYER_ID)0, 0, control, p.bShown,
                                         nullptr, nullptr, nullptr, SPLIT_LEFT_WINDOW, split);
        (void)U_VIEW_bRegisterLayerSplit(T_CHART_vDrawChartView, p.view, (LAYER_ID)0, 0, control, p.bShown,
                                         nullptr, nullptr, nullptr, SPLIT_RIGHT_WINDOW, split);
    }
    (void)U_VIEW_bRegisterLayer(
        T_INFO_vDrawInfoLayer_Instrumentation_ChartInstrumentView, INFO_CHART_PLUS_BIRDS_EYE_INSTRUMENT_LAYER,
        CHART_PLUS_BIRDS_EYE_INSTRUMENT_VIEW_PRIORITY, 0, 0, TRUE, nullptr, nullptr, nullptr);
}

// Perspective panes.
namespace
{
struct VIEW_TESTS
{
    bool right, left, near, far;
    bool All() const { return right && left && near && far; }
};
VIEW_TESTS Tests(NAV_VIEW_INFO* pNVI, const POINT& p, S32 E)
{
    if (pNVI->bOrvaneRender)
    {
        POINT q = p;
        return {T_CHART_3D_bIn3DView(&q, 8, pNVI) != 0, T_CHART_3D_bIn3DView(&q, 4, pNVI) != 0,
                T_CHART_3D_bIn3DView(&q, 18, pNVI) != 0, T_CHART_3D_bIn3DView(&q, 0, pNVI) != 0};
    }
    POINT before = p, r;
    U_NAV_vRotatePoint(&pNVI->RotContext, &before, &r);
    return {2LL * r.x - r.y <= E, 2LL * r.x + r.y >= -E, 2LL * r.y >= -E,
            U_NAV_bDistanceLessThanOrEqual(p, 4 * E) != 0};
}
bool PointInView(NAV_VIEW_INFO* pNVI, const POINT& p, S32 E)
{
    if (pNVI->bOrvaneRender)
    {
        POINT q = p;
        return T_CHART_3D_bIn3DView(&q, 127, pNVI) != 0;
    }
    return Tests(pNVI, p, E).All();
}
POINT Project(NAV_VIEW_INFO* pNVI, POINT p, S32 E, S32 ppm)
{
    if (pNVI->bOrvaneRender)
        T_CHART_3D_vProjectPoint(&p, 0, &pNVI->ptOffsetCenterMM, &pNVI->ptDataOrigin, nullptr);
    else
        U_NAV_vConvertMMToHighwayViewPixel(&p, 0, &pNVI->RotContext, &pNVI->CenterOffset, ppm, E);
    return p;
}
bool ClipSegment(NAV_VIEW_INFO* pNVI, POINT* a, POINT* b, S32 E)
{
    if (pNVI->bOrvaneRender) return T_CHART_3D_bClipLineTo3DView(a, b, &pNVI->RotContext, pNVI) != 0;
    return U_NAV_bClipLineToHighwayView(a, b, &pNVI->RotContext, E) != 0;
}

// The segment walk over offsets; normal[i] FALSE makes point i a gap (no line into or out
// of it).
void SegmentWalk(NAV_VIEW_INFO* pNVI, const POINT* pts, const U8* normal, S32 n)
{
    const S32 E = pNVI->nEyeOffsetMM, ppm = pNVI->nPixelsPerMMM;
    if (n <= 0) return;
    VIEW_TESTS tp = Tests(pNVI, pts[0], E);
    bool pen = tp.All();
    if (pen) MoveTo(pNVI, Project(pNVI, pts[0], E, ppm));
    for (S32 i = 1; i < n; ++i)
    {
        const POINT P = pts[i - 1], N = pts[i];
        const VIEW_TESTS tn = Tests(pNVI, N, E);
        const bool draw = !normal || (normal[i - 1] && normal[i]);
        if (tn.All() && pen)
        {
            const POINT q = Project(pNVI, N, E, ppm);
            draw ? LineTo(pNVI, q) : MoveTo(pNVI, q);
        }
        else if (!pen && ((!tp.right && !tn.right) || (!tp.left && !tn.left) || (!tp.near && !tn.near) ||
                          (tp.right && tp.left && tn.right && tn.left && !tp.far && !tn.far)))
        {
        }
        else
        {
            POINT a = P, b = N;
            if (ClipSegment(pNVI, &b, &a, E))
            {
                const POINT pa = Project(pNVI, a, E, ppm), pb = Project(pNVI, b, E, ppm);
                if (draw)
                    Segment(pNVI, pa, pb);
                else
                    MoveTo(pNVI, pb);
            }
            else if (tn.All())
                MoveTo(pNVI, Project(pNVI, N, E, ppm));
        }
        pen = tn.All();
        tp = tn;
    }
}

// A ring or circle: 5-degree points with 1-degree refinement where it crosses the edge.
void PerspectiveCircle(NAV_VIEW_INFO* pNVI, POINT c, S64 R, S32 E, S32 ppm, S32 a0, S32 a1)
{
    S64 r = R;
    S32 shift = 16;
    if (R >= 0x8000)
    {
        const S32 L = U_NAV_nIntLog2((S32)std::min<S64>(R, 0x7FFFFFFF));
        r = R >> (L - 14);
        shift = 30 - L;
    }
    auto at = [&](S32 a)
    {
        return POINT{(S32)(c.x + ((r * U_NAV_nIntSin(a)) >> shift)),
                     (S32)(c.y + ((r * U_NAV_nIntCos(a)) >> shift))};
    };
    bool V = false, pen = false;
    auto visit = [&](S32 a)
    {
        const POINT p = at(a);
        if (!PointInView(pNVI, p, E)) return;
        const POINT q = Project(pNVI, p, E, ppm);
        pen ? LineTo(pNVI, q) : MoveTo(pNVI, q);
        pen = true;
    };
    for (S32 a = a0; a <= a1; a += 5)
    {
        const bool vis = PointInView(pNVI, at(a), E);
        if (vis && !V)
        {
            pen = false;
            for (S32 k = a - 4; k <= a; ++k)
                visit(k);
        }
        else if (vis && V)
            visit(a);
        else if (!vis && V)
            for (S32 k = a - 4; k < a; ++k)
                visit(k);
        V = vis;
        if (!vis) pen = false;
    }
}

// The lowest compass tick row of this pane in this frame (480 when none).
U32 CompassTicks(NAV_VIEW_INFO* pNVI, bool bDraw);

const ICON* const s_apCurrentTrackpointIcons[11] = {&Wpt_Temp1, &Wpt_Temp2,  &Wpt_Temp3, &Wpt_Temp4,
                                                    &Wpt_Temp5, &Wpt_Temp6,  &Wpt_Temp7, &Wpt_Temp8,
                                                    &Wpt_Temp9, &Wpt_Temp10, &Wpt_Temp11};
const ICON* const s_apSavedTrackpointIcons[11] = {&Wpt_Save1, &Wpt_Save2,  &Wpt_Save3, &Wpt_Save4,
                                                  &Wpt_Save5, &Wpt_Save6,  &Wpt_Save7, &Wpt_Save8,
                                                  &Wpt_Save9, &Wpt_Save10, &Wpt_Save11};
const ICON* const s_apBirdsEyeBoat[36] = {
    &birdseyearrow_0,   &birdseyearrow_10,  &birdseyearrow_20,  &birdseyearrow_30,  &birdseyearrow_40,
    &birdseyearrow_50,  &birdseyearrow_60,  &birdseyearrow_70,  &birdseyearrow_80,  &birdseyearrow_90,
    &birdseyearrow_100, &birdseyearrow_110, &birdseyearrow_120, &birdseyearrow_130, &birdseyearrow_140,
    &birdseyearrow_150, &birdseyearrow_160, &birdseyearrow_170, &birdseyearrow_180, &birdseyearrow_190,
    &birdseyearrow_200, &birdseyearrow_210, &birdseyearrow_220, &birdseyearrow_230, &birdseyearrow_240,
    &birdseyearrow_250, &birdseyearrow_260, &birdseyearrow_270, &birdseyearrow_280, &birdseyearrow_290,
    &birdseyearrow_300, &birdseyearrow_310, &birdseyearrow_320, &birdseyearrow_330, &birdseyearrow_340,
    &birdseyearrow_350};
POINT ptRoutePoint[NAV_MAX_ROUTE_LEGS];
U32 s_u32BirdeyeEdge = 480;
} // namespace

void T_NAV_vRenderPerspectivePolyLineMM(POINT* pptBuffer, S32 nPointCount, NAV_VIEW_INFO* pNVI)
{
    if (nPointCount < 2) return;
    (void)gr_SetDrawingTool(&pNVI->GrContext, BRUSH);
    (void)gr_SetPixelSize(&pNVI->GrContext, 2);
    SegmentWalk(pNVI, pptBuffer, nullptr, nPointCount);
}

void T_NAV_vRenderPerspectiveSkipedLeg(ROUTE* pRoute, NAV_VIEW_INFO* pNVI)
{
    SkippedLegs(pNVI, pRoute, T_NAV_vRenderPerspectivePolyLineMM);
}

void T_NAV_vRenderPerspectiveTrack(TRACK* pTrack, NAV_VIEW_INFO* pNVI, BOOLEAN bCurrentTrack, U32 u32Style,
                                   U32 u32Color)
{
    if (!pTrack) return;
    BOOLEAN bVisible = TRUE;
    if (bCurrentTrack && FetchBool("SCTV", &bVisible) && !bVisible) return;
    const S32 E = pNVI->nEyeOffsetMM;
    const S32 colour = TrackColour(u32Color);
    U16 it = 0, depth = 0;
    POINT pt = {0, 0};
    if (u32Style == 0)
    {
        POINT last = {-1000, -1000};
        for (TRACKPOINT_TYPE t; (t = U_NAV_eScanTrack(pTrack, &it, &pt, &depth)) != TRACKPOINT_INVALID;)
        {
            const POINT o = Offset(pt, pNVI->ptCenterMM);
            if (!PointInView(pNVI, o, E)) continue;
            const POINT q = Project(pNVI, o, E, pNVI->nPixelsPerMMM);
            if (std::abs(q.x - last.x) <= 3 && std::abs(q.y - last.y) <= 3) continue;
            last = q;
            if (t != TRACKPOINT_NORMAL) continue;
            const S32 i = std::clamp<S32>(pNVI->CenterOffset.y ? 11 * q.y / pNVI->CenterOffset.y : 0, 0, 10);
            const POINT corner = {q.x - 1, q.y - 1};
            G_ICON_vPut(pNVI->pBitmap,
                        (bCurrentTrack ? s_apCurrentTrackpointIcons : s_apSavedTrackpointIcons)[i], &corner);
        }
        return;
    }
    if (pTrack->sHeader.u16Count < (bCurrentTrack ? 1 : 2)) return;
    RegisterDrawingResources(&pNVI->GrContext);
    SetPen(pNVI, colour, u32Style == 3 ? 2 : 1);
    if (u32Style == 1) DashedOn(pNVI);
    std::vector<POINT> pts;
    std::vector<U8> normal;
    pts.reserve(pTrack->sHeader.u16Count + 1u);
    for (TRACKPOINT_TYPE t; (t = U_NAV_eScanTrack(pTrack, &it, &pt, &depth)) != TRACKPOINT_INVALID;)
    {
        pts.push_back(Offset(pt, pNVI->ptCenterMM));
        normal.push_back(t == TRACKPOINT_NORMAL);
    }
    if (bCurrentTrack)
    {
        pts.push_back(Offset(pNVI->ptBoatMM, pNVI->ptCenterMM));
        normal.push_back(1);
    }
    SegmentWalk(pNVI, pts.data(), normal.data(), (S32)pts.size());
    RestorePen(pNVI);
}

void T_NAV_vDrawHighwayOverlay(NAV_VIEW_INFO* pNVI)
{
    BITMAP* bmp = pNVI->pBitmap;
    const POINT& ctr = pNVI->ptCenterMM;
    const S32 E = pNVI->nEyeOffsetMM;
    (void)L_MUTEX_LockWait(RES_NAV_DATA);
    // Scale reduction for the fixed-point products of the circles.
    auto reduce = [&](S32* pPpm)
    {
        S32 s = 0;
        if (*pPpm > 0xFFFF) s = U_NAV_nIntLog2(*pPpm) - 15;
        *pPpm >>= s;
        return s;
    };
    U32 slot = NAV_NONE;
    if (FetchU32("ITWP", &slot) && slot != NAV_NONE)
        if (const WAYPOINT* pW = StoredWaypoint(slot))
        {
            // Rings a step coarser than the chart; scales 8 and 9 take the first row.
            const SCALE_BAR_LENGTHS* row = T_NAV_pGetScaleBarLengths(std::max(pNVI->nChartScale - 2, 8));
            S64 d = ((S64)U_NAV_u16ScalingMMPerKm(ctr.y) * row->nMeters) >> 10;
            if (pNVI->bOrvaneRender) d /= 2;
            S32 ppm = pNVI->nPixelsPerMMM;
            const S32 s = reduce(&ppm);
            POINT c = Offset(pW->pt, ctr);
            c.x <<= s, c.y <<= s;
            SetPen(pNVI, 23, 2);
            NAV_VIEW_INFO v = *pNVI;
            v.nEyeOffsetMM = E << s;
            for (int i = 1; i <= 3; ++i)
                PerspectiveCircle(&v, c, (i * d) << s, v.nEyeOffsetMM, ppm, 0, 360);
            pNVI->GrContext = v.GrContext;
            RestorePen(pNVI);
        }
    F32 fAngle = 0;
    if (FetchU32("IGWP", &slot) && slot != NAV_NONE && FetchFloat("SNGA", &fAngle))
        if (const WAYPOINT* pW = StoredWaypoint(slot))
        {
            const SCALE_BAR_LENGTHS* row = T_NAV_pGetScaleBarLengths(pNVI->nChartScale);
            const S64 S = ((S64)U_NAV_u16ScalingMMPerKm(ctr.y) * row->nMeters) >> 10;
            GP_ROTCONTEXT rot;
            (void)gr_ResetRotationContext(&rot);
            (void)gr_SetRotationAngle(&rot, fAngle);
            const POINT c = Offset(pW->pt, ctr);
            auto place = [&](S64 x, S64 y)
            {
                POINT b = {(S32)x, (S32)y}, a;
                U_NAV_vRotatePoint(&rot, &b, &a);
                return POINT{a.x + c.x, a.y + c.y};
            };
            SetPen(pNVI, 23, 2);
            for (S64 u = 3 * S; u >= -3 * S; u -= std::max<S64>(S, 1))
            {
                POINT seg[2][2] = {{place(-3 * S, u), place(3 * S, u)}, {place(u, -3 * S), place(u, 3 * S)}};
                for (auto& sg : seg)
                    if (ClipSegment(pNVI, &sg[0], &sg[1], E))
                        Segment(pNVI, Project(pNVI, sg[0], E, pNVI->nPixelsPerMMM),
                                Project(pNVI, sg[1], E, pNVI->nPixelsPerMMM));
                if (S == 0) break;
            }
        }
    F32 fDrift = 0;
    S32 dlt = 0, dln = 0;
    if (FetchFloat("CNDA", &fDrift) && fDrift > 0 && FetchS32("IDLT", &dlt) && FetchS32("IDLN", &dln))
    {
        SetPen(pNVI, 20, 2);
        PerspectiveCircle(pNVI, Offset(POINT{dln, dlt}, ctr), GroundToMM(pNVI, Metres(fDrift)), E,
                          pNVI->nPixelsPerMMM, 0, 360);
        RestorePen(pNVI);
    }
    U32 nip = 0;
    F32 fOff = 0, fArrive = 0;
    (void)FetchU32("INIP", &nip);
    const ROUTE* pRoute = T_NAV_pGetCurrentRoute();
    const U32 count = std::min<U32>(U_NAV_TWR_u32RouteCount(pRoute), NAV_MAX_ROUTE_LEGS);
    const NAV_ROUTE_OUTLINE* pOut = T_NAV_pGetRouteOutline();
    if (FetchFloat("SNAO", &fOff) && FetchFloat("SNAA", &fArrive) && T_NAV_u16GetMOBWaypoint() == NAV_NONE &&
        nip != 0 && !IsTrue("CCNC"))
    {
        SetPen(pNVI, 20, 2);
        const WAYPOINT* p1 = nip < count ? StoredWaypoint(pRoute->anWaypoint[nip]) : nullptr;
        const WAYPOINT* p0 = nip - 1 < count ? StoredWaypoint(pRoute->anWaypoint[nip - 1]) : nullptr;
        if (fArrive != 0 && p1)
            PerspectiveCircle(pNVI, Offset(p1->pt, ctr), GroundToMM(pNVI, Metres(fArrive)), E,
                              pNVI->nPixelsPerMMM, 0, 360);
        if (fOff != 0 && p0 && p1)
        {
            const POINT P1 = Offset(p1->pt, ctr),
                        P0 = Offset(pOut->bRecalculate ? pOut->ptRecalculateOrigin : p0->pt, ctr);
            F32 fTrack = 0;
            (void)FetchFloat("ITRK", &fTrack);
            const S32 T = (S32)Angle360(fTrack);
            const S64 r = GroundToMM(pNVI, Metres(fOff));
            PerspectiveCircle(pNVI, P1, r, E, pNVI->nPixelsPerMMM, T - 90, T + 90);
            PerspectiveCircle(pNVI, P0, r, E, pNVI->nPixelsPerMMM, T + 90, T + 270);
            for (S32 a : {T - 90, T + 90})
            {
                POINT sa = Along(P0, a, r), sb = Along(P1, a, r);
                if (ClipSegment(pNVI, &sa, &sb, E))
                    Segment(pNVI, Project(pNVI, sa, E, pNVI->nPixelsPerMMM),
                            Project(pNVI, sb, E, pNVI->nPixelsPerMMM));
            }
        }
        RestorePen(pNVI);
    }
    if (count != 0)
    {
        const WAYPOINT* pLast = StoredWaypoint(pRoute->anWaypoint[count - 1]);
        if (T_NAV_u16GetMOBWaypoint() == NAV_NONE && IsTrue("CCNC"))
        {
            if (pLast)
            {
                SetPen(pNVI, 20, 1);
                (void)gr_SetDrawingTool(&pNVI->GrContext, BRUSH);
                POINT a = Offset(pNVI->ptBoatMM, ctr), b = Offset(pLast->pt, ctr);
                if (ClipSegment(pNVI, &a, &b, E))
                    Segment(pNVI, Project(pNVI, a, E, pNVI->nPixelsPerMMM),
                            Project(pNVI, b, E, pNVI->nPixelsPerMMM));
                RestorePen(pNVI);
            }
        }
        else
        {
            if (pOut->pCurrentRoute) T_NAV_vRenderPerspectiveSkipedLeg(pOut->pCurrentRoute, pNVI);
            const S32 used = std::clamp<S32>(pOut->nRoutePointUsed, 0, NAV_MAX_ROUTE_LEGS);
            for (S32 i = 0; i < used; ++i)
                ptRoutePoint[i] = Offset(pOut->ptRoutePoint[i], ctr);
            const S32 target = std::clamp<S32>(pOut->nRoutePointTarget, 0, std::max(used - 1, 0));
            (void)gr_SetColor(&pNVI->GrContext, 7);
            T_NAV_vRenderPerspectivePolyLineMM(ptRoutePoint, target, pNVI);
            (void)gr_SetColor(&pNVI->GrContext, Palette() == 1 ? 0 : 24);
            if (target >= 1) T_NAV_vRenderPerspectivePolyLineMM(&ptRoutePoint[target - 1], 2, pNVI);
            (void)gr_SetColor(&pNVI->GrContext, RawColour(238));
            T_NAV_vRenderPerspectivePolyLineMM(&ptRoutePoint[target], used - target, pNVI);
            RestorePen(pNVI);
        }
    }
    {
        S32 index = -1;
        TRACK_HEADER* pHeader = nullptr;
        const S32 limit = pNVI->bOrvaneRender ? pNVI->nHorizonMM : 4 * E;
        while (T_NAV_bScanVisibleTracks(&ctr, limit, &index, &pHeader))
        {
            TRACK* pTrack = T_NAV_NVRAM_pLoadTrack(index);
            T_NAV_vRenderPerspectiveTrack(pTrack, pNVI, FALSE, T_NAV_nGetTrackStyle((U32)index),
                                          T_NAV_nGetTrackColor((U32)index));
            T_NAV_NVRAM_vReleaseTrack();
        }
        U32 style = 0, colour = 0;
        (void)FetchU32("SNCP", &style);
        (void)FetchU32("SNCC", &colour);
        T_NAV_vRenderPerspectiveTrack(T_NAV_pGetCurrentTrackPtr(), pNVI, TRUE, style, colour);
    }
    {
        S32 index = -1;
        WAYPOINT* pW = nullptr;
        const bool dark = Palette() == 1;
        while (T_NAV_bScanWaypoints(&index, &pW, FALSE))
        {
            const U8 kind = U_NAV_TWR_u8Kind(pW->u8StatusByte);
            if (kind != NAV_SLOT_TEMPORARY && (U_NAV_TWR_bHidden(pW->u8StatusByte) ||
                                               !T_NAV_GROUP_bCheckWaypointIsInVisibleGroup((U32)index)))
                continue;
            if (kind < NAV_SLOT_WAYPOINT || kind > NAV_SLOT_MOB) continue;
            const POINT o = Offset(pW->pt, ctr);
            if (!PointInView(pNVI, o, E)) continue;
            const bool first = count > 1 && pRoute->anWaypoint[0] == index;
            const bool last = !first && count > 1 && pRoute->anWaypoint[count - 1] == index;
            const ICON* pPin = dark ? (first  ? &Wpt_pin_start_icon
                                       : last ? &Wpt_pin_end_icon
                                              : &Wpt_pin_blk_icon)
                                    : (first  ? &Wpt_pin_end_wht_icon
                                       : last ? &Wpt_pin_start_wht_icon
                                              : &Wpt_pin_icon);
            const POINT q = Project(pNVI, o, E, pNVI->nPixelsPerMMM);
            const POINT corner = {q.x - (pPin->nWidth - 1) / 2, q.y};
            G_ICON_vPut(bmp, pPin, &corner);
            char shown[20];
            ShownName(pW->sName, shown);
            const S32 w = (S32)T_NAV_EDIT_u32GetWidthWaypointName(Font14(), shown);
            POINT at = {q.x + 1 - w / 2, q.y + pPin->nHeight + 1};
            T_NAV_EDIT_vRenderWyptRteTrkName(bmp, Entry(dark ? 32 : 35), &at, Font14(), (const BYTE*)shown);
        }
    }
    if (IsTrue("SAIS"))
    {
        (void)L_MUTEX_LockWait(RES_AIS_DATA);
        ais_DeviceInfo* p = nullptr;
        for (S32 n = 0; T_NMEA_bScanAisPoints(n, &p); ++n)
        {
            POINT mm;
            if (!AisPosition(p, &mm)) continue;
            const POINT o = Offset(mm, ctr);
            if (!PointInView(pNVI, o, E)) continue;
            const ICON* pIcon = s_apAisBirdsEye[ShipFamily(p->aisInfo.ShipType)][AisVariant(p)];
            const POINT q = Project(pNVI, o, E, pNVI->nPixelsPerMMM);
            const POINT corner = {q.x - (pIcon->nWidth - 1) / 2, q.y};
            G_ICON_vPut(bmp, pIcon, &corner);
            AisLabel(p, sMMSI, sizeof sMMSI);
            const S32 w = (S32)TextWidth(Font14(), sMMSI);
            PutText(bmp, Entry(101), POINT{q.x + 1 - w / 2, q.y + pIcon->nHeight + 1}, Font14(), sMMSI);
        }
        (void)L_MUTEX_Unlock(RES_AIS_DATA);
    }
    (void)L_MUTEX_Unlock(RES_NAV_DATA);
    // The boat, squashed into the perspective.
    S32 k = 0;
    const LAYER_ID view = U_VIEW_eCurrentView();
    F32 fView = 0;
    if ((view == BIRDS_EYE_VIEW_PRIORITY || view == BIG_DIGITS_BIRDS_EYE_VIEW_PRIORITY ||
         ((view == CHART_PLUS_BIRDS_EYE_VIEW_PRIORITY ||
           view == CHART_PLUS_BIRDS_EYE_INSTRUMENT_VIEW_PRIORITY) &&
          U_VIEW_eCurrentSplit() == SPLIT_LEFT_WINDOW)) &&
        FetchFloat("ICHD", &fView) && fView != 0)
    {
        k = (S32)(0.1 * std::fmod(Angle360((double)pNVI->fBoatHeading - fView) + 365.0, 360.0));
        if (k < 0 || k > 35) k = 0;
    }
    const ICON* pBoat = s_apBirdsEyeBoat[k];
    const S32 w = pBoat->nWidth, h = pBoat->nHeight;
    std::vector<U8> buffer((size_t)w * h * 4, 0);
    POINT q = Project(pNVI, Offset(pNVI->ptBoatMM, ctr), E, pNVI->nPixelsPerMMM);
    q.x -= w / 2;
    q.y -= (S32)((h / 2) * 0.7071067657322372);
    // The edge of this pane's compass in this frame hides the boat above the horizon.
    if ((U32)q.y > CompassTicks(pNVI, false)) return;
    const float f = q.y <= 240 ? 0.70710677f : 0.42261824f;
    const U8* src = (const U8*)pBoat->pBitmap;
    for (S32 Y = 0; Y < h; ++Y)
    {
        const S32 row = (S32)((float)Y * f);
        std::memcpy(&buffer[(size_t)row * w * 4], &src[(size_t)Y * w * 4], (size_t)w * 4);
    }
    const IMAGE32 image = {buffer.data(), nullptr, w, h, 0};
    G_IMAGE32_vPut(bmp, &image, &q);
}

namespace
{
U32 CompassTicks(NAV_VIEW_INFO* pNVI, bool bDraw)
{
    BITMAP* bmp = pNVI->pBitmap;
    U32 units = 0;
    F32 fVar = 0;
    S32 m = 0;
    if (FetchU32("SUHD", &units) && units == U_DEG_MAGNETIC && FetchFloat("IMGV", &fVar))
        m = (S32)lrintf(std::isfinite(fVar) ? std::fmod(fVar, 360.0f) : 0.0f);
    const S32 b0 = (((S32)lrintf((float)Angle360(pNVI->fHeading)) - m) / 5 * 5 + 320) % 360;
    const S32 scale = std::clamp<S32>(pNVI->nChartScale, 8, 25);
    U32 edge = 480;
    const S32 E = pNVI->nEyeOffsetMM;
    for (S32 i = 0; i < 17; ++i)
    {
        const S32 b = ((b0 + 5 * i) % 360 + 360) % 360;
        S64 x = 4LL * U_NAV_nIntSin(b + m), y = 4LL * U_NAV_nIntCos(b + m);
        if (scale <= 21)
            x >>= 22 - scale, y >>= 22 - scale;
        else
            x <<= scale - 22, y <<= scale - 22;
        const POINT p = {(S32)x, (S32)y};
        const VIEW_TESTS t = Tests(pNVI, p, E);
        if (!t.right || !t.left) continue;
        POINT q = Project(pNVI, p, E, pNVI->nPixelsPerMMM);
        edge = std::min(edge, (U32)q.y);
        if (!bDraw) continue;
        q.y -= pNVI->bOrvaneRender ? 90 : (T_INFO_u32XOrigin() == 0 ? 79 : 0);
        const POINT corner = {q.x - 1, q.y};
        if (b % 15 != 0)
        {
            G_ICON_vPut(bmp, &PostSm_icon, &corner);
            continue;
        }
        G_ICON_vPut(bmp, &PostLrg_icon, &corner);
        char label[32];
        if (b % 90 == 0)
        {
            const char* const* t4[4] = {Direction_N, Direction_E, Direction_S, Direction_W};
            U_WSTRING_vw_strncpy(label, LanguageText(t4[b / 90]), sizeof label, FALSE);
        }
        else
        {
            char s[8];
            std::snprintf(s, sizeof s, "%03d", b);
            U_WSTRING_vAscii2Unicode(label, s, sizeof label, FALSE);
        }
        const U32 w = TextWidth(Font14(), label) / 2;
        PutText(bmp, Entry(35), POINT{q.x + 4 - (S32)w, q.y + 4 + PostLrg_icon.nHeight}, Font14(), label);
    }
    return edge;
}
} // namespace

void T_NAV_vDrawHighwayCompass(NAV_VIEW_INFO* pNVI)
{
    s_u32BirdeyeEdge = std::min(s_u32BirdeyeEdge, CompassTicks(pNVI, true));
}

// Perspective-view outline on the chart.
namespace
{
NAV_VIEW_INFO NVI_3D;
tsDisplay Display_3D;

POINT Polar(S64 H, S32 a)
{
    return POINT{(S32)((H * U_NAV_nIntSin(a) + 0x8000) >> 16), (S32)((H * U_NAV_nIntCos(a) + 0x8000) >> 16)};
}

void PerspectiveOutline(NAV_VIEW_INFO* pNVI)
{
    NVI_3D.bOldEyes = FALSE;
    S32 rightEdge = 0;
    (void)FetchS32("IBCR", &rightEdge);
    const bool b3D = IsTrue("IBP3");
    NVI_3D.bOrvaneRender = b3D ? TRUE : FALSE;
    POINT centreMM;
    double heading;
    S32 E = 0, ppm = 0;
    S64 H = 0;
    GP_ROTCONTEXT flat;
    (void)gr_ResetRotationContext(&flat);
    if (b3D)
    {
        if (!T_CHART_3D_bGetCopyOfActiveNVIAndDisplay(&NVI_3D, &Display_3D)) return;
        centreMM = NVI_3D.ptCenterMM;
        heading = NVI_3D.fHeading;
        H = NVI_3D.nHorizonMM;
    }
    else
    {
        S32 cx = 0, cy = 0;
        (void)FetchS32("IBCX", &cx);
        (void)FetchS32("IBCY", &cy);
        (void)FetchS32("IBEO", &E);
        (void)FetchS32("IBPM", &ppm);
        NVI_3D.CenterOffset = {cx, cy};
        H = 4LL * E;
        const LAYER_ID view = U_VIEW_eCurrentView();
        S32 lat = 0, lon = 0;
        F32 fHdg = 0;
        if ((view == CHART_PLUS_BIRDS_EYE_VIEW_PRIORITY ||
             view == CHART_PLUS_BIRDS_EYE_INSTRUMENT_VIEW_PRIORITY) &&
            U_VIEW_eCurrentSplit() == SPLIT_LEFT_WINDOW && IsTrue("ICAC") && FetchS32("ICLN", &lon) &&
            FetchS32("ICLT", &lat))
        {
            (void)FetchFloat("ICHD", &fHdg);
            centreMM = {lon, lat};
            heading = fHdg;
        }
        else
        {
            centreMM = pNVI->ptBoatMM;
            heading = pNVI->fBoatHeading;
        }
    }
    const POINT centre = Offset(centreMM, pNVI->ptCenterMM);
    GP_ROTCONTEXT turn;
    (void)gr_ResetRotationContext(&turn);
    (void)gr_SetRotationAngle(&turn, -heading);
    auto project = [&](POINT p)
    {
        if (b3D)
        {
            POINT before = p;
            U_NAV_vRotatePoint(&turn, &before, &p);
            T_CHART_3D_vProjectPoint(&p, 0, &NVI_3D.ptOffsetCenterMM, &NVI_3D.ptDataOrigin, &Display_3D);
        }
        else
            U_NAV_vConvertMMToHighwayViewPixel(&p, 0, &flat, &NVI_3D.CenterOffset, ppm, E);
        return p;
    };
    if (b3D) E = NVI_3D.nEyeOffsetMM;
    // The ground point under the pane's bottom-right corner.
    S32 x = E / 2, y = -E / 2, s = E / 2;
    for (;;)
    {
        const POINT q = project(POINT{x, y});
        if ((q.x == rightEdge && q.y == 0) || s == 0) break;
        s /= 2;
        if (q.y != 0) y += q.y < 0 ? s : -s;
        if (q.x < rightEdge)
            x += s;
        else if (q.x > rightEdge)
            x -= s;
        if (s == 0) break;
    }
    // The bearing at which the horizon meets the right edge.
    S32 a = 32, step = 32;
    for (;;)
    {
        const POINT q = project(Polar(H, a));
        if (q.x == rightEdge) break;
        step /= 2;
        if (step == 0) break;
        a += q.x < rightEdge ? step : -step;
    }
    const S32 k = a / 8;
    std::vector<POINT> pts;
    pts.reserve((size_t)(2 * k + 6));
    pts.push_back({-x, y});
    pts.push_back({x, y});
    pts.push_back(Polar(H, a));
    for (S32 i = k; i >= 0; --i)
        pts.push_back(Polar(H, 8 * i));
    for (S32 i = 1; i <= k; ++i)
    {
        const POINT p = Polar(H, 8 * i);
        pts.push_back({-p.x, p.y});
    }
    const POINT pa = Polar(H, a);
    pts.push_back({-pa.x, pa.y});
    pts.push_back({-x, y});
    for (POINT& p : pts)
    {
        POINT before = p;
        U_NAV_vRotatePoint(&turn, &before, &p);
        p.x += centre.x;
        p.y += centre.y;
    }
    SetPen(pNVI, 32, 2);
    T_NAV_vRenderPolyLineMM(pts.data(), (S32)pts.size(), pNVI);
    RestorePen(pNVI);
}
} // namespace
