// Range, distance, grid and view-box calculations on a map context. Ranges are nautical
// miles of 1 852.27 m.
#include "zuriderev/gp2chart.h"
#include <climits>
#include <cmath>
#include <cstdint>
#include <initializer_list>

namespace
{
// Grid steps in minutes of arc by trunc(log2 range) + 3, for -3 .. 16 and above.
constexpr double s_adGridStepTable[20] = {0.1, 0.1, 0.2, 0.5, 1,   2,    2,    5,    10,   20,
                                          60,  60,  120, 300, 600, 1200, 1200, 2400, 2400, 2400};
} // namespace

// The step is picked by the truncated log2 of the size of the range, shifted by 3 into the table.
// A range of 10 gives log2 3.32, so 3, index 6 and a step of 2 minutes. Truncation is toward zero,
// so 0.6 and 1.5 share index 3 and the step 0.5.
double ch2_RoundGridStep(double range)
{
    const double a = std::fabs(range);
    // The negated comparison also catches NaN, which would otherwise reach the cast to int.
    if (!(a > 2.220446049250313e-16)) return (double)(float)s_adGridStepTable[0];
    // The factor is slightly above 1/ln 2, so an exact power such as 8 cannot fall just under 3
    // and lose a step.
    double e = std::trunc(std::log(a) * 1.4426950420544162);
    e = std::fmin(std::fmax(e, -3.0), 17.0) + 3.0;
    const int index = e > 19.0 ? 19 : (int)e;
    return (double)(float)s_adGridStepTable[index];
}

namespace
{
constexpr double EPSILON = 2.220446049250313e-16;
constexpr double LOG2E = 1.4426950420544162;
constexpr double METRES_PER_TWO_MINUTES = 3704.54;
constexpr SINT ENV_ZOOM_LIMIT = 20; // the two environment limits of a map

// A status passes when at least one of its top four bits is set; with all four clear the callers
// stop and hand it on.
bool prvOk(ERRORCODE st)
{
    return (st & 0xF0000000u) != 0;
}

// A double into 32 bits, held at the ends of the range.
S32 prvClampInt(double v)
{
    // NaN fails this comparison too and becomes 0. Casting a double outside the 32-bit range would
    // be undefined, hence the tests before the cast.
    if (!(v > -2147483648.0)) return v != v ? 0 : INT32_MIN;
    if (v >= 2147483647.0) return INT32_MAX;
    return (S32)v;
}

// Takes log2, rounds it up and raises 2 to it: 5 gives 2.32, then 3, then 8. The pass through
// float absorbs the small error of the shortened ln 2. v must be above zero.
double prvPowerOfTwoAbove(double v)
{
    return (double)(float)std::exp(std::ceil(std::log(v) * LOG2E) * 0.69314718);
}

// The course comes from the metre positions, the distance from the same points in degrees plus
// that course. The first failing step ends the work with its status.
ERRORCODE prvDistanceInMetres(POINT p, POINT q, double* pDistance)
{
    double course = 0.0;
    ERRORCODE st = zr_Geodesy().nv_RouteAngle(&p, &q, &course);
    if (!prvOk(st)) return st;
    POSITION a, b;
    st = zr_Geodesy().nv_MeterToDegr(&p, &a);
    if (!prvOk(st)) return st;
    st = zr_Geodesy().nv_MeterToDegr(&q, &b);
    if (!prvOk(st)) return st;
    return zr_Geodesy().nv_CalcDistance(&a, &b, course, pDistance);
}
} // namespace

ERRORCODE ch2_LinearDistance(const MAPCONTEXT2* pMap, POINT p, POINT q, SINT bMetres, double* pDistance)
{
    *pDistance = 0.0;
    if (!bMetres)
    {
        POINT pm = {0, 0}, qm = {0, 0};
        ch2_PixelToMeter(pMap, p, &pm);
        ch2_PixelToMeter(pMap, q, &qm);
        p = pm;
        q = qm;
    }
    return prvDistanceInMetres(p, q, pDistance);
}

// Measures three sides of the box spanned by a and b and works from the longest. Both horizontal
// sides are needed because their true lengths can differ with latitude.
ERRORCODE ch2_AutoRange(POINT a, POINT b, double minRange, SINT size, double* pRange)
{
    *pRange = 0.0;
    const POINT corner = {a.x, b.y}, other = {b.x, a.y};
    double d[3] = {0, 0, 0};
    const POINT from[3] = {a, corner, a}, to[3] = {corner, b, other};
    double m = 0.0;
    for (int i = 0; i < 3; ++i)
    {
        const ERRORCODE st = prvDistanceInMetres(from[i], to[i], &d[i]);
        if (!prvOk(st)) return st;
        m = std::fmax(m, d[i]);
    }
    // Coinciding points leave here, before the logarithm of zero.
    if (m <= EPSILON)
    {
        *pRange = minRange;
        return CH2_WARN_POINTS_COINCIDE;
    }
    const double half = (double)(float)(m / 2.0);
    double r = std::fmax(prvPowerOfTwoAbove(half), minRange);
    const double t = (double)(float)(size / 512.0);
    // Doubles the range until half the side fits the share of 512 pixels given by size. With half
    // 5 and size 256 the share is 0.5: 5/8 is too much, 5/16 fits, so 8 becomes 16. The upper
    // bound ends the loop when size is zero or negative.
    while (t < half / r && r < 1e300)
        r *= 2.0;
    *pRange = r;
    return CH2_SUCCESS;
}

ERRORCODE ch2_RoundRange(double range, double* pRounded)
{
    *pRounded = prvPowerOfTwoAbove(range);
    return CH2_SUCCESS;
}

// Rounds to the nearest multiple of fraction, halves upward: 7.3 with 0.5 gives floor(15.1) = 15,
// so 7.5.
ERRORCODE ch2_RoundToMileFrac(double value, double fraction, double* pRounded)
{
    if (!(fraction > 0.0))
    {
        *pRounded = 0.0;
        return CH2_ERR_ROUND_FRACTION;
    }
    *pRounded = (double)(float)(std::floor((value + fraction / 2.0) / fraction) * fraction);
    return CH2_SUCCESS;
}

ERRORCODE ctk2r_GetViewRange(const MAPCONTEXT2* pMap, double* pRange)
{
    if (pMap->sMapHeader.iMapId == -1) return CH2_ERR_NO_MAP;
    const double f = pMap->sMapView.fRange;
    static const struct
    {
        double range, tolerance;
    } s_asSnap[] = {{1.0 / 32, 1.0 / 64}, {1.0 / 16, 1.0 / 32}, {1.0 / 8, 1.0 / 16},
                    {1.0 / 4, 1.0 / 16},  {1.0 / 2, 1.0 / 16},  {1.0, 1.0 / 16}};
    // The first match wins, and the bands of the smallest ranges overlap: 0.04 fits both 1/32 and
    // 1/16 and yields 1/32.
    for (const auto& s : s_asSnap)
        if (std::fabs(f - s.range) <= s.tolerance)
        {
            *pRange = s.range;
            return CH2_SUCCESS;
        }
    *pRange = std::floor(f + 0.5);
    return CH2_SUCCESS;
}

// Zoom is the nearest whole log2 of range over unit: with unit 1, range 6 gives floor(0.5 + 2.58)
// = 3. It is stored unclamped even when a warning is returned.
ERRORCODE ch2_CalcScale(const MAPCONTEXT2* pMap, double range, SINT* pZoom)
{
    const double unit = pMap->sMapHeader.fMinField / METRES_PER_TWO_MINUTES;
    const SINT zoom = prvClampInt(std::floor(0.5 + std::log2(range / unit)));
    *pZoom = zoom;
    const SINT limit =
        pMap->sMapHeader.iMaxScale < ENV_ZOOM_LIMIT ? pMap->sMapHeader.iMaxScale : ENV_ZOOM_LIMIT;
    if (zoom > limit) return CH2_WARN_ZOOM_LIMIT;
    if (zoom < 0) return CH2_WARN_NEGATIVE_ZOOM;
    return CH2_SUCCESS;
}

ERRORCODE ch2_SetScreenSize(MAPCONTEXT2* pMap, SINT width, SINT height)
{
    MAPZOOM2& z = pMap->sMapZoom;
    // Sizes below 512 count as 512 before scaling.
    z.slGCSizeX = prvClampInt((width > 512 ? width : 512) * z.fEle);
    z.slGCSizeY = prvClampInt((height > 512 ? height : 512) * z.fEle);
    return CH2_SUCCESS;
}

ERRORCODE ch2_CalcRatio(double value, SINT divisor, double* pRatio)
{
    if (divisor == 0)
    {
        *pRatio = 0.0;
        return CH2_ERR_NO_RESOLUTION;
    }
    *pRatio = (double)(float)(value / std::fabs((double)divisor));
    return CH2_SUCCESS;
}

ERRORCODE ch2_IsPointInsideView(const MAPCONTEXT2* pMap, const POINT* p, SINT margin, BOOLEAN* pInside)
{
    const MAPVIEW2& v = pMap->sMapView;
    // 64-bit sums keep a large margin from overflowing. Points exactly on the reduced border count
    // as inside.
    const S64 m = margin;
    *pInside = v.sPointLeftBottom.x + m <= p->x && p->x <= v.sPointRightTop.x - m &&
               v.sPointLeftBottom.y + m <= p->y && p->y <= v.sPointRightTop.y - m;
    return CH2_SUCCESS;
}

// Reports outside only when both ends lie beyond the same edge. A segment passing a corner, with
// one end left and the other above, is not reported, so a false result does not prove that it is
// visible.
ERRORCODE ch2_IsSegmentOutsideView(const MAPCONTEXT2* pMap, const POINT* a, const POINT* b, SINT margin,
                                   BOOLEAN* pOutside)
{
    const MAPVIEW2& v = pMap->sMapView;
    const S64 l = (S64)v.sPointLeftBottom.x + margin, r = (S64)v.sPointRightTop.x - margin;
    const S64 bo = (S64)v.sPointLeftBottom.y + margin, t = (S64)v.sPointRightTop.y - margin;
    *pOutside = (a->x < l && b->x < l) || (a->x > r && b->x > r) || (a->y < bo && b->y < bo) ||
                (a->y > t && b->y > t);
    return CH2_SUCCESS;
}

// Intersects y = slope * x + intercept with the view edges in the order left, right, bottom, top.
// The line must cross the view, as the status is success in either case.
ERRORCODE ch2_ViewIntersection(const MAPCONTEXT2* pMap, double slope, double intercept, POINT* pFirst,
                               POINT* pSecond)
{
    const MAPVIEW2& v = pMap->sMapView;
    const S32 L = v.sPointLeftBottom.x, B = v.sPointLeftBottom.y, R = v.sPointRightTop.x,
              T = v.sPointRightTop.y;
    int found = 0;
    auto take = [&](S32 x, S32 y)
    {
        POINT* p = found == 0 ? pFirst : pSecond;
        p->x = x;
        p->y = y;
        ++found;
    };
    // From this slope on, about 89.99 degrees, the line is treated as vertical and only the bottom
    // and top edges are tried.
    if (std::fabs(slope) < 5729.577893)
    {
        for (S32 x : {L, R})
        {
            const S32 y = prvClampInt(std::trunc(intercept + slope * x));
            if (found < 2 && y >= B && y <= T) take(x, y);
        }
    }
    // A horizontal line has no single crossing with these edges, and the division needs a nonzero
    // slope.
    if (slope != 0.0)
    {
        const S32 xb = prvClampInt(std::trunc((B - intercept) / slope));
        if (found < 2 && xb >= L && xb <= R) take(xb, B);
        if (found < 2)
        {
            pSecond->x = prvClampInt(std::trunc((T - intercept) / slope));
            pSecond->y = T;
        }
    }
    return CH2_SUCCESS;
}
