// Point symbolisation: default symbols, the size rule and the wreck, rock, calling-in point,
// seabed and port-service choices.
#include "zuriderev/pl_priv.h"
#include <array>
#include <cmath>

namespace
{
struct POINT_ROW
{
    bool bFlag, bRule;
    UCHAR cell;
};

constexpr std::array<POINT_ROW, 64> prvPointRows()
{
    std::array<POINT_ROW, 64> t{};
#define PL_POINT(id, c) t[(id) >> 2] = {true, false, c};
#define PL_POINT_RULE(id, c) t[(id) >> 2] = {true, true, c};
#include "zuriderev/pl_point.def"
#undef PL_POINT
#undef PL_POINT_RULE
    return t;
}
constexpr std::array<POINT_ROW, 64> s_aRows = prvPointRows();

constexpr UCHAR s_aCatser[] = {
#include "zuriderev/pl_catser.def"
};
static_assert(std::size(s_aCatser) == 53, "catser cells");

// Slots of the wreck, rock and obstruction symbols.
constexpr BMAPTYPE s_ucWroLarge = 61, s_ucWro = 58, s_ucWroSmall = 56;

PL_SYMBOL prvWroSymbol(UCHAR large, UCHAR small, PL_TOGGLE oldEyes, double range)
{
    const bool near = range <= 0.5;
    if (oldEyes == PL_TOGGLE_ON) return {near ? s_ucWroLarge : s_ucWro, large};
    return near ? PL_SYMBOL{s_ucWro, large} : PL_SYMBOL{s_ucWroSmall, small};
}
} // namespace

UCHAR pl_PointDefaultCell(UCHAR layerCode)
{
    const POINT_ROW& r = s_aRows[plu_GetIndex(layerCode)];
    return r.bFlag && !r.bRule ? r.cell : PL_NO_SYMBOL;
}

bool pl_PointLayerHasRule(UCHAR layerCode)
{
    return s_aRows[plu_GetIndex(layerCode)].bRule;
}

UCHAR pl_PortServiceCell(int catser)
{
    return catser >= 1 && catser <= (int)std::size(s_aCatser) ? s_aCatser[catser - 1] : PL_NO_SYMBOL;
}

bool pl_bLarge(PL_TOGGLE oldEyes, double range)
{
    return oldEyes == PL_TOGGLE_ON || range <= 0.5;
}

PL_SYMBOL pl_WreckSymbol(bool present, UCHAR catwrk, PL_DISPLAYMODE mode, PL_TOGGLE oldEyes, double range)
{
    const bool night = mode == PL_DISPMODE_NIGHT;
    UCHAR large = 6, small = 5;
    if (present && catwrk == 2)
        large = night ? 12 : 7, small = night ? 11 : 6;
    else if (present && catwrk == 5)
        large = 8, small = 7;
    return prvWroSymbol(large, small, oldEyes, range);
}

PL_SYMBOL pl_RockSymbol(bool present, UCHAR watlev, PL_DISPLAYMODE mode, PL_TOGGLE oldEyes, double range)
{
    const bool night = mode == PL_DISPMODE_NIGHT;
    UCHAR large = 2, small = 1;
    if (present && watlev == 4)
        large = 4, small = 3;
    else if (present && watlev == 5)
        large = night ? 11 : 5, small = night ? 10 : 4;
    else if (present && watlev == 3)
        large = night ? 10 : 3, small = night ? 9 : 2;
    return prvWroSymbol(large, small, oldEyes, range);
}

UCHAR pl_CallingInCell(bool traficPresent, UCHAR trafic, bool orientPresent, double orient)
{
    const double o = orientPresent ? orient : 0.0;
    const UCHAR t = traficPresent ? trafic : 0;
    if (t != 3 && t != 4) return 0;
    if (!(o >= 0.0 && o < 360.0)) return PL_NO_SYMBOL;
    if (t == 3) return (UCHAR)(1 + (int)(o / 22.5));
    return (UCHAR)(17 + (int)(std::fmod(o, 180.0) / 22.5));
}

const char* pl_SeabedText(int natsur)
{
    switch (natsur)
    {
    case 1:
        return "M";
    case 2:
        return "Cy";
    case 3:
        return "Si";
    case 4:
        return "S";
    case 5:
        return "St";
    case 6:
        return "G";
    case 7:
        return "P";
    case 8:
        return "Cb";
    case 9:
    case 11:
    case 18:
        return "R";
    case 14:
        return "Co";
    case 17:
        return "Sh";
    default:
        return nullptr;
    }
}
