// Area symbolisation: default rows, list fills, depth colouring and the seabed, land-region
// and vegetation rules.
#include "zuriderev/pl_priv.h"
#include <cstring>
#include "zuriderev/u_poly.h"
#include <algorithm>
#include <array>

namespace
{
// Rows sit at id >> 2, so ids differing only in their low two bits share a row: 62 lands in row
// 15, 174 in row 43. A row no macro sets keeps border colour -1 and bFill FALSE and draws nothing.
// Each macro assigns a whole row, so a second entry for the same row replaces the first instead of
// merging; a layer with border and fill needs PL_AREA_BOTH.
constexpr std::array<PL_AREA_ROW, 64> prvAreaRows()
{
    std::array<PL_AREA_ROW, 64> t{};
    for (auto& r : t)
        r = {-1, 0, 0, FALSE, 0, 0, 0};
#define PL_AREA_BORDER(id, c, ty, w) t[(id) >> 2] = {c, ty, w, FALSE, 0, 0, 0};
#define PL_AREA_FILL(id, c, tb, ix) t[(id) >> 2] = {-1, 0, 0, TRUE, c, tb, ix};
#define PL_AREA_BOTH(id, bc, ty, w, fc, tb, ix) t[(id) >> 2] = {bc, ty, w, TRUE, fc, tb, ix};
#include "zuriderev/pl_area.def"
#undef PL_AREA_BORDER
#undef PL_AREA_FILL
#undef PL_AREA_BOTH
    return t;
}

constexpr WL_COLOR rgb(UINT16 v)
{
    return PL_DIRECT_COLOUR(v);
}

struct FILL
{
    WL_COLOR colour;
    PTTRNTYPE table;
    PTTRNTABLENDX index;
};

struct LIST_FILL
{
    UCHAR value;
    FILL fill;
};

// Attribute value to the fill it adds, given as colour, pattern table and pattern index. A value
// not listed adds nothing.
constexpr LIST_FILL s_aRestrn[] = {{1, {13, 5, 3}}, {3, {13, 5, 6}}, {7, {9, 5, 5}}, {11, {13, 5, 4}}};
constexpr LIST_FILL s_aCatach[] = {{1, {13, 5, 0}}, {4, {13, 5, 7}}, {5, {13, 5, 1}}, {6, {13, 5, 2}}};
constexpr LIST_FILL s_aCatmpa[] = {{3, {13, 5, 11}}, {4, {13, 5, 7}}, {5, {13, 5, 8}}};
// Six of the values share one pattern, so an object listing both 4 and 5 gets the same fill twice
// and uses up two of its fill places.
constexpr LIST_FILL s_aCatrea[] = {{4, {13, 5, 9}},  {5, {13, 5, 9}},  {6, {13, 5, 9}}, {7, {13, 5, 9}},
                                   {22, {13, 5, 9}}, {23, {13, 5, 9}}, {9, {13, 5, 7}}, {14, {13, 5, 8}}};

// Replaces the fills and leaves the borders alone. The list order is the painting order: prvFill
// draws from the first entry up, so the solid ground comes first and the patterns over it.
void prvSetFills(AREA_LAYER_DATA* out, std::initializer_list<FILL> fills)
{
    out->NumOfAreas = 0;
    for (const FILL& f : fills)
        pl_AddFill(out, f.colour, f.table, f.index);
}

void prvNoBorder(AREA_LAYER_DATA* out)
{
    out->NumOfLines = 0;
}

// True when the list holds exactly the wanted values in whatever order: {12, 2} matches {2, 12},
// while {2, 12, 9} fails on its length and {2, 2} because 12 is missing.
bool prvIsSet(const UCHAR* v, int n, std::initializer_list<UCHAR> want)
{
    if (n != (int)want.size()) return false;
    for (UCHAR w : want)
        if (std::find(v, v + n, w) == v + n) return false;
    return true;
}

// True for a list of exactly one value that is among those given. The length is tested first, so
// v[0] is not read for an empty list.
bool prvSingle(const UCHAR* v, int n, std::initializer_list<UCHAR> any)
{
    return n == 1 && std::find(any.begin(), any.end(), v[0]) != any.end();
}
} // namespace

namespace
{
// Built at compile time, which also guards pl_area.def: an id above 255 would index past row 63
// and stop the build.
constexpr std::array<PL_AREA_ROW, 64> s_aRows = prvAreaRows();
}

// Looks at the table row only, not at the object rules. pltr_DrawAreaLayer skips a layer for which
// this gives PL_AREA_NOTHING, so a new case in pl_ProcessAreaData has an effect there only if its
// layer also has a row in pl_area.def.
SINT pl_AreaDefaultStyle(UCHAR layerCode)
{
    const PL_AREA_ROW& r = s_aRows[plu_GetIndex(layerCode)];
    // Colour 0 is a real border colour; only a negative one means no border.
    const bool border = r.borderColour >= 0;
    if (border && r.bFill) return PL_AREA_FILL_AND_BORDER;
    if (border) return PL_AREA_BORDER_ONLY;
    return r.bFill ? PL_AREA_FILL_ONLY : PL_AREA_NOTHING;
}

// Gives 0 for a row without a fill, which the caller cannot tell from a fill of colour 0.
WL_COLOR plt_GetAreaLayerColor(UCHAR layerCode)
{
    return s_aRows[plu_GetIndex(layerCode)].fillColour;
}

void pl_AddFill(AREA_LAYER_DATA* out, WL_COLOR colour, PTTRNTYPE table, PTTRNTABLENDX index)
{
    // Two lists of 15 values on top of a default fill can ask for more than the record holds.
    if (out->NumOfAreas >= PL_MAX_FILLS) return;
    out->AreaData[out->NumOfAreas++] = {colour, table, index};
}

void pl_AddBorder(AREA_LAYER_DATA* out, WL_COLOR colour, UCHAR type, UCHAR width)
{
    // A border beyond the record's room is dropped silently; those already added stay.
    if (out->NumOfLines >= PL_MAX_STROKES) return;
    out->BorderData[out->NumOfLines++] = {colour, type, width, 0};
}

// Makes the record valid for everything that follows: callers pass it uninitialised, and only the
// entries below the two counts may be read. DrawStyle stays at PL_AREA_NOTHING until
// pl_FinishAreaData works it out from the counts.
void pl_AreaDefaults(UCHAR layerCode, AREA_LAYER_DATA* out)
{
    out->NumOfLines = out->NumOfAreas = 0;
    out->DrawStyle = PL_AREA_NOTHING;
    const PL_AREA_ROW& r = s_aRows[plu_GetIndex(layerCode)];
    if (r.borderColour >= 0) pl_AddBorder(out, (WL_COLOR)r.borderColour, r.borderType, r.borderWidth);
    if (r.bFill) pl_AddFill(out, r.fillColour, r.fillTable, r.fillIndex);
}

// Appends to the fills already there, in the order of the object's values, so a later value paints
// over an earlier one. For PL_LIST_CATREA, values {9, 1, 4} add pattern 7 and then pattern 9; 1 is
// not in the table.
void pl_ListFills(AREA_LAYER_DATA* out, PL_FILL_LIST list, const UCHAR* values, int count)
{
    // The restriction table also serves any list code not tested below.
    const LIST_FILL* table = s_aRestrn;
    size_t n = std::size(s_aRestrn);
    if (list == PL_LIST_CATACH) table = s_aCatach, n = std::size(s_aCatach);
    if (list == PL_LIST_CATMPA) table = s_aCatmpa, n = std::size(s_aCatmpa);
    if (list == PL_LIST_CATREA) table = s_aCatrea, n = std::size(s_aCatrea);
    count = std::min(count, PL_LIST_VALUES);
    for (int i = 0; i < count; ++i)
        for (size_t k = 0; k < n; ++k)
            if (table[k].value == values[i])
                pl_AddFill(out, table[k].fill.colour, table[k].fill.table, table[k].fill.index);
}

// Recolours or removes the first fill from the depth limits. With a converted safety contour of
// 10, S becomes 100: limits 100 to 200 keep the default colour, 50 to 100 give 14, 50 to 80 give
// 6, and 0 to 200 give 6 because of the zero lower limit.
ERRORCODE pl_DepthColouring(const AREA_DRAW_INFO* info, AREA_LAYER_DATA* out)
{
    if (out->NumOfAreas == 0) return PL_SUCCESS;
    AREA_DATA& fill = out->AreaData[0];
    const SLONG L = info->slLowerLimit, U = info->slUpperLimit;
    const auto undefined = [](SLONG v) { return v == PL_DEPTH_UNDEFINED || v == PL_DEPTH_UNDEFINED_LOW; };
    bool keep = false;
    // Tested before the safety contour, so an area whose upper limit is zero or less gets colour 2
    // even when no contour is set.
    if (U <= 0)
        fill.AreaColor = 2;
    else if (info->ucSafetyContour == 0)
        keep = true;
    else if (undefined(L))
        fill.AreaColor = 6;
    else
    {
        SINT S = info->ucSafetyContour;
        // A failed conversion returns before the fill has been touched.
        const ERRORCODE e = pl_ConvertDepthValue(&S, info->ucChartUnit, info->DepthUnit);
        if (e != PL_SUCCESS) return e;
        // The limits are compared with ten times the converted contour; without this step nearly
        // every area would count as deeper than the contour.
        S *= 10;
        if (L >= S)
            keep = true;
        else
            fill.AreaColor = (undefined(U) || L == 0 || U < S) ? 6 : 14;
    }
    // Deep water stays unfilled.
    if (keep && fill.AreaColor == 15)
    {
        if (info->DispMode == PL_DISPMODE_NIGHT) fill.AreaColor = 0;
        // Closes the gap so that the remaining fills keep their painting order. If this was the
        // only fill, the object is left with its border or with nothing.
        for (int i = 1; i < out->NumOfAreas; ++i)
            out->AreaData[i - 1] = out->AreaData[i];
        --out->NumOfAreas;
    }
    return PL_SUCCESS;
}

// Without a value the defaults stand. Values 6 and 98 obey the creek-bed switch; every other
// value, known or not, obeys the nature-of-seabed switch.
void pl_SeabedAreaRule(AREA_LAYER_DATA* out, bool present, UCHAR natsur, BOOL creekBeds, BOOL natureOfSeabed)
{
    if (!present) return;
    const bool creek = natsur == 6 || natsur == 98;
    const bool nature = natsur == 1 || natsur == 4 || natsur == 9;
    if ((creek && !creekBeds) || (!creek && !natureOfSeabed))
    {
        // Both counts at zero make pl_FinishAreaData set PL_AREA_NOTHING, and the layer walk then
        // passes over the object.
        out->NumOfLines = out->NumOfAreas = 0;
        return;
    }
    if (!creek && !nature)
    {
        out->NumOfAreas = 0; // the default border only
        return;
    }
    // The last choice, 9, is reached only by the creek values 6 and 98, since all others have
    // returned above. The colour goes into the middle one of the three patterns.
    const WL_COLOR c = natsur == 1 ? 10 : natsur == 4 ? 11 : natsur == 9 ? rgb(0x8400) : 9;
    prvNoBorder(out);
    prvSetFills(out, {{11, 1, 9}, {c, 1, 10}, {15, 1, 11}});
}

// Spares the caller a second attribute read: pl_LandRegionRule looks at catveg only in its branch
// for a lone 9, so the two conditions have to change together.
bool pl_LandRegionNeedsVegetation(const UCHAR* catlnd, int count)
{
    return prvSingle(catlnd, count, {9});
}

// A list that matches no branch keeps the default fill and border, because the function returns
// before the border is removed. catveg is -1 when the object has none.
void pl_LandRegionRule(AREA_LAYER_DATA* out, const UCHAR* v, int n, int catveg)
{
    n = std::min(n, PL_LIST_VALUES);
    // Accepts 2 alone, 12 alone or the two together; 2 with some other value falls through to the
    // defaults.
    if (prvIsSet(v, n, {2, 12}) || prvSingle(v, n, {2, 12}))
        prvSetFills(out, {{rgb(0x07FF), 1, 99}, {rgb(0x8430), 5, 13}, {rgb(0x001F), 5, 14}});
    else if (prvSingle(v, n, {8}))
        prvSetFills(out,
                    {{rgb(0x07FF), 1, 99}, {rgb(0x8400), 5, 15}, {rgb(0x8410), 5, 16}, {rgb(0x001F), 5, 17}});
    else if (prvSingle(v, n, {9}))
    {
        if (catveg == 74)
            prvSetFills(
                out,
                {{rgb(0xD7EE), 1, 99}, {rgb(0x0C66), 5, 21}, {rgb(0xEFE6), 5, 22}, {rgb(0x8400), 5, 23}});
        else if (catveg == 75)
            prvSetFills(out, {{rgb(0xEFB8), 1, 99}, {rgb(0x8198), 5, 24}, {rgb(0xAD02), 5, 25}});
        else
            return;
    }
    else if (prvSingle(v, n, {11}))
    {
        // Value 11 is drawn as a border only. The return is needed: the prvNoBorder call at the
        // end would take away the border just added.
        out->NumOfAreas = out->NumOfLines = 0;
        pl_AddBorder(out, rgb(0x2380), 0, 5);
        return;
    }
    else if (prvSingle(v, n, {18}))
        prvSetFills(out, {{rgb(0xC618), 1, 99}, {0, 5, 19}, {15, 5, 20}});
    else if (prvSingle(v, n, {20}))
        prvSetFills(out, {{rgb(0xDEE0), 1, 99}, {rgb(0x8400), 5, 18}});
    else if (prvSingle(v, n, {21}))
        prvSetFills(out, {{15, 1, 99}, {rgb(0xCE79), 4, 2}});
    else
        return;
    prvNoBorder(out);
}

// As with land regions, an unmatched list keeps the defaults. Only the pairs spelled out count as
// combinations: {5, 15} matches, while {14, 15} matches nothing although each value alone would.
void pl_VegetationRule(AREA_LAYER_DATA* out, const UCHAR* v, int n)
{
    n = std::min(n, PL_LIST_VALUES);
    if (prvSingle(v, n, {1, 2}) || prvIsSet(v, n, {1, 2}))
        prvSetFills(out, {{rgb(0xA7EE), 1, 99}});
    else if (prvSingle(v, n, {4, 6, 20}) || prvIsSet(v, n, {4, 20}))
        prvSetFills(out, {{rgb(0xD7EE), 1, 99}, {rgb(0x4E80), 5, 26}, {rgb(0x8400), 5, 27}});
    else if (prvSingle(v, n, {5, 14, 15}) || prvIsSet(v, n, {5, 15}))
        prvSetFills(out, {{rgb(0x65C0), 1, 99}, {rgb(0x0400), 5, 28}, {rgb(0x8400), 5, 29}});
    else if (prvSingle(v, n, {7, 21}) || prvIsSet(v, n, {7, 21}))
        prvSetFills(out, {{15, 1, 99}, {rgb(0x6DC8), 4, 0}});
    else if (prvSingle(v, n, {10}))
        prvSetFills(out, {{rgb(0xEF70), 1, 99}, {rgb(0x7C10), 5, 30}, {rgb(0xEC70), 5, 31}});
    else if (prvSingle(v, n, {11}))
        prvSetFills(out, {{rgb(0x07FF), 1, 99}, {rgb(0x8400), 5, 32}, {rgb(0x001F), 5, 33}});
    else if (prvSingle(v, n, {12}))
        prvSetFills(out, {{rgb(0x2380), 1, 99}});
    else
        return;
    prvNoBorder(out);
}

// Has to run after the last change to the counts, because the style is derived from them and
// pl_DrawAreaObject decides by the style what to draw.
void pl_FinishAreaData(AREA_LAYER_DATA* out, PL_DISPLAYMODE mode)
{
    const bool lines = out->NumOfLines > 0, fills = out->NumOfAreas > 0;
    out->DrawStyle = lines && fills ? PL_AREA_FILL_AND_BORDER
                     : lines        ? PL_AREA_BORDER_ONLY
                     : fills        ? PL_AREA_FILL_ONLY
                                    : PL_AREA_NOTHING;
    // Testing lines first keeps BorderData[0] from being read when no border was set. Only the
    // first border is switched from colour 0 to 15 at night.
    if (mode == PL_DISPMODE_NIGHT && lines && out->BorderData[0].LineColor == 0)
        out->BorderData[0].LineColor = 15;
}

namespace
{
// Collects the edges of all the object's vectors, rasterises them once into the filler's mask,
// then draws that mask once per fill. Because the filler works even-odd over all edges together,
// an inner ring leaves a hole, and the vectors need not be closed one by one as long as together
// they close.
ERRORCODE prvFill(PLTK_WINDOWINFO* wi, const PLT_CONSTDBASE* settings, const AREA_LAYER_DATA* area,
                  PL_VECTOR_SOURCE source, void* context, int* vectors)
{
    GL_POLYFILL* pf = settings->pPolyFillDescr;
    GR_CONTEXT* gc = wi->ptrGC;
    // Clears the previous object's region; with no box given, the filler builds the box while
    // filling.
    ERRORCODE e = gr_PolyFillStart(pf, nullptr, TRUE);
    if (GP_bIsError(e)) return e;
    // Element 0 holds the number of coordinates, not points; the x, y pairs follow from element 1.
    SINT buffer[1 + 2 * PL_MAX_VECTOR_POINTS];
    PIXELPOS points[PL_MAX_VECTOR_POINTS];
    // restart is true for the first call only, telling the source to begin again at the object's
    // first vector.
    for (bool done = false, restart = true; !done; restart = false)
    {
        // The flag is received but not consulted: a hidden vector still bounds the area, and
        // leaving it out would open the outline.
        bool hidden = false;
        if ((e = source(context, restart, buffer, &hidden, &done)) != PL_SUCCESS) return e;
        // Fewer than four coordinates are less than two points and make no edge.
        if (buffer[0] > 3)
        {
            // Rotation comes before clipping because the filler's mask is in the coordinates of
            // the drawn picture, not of the unturned chart.
            if (GP_bIsError(e = plr_RotateBuffer(wi, settings, buffer))) return e;
            for (int i = 0; i < buffer[0] / 2; ++i)
                points[i] = {buffer[1 + 2 * i], buffer[2 + 2 * i]};
            if (GP_bIsError(e = U_POLY_eClipSegment(pf, points, buffer[0] / 2))) return e;
        }
        // Runs for vectors too short to use as well, so a long run of them can still be
        // interrupted.
        if (pl_PollEvery64(wi, vectors)) return PL_ERR_ABORTED;
    }
    e = gr_PolyFillProcess(pf, wi->pCheckpointFunction);
    // GR_ERR_STOPPED lies in the error range too, so it is translated before the general test;
    // otherwise a user's stop would be reported as a library error.
    if (e == GR_ERR_STOPPED) return PL_ERR_ABORTED;
    // An object without usable edges is no failure; returning here also skips the draw loop.
    if (GP_bIsError(e) || e == GR_WARN_NOTHING_TO_FILL) return GP_bIsError(e) ? e : PL_SUCCESS;
    // Each fill covers the same mask, later ones on top, so the order set by the rules decides
    // what shows.
    for (int i = 0; i < area->NumOfAreas; ++i)
    {
        const AREA_DATA& f = area->AreaData[i];
        if (GP_bIsError(e = plu_PrepareWLForDrawing(gc, GR_MODE_REPLACE, 1, f.AreaColor, f.AreaPttrnType,
                                                    f.AreaPttrnNdx)))
            return e;
        e = gr_PolyFillDraw(pf, gc, (SINT)f.AreaColor, wi->pCheckpointFunction);
        if (e == GR_ERR_STOPPED) return PL_ERR_ABORTED;
        if (GP_bIsError(e)) return e;
        if (GP_bIsError(e = plu_ResetWL(gc))) return e;
    }
    // What no area covered is painted afterwards through the inverse mask.
    if (area->NumOfAreas > 0 && pf->inversefillmask && GP_bIsError(e = gr_PolyFillAddToInverseMask(pf)))
        return e;
    return PL_SUCCESS;
}

} // namespace

ERRORCODE pl_DrawAreaBorder(PLTK_WINDOWINFO* wi, const PLT_CONSTDBASE* settings, const AREA_LAYER_DATA* area,
                            PL_VECTOR_SOURCE source, void* context, int* vectors)
{
    return pl_StrokeVectors(wi, settings, area->BorderData, area->NumOfLines, true, source, context, vectors);
}

// Fills first so that the border ends up on top of the pattern. The source is read through twice
// for an object with both, so it must honour restart. Without a filler descriptor the fill is left
// out and the border still drawn.
ERRORCODE pl_DrawAreaObject(PLTK_WINDOWINFO* wi, const PLT_CONSTDBASE* settings, const AREA_LAYER_DATA* area,
                            PL_VECTOR_SOURCE source, void* context, int* vectors)
{
    const SINT style = area->DrawStyle;
    ERRORCODE e;
    if ((style == PL_AREA_FILL_AND_BORDER || style == PL_AREA_FILL_ONLY) && settings->pPolyFillDescr &&
        (e = prvFill(wi, settings, area, source, context, vectors)) != PL_SUCCESS)
        return e;
    if ((style == PL_AREA_FILL_AND_BORDER || style == PL_AREA_BORDER_ONLY) &&
        (e = pl_DrawAreaBorder(wi, settings, area, source, context, vectors)) != PL_SUCCESS)
        return e;
    // A stop asked for after the last stroke is still reported, so the layer walk ends here rather
    // than starting on the next object.
    if (wi->pCheckpointFunction && wi->pCheckpointFunction()) return PL_ERR_ABORTED;
    return PL_SUCCESS;
}

namespace
{
// Adds to the fills in the record and does not clear them; a caller that wants only the listed
// patterns empties the fills first.
ERRORCODE prvListFills(MAPCONTEXT2* map, FEATURECONTEXT2* object, AREA_LAYER_DATA* out, U16 code,
                       PL_FILL_LIST list)
{
    UCHAR v[PL_LIST_VALUES];
    int n;
    const ERRORCODE e = pl_ReadList(map, object, code, v, &n);
    if (e != PL_SUCCESS) return e;
    pl_ListFills(out, list, v, n);
    return PL_SUCCESS;
}

// Foul ground of submerged or flooded timber, told by the information text (inline, or a
// text reference resolved through the chart's texts).
ERRORCODE prvTimber(MAPCONTEXT2* map, FEATURECONTEXT2* object, const RESOURCECONTEXT2* texts,
                    AREA_LAYER_DATA* out)
{
    ATTRIBUTEINFO2 a;
    bool present;
    const ERRORCODE e = pl_ReadAttribute(map, object, PL_ATT_INFORM, &a, &present);
    if (e != PL_SUCCESS) return e;
    char text[PL_TEXT_ROOM];
    pl_TextOfAttribute(&a, present, texts, text, sizeof text);
    PTTRNTABLENDX index = 0;
    // The whole text must match, entirely in capitals or entirely in small letters; "Submerged
    // timber" leaves index at 0, which here means no match, and the defaults stand.
    if (!std::strcmp(text, "SUBMERGED TIMBER") || !std::strcmp(text, "submerged timber")) index = 2;
    if (!std::strcmp(text, "FLOODED TIMBER") || !std::strcmp(text, "flooded timber")) index = 1;
    if (index == 0) return PL_SUCCESS;
    out->NumOfLines = out->NumOfAreas = 0;
    pl_AddBorder(out, 0, 2, 1);
    pl_AddFill(out, 0, 3, index);
    return PL_SUCCESS;
}
} // namespace

// Starts from the layer's default row, lets the case for the layer code adjust it from the
// object's attributes, and finally derives the style. A case that finds nothing special leaves the
// defaults as they are.
ERRORCODE pl_ProcessAreaData(MAPCONTEXT2* map, FEATURECONTEXT2* object, const AREA_DRAW_INFO* info,
                             AREA_LAYER_DATA* out)
{
    const UCHAR code = info->ucLayerCode;
    pl_AreaDefaults(code, out);
    const PL_CLASS cls = pl_ClassOfObject(object);
    const UCHAR kit = object->sFeatureRecordInfo.ucS57Type;
    const char* acronym = ch2_GetS57CodeTextPointer(kit);
    // Compares six characters at most, and is false for a code without an acronym.
    const auto is = [&](const char* a) { return acronym && std::strncmp(acronym, a, 6) == 0; };
    UCHAR v = 0, values[PL_LIST_VALUES];
    bool present = false;
    int n = 0;
    switch (code)
    {
    case 10:
        if (cls == PL_CLS_ADMARE)
        {
            PL_TRY_SUCCESS(pl_ReadFirst(map, object, PL_ATT_JRSDTN, &v, &present));
            if (present && v == 2)
            {
                out->NumOfLines = out->NumOfAreas = 0;
                pl_AddBorder(out, 0, 254, 1);
            }
        }
        break;
    case 14:
        if (is("SPLARE"))
        {
            // Swaps the default fill for the object's own pattern but keeps the default border;
            // restriction patterns are then added over it.
            out->NumOfAreas = 0;
            pl_AddFill(out, 13, 5, 10);
            PL_TRY_SUCCESS(prvListFills(map, object, out, PL_ATT_RESTRN, PL_LIST_RESTRN));
        }
        else
        {
            PL_TRY_SUCCESS(prvListFills(map, object, out, PL_ATT_RESTRN, PL_LIST_RESTRN));
            PL_TRY_SUCCESS(prvListFills(map, object, out, PL_ATT_CATACH, PL_LIST_CATACH));
        }
        break;
    case 34:
        if (cls == PL_CLS_BRIDGE)
        {
            out->NumOfLines = out->NumOfAreas = 0;
            pl_AddBorder(out, 0, 0, 1);
            // Gives the bridge the fill colour of layer 62, so a change to that row in pl_area.def
            // also changes bridges and the recoloured objects of layers 106 and 138.
            pl_AddFill(out, plt_GetAreaLayerColor(62), 1, 99);
        }
        else if (is("BUAARE"))
        {
            PL_TRY_SUCCESS(pl_ReadFirst(map, object, PL_ATT_CATBUA, &v, &present));
            if (present && v == 11)
            {
                out->NumOfLines = out->NumOfAreas = 0;
                pl_AddFill(out, 10, 1, 99);
            }
        }
        break;
    case 38:
        // This border serves callers other than pltr_DrawAreaLayer, which strips the lines of
        // dredged areas before drawing. The depth colouring below applies to them as to any other
        // area of the layer.
        if (is("DRGARE")) out->NumOfLines = 0, pl_AddBorder(out, 0, 4, 1);
        PL_TRY_SUCCESS(pl_DepthColouring(info, out));
        break;
    case 50:
        if (is("FSHFAC"))
        {
            PL_TRY_SUCCESS(pl_ReadFirst(map, object, PL_ATT_CATFIF, &v, &present));
            if (present && v == 2)
            {
                out->NumOfLines = out->NumOfAreas = 0;
                pl_AddBorder(out, 0, 4, 1);
                pl_AddFill(out, 0, 3, 0);
            }
        }
        break;
    case 58:
    case 174:
        if (is("LAKARE") || cls == PL_CLS_RIVERS)
        {
            PL_TRY_SUCCESS(pl_ReadFirst(map, object, PL_ATT_STATUS, &v, &present));
            if (present && v == 5)
            {
                out->NumOfLines = out->NumOfAreas = 0;
                pl_AddFill(out, PL_DIRECT_COLOUR(0x001F), 1, 99);
                pl_AddFill(out, 15, 5, 12);
            }
        }
        else if (code == 174 && is("RAPIDS"))
        {
            // Same ground as the status 5 case above, but with the pattern in colour 0 instead of
            // 15.
            out->NumOfLines = out->NumOfAreas = 0;
            pl_AddFill(out, PL_DIRECT_COLOUR(0x001F), 1, 99);
            pl_AddFill(out, 0, 5, 12);
        }
        else if (code == 174 && is("DAMCON"))
        {
            out->NumOfLines = out->NumOfAreas = 0;
            pl_AddBorder(out, 0, 0, 1);
            pl_AddFill(out, 8, 1, 99);
        }
        break;
    case 62:
        if (is("LNDRGN"))
        {
            PL_TRY_SUCCESS(pl_ReadList(map, object, PL_ATT_CATLND, values, &n));
            int veg = -1;
            if (pl_LandRegionNeedsVegetation(values, n))
            {
                PL_TRY_SUCCESS(pl_ReadFirst(map, object, PL_ATT_CATVEG, &v, &present));
                // -1 cannot equal a value read from the object, so a missing attribute matches
                // neither 74 nor 75.
                veg = present ? v : -1;
            }
            pl_LandRegionRule(out, values, n, veg);
        }
        break;
    case 82:
        // The default fill goes first, so an object with no listed value shows its border only.
        out->NumOfAreas = 0;
        PL_TRY_SUCCESS(prvListFills(map, object, out, PL_ATT_RESTRN, PL_LIST_RESTRN));
        PL_TRY_SUCCESS(prvListFills(map, object, out, PL_ATT_CATMPA, PL_LIST_CATMPA));
        break;
    case 86:
        if (is("SBDARE") && info->PortogueseSeabedAreaOn != PL_TOGGLE_OFF)
        {
            PL_TRY_SUCCESS(pl_ReadFirst(map, object, PL_ATT_NATSUR, &v, &present));
            pl_SeabedAreaRule(out, present, v, pl_AreCreekBedsOn(), pl_IsNatureOfSeabedOn());
        }
        break;
    case 94:
        if (cls == PL_CLS_OBSTRN)
        {
            PL_TRY_SUCCESS(pl_ReadFirst(map, object, PL_ATT_CATOBS, &v, &present));
            if (present && v == 6) PL_TRY_SUCCESS(prvTimber(map, object, info->pTexts, out));
        }
        break;
    case 106:
    case 138:
        if ((code == 106 && cls == PL_CLS_PONTON) || (code == 138 && cls == PL_CLS_SLCONS))
            for (int i = 0; i < out->NumOfAreas; ++i)
                out->AreaData[i].AreaColor = plt_GetAreaLayerColor(62);
        break;
    case 118:
        if (is("RESARE"))
        {
            PL_TRY_SUCCESS(prvListFills(map, object, out, PL_ATT_RESTRN, PL_LIST_RESTRN));
            PL_TRY_SUCCESS(prvListFills(map, object, out, PL_ATT_CATREA, PL_LIST_CATREA));
        }
        break;
    case 150:
        if (is("TSEZNE"))
        {
            out->NumOfLines = out->NumOfAreas = 0;
            pl_AddFill(out, 13, 1, 5);
        }
        break;
    case 158:
        // Runs backwards so that closing the gap never skips an entry: colours {15, 15, 3} become
        // {15, 3} and then {3}. Unlike the depth rule, this removes every fill of colour 15.
        for (int i = out->NumOfAreas - 1; i >= 0; --i)
            if (out->AreaData[i].AreaColor == 15)
            {
                for (int k = i + 1; k < out->NumOfAreas; ++k)
                    out->AreaData[k - 1] = out->AreaData[k];
                --out->NumOfAreas;
            }
        break;
    case 162:
        if (is("ICEARE"))
        {
            PL_TRY_SUCCESS(pl_ReadFirst(map, object, PL_ATT_CATICE, &v, &present));
            if (present && v == 5)
            {
                out->NumOfLines = out->NumOfAreas = 0;
                pl_AddFill(out, 15, 1, 99);
                pl_AddFill(out, PL_DIRECT_COLOUR(0x155F), 4, 1);
            }
        }
        break;
    case 166:
        if (is("VEGATN"))
        {
            PL_TRY_SUCCESS(pl_ReadList(map, object, PL_ATT_CATVEG, values, &n));
            pl_VegetationRule(out, values, n);
        }
        break;
    default:
        break;
    }
    pl_FinishAreaData(out, info->DispMode);
    return PL_SUCCESS;
}

// Draws the layer object by object: next object, detail filter, symbolisation, drawing. An error
// or a stop ends the walk at once, leaving what is already drawn.
ERRORCODE pltr_DrawAreaLayer(PLTK_WINDOWINFO* wi, const PLT_CONSTDBASE* settings, MAPCONTEXT2* map,
                             LAYERCONTEXT2* layer, BOOL* dredgedAreaFound, const RESOURCECONTEXT2* texts)
{
    const UCHAR code = layer->sLayerInformation.ucLayerCode;
    // Returns before *dredgedAreaFound is written, so the caller must have set it beforehand.
    if (pl_AreaDefaultStyle(code) == PL_AREA_NOTHING) return PL_SUCCESS;
    *dredgedAreaFound = FALSE;
    // Counted across the whole layer rather than per object, so that many objects of a few vectors
    // each still reach the polling step.
    int vectors = 0;
    // One object record for the whole walk: the reader keeps its place in it.
    FEATURECONTEXT2 object{};
    for (;;)
    {
        ERRORCODE e;
        // The only regular way out of the loop; e then carries the result of the walk, whether it
        // ended or failed.
        if (!pl_NextObject(map, layer, &object, &e)) return e;
        if (settings->ChartDetail != PL_DETAILED)
        {
            BOOL draw = FALSE;
            PL_TRY_SUCCESS(pl_ProcessUserChartDetail(map, &object, code, settings->ChartDetail, wi, &draw));
            if (!draw) continue;
        }
        // The values are given by position and must follow the field order of AREA_DRAW_INFO. Only
        // layer 38 uses the layer's depth limits; elsewhere they are passed as undefined.
        AREA_DRAW_INFO info{code,
                            code == 38 ? layer->sLayerInformation.slLimitLower : PL_DEPTH_UNDEFINED,
                            code == 38 ? layer->sLayerInformation.slLimitUpper : PL_DEPTH_UNDEFINED,
                            layer->ucUnitOfMeasure,
                            settings->ucSafetyContour,
                            settings->DepthUnit,
                            settings->DispMode,
                            settings->PortogueseSeabedAreaOn,
                            texts};
        AREA_LAYER_DATA area;
        PL_TRY_SUCCESS(pl_ProcessAreaData(map, &object, &info, &area));
        if (area.DrawStyle == PL_AREA_NOTHING) continue;
        const char* acronym = ch2_GetS57CodeTextPointer(object.sFeatureRecordInfo.ucS57Type);
        if (acronym && std::strncmp(acronym, "DRGARE", 6) == 0)
        {
            // The outline belongs to the dredged-area pass.
            *dredgedAreaFound = TRUE;
            // The flag is raised even if the depth rule has removed the fill and nothing is drawn
            // here, so the dredged-area pass still learns of the object.
            area.NumOfLines = 0;
            if (area.NumOfAreas == 0) continue;
            // The style was derived while the border was still counted, so it has to be corrected
            // by hand, or the drawing would still take the border path.
            area.DrawStyle = PL_AREA_FILL_ONLY;
        }
        // A fresh vector context for each object keeps the reading position of one object from
        // carrying over to the next.
        PL_VECTOR_READ read{map, layer, &object, VECTORCONTEXT2{}};
        PL_TRY_SUCCESS(pl_DrawAreaObject(wi, settings, &area, pl_ReadVectors, &read, &vectors));
    }
}
