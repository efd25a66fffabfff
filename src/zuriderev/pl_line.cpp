// Line symbolisation: default strokes and the depth-contour, track, river and road rules.
#include "zuriderev/pl_priv.h"
#include <array>

namespace
{
constexpr std::array<PL_LINE_ROW, 64> prvLineRows()
{
    std::array<PL_LINE_ROW, 64> t{};
    for (auto& r : t)
        r = {0, PL_NO_LINE_TYPE, 1};
#define PL_LINE(id, c, ty, w) t[(id) >> 2] = {c, ty, w};
#include "zuriderev/pl_line.def"
#undef PL_LINE
    return t;
}
constexpr std::array<PL_LINE_ROW, 64> s_aRows = prvLineRows();

// Black default strokes drawn white at night.
constexpr UCHAR s_aNightWhite[] = {37, 61, 85, 93, 97, 101, 137, 157, 161};

WL_COLOR prvDayNight(PL_DISPLAYMODE mode, WL_COLOR day, WL_COLOR night)
{
    return mode == PL_DISPMODE_NIGHT ? night : day;
}
} // namespace

bool pl_LineLayerDrawn(UCHAR layerCode)
{
    return s_aRows[plu_GetIndex(layerCode)].type != PL_NO_LINE_TYPE;
}

void pl_AddStroke(LINE_LAYER_DATA* out, WL_COLOR colour, UCHAR type, UCHAR width)
{
    if (out->NumOfLines >= PL_MAX_STROKES) return;
    out->LineData[out->NumOfLines++] = {colour, type, width, 0};
}

void pl_LineDefaults(UCHAR layerCode, PL_DISPLAYMODE mode, LINE_LAYER_DATA* out)
{
    out->NumOfLines = 0;
    const PL_LINE_ROW& r = s_aRows[plu_GetIndex(layerCode)];
    if (r.type == PL_NO_LINE_TYPE) return;
    WL_COLOR c = r.colour;
    if (mode == PL_DISPMODE_NIGHT)
        for (UCHAR code : s_aNightWhite)
            if (code == layerCode) c = 15;
    pl_AddStroke(out, c, r.type, r.width);
}

ERRORCODE pl_DepthContourRule(bool valdcoRead, double valdco, UCHAR unit, const LINE_DRAW_INFO* info,
                              LINE_LAYER_DATA* out)
{
    out->NumOfLines = 0;
    if (!valdcoRead) return PL_SUCCESS;
    SINT c = info->ucDepthContour;
    if (c != 255)
    {
        const ERRORCODE e = pl_ConvertDepthValue(&c, unit, info->DepthUnit);
        if (e != PL_SUCCESS) return e;
        // A corrupt value (beyond any depth, or not a number) is compared as the deepest contour.
        const double rounded = valdco + 0.5;
        const SINT depth = !(rounded < 2147483647.0)  ? 2147483647
                           : rounded <= -2147483648.0 ? INT32_MIN
                                                      : (SINT)rounded;
        if (c != 255 && c < depth) return PL_SUCCESS;
    }
    pl_AddStroke(out, prvDayNight(info->DispMode, 8, 15), 0, 1);
    return PL_SUCCESS;
}

void pl_RecommendedTrackRule(bool present, UCHAR cattrk, PL_DISPLAYMODE mode, LINE_LAYER_DATA* out)
{
    out->NumOfLines = 0;
    pl_AddStroke(out, prvDayNight(mode, 0, 15), present && cattrk == 1 ? 0 : 1, 1);
}

void pl_RiverRule(bool firstStatusIs5, LINE_LAYER_DATA* out)
{
    out->NumOfLines = 0;
    if (firstStatusIs5) pl_AddStroke(out, 12, 4, 1);
}

void pl_RoadRule(bool present, UCHAR catroa, SINT zoomLevel, LINE_LAYER_DATA* out)
{
    out->NumOfLines = 0;
    const UCHAR v = present ? catroa : 0;
    if (v == 1)
        pl_AddStroke(out, 4, 0, 4), pl_AddStroke(out, 15, 0, 2);
    else if (v == 2)
        pl_AddStroke(out, 9, 0, 3), pl_AddStroke(out, 11, 0, 2);
    else if (v == 3 || v == 4)
        pl_AddStroke(out, 0, 0, 2), pl_AddStroke(out, 9, 0, 1);
    else if (v == 5 || v == 6)
        pl_AddStroke(out, 0, 0, 2), pl_AddStroke(out, 15, 0, 1);
    else
        pl_AddStroke(out, 0, 0, 1);
    if (zoomLevel > 9)
    {
        out->NumOfLines = 1;
        out->LineData[0].PixelSize = 2;
    }
}

ERRORCODE pl_DrawLineObject(PLTK_WINDOWINFO* wi, const PLT_CONSTDBASE* settings, const LINE_LAYER_DATA* line,
                            PL_VECTOR_SOURCE source, void* context, int* vectors)
{
    return pl_StrokeVectors(wi, settings, line->LineData, line->NumOfLines, false, source, context, vectors);
}
