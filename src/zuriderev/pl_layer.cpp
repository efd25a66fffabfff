// The layer drawing driver: the window record and the process-wide presentation switches.
#include "zuriderev/pl_defs.h"
#include <atomic>
#include <cstring>

namespace
{
// Written by the chart-layer menu, read by each seabed area as it is drawn.
std::atomic<BOOL> s_bCreekBedsOn{TRUE};
std::atomic<BOOL> s_bNatureOfSeabedOn{FALSE};
} // namespace

ERRORCODE pltr_InitWL(PLTK_WINDOWINFO* wi, GR_CONTEXT* gc, GP_ROTCONTEXT* rotation, POINT* centreRel,
                      POINT* centrePixel)
{
    std::memset(wi, 0, sizeof *wi);
    wi->ptrGC = gc;
    wi->plReOeData.pChRotContext = rotation;
    wi->ptrCenterRel = centreRel;
    wi->ptrCenterPixel = centrePixel;
    return PL_SUCCESS;
}

void pl_CreekBedsOn(BOOL on)
{
    s_bCreekBedsOn = on;
}

BOOL pl_AreCreekBedsOn(void)
{
    return s_bCreekBedsOn;
}

void pl_NatureOfSeabedOn(BOOL on)
{
    s_bNatureOfSeabedOn = on;
}

BOOL pl_IsNatureOfSeabedOn(void)
{
    return s_bNatureOfSeabedOn;
}

PLTK_WINDOWINFO* pl_SetDryingLinesOn(PLTK_WINDOWINFO* wi)
{
    wi->pltGroupOn[4] = TRUE;
    return wi;
}
