// Arcs: the outline walk plots each octant's candidate point when the octant's state lets
// its test value through.
#include "graphics/g_arc.h"
#include "graphics/g_pixel.h"
#include "graphics/g_shape_walk.h"
#include <cmath>

// Not pi / 180: the limits must fall where they always have.
static const double s_dDegToRad = 0.017453;

// The angle stepped down by 360 until below 360. fmod gives the same value exactly and
// also ends for angles whose float spacing is wider than 360.
static float prvReduce(float fAngle)
{
    return fAngle >= 360.0f ? std::fmod(fAngle, 360.0f) : fAngle;
}

static bool prvLets(ARC_CONDITIONS eState, S64 t, S64 s, S64 e)
{
    switch (eState)
    {
    case STARTS_HERE:
        return t >= s;
    case ENTIRELY_FILLED:
        return true;
    case ENDS_HERE:
        return t <= e;
    case ALL_HERE:
        return s <= t && t <= e;
    case STARTS_ENDS_HERE:
        return t <= e || t >= s;
    case NO_PART:
    default:
        return false;
    }
}

void G_ARC_vDraw(BITMAP* pDest, COLOR color, POINT* pCenter, U32 u32Radius, float fStartAngle,
                 float fEndAngle)
{
    // An angle that is no finite number would pick no octant.
    if (!std::isfinite(fStartAngle) || !std::isfinite(fEndAngle)) return;
    if (fStartAngle < 0.0f || fEndAngle < 0.0f || u32Radius == 0) return;
    fStartAngle = prvReduce(fStartAngle);
    fEndAngle = prvReduce(fEndAngle);
    const int S = (int)fStartAngle / 45, E = (int)fEndAngle / 45;

    ARC_CONDITIONS aeState[8];
    for (ARC_CONDITIONS& st : aeState)
        st = NO_PART;
    if (S != E)
    {
        aeState[S] = STARTS_HERE;
        aeState[E] = ENDS_HERE;
        for (int k = (S + 1) % 8; k != E; k = (k + 1) % 8)
            aeState[k] = ENTIRELY_FILLED;
    }
    else if (fEndAngle < fStartAngle)
    {
        for (ARC_CONDITIONS& st : aeState)
            st = ENTIRELY_FILLED;
        aeState[S] = STARTS_ENDS_HERE;
    }
    else
        aeState[S] = ALL_HERE;

    const S64 cx = pCenter->x, cy = pCenter->y, R = u32Radius;
    const double dStart = fStartAngle * s_dDegToRad, dEnd = fEndAngle * s_dDegToRad;
    const S64 xs = (S64)(cx + R * std::cos(dStart)), ys = (S64)(cy + R * std::sin(dStart));
    const S64 xe = (S64)(cx + R * std::cos(dEnd)), ye = (S64)(cy + R * std::sin(dEnd));

    G_WALK_vOutline(R,
                    [&](S64 a, S64 b)
                    {
                        // Candidate point of each octant and its test value, growing with the angle.
                        const S64 px[8] = {cx + b, cx + a, cx - a, cx - b, cx - b, cx - a, cx + a, cx + b};
                        const S64 py[8] = {cy + a, cy + b, cy + b, cy + a, cy - a, cy - b, cy - b, cy - a};
                        for (int k = 0; k < 8; ++k)
                        {
                            S64 t, s, e;
                            switch (k)
                            {
                            case 0:
                            case 7:
                                t = py[k], s = ys, e = ye;
                                break;
                            case 1:
                            case 2:
                                t = -px[k], s = -xs, e = -xe;
                                break;
                            case 3:
                            case 4:
                                t = -py[k], s = -ys, e = -ye;
                                break;
                            default:
                                t = px[k], s = xs, e = xe;
                                break;
                            }
                            if (prvLets(aeState[k], t, s, e))
                                G_PIXEL_vPut(pDest, (PIXEL)px[k], (PIXEL)py[k], color);
                        }
                    });
}
