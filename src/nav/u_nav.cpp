// Fixed-point navigation geometry and text forms of positions; no state, any thread. Used by
// the overlay drawing, the chart views, the cursor and the edit dialogs.
#include "nav/u_nav.h"
#include "graphics/u_wstring.h"
#include "position/nv.h"
#include "system/language.h"
#include "graphics/texts.h"
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace
{
// Turns world positions into whole-number geometry, mostly 64- and 128-bit fixed point: table
// sines feed angle lookups, rotation and scaling feed the pixel conversions, and one line
// intersection routine drives the perspective clipping. Positions also go to text and back, with a
// wide-character path for some languages. The last part keeps a track as a first point plus a ring
// of small steps. Adding, scanning and removing all rebuild points by summing or subtracting those
// steps, so the first point, last point, count and ring start in the header must change together.
typedef __int128 S128;

// Sine of each whole degree from 0 to 90, scaled by 65536: entry 30 is 32768, which is 0.5.
const S32 anSinTable[91] = {0,     1144,  2287,  3430,  4572,  5712,  6850,  7987,  9121,  10252, //
                            11380, 12505, 13626, 14742, 15855, 16962, 18064, 19161, 20252, 21336, //
                            22415, 23486, 24550, 25607, 26656, 27697, 28729, 29753, 30767, 31772, //
                            32768, 33754, 34729, 35693, 36647, 37590, 38521, 39441, 40348, 41243, //
                            42126, 42995, 43852, 44695, 45525, 46341, 47143, 47930, 48703, 49461, //
                            50203, 50931, 51643, 52339, 53020, 53684, 54332, 54963, 55578, 56175, //
                            56756, 57319, 57865, 58393, 58903, 59396, 59870, 60326, 60764, 61183, //
                            61584, 61966, 62328, 62672, 62997, 63303, 63589, 63856, 64104, 64332, //
                            64540, 64729, 64898, 65048, 65177, 65287, 65376, 65446, 65496, 65526, //
                            65536};

// Indexed by the distance from y = 0 in steps of 65536. Values never fall as the index grows.
const U16 au16ScalingMMPerKm[256] = {
    1019, 1019, 1019, 1019, 1020, 1020, 1021, 1022, 1023, 1023, 1025, 1026, 1027, 1028, 1030, 1031, //
    1033, 1035, 1037, 1039, 1041, 1043, 1046, 1048, 1051, 1054, 1057, 1060, 1063, 1066, 1069, 1072, //
    1076, 1080, 1083, 1087, 1091, 1095, 1100, 1104, 1109, 1113, 1118, 1123, 1128, 1133, 1138, 1143, //
    1149, 1154, 1160, 1166, 1172, 1178, 1184, 1190, 1197, 1203, 1210, 1217, 1224, 1231, 1238, 1245, //
    1253, 1261, 1268, 1276, 1284, 1292, 1301, 1309, 1318, 1327, 1335, 1344, 1354, 1363, 1372, 1382, //
    1392, 1402, 1412, 1422, 1432, 1443, 1453, 1464, 1475, 1486, 1497, 1509, 1520, 1532, 1544, 1556, //
    1568, 1581, 1593, 1606, 1619, 1632, 1645, 1659, 1672, 1686, 1700, 1714, 1728, 1743, 1758, 1773, //
    1788, 1803, 1818, 1834, 1850, 1866, 1882, 1898, 1915, 1932, 1949, 1966, 1984, 2001, 2019, 2037, //
    2055, 2074, 2093, 2112, 2131, 2150, 2170, 2190, 2210, 2230, 2251, 2272, 2293, 2314, 2335, 2357, //
    2379, 2401, 2424, 2447, 2470, 2493, 2517, 2540, 2565, 2589, 2614, 2639, 2664, 2689, 2715, 2741, //
    2767, 2794, 2821, 2848, 2876, 2903, 2932, 2960, 2989, 3018, 3047, 3077, 3107, 3137, 3168, 3199, //
    3231, 3262, 3294, 3327, 3359, 3393, 3426, 3460, 3494, 3529, 3564, 3599, 3635, 3671, 3707, 3744, //
    3781, 3819, 3857, 3895, 3934, 3974, 4013, 4053, 4094, 4135, 4176, 4218, 4261, 4303, 4347, 4390, //
    4434, 4479, 4524, 4570, 4616, 4662, 4709, 4757, 4805, 4853, 4902, 4952, 5002, 5053, 5104, 5155, //
    5208, 5260, 5314, 5368, 5422, 5477, 5533, 5589, 5646, 5703, 5761, 5820, 5879, 5939, 5999, 6060, //
    6122, 6184, 6247, 6311, 6375, 6440, 6506, 6572, 6640, 6707, 6776, 6845, 6915, 6986, 7057, 7129};

// Saturates rather than truncating, so a product too large for 32 bits keeps its sign and a
// nonzero value cannot turn into zero.
S32 ClampS32(S128 v)
{
    if (v > 0x7FFFFFFF) return 0x7FFFFFFF;
    if (v < -(S128)0x80000000LL) return (S32)0x80000000u;
    return (S32)v;
}

// Takes whole degrees of either sign and folds them into the 0 to 90 table. The sign is removed
// first and put back at the end, since sin(-a) = -sin(a).
S32 IntSin(S64 a)
{
    bool negate = false;
    if (a < 0)
    {
        a = -a;
        negate = true;
    }
    // Angles below two turns are reduced by a subtraction and larger ones by a remainder; both
    // leave 0 to 359.
    a = a < 720 ? (a >= 360 ? a - 360 : a) : a % 360;
    S32 v;
    if (a <= 90)
        v = anSinTable[a];
    else if (a <= 180)
        v = anSinTable[180 - a];
    else
    {
        // The second half turn mirrors the first with the sign changed: 300 gives b = 120, which
        // folds to entry 60 and returns -56756.
        S64 b = a - 180;
        v = -anSinTable[b > 90 ? 180 - b : b];
    }
    return negate ? -v : v;
}

// The context's sine and cosine are scaled by 1024, unlike the 65536 of the table above; adding
// 512 rounds the shift to nearest. The coordinates come in by value, so the outputs may be the
// caller's own x and y.
void Rotate(const GP_ROTCONTEXT* r, S64 x, S64 y, S64* px, S64* py)
{
    *px = (x * r->IntCosAngle - y * r->IntSinAngle + 512) >> 10;
    *py = (x * r->IntSinAngle + y * r->IntCosAngle + 512) >> 10;
}

S64 ScalePixel(S64 ppm, S64 v)
{
    // The scale carries 20 fraction bits, so 1048576 means one pixel per unit, and 0x80000 is the
    // half that rounds to nearest.
    return (ppm * v + 0x80000) >> 20;
}

// Rounding half away from zero of n / d.
S64 RoundDiv(S128 n, S128 d)
{
    bool neg = (n < 0) != (d < 0);
    S128 u = n < 0 ? -n : n, v = d < 0 ? -d : d;
    // Working on magnitudes makes both signs round alike: 7 / 2 gives (14 + 2) / 4 = 4, and -7 / 2
    // gives -4. The divisor must not be zero.
    S128 q = (2 * u + v) / (2 * v);
    return (S64)(neg ? -q : q);
}

} // namespace

// Whole part of the base 2 logarithm of the magnitude; 0 and 1 both give 0, and 40000 gives 15.
S32 U_NAV_nIntLog2(S32 nVal)
{
    // Negating in unsigned arithmetic keeps the most negative value from overflowing; it becomes
    // 2^31 and yields 31.
    U32 m = nVal < 0 ? 0u - (U32)nVal : (U32)nVal;
    S32 n = 0;
    while (m > 1)
    {
        m >>= 1;
        ++n;
    }
    return n;
}

S32 U_NAV_nIntSin(S32 nAngle)
{
    return IntSin(nAngle);
}

S32 U_NAV_nIntCos(S32 nAngle)
{
    // Widened before adding, as an angle near the top of the 32-bit range would overflow.
    return IntSin((S64)nAngle + 90);
}

// Returns where the line through pt3 and pt4 crosses pt1-pt2, as a fraction of pt1-pt2 scaled by
// 65536. Both lines count as endless, so results below 0 or above 65536 lie beyond the ends. For
// (0,0)-(10,0) against (5,-5)-(5,5), d is 100 and n is 50, giving 32768.
S32 U_NAV_s32LineSegmentIntersection(POINT pt1, POINT pt2, POINT pt3, POINT pt4, S32* ps32CrossProduct)
{
    S128 d =
        (S128)((S64)pt2.x - pt1.x) * ((S64)pt4.y - pt3.y) - (S128)((S64)pt2.y - pt1.y) * ((S64)pt4.x - pt3.x);
    if (ps32CrossProduct) *ps32CrossProduct = ClampS32(d);
    // Parallel lines share this return value with a saturated result; a cross product of 0 is what
    // tells them apart.
    if (d == 0) return 0x7FFFFFFF;
    S128 n =
        (S128)((S64)pt4.x - pt3.x) * ((S64)pt1.y - pt3.y) - (S128)((S64)pt4.y - pt3.y) * ((S64)pt1.x - pt3.x);
    const S128 lim = (S128)1 << 47;
    if (!(n > -lim && n < lim))
    {
        S128 an = n < 0 ? -n : n;
        int log2n = 0;
        while (an > 1)
        {
            an >>= 1;
            ++log2n;
        }
        // n is at least 2^47 here, so the shift is at least 1 and brings n back to about 47 bits.
        // Shifting d by the same amount keeps the ratio, apart from rounding.
        int s = log2n - 46;
        S128 ad = d < 0 ? -d : d;
        // With n at least 2^(s + 46) and d below 2^s, the quotient is far outside 32 bits, so the
        // limit of matching sign is returned without dividing.
        if (ad < ((S128)1 << s)) return ((n < 0) == (d < 0)) ? 0x7FFFFFFF : (S32)0x80000000u;
        n = (n + ((S128)1 << (s - 1))) >> s;
        d = (d + ((S128)1 << (s - 1))) >> s;
        if (d == 0) return ((n < 0) == (d < 0)) ? 0x7FFFFFFF : (S32)0x80000000u;
    }
    return ClampS32(n * 65536 / d);
}

// Cheap tests come first: a point outside the square of half-width t is too far, and one whose
// coordinates sum to at most t is near enough. A negative threshold fails the first test for every
// point.
BOOLEAN U_NAV_bDistanceLessThanOrEqual(POINT ptMM, S32 nThresholdMM)
{
    S64 a = std::abs((S64)ptMM.x), b = std::abs((S64)ptMM.y), t = nThresholdMM;
    if (a > t || b > t) return FALSE;
    if (a + b <= t) return TRUE;
    if (t > 32767)
    {
        // Shifts the threshold into 16384 to 32767 so the squares stay small: 100000 has logarithm
        // 16, is shifted by 2 and becomes 25000. The dropped low bits make the answer approximate
        // close to the limit.
        int s = U_NAV_nIntLog2(nThresholdMM) - 14;
        a >>= s;
        b >>= s;
        t >>= s;
    }
    return t * t >= a * a + b * b;
}

// Clips against a square with the same limits on both axes, tracking the visible part as fractions
// of the line scaled by 2^30. Both end points are rewritten even when the result is FALSE, so
// callers that need the originals must keep a copy.
BOOLEAN U_NAV_vClipLineToBox(POINT* ppt0, POINT* ppt1, S32 nLowerLimit, S32 nUpperLimit)
{
    const S64 ONE = (S64)1 << 30;
    S64 entry = 0, exit = ONE;
    const S64 s[2] = {ppt0->x, ppt0->y}, e[2] = {ppt1->x, ppt1->y};
    bool inside = true;
    for (int axis = 0; axis < 2; ++axis)
    {
        S64 d = e[axis] - s[axis];
        if (d == 0)
        {
            // With no movement along this axis there is no crossing to compute, and dividing by d
            // would fail; the line is either within the limits or out for good.
            if (s[axis] < nLowerLimit || s[axis] > nUpperLimit) inside = false;
            continue;
        }
        // Crossings off the line become -1 or ONE + 1. Leaving before the start then pulls exit
        // below entry, and entering after the end pushes entry above exit, so one comparison after
        // the loop rejects both.
        auto crossing = [&](S64 limit)
        {
            S64 t = (S64)((S128)(limit - s[axis]) * ONE / d);
            bool before = axis == 0 ? t < 0 : t <= 0;
            bool beyond = axis == 0 ? t > ONE : t >= ONE;
            if (before) return (S64)-1;
            if (beyond) return ONE + 1;
            return t;
        };
        S64 tLow = crossing(nLowerLimit), tUp = crossing(nUpperLimit);
        // The direction of travel decides which limit is the way out and which the way in.
        S64 tTowards = d > 0 ? tUp : tLow, tAway = d > 0 ? tLow : tUp;
        exit = std::min(exit, tTowards);
        entry = std::max(entry, tAway);
    }
    if (entry > exit) inside = false;
    POINT p0 = *ppt0, p1 = *ppt1;
    if (entry != 0)
    {
        // One fraction step past the crossing moves the point inwards. Both ends are computed from
        // the saved originals, so the order of the two blocks does not matter.
        p0.x = (S32)(s[0] + (((S128)(entry + 1) * (e[0] - s[0])) >> 30));
        p0.y = (S32)(s[1] + (((S128)(entry + 1) * (e[1] - s[1])) >> 30));
    }
    if (exit < ONE)
    {
        p1.x = (S32)(s[0] + (((S128)(exit - 1) * (e[0] - s[0])) >> 30));
        p1.y = (S32)(s[1] + (((S128)(exit - 1) * (e[1] - s[1])) >> 30));
    }
    for (POINT* p : {&p0, &p1})
    {
        // Removes what rounding leaves outside the limits, and also forces the ends of a line that
        // missed the box into it.
        p->x = std::clamp(p->x, nLowerLimit, nUpperLimit);
        p->y = std::clamp(p->y, nLowerLimit, nUpperLimit);
    }
    *ppt0 = p0;
    *ppt1 = p1;
    return inside ? TRUE : FALSE;
}

// Rotates about the origin, scales, then adds the centre offset, which is therefore in pixels and
// not rotated.
void U_NAV_vConvertMMToPixel(POINT* pPoint, const GP_ROTCONTEXT* pRotContext, const POINT* pCenterOffset,
                             S32 nPixelsPerMMM)
{
    S64 x = pPoint->x, y = pPoint->y, ppm = nPixelsPerMMM;
    // At high scales four bits move from the scale to the coordinates, so the rounding in the
    // rotation happens at a sixteenth of a unit and does not show as pixel jitter.
    if (ppm > 65536)
    {
        x *= 16;
        y *= 16;
        ppm /= 16;
    }
    if (pRotContext) Rotate(pRotContext, x, y, &x, &y);
    pPoint->x = (S32)(ScalePixel(ppm, x) + pCenterOffset->x);
    pPoint->y = (S32)(ScalePixel(ppm, y) + pCenterOffset->y);
}

void U_NAV_vConvertMMToPixelNoRotation(POINT* pPoint, const POINT* pCenterOffset, S32 nPixelsPerMMM)
{
    U_NAV_vConvertMMToPixel(pPoint, nullptr, pCenterOffset, nPixelsPerMMM);
}

// Perspective projection: after rotation, x and height are multiplied by eye / (y + eye). With eye
// 1000, altitude 0 and a point at (300, 500), X is 300000 / 1500 = 200 and Y is -500000 / 1500,
// rounded to -333, before scaling.
void U_NAV_vConvertMMToHighwayViewPixel(POINT* pPoint, S32 nAltitude, GP_ROTCONTEXT* pRotContext,
                                        POINT* pCenterOffset, S32 nPixelsPerMMM, S32 nEyeOffsetMM)
{
    S64 x = pPoint->x, y = pPoint->y, eye = nEyeOffsetMM, alt = nAltitude, ppm = nPixelsPerMMM;
    if (ppm > 0x40000)
    {
        x *= 16;
        y *= 16;
        eye *= 16;
        alt *= 16;
        ppm /= 16;
    }
    if (pRotContext) Rotate(pRotContext, x, y, &x, &y);
    // At or behind the eye the divisor would be zero or negative. The result is then plain (0, 0),
    // without the centre offset.
    if (y <= -eye)
    {
        pPoint->x = 0;
        pPoint->y = 0;
        return;
    }
    S64 d = y + eye;
    S64 X = RoundDiv((S128)eye * x, d);
    S64 Y = RoundDiv((S128)(alt - eye / 2) * eye, d);
    pPoint->x = (S32)(ScalePixel(ppm, X) + pCenterOffset->x);
    pPoint->y = (S32)(ScalePixel(ppm, Y) + pCenterOffset->y);
}

// Finds the visible fraction on rotated copies, then applies it to the unrotated points; rotation
// does not change fractions along a line. When FALSE is returned the points are untouched.
BOOLEAN U_NAV_bClipLineToHighwayView(POINT* ppt0, POINT* ppt1, GP_ROTCONTEXT* pRotContext, S32 nEyeOffsetMM)
{
    const S32 E = nEyeOffsetMM;
    POINT r0 = *ppt0, r1 = *ppt1;
    if (pRotContext)
    {
        U_NAV_vRotatePoint(pRotContext, ppt0, &r0);
        U_NAV_vRotatePoint(pRotContext, ppt1, &r1);
    }
    const POINT eye = {0, -E}, nearL = {-E / 4, -E / 2}, nearR = {E / 4, -E / 2};
    // The far corners lie on the rays from the eye through the near corners: both have x close to
    // half of y + E. The eye edges can therefore serve as the two long sides.
    const POINT farR = {(S32)((S64)2220 * E / 1024), (S32)((S64)3415 * E / 1024)},
                top = {0, (S32)((S64)4 * E)};
    const POINT farL = {-farR.x, farR.y};
    // Each edge runs counter-clockwise round the visible pentagon, the inside on its left.
    const POINT edges[5][2] = {{eye, nearR}, {nearL, eye}, {nearL, nearR}, {farR, top}, {top, farL}};
    S64 entry = 0, exit = 65536;
    for (int i = 0; i < 5; ++i)
    {
        const POINT& a = edges[i][0];
        const POINT& b = edges[i][1];
        S32 cross = 0;
        S32 t = U_NAV_s32LineSegmentIntersection(r0, r1, a, b, &cross);
        // A zero-length line is parallel to every edge, so it is judged as a point by the side
        // test. A saturated result has a nonzero cross product and goes on to the entry and exit
        // update.
        if (t == 0x7FFFFFFF && cross == 0)
        {
            // Parallel: wholly outside this edge means nothing is visible.
            S128 side =
                (S128)((S64)b.x - a.x) * ((S64)r0.y - a.y) - (S128)((S64)b.y - a.y) * ((S64)r0.x - a.x);
            if (side < 0) return FALSE;
            continue;
        }
        // The inside is on the left of each edge, so a negative cross product means the line is
        // coming in and a positive one that it is going out.
        if (cross < 0)
            entry = std::max(entry, (S64)t);
        else
            exit = std::min(exit, (S64)t);
        if (i == 0 ? (entry >= 65536 || exit <= 0) : entry >= exit) return FALSE;
    }
    // Start and difference are taken before either point is altered, because the second end is
    // also measured from the old start.
    const S64 sx = ppt0->x, sy = ppt0->y, dx = (S64)ppt1->x - sx, dy = (S64)ppt1->y - sy;
    if (entry != 0)
    {
        ppt0->x = (S32)(sx + (((entry + 1) * dx) >> 16));
        ppt0->y = (S32)(sy + (((entry + 1) * dy) >> 16));
    }
    if (exit < 65536)
    {
        ppt1->x = (S32)(sx + (((exit - 1) * dx) >> 16));
        ppt1->y = (S32)(sy + (((exit - 1) * dy) >> 16));
    }
    return TRUE;
}

// The two pointers may name the same point, since both results are complete before either is
// stored.
void U_NAV_vRotatePoint(const GP_ROTCONTEXT* pRotInfo, POINT* pptBefore, POINT* pptAfter)
{
    S64 x, y;
    Rotate(pRotInfo, pptBefore->x, pptBefore->y, &x, &y);
    pptAfter->x = (S32)x;
    pptAfter->y = (S32)y;
}

U16 U_NAV_u16ScalingMMPerKm(S32 nLatMM)
{
    // Rounds to the nearest table step and treats both sides of y = 0 alike: 1000000 gives index
    // 15 and the value 1031. Larger distances stay on the last entry.
    S64 i = (std::abs((S64)nLatMM) + 32768) / 65536;
    return au16ScalingMMPerKm[i > 255 ? 255 : i];
}

namespace
{
bool IsWideLanguage(U32 nLang)
{
    // Relies on the wide languages standing together at the end of the language numbering; a new
    // byte-text language has to go before them.
    return nLang >= LANGUAGE_JAPANESE && nLang < LANGUAGE_COUNT;
}
const char* HemisphereText(DATA_TYPE eType, bool negative, U32 nLang)
{
    // Any type other than latitude gets the east or west text, and a language out of range uses
    // entry 0.
    const char* const* t = eType == D_POSITION_LAT ? (negative ? Direction_S : Direction_N)
                                                   : (negative ? Direction_W : Direction_E);
    return t[nLang < LANGUAGE_COUNT ? nLang : 0];
}
// First character of a text: a byte, or the first UTF-16 unit in a wide language.
U16 FirstChar(const char* s, bool wide)
{
    return wide ? (U16)(((U8)s[0] << 8) | (U8)s[1]) : (U8)s[0];
}
} // namespace

// Writes hemisphere text, optional space and number straight into sValue. No size is passed, so
// the caller must provide enough room, with two bytes a character in the wide languages.
void U_NAV_vFormatPosition(DATA_TYPE eType, double dValue, char* sValue, NAV_FORMAT_ENUM eFormat, U32 nLang,
                           INFO_POSITION_SPACING ePositionHasSpace)
{
    const bool wide = IsWideLanguage(nLang);
    const bool lat = eType == D_POSITION_LAT;
    // The hemisphere letter: at most 4 bytes of its text.
    char out[8] = {};
    U_WSTRING_vw_strncpy(out, HemisphereText(eType, dValue < 0, nLang), 4, wide);
    size_t n = wide ? U_WSTRING_u32w_strlen(out, TRUE) : std::strlen(out);
    std::memcpy(sValue, out, n);
    if (ePositionHasSpace == IPS_SPACE)
    {
        // Wide text is stored high byte first, so a zero byte precedes the space.
        if (wide) sValue[n++] = 0;
        sValue[n++] = ' ';
    }

    double v = std::fabs(dValue);
    double deg = std::floor(v);
    double frac = v - deg;
    char num[64];
    const char mark = (char)NAV_DEGREE_MARK;
    // Latitude is padded to two degree digits and longitude to three; the widths 8 and 9 include
    // the point and five decimals.
    if (eFormat == F_DD_DDDDD)
        std::snprintf(num, sizeof num, lat ? "%08.5f%c" : "%09.5f%c", v, mark);
    else if (eFormat == F_DD_MM_SS)
    {
        double min = std::floor(frac * 60.0);
        // Seconds are rounded here, so they can reach 60 and must carry. For 12.99999 the minutes
        // are 59 and the seconds round to 60; both carries run and the result is 13 degrees, 00
        // minutes, 00 seconds.
        double sec = std::floor(0.5 + (frac * 60.0 - min) * 60.0);
        if (sec >= 59.5)
        {
            sec = 0;
            min += 1;
        }
        if (min >= 59.5)
        {
            min = 0;
            deg += 1;
        }
        std::snprintf(num, sizeof num, lat ? "%02.0f%c%02.0f'%02.0f\"" : "%03.0f%c%02.0f'%02.0f\"", deg, mark,
                      min, sec);
    }
    else
    {
        double min = frac * 60.0;
        // From 59.9995 on, three decimals would print as 60.000, so the carry to the degrees
        // happens before formatting.
        if (min >= 59.9995)
        {
            min = 0;
            deg += 1;
        }
        std::snprintf(num, sizeof num, lat ? "%02.0f%c%06.3f'" : "%03.0f%c%06.3f'", deg, mark, min);
    }
    // Caps the number at 30 characters, which bounds what is copied to the caller.
    num[30] = 0;
    if (wide)
        U_WSTRING_vAscii2Unicode(sValue + n, num, 0, TRUE);
    else
        std::strcpy(sValue + n, num);
}

// Expects one hemisphere character, a space, then the number. Text formatted without IPS_SPACE has
// a digit in second place and is refused.
BOOLEAN U_NAV_bParsePosition(DATA_TYPE eType, char* sValue, double* pdValue, NAV_FORMAT_ENUM eFormat,
                             U32 nLang)
{
    (void)eFormat; // every form parses
    const bool wide = IsWideLanguage(nLang);
    char text[48] = {};
    if (wide)
    {
        U16 second = FirstChar(sValue + 2, true);
        if (FirstChar(sValue, true) == 0 || (second != 0x0020 && second != 0x3000)) return FALSE;
        char rest[42] = {};
        // At most 40 of the 42 zeroed bytes are filled, which leaves a terminating wide zero.
        std::memcpy(rest, sValue + 4, std::min<size_t>(U_WSTRING_u32w_strlen(sValue + 4, TRUE), 40));
        U_WSTRING_vUnicode2Ascii(text, rest, sizeof text, TRUE);
    }
    else
    {
        if (sValue[0] == 0 || sValue[1] != ' ') return FALSE;
        // strncpy may leave no terminator; the zeroed 48-byte buffer supplies it.
        std::strncpy(text, sValue + 2, 20);
    }
    double value = 0;
    char* degMark = std::strchr(text, (char)NAV_DEGREE_MARK);
    if (degMark)
    {
        *degMark = 0;
        // Minutes and seconds are optional parts, which is why the format argument is not needed:
        // 12 degrees 30'36" gives 12 + 0.5 + 0.01 = 12.51, and so does 12 degrees 30.600'.
        value = std::atof(text);
        char* minMark = std::strchr(degMark + 1, '\'');
        if (minMark)
        {
            *minMark = 0;
            value += std::atof(degMark + 1) / 60.0;
            char* secMark = std::strchr(minMark + 1, '"');
            if (secMark)
            {
                *secMark = 0;
                value += std::atof(minMark + 1) / 3600.0;
            }
        }
    }
    *pdValue = value;
    U16 first = FirstChar(sValue, wide);
    // The sign comes from the first character, compared with the texts of the given language. If
    // neither hemisphere matches, the result is FALSE although pdValue has already been written.
    if (first == FirstChar(HemisphereText(eType, true, nLang), wide))
    {
        *pdValue = -value;
        return TRUE;
    }
    return first == FirstChar(HemisphereText(eType, false, nLang), wide) ? TRUE : FALSE;
}

// Signed turn from the second heading to the first, above -180 and up to 180: 10 and 350 give 20,
// and opposite headings give 180 whichever comes first.
S16 U_NAV_nHeadingDiff(U16 nHeading1, U16 nHeading2)
{
    S32 d = (S32)nHeading1 - (S32)nHeading2;
    while (d > 180)
        d -= 360;
    while (d <= -180)
        d += 360;
    return (S16)d;
}

U16 U_NAV_nHeadingSum(U16 nHeading, S16 nOffset)
{
    // Computed in 32 bits so the sum can go below 0 or past 360 before it is brought back: 10 with
    // an offset of -20 gives 350.
    S32 s = (S32)nHeading + nOffset;
    while (s >= 360)
        s -= 360;
    while (s < 0)
        s += 360;
    return (U16)s;
}

// ---- the track delta ring ---------------------------------------------------------------

S64 U_NAV_s64ShortDx(S64 dx)
{
    // Picks the shorter way round the world, but wraps at most once, so the difference of two
    // normalised x values is a suitable input.
    if (dx > NV_HALF_WORLD_MM) return dx - NV_WORLD_MM;
    if (dx < -NV_HALF_WORLD_MM) return dx + NV_WORLD_MM;
    return dx;
}

POINT U_NAV_ptNormalise(S64 x, S64 y)
{
    // The division rounds up to count whole worlds, so one subtraction handles any excess. Exactly
    // half a world either way is left alone; y is limited rather than wrapped.
    if (x > NV_HALF_WORLD_MM)
        x -= ((x - NV_HALF_WORLD_MM + NV_WORLD_MM - 1) / NV_WORLD_MM) * NV_WORLD_MM;
    else if (x < -NV_HALF_WORLD_MM)
        x += ((-NV_HALF_WORLD_MM - x + NV_WORLD_MM - 1) / NV_WORLD_MM) * NV_WORLD_MM;
    y = std::clamp<S64>(y, -NV_Y_LIMIT_MM, NV_Y_LIMIT_MM);
    return {(S32)x, (S32)y};
}

namespace
{
U16 Slot(U32 unreduced)
{
    return (U16)(unreduced % NAV_TRACK_DELTAS);
}

POINT Moved(POINT p, const TRACK_DELTA_DEPTH_TRIPLE& d)
{
    return U_NAV_ptNormalise((S64)p.x + d.x, (S64)p.y + d.y);
}

// The gap test on an entry given by its place in the ring (0 = oldest).
bool IsGapAt(const TRACK* t, U32 ordinal)
{
    const TRACK_HEADER& h = t->sHeader;
    if (h.u16Count <= 1) return false;
    // The count includes the first point, which has no ring entry, so there is one entry fewer. A
    // gap adds two marker entries, which are counted as well.
    U32 entries = h.u16Count - 1u;
    if (ordinal + 2 >= entries) return false; // the pair needs its step after it
    const TRACK_DELTA_DEPTH_TRIPLE& a = t->aDelta[Slot(h.u16FirstDelta + ordinal)];
    const TRACK_DELTA_DEPTH_TRIPLE& b = t->aDelta[Slot(h.u16FirstDelta + ordinal + 1)];
    return a.x == NAV_GAP_MARK_1 && a.y == NAV_GAP_MARK_1 && b.x == NAV_GAP_MARK_2 && b.y == NAV_GAP_MARK_2;
}

void DropOldest(TRACK* t)
{
    TRACK_HEADER& h = t->sHeader;
    // A gap pair is dropped together with the step behind it, as a lone marker would be read as
    // movement. The last entry removed is the one that moves the first point. The bounding box is
    // not reduced.
    U32 step = IsGapAt(t, 0) ? 3 : 1;
    h.ptFirst = Moved(h.ptFirst, t->aDelta[Slot(h.u16FirstDelta + step - 1)]);
    h.u16FirstDelta = Slot(h.u16FirstDelta + step);
    h.u16Count = (U16)(h.u16Count - step);
}

void Write(TRACK* t, S16 x, S16 y, U16 depth)
{
    TRACK_HEADER& h = t->sHeader;
    // The next free place is count - 1 after the oldest, so the track must already hold its first
    // point and the caller must have made room.
    t->aDelta[Slot((U32)h.u16FirstDelta + h.u16Count - 1)] = {x, y, depth};
    ++h.u16Count;
}

void GrowBox(TRACK_HEADER& h, POINT p)
{
    h.ptLowerLeft.x = std::min(h.ptLowerLeft.x, p.x);
    h.ptLowerLeft.y = std::min(h.ptLowerLeft.y, p.y);
    h.ptUpperRight.x = std::max(h.ptUpperRight.x, p.x);
    h.ptUpperRight.y = std::max(h.ptUpperRight.y, p.y);
}
} // namespace

void U_NAV_vClearTrack(TRACK_HEADER* pTrackHeader)
{
    // The corner and end points stay stale; the next added point sets them because the count is 0.
    pTrackHeader->u16Count = 0;
    pTrackHeader->u16FirstDelta = 0;
}

// Ring steps are 16-bit, so a long step is split by first adding its midpoint recursively, until
// the rest fits. A step of 100000 along one axis is stored as four of 25000. With bGapPoint set,
// the points in between get gap markers too.
void U_NAV_vAddTrackPoint(TRACK* pTrack, POINT ptNew, U16 u16Depth, BOOLEAN bGapPoint)
{
    TRACK_HEADER& h = pTrack->sHeader;
    // A point outside the world is brought in first, so that the step to it can shrink.
    ptNew = U_NAV_ptNormalise(ptNew.x, ptNew.y);
    if (h.u16Count == 0)
    {
        h.ptFirst = h.ptLast = h.ptLowerLeft = h.ptUpperRight = ptNew;
        h.u16Count = 1;
        return;
    }
    S64 dx, dy;
    for (;;)
    {
        S64 nx = ptNew.x;
        // Moves the new x by one world when that is the shorter way; nx may then lie outside the
        // world, and the midpoint is normalised again.
        if (std::abs(nx - h.ptLast.x) > NV_HALF_WORLD_MM) nx += nx > 0 ? -NV_WORLD_MM : NV_WORLD_MM;
        dx = nx - h.ptLast.x;
        dy = (S64)ptNew.y - h.ptLast.y;
        if (std::abs(dx) < 32768 && std::abs(dy) < 32768) break;
        POINT mid = U_NAV_ptNormalise((h.ptLast.x + nx) / 2, ((S64)h.ptLast.y + ptNew.y) / 2);
        U_NAV_vAddTrackPoint(pTrack, mid, u16Depth, bGapPoint);
    }
    if (!bGapPoint)
    {
        if (h.u16Count >= NAV_TRACK_MAX_POINTS) DropOldest(pTrack);
        Write(pTrack, (S16)dx, (S16)dy, u16Depth);
    }
    else
    {
        // A gap needs three entries, and dropping the oldest may free just one, hence the loop.
        while (h.u16Count > NAV_TRACK_MAX_POINTS - 3)
            DropOldest(pTrack);
        Write(pTrack, NAV_GAP_MARK_1, NAV_GAP_MARK_1, 0);
        Write(pTrack, NAV_GAP_MARK_2, NAV_GAP_MARK_2, 0);
        Write(pTrack, (S16)dx, (S16)dy, u16Depth);
    }
    h.ptLast = ptNew;
    GrowBox(h, ptNew);
}

BOOLEAN U_NAV_bTrackDeltaIsGapPoint(const TRACK* pTrack, U16 nDeltaIndex)
{
    if (nDeltaIndex >= NAV_TRACK_DELTAS) return FALSE;
    // Turns a ring slot into its age, 0 being the oldest. Adding the ring size first keeps the
    // unsigned difference from going below zero.
    U32 ordinal = ((U32)nDeltaIndex + NAV_TRACK_DELTAS - pTrack->sHeader.u16FirstDelta % NAV_TRACK_DELTAS) %
                  NAV_TRACK_DELTAS;
    return IsGapAt(pTrack, ordinal) ? TRUE : FALSE;
}

// Start with the iterator at 0 and pass the same iterator and point on every call, because each
// step is added to the point left by the previous call. A gap is reported on the point after it.
TRACKPOINT_TYPE U_NAV_eScanTrack(TRACK* pTrack, U16* pu16Iterator, POINT* ppt, U16* pu16Depth)
{
    const TRACK_HEADER& h = pTrack->sHeader;
    if (*pu16Iterator >= h.u16Count)
    {
        // Stopping at 0xFFFF keeps the iterator from wrapping to 0 and starting the scan again.
        if (*pu16Iterator != 0xFFFF) ++*pu16Iterator; // stays past the end
        return TRACKPOINT_INVALID;
    }
    if (*pu16Iterator == 0)
    {
        *ppt = h.ptFirst;
        *pu16Depth = 0;
        *pu16Iterator = 1;
        return TRACKPOINT_NORMAL;
    }
    U32 ordinal = *pu16Iterator - 1u;
    TRACKPOINT_TYPE type = TRACKPOINT_NORMAL;
    if (IsGapAt(pTrack, ordinal))
    {
        ordinal += 2;
        *pu16Iterator = (U16)(*pu16Iterator + 2);
        type = TRACKPOINT_GAP;
    }
    const TRACK_DELTA_DEPTH_TRIPLE& d = pTrack->aDelta[Slot(h.u16FirstDelta + ordinal)];
    *ppt = Moved(*ppt, d);
    *pu16Depth = d.u16Depth;
    ++*pu16Iterator;
    return type;
}

// Finds the newest drawn step whose enclosing rectangle contains the point, then cuts the track
// back to where that step began, so everything newer goes too. If nothing matches, the track is
// unchanged.
BOOLEAN U_NAV_bRemoveTrackPoint(TRACK* pTrack, POINT ptRemove)
{
    TRACK_HEADER& h = pTrack->sHeader;
    if (h.u16Count == 0) return FALSE;
    auto same = [](POINT a, POINT b) { return a.x == b.x && a.y == b.y; };
    if (h.u16Count == 1)
    {
        if (!same(ptRemove, h.ptLast)) return FALSE;
        h.u16Count = 0;
        return TRUE;
    }
    // Walk back from the newest step; a step reached through a gap pair is no drawn segment
    // and the pair itself moves nothing.
    POINT cur = h.ptLast;
    // The newest entry is at count - 2; entries are numbered from the oldest.
    S32 e = h.u16Count - 2;
    while (e >= 0)
    {
        const TRACK_DELTA_DEPTH_TRIPLE& d = pTrack->aDelta[Slot((U32)h.u16FirstDelta + (U32)e)];
        POINT prev = U_NAV_ptNormalise((S64)cur.x - d.x, (S64)cur.y - d.y);
        bool afterGap = e >= 2 && IsGapAt(pTrack, (U32)e - 2);
        if (!afterGap)
        {
            // The offsets of the point from the two ends of the step; opposite signs, or a zero,
            // put it between them on that axis. The short x difference makes this work across the
            // world's edge.
            S64 ax = U_NAV_s64ShortDx((S64)ptRemove.x - cur.x), bx = ax + d.x;
            S64 ay = (S64)ptRemove.y - cur.y, by = ay + d.y;
            bool onX = (ax <= 0 && bx >= 0) || (ax >= 0 && bx <= 0);
            bool onY = (ay <= 0 && by >= 0) || (ay >= 0 && by <= 0);
            if (onX && onY)
            {
                // Keeps entries 0 to e - 1 plus the first point. The count must be cut before the
                // scan below, which uses it to know where to stop.
                h.u16Count = (U16)(e + 1);
                h.ptLast = prev;
                // A box cannot be shrunk by removing a point, so it is rebuilt from the first
                // point over what remains.
                h.ptLowerLeft = h.ptUpperRight = h.ptFirst;
                U16 it = 0, depth;
                POINT p = h.ptFirst;
                while (U_NAV_eScanTrack(pTrack, &it, &p, &depth) != TRACKPOINT_INVALID)
                    GrowBox(h, p);
                return TRUE;
            }
        }
        cur = prev;
        // Steps over the marker pair too, which would otherwise be subtracted as movement.
        e -= afterGap ? 3 : 1;
    }
    // Reached when no drawn step matched, for instance when a gap follows the first point; a match
    // with that point empties the track.
    if (!same(ptRemove, h.ptFirst)) return FALSE;
    h.u16Count = 0;
    return TRUE;
}
