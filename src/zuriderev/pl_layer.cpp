// The layer drawing driver: the window record and the process-wide presentation switches.
#include "zuriderev/pl_priv.h"
#include <algorithm>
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

namespace
{
bool prvIn(UCHAR code, int first, int last)
{
    return code >= first && code <= last;
}

constexpr PL_DETAIL_RULE prvGroup(int group)
{
    return {PL_DETAIL_GROUP, group};
}
} // namespace

PL_DETAIL_RULE pl_ChartDetailRule(UCHAR code, PL_CLASS cls)
{
    if (prvIn(code, 9, 10)) return prvGroup(cls == PL_CLS_ADMARE ? 18 : 20);
    if (prvIn(code, 12, 14))
        return cls == PL_CLS_ACHARE ? PL_DETAIL_RULE{PL_DETAIL_RESTRN, 13} : prvGroup(13);
    if (code == 16 || prvIn(code, 136, 138)) return {PL_DETAIL_ALWAYS, 0};
    if (code == 20 || code == 22) return prvGroup(11);
    if (prvIn(code, 25, 26)) return prvGroup(cls == PL_CLS_CBLSUB ? 20 : 6);
    if (prvIn(code, 32, 34)) return prvGroup(cls == PL_CLS_BRIDGE || cls == PL_CLS_PYLONS ? 6 : 20);
    if (prvIn(code, 37, 38))
        return cls == PL_CLS_DEPCNT ? PL_DETAIL_RULE{PL_DETAIL_VALDCO, 4}
                                    : PL_DETAIL_RULE{PL_DETAIL_ALWAYS, 0};
    if (prvIn(code, 60, 62)) return cls == PL_CLS_COALNE ? prvGroup(5) : PL_DETAIL_RULE{PL_DETAIL_ALWAYS, 0};
    if (code == 80 || code == 82) return prvGroup(17);
    if (prvIn(code, 84, 86)) return prvGroup(19);
    if (prvIn(code, 88, 90)) return prvGroup(7);
    if (prvIn(code, 96, 98) || prvIn(code, 144, 146)) return prvGroup(1);
    if (prvIn(code, 100, 102)) return prvGroup(6);
    if (code == 113) return {PL_DETAIL_NEVER, 0};
    if (prvIn(code, 117, 118) || prvIn(code, 157, 158) || code == 168 || code == 170) return prvGroup(15);
    if (code == 140) return prvGroup(0);
    if (prvIn(code, 148, 150))
        return prvGroup(cls == PL_CLS_FAIRWY ? 3 : cls == PL_CLS_NAVLNE ? 20 : cls == PL_CLS_RCRTCL ? 10 : 9);
    if (prvIn(code, 173, 174)) return prvGroup(cls == PL_CLS_CANALS || cls == PL_CLS_RIVERS ? 2 : 20);
    if (prvIn(code, 181, 182)) return prvGroup(3);
    switch (cls)
    {
    case PL_CLS_OBSTRN:
    case PL_CLS_MARCUL:
    case PL_CLS_UWTROC:
    case PL_CLS_WRECKS:
        return {PL_DETAIL_VALSOU, 20};
    case PL_CLS_FLODOC:
    case PL_CLS_HULKES:
    case PL_CLS_PONTON:
        return {PL_DETAIL_ALWAYS, 0};
    default:
        return prvGroup(20);
    }
}

int pl_DetailGroupOfRestrn(bool present, const UCHAR* values, int count)
{
    if (!present) return 13;
    const UCHAR* end = values + std::min(count, PL_LIST_VALUES);
    return std::find(values, end, 1) != end ? 14 : 13;
}

PL_DETAIL_RULE pl_DetailOfValdco(bool read, bool real, double value)
{
    if (!read) return {PL_DETAIL_NEVER, 0};
    if (real && value == 0.0) return prvGroup(4);
    return {PL_DETAIL_ALWAYS, 0};
}

int pl_DetailGroupOfValsou(bool present, double value)
{
    return present && value <= 50 ? 1 : 20;
}
