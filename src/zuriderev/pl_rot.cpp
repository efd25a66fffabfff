// Moves chart points and point buffers from view pixels into the drawing surface: relative
// to the view centre, doubled for large symbols, turned by the chart rotation, placed around
// the centre pixel.
#include "zuriderev/pl_priv.h"
#include <algorithm>
#include <cstdint>

namespace
{
// Points and buffers are turned by one test: a rotation context whose angle is not 0.
bool prvTurns(const GP_ROTCONTEXT* rot)
{
    return rot != nullptr && rot->AngleRad != 0.0;
}

// Coordinates decoded from a corrupt chart can be anywhere: the sums saturate, never wrap.
SINT prvSat(int64_t v)
{
    return v > INT32_MAX ? INT32_MAX : v < INT32_MIN ? INT32_MIN : (SINT)v;
}

ERRORCODE prvTransform(PLTK_WINDOWINFO* wi, SINT x, SINT y, bool turn, bool large, SINT* ox, SINT* oy)
{
    const int64_t k = large ? 2 : 1;
    SINT dx = prvSat(k * ((int64_t)x - wi->ptrCenterRel->x)),
         dy = prvSat(k * ((int64_t)y - wi->ptrCenterRel->y));
    if (turn)
    {
        const ERRORCODE e = gr_RotatePoint(wi->plReOeData.pChRotContext, dx, dy, &dx, &dy);
        if (GP_bIsError(e)) return e;
    }
    *ox = prvSat((int64_t)dx + wi->ptrCenterPixel->x);
    *oy = prvSat((int64_t)dy + wi->ptrCenterPixel->y);
    return PL_SUCCESS;
}
} // namespace

ERRORCODE plr_RotatePointOnChartArea(PLTK_WINDOWINFO* wi, const SINT point[2], BOOL rotate, BOOL large,
                                     SINT out[2])
{
    const bool turn = rotate && prvTurns(wi->plReOeData.pChRotContext);
    return prvTransform(wi, point[0], point[1], turn, large, &out[0], &out[1]);
}

ERRORCODE plr_RotateVectorialData(PLTK_WINDOWINFO* wi, const GP_ROTCONTEXT* rotateInfo, PIXELPOS* points,
                                  int count, BOOL rotate, BOOL large)
{
    if (count < 1) return PL_SUCCESS;
    const bool turn = rotate && prvTurns(rotateInfo) && wi->plReOeData.pChRotContext != nullptr;
    for (int i = 0; i < count; ++i)
    {
        const ERRORCODE e =
            prvTransform(wi, points[i].px, points[i].py, turn, large, &points[i].px, &points[i].py);
        if (e != PL_SUCCESS) return e;
    }
    return PL_SUCCESS;
}

ERRORCODE plr_RotateBuffer(PLTK_WINDOWINFO* wi, const PLT_CONSTDBASE* settings, SINT* buffer)
{
    const int count = std::clamp(buffer[0] / 2, 0, PL_MAX_VECTOR_POINTS);
    PIXELPOS points[PL_MAX_VECTOR_POINTS];
    for (int i = 0; i < count; ++i)
        points[i] = {buffer[1 + 2 * i], buffer[2 + 2 * i]};
    const ERRORCODE e = plr_RotateVectorialData(wi, settings->pRotateInfo, points, count, TRUE,
                                                settings->OldEyesOn == PL_TOGGLE_ON);
    for (int i = 0; i < count; ++i)
        buffer[1 + 2 * i] = points[i].px, buffer[2 + 2 * i] = points[i].py;
    buffer[0] = 2 * count;
    return e;
}

bool pl_PollEvery64(PLTK_WINDOWINFO* wi, int* vectors)
{
    return (++*vectors % 64) == 0 && wi->pCheckpointFunction && wi->pCheckpointFunction();
}
