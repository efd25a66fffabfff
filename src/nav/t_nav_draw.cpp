// Navigation drawing on the chart panes: the boat, the waypoints, the routes and the tracks.
#include "nav/t_nav_priv.h"
#include "chart/t_chart.h"
#include "chart/u_chart_generic.h"
#include "graphics/g_box.h"
#include "graphics/g_circle.h"
#include "graphics/g_icons.h"
#include "graphics/g_line.h"
#include "graphics/texts.h"
#include "lsvc/gen/lsvc.h"
#include "lsvc/l_mutex.h"
#include "nav/t_nav_nvram.h"
#include "nav/t_nav_twr.h"
#include "navedit/t_nav_edit.h"
#include "position/nv.h"
#include "system/model.h"
#include "system/u_convert.h"
#include "wptmgr/t_nav_group_data.h"
#include "zuriderev/gp_types.h"
#include <algorithm>
#include <cstring>
#include <vector>

using namespace nav_draw;
// ---- navigation drawing ----

namespace
{

// Limit of the saved-route and track tests: the larger bitmap side in Mercator metres.
S32 BitmapLimit(const NAV_VIEW_INFO* pNVI)
{
    // nPixelsPerMMM is fixed point with 20 fraction bits, so pixels shifted left by 20 and divided
    // by it give Mercator metres: 800 pixels at 524288 (half a pixel per metre) give 1600. The
    // 64-bit side keeps the shift from overflowing. A scale of zero or less gives the largest
    // limit, which in practice turns the culling off instead of dividing by zero.
    const S64 side = std::max(pNVI->pBitmap->pixels_wide, pNVI->pBitmap->pixels_high);
    return pNVI->nPixelsPerMMM > 0 ? (S32)std::min<S64>((side << 20) / pNVI->nPixelsPerMMM, 0x7FFFFFFF)
                                   : 0x7FFFFFFF;
}
const FONT_DEF* Font17()
{
    return U_WSTRING_bIsUnicodeLanguage() ? arialuni_size17_font_def_ptr
                                          : myriad_pro_bold_size17_font_def_ptr;
}
// Scale-bar tables.
#define ROW(a, b, c, u, m)                                                                                   \
    SCALE_BAR_LENGTHS                                                                                        \
    {                                                                                                        \
        a, b, c, u, m                                                                                        \
    }
// The four tables include the same scale_bars.def, and each one redefines X to pick its own five
// columns. Row i therefore means the same chart scale in every table, and one row index serves
// them all. X has to be undefined after each include before the next definition.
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
// Degrees run clockwise from the positive y axis, and y grows up the screen: 0 moves straight up,
// and 90 with length 10 adds 10 to x and nothing to y.
POINT PixelAlong(const POINT& from, double degrees, double length)
{
    const double r = degrees * M_PI / 180.0;
    return POINT{(S32)std::lround(from.x + length * std::sin(r)),
                 (S32)std::lround(from.y + length * std::cos(r))};
}

// The off-screen test of the ticked course line: the heading points into the screen's
// Mercator extent around the view centre.
bool HeadingReachesScreen(const NAV_VIEW_INFO* pNVI, double h)
{
    // Half of an 800 by 480 screen, turned into Mercator metres. The divisor is held at 1 or more
    // so that a zero scale can't divide by zero.
    const S64 hx = ((S64)400 << 20) / std::max(pNVI->nPixelsPerMMM, 1);
    const S64 hy = ((S64)240 << 20) / std::max(pNVI->nPixelsPerMMM, 1);
    const POINT& c = pNVI->ptCenterMM;
    const POINT corners[4] = {{(S32)(c.x - hx), (S32)(c.y - hy)},
                              {(S32)(c.x + hx), (S32)(c.y - hy)},
                              {(S32)(c.x + hx), (S32)(c.y + hy)},
                              {(S32)(c.x - hx), (S32)(c.y + hy)}};
    // The bearings to the four corners span the screen as seen from the boat.
    double a[4];
    // A result with none of its top four bits set counts as a failed bearing, and the whole test
    // then answers false.
    for (int i = 0; i < 4; ++i)
        if (!(nv_RouteAngle(&pNVI->ptBoatMM, &corners[i], &a[i]) & 0xF0000000u)) return false;
    // Smallest arc holding all four bearings: the largest gap between them lies outside.
    std::sort(a, a + 4);
    // The search starts with the gap that wraps through north, from the largest bearing round to
    // the smallest. For bearings 10, 20, 340 and 350 that gap is 20, but the one from 20 to 340 is
    // 320 and wins, so the screen spans 40 degrees starting at 340.
    double gapStart = a[3], gap = a[0] + 360.0 - a[3];
    for (int i = 0; i < 3; ++i)
        if (a[i + 1] - a[i] > gap) gap = a[i + 1] - a[i], gapStart = a[i];
    const double from = std::fmod(gapStart + gap, 360.0), span = 360.0 - gap;
    // Adding 720 keeps the argument of fmod positive, so the result is the clockwise distance from
    // the start of the arc. With an arc of 40 degrees from 340, heading 5 gives 25 and passes,
    // while heading 90 gives 110 and fails.
    return std::fmod(h - from + 720.0, 360.0) <= span;
}

// On the black (night) background the black symbol would vanish: its black pixels take the
// line colour and its white ones black, so the boat stands out as it does by day.
struct NightBoat
{
    // The icon's pBitmap points into these bytes, so the NightBoat has to stay alive and unchanged
    // until the icon has been drawn. That is why the callers declare it beside the draw call.
    std::vector<U8> records;
    ICON icon;
};
const ICON* BoatForPalette(const ICON* pIcon, COLOR lineColour, NightBoat& night)
{
    // The recolouring below reads four bytes per pixel, so any other icon format is handed back as
    // it is, as are all icons outside palette 3. The result may thus be either the caller's icon
    // or the one inside night.
    if (Palette() != 3 || pIcon->eCompression != ICON_PNG_IMAGE32) return pIcon;
    const size_t n = (size_t)pIcon->nWidth * (size_t)pIcon->nHeight * 4;
    const U8* src = static_cast<const U8*>(pIcon->pBitmap);
    night.records.assign(src, src + n);
    const COLOR dark = Entry(32);
    for (size_t i = 0; i < n; i += 4)
    {
        U8* r = &night.records[i];
        // Fully transparent pixels keep their bytes, and the alpha of recoloured pixels is left
        // alone as well, so the outline of the symbol doesn't change.
        if (r[3] == 0) continue;
        // A pixel counts as black or white when all three channels lie near the same end. Anything
        // between, such as a coloured part or a grey edge, keeps its colour.
        const bool black = r[0] < 64 && r[1] < 64 && r[2] < 64;
        const bool white = r[0] > 192 && r[1] > 192 && r[2] > 192;
        if (!black && !white) continue;
        const COLOR c = black ? lineColour : dark;
        // The palette colour is packed as 5-6-5 bits, and each part is shifted to the top of its
        // byte: 0xFFFF becomes 248, 252, 248. The low bits stay zero.
        r[0] = (U8)(((c >> 11) & 31) << 3), r[1] = (U8)(((c >> 5) & 63) << 2), r[2] = (U8)((c & 31) << 3);
    }
    // Size and format come from the source icon and just the bitmap pointer is replaced, so the
    // shared source icon isn't modified.
    night.icon = *pIcon;
    night.icon.pBitmap = night.records.data();
    return &night.icon;
}

// Two angles are in play. h has already been reduced by the chart rotation and serves for pixel
// steps from the boat, while the local heading is the unreduced one, needed for geographic
// positions and for the bearing test. Swapping them would misplace the ticks on a rotated chart.
void RenderCogSog(NAV_VIEW_INFO* pNVI, const POINT& B, double h, double fSog, COLOR lineColour)
{
    BITMAP* bmp = pNVI->pBitmap;
    // The clamp keeps scale - 8 within 0 to 17, the bounds of s_adCogSogTick.
    const S32 scale = std::clamp(pNVI->nChartScale, 8, 25);
    const double J = s_adCogSogTick[scale - 8];
    const double heading = Angle360(pNVI->fBoatHeading);
    // With the boat off the 800 by 480 screen the line can still cross it, so the drawing is given
    // up only if the heading also misses the screen.
    if ((B.x < 0 || B.x >= 800 || B.y < 0 || B.y >= 480) && !HeadingReachesScreen(pNVI, heading)) return;
    U32 units = 0;
    // Ticks shorter than half a statute mile, scales 8 to 14, are labelled in feet or metres. From
    // scale 15 on the larger unit is used.
    const bool small = J < 0.5;
    double factor = 1;
    // A unit without a case below keeps this text and a factor of 1, so its numbers stay in
    // statute miles.
    const char* sUnit = "Unknown";
    if (!FetchU32("SUDS", &units)) units = U_STAT_MILES;
    switch (units)
    {
    case U_STAT_MILES:
        // factor turns statute miles into the shown unit. At scale 8 the first tick is 15 / 5280
        // miles, and times 5280 it is labelled 15.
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
    // Half a tick is 18 pixels, set at right angles to the course. For heading 0 without rotation
    // t is -90, so st is -18 and ct is 0: subtracting the pair leads to the right of the line,
    // adding it leads to the left.
    const double st = 18 * std::sin(t * M_PI / 180.0), ct = 18 * std::cos(t * M_PI / 180.0);
    const POINT bow = PixelAlong(B, h, G_ICON_u32GetHeight(&boat_icon_stationary));
    const FONT_DEF* pFont = Font14();
    S32 nUp = 0;
    (void)FetchS32("SCOR", &nUp);
    // On a course down the screen the sign of st turns round and the two labels would run across
    // the line. Swapping their sides keeps the time on the right and the distance on the left.
    const bool swap = nUp == 0 && h > 90 && h < 270;
    for (int i = 0; i < 5; ++i)
    {
        // R is the distance of this tick in statute miles. Step 0 stands at the bow and carries
        // the column headings, minutes and the distance unit, instead of numbers.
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
            // Each tick is placed by its geographic position and then projected, so its spacing
            // follows the chart and not a fixed pixel step.
            T = ToPixel(pNVI, Offset(ptMM, pNVI->ptCenterMM));
            if (fSog > 0)
            {
                // Miles become metres, then seconds by dividing by the speed in metres per second,
                // then minutes: 1 mile at 5 m/s is 1609.344 / 5 / 60, shown as 5.4.
                const double minutes = R * 5280 * 0.3048 / fSog / 60;
                if (minutes >= 1400)
                    std::snprintf(sTime, sizeof sTime, ">1 Day");
                else
                    std::snprintf(sTime, sizeof sTime, "%.1f", minutes);
            }
            else
                std::snprintf(sTime, sizeof sTime, "%.1f", 0.0);
            const double d = R * factor;
            // Distances below 10 get one decimal and larger ones none: half a mile in kilometres
            // reads 0.8, while 30 feet reads 30.
            std::snprintf(sDist, sizeof sDist, d < 10 ? "%.1f" : "%.0f", d);
            // The line itself is drawn once, at the first tick, because the pixel distance from
            // boat to that tick gives the scale: four times that distance reaches about as far as
            // the last tick. Drawing it here also puts the ticks on top of it.
            if (i == 1)
            {
                // The cap of 4000 pixels and the clip to -800 to 1600 keep the line's coordinates
                // small when the first tick projects far off the screen.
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
            // A second line, with its ends moved one pixel down and up, thickens the tick.
            POINT a2 = {a.x, a.y - 1}, b2 = {b.x, b.y + 1};
            G_LINE_vDraw(bmp, Entry(39), &a2, &b2);
        }
        char wTime[64], wDist[64];
        Widen(sTime, wTime, sizeof wTime);
        Widen(sDist, wDist, sizeof wDist);
        // The distance label is right-aligned against the tick, so its width has to be known
        // before its start can be placed.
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
        // The clip test looks at the starting point alone: a label that starts outside is dropped
        // whole, even if part of it would reach the pane.
        if (InClip(bmp, pTime)) PutText(bmp, lineColour, pTime, pFont, wTime);
        if (InClip(bmp, pDist)) PutText(bmp, lineColour, pDist, pFont, wDist);
    }
}
} // namespace

const SCALE_BAR_LENGTHS* T_NAV_pGetScaleBarLengths(S32 nChartScale)
{
    // Scales outside 8 to 25 use the nearest end row, so the function returns a valid pointer for
    // any scale. It points into a constant table, and the caller must not free it. Units without a
    // case of their own take the statute-mile table.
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
    // Offsets are measured from the view centre, so {0, 0} below is the centre, where the cursor
    // stands. With the boat outside the limit nothing of the boat is drawn, just the line from
    // cursor towards it, cut at the edge.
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
    // The line to the cursor comes before the boat symbol, so the symbol covers its end.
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
    // The flag is kept in the shared state and is refreshed here on each draw that finds the boat
    // within the pane. A missing setting turns the heading line off.
    s_state.s_bHeadingLine = FetchU32("SNHL", &heading) ? (BOOLEAN)heading : FALSE;
    (void)FetchBool("IPCD", &bCompass);
    const bool compass = gpsType == 5 || bCompass == TRUE;
    const bool noFix = T_CHART_bGPSNoFix();
    // Below 0.25 the course isn't used for turning the symbol, so without a compass an upright
    // symbol is drawn and neither projection nor heading line follows. With a compass the boat is
    // still drawn turned, by the compass value.
    if (fSog < 0.25f && !compass)
    {
        NightBoat night;
        const ICON* pIcon =
            BoatForPalette(noFix ? &boat_icon_no_gps : &boat_icon_stationary, Entry(lineColour), night);
        const POINT at = {B.x - pIcon->nWidth / 2 - 1, B.y - pIcon->nHeight / 2};
        G_ICON_vPut(bmp, pIcon, &at);
        return;
    }
    // h is the course and c the compass heading, which stays 0 if IHDC can't be read. Both must be
    // reduced by the chart rotation before they are used as screen angles.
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
        // A missing or unknown SCCP value matches no branch, and no course projection is drawn.
        if (projection == 1)
        {
            // Adding 5 degrees (365 modulo 360) before the division rounds to the nearest ten: 47
            // becomes 52 and k is 5, so the line runs at 50. 358 becomes 3 and k is 0, which is
            // north again and not 360.
            const S32 k = (S32)(std::fmod(h + 365.0, 360.0) / 10.0);
            const POINT end = PixelAlong(B, k * 10.0, 175);
            // Two lines, one starting a pixel to the left and one ending a pixel to the right,
            // together make a thicker one.
            POINT a = {B.x - 1, B.y}, e = end, b = B, e2 = {end.x + 1, end.y};
            G_LINE_vDraw(bmp, Entry(39), &a, &e);
            G_LINE_vDraw(bmp, Entry(39), &b, &e2);
            G_CIRCLE_vDrawFilled(bmp, Entry(39), &e, 5);
            G_CIRCLE_vDrawFilled(bmp, Entry(39), &e, 5);
        }
        else if (projection == 2)
        {
            const S32 w = bmp->s32ClipLeft == 0 ? pNVI->nWindowWidth - 160 : pNVI->nWindowWidth;
            // The length is two and a half times the smaller of the usable width and nine tenths
            // of the height. For a window of 800 by 480 with its clip at the left edge that is
            // min(640, 432) * 10 / 4 = 1080 pixels.
            const S32 len = std::min(w, pNVI->nWindowHeight * 9 / 10) * 10 / 4;
            SetPen(pNVI, RawColour(39), 2);
            Segment(pNVI, B, PixelAlong(B, std::lround(h), len));
            RestorePen(pNVI);
        }
        else if (projection == 3)
            RenderCogSog(pNVI, B, h, fSog, Entry(lineColour));
    }
    static const ICON* const s_apBoat[3] = {&boat_icon_0, &boat_icon_0_medium, &boat_icon_0_small};
    // Without a fix one symbol serves all scales. Otherwise it shrinks as the scale index grows:
    // index 13 still takes the largest, 14 to 21 the medium one, and 22 upward the small one.
    const ICON* pIcon = noFix ? &boat_icon_no_gps
                              : s_apBoat[pNVI->nChartScale <= 13   ? 0
                                         : pNVI->nChartScale <= 21 ? 1
                                                                   : 2];
    NightBoat night;
    // The compass decides the turn of the symbol whenever there is one, so symbol and course line
    // can point in different directions. The symbol is drawn after the projection and covers its
    // start.
    PutTurned(bmp, BoatForPalette(pIcon, Entry(lineColour), night), B, TenDegreeTurn(compass ? c : h));
    if (s_state.s_bHeadingLine == 1 && compass)
    {
        const double cr = std::lround(c);
        // The line starts half the height of the stationary symbol ahead of the boat's position,
        // so that it doesn't run through the middle of the symbol.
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
    // The window width doesn't include the pane's own left edge, so that edge is added to place
    // the box near the pane's right side. The one view tested here counts from zero instead.
    const S32 left = view == CHART_ON_LEFT_PLUS_SI_DI_ON_RIGHT_VIEW_PRIORITY ? 0 : bmp->s32ClipLeft;
    POINT box = {pNVI->nWindowWidth + left - 10 - bw - aw / 2, bmp->s32ClipBottom + 25};
    if (InstrumentView(view)) box.y += 86;
    G_ICON_vPut(bmp, &NupBox, &box);
    const POINT arrow = {box.x + bw - 4, box.y + bh + 1 - ah / 2 + std::abs(bh - ah) / 2};
    const POINT centre = {aw / 2, ah / 2};
    // The arrow turns about its own middle by the chart's rotation angle, while its box stays
    // upright.
    G_ICON_vPutRotatedAngle(bmp, &NupArrow, &arrow, &centre, pNVI->RotContext.AngleRad);
}

// Waypoints.
namespace nav_draw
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
    // The buffer is cleared first, so ten zero bytes follow the copy and end the text in both
    // one-byte and two-byte characters. The copy takes 10 bytes whatever the name's length, so
    // sName must have at least that many readable.
    std::memset(sOut, 0, 20);
    std::memcpy(sOut, sName, 10);
}
} // namespace nav_draw

namespace
{

// A name drawn four times in the outline colour around the anchor, then in its colour.
void OutlinedName(BITMAP* bmp, POINT anchor, const FONT_DEF* pFont, const char* sName, COLOR text,
                  COLOR outline)
{
    // The four diagonal shifts surround the letters by one pixel. The text in its own colour has
    // to come last, or the outline would cover it.
    static const S32 s_aOff[4][2] = {{-1, -1}, {1, 1}, {-1, 1}, {1, -1}};
    for (const auto& o : s_aOff)
    {
        char copy[40];
        // 40 bytes are copied whatever the length of the name, so callers must pass a buffer of at
        // least that size and not a bare short string.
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
    // With no room beyond icon and ellipsis the output stays the empty string from the memset, and
    // no name appears.
    if (pixelRoom <= ew + iconWidth) return;
    // R is the room left for letters. With room 100, icon 20 and ellipsis 12 it is 68: seven
    // letters of 9 pixels take 63, the eighth would make 72, so seven letters and the dots remain.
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
            // Wide characters are stored high byte first, two bytes each, so n advances by 2 and
            // the 10 bytes hold five of them.
            const U16 code = (U16)(((U8)sShown[n] << 8) | (U8)sShown[n + 1]);
            if (code == 0) break;
            // On this model, outside Japanese, the first character is measured by its full code.
            // The others are measured by their low byte alone.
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
    // The dots directly follow the last letter kept. n is at most 10, so they fit whole, and the
    // zeros left by the memset end the string.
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
    // Slots of any other kind, free ones among them, aren't drawn, so callers may pass a slot
    // without checking its kind.
    if (kind < NAV_SLOT_WAYPOINT || kind > NAV_SLOT_MOB) return;
    const POINT off = Offset(pWaypoint->pt, pNVI->ptCenterMM);
    if (!StrictlyInside(off, ClipL(pNVI))) return;
    BITMAP* bmp = pNVI->pBitmap;
    const POINT P = ToPixel(pNVI, off);
    U32 declutter = 0;
    (void)FetchU32("SNWD", &declutter);
    // A value of -1 in s32DeclutterWaypoint means there is no room for a label. It takes effect
    // only while the declutter setting is on: the waypoint then shrinks to a small symbol without
    // a name.
    const bool hidden = declutter != 0 && s32DeclutterWaypoint == -1;
    // An icon number out of range falls back to icon 0 instead of reading past the table.
    const ICON* pIcon = g_NAV_Icons_Large[pWaypoint->u8Icon < NAV_ICON_COUNT ? pWaypoint->u8Icon : 0];
    if (hidden && pWaypoint->u8Icon != MOB_ICON) pIcon = &Waypoint_dctr_icon;
    const ROUTE* pRoute = T_NAV_pGetCurrentRoute();
    // The start of the current route is chosen last, so its symbol replaces both the waypoint's
    // own icon and the decluttered one.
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
    // The proximity table collects waypoints as they are drawn. This comes before the return for
    // hidden names, so decluttered waypoints count too. The count check protects the table from
    // overrunning, and this function adds entries without resetting the count.
    if (IsTrue("SNWP") && pNVI->nChartScale <= 16 && fWaterSpeed <= 15.0f &&
        s_state.s_u32WPPCount < NAV_MAX_WAYPOINT_SLOTS)
        s_state.s_ProxTable[s_state.s_u32WPPCount++] = (S16)nIndex;
    if (hidden) return;
    char shown[20], name[40] = {};
    ShownName(pWaypoint->sName, shown);
    const FONT_DEF* pFont = Font14();
    // The free distance in Mercator metres becomes pixels by the 20-bit fixed-point scale: 500
    // metres at 262144 (a quarter pixel per metre) give 125 pixels. The 64-bit product avoids
    // overflow before the shift.
    const S32 pixelRoom = (S32)(((S64)s32DeclutterWaypoint * pNVI->nPixelsPerMMM) >> 20);
    // The name is measured only where decluttering may shorten it.
    if (declutter == 0 || pixelRoom <= 0 ||
        pixelRoom >= (S32)T_NAV_EDIT_u32GetWidthWaypointName(pFont, shown) + pIcon->nWidth)
        std::memcpy(name, shown, sizeof shown);
    else
        ShortenName(shown, pixelRoom, pIcon->nWidth, name);
    // Text and outline swap their colours in palette 1, so the two stay different in either case.
    const bool dark = Palette() == 1;
    OutlinedName(bmp, POINT{P.x + pIcon->nWidth / 2 + 1, P.y - 9}, pFont, name, Entry(dark ? 32 : 35),
                 Entry(dark ? 35 : 32));
}

void T_NAV_vRenderCursorWaypoint(NAV_VIEW_INFO* pNVI, BOOLEAN bRadar)
{
    (void)bRadar;
    U32 slot = NAV_NONE;
    // NAV_NONE means that no waypoint is under the cursor. The slot is still checked below, since
    // the stored number may point to an entry that isn't a drawable waypoint.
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
    // The box is fitted to the name, so the width has to be measured in the same font that draws
    // it. The name isn't shortened here, whatever the declutter setting.
    const S32 nameWidth = (S32)T_NAV_EDIT_u32GetWidthWaypointName(pFont, shown);
    const POINT box = {P.x + pIcon->nWidth / 2 - 2, P.y - 12};
    G_BOX_vDrawFilled(bmp, Entry(238), &box, (U32)(nameWidth + 9), 23);
    POINT at = {P.x + pIcon->nWidth / 2 + 2, P.y - 11};
    T_NAV_EDIT_vRenderWyptRteTrkName(bmp, Entry(35), &at, pFont, (const BYTE*)shown);
}

void T_NAV_vDrawCastingRings(NAV_VIEW_INFO* pNVI, POINT* pt)
{
    F32 fRadius = 0;
    // Rings appear up to scale index 12, and without a stored radius there are none.
    if (pNVI->nChartScale > 12 || !FetchFloat("SNCR", &fRadius)) return;
    // The scaling depends on the view centre's y because Mercator stretches distances with
    // latitude. It is fixed point with 10 fraction bits.
    const double scaling = U_NAV_u16ScalingMMPerKm(pNVI->ptCenterMM.y) / 1024.0;
    // D is a diameter, hence the factor 2. A radius of 50 metres with a scaling of 1.5 and one
    // pixel per Mercator metre gives 150 pixels.
    const U32 D = (U32)std::lround(2.0 * (double)Metres(fRadius) * scaling * pNVI->nPixelsPerMMM / 1048576.0);
    // A ring wider than the screen's diagonal around an icon on it is not seen (a damaged
    // setting could ask for millions of pixels).
    if (D == 0 || D > 2000) return;
    // Four circles with diameters from D to D + 3 form one thicker ring.
    for (U32 i = 0; i < 4; ++i)
        G_CIRCLE_vDraw(pNVI->pBitmap, Entry(37), pt, D + i);
}

void T_NAV_vFormatProximityDistance(float WP_Dist, UNIT_TYPE eUnits, char* sText, U32 u32Size)
{
    const double m = WP_Dist;
    switch (eUnits)
    {
    case U_STAT_MILES:
        // The switch to miles is decided in feet: 300 metres are about 984 and stay in feet, while
        // 305 metres pass 1000 and are shown in statute miles. The width in the format pads short
        // values with spaces to three places.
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
        // This unit has no small companion, so short distances stay in nautical miles with two
        // decimals.
        std::snprintf(sText, u32Size, "%.2fnm", dConvertFromInternal(m, D_DISTANCE, U_NAUT_MILES));
        break;
    default:
        std::snprintf(sText, u32Size, "%.2fkm", dConvertFromInternal(m, D_DISTANCE, U_KM));
        break;
    }
}

void T_NAV_vDrawProximityFlag(POINT* pt, float WP_Dist)
{
    // The flag is drawn on the view stored in the shared state, and without one the call does
    // nothing.
    if (!s_state.s_pFlagView) return;
    BITMAP* bmp = s_state.s_pFlagView->pBitmap;
    U32 units = U_STAT_MILES;
    (void)FetchU32("SUDS", &units);
    char text[32], wide[64];
    T_NAV_vFormatProximityDistance(WP_Dist, (UNIT_TYPE)units, text, sizeof text);
    Widen(text, wide, sizeof wide);
    const FONT_DEF* pFont = Font14();
    // The flag is put together from a pole part, a row of middle tiles and an end cap. The tile
    // width is held at 1 or more because it is used as a divisor below.
    const S32 iw = PBox_R.nWidth, h = PBox_R.nHeight, mw = std::max<S32>(PBox_Middle.nWidth, 1);
    const S32 ew = PBox_End_R.nWidth, eh = PBox_End_R.nHeight;
    const S32 sw = (S32)TextWidth(pFont, wide);
    const S32 o = sw - 15;
    // The pole and cap parts already take up 15 pixels of the text, and the tiles cover the rest,
    // rounded up: a text of 50 pixels leaves 35, which needs 4 tiles of 10. Short texts need no
    // tile.
    const S32 n = o > 0 ? (o + mw - 1) / mw : 0;
    const S32 W = iw + ew + o;
    const S32 B = bmp->s32ClipBottom, Lc = bmp->s32ClipLeft, R = bmp->s32ClipRight;
    const S32 T = IsTrue("ICAC") ? 421 : bmp->s32ClipTop;
    // The flag normally stands above and to the right of the point. These two tests find out
    // whether it would leave the pane at the top or the right, and the four branches below mirror
    // it downwards, to the left, or both.
    const bool tooHigh = pt->y + h > T, tooWide = pt->x + W > R;
    const COLOR colour = Entry(Palette() == 2 ? 40 : 35);
    auto tiles = [&](S32 x, S32 y)
    {
        // Tiles are laid from left to right, and the x after the last one is returned, so a cap on
        // the right can join without a gap.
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
        // Each branch first checks that its own placing fits the pane and otherwise draws nothing,
        // so no half flag appears.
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
        // A half turn of the left-hand part gives a pole that hangs below the point with the flag
        // to its right. The turn is about the part's own origin, so the position given is the
        // corner after turning.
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
        // On the left side the flag grows away from the pole, so the cap's position is worked out
        // from the text width first, and the tiles then run from there back towards the pole.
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
    // The grid needs a slot in use and a stored angle, and without either nothing is drawn.
    if (!pW || U_NAV_TWR_u8Kind(pW->u8StatusByte) == NAV_SLOT_FREE || !FetchFloat("SNGA", &fAngle)) return;
    const SCALE_BAR_LENGTHS* row = T_NAV_pGetScaleBarLengths(pNVI->nChartScale);
    // One grid step is the ground length of the scale bar's row, so grid and scale bar agree, and
    // the row's three texts fit one, two and three steps.
    const S32 d = GroundToMM(pNVI, row->nMeters);
    GP_ROTCONTEXT rot;
    (void)gr_ResetRotationContext(&rot);
    (void)gr_SetRotationAngle(&rot, fAngle);
    const POINT c = Offset(pW->pt, pNVI->ptCenterMM);
    const S32 L = ClipL(pNVI);
    // Grid coordinates are turned about the waypoint first and moved to its offset afterwards. The
    // other order would swing the grid around the view centre. The parameters are 64 bits wide
    // because callers pass multiples of d.
    auto place = [&](S64 x, S64 y)
    {
        POINT before = {(S32)x, (S32)y}, after;
        U_NAV_vRotatePoint(&rot, &before, &after);
        return POINT{after.x + c.x, after.y + c.y};
    };
    const char* const labels[3] = {row->sNumber, row->sNumber2, row->sNumber3};
    // Seven lines each way run from -3 to 3 steps. Counting down draws the centre line, at k = 0,
    // before the labels that sit on it.
    for (S32 k = 3; k >= -3; --k)
    {
        SetPen(pNVI, 23, 2);
        ClippedSegment(pNVI, place(-3LL * d, (S64)k * d), place(3LL * d, (S64)k * d), L);
        ClippedSegment(pNVI, place((S64)k * d, -3LL * d), place((S64)k * d, 3LL * d), L);
        RestorePen(pNVI);
        if (k < 0)
        {
            const POINT p = place(0, (S64)k * d);
            // Negative k picks the labels along one half of the centre line: -1 takes the first
            // text and -3 the third.
            if (WithinBounds(p, L)) BoxedLabel(pNVI->pBitmap, ToPixel(pNVI, p), labels[-k - 1]);
        }
    }
}

// Routes and tracks.
namespace nav_draw
{
static bool BeyondSameSide(const POINT& a, const POINT& b, S32 L)
{
    // A segment with both ends past the same side can't cross the box. One that passes a corner
    // diagonally isn't caught here and is left to the clipper.
    return (a.x < -L && b.x < -L) || (a.x > L && b.x > L) || (a.y < -L && b.y < -L) || (a.y > L && b.y > L);
}
static void Line2(NAV_VIEW_INFO* pNVI, const POINT& a, const POINT& b)
{
    POINT pts[2] = {a, b};
    T_NAV_vRenderPolyLineMM(pts, 2, pNVI);
}
const WAYPOINT* StoredWaypoint(U32 slot)
{
    // A free slot gives null just like a missing one, so callers need a single test before they
    // use the position.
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
// The graphics tables keep the address of these bytes, so they must live as long as the program
// and can't be local arrays.
const UCHAR s_au8CurrentPoint[6] = {0x00, 0x00, 0x07, 0x00, 0x00, 0x00};
const UCHAR s_au8SavedPoint[6] = {0x77, 0x70, 0x7F, 0x70, 0x77, 0x70};
void RegisterDrawingResources(GR_CONTEXT* gc)
{
    // The stored address is compared with ours, so repeated calls cost little, and an entry that
    // has been replaced in the meantime is registered again.
    if (PatternInfo[49].ptr != &s_au8Patterns[0][0]) (void)gr_InitPattern(&s_au8Patterns[0][0], 49, 8, 8, 8);
    if (BitmapInfo[4].ptr != s_au8CurrentPoint) (void)gr_InitBitmap(gc, s_au8CurrentPoint, 4, 3, 3, 6, 1);
    if (BitmapInfo[5].ptr != s_au8SavedPoint) (void)gr_InitBitmap(gc, s_au8SavedPoint, 5, 3, 3, 6, 1);
    (void)gr_SetBitmapZoom(gc, 1, 1);
    (void)gr_SetBitmapDirection(gc, 0);
}
void DashedOn(NAV_VIEW_INFO* pNVI)
{
    // The pattern is put back to its start each time, so each dashed line begins with the same
    // dash. Both callers do this after SetPen and before drawing.
    GR_CONTEXT* gc = &pNVI->GrContext;
    (void)gr_SetPatternType(gc, 49);
    (void)gr_SetPatternIndex(gc, 0);
    (void)gr_ResetPattern(gc);
    (void)gr_SetPatternStatus(gc, TRUE);
}
// Saved routes and popup routes share this buffer, so the two functions must not run at the same
// time. Its size matches the limit that both put on the route count.
static POINT s_aSavedRoutePoints[NAV_MAX_ROUTE_LEGS];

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
        // A waypoint counts as skipped if its slot appears nowhere in the current route; its place
        // in the order doesn't matter.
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
    // If the very first waypoint was skipped there is no leg before it, so one is drawn from the
    // current route's start to it.
    if (n > 0 && nCur > 0 && skipped(0) && at(pCur->anWaypoint[0], &leg[0]) &&
        at(pFollowed->anWaypoint[0], &leg[1]))
        pfnPolyline(leg, 2, pNVI);
    for (U32 i = 1; i < n; ++i)
        if ((skipped(i) || skipped(i - 1)) && at(pFollowed->anWaypoint[i - 1], &leg[0]) &&
            at(pFollowed->anWaypoint[i], &leg[1]))
            pfnPolyline(leg, 2, pNVI);
    RestorePen(pNVI);
}
} // namespace nav_draw

void T_NAV_vRenderPolyLineMM(POINT* pptBuffer, S32 nPointCount, NAV_VIEW_INFO* pNVI)
{
    if (nPointCount <= 0) return;
    const S32 L = ClipL(pNVI);
    // While visible is true the pen stands on the previous point, so a leg that stays inside needs
    // just one LineTo. Any change to the loop has to keep that true.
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
        // The pen can carry on from N only if the clipper left that end unchanged and it lies
        // inside. After a cut the pen stands on the edge, and the next leg must start with its own
        // move.
        visible = b.x == N.x && b.y == N.y && StrictlyInside(N, L);
        if (any && WithinBounds(a, L) && WithinBounds(b, L))
            Segment(pNVI, ToPixel(pNVI, a), ToPixel(pNVI, b));
    }
}

void T_NAV_vRenderRoute(NAV_VIEW_INFO* pNVI, ROUTE* pRoute)
{
    // The stored count is capped, so a bad value can't index past the route's waypoint array.
    const U32 count = std::min<U32>(U_NAV_TWR_u32RouteCount(pRoute), NAV_MAX_ROUTE_LEGS);
    if (count == 0) return;
    const NAV_ROUTE_OUTLINE* pOut = T_NAV_pGetRouteOutline();
    const POINT& c = pNVI->ptCenterMM;
    const S32 L = ClipL(pNVI);
    S32 legColour = RawColour(Palette() == 1 ? 32 : 35);
    const WAYPOINT* pLast = StoredWaypoint(pRoute->anWaypoint[count - 1]);
    // With no man-overboard waypoint set and CCNC true, a single straight line from the boat to
    // the last waypoint replaces the route's legs. The colour set at its end affects just the
    // dashed cursor line further down.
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
        // The target is forced into the range of points in use: with 5 points a stored 9 becomes
        // 4. With no points it is 0, and the checks on used keep the array from being read.
        const S32 target = std::clamp<S32>(pOut->nRoutePointTarget, 0, std::max<S32>(used - 1, 0));
        if (used > 1 && target >= 1)
        {
            SetPen(pNVI, 7, 2);
            // This passes points 1 to target, so the legs already sailed are drawn, and the active
            // one with them. The stretch from point 0 to point 1 isn't part of it.
            T_NAV_vRenderPolyLineMM(&pts[1], target, pNVI);
            RestorePen(pNVI);
        }
        if (used > 1)
        {
            U32 nip = 0;
            (void)FetchU32("INIP", &nip);
            SetPen(pNVI, legColour, 2);
            // After a start in the middle of the route the active line runs from point 0 straight
            // to the point numbered by INIP. Otherwise it is the leg that ends at the target,
            // drawn after the sailed legs so that its colour shows on top.
            if (pOut->bStartedRouteInMiddle && (S32)nip < used)
                Line2(pNVI, pts[0], pts[nip]);
            else if (target >= 1)
                Line2(pNVI, pts[(size_t)target - 1], pts[(size_t)target]);
            RestorePen(pNVI);
            SetPen(pNVI, RawColour(238), 2);
            // The rest runs from the target to the end: with 5 points and target 2 that is 3
            // points, or two legs.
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
            // The view centre lies inside the box and is never cut, so just the waypoint's end
            // comes from the clipper.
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
        // Free slots are left out and their neighbours are joined directly. n can't exceed count,
        // so the buffer is large enough.
        if (!pW) continue;
        const POINT o = Offset(pW->pt, pNVI->ptCenterMM);
        s_aSavedRoutePoints[n++] = o;
        minX = std::min(minX, o.x), maxX = std::max(maxX, o.x), minY = std::min(minY, o.y),
        maxY = std::max(maxY, o.y);
    }
    // A bounding box that lies wholly to one side skips the route before any pen work. Since box
    // and limit are compared, a route whose points are all outside but whose legs cross the view
    // is still drawn.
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
    // Routes may share their first waypoint. The name comes from the last route that starts there,
    // so they show one name instead of several on top of each other.
    if (!T_NAV_TWR_bGetNameOfLastRouteStartingAt(first, name)) return;
    BITMAP* bmp = pNVI->pBitmap;
    const POINT P = ToPixel(pNVI, o);
    const POINT anchor = {P.x + 16, P.y - 39};
    U32 cursorWp = NAV_NONE;
    // With the cursor on the start waypoint the name gets the larger font and a filled box behind
    // it.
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
    // The outline must differ from the text to be seen, so text in entry 35 takes entry 32, and
    // any other takes 35.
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
    // There is no bounds test or name here. If no waypoint is stored, n is 0 and the polyline call
    // returns at once.
    SetPen(pNVI, RawColour(Palette() == 1 ? 32 : 236), 2);
    T_NAV_vRenderPolyLineMM(s_aSavedRoutePoints, n, pNVI);
    RestorePen(pNVI);
}

void T_NAV_vRenderTrack(TRACK* pTrack, NAV_VIEW_INFO* pNVI, BOOLEAN bCurrentTrack, U32 u32Style, U32 u32Color)
{
    if (!pTrack || U_CHART_GENERIC_bIsPOSMode()) return;
    BOOLEAN bVisible = TRUE;
    // Only the current track can be switched off by this setting, and if the setting can't be read
    // the track is shown.
    if (bCurrentTrack && FetchBool("SCTV", &bVisible) && !bVisible) return;
    // This has to come before DashedOn and the point bitmaps, which refer to the registered
    // entries by number.
    RegisterDrawingResources(&pNVI->GrContext);
    const S32 M = BitmapLimit(pNVI);
    const S32 colour = TrackColour(u32Color);
    SetPen(pNVI, colour, u32Style == 3 ? 2 : 1);
    if (u32Style == 1) DashedOn(pNVI);
    U16 it = 0, depth = 0;
    // The impossible last position makes sure that the first visible point isn't taken for a
    // neighbour of an earlier one.
    POINT pt = {0, 0}, last = {-1000, -1000};
    bool prevVisible = false, prevNormal = false;
    for (;;)
    {
        // it and depth carry the scan's position from call to call, so they are set to zero once
        // before the loop and not touched inside it.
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
                // Points within 3 pixels of the last one, on both axes, are skipped to keep dense
                // tracks light. After (100, 100) the point (103, 98) is dropped and (104, 100) is
                // kept.
                if (!(std::abs(P.x - last.x) <= 3 && std::abs(P.y - last.y) <= 3))
                {
                    last = P;
                    if (normal)
                    {
                        // The bitmap is 3 by 3 pixels, so starting one pixel to the left and below
                        // puts its middle on the point.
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
    // The current track is drawn on to the boat, as the newest stored point may lag behind it. The
    // pen stands on the last point only if that one was visible, and a track ending in a point
    // that isn't normal stays open.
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
    // The navigation data stays locked from here to the end because the functions below return
    // pointers into it. A return added in between would have to unlock first.
    T_NAV_vRenderBoat(pNVI);
    const U16 unit = T_NAV_GROUP_DATA_u16Getu7UnitID();
    // The list ends with 0xFFFF, and a null list draws just the boat.
    for (const U16* p = pTwrItemsSelected; p && *p != 0xFFFF; ++p)
    {
        const U16 id = *p;
        if (U_NAV_TWR_bIsWaypointId(id))
        {
            // The low 12 bits of a waypoint id are its slot. Routes use the low 11 bits and tracks
            // the low 6.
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
            // Tracks are loaded one at a time, and each load is paired with the release below,
            // even if it gave no track. pT must not be used after that.
            TRACK* pT = T_NAV_NVRAM_pLoadTrack((S32)index);
            if (pT && pT->sHeader.u16Count != 0)
                T_NAV_vRenderTrack(pT, pNVI, FALSE, T_NAV_nGetTrackStyle(index), T_NAV_nGetTrackColor(index));
            T_NAV_NVRAM_vReleaseTrack();
        }
    }
    (void)L_MUTEX_Unlock(RES_NAV_DATA);
}

void T_NAV_vRegisterTrackDrawingResources(GR_CONTEXT* gc)
{
    nav_draw::RegisterDrawingResources(gc);
}
