// Line symbolisation: default strokes and the depth-contour, track, river and road rules.
#include "zuriderev/pl_priv.h"
#include <cstring>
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
    // plu_GetIndex must give the same row as the id >> 2 used to fill the table, or codes would
    // pick up a neighbour's stroke.
    return s_aRows[plu_GetIndex(layerCode)].type != PL_NO_LINE_TYPE;
}

void pl_AddStroke(LINE_LAYER_DATA* out, WL_COLOR colour, UCHAR type, UCHAR width)
{
    // A stroke beyond PL_MAX_STROKES is dropped silently, so the caller gets a shorter list and no
    // error.
    if (out->NumOfLines >= PL_MAX_STROKES) return;
    out->LineData[out->NumOfLines++] = {colour, type, width, 0};
}

void pl_LineDefaults(UCHAR layerCode, PL_DISPLAYMODE mode, LINE_LAYER_DATA* out)
{
    out->NumOfLines = 0;
    const PL_LINE_ROW& r = s_aRows[plu_GetIndex(layerCode)];
    // An empty list is the way to say that nothing is drawn for this layer.
    if (r.type == PL_NO_LINE_TYPE) return;
    WL_COLOR c = r.colour;
    // The night list holds whole layer codes, not row numbers, so two codes that share a row can
    // still differ in night colour.
    if (mode == PL_DISPMODE_NIGHT)
        for (UCHAR code : s_aNightWhite)
            if (code == layerCode) c = 15;
    pl_AddStroke(out, c, r.type, r.width);
}

ERRORCODE pl_DepthContourRule(bool valdcoRead, double valdco, UCHAR unit, const LINE_DRAW_INFO* info,
                              LINE_LAYER_DATA* out)
{
    out->NumOfLines = 0;
    // A contour without a readable VALDCO gets no stroke, and that counts as success.
    if (!valdcoRead) return PL_SUCCESS;
    SINT c = info->ucDepthContour;
    // 255 stands for no selected contour: the comparison is skipped and each contour with a value
    // is drawn.
    if (c != 255)
    {
        // The selected depth is converted in place to the unit of the object's value, so both
        // sides of the comparison below share one unit. It is tested for 255 again because the
        // call may rewrite it.
        const ERRORCODE e = pl_ConvertDepthValue(&c, unit, info->DepthUnit);
        if (e != PL_SUCCESS) return e;
        // A corrupt value (beyond any depth, or not a number) is compared as the deepest contour.
        const double rounded = valdco + 0.5;
        // The negated test also catches NaN, for which each comparison is false. Limiting before
        // the cast matters because casting an out-of-range double to an integer is undefined. With
        // c = 9, a value of 9.4 rounds to 9 and is drawn, while 9.5 rounds to 10 and is left out.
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
    // Only a first CATTRK value of 1 gives type 0; a missing attribute is treated like the other
    // categories and gets type 1.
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
    // The two-stroke roads list the wider stroke first, so that when stroked in list order the
    // narrower one leaves an edge of the first colour. Category 1 gives colour 4 at width 4, then
    // colour 15 at width 2.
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
    // Above zoom level 9 only the first stroke survives, with PixelSize 2, so a category 1 road
    // becomes a plain line in colour 4. This relies on each branch above having added at least one
    // stroke.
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

ERRORCODE pl_ProcessLineData(MAPCONTEXT2* map, FEATURECONTEXT2* object, const LINE_DRAW_INFO* info,
                             LINE_LAYER_DATA* out)
{
    out->NumOfLines = 0;
    const char* acronym = ch2_GetS57CodeTextPointer(object->sFeatureRecordInfo.ucS57Type);
    // Only the first six characters count and case matters, as in "roaedg". A null acronym matches
    // nothing.
    const auto is = [&](const char* a) { return acronym && std::strncmp(acronym, a, 6) == 0; };
    const PL_CLASS cls = pl_ClassOfObject(object);
    const PL_DISPLAYMODE mode = info->DispMode;
    UCHAR values[PL_LIST_VALUES];
    int n = 0;
    ERRORCODE e = PL_SUCCESS;
    if (is("CBLOHD") || is("CONVYR"))
        pl_AddStroke(out, 9, 0, 1);
    else if (cls == PL_CLS_CBLSUB)
        pl_AddStroke(out, 9, 255, 1);
    else if (is("DEPARE") || cls == PL_CLS_DEPCNT)
    {
        ATTRIBUTEINFO2 a;
        bool present;
        if ((e = pl_ReadAttribute(map, object, PL_ATT_VALDCO, &a, &present)) != PL_SUCCESS) return e;
        double value = 0;
        // The attribute type decides which union member may be read. A value of another type is
        // treated as absent, so the contour is not drawn.
        if (present && a.ucAttributeType == 4)
            value = a.uAttributeValue.fFloat;
        else if (present && a.ucAttributeType == 5)
            value = a.uAttributeValue.slSignedInteger;
        else if (present && a.ucAttributeType == 6)
            value = a.uAttributeValue.ulUnsignedInteger;
        else
            present = false;
        // A unit of zero means that none was given, and metres are assumed.
        UCHAR unit = a.ucUnitOfMeasure ? a.ucUnitOfMeasure : PL_CHART_UNIT_METRES;
        return pl_DepthContourRule(present, value, unit, info, out);
    }
    else if (cls == PL_CLS_NAVLNE)
        pl_AddStroke(out, 0, 3, 1);
    else if (is("PIPOHD"))
        pl_AddStroke(out, prvDayNight(mode, 0, 15), 0, 1);
    else if (cls == PL_CLS_PONTON || cls == PL_CLS_SLCONS)
        pl_AddStroke(out, plt_GetAreaLayerColor(62), 0, 1);
    else if (is("RECTRC"))
    {
        if ((e = pl_ReadList(map, object, PL_ATT_CATTRK, values, &n)) != PL_SUCCESS) return e;
        pl_RecommendedTrackRule(n > 0, n > 0 ? values[0] : 0, mode, out);
    }
    else if (cls == PL_CLS_RIVERS)
    {
        if ((e = pl_ReadList(map, object, PL_ATT_STATUS, values, &n)) != PL_SUCCESS) return e;
        pl_RiverRule(n > 0 && values[0] == 5, out);
    }
    else if (is("roaedg"))
    {
        // Only the first value of the list picks the road style; an empty list is passed on as not
        // present.
        if ((e = pl_ReadList(map, object, PL_ATT_catroa, values, &n)) != PL_SUCCESS) return e;
        pl_RoadRule(n > 0, n > 0 ? values[0] : 0, map->sChartView.iZoomLevel, out);
    }
    else
        pl_LineDefaults(info->ucLayerCode, mode, out);
    return PL_SUCCESS;
}

ERRORCODE pltr_DrawLineLayer(PLTK_WINDOWINFO* wi, const PLT_CONSTDBASE* settings, MAPCONTEXT2* map,
                             LAYERCONTEXT2* layer)
{
    const UCHAR code = layer->sLayerInformation.ucLayerCode;
    // Tested before the walk, so a layer without a line type costs no object reads.
    if (!pl_LineLayerDrawn(code)) return PL_SUCCESS;
    const LINE_DRAW_INFO info{code, settings->APViewType, settings->ucDepthContour, settings->DepthUnit,
                              settings->DispMode};
    int vectors = 0;
    // One object record for the whole walk: the reader keeps its place in it.
    FEATURECONTEXT2 object{};
    for (;;)
    {
        ERRORCODE e;
        // The loop ends here both at the end of the layer and on a read failure; e tells the
        // caller which it was.
        if (!pl_NextObject(map, layer, &object, &e)) return e;
        LINE_LAYER_DATA line;
        if ((e = pl_ProcessLineData(map, &object, &info, &line)) != PL_SUCCESS) return e;
        // Below full detail the user's selection may still drop the object, before its vectors are
        // read for drawing.
        if (settings->ChartDetail != PL_DETAILED)
        {
            BOOL draw = FALSE;
            if ((e = pl_ProcessUserChartDetail(map, &object, code, settings->ChartDetail, wi, &draw)) !=
                PL_SUCCESS)
                return e;
            if (!draw) continue;
        }
        // The vector context starts empty for each object, while the object record is the one
        // shared by the whole walk.
        PL_VECTOR_READ read{map, layer, &object, VECTORCONTEXT2{}};
        if ((e = pl_DrawLineObject(wi, settings, &line, pl_ReadVectors, &read, &vectors)) != PL_SUCCESS)
            return e;
    }
}
