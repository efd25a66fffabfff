// Drawing helpers shared by the point, line and area drawing, and the depth conversion.
#include "zuriderev/pl_priv.h"
#include <algorithm>
#include <cstring>

// Strokes the geometry of chart objects and reads their attributes for the drawing code.
// pl_NextObject steps through a layer, pl_ReadVectors fetches an object's geometry buffer by
// buffer, and pl_StrokeVectors takes such a source, transforms each buffer once and draws it in
// each line style in turn. Buffers share one layout: element 0 holds the number of coordinates,
// twice the number of points, and the x, y pairs follow. pl_ReadList and pl_ReadReal go through
// pl_ReadAttribute, which keeps a missing attribute apart from a failed read.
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
    // Index 0 counts as a pattern only in a table other than 0; table 0 with index 0 means a solid
    // line, as PL_NO_PATTERN does in any table.
    const BOOL patternOn = patternIndex != PL_NO_PATTERN && (patternTable != 0 || patternIndex != 0);
    PL_TRY(gr_SetPatternStatus(gc, patternOn));
    PL_TRY(gr_SetPatternType(gc, patternTable));
    PL_TRY(gr_SetPatternIndex(gc, patternIndex));
    return PL_SUCCESS;
}

// Undoes the mode, tool, size and pattern status of a stroke. Colour, pattern type and pattern
// index stay as they were, so the next drawing has to set its own.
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
    // The line type is used as an index into pattern table 0, so type 0 gives a solid line.
    PL_TRY(plu_PrepareWLForDrawing(gc, line->Mode, line->PixelSize, line->LineColor, 0, line->LineType));
    return PL_SUCCESS;
}

ERRORCODE plur_DrawLineBuffer(GR_CONTEXT* gc, const SINT* buffer)
{
    // Each segment is drawn from its own start point: a buffer of 6, 0, 0, 10, 0, 10, 5 holds
    // three points and gives (0, 0) to (10, 0), then (10, 0) to (10, 5). Fewer than two points
    // draw nothing.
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

// Converts in place. With a unit outside the three known ones the value stays as it was and
// PL_ERR_DEPTH_UNIT is returned.
ERRORCODE pl_ConvertDepthValue(SINT* value, UCHAR chartUnit, PL_DEPTHUNIT from)
{
    // Has to come before the lookup, because both units become table subscripts.
    if (from < PL_METERS || from > PL_FATHOMS || chartUnit < PL_CHART_UNIT_METRES ||
        chartUnit > PL_CHART_UNIT_FATHOMS)
        return PL_ERR_DEPTH_UNIT;
    const SINT factor = s_aDepthFactors[from - PL_METERS][chartUnit - PL_CHART_UNIT_METRES];
    // The product needs 64 bits, as a large value times the factor passes 32. The division drops
    // the fraction: 10 metres in feet is 10 x 3359 / 1024 = 32.
    if (factor != 1024) *value = (SINT)((int64_t)*value * factor / 1024);
    return PL_SUCCESS;
}

// Draws until the source sets done. The source sees restart as true in the first round only. The
// count in vectors belongs to the caller and runs on from call to call, so the abort poll also
// comes round when many short objects are drawn.
ERRORCODE pl_StrokeVectors(PLTK_WINDOWINFO* wi, const PLT_CONSTDBASE* settings, const LINE_DATA* strokes,
                           int count, bool skipHidden, PL_VECTOR_SOURCE source, void* context, int* vectors)
{
    GR_CONTEXT* gc = wi->ptrGC;
    SINT buffer[1 + 2 * PL_MAX_VECTOR_POINTS];
    for (bool done = false, restart = true; !done; restart = false)
    {
        // Cleared in each round, so a source that does not touch it reports a visible line.
        bool hidden = false;
        const ERRORCODE e = source(context, restart, buffer, &hidden, &done);
        if (e != PL_SUCCESS) return e;
        // A hidden or empty vector is skipped here and not earlier: it has been read, so the
        // source has moved on, and it still counts for the poll below.
        if (buffer[0] >= 2 && count > 0 && !(hidden && skipHidden))
        {
            // Stays outside the stroke loop because it changes the buffer in place; a second pass
            // would shift and turn points that are already in surface pixels.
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

namespace
{
// Rule classes by reader class code, from the acronyms of the class table.
struct CLASS_MAP
{
    // One entry for each value a UCHAR can take, so pl_ClassOf needs no range test.
    PL_CLASS cls[256];
    CLASS_MAP()
    {
        static const struct
        {
            const char* acronym;
            PL_CLASS cls;
        } s_aNames[] = {
#define PL_CLASS(a) {#a, PL_CLS_##a},
#include "zuriderev/pl_classes.def"
#undef PL_CLASS
        };
        for (int code = 0; code < 256; ++code)
        {
            // Kept by codes that have no text and by codes whose text matches no name.
            cls[code] = PL_CLS_OTHER;
            const char* row = ch2_GetS57CodeTextPointer(code);
            if (!row) continue;
            // At most six characters are compared, so whatever follows a six-letter acronym in the
            // row does not matter.
            for (const auto& n : s_aNames)
                if (std::strncmp(row, n.acronym, 6) == 0) cls[code] = n.cls;
        }
    }
};
} // namespace

PL_CLASS pl_ClassOf(UCHAR classCode)
{
    // Built on the first call and kept, so the 256 texts are searched just once.
    static const CLASS_MAP s_map;
    return s_map.cls[classCode];
}

PL_CLASS pl_ClassOfObject(const FEATURECONTEXT2* object)
{
    return pl_ClassOf(object->sFeatureRecordInfo.ucS57Type);
}

ERRORCODE pl_ReadAttribute(MAPCONTEXT2* map, FEATURECONTEXT2* object, U16 code, ATTRIBUTEINFO2* out,
                           bool* present)
{
    const ERRORCODE e = ch2_GetSpecificAttribute(map, object, out, code);
    *present = e == CH2_SUCCESS;
    // A result that is neither success nor an error comes back as PL_SUCCESS with present false.
    // Callers therefore test the return value first and present second.
    return GP_bIsError(e) ? e : PL_SUCCESS;
}

// Gives a single enumeration value as a list of one. A missing attribute or one of another type
// gives a count of 0 and PL_SUCCESS.
ERRORCODE pl_ReadList(MAPCONTEXT2* map, FEATURECONTEXT2* object, U16 code, UCHAR values[PL_LIST_VALUES],
                      int* count)
{
    ATTRIBUTEINFO2 a;
    bool present;
    *count = 0;
    PL_TRY(pl_ReadAttribute(map, object, code, &a, &present));
    if (!present) return PL_SUCCESS;
    if (a.ucAttributeType == 1)
    {
        values[0] = a.uAttributeValue.ucEnum;
        *count = 1;
    }
    else if (a.ucAttributeType == 2)
    {
        *count = std::clamp(a.uAttributeValue.sList.iNoInList, 0, PL_LIST_VALUES);
        // The count comes from the chart record and has been clamped above, so the copy stays
        // within values.
        std::memcpy(values, a.uAttributeValue.sList.ucAttributeListValue, (size_t)*count);
    }
    return PL_SUCCESS;
}

ERRORCODE pl_ReadFirst(MAPCONTEXT2* map, FEATURECONTEXT2* object, U16 code, UCHAR* value, bool* present)
{
    UCHAR values[PL_LIST_VALUES];
    int n = 0;
    // pl_ReadList sets the count to 0 before it reads, so after an error present is false and
    // value is 0 as well.
    const ERRORCODE e = pl_ReadList(map, object, code, values, &n);
    *present = n > 0;
    *value = n > 0 ? values[0] : 0;
    return e;
}

int pl_ResourceText(bool present, U16 textId, const RESOURCECONTEXT2* texts, char* out, int room)
{
    if (room < 1) return 0;
    out[0] = 0;
    // Without a text id (or without the chart's texts) nothing is fetched.
    if (!present || !texts || room < 2) return 0;
    // One byte is held back for the terminator, and no more than 1023 characters are asked for.
    // The same variable then brings back the length.
    U16 length = (U16)std::min(room - 1, 1023);
    if (ch2_GetResourceText(textId, texts, out, &length) != CH2_SUCCESS) length = 0;
    out[length] = 0;
    return length;
}

// Copies text stored in the attribute itself (type 7) or fetches it by resource id (type 8). Other
// types give an empty string.
int pl_TextOfAttribute(const ATTRIBUTEINFO2* a, bool present, const RESOURCECONTEXT2* texts, char* out,
                       int room)
{
    if (present && a->ucAttributeType == 7 && room > 0)
    {
        // Limited by the caller's room and by the record's own array, each less one: a room of 5
        // takes at most 4 characters and the terminator.
        const int n = std::clamp(a->uAttributeValue.sString.iNoOfCharsInString, 0,
                                 std::min(room - 1, (int)sizeof a->uAttributeValue.sString.cString - 1));
        std::memcpy(out, a->uAttributeValue.sString.cString, (size_t)n);
        out[n] = 0;
        return n;
    }
    return pl_ResourceText(present && a->ucAttributeType == 8, (U16)a->uAttributeValue.ulResourceId, texts,
                           out, room);
}

// Widens the numeric attribute types to double. The value is written only when present comes back
// true.
ERRORCODE pl_ReadReal(MAPCONTEXT2* map, FEATURECONTEXT2* object, U16 code, double* value, bool* present)
{
    ATTRIBUTEINFO2 a;
    PL_TRY(pl_ReadAttribute(map, object, code, &a, present));
    if (!*present) return PL_SUCCESS;
    switch (a.ucAttributeType)
    {
    case 4:
        *value = a.uAttributeValue.fFloat;
        break;
    case 5:
        *value = a.uAttributeValue.slSignedInteger;
        break;
    case 6:
        *value = a.uAttributeValue.ulUnsignedInteger;
        break;
    case 1:
        *value = a.uAttributeValue.ucEnum;
        break;
    // Lists and texts have no single number, so they are reported as not present.
    default:
        *present = false;
    }
    return PL_SUCCESS;
}

SINT pl_ReadFlags(const MAPCONTEXT2* map)
{
    // The zoom filter is applied only while iScaling is at least iMaxOvz; the view filter applies
    // in both cases.
    const bool overZoomed = map->sMapZoom.iScaling < map->sMapHeader.sEnvLim.iMaxOvz;
    return overZoomed ? CH2_FILTER_VIEW : CH2_FILTER_VIEW | CH2_FILTER_ZOOM;
}

ERRORCODE pl_ReadVectors(void* context, bool restart, SINT* buffer, bool* hidden, bool* done)
{
    PL_VECTOR_READ* r = (PL_VECTOR_READ*)context;
    if (restart)
    {
        // A cleared vector context and this layer state start the object's geometry from the
        // beginning, which lets the same object be read more than once.
        r->vector = VECTORCONTEXT2{};
        r->layer->usCurrentState = LAYERSTATE_RETRIVED_FEATURE2;
    }
    MAPDATA2 data;
    // A read that returns without filling the data then counts as an empty buffer.
    data.iCount = 0;
    const ERRORCODE e = ch2_GetVector(r->map, r->layer, r->object, &r->vector, &data);
    if (GP_bIsError(e)) return e;
    // Clearing the lowest bit drops a coordinate without a partner: a count of 7 becomes 6, three
    // whole points.
    const SINT n = std::clamp(data.iCount, 0, 2 * PL_MAX_VECTOR_POINTS) & ~1;
    buffer[0] = n;
    std::memcpy(buffer + 1, data.iBuf, sizeof(SINT) * (size_t)n);
    *hidden = r->vector.bIsHiddenLine;
    // Any state but a read in progress ends the geometry, so a confused reader cannot loop here.
    const PROCESSSTATE2 st = r->layer->usCurrentState;
    *done = st != LAYERSTATE_RETRIVED_FEATURE2 && st != LAYERSTATE_BUFFER_FULL2 &&
            st != LAYERSTATE_BUFFER_RETURNED2;
    return PL_SUCCESS;
}

// False means either the end of the layer or a failure, so the caller has to look at status after
// the loop.
bool pl_NextObject(MAPCONTEXT2* map, LAYERCONTEXT2* layer, FEATURECONTEXT2* object, ERRORCODE* status)
{
    const ERRORCODE e = ch2_GetFeature(map, layer, object, pl_ReadFlags(map));
    *status = GP_bIsError(e) ? e : PL_SUCCESS;
    return e == CH2_SUCCESS;
}
