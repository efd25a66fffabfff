// Drawing helpers shared by the point, line and area drawing, and the depth conversion.
#include "zuriderev/pl_priv.h"

GR_CONTEXT* plur_GetChartAreaGC(PLTK_WINDOWINFO* wi)
{
    return wi->ptrGC;
}

// Warnings (clipped, XOR with the brush) still did the work; only errors end a drawing.
#define PL_TRY(call)                                                                                         \
    do                                                                                                       \
    {                                                                                                        \
        const ERRORCODE e_ = (call);                                                                         \
        if (GP_bIsError(e_)) return e_;                                                                      \
    } while (0)

ERRORCODE plu_PrepareWLForDrawing(GR_CONTEXT* gc, int mode, int width, WL_COLOR colour,
                                  PTTRNTYPE patternTable, PTTRNTABLENDX patternIndex)
{
    PL_TRY(gr_SetGMode(gc, (UCHAR)mode));
    PL_TRY(gr_SetDrawingTool(gc, width == 1 ? STD_PEN : BRUSH));
    PL_TRY(gr_SetPixelSize(gc, width));
    PL_TRY(gr_SetColor(gc, (SINT)colour));
    const BOOL patternOn = patternIndex != PL_NO_PATTERN && (patternTable != 0 || patternIndex != 0);
    PL_TRY(gr_SetPatternStatus(gc, patternOn));
    PL_TRY(gr_SetPatternType(gc, patternTable));
    PL_TRY(gr_SetPatternIndex(gc, patternIndex));
    return PL_SUCCESS;
}

ERRORCODE plu_ResetWL(GR_CONTEXT* gc)
{
    PL_TRY(gr_SetGMode(gc, GR_MODE_REPLACE));
    PL_TRY(gr_SetDrawingTool(gc, STD_PEN));
    PL_TRY(gr_SetPixelSize(gc, 1));
    PL_TRY(gr_SetPatternStatus(gc, FALSE));
    return PL_SUCCESS;
}

ERRORCODE plr_PrepareWLForDrawingLines(const LINE_DATA* line, GR_CONTEXT* gc)
{
    PL_TRY(plu_PrepareWLForDrawing(gc, line->Mode, line->PixelSize, line->LineColor, 0, line->LineType));
    return PL_SUCCESS;
}

ERRORCODE plur_DrawLineBuffer(GR_CONTEXT* gc, const SINT* buffer)
{
    const SINT points = buffer[0] / 2;
    for (SINT i = 0; i + 1 < points; ++i)
    {
        const SINT* p = buffer + 1 + 2 * i;
        PL_TRY(gr_SetAbsPenPos(gc, p[0], p[1]));
        PL_TRY(gr_DrawAbsLine(gc, p[2], p[3]));
    }
    PL_TRY(gr_SetPatternStatus(gc, FALSE));
    return PL_SUCCESS;
}

namespace
{
// value x factor / 1024 from a user unit (row) into a chart unit (column); 1024 unchanged.
constexpr SINT s_aDepthFactors[3][3] = {
    {1024, 3359, 560}, // metres
    {312, 1024, 170},  // feet
    {1871, 6141, 1024} // fathoms
};
} // namespace

ERRORCODE pl_ConvertDepthValue(SINT* value, UCHAR chartUnit, PL_DEPTHUNIT from)
{
    if (from < PL_METERS || from > PL_FATHOMS || chartUnit < PL_CHART_UNIT_METRES ||
        chartUnit > PL_CHART_UNIT_FATHOMS)
        return PL_ERR_DEPTH_UNIT;
    const SINT factor = s_aDepthFactors[from - PL_METERS][chartUnit - PL_CHART_UNIT_METRES];
    if (factor != 1024) *value = (SINT)((int64_t)*value * factor / 1024);
    return PL_SUCCESS;
}

ERRORCODE pl_StrokeVectors(PLTK_WINDOWINFO* wi, const PLT_CONSTDBASE* settings, const LINE_DATA* strokes,
                           int count, bool skipHidden, PL_VECTOR_SOURCE source, void* context, int* vectors)
{
    GR_CONTEXT* gc = wi->ptrGC;
    SINT buffer[1 + 2 * PL_MAX_VECTOR_POINTS];
    for (bool done = false, restart = true; !done; restart = false)
    {
        bool hidden = false;
        const ERRORCODE e = source(context, restart, buffer, &hidden, &done);
        if (e != PL_SUCCESS) return e;
        if (buffer[0] >= 2 && count > 0 && !(hidden && skipHidden))
        {
            PL_TRY(plr_RotateBuffer(wi, settings, buffer));
            for (int k = 0; k < count; ++k)
            {
                PL_TRY(plr_PrepareWLForDrawingLines(&strokes[k], gc));
                PL_TRY(plur_DrawLineBuffer(gc, buffer));
                PL_TRY(plu_ResetWL(gc));
            }
        }
        if (pl_PollEvery64(wi, vectors)) return PL_ERR_ABORTED;
    }
    return PL_SUCCESS;
}
