// Spot soundings: conversion into the display unit and printing centred on the position.
#include "zuriderev/pl_defs.h"
#include <cmath>
#include <cstdio>
#include <cstring>

namespace
{
// Splits a depth into whole units, tenths and flags, and prints such a sounding around a point.
// Units are the indices 0 to 2 for metres, feet and fathoms, which the two mapping functions
// derive from the chart and display units. ConvertSpotSoundings reports unwanted tenths by a flag,
// whereas PrintSpotSoundings leaves them out for a negative value, so the caller has to translate
// between the two.
constexpr double s_adToMetres[3] = {1.0, 0.3048000000012192, 1.8280867578532185};
constexpr double s_adFromMetres[3] = {1.0, 3.280839895, 0.54701999};
// Above these only whole units are shown.
constexpr double s_adFullUnitThreshold[3] = {30.0, 98.42519685, 16.4105997};
// Largest thousandths a sounding can hold; a charted value beyond it is clamped.
constexpr double s_dMaxThousandths = 4294967295.0;

// An unknown unit is taken as metres, which keeps the table subscripts in range.
int prvUnit(int unit)
{
    return unit >= 0 && unit <= 2 ? unit : 0;
}
} // namespace

int pl_SoundingUnitOfChartUnit(UCHAR chartUnit)
{
    // Relies on PL_CHART_UNIT_METRES being 2 and on the three units being consecutive.
    return chartUnit >= PL_CHART_UNIT_METRES && chartUnit <= PL_CHART_UNIT_FATHOMS ? chartUnit - 2 : 0;
}

int pl_SoundingUnitOfDepthUnit(PL_DEPTHUNIT unit)
{
    return unit >= PL_METERS && unit <= PL_FATHOMS ? unit - 1 : 0;
}

ERRORCODE ConvertSpotSoundings(double value, int fromUnit, int toUnit, SINT* whole, SINT* tenths,
                               UCHAR* flags)
{
    fromUnit = prvUnit(fromUnit);
    toUnit = prvUnit(toUnit);
    double b = std::fabs(value);
    if (fromUnit != toUnit) b = b * s_adToMetres[fromUnit] * s_adFromMetres[toUnit];
    // A corrupt record may carry any double: keep the cast to unsigned defined.
    const double t = 0.5 + b * 1000.0;
    // The negated test also catches NaN, which becomes 0. For 10 metres in feet, 32.808 gives
    // 32808 thousandths, hence 32 whole and 8 tenths; further digits are cut off, not rounded.
    const UINT32 m = !(t >= 0.0) ? 0u : t >= s_dMaxThousandths ? 0xFFFFFFFFu : (UINT32)t;
    *whole = (SINT)(m / 1000u);
    *tenths = (SINT)((m % 1000u) / 100u);
    UCHAR f = 0;
    if (value < 0.0) f |= PL_SOUNDING_DRYING;
    // The tenths are still stored when this flag is set: 31.4 metres gives 31, 4 and the flag.
    if (*tenths == 0 || b > s_adFullUnitThreshold[toUnit]) f |= PL_SOUNDING_NO_TENTHS;
    *flags = f;
    return PL_SUCCESS;
}

void PrintSpotSoundings(PLTK_WINDOWINFO* wi, SINT x, SINT y, BOOL drying, SINT whole, SINT tenths,
                        PL_TOGGLE oldEyes)
{
    GR_CONTEXT* gc = wi->ptrGC;
    const bool large = oldEyes == PL_TOGGLE_ON;
    const FONTINDEX font = large ? 4 : 1, small = large ? 3 : 0;
    // Both fonts are checked before anything is drawn, so a number never appears without its
    // tenths for lack of a font.
    if (!FontsRack[font] || !FontsRack[small]) return;
    char text[16];
    std::snprintf(text, sizeof text, "%d", (int)whole);
    const SINT len = (SINT)std::strlen(text);
    const SINT W = gr_GetFontWidth(font), H = gr_GetFontHeight(font), D = gr_GetFontDescender(font);
    const bool withTenths = tenths >= 0;
    // The tenths count as a full-width character: two digits and tenths at W = 8 make 24, so the
    // text starts 12 left of x and the tenths stand 16 further on.
    const SINT w = W * len + (withTenths ? W : 0);
    const SINT x0 = x - w / 2, y0 = y - (H - D) / 2;
    if (GP_bIsError(gr_SetFontType(gc, font))) return;
    if (GP_bIsError(gr_SetAbsPenPos(gc, x0, y0))) return;
    if (GP_bIsError(gr_PrintString(gc, text))) return;
    if (drying)
    {
        if (GP_bIsError(gr_SetAbsPenPos(gc, x0, y0 - 1))) return;
        if (GP_bIsError(gr_PrintString(gc, "_"))) return;
    }
    if (!withTenths) return;
    const char digit[2] = {(char)('0' + (tenths % 10)), 0};
    if (GP_bIsError(gr_SetFontType(gc, small))) return;
    if (GP_bIsError(gr_SetAbsPenPos(gc, x0 + W * len, y0 - 2))) return;
    (void)gr_PrintString(gc, digit);
}
